/*
 * Builds a ribbon drop-down menu as a column of child windows in a panel, and a transient popup
 * that hosts the panel. The panel's constructor turns the sub-items into row records and windows,
 * then binds the mouse to the selectable rows by index, so the row list must keep its order
 * afterwards. Hovering moves a single highlight index, which recolours two rows and drives the
 * optional tooltip. A left release passes the row's checks and reaches the caller's callback,
 * which the popup wraps so that it closes before the command runs.
 */
#include "libribbon/wx/wx_ribbon_menu.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <ui/wx_window.h>

#include "guarded.h"
#include "libribbon/control_impl.h"
#include "libribbon/wx/wx_ribbon_images.h"
#include "libribbon/wx/wx_ribbon_tooltip.h"

namespace libribbon {

namespace {

constexpr int kDescriptionWidth = 260;

wxColour Blend(const wxColour& over, const wxColour& under, int percent)
{
  // Whole-number mixing rounds down: 0 over 255 at 30 percent gives 255 * 70 / 100 = 178. The
  // percentage must stay within 0 to 100 for the result to fit a byte.
  const auto mix = [percent](unsigned char a, unsigned char b) {
    return static_cast<unsigned char>((a * percent + b * (100 - percent)) / 100);
  };
  return wxColour(mix(over.Red(), under.Red()), mix(over.Green(), under.Green()), mix(over.Blue(), under.Blue()));
}

RibbonImage PictureOf(const CRibbonBaseElement* element, bool large)
{
  const auto* button = dynamic_cast<const CRibbonButtonElement*>(element);
  if (button == nullptr)
    return {};
  const CRibbonBitmap* picture = button->GetImage(large);
  // The other size stands in for a missing one; the bitmap later drawn from it may then differ
  // from the row's picture size.
  if (picture == nullptr)
    picture = button->GetImage(!large);
  return ToRibbonImage(picture);
}

}  // namespace

wxColour CWxRibbonMenuPanel::HighlightColour()
{
  return Blend(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW),
               30);
}

