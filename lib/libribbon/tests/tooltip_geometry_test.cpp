/*
 * Checks the tooltip size and placement calculations against pixel values that can be worked out
 * by hand. The fake metrics make a line's width its character count times a width per font window,
 * and the fake fonts choose that window from the bold and height flags. The first tests pass
 * ready-made sizes to the calculation, the measuring tests send real strings through
 * GeometryFixture, and the last one places a finished size in a work area.
 */
#include "libribbon/tooltip_geometry.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace libribbon;

// Fixed-pitch fonts: each font window has its own character width, every line is 10 high.
class CFontMetrics : public ui::ITextMetrics {
 public:
  ui::TextExtent MeasureText(ui::HWND window, const std::wstring& text) override
  {
    // A newline would count as one more character here, so the measuring code has to split lines
    // before it asks. at() throws for a window without a width, which makes an unexpected font
    // fail the test instead of measuring as zero.
    return {static_cast<int>(text.size()) * widths.at(window), 10};
  }
  int GetFontHeight(ui::HWND) override { return 10; }
  std::wstring GetWindowText(ui::HWND) override { return {}; }
  int GetClientHeight(ui::HWND) override { return 0; }

  std::map<ui::HWND, int> widths;
};

// The number serves as a map key and is not a real window, so it must not reach a platform call.
ui::HWND Window(std::uintptr_t n) { return reinterpret_cast<ui::HWND>(n); }

// Regular 5 pixels a character, bold 6, any set title height 8.
class CFonts : public ITooltipFonts {
 public:
  // A set height wins over bold, and its value is ignored, so a test sees whether the flag arrived
  // and not which height did.
  ui::HWND Font(bool bold, bool hasHeight, int) override
  {
    return hasHeight ? Window(3) : bold ? Window(2) : Window(1);
  }
};

struct GeometryFixture {
  // Needs an entry for each window that CFonts can return, because MeasureText throws on a missing
  // one.
  GeometryFixture() { metrics.widths = {{Window(1), 5}, {Window(2), 6}, {Window(3), 8}}; }
  CFontMetrics metrics;
  CFonts fonts;
};

