/*
 * Runs the publish dialog: a header, a column of destinations, a notebook of settings pages and
 * the Publish and Cancel buttons. The view builds and paints the windows, while a rules object,
 * chosen by edition, receives the user's actions and drives the view through its methods for
 * pages, tabs and destinations. The controls must exist before the rules are created, and the
 * rules before colours are read. A counter, syncing_, separates tab changes made by the program
 * from those made by the user.
 */
#include "publish/publish_dlg_view.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include <customcontrols/custom_button_view.h>
#include <customcontrols/wx_colour.h>
#include <kmtutils/themes.h>
#include <libi18n/global_translator.h>
#include <pyxtal_commons/program_artwork.h>
#include <ui/wx_window.h>

#include "publish/ftp_dialog_views.h"
#include "publish/publish_compression_view.h"
#include "publish/publish_general_view.h"
#include "publish/publish_lms_view.h"
#include "dialog_places.h"

namespace publish {

using namespace publish_views;

namespace {

// The template's places, in dialog units.
constexpr Placement kDialogSize{0, 0, 548, 322};
constexpr Placement kHeaderPlace{0, 0, 548, 36};
constexpr Placement kDestinationPlace{8, 44, 124, 220};
// The frame starts where the destination column ends, 8 + 124 = 132, so the two touch. The
// notebook lies 4 units inside it on all four sides.
constexpr Placement kPageFramePlace{132, 44, 408, 250};
constexpr Placement kTabsPlace{136, 48, 400, 242};
// The buttons are 4 units apart, and Cancel ends at 540, in line with the right edge of the page
// frame.
constexpr Placement kPublishPlace{436, 302, 50, 14};
constexpr Placement kCancelPlace{490, 302, 50, 14};

// In pixels, unlike the places above, so it does not follow the dialog font.
constexpr int kStripFontPixels = 12;


// Template ids back from the toolkit's range.
int FromWxId(int id)
{
  // The two main buttons carry the standard wx ids so that Enter and Escape reach them; the rules
  // know them by their template ids.
  if (id == wxID_OK) return kPublishButton;
  if (id == wxID_CANCEL) return kCancelButton;
  // Ids from 10000 to 29999 move up by 20000, so 10005 becomes 30005, while 9999 and 30000 stay as
  // they are.
  return id >= 10000 && id < 30000 ? id + 20000 : id;
}

wxColour ColourOf(PublishColor color) { return customcontrols::ColourOfColorref(color); }

}  // namespace

// The order matters: the rules are handed this view, so its controls come first, and the
// background colour may come from the rules. The events are bound last, when the objects their
// handlers use are in place.
CPublishDlgView::CPublishDlgView(wxWindow* parent, IPublishController& controller, bool freeEdition,
                                 const pyxtal_commons::IDlgTranslator* translator)
    : CAutoTranslateDlg(parent, kPublishDlgTemplate, "Publish", translator, wxDefaultPosition, wxDefaultSize,
                        wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      translator_(translator),
      controller_(controller),
      freeEdition_(freeEdition)
{
  CreateControls();
  if (freeEdition_)
    rules_ = std::make_unique<CPublishDlgFree>(controller_, *this);
  else
    rules_ = std::make_unique<CPublishDlg>(controller_, *this);
  // The destination column clears itself with this colour.
  SetBackgroundColour(ColourOf(kmtutils::IsThemeActive() ? kThemedDialogBackground : rules_->GetColors().light));
  Bind(wxEVT_BUTTON, &CPublishDlgView::OnButton, this);
  Bind(wxEVT_CLOSE_WINDOW, &CPublishDlgView::OnClose, this);
  Bind(wxEVT_PAINT, &CPublishDlgView::OnPaint, this);
  Bind(pyxtal_commons::wxEVT_DESTINATION_CHANGED, &CPublishDlgView::OnDestinationChanged, this);
  notebook_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &CPublishDlgView::OnPageChanging, this);
  notebook_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CPublishDlgView::OnPageChanged, this);
}