CWxRibbonMenuPanel::CWxRibbonMenuPanel(wxWindow* parent, const std::vector<RibbonSubItem>& items,
                                       const RibbonMenuLook& look, std::function<void(int)> choose)
    : wxPanel(parent, wxID_ANY), m_look(look), m_choose(std::move(choose))
{
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
  const int pictureSize = look.large ? 32 : 16;
  auto* column = new wxBoxSizer(wxVERTICAL);
  // Each item gets a row, separators and headings included, so a row's index equals the item's
  // index in the input.
  for (const RibbonSubItem& item : items) {
    Row row;
    row.commandId = item.commandId;
    row.text = item.text;
    row.element = item.element;
    // An item without an element has nothing that could disable it, so it counts as enabled.
    row.enabled = item.element == nullptr || !item.element->IsDisabled();
    if (dynamic_cast<const CRibbonSeparatorElement*>(item.element) != nullptr) {
      // A line under the text column, as the ribbon's menus draw it.
      auto* line = new wxStaticLine(this, wxID_ANY);
      column->Add(line, 0, wxEXPAND | wxLEFT | wxTOP | wxBOTTOM, 2);
      column->GetItem(line)->SetBorder(2);
      row.window = line;
      m_rows.push_back(row);
      continue;
    }
    auto* window = new wxPanel(this, wxID_ANY);
    row.window = window;
    if (dynamic_cast<const CRibbonLabelElement*>(item.element) != nullptr) {
      // A heading: bold text on a shaded band across the menu.
      window->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
      auto* heading = new wxStaticText(window, wxID_ANY, ui::ToWx(item.text));
      heading->SetFont(heading->GetFont().Bold());
      auto* sizer = new wxBoxSizer(wxHORIZONTAL);
      sizer->Add(heading, 1, wxALL, 4);
      window->SetSizer(sizer);
      row.textWindow = heading;
      column->Add(window, 0, wxEXPAND);
      m_rows.push_back(row);
      continue;
    }
    // Separators and headings have left the loop by now. Highlighting, choosing and FindRow test
    // this flag to pass over them.
    row.item = true;
    window->SetBackgroundColour(GetBackgroundColour());
    RibbonImage picture = PictureOf(item.element, look.large);
    if (!row.enabled)
      picture = DisabledLook(picture);
    auto* bitmap = new wxStaticBitmap(window, wxID_ANY, ToWxBitmap(picture, pictureSize), wxDefaultPosition,
                                      wxSize(pictureSize, pictureSize));
    row.pictureWindow = bitmap;
    const auto* button = dynamic_cast<const CRibbonButtonElement*>(item.element);
    // The description appears in large menus, and in small ones when the button asks for it. An
    // empty description adds no second line, and the title then keeps its normal weight.
    const bool describe = item.element != nullptr && !item.element->GetDescription().empty() &&
                          (look.large || (button != nullptr && button->IsAlwaysShowDescription()));
    // The font first, so that the text is measured in the face it is drawn in.
    auto* text = new wxStaticText(window, wxID_ANY, wxEmptyString);
    if (describe)
      text->SetFont(text->GetFont().Bold());
    text->SetLabel(ui::ToWx(item.text));
    row.textWindow = text;
    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(text, 0);
    if (describe) {
      auto* description = new wxStaticText(window, wxID_ANY, ui::ToWx(item.element->GetDescription()));
      description->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
      description->Wrap(kDescriptionWidth);
      texts->Add(description, 0, wxTOP, 2);
      row.descriptionWindow = description;
    }
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(bitmap, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    sizer->Add(texts, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
    if (const auto shortcut = look.shortcuts.find(item.commandId); shortcut != look.shortcuts.end()) {
      auto* keys = new wxStaticText(window, wxID_ANY, ui::ToWx(shortcut->second));
      keys->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
      sizer->Add(keys, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 8);
    }
    window->SetSizer(sizer);
    text->Enable(row.enabled);
    column->Add(window, 0, wxEXPAND);
    m_rows.push_back(row);
  }
  SetSizerAndFit(column);
  // Binding waits until the rows are built, because BindRow walks a row window's children and
  // would miss the ones added later.
  for (std::size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].item)
      BindRow(m_rows[i].window, i);
}

CWxRibbonMenuPanel::~CWxRibbonMenuPanel()
{
  // The tooltip belongs to the caller and outlives the panel, so a tip opened for a row would stay
  // on screen. Without a highlighted row the panel leaves the tip alone.
  if (m_look.tooltip != nullptr && m_highlighted >= 0)
    m_look.tooltip->HideTip();
}

void CWxRibbonMenuPanel::BindRow(wxWindow* window, std::size_t row)
{
  window->Bind(wxEVT_ENTER_WINDOW, [this, row](wxMouseEvent& event) {
    event.Skip();
    Guarded("menu hover", [&] { Highlight(static_cast<int>(row)); });
  });
  // Motion restores the highlight when the pointer is over a row but no enter event set it.
  // Testing the index first keeps ordinary moves within a row from doing work.
  window->Bind(wxEVT_MOTION, [this, row](wxMouseEvent& event) {
    event.Skip();
    if (m_highlighted != static_cast<int>(row))
      Guarded("menu hover", [&] { Highlight(static_cast<int>(row)); });
  });
  window->Bind(wxEVT_LEAVE_WINDOW, [this, row](wxMouseEvent& event) {
    event.Skip();
    Guarded("menu hover", [&] { OnPointerLeft(row); });
  });
  window->Bind(wxEVT_LEFT_UP, [this, row](wxMouseEvent&) { Guarded("menu choice", [&] { ChooseRow(row); }); });
  // The texts and the picture are part of the row: the pointer over them is over it.
  for (wxWindow* child : window->GetChildren())
    BindRow(child, row);
}

void CWxRibbonMenuPanel::OnPointerLeft(std::size_t row)
{
  // The next row's enter event may come before this row's leave event. The highlight has then
  // moved on, and clearing it here would blank the new row.
  if (m_highlighted != static_cast<int>(row))
    return;
  // Moving onto one of the row's own texts is no leaving.
  if (m_rows[row].window->GetScreenRect().Contains(wxGetMousePosition()))
    return;
  Highlight(-1);
}

void CWxRibbonMenuPanel::Highlight(int row)
{
  if (row == m_highlighted)
    return;
  const auto paint = [this](int index, const wxColour& colour) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_rows.size() || !m_rows[index].item)
      return;
    m_rows[index].window->SetBackgroundColour(colour);
    m_rows[index].window->Refresh();
  };
  // The old row gets its colour back before the index changes, as it is found through that index.
  // An index of -1 paints nothing.
  paint(m_highlighted, GetBackgroundColour());
  // Anything that is not a selectable row ends as -1. Disabled rows do take the highlight, so
  // their tips can still be read; only ChooseRow turns them away.
  m_highlighted = row >= 0 && static_cast<std::size_t>(row) < m_rows.size() && m_rows[row].item ? row : -1;
  paint(m_highlighted, HighlightColour());
  if (m_look.tooltip == nullptr)
    return;
  const CRibbonBaseElement* element = m_highlighted >= 0 ? m_rows[m_highlighted].element : nullptr;
  const auto* settings = dynamic_cast<const CMFCTooltipControl*>(element);
  // A tip needs a title text or a picture of its own. A description alone does not open one.
  if (element == nullptr ||
      (element->GetToolTipText().empty() && (settings == nullptr || !settings->HasPicture()))) {
    m_look.tooltip->HideTip();
    return;
  }
  // Beside the row, where it hides none of the menu.
  const wxRect rect = m_rows[m_highlighted].window->GetScreenRect();
  m_look.tooltip->ShowTip(element->GetToolTipText(), element->GetDescription(), settings,
                          PictureOf(element, true), wxPoint(rect.GetRight() + 8, rect.GetTop()));
}

