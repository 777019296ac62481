/*
 * Puts the FTP account list and the FTP account form on screen as toolkit dialogs, and gives
 * callers the functions that run these and the module's other dialogs modally. The two
 * constructors create the controls under the ids the rules know, then attach the view to its
 * borrowed rules; the destructors detach it again. Clicks, selections and closing go to the rules,
 * which answer through the view's overrides and end the dialog with a code. The list dialog
 * records its layout once in OnInitDialog, and every later resize is worked out from that record.
 */
#include "publish/ftp_dialog_views.h"
#include "publish/progress_dialog_views.h"

#include "publish/publish_compression_view.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <customcontrols/resource_picture.h>
#include <libtvonline/online_dialog_views.h>
#include <ui/wx_window.h>
#include <win32/constants.h>
#include "dialog_places.h"

namespace publish {

using namespace publish_views;

namespace {

// OK and Cancel take the toolkit's stock ids so that its own dialog handling, such as Escape for
// Cancel, recognises them. Windows' IDOK, 1, becomes wxID_OK; other ids pass unchanged.
int ToWxButtonId(int id)
{
  if (id == win32::IDOK) return wxID_OK;
  if (id == win32::IDCANCEL) return wxID_CANCEL;
  return id;
}

// The inverse of ToWxButtonId, applied to button events so the rules see Windows ids only.
int FromWxButtonId(int id)
{
  if (id == wxID_OK) return win32::IDOK;
  if (id == wxID_CANCEL) return win32::IDCANCEL;
  return id;
}

// Turns position and size into edges: x 7 and width 50 give left 7 and right 57, one past the last
// pixel. The window must not be null.
customcontrols::Rect RectOf(const wxWindow* window)
{
  const wxRect r = window->GetRect();
  return {r.x, r.y, r.x + r.width, r.y + r.height};
}

}  // namespace

// --- Size gripper ---

CSizeGripView::CSizeGripView(wxWindow* dialog) : wxWindow(dialog, wxID_ANY, wxDefaultPosition, wxSize(14, 14))
{
  SetCursor(wxCursor(wxCURSOR_SIZENWSE));
  Bind(wxEVT_PAINT, &CSizeGripView::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CSizeGripView::OnLeftDown, this);
  Bind(wxEVT_MOTION, &CSizeGripView::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &CSizeGripView::OnLeftUp, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CSizeGripView::OnCaptureLost, this);
}

// Works from the parent's current client area, so it has to be called again after each change of
// size. Raise keeps the grip above controls that reach into the corner.
void CSizeGripView::PlaceInCorner()
{
  const wxSize client = GetParent()->GetClientSize();
  const wxSize size = GetSize();
  Move(client.x - size.x, client.y - size.y);
  Raise();
}

void CSizeGripView::OnPaint(wxPaintEvent&)
{
  wxPaintDC dc(this);
  // With a client size of 14 the offsets are 3, 7 and 11, so the strokes get shorter towards the
  // corner.
  const wxSize size = GetClientSize();
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
  // Three diagonal strokes, as a gripper is drawn.
  for (int offset = 3; offset < size.x; offset += 4)
    dc.DrawLine(size.x - 1, offset, offset, size.y - 1);
}

void CSizeGripView::OnLeftDown(wxMouseEvent& event)
{
  // Screen coordinates, because the grip moves with the corner while it is dragged and its own
  // coordinates would shift under the pointer.
  start_ = ClientToScreen(event.GetPosition());
  startSize_ = GetParent()->GetSize();
  // The capture keeps motion events coming once the pointer leaves this small window. It also
  // marks a drag as running, which OnMotion tests.
  if (!HasCapture()) CaptureMouse();
}

void CSizeGripView::OnMotion(wxMouseEvent& event)
{
  if (!HasCapture() || !event.LeftIsDown()) return;
  // Measured from the start of the drag, so errors don't add up: from (500, 400) to (520, 410), a
  // 600 by 350 dialog becomes 620 by 360.
  const wxPoint now = ClientToScreen(event.GetPosition());
  // The dialog's minimum size holds; SetSize keeps to it.
  GetParent()->SetSize(startSize_.x + now.x - start_.x, startSize_.y + now.y - start_.y);
}

void CSizeGripView::OnLeftUp(wxMouseEvent&)
{
  // The capture may already have been lost, and releasing one that isn't held is an error in the
  // toolkit.
  if (HasCapture()) ReleaseMouse();
}

// Nothing to undo, since OnMotion stops by itself without the capture. The handler must still
// exist: wxWidgets asserts when a capturing window leaves this event unhandled.
void CSizeGripView::OnCaptureLost(wxMouseCaptureLostEvent&) {}

// --- FTP accounts (113) ---

CFtpSettingsDlgView::CFtpSettingsDlgView(wxWindow* parent, CFtpSettingsDialog& rules,
                                         const pyxtal_commons::IDlgTranslator* translator)
    : CAutoTranslateDlg(parent, kFtpSettingsDialogId, "FTP Accounts", translator, wxDefaultPosition, wxDefaultSize,
                        wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER),
      rules_(rules)
{
  const Placement list{7, 7, 276, 110};
  list_ = new wxListBox(this, kFtpAccountList, At(this, list), SizeOf(this, list), 0, nullptr, wxLB_SINGLE);
  controls_[kFtpAccountList] = list_;
  const std::pair<int, const char*> buttons[] = {
      {kFtpDeleteButton, "Delete"}, {kFtpEditButton, "Edit\u2026"}, {kFtpNewButton, "New\u2026"},
      {win32::IDOK, "OK"},          {win32::IDCANCEL, "Cancel"},
  };
  // Left edges in dialog units, matched to the buttons by index. Gaps are 4 units, but 14 before
  // OK, which sets the closing buttons apart; Cancel ends at 283, level with the list.
  const int lefts[] = {7, 61, 115, 179, 233};
  for (std::size_t i = 0; i < std::size(buttons); ++i) {
    const Placement place{lefts[i], 125, 50, 14};
    // The map is keyed by the rules' id while the window carries the converted one, so look
    // buttons up through GetControlWindow.
    controls_[buttons[i].first] = new wxButton(this, ToWxButtonId(buttons[i].first), wxString::FromUTF8(buttons[i].second),
                                               At(this, place), SizeOf(this, place));
  }
  static_cast<wxButton*>(controls_[win32::IDOK])->SetDefault();
  wxDialog::SetClientSize(ConvertDialogToPixels(wxSize(290, 146)));
  // Created after the client size is set, because its place is computed from that size.
  grip_ = new CSizeGripView(this);
  grip_->PlaceInCorner();
  // All controls exist by now, so calls from the rules into the view find them.
  rules_.Attach(this);

  Bind(wxEVT_BUTTON, &CFtpSettingsDlgView::OnButton, this);
  list_->Bind(wxEVT_LISTBOX, &CFtpSettingsDlgView::OnListSelect, this);
  list_->Bind(wxEVT_LISTBOX_DCLICK, &CFtpSettingsDlgView::OnListDoubleClick, this);
  Bind(wxEVT_LEFT_DCLICK, &CFtpSettingsDlgView::OnDialogDoubleClick, this);
  Bind(wxEVT_SIZE, &CFtpSettingsDlgView::OnSize, this);
  Bind(wxEVT_CLOSE_WINDOW, &CFtpSettingsDlgView::OnCloseWindow, this);
}

CFtpSettingsDlgView::~CFtpSettingsDlgView()
{
  // Keeps a late size event from running OnSize over members that are being destroyed.
  Unbind(wxEVT_SIZE, &CFtpSettingsDlgView::OnSize, this);
  rules_.Detach();
}

wxWindow* CFtpSettingsDlgView::GetControlWindow(int id) const { return Find(controls_, id); }

void CFtpSettingsDlgView::OnInitDialog()
{
  // The rules go first, so that any change they make to the layout is part of what is recorded
  // below.
  rules_.OnInitDialog();
  // Resizing starts from the fitted layout, which is also the smallest the dialog gets.
  initialClient_ = GetClientSize();
  // Filling this map also switches OnSize on. Each control named in the resize rules must exist,
  // as RectOf reads it unchecked.
  for (const ResizeRule& rule : kFtpSettingsResizeRules) initial_[rule.control] = RectOf(GetControlWindow(rule.control));
  SetMinSize(GetSize());
}

ui::HWND CFtpSettingsDlgView::GetWindow() { return ui::ToHwnd(this); }

void CFtpSettingsDlgView::CentreOnDesktop() { CentreOnScreen(); }

void CFtpSettingsDlgView::ShowProgramIcon(int resource)
{
  // Without the picture in the program's resources the window keeps the desktop's icon.
  const wxBitmap picture = customcontrols::LoadResourcePicture(resource);
  if (!picture.IsOk()) return;
  wxIcon icon;
  icon.CopyFromBitmap(picture);
  SetIcon(icon);
}

// Refilling drops the selection, so it has to be set again through SelectListEntry.
void CFtpSettingsDlgView::SetListEntries(const std::vector<std::wstring>& entries)
{
  list_->Clear();
  for (const std::wstring& entry : entries) list_->Append(ui::ToWx(entry));
}

// A negative index clears the selection and one past the end is ignored: with three entries, 2
// selects the last and 3 changes nothing. SetSelection sends no event, so the rules aren't called
// back.
void CFtpSettingsDlgView::SelectListEntry(int index)
{
  if (index < 0)
    list_->SetSelection(wxNOT_FOUND);
  else if (static_cast<unsigned>(index) < list_->GetCount())
    list_->SetSelection(index);
}

// Unknown ids are ignored here, unlike in the alignment methods below, which need an existing
// control.
void CFtpSettingsDlgView::EnableControl(int id, bool enable)
{
  if (wxWindow* control = GetControlWindow(id)) control->Enable(enable);
}

// In a modal run this makes ShowModal return the code; otherwise EndWith only stores it and the
// window stays open.
void CFtpSettingsDlgView::EndDialog(int code) { EndWith(this, code); }

ui::HWND CFtpSettingsDlgView::GetAlignedControl(int id) { return ui::ToHwnd(GetControlWindow(id)); }

pyxtal_commons::Rect CFtpSettingsDlgView::GetAlignedControlRect(int id) { return RectOf(GetControlWindow(id)); }

void CFtpSettingsDlgView::MoveAlignedControl(int id, const pyxtal_commons::Rect& rect)
{
  // The rectangle holds edges in the dialog's client coordinates, as GetAlignedControlRect returns
  // them.
  GetControlWindow(id)->SetSize(rect.left, rect.top, rect.Width(), rect.Height());
}

int CFtpSettingsDlgView::HorizontalDialogUnitsToPixels(int units) { return ConvertDialogToPixels(wxSize(units, 0)).x; }

void CFtpSettingsDlgView::OnButton(wxCommandEvent& event) { rules_.OnCommand(FromWxButtonId(event.GetId())); }

void CFtpSettingsDlgView::OnListSelect(wxCommandEvent& event) { rules_.OnSelectionChanged(event.GetSelection()); }

void CFtpSettingsDlgView::OnListDoubleClick(wxCommandEvent& event)
{
  // The selection is passed on first, so that the double click acts on the entry under the
  // pointer.
  rules_.OnSelectionChanged(event.GetSelection());
  rules_.OnListDoubleClick();
}

void CFtpSettingsDlgView::OnDialogDoubleClick(wxMouseEvent& event)
{
  // A disabled list (no accounts) leaves its double clicks to the dialog.
  if (list_->GetRect().Contains(event.GetPosition()))
    rules_.OnDialogDoubleClickOverList();
  else
    event.Skip();
}

void CFtpSettingsDlgView::OnSize(wxSizeEvent& event)
{
  event.Skip();
  // Size events arrive from construction on, before OnInitDialog has recorded the places that at()
  // below requires.
  if (initial_.empty()) return;
  const wxSize client = GetClientSize();
  // Growth since the recorded layout, not since the last event: a client width of 580 grown to 640
  // gives 60, and going back gives 0 and the original places.
  const int dx = client.x - initialClient_.x;
  const int dy = client.y - initialClient_.y;
  for (const ResizeRule& rule : kFtpSettingsResizeRules) {
    const customcontrols::Rect rect = ResizeControl(initial_.at(rule.control), rule, dx, dy);
    GetControlWindow(rule.control)->SetSize(rect.left, rect.top, rect.Width(), rect.Height());
  }
  // The grip isn't among the resize rules, so it is moved separately.
  grip_->PlaceInCorner();
  Refresh();
}

// Closing the window counts as Cancel. The event isn't skipped, so the dialog stays until the
// rules call EndDialog.
void CFtpSettingsDlgView::OnCloseWindow(wxCloseEvent&) { rules_.OnCommand(win32::IDCANCEL); }

// --- FTP account (111) ---

CFtpAccountDlgView::CFtpAccountDlgView(wxWindow* parent, CFtpAccountDlg& rules,
                                       const pyxtal_commons::IDlgTranslator* translator)
    : CAutoTranslateDlg(parent, kFtpAccountDialogId, "FTP Account", translator), rules_(rules)
{
  struct Field {
    int id;
    const char* label;
    int width;
    long style;
  };
  // In the template's order, which is the tab order.
  const Field fields[] = {
      {kFtpHostEdit, "Host name (e.g. mysite.com):", 120, 0},
      {kFtpPortEdit, "Port:", 40, 0},
      {kFtpFolderEdit, "Folder on FTP server:", 120, 0},
      {kFtpUserEdit, "User name:", 120, 0},
      {kFtpPasswordEdit, "Password:", 120, wxTE_PASSWORD},
  };
  // Rows start at 7, 25, 43, 61 and 79, leaving top at 97. The buttons then sit at 104 and end at
  // 118, and the client height of 125 keeps a margin of 7.
  int top = 7;
  for (const Field& field : fields) {
    const Placement label{7, top + 2, 100, 8};
    // The fixed size stops a label from resizing itself when its text is replaced, so it can't
    // grow into the edit at 110. The dialog owns it as a child window.
    new wxStaticText(this, wxID_ANY, field.label, At(this, label), SizeOf(this, label), wxST_NO_AUTORESIZE);
    const Placement edit{110, top, field.width, 14};
    auto* control = new wxTextCtrl(this, field.id, wxEmptyString, At(this, edit), SizeOf(this, edit), field.style);
    controls_[field.id] = control;
    top += 18;
  }
  // The port takes digits only, as the template's number edit does.
  static_cast<wxTextCtrl*>(controls_[kFtpPortEdit])->SetValidator(wxTextValidator(wxFILTER_DIGITS));
  const std::pair<int, Placement> buttons[] = {
      {kFtpTestButton, {7, top + 7, 50, 14}},
      {win32::IDOK, {126, top + 7, 50, 14}},
      {win32::IDCANCEL, {180, top + 7, 50, 14}},
  };
  // Matched to the buttons above by index; keep both in the same order.
  const char* texts[] = {"Test", "OK", "Cancel"};
  for (std::size_t i = 0; i < std::size(buttons); ++i)
    controls_[buttons[i].first] = new wxButton(this, ToWxButtonId(buttons[i].first), texts[i], At(this, buttons[i].second),
                                               SizeOf(this, buttons[i].second));
  static_cast<wxButton*>(controls_[win32::IDOK])->SetDefault();
  wxDialog::SetClientSize(ConvertDialogToPixels(wxSize(237, top + 28)));
  rules_.Attach(this);

  Bind(wxEVT_BUTTON, &CFtpAccountDlgView::OnButton, this);
  // The destructor unbinds the same two ids; change both lists together.
  for (const int id : {kFtpHostEdit, kFtpFolderEdit})
    controls_[id]->Bind(wxEVT_KILL_FOCUS, &CFtpAccountDlgView::OnEditKillFocus, this);
  Bind(wxEVT_CLOSE_WINDOW, &CFtpAccountDlgView::OnCloseWindow, this);
}

CFtpAccountDlgView::~CFtpAccountDlgView()
{
  // The edits lose their focus while they are destroyed, after this object is gone.
  for (const int id : {kFtpHostEdit, kFtpFolderEdit})
    controls_[id]->Unbind(wxEVT_KILL_FOCUS, &CFtpAccountDlgView::OnEditKillFocus, this);
  rules_.Detach();
}

wxWindow* CFtpAccountDlgView::GetControlWindow(int id) const { return Find(controls_, id); }

void CFtpAccountDlgView::OnInitDialog() { rules_.OnInitDialog(); }

ui::HWND CFtpAccountDlgView::GetWindow() { return ui::ToHwnd(this); }

void CFtpAccountDlgView::CentreOnDesktop() { CentreOnScreen(); }

// An unknown id, or a control that isn't a text box, gives an empty string.
std::wstring CFtpAccountDlgView::GetControlText(int id)
{
  const auto* edit = dynamic_cast<wxTextCtrl*>(GetControlWindow(id));
  return edit != nullptr ? ui::FromWx(edit->GetValue()) : std::wstring();
}

bool CFtpAccountDlgView::SetControlText(int id, const std::wstring& text)
{
  auto* edit = dynamic_cast<wxTextCtrl*>(GetControlWindow(id));
  if (edit == nullptr) return false;
  // ChangeValue, unlike SetValue, sends no text event, so a text set by the rules doesn't look
  // like typing.
  edit->ChangeValue(ui::ToWx(text));
  return true;
}

void CFtpAccountDlgView::FocusControl(int id)
{
  if (wxWindow* control = GetControlWindow(id)) control->SetFocus();
}

void CFtpAccountDlgView::EndDialog(int code) { EndWith(this, code); }

void CFtpAccountDlgView::OnButton(wxCommandEvent& event) { rules_.OnCommand(FromWxButtonId(event.GetId())); }

void CFtpAccountDlgView::OnEditKillFocus(wxFocusEvent& event)
{
  // The native control needs the focus event too, for its caret and its own state.
  event.Skip();
  rules_.OnEditLostFocus(event.GetId());
}

void CFtpAccountDlgView::OnCloseWindow(wxCloseEvent&) { rules_.OnCommand(win32::IDCANCEL); }

// --- Running them ---

int CWxPublishDialogViews::RunFtpSettingsDialog(ui::HWND parent, CFtpSettingsDialog& dialog)
{
  // The view lives on the stack, so it has detached itself from the rules by the time the caller
  // gets the code.
  CFtpSettingsDlgView view(ui::ToWindow(parent), dialog, &kProgramTranslator);
  return view.ShowModal();
}

int CWxPublishDialogViews::RunFtpAccountDlg(ui::HWND parent, CFtpAccountDlg& dialog)
{
  CFtpAccountDlgView view(ui::ToWindow(parent), dialog, &kProgramTranslator);
  return view.ShowModal();
}

// This and the runners below build no view here; they hand their arguments on and return the
// result unchanged.
int CWxPublishDialogViews::RunTVOLoginDlg(ui::HWND parent, libtvonline::IOnlineLoginDlgController& controller)
{
  return libtvonline::RunTVOLoginDlg(parent, controller);
}

int CWxPublishDialogViews::RunSavePresetDlg(ui::HWND parent, CSavePresetDlg& dialog)
{
  return RunSavePresetDlgView(parent, dialog);
}

int CWxPublishDialogViews::RunTorvaneOnlineManageDlg(ui::HWND parent, bool& remember)
{
  return libtvonline::RunTorvaneOnlineManageDlg(parent, remember);
}

int CWxPublishDialogViews::RunProgressDlg(ui::HWND parent, CProgressDlg& dialog)
{
  return RunProgressDlgView(parent, dialog);
}

int CWxPublishDialogViews::RunWarningIncorrectQuestionsDialog(ui::HWND parent, CWarningIncorrectQuestionsDialog& dialog)
{
  return RunWarningIncorrectQuestionsDlgView(parent, dialog);
}

}  // namespace publish
