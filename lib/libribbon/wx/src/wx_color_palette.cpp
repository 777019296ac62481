/*
 * Shows a popup of colour boxes in titled groups, with a button under them for each sub-item. The
 * constructor works out the place of every box and title once; painting and hit-testing then read
 * the same list, so what is drawn is what the mouse finds. Boxes are numbered through all groups
 * in order, and the highlight and pick handlers receive that number, or -1 when a highlight ends.
 * A pick or a button dismisses the popup before its handler runs.
 */
#include "libribbon/wx/wx_color_palette.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/sizer.h>

#include <ui/wx_window.h>

#include "guarded.h"

namespace libribbon {

namespace {

constexpr int kGap = 2;
constexpr int kTitleHeight = 18;

// A COLORREF holds red in its lowest byte, then green, then blue: 0x00FF8000 gives red 0, green
// 128, blue 255.
wxColour ToWxColour(COLORREF color)
{
  return wxColour(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

}  // namespace

// The element and the items are read only here and not kept, so later changes to them do not reach
// an open palette.
CWxColorPalette::CWxColorPalette(wxWindow* parent, const CMFCRibbonColorButtonEx& element,
                                 const std::vector<RibbonSubItem>& items, Handlers handlers)
    : wxPopupTransientWindow(parent, wxBORDER_SIMPLE), m_handlers(std::move(handlers))
{
  const RibbonSize box = element.GetColorBoxSize();
  // The fallback of 10 also keeps the divisions below from dividing by zero.
  const int columns = element.GetIconsInRow() > 0 ? element.GetIconsInRow() : 10;
  int y = kGap;
  int width = 0;
  for (const auto& group : element.GetColorsGroups()) {
    if (!group.name.empty()) {
      m_titles.push_back(Title{wxPoint(kGap, y + 1), ui::ToWx(group.name)});
      y += kTitleHeight;
    }
    for (std::size_t i = 0; i < group.colors.size(); ++i) {
      // With 10 columns, colour 23 lands in column 3 of row 2; for boxes of 16 x 16 that is x = 2
      // + 3 * 18 = 56 and y + 36.
      const int column = static_cast<int>(i) % columns;
      const int row = static_cast<int>(i) / columns;
      const wxRect rect(kGap + column * (box.cx + kGap), y + row * (box.cy + kGap), box.cx, box.cy);
      // The index runs on across groups: after a first group of 40 colours, the second group
      // starts at 40.
      m_boxes.push_back(Box{rect, ToWxColour(group.colors[i])});
      width = std::max(width, rect.GetRight() + 1 + kGap);
    }
    // Rounds up: 23 colours in 10 columns take (23 + 9) / 10 = 3 rows, and an empty group takes
    // none.
    const int rows = (static_cast<int>(group.colors.size()) + columns - 1) / columns;
    y += rows * (box.cy + kGap) + kGap;
  }

  auto* column = new wxBoxSizer(wxVERTICAL);
  m_palette = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxSize(std::max(width, 60), y));
  // wxAutoBufferedPaintDC in OnPaint requires this background style.
  m_palette->SetBackgroundStyle(wxBG_STYLE_PAINT);
  m_palette->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Guarded("palette paint", [&] { OnPaint(); }); });
  m_palette->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
    Guarded("palette preview", [&] {
      const int index = IndexAt(event.GetPosition());
      // Movement within one box reports nothing; moving into a gap or title reports -1, which ends
      // the preview.
      if (index == m_highlighted)
        return;
      m_highlighted = index;
      m_palette->Refresh();
      if (m_handlers.highlight)
        m_handlers.highlight(index);
    });
  });
  m_palette->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) {
    Guarded("palette preview", [&] {
      if (m_highlighted < 0)
        return;
      m_highlighted = -1;
      m_palette->Refresh();
      if (m_handlers.highlight)
        m_handlers.highlight(-1);
    });
  });
  m_palette->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
    Guarded("palette pick", [&] {
      const int index = IndexAt(event.GetPosition());
      // A click between the boxes leaves the palette open.
      if (index < 0)
        return;
      Dismiss();
      if (m_handlers.pick)
        m_handlers.pick(index);
    });
  });
  column->Add(m_palette, 0, wxEXPAND);
  for (const RibbonSubItem& item : items) {
    auto* button = new wxButton(this, wxID_ANY, ui::ToWx(item.text), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    // Copied because the handler outlives the loop's reference to the item.
    const int commandId = item.commandId;
    button->Bind(wxEVT_BUTTON, [this, commandId](wxCommandEvent&) {
      Guarded("palette item", [&] {
        Dismiss();
        if (m_handlers.command)
          m_handlers.command(commandId);
      });
    });
    m_itemButtons.push_back(button);
    column->Add(button, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kGap);
  }
  SetSizerAndFit(column);
}

// Gaps and titles belong to no box and give -1.
int CWxColorPalette::IndexAt(wxPoint point) const
{
  for (std::size_t i = 0; i < m_boxes.size(); ++i)
    if (m_boxes[i].rect.Contains(point))
      return static_cast<int>(i);
  return -1;
}

void CWxColorPalette::OnPaint()
{
  wxAutoBufferedPaintDC dc(m_palette);
  dc.SetBackground(wxBrush(m_palette->GetBackgroundColour()));
  dc.Clear();
  for (const Title& title : m_titles)
    dc.DrawText(title.text, title.at);
  for (std::size_t i = 0; i < m_boxes.size(); ++i) {
    // The highlighted box gets a black border two pixels wide, the others a thin grey one.
    const bool hot = static_cast<int>(i) == m_highlighted;
    dc.SetPen(wxPen(hot ? *wxBLACK : wxColour(160, 160, 160), hot ? 2 : 1));
    dc.SetBrush(wxBrush(m_boxes[i].color));
    dc.DrawRectangle(m_boxes[i].rect);
  }
}

}  // namespace libribbon