void CWxRibbonMenuPanel::ChooseRow(std::size_t row)
{
  // Command 0 means there is nothing to run, so a click on such a row leaves the menu open.
  if (row >= m_rows.size() || !m_rows[row].item || !m_rows[row].enabled || m_rows[row].commandId == 0)
    return;
  // The tip goes first, since the callback may close the menu or open another window.
  if (m_look.tooltip != nullptr)
    m_look.tooltip->HideTip();
  if (m_choose)
    m_choose(m_rows[row].commandId);
}

// The result points into m_rows and is good only while that list is unchanged. With duplicate
// command ids the first row wins.
const CWxRibbonMenuPanel::Row* CWxRibbonMenuPanel::FindRow(int commandId) const
{
  for (const Row& row : m_rows)
    if (row.item && row.commandId == commandId)
      return &row;
  return nullptr;
}

CWxRibbonMenu::CWxRibbonMenu(wxWindow* parent, const std::vector<RibbonSubItem>& items, const RibbonMenuLook& look,
                             std::function<void(int)> choose, std::function<void()> dismissed)
    : wxPopupTransientWindow(parent, wxBORDER_SIMPLE), m_dismissed(std::move(dismissed))
{
  // Closing runs OnDismiss and the owner's dismissed callback before the command. This lambda
  // lives in the panel, so the dismissed callback must not destroy the popup on the spot: the
  // command is still to be called from here.
  m_panel = new CWxRibbonMenuPanel(this, items, look, [this, choose = std::move(choose)](int commandId) {
    // Closed first: the command may open a window of its own.
    Close();
    if (choose)
      choose(commandId);
  });
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_panel, 1, wxEXPAND);
  SetSizerAndFit(sizer);
}

void CWxRibbonMenu::OpenAt(wxPoint screen)
{
  // The zero size tells the toolkit that there is no anchor rectangle to keep clear of, only a
  // point to open at.
  Position(screen, wxSize(0, 0));
  Popup();
}

void CWxRibbonMenu::Close()
{
  // A popup that is already hidden must not report its dismissal a second time.
  if (IsShown())
    DismissAndNotify();
}

void CWxRibbonMenu::OnDismiss()
{
  // Clearing the highlight also hides the tooltip, which is a separate window and would otherwise
  // remain after the menu has gone.
  m_panel->Highlight(-1);
  if (m_dismissed)
    Guarded("menu closed", [&] { m_dismissed(); });
}

}  // namespace libribbon
