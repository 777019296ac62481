/*
 * Pops up the list of actions that can be undone, where pointing at an entry marks it and the ones
 * above it, and a click runs the marked range. The mouse position becomes a row index through the
 * fixed row height; Choose stores the index, passes it to the element and refreshes the label and
 * the list. The element holds the actions and the label text. The list's height is set once in the
 * constructor, so the number of actions should stay the same while the popup exists.
 */
#include "libribbon/wx/wx_undo_list.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <ui/wx_window.h>

#include "guarded.h"

namespace libribbon {

namespace {

constexpr int kPad = 3;

}  // namespace

CWxUndoList::CWxUndoList(wxWindow* parent, CMFCRibbonUndoButtonEx& element, std::function<void()> run)
    : wxPopupTransientWindow(parent, wxBORDER_SIMPLE), m_element(element), m_run(std::move(run))
{
  // The element measures the list as it opens; without text metrics the toolkit measures.
  m_element.OnShowPopupMenu();
  RibbonSize size = m_element.GetLabelSize();
  // A width of 10 or less counts as not measured. The widest action or label text then decides:
  // 120 pixels become 130 here and 136 with the padding on both sides.
  if (size.cx <= 10) {
    int width = 0;
    int height = 0;
    for (const std::wstring& action : m_element.GetActions()) {
      const wxSize extent = GetTextExtent(ui::ToWx(action));
      width = std::max(width, extent.x);
      height = std::max(height, extent.y);
    }
    for (const std::wstring* text :
         {&m_element.GetCancelText(), &m_element.GetOneActionText(), &m_element.GetManyActionsFormat()})
      width = std::max(width, GetTextExtent(ui::ToWx(*text)).x);
    size = RibbonSize{width + 10, height};
  }
  // With no actions to measure, the row height comes from the window's font instead.
  if (size.cy <= 0)
    size.cy = GetCharHeight();
  int width = size.cx + 2 * kPad;
  // A maximum of 0 or less means no limit. Longer actions are clipped when painted, and the label
  // is cut with an ellipsis.
  if (m_element.GetMaxMenuWidth() > 0)
    width = std::min(width, m_element.GetMaxMenuWidth());
  m_rowHeight = size.cy + 2 * kPad;

  auto* column = new wxBoxSizer(wxVERTICAL);
  m_list = new wxWindow(this, wxID_ANY, wxDefaultPosition,
                        wxSize(width, m_rowHeight * static_cast<int>(m_element.GetActions().size())));
  m_list->SetBackgroundStyle(wxBG_STYLE_PAINT);
  m_list->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Guarded("undo list paint", [&] { OnPaint(); }); });
  m_list->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
    Guarded("undo list choice", [&] { Choose(IndexAt(event.GetPosition())); });
  });
  m_list->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) { Guarded("undo list choice", [&] { Choose(-1); }); });
  m_list->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
    Guarded("undo list run", [&] {
      // The release point decides, even if no motion event came before it. The popup closes before
      // the action runs, by which time the element has been told the index.
      Choose(IndexAt(event.GetPosition()));
      if (m_chosen < 0)
        return;
      Dismiss();
      if (m_run)
        m_run();
    });
  });
  column->Add(m_list, 0, wxEXPAND);
  m_label = new wxStaticText(this, wxID_ANY, ui::ToWx(m_element.GetLabelText()), wxDefaultPosition,
                             wxSize(width, -1), wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
  m_label->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { Guarded("undo list cancel", [&] { Dismiss(); }); });
  column->Add(m_label, 0, wxEXPAND | wxTOP | wxBOTTOM, kPad);
  SetSizerAndFit(column);
}

int CWxUndoList::IndexAt(wxPoint point) const
{
  if (m_rowHeight <= 0 || point.x < 0 || point.y < 0 || point.x >= m_list->GetClientSize().x)
    return -1;
  // With rows 20 high, y = 45 gives row 2. Points beside the list or below its last row give -1,
  // which clears the choice.
  const int index = point.y / m_rowHeight;
  return index < static_cast<int>(m_element.GetActions().size()) ? index : -1;
}

void CWxUndoList::Choose(int index)
{
  // Moves within the same row end here, so they cause no notification or repaint.
  if (index == m_chosen)
    return;
  m_chosen = index;
  // The element is told first, because the label text is then read back from it.
  m_element.NotifyHighlightListItem(index);
  m_label->SetLabel(ui::ToWx(m_element.GetLabelText()));
  m_list->Refresh();
}

void CWxUndoList::OnPaint()
{
  wxAutoBufferedPaintDC dc(m_list);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX)));
  dc.Clear();
  const auto& actions = m_element.GetActions();
  const int width = m_list->GetClientSize().x;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const wxRect row(0, static_cast<int>(i) * m_rowHeight, width, m_rowHeight);
    // Everything up to the chosen row is marked: index 2 marks rows 0, 1 and 2, and -1 marks none.
    const bool chosen = static_cast<int>(i) <= m_chosen;
    if (chosen) {
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
      dc.DrawRectangle(row);
    }
    dc.SetTextForeground(wxSystemSettings::GetColour(chosen ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_LISTBOXTEXT));
    // Clipping keeps a long action inside its row. It is removed after each row because wxWidgets
    // intersects a new clipping region with the current one, which would leave the next row
    // nothing to draw on.
    dc.SetClippingRegion(row);
    dc.DrawText(ui::ToWx(actions[i]), row.x + kPad, row.y + kPad);
    dc.DestroyClippingRegion();
  }
}

}  // namespace libribbon