// The pages are child windows and are destroyed by the base class after this body. The controllers
// live on, so their view pointers are cleared here; a controller that is absent is passed over.
// The rules refer to this view and go while it is still whole.
CPublishDlgView::~CPublishDlgView()
{
  // The pages go with this window: their controllers must not keep them.
  if (auto* general = controller_.GetGeneralController()) general->SetView(nullptr);
  if (auto* compression = controller_.GetCompressionController()) compression->SetView(nullptr);
  if (auto* lms = controller_.GetLmsController()) lms->SetView(nullptr);
  rules_.reset();
}

void CPublishDlgView::CreateControls()
{
  const auto at = [this](const Placement& p) { return ConvertDialogToPixels(wxPoint(p.x, p.y)); };
  const auto size = [this](const Placement& p) { return ConvertDialogToPixels(wxSize(p.w, p.h)); };
  SetClientSize(size(kDialogSize));
  header_ = new pyxtal_commons::CHeaderPanelView(this, kPublishHeader, at(kHeaderPlace), size(kHeaderPlace));
  destinations_ =
      new pyxtal_commons::CDestinationPanelView(this, kPublishDestinationList, at(kDestinationPlace), size(kDestinationPlace));
  // Only a rectangle, not a window: OnPaint fills it and draws its border.
  pageFrame_ = wxRect(at(kPageFramePlace), size(kPageFramePlace));
  notebook_ = new wxNotebook(this, kPublishTabs, at(kTabsPlace), size(kTabsPlace));
  auto* publish = new wxButton(this, wxID_OK, "Publish", at(kPublishPlace), size(kPublishPlace));
  auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel", at(kCancelPlace), size(kCancelPlace));
  publish->SetDefault();
  // Keyed by template id, which for Publish and Cancel differs from the id of the window itself.
  controls_ = {{kPublishButton, publish},
               {kCancelButton, cancel},
               {kPublishTabs, notebook_},
               {kPublishHeader, header_},
               {kPublishDestinationList, destinations_}};
}

wxWindow* CPublishDlgView::GetControlWindow(int id) const
{
  const auto found = controls_.find(id);
  return found != controls_.end() ? found->second : nullptr;
}

// Strip buttons have a map of their own, which stays empty unless CreateStrip has run, so null is
// a normal answer.
customcontrols::CCustomButtonExView* CPublishDlgView::GetStripButton(int id) const
{
  const auto found = stripButtons_.find(id);
  return found != stripButtons_.end() ? found->second : nullptr;
}

// Images, colours and sizes of the column are set before the rules start and can add destinations.
// CreateStrip comes after the rules because it measures the last destination button.
void CPublishDlgView::OnInitDialog()
{
  AlignControls(rules_->GetAlignRules());
  CentreOnParent();
  pyxtal_commons::SetProgramIcon(this);
  SetUpDestinations();
  header_->SetImages(kHeaderLeftImage, kHeaderRightImage);
  header_->Panel().SetFirstGradientColor(rules_->GetHeaderColor());
  header_->Redraw();
  rules_->OnInitDialog();
  if (freeEdition_) CreateStrip();
  Refresh();
}

void CPublishDlgView::SetUpDestinations()
{
  const bool themed = kmtutils::IsThemeActive();
  const DestinationImages& images = themed ? kThemedDestinationImages : kClassicDestinationImages;
  destinations_->SetButtonImages(images.normal, images.hot);
  destinations_->SetNeighbourImage(images.neighbour);
  // An image id of 0 means the set has no separate picture for the selected button, so the panel
  // is left as it is.
  if (images.selected != 0) destinations_->SetSelectedImage(images.selected);
  const PublishDlgColors& colors = rules_->GetColors();
  destinations_->SetBackgroundColor(colors.background);
  destinations_->SetTextColors(kDestinationTextColor, kDestinationTextColor);
  destinations_->SetFrameColors(colors.frameLight, colors.frameDark);
  destinations_->SetButtonWidths(kDestinationButtonWidth, kDestinationSelectedWidth);
  destinations_->SetButtonHeight(kDestinationButtonHeight);
}

