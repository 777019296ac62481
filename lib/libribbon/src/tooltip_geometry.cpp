/*
 * Works out how large a tooltip must be and where it goes, with text measured through the metrics
 * interface passed in. MeasureTooltip picks the icon and fonts, measures the title, then wraps the
 * description to a width that depends on the icon and the layout, and ComputeTooltipSize adds the
 * margins to the results. PlaceTooltip takes a finished size and shifts the box to keep it inside
 * the work area and off the pointer. The functions share no state, so a size must be measured
 * again whenever the text, fonts or settings change.
 */
#include "libribbon/tooltip_geometry.h"

#include <algorithm>

#include <kmtutils/encoding.h>

namespace libribbon {

RibbonSize TooltipInnerMargin(bool roundedCorners) { return roundedCorners ? RibbonSize{6, 4} : RibbonSize{4, 2}; }

std::wstring TooltipTitleText(const std::wstring& title)
{
  // A tab becomes four spaces wherever it stands, with no alignment to tab stops: "a\tb" is
  // measured as six characters.
  std::wstring text;
  for (wchar_t c : title)
    text += c == L'\t' ? std::wstring(4, L' ') : std::wstring(1, c);
  return text;
}

RibbonSize MeasureTooltipTitle(ui::ITextMetrics& metrics, ui::HWND font, const std::wstring& title)
{
  const std::wstring text = TooltipTitleText(title);
  if (text.find(L'\n') == std::wstring::npos) {
    const ui::TextExtent extent = metrics.MeasureText(font, text);
    return {extent.width, extent.height};
  }
  std::vector<std::wstring> lines;
  kmtutils::Split(text, L"\n", lines);
  RibbonSize size;
  for (const std::wstring& line : lines)
    size.cx = std::max(size.cx, metrics.MeasureText(font, line).width);
  // Several lines take their height from the font, while a single line takes the height of its
  // measured extent.
  size.cy = static_cast<int>(lines.size()) * metrics.GetFontHeight(font);
  return size;
}

RibbonSize MeasureTooltipDescription(ui::ITextMetrics& metrics, ui::HWND font, const std::wstring& text, int width)
{
  // An empty text measures zero both ways, which ComputeTooltipSize reads as no description and so
  // leaves out its margins.
  if (text.empty())
    return {};
  // Words go on a line while it fits; a word wider than the line stands alone on its own.
  int lines = 0;
  std::vector<std::wstring> paragraphs;
  kmtutils::Split(text, L"\n", paragraphs);
  for (const std::wstring& paragraph : paragraphs) {
    std::vector<std::wstring> words;
    kmtutils::Split(paragraph, L" ", words);
    std::wstring line;
    // Counted before the words are looked at, so a paragraph without words still takes up one line
    // of height.
    ++lines;
    for (const std::wstring& word : words) {
      const std::wstring candidate = line.empty() ? word : line + L" " + word;
      // With 10 units to a character and a width of 70, "one two three" breaks after "one two",
      // which measures exactly 70 and still fits.
      if (line.empty() || metrics.MeasureText(font, candidate).width <= width) {
        line = candidate;
      } else {
        ++lines;
        line = word;
      }
    }
  }
  // The width handed back is the one given, not that of the longest line, so a short description
  // still claims the full width.
  return {width, lines * metrics.GetFontHeight(font)};
}

int TooltipDescriptionWidth(const TooltipParams& params, RibbonSize icon, bool pictureAbove)
{
  // The fixed width covers icon and text together, so the icon and one inner margin come off: 200
  // with a 32 wide icon and rounded corners leaves 200 - 32 - 6 = 162. With an icon wider than 32
  // the fixed width is ignored here.
  if (params.fixedWidth > 0 && icon.cx <= 32)
    return params.fixedWidth - (icon.cx > 0 ? icon.cx + TooltipInnerMargin(params.roundedCorners).cx : 0);
  if (pictureAbove)
    return icon.cx;
  return params.maxDescriptionWidth;
}

TooltipSize ComputeTooltipSize(const TooltipParams& params, bool pictureAbove, RibbonSize icon, RibbonSize title,
                               RibbonSize description, int extraMargin)
{
  const RibbonSize inner = TooltipInnerMargin(params.roundedCorners);
  const bool hasIcon = icon.cx > 0 && icon.cy > 0;
  const bool hasDescription = description.cx > 0 || description.cy > 0;
  const int descriptionHeight = hasDescription ? description.cy + 2 * inner.cy : 0;
  TooltipSize size;
  if (pictureAbove) {
    size.placed.cx = std::max({icon.cx, title.cx, description.cx}) + 2 * inner.cx;
    size.placed.cy = title.cy + descriptionHeight + (hasIcon ? icon.cy + inner.cy : 0) + 2 * inner.cy;
    // The extra margin counts three times along the direction in which picture and text follow
    // each other and twice across it; the side-by-side layout below swaps the two. With rounded
    // corners, a 96 x 40 picture, a 50 x 16 title, no description and a margin of 10, the placed
    // size is 108 x 68 and the window 128 x 98.
    size.window = {size.placed.cx + 2 * extraMargin, size.placed.cy + 3 * extraMargin};
    return size;
  }
  size.placed.cx = std::max(title.cx, description.cx) + (hasIcon ? icon.cx + inner.cx : 0) + 2 * inner.cx;
  // The fixed width can widen the box but not cut it: content that needs 300 keeps 300 when the
  // fixed width is 200.
  if (params.fixedWidth > 0 && hasDescription && params.fixedWidth >= size.placed.cx)
    size.placed.cx = params.fixedWidth;
  size.placed.cy = std::max(title.cy + descriptionHeight, icon.cy) + 2 * inner.cy;
  size.window = {size.placed.cx + 3 * extraMargin, size.placed.cy + 2 * extraMargin};
  return size;
}

TooltipSize MeasureTooltip(ui::ITextMetrics& metrics, ITooltipFonts& fonts, const TooltipParams& params,
                           const CMFCTooltipControl& settings, RibbonSize defaultIcon, const std::wstring& title,
                           const std::wstring& description)
{
  const bool pictureAbove = settings.GetLayout() == CMFCTooltipControl::LayoutPictureAbove;
  // Switching icons off wins over both pictures; otherwise the control's own picture replaces the
  // default icon.
  const RibbonSize icon =
      !params.showIcon ? RibbonSize{} : settings.HasPicture() ? settings.GetPictureSize() : defaultIcon;
  const bool withDescription = params.showDescription && !description.empty();
  const bool hasHeight = settings.HasTitleFontHeight();
  const int height = settings.GetTitleFontHeight();
  // The title is bold only if a description is shown under it, so this must be decided before the
  // title is measured.
  const RibbonSize titleSize =
      MeasureTooltipTitle(metrics, fonts.Font(params.boldTitle && withDescription, hasHeight, height), title);
  RibbonSize descriptionSize;
  if (withDescription)
    descriptionSize = MeasureTooltipDescription(metrics, fonts.Font(false, hasHeight, height), description,
                                                TooltipDescriptionWidth(params, icon, pictureAbove));
  return ComputeTooltipSize(params, pictureAbove, icon, titleSize, descriptionSize,
                            settings.HasMargin() ? settings.GetMargin() : 0);
}

TooltipPlacement PlaceTooltip(const RibbonRect& workArea, RibbonPoint topLeft, const RibbonPoint* requested,
                              RibbonPoint pointer, int cursorHeight, RibbonSize size)
{
  // A requested position counts as moved from the start, which also decides how an overrun on the
  // right is handled below.
  TooltipPlacement placement{requested != nullptr ? *requested : topLeft, requested != nullptr};
  RibbonPoint& at = placement.topLeft;
  // Both the box at its present top and a box hung under the cursor must fit. With the bottom at
  // 1000, the pointer at 970, a cursor of 20 and a box of 50, 970 + 20 + 50 = 1040 is too low, so
  // the top becomes 970 - 50 - 1 = 919.
  if (std::max(at.y + size.cy + 2, pointer.y + cursorHeight + size.cy) > workArea.bottom) {
    at.y = pointer.y - size.cy - 1;
    placement.moved = true;
  }
  if (at.x + size.cx + 2 > workArea.right) {
    // A box already moved goes left of the pointer, since its new height may put it beside the
    // pointer; one not moved yet just slides to the edge. At a right edge of 1920 a box 200 wide
    // then starts at 1719.
    at.x = placement.moved ? pointer.x - size.cx - 1 : workArea.right - size.cx - 1;
    placement.moved = true;
  }
  return placement;
}

}  // namespace libribbon
