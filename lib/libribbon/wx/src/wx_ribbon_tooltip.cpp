/*
 * Shows a reusable popup tip with a title, an optional picture and a word-wrapped description.
 * ShowTip stores the content, has it measured and placed within the display's work area, and then
 * shows the window. Painting happens later and reads only the stored members, so Render has to use
 * fonts, margins and wrapping that agree with the measured size. HideTip takes the window away and
 * has the windows beneath it painted again.
 */
#include "libribbon/wx/wx_ribbon_tooltip.h"

#include <memory>
#include <vector>

#include <gtk/gtk.h>

#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include <ui/wx_window.h>

#include "guarded.h"
#include "libribbon/control_impl.h"
#include "libribbon/wx/wx_ribbon_images.h"

namespace libribbon {

namespace {

// Word wrap as MeasureTooltipDescription counts it: words go on a line while it fits; a word
// wider than the line stands on its own.
std::vector<wxString> WrapLines(wxDC& dc, const std::wstring& text, int width)
{
  std::vector<wxString> lines;
  wxString paragraph;
  const wxString all = ui::ToWx(text);
  // The '\0' escape character switches off wxSplit's backslash handling, so a backslash in the
  // text, as in a path, is kept. A blank paragraph still yields one empty line.
  for (const wxString& part : wxSplit(all, '\n', '\0')) {
    wxString line;
    for (const wxString& word : wxSplit(part, ' ', '\0')) {
      const wxString candidate = line.empty() ? word : line + " " + word;
      // The first word is taken unmeasured, so a word that is too wide leaves no empty line before
      // it. At width 100, a word of 60 followed by one of 50 makes two lines.
      if (line.empty() || dc.GetTextExtent(candidate).x <= width) {
        line = candidate;
      } else {
        lines.push_back(line);
        line = word;
      }
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

CWxRibbonTooltip::CWxRibbonTooltip(wxWindow* parent) : wxPopupWindow(parent, wxBORDER_NONE)
{
  m_params.roundedCorners = true;
  // The buffered paint DC below requires this background style; without it the toolkit could erase
  // the window first and cause flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // A tip takes no press: it opens below the pointer, over the page's own buttons, and a click
  // there belongs to what it covers.
  if (GtkWidget* widget = GetHandle()) {
    // GTK keeps its own copy of the empty region, so the local one can be released at once.
    cairo_region_t* none = cairo_region_create();
    gtk_widget_input_shape_combine_region(widget, none);
    cairo_region_destroy(none);
  }
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Guarded("tooltip paint", [&] { Render(dc); });
  });
}

// Fonts are handed out as window handles, so each one lives in a hidden child window that carries
// it. The children are cached by weight and height and destroyed with the tip. A height of 0
// stands for the system font's own size, and a negative height is used by its magnitude.
ui::HWND CWxRibbonTooltip::Font(bool bold, bool hasHeight, int height)
{
  const auto key = std::make_pair(bold, hasHeight ? height : 0);
  auto it = m_fonts.find(key);
  if (it == m_fonts.end()) {
    auto* holder = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxSize(1, 1));
    holder->Hide();
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (bold)
      font.MakeBold();
    if (hasHeight && height != 0)
      font.SetPixelSize(wxSize(0, height < 0 ? -height : height));
    holder->SetFont(font);
    it = m_fonts.emplace(key, holder).first;
  }
  return ui::ToHwnd(it->second);
}

wxRect CWxRibbonTooltip::WorkAreaAt(wxPoint point) const
{
  // A point that lies on no display falls back to the first one.
  const int index = wxDisplay::GetFromPoint(point);
  return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

void CWxRibbonTooltip::ShowTip(const std::wstring& title, const std::wstring& description,
                               const CMFCTooltipControl* settings, const RibbonImage& icon, wxPoint pointer)
{
  m_title = title;
  m_description = description;
  // The settings are copied, so painting does not depend on the caller's object. A picture in them
  // replaces the icon passed in.
  m_settings = settings != nullptr ? *settings : CMFCTooltipControl();
  m_icon = m_settings.HasPicture() ? ToRibbonImage(m_settings.GetPicture()) : icon;
  m_size = MeasureTooltip(m_metrics, *this, m_params, m_settings, RibbonSize{icon.width, icon.height}, title,
                          description);

  const wxRect area = WorkAreaAt(pointer);
  // The toolkit may not know the cursor's height and then reports a negative number, so 16 is
  // assumed.
  int cursorHeight = wxSystemSettings::GetMetric(wxSYS_CURSOR_Y, this);
  if (cursorHeight <= 0)
    cursorHeight = 16;
  // wxRect's right and bottom are the last pixels inside it, hence the added one: an area from 0
  // with width 1920 has GetRight() 1919 and gets the edge 1920.
  const RibbonRect workArea{area.GetLeft(), area.GetTop(), area.GetRight() + 1, area.GetBottom() + 1};
  const RibbonPoint at{pointer.x, pointer.y};
  const TooltipPlacement placement =
      PlaceTooltip(workArea, RibbonPoint{pointer.x, pointer.y + cursorHeight}, nullptr, at, cursorHeight, m_size.placed);
  SetSize(placement.topLeft.x, placement.topLeft.y, m_size.window.cx, m_size.window.cy);
  Show();
  // A tip that is already on screen may keep its size and place, and then nothing else would make
  // it paint the new text.
  Refresh();
}

namespace {

// Every window under the area paints that part again: a native child (the editor's page)
// would keep the tip's picture until something else made it repaint.
void RefreshUnder(wxWindow* window, const wxRect& covered)
{
  if (window == nullptr || !window->IsShown())
    return;
  const wxRect screen = window->GetScreenRect();
  if (!screen.Intersects(covered))
    return;
  wxRect part = screen.Intersect(covered);
  // RefreshRect expects client coordinates, while the overlap was computed on the screen.
  part.SetPosition(window->ScreenToClient(part.GetPosition()));
  window->RefreshRect(part, true);
  for (wxWindow* child : window->GetChildren())
    if (!child->IsTopLevel())
      RefreshUnder(child, covered);
}

}  // namespace

void CWxRibbonTooltip::HideTip()
{
  if (!IsShown())
    return;
  // The rectangle is taken while the tip is still up, because it tells which windows need
  // repainting.
  const wxRect covered = GetScreenRect();
  Hide();
  if (wxWindow* owner = GetParent()) {
    RefreshUnder(wxGetTopLevelParent(owner), covered);
    // Update paints the marked areas now instead of when the event loop next gets to them.
    wxGetTopLevelParent(owner)->Update();
  }
}

void CWxRibbonTooltip::Render(wxDC& dc)
{
  const wxSize client = GetClientSize();
  const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK)));
  dc.Clear();