// Adds a row of link buttons and a line of text below the last destination; without destinations
// there is nothing to place them under.
void CPublishDlgView::CreateStrip()
{
  const int count = destinations_->GetButtonCount();
  if (count == 0) return;
  const wxRect last = destinations_->GetButtonView(count - 1)->GetRect();
  // The button's rectangle is relative to the column, so the column's own y is added. GetBottom is
  // the last pixel inside, hence the 1: a column at 80 with a button at 200 that is 40 high gives
  // 80 + 239 + 1 = 320.
  strip_ = ComputeStripLayout(destinations_->GetPosition().y + last.GetBottom() + 1);
  for (const StripButton& button : kStripButtons) {
    auto* view = new customcontrols::CCustomButtonExView(this, WxId(button.id), std::make_shared<customcontrols::CCustomButtonEx>(),
                                                         wxPoint(button.left, strip_.buttonY),
                                                         wxSize(kStripButtonSize, kStripButtonSize));
    view->LoadImages(button.normalImage, button.hoverImage, button.hoverImage);
    view->RulesEx().SetLinkMode(true);
    stripButtons_[button.id] = view;
  }
  // The strip lies over the destination column's window, so it is drawn there, after the
  // column itself.
  destinations_->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    // This handler takes the place of the column's own paint handler, as the event is not skipped.
    // It therefore has to render the column itself, and does so into the same buffer before the
    // strip goes on top.
    wxAutoBufferedPaintDC dc(destinations_);
    destinations_->Render(dc);
    PaintStrip(dc, destinations_->GetPosition());
  });
  destinations_->Refresh();
}

ui::HWND CPublishDlgView::GetWindow() { return ui::ToHwnd(this); }

// Packs the colour with red in the lowest byte, then green, then blue: (1, 2, 3) becomes 1 + 512 +
// 196608 = 197121.
PublishColor CPublishDlgView::GetButtonFaceColor()
{
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  return static_cast<PublishColor>(face.Red()) | static_cast<PublishColor>(face.Green()) << 8 |
         static_cast<PublishColor>(face.Blue()) << 16;
}

// Creates the page as a child of the notebook, but it becomes a tab only through InsertTab. The
// controller for the requested page must exist, since it is dereferenced without a test. An
// unknown page number creates no window.
ui::HWND CPublishDlgView::CreatePage(int page)
{
  wxWindow* window = nullptr;
  if (page == kGeneralPage) {
    CPublishGeneral* general = freeEdition_
                                   ? new CPublishGeneralFree(notebook_, *controller_.GetGeneralController(), translator_)
                                   : new CPublishGeneral(notebook_, *controller_.GetGeneralController(), translator_);
    general->InitializePage();
    window = general;
  } else if (page == kCompressionPage) {
    auto* compression = new CPublishCompression(notebook_, *controller_.GetCompressionController(), translator_);
    compression->InitializePage();
    window = compression;
  } else if (page == kLmsPage) {
    auto* lms = new CPublishLmsLumbrel(notebook_, *controller_.GetLmsController(), translator_);
    lms->InitializePage();
    window = lms;
  }
  return ui::ToHwnd(window);
}

void CPublishDlgView::InvalidatePage(ui::HWND page)
{
  if (wxWindow* window = ui::ToWindow(page)) window->Refresh();
}

void CPublishDlgView::SetHeaderText(const std::wstring& text) { header_->SetText(text); }

// Destinations are later selected and reported by their index in the column, not by this id, so
// the order of the calls counts.
void CPublishDlgView::AddDestinationButton(const std::wstring& title, int icon, int id)
{
  pyxtal_commons::CDestinationButtonView* button = destinations_->AddButton();
  button->SetText(title);
  button->SetIcon(icon);
  button->SetId(id);
  destinations_->Refresh();
}

void CPublishDlgView::SelectDestinationButton(int index) { destinations_->SelectButton(index); }

void CPublishDlgView::EnableControl(int id, bool enable)
{
  if (wxWindow* control = GetControlWindow(id)) control->Enable(enable);
}