// With an extra margin of 10 the window outgrows the placed content by three margins across and
// two down when the picture is at the left (30 x 20), and by two across and three down when it is
// above (20 x 30).
TEST(RibbonTooltipGeometry, AnExtraMarginGrowsTheWindowByLayout)
{
  const struct {
    const char* name;
    bool above;
    RibbonSize growth;
  } cases[] = {{"picture left", false, {30, 20}}, {"picture above", true, {20, 30}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TooltipSize size = ComputeTooltipSize(TooltipParams{}, c.above, {32, 32}, {60, 10}, {200, 30}, 10);
    EXPECT_EQ(size.window.cx - size.placed.cx, c.growth.cx);
    EXPECT_EQ(size.window.cy - size.placed.cy, c.growth.cy);
  }
}

// The inner margin also separates icon and text. Rounded corners give 200 + 32 + 6 + 2 x 6 = 250
// by 10 + 30 + 2 x 4 + 2 x 4 = 56. An empty description or icon drops its gap as well: the title
// alone without icon is 60 + 8 by 10 + 4.
TEST(RibbonTooltipGeometry, SizesFollowTheLayoutAndTheMargins)
{
  const struct {
    const char* name;
    TooltipParams params;
    bool above;
    RibbonSize icon, title, description, expected;
  } cases[] = {
      // 200 + 32 + 4 + 2 x 4; max(10 + 30 + 2 x 2, 32) + 2 x 2
      {"left, square corners", {}, false, {32, 32}, {60, 10}, {200, 30}, {244, 48}},
      // rounded: inner margin 6 x 4
      {"left, rounded corners", {.roundedCorners = true}, false, {32, 32}, {60, 10}, {200, 30}, {250, 56}},
      // the icon is taller than the text
      {"left, title only", {}, false, {32, 32}, {60, 10}, {0, 0}, {104, 36}},
      {"left, no icon", {}, false, {0, 0}, {60, 10}, {0, 0}, {68, 14}},
      // a fixed width wider than the content is taken when there is a description
      {"left, fixed width", {.fixedWidth = 300}, false, {16, 16}, {60, 10}, {100, 30}, {300, 48}},
      {"left, fixed width without description", {.fixedWidth = 300}, false, {16, 16}, {60, 10}, {0, 0}, {88, 20}},
      // max(96, 60, 96) + 8; 10 + 30 + 4 + 40 + 2 + 4
      {"above", {}, true, {96, 40}, {60, 10}, {96, 30}, {104, 90}},
      {"above, wide title", {}, true, {96, 40}, {150, 10}, {96, 30}, {158, 90}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The extra margin is 0, so the window must be exactly as large as the placed content.
    const TooltipSize size = ComputeTooltipSize(c.params, c.above, c.icon, c.title, c.description, 0);
    EXPECT_EQ(size.placed, c.expected);
    EXPECT_EQ(size.window, c.expected);
  }
}

// The description gets what a fixed width leaves beside the icon and its gap of 4, here 264.
// Without an icon there is no gap to subtract, and the full 300 remains.
TEST(RibbonTooltipGeometry, DescriptionWidths)
{
  const struct {
    const char* name;
    TooltipParams params;
    RibbonSize icon;
    bool above;
    int width;
  } cases[] = {
      {"the parameters' maximum", {}, {32, 32}, false, 200},
      {"the picture's width above", {}, {96, 40}, true, 96},
      {"a fixed width less the icon", {.fixedWidth = 300}, {32, 32}, false, 300 - 32 - 4},
      {"a fixed width without icon", {.fixedWidth = 300}, {0, 0}, false, 300},
      {"a fixed width ignored for a large picture", {.fixedWidth = 300}, {96, 40}, true, 96},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TooltipDescriptionWidth(c.params, c.icon, c.above), c.width);
  }
}

TEST(RibbonTooltipGeometry, APictureAboveWrapsTheDescriptionAtItsWidth)
{
  GeometryFixture f;
  CMFCTooltipControl settings;
  settings.SetLayout(CMFCTooltipControl::LayoutPictureAbove);
  CRibbonBitmap picture;
  picture.pixels = image::Bitmap(96, 40);
  settings.SetPicture(picture);
  // 5 pixels a character: "aaaa bbbb cccc" is 70 wide, two of them do not fit in 96.
  const std::wstring description = L"aaaa bbbb cccc dddd eeee ffff";
  // The {16, 16} handed in does not show in the result: the picture from the settings supplies the
  // 96 x 40.
  const TooltipSize size =
      MeasureTooltip(f.metrics, f.fonts, TooltipParams{}, settings, {16, 16}, L"Quiz", description);
  // Three words (70 pixels) fit in 96, four (95) would too, but five not: at 96 the lines are
  // "aaaa bbbb cccc dddd" and "eeee ffff"; at 60 two words a line.
  EXPECT_EQ(MeasureTooltipDescription(f.metrics, Window(1), description, 96), (RibbonSize{96, 20}));
  // Two words are 9 x 5 = 45 wide and three are 70, so 60 gives three lines. The width returned is
  // the limit itself, not the widest line.
  EXPECT_EQ(MeasureTooltipDescription(f.metrics, Window(1), description, 60), (RibbonSize{60, 30}));
  // Width: max(96, title 4 x 6 bold, 96) + 8; height 10 + 20 + 4 + 40 + 2 + 4.
  EXPECT_EQ(size.placed, (RibbonSize{104, 80}));
}

TEST(RibbonTooltipGeometry, TitlesUseTheirFontAndKeepTheirLines)
{
  GeometryFixture f;
  EXPECT_EQ(TooltipTitleText(L"a\tb"), L"a    b");
  // The tab is replaced before measuring: six characters of 5 make 30, where the raw three would
  // make 15.
  EXPECT_EQ(MeasureTooltipTitle(f.metrics, Window(1), L"a\tb"), (RibbonSize{30, 10}));
  EXPECT_EQ(MeasureTooltipTitle(f.metrics, Window(1), L"first\nsecond line"), (RibbonSize{55, 20}));

  const struct {
    const char* name;
    std::wstring description;
    bool setHeight;
    int titleWidth;
  } cases[] = {
      {"bold with a description", L"text", false, 6 * 4},
      {"regular without", L"", false, 5 * 4},
      {"the element's height", L"text", true, 8 * 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CMFCTooltipControl settings;
    settings.SetTitleFontHeight(c.setHeight, -20);
    // Without the icon the width is the wider of title and description plus the two inner margins
    // of 4.
    const TooltipSize size = MeasureTooltip(f.metrics, f.fonts, TooltipParams{.showIcon = false}, settings, {16, 16},
                                            L"Quiz", c.description);
    // A description that is present takes the whole default width of 200, although "text" itself
    // would need 20.
    const int descriptionWidth = c.description.empty() ? 0 : 200;
    EXPECT_EQ(size.placed.cx, std::max(c.titleWidth, descriptionWidth) + 8);
  }
}

// A flipped tip ends one pixel before the pointer: 900 - 200 - 1 = 699 and 630 - 80 - 1 = 549.
// Each axis flips by itself. In the cursor row the tip would end at 670, within 700, but 610 + 20
// + 80 = 710 does not fit.
TEST(RibbonTooltipGeometry, NearTheBottomRightTheTipFlipsAboveAndLeftOfThePointer)
{
  const RibbonRect work{0, 0, 1000, 700};
  const RibbonSize size{200, 80};
  const struct {
    const char* name;
    RibbonPoint topLeft, pointer;
    bool requested;
    RibbonPoint expected;
    bool moved;
  } cases[] = {
      {"room enough", {100, 100}, {100, 80}, false, {100, 100}, false},
      {"bottom right", {900, 650}, {900, 630}, false, {699, 549}, true},
      {"bottom only", {300, 650}, {300, 630}, false, {300, 549}, true},
      {"right only", {900, 100}, {900, 80}, false, {799, 100}, true},
      // The pointer's cursor below it counts too.
      {"cursor reaches below", {300, 590}, {300, 610}, false, {300, 529}, true},
      // topLeft is then the requested location, which the window always moves to.
      {"requested location moves", {10, 10}, {100, 80}, true, {10, 10}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // For a requested location the current corner is passed as {0, 0}, so the expected {10, 10}
    // has to come from the request.
    const TooltipPlacement placement =
        PlaceTooltip(work, c.requested ? RibbonPoint{0, 0} : c.topLeft, c.requested ? &c.topLeft : nullptr,
                     c.pointer, 20, size);
    EXPECT_EQ(placement.topLeft, c.expected);
    EXPECT_EQ(placement.moved, c.moved);
  }
}

}  // namespace