  // The border: a one-pixel rounded rectangle, anti-aliased.
  if (std::unique_ptr<wxGraphicsContext> gc{wxGraphicsContext::CreateFromUnknownDC(dc)}) {
    gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    gc->SetPen(wxPen(text, 1));
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    // The half-pixel offset centres the one-pixel pen on whole pixels, which keeps the straight
    // edges sharp.
    gc->DrawRoundedRectangle(0.5, 0.5, client.x - 1.0, client.y - 1.0, 2.0);
  }

  const int extra = m_settings.HasMargin() ? m_settings.GetMargin() : 0;
  const RibbonSize inner = TooltipInnerMargin(m_params.roundedCorners);
  // The margins come off both sides: with an extra margin of 4, an inner one of 6 and a client
  // width of 200, the area starts at 10 and is 180 wide.
  wxRect area(extra + inner.cx, extra + inner.cy, client.x - 2 * (extra + inner.cx), client.y - 2 * (extra + inner.cy));
  const bool above = m_settings.GetLayout() == CMFCTooltipControl::LayoutPictureAbove;
  if (m_params.showIcon && m_icon.width > 0) {
    dc.DrawBitmap(ToWxBitmap(m_icon, 1), area.GetLeft(), area.GetTop(), true);
    if (above) {
      const int down = m_icon.height + inner.cy + extra;
      area.SetTop(area.GetTop() + down);
    } else {
      // The text starts beyond the picture and its margins: a 32 pixel picture with margins 6 and
      // 4 moves it 42 to the right.
      const int right = m_icon.width + inner.cx + extra;
      area.SetLeft(area.GetLeft() + right);
    }
  }

  const bool hasDescription = m_params.showDescription && !m_description.empty();
  dc.SetTextForeground(text);
  // The title is bold only when a description follows it; a tip with nothing but a title uses the
  // regular weight.
  dc.SetFont(ui::ToWindow(Font(m_params.boldTitle && hasDescription, m_settings.HasTitleFontHeight(),
                               m_settings.GetTitleFontHeight()))
                 ->GetFont());
  const wxString title = ui::ToWx(TooltipTitleText(m_title));
  int y = area.GetTop();
  for (const wxString& line : wxSplit(title, '\n', '\0')) {
    dc.DrawText(line, area.GetLeft(), y);
    y += dc.GetCharHeight();
  }
  if (!hasDescription)
    return;
  // The gap is one and a half inner margins, rounded down: a margin of 5 gives 7.
  y += inner.cy * 3 / 2;
  dc.SetFont(ui::ToWindow(Font(false, m_settings.HasTitleFontHeight(), m_settings.GetTitleFontHeight()))->GetFont());
  const int width = TooltipDescriptionWidth(m_params, RibbonSize{m_icon.width, m_icon.height}, above);
  for (const wxString& line : WrapLines(dc, m_description, width)) {
    dc.DrawText(line, area.GetLeft(), y);
    y += dc.GetCharHeight();
  }
}

}  // namespace libribbon