// EndModal is valid only inside ShowModal; otherwise just the result is kept.
void CPublishDlgView::EndDialog(int result)
{
  if (IsModal())
    EndModal(result);
  else
    SetReturnCode(result);
}

bool CPublishDlgView::InsertTab(int index, const std::wstring& title, ui::HWND page)
{
  // The notebook selects only pages that are shown.
  ui::ToWindow(page)->Show();
  // While the counter is raised, OnPageChanging and OnPageChanged ignore what the notebook sends,
  // so the rules are not told of a change they asked for. A counter, unlike a flag, stays correct
  // when such calls nest.
  ++syncing_;
  const bool inserted = notebook_->InsertPage(static_cast<std::size_t>(index), ui::ToWindow(page), ui::ToWx(title), false);
  --syncing_;
  return inserted;
}

// RemovePage takes the tab away but keeps the page window alive, so the same page can be inserted
// again.
void CPublishDlgView::DeleteTab(int index)
{
  ++syncing_;
  notebook_->RemovePage(static_cast<std::size_t>(index));
  --syncing_;
}

// Refuses an index outside the tabs, including the -1 that GetSelectedTab returns when nothing is
// selected.
bool CPublishDlgView::SelectTab(int index)
{
  if (index < 0 || index >= GetTabCount()) return false;
  ++syncing_;
  notebook_->ChangeSelection(static_cast<std::size_t>(index));
  --syncing_;
  return true;
}

int CPublishDlgView::GetSelectedTab() const { return notebook_->GetSelection(); }

int CPublishDlgView::GetTabCount() const { return static_cast<int>(notebook_->GetPageCount()); }

void CPublishDlgView::ShowPage(ui::HWND page, bool show)
{
  // The notebook shows the selected page and hides the others itself.
  if (!show) return;
  // A page that is not in the notebook is ignored, and one already selected is not selected again.
  const int index = notebook_->FindPage(ui::ToWindow(page));
  if (index != wxNOT_FOUND && index != notebook_->GetSelection()) SelectTab(index);
}

// Climbs from the focused window through its parents, so focus on the notebook or on anything
// inside a page counts. With no focused window the answer is false.
bool CPublishDlgView::IsFocusInContainer()
{
  for (wxWindow* window = FindFocus(); window != nullptr; window = window->GetParent())
    if (window == notebook_) return true;
  return false;
}

void CPublishDlgView::FocusFirstChild(ui::HWND page)
{
  if (wxWindow* window = ui::ToWindow(page)) window->SetFocus();
}

void CPublishDlgView::FocusContainer() { notebook_->SetFocus(); }

ui::HWND CPublishDlgView::GetAlignedControl(int id) { return ui::ToHwnd(GetControlWindow(id)); }

// Sides and gaps are the same in the dialog's client coordinates as on the screen.
pyxtal_commons::Rect CPublishDlgView::GetAlignedControlRect(int id)
{
  // Turns position and size into edges, with right and bottom just outside: a control at 10, 20 of
  // size 50 by 14 gives 10, 20, 60, 34. The id must be a known one, as the lookup is not tested.
  const wxRect r = GetControlWindow(id)->GetRect();
  return {r.x, r.y, r.x + r.width, r.y + r.height};
}

// Goes back from edges to position and size, in the same client coordinates that
// GetAlignedControlRect returns.
void CPublishDlgView::MoveAlignedControl(int id, const pyxtal_commons::Rect& rect)
{
  GetControlWindow(id)->SetSize(rect.left, rect.top, rect.Width(), rect.Height());
}

int CPublishDlgView::HorizontalDialogUnitsToPixels(int units) { return ConvertDialogToPixels(wxSize(units, 0)).x; }

// Publish and Cancel are not skipped, so wxDialog does not close by itself and the rules decide
// when to call EndDialog. For other ids the cast gives null unless the free edition's rules are in
// use; what they do not claim goes on to default handling.
void CPublishDlgView::OnButton(wxCommandEvent& event)
{
  const int id = FromWxId(event.GetId());
  if (id == kPublishButton || id == kCancelButton) {
    rules_->OnCommand(id);
    return;
  }
  if (auto* edition = dynamic_cast<CPublishDlgFree*>(rules_.get()); edition != nullptr && edition->OnStripButton(id))
    return;
  event.Skip();
}

// The close box counts as Cancel, so both leave through the same rule.
void CPublishDlgView::OnClose(wxCloseEvent&) { rules_->OnCommand(kCancelButton); }

void CPublishDlgView::OnDestinationChanged(wxCommandEvent&)
{
  rules_->OnDestinationClicked(destinations_->GetSelectedIndex());
}

// Book events travel up from child windows, so one from another book control inside a page is
// ignored. A nonzero answer from the rules keeps the user on the current tab.
void CPublishDlgView::OnPageChanging(wxBookCtrlEvent& event)
{
  if (syncing_ != 0 || event.GetEventObject() != notebook_) return;
  if (rules_->OnTabNotice(kPublishTabs, kTabSelChanging) != 0) event.Veto();
}

// The change has already happened, so the answer of the rules is not used here.
void CPublishDlgView::OnPageChanged(wxBookCtrlEvent& event)
{
  if (syncing_ != 0 || event.GetEventObject() != notebook_) return;
  rules_->OnTabNotice(kPublishTabs, kTabSelChange);
}

// Paints from back to front: the whole client area, then the page area, then the frame lines,
// since each fill would cover what was drawn before it.
void CPublishDlgView::OnPaint(wxPaintEvent&)
{
  wxPaintDC dc(this);
  const PublishDlgColors& colors = rules_->GetColors();
  const wxSize client = GetClientSize();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(GetBackgroundColour()));
  dc.DrawRectangle(0, 0, client.x, client.y);
  dc.SetBrush(wxBrush(ColourOf(colors.background)));
  dc.DrawRectangle(pageFrame_);

  // Along the destination list there is no frame line: its buttons open onto the pages.
  const int left = pageFrame_.GetLeft() - 1;
  const int top = pageFrame_.GetTop();
  const int right = pageFrame_.GetRight();
  const int bottom = pageFrame_.GetBottom();
  const int listBottom = destinations_->GetRect().GetBottom();
  dc.SetPen(wxPen(ColourOf(colors.frameDark), 1));
  dc.DrawLine(left, top, right, top);
  dc.DrawLine(right, top, right, bottom);
  dc.DrawLine(right, bottom, left, bottom);
  dc.DrawLine(left, bottom, left, listBottom);

}

// The strip's layout is in dialog coordinates, while the dc belongs to the column, so origin, the
// column's position, is subtracted. With the centre at 70, a text 100 wide and an origin of 12,
// the text starts at 70 - 50 - 12 = 8.
void CPublishDlgView::PaintStrip(wxDC& dc, const wxPoint& origin)
{
  wxFont font(wxFontInfo().FaceName("Arial").AntiAliased(false));
  font.SetPixelSize(wxSize(0, kStripFontPixels));
  dc.SetFont(font);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.SetTextForeground(ColourOf(kDestinationTextColor));
  // Translated and measured at each paint, so the centring follows the actual width of the text.
  const wxString text = ui::ToWx(libi18n::TranslateString(L"IDS_STAY_CONNECTED"));
  dc.DrawText(text, strip_.textCentreX - dc.GetTextExtent(text).x / 2 - origin.x, strip_.textY - origin.y);
  dc.DrawText(kStripDashes, strip_.dashX - origin.x, strip_.dashY - origin.y);
}

int CWxPublishDialogViews::RunPublishDlg(ui::HWND parent, IPublishController& controller, bool freeEdition)
{
  // Created on the first call and kept for later ones; the view holds only its address, so it must
  // live at least as long as the dialog.
  static const pyxtal_commons::CTranslator translator;
  CPublishDlgView view(ui::ToWindow(parent), controller, freeEdition, &translator);
  return view.ShowModal();
}

}  // namespace publish
