/*
 * Builds three dialogs from fixed positions and turns toolkit events into calls on each dialog's
 * rules object, which calls back into the view to read, change or close it. The rules and the
 * control maps use dialog ids, while some toolkit windows carry the ids ToWxWindowId gives, so
 * button ids are mapped back before the rules see them. The end code is a dialog id too: callers
 * compare ShowModal's result with IDOK (1), not wxID_OK. The login view also brings service
 * outcomes from worker threads to the UI thread, and its destructor must drop alive_ before the
 * rules.
 */
#include "libtvonline/online_dialog_views.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <customcontrols/hyperlink_view.h>
#include <customcontrols/resource_picture.h>
#include <ui/wx_window.h>
#include <win32/constants.h>

namespace libtvonline {
namespace {

// A control's place in dialog units, as the dialog's template gives it.
struct Placement {
  // The dialog id, which is not always the window id. Labels pass -1, as AddLabel, At and SizeOf
  // do not read it.
  int id;
  int x, y, w, h;
};

wxPoint At(wxWindow* dialog, const Placement& p) { return dialog->ConvertDialogToPixels(wxPoint(p.x, p.y)); }
wxSize SizeOf(wxWindow* dialog, const Placement& p) { return dialog->ConvertDialogToPixels(wxSize(p.w, p.h)); }

// A label gets no entry in a control map, so the rules cannot reach it. wxST_NO_AUTORESIZE keeps
// the template's size when the text is replaced by one of another length.
wxStaticText* AddLabel(wxWindow* dialog, const Placement& p, const wxString& text, long style = 0)
{
  return new wxStaticText(dialog, wxID_ANY, text, At(dialog, p), SizeOf(dialog, p), style | wxST_NO_AUTORESIZE);
}

// EndModal may be called only while the modal loop runs. For a dialog that is not modal, just the
// code is stored and the window stays as it is.
void EndWith(wxDialog* dialog, int code)
{
  if (dialog->IsModal())
    dialog->EndModal(code);
  else
    dialog->SetReturnCode(code);
}

// The dialog id of a toolkit window id.
int FromWxWindowId(int id)
{
  if (id == wxID_OK) return win32::IDOK;
  if (id == wxID_CANCEL) return win32::IDCANCEL;
  // Undoes the shift of ToWxWindowId for dialog ids 30000 to 32767: 10005 becomes 30005, while a
  // small id such as 8 passes unchanged.
  return id >= 10000 && id < 12768 ? id + 20000 : id;
}

// The process-wide translator, for dialogs run by the program.
const pyxtal_commons::CTranslator kProgramTranslator;

}  // namespace

// Ids below 30000 other than OK and Cancel keep their value, as 322 does; 37020 becomes 17020.
// FromWxWindowId restores shifted ids only up to 32767, so a button whose id is mapped back must
// not have a higher one.
int ToWxWindowId(int id)
{
  if (id == win32::IDOK) return wxID_OK;
  if (id == win32::IDCANCEL) return wxID_CANCEL;
  return id >= 30000 ? id - 20000 : id;
}

wxWindow* CDialogControlMap::Get(int id) const
{
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

// --- Login dialog ---

CTVOLoginDlgView::CTVOLoginDlgView(wxWindow* parent, IOnlineLoginDlgController& controller,
                                   const pyxtal_commons::IDlgTranslator* translator)
    : CAutoTranslateDlg(parent, ToWxWindowId(kLoginDialogTemplate), "Torvane Online Account Details", translator),
      alive_(std::make_shared<bool>(true))
{
  // Outcomes of the service arrive on its worker thread; they run on the UI thread, and only
  // while the dialog is there.
  rules_ = std::make_unique<CTVOLoginDlg>(controller, *this,
                                          [alive = std::weak_ptr<bool>(alive_)](std::function<void()> task) {
                                            if (wxTheApp == nullptr) return;
                                            // CallAfter may be called from a worker thread and
                                            // only queues the task. The weak pointer is checked
                                            // when the task's turn comes, on the UI thread that
                                            // also destroys the view, so the view cannot vanish
                                            // between the check and the call.
                                            wxTheApp->CallAfter([alive, task = std::move(task)] {
                                              if (alive.lock()) task();
                                            });
                                          });

  // In the template's order, which is the tab order.
  AddLabel(this, {-1, 7, 9, 60, 8}, "Account URL:");
  // The edits use their dialog id as window id unchanged, so OnText can hand the event's id
  // straight to the rules.
  const Placement url{kAccountUrlEdit, 70, 7, 241, 14};
  controls_.Add(url.id, new wxTextCtrl(this, url.id, wxEmptyString, At(this, url), SizeOf(this, url)));
  const Placement signUp{kSignUpLink, 70, 22, 241, 10};
  // The link comes from the rules, which is why they are created before the controls.
  controls_.Add(signUp.id, new customcontrols::CHyperLinkView(this, signUp.id, "Sign up for a trial account",
                                                              rules_->GetSignUpLink(), L"", At(this, signUp),
                                                              SizeOf(this, signUp)));
  AddLabel(this, {-1, 7, 38, 60, 8}, "E-mail:");
  const Placement email{kEmailEdit, 70, 36, 241, 14};
  controls_.Add(email.id, new wxTextCtrl(this, email.id, wxEmptyString, At(this, email), SizeOf(this, email)));
  const Placement retrieve{kRetrievePasswordLink, 70, 51, 241, 10};
  controls_.Add(retrieve.id,
                new customcontrols::CHyperLinkView(this, retrieve.id, "Forgot your password?",
                                                   rules_->GetRetrievePasswordLink(), L"", At(this, retrieve),
                                                   SizeOf(this, retrieve)));
  AddLabel(this, {-1, 7, 67, 60, 8}, "Password:");
  const Placement password{kPasswordEdit, 70, 65, 241, 14};
  controls_.Add(password.id, new wxTextCtrl(this, password.id, wxEmptyString, At(this, password),
                                            SizeOf(this, password), wxTE_PASSWORD));
  const Placement save{kSavePasswordCheck, 70, 83, 150, 10};
  controls_.Add(save.id, new wxCheckBox(this, save.id, "Save password", At(this, save), SizeOf(this, save)));
  // The 1 and 2 in these placements are not read. OK ends at 207 + 50 = 257, four units before
  // Cancel at 261.
  auto* ok = new wxButton(this, wxID_OK, "OK", At(this, {1, 207, 113, 50, 14}), SizeOf(this, {1, 207, 113, 50, 14}));
  ok->SetDefault();
  controls_.Add(win32::IDOK, ok);
  controls_.Add(win32::IDCANCEL, new wxButton(this, wxID_CANCEL, "Cancel", At(this, {2, 261, 113, 50, 14}),
                                              SizeOf(this, {2, 261, 113, 50, 14})));
  wxDialog::SetClientSize(ConvertDialogToPixels(wxSize(318, 134)));

  // Bound last, so no handler of this view runs before the controls it may touch exist.
  Bind(wxEVT_BUTTON, &CTVOLoginDlgView::OnButton, this);
  Bind(wxEVT_TEXT, &CTVOLoginDlgView::OnText, this);
  Bind(wxEVT_CHECKBOX, &CTVOLoginDlgView::OnCheckBox, this);
  Bind(wxEVT_CLOSE_WINDOW, &CTVOLoginDlgView::OnCloseWindow, this);
}

CTVOLoginDlgView::~CTVOLoginDlgView()
{
  // The clients go with the rules, before the controls the rules point at.
  alive_.reset();
  // The flag is gone by now, so an outcome that a worker still posts while the rules are torn down
  // is dropped when its turn comes, instead of reaching destroyed rules.
  rules_.reset();
}

void CTVOLoginDlgView::OnInitDialog() { rules_->OnInitDialog(); }

ui::HWND CTVOLoginDlgView::GetWindow() { return ui::ToHwnd(this); }

ui::HWND CTVOLoginDlgView::GetControl(int id) { return ui::ToHwnd(controls_.Get(id)); }

// An edit's text is its value, so the edit is tried first; another control answers with its label
// and an unknown id with an empty string.
std::wstring CTVOLoginDlgView::GetControlText(int id)
{
  if (auto* edit = dynamic_cast<wxTextCtrl*>(controls_.Get(id))) return ui::FromWx(edit->GetValue());
  const wxWindow* control = controls_.Get(id);
  return control != nullptr ? ui::FromWx(control->GetLabel()) : std::wstring();
}

void CTVOLoginDlgView::SetControlText(int id, const std::wstring& text)
{
  // ChangeValue, unlike SetValue, sends no text event, so text written by the rules does not come
  // back to them through OnText.
  if (auto* edit = dynamic_cast<wxTextCtrl*>(controls_.Get(id)))
    edit->ChangeValue(ui::ToWx(text));
  else if (wxWindow* control = controls_.Get(id))
    control->SetLabel(ui::ToWx(text));
}

void CTVOLoginDlgView::EnableControl(int id, bool enable)
{
  if (wxWindow* control = controls_.Get(id)) control->Enable(enable);
}

bool CTVOLoginDlgView::IsChecked(int id)
{
  const auto* box = dynamic_cast<wxCheckBox*>(controls_.Get(id));
  return box != nullptr && box->GetValue();
}

void CTVOLoginDlgView::SetChecked(int id, bool checked)
{
  if (auto* box = dynamic_cast<wxCheckBox*>(controls_.Get(id))) box->SetValue(checked);
}

void CTVOLoginDlgView::FocusControl(int id)
{
  if (wxWindow* control = controls_.Get(id)) control->SetFocus();
}

void CTVOLoginDlgView::CentreOnOwner() { CentreOnParent(); }

void CTVOLoginDlgView::ShowProgramIcon(int resource)
{
  const wxBitmap picture = customcontrols::LoadResourcePicture(resource);
  if (!picture.IsOk()) return;
  wxIcon icon;
  icon.CopyFromBitmap(picture);
  SetIcon(icon);
}

void CTVOLoginDlgView::EndDialog(int code) { EndWith(this, code); }

bool CTVOLoginDlgView::AskAccountUrl(std::wstring& url)
{
  CEnterAccountUrlDlgView dialog(this, GetTranslator());
  // On any other end code url keeps its value, so the caller must look at the result first.
  if (dialog.ShowModal() != win32::IDOK) return false;
  url = dialog.GetRules().GetAccountUrl();
  return true;
}

void CTVOLoginDlgView::OnButton(wxCommandEvent& event)
{
  const int id = FromWxWindowId(event.GetId());
  // These two are not skipped: the toolkit's own handling would close the dialog at once, while a
  // login has to keep it open until the service has answered. The rules call EndDialog when it is
  // time.
  if (id == win32::IDOK || id == win32::IDCANCEL)
    rules_->OnCommand(id);
  else
    event.Skip();
}

void CTVOLoginDlgView::OnText(wxCommandEvent& event)
{
  if (!rules_->OnEditChange(event.GetId())) event.Skip();
}

void CTVOLoginDlgView::OnCheckBox(wxCommandEvent& event) { rules_->OnCommand(event.GetId()); }

void CTVOLoginDlgView::OnCloseWindow(wxCloseEvent&) { rules_->OnCommand(win32::IDCANCEL); }

// --- Account-URL dialog ---

CEnterAccountUrlDlgView::CEnterAccountUrlDlgView(wxWindow* parent, const pyxtal_commons::IDlgTranslator* translator)
    : CAutoTranslateDlg(parent, ToWxWindowId(kEnterAccountUrlTemplate), "Enter Account URL", translator),
      rules_(*this)
{
  // The rules hold this view since the initialiser list, when the map was still empty, so they may
  // call EnableOk only after this constructor has added OK.
  AddLabel(this, {-1, 7, 9, 50, 8}, "Account URL:");
  const Placement url{kEnterAccountUrlEdit, 60, 7, 125, 14};
  controls_.Add(url.id, new wxTextCtrl(this, url.id, wxEmptyString, At(this, url), SizeOf(this, url)));
  auto* ok = new wxButton(this, wxID_OK, "OK", At(this, {1, 81, 44, 50, 14}), SizeOf(this, {1, 81, 44, 50, 14}));
  ok->SetDefault();
  controls_.Add(win32::IDOK, ok);
  controls_.Add(win32::IDCANCEL, new wxButton(this, wxID_CANCEL, "Cancel", At(this, {2, 135, 44, 50, 14}),
                                              SizeOf(this, {2, 135, 44, 50, 14})));
  wxDialog::SetClientSize(ConvertDialogToPixels(wxSize(192, 65)));
  Bind(wxEVT_BUTTON, &CEnterAccountUrlDlgView::OnButton, this);
  Bind(wxEVT_TEXT, &CEnterAccountUrlDlgView::OnText, this);
  Bind(wxEVT_CLOSE_WINDOW, &CEnterAccountUrlDlgView::OnCloseWindow, this);
}

void CEnterAccountUrlDlgView::OnInitDialog()
{
  CentreOnParent();
  rules_.OnInitDialog();
}

void CEnterAccountUrlDlgView::EnableOk(bool enable) { controls_.Get(win32::IDOK)->Enable(enable); }

void CEnterAccountUrlDlgView::EndDialog(int code) { EndWith(this, code); }

void CEnterAccountUrlDlgView::OnButton(wxCommandEvent& event)
{
  // Consuming the event leaves the closing to the rules and their end codes 1 and 2, where the
  // toolkit would return wxID_OK or wxID_CANCEL.
  if (event.GetId() == wxID_OK)
    rules_.OnOk();
  else if (event.GetId() == wxID_CANCEL)
    rules_.OnCancel();
  else
    event.Skip();
}

void CEnterAccountUrlDlgView::OnText(wxCommandEvent& event)
{
  if (event.GetId() == kEnterAccountUrlEdit)
    rules_.OnAccountUrlChanged(ui::FromWx(event.GetString()));
  else
    event.Skip();
}

void CEnterAccountUrlDlgView::OnCloseWindow(wxCloseEvent&) { rules_.OnCancel(); }

// --- Manage dialog ---

CTorvaneOnlineManageDlgView::CTorvaneOnlineManageDlgView(wxWindow* parent, bool remember,
                                                         const pyxtal_commons::IDlgTranslator* translator)
    : CAutoTranslateDlg(parent, ToWxWindowId(kManageTemplate), "Uploading Complete", translator),
      rules_(*this, remember)
{
  AddLabel(this, {-1, 7, 7, 244, 20},
           "The quiz has been successfully uploaded to Torvane Online.\nChoose the next step.");
  const Placement check{kManageRememberCheck, 7, 34, 244, 10};
  // No handler is bound for this box; the rules read its state through IsRememberChecked when they
  // need it.
  controls_.Add(check.id, new wxCheckBox(this, ToWxWindowId(check.id),
                                         "Remember my choice until the next Torvane Examora launch", At(this, check),
                                         SizeOf(this, check)));
  // Ends at 123 + 74 = 197, four units before "Close window" at 201. A longer translation needs
  // more than these 74 units, which the alignment functions below make possible.
  const Placement manage{win32::IDOK, 123, 57, 74, 14};
  auto* ok = new wxButton(this, wxID_OK, "Manage uploaded quiz", At(this, manage), SizeOf(this, manage));
  ok->SetDefault();
  controls_.Add(manage.id, ok);
  const Placement close{kManageCloseButton, 201, 57, 50, 14};
  controls_.Add(close.id, new wxButton(this, ToWxWindowId(close.id), "Close window", At(this, close),
                                       SizeOf(this, close)));
  wxDialog::SetClientSize(ConvertDialogToPixels(wxSize(258, 78)));
  Bind(wxEVT_BUTTON, &CTorvaneOnlineManageDlgView::OnButton, this);
  Bind(wxEVT_CHAR_HOOK, &CTorvaneOnlineManageDlgView::OnCharHook, this);
  Bind(wxEVT_CLOSE_WINDOW, &CTorvaneOnlineManageDlgView::OnCloseWindow, this);
}

void CTorvaneOnlineManageDlgView::OnInitDialog()
{
  rules_.OnInitDialog();
  CentreOnParent();
}

void CTorvaneOnlineManageDlgView::SetRememberChecked(bool checked)
{
  static_cast<wxCheckBox*>(controls_.Get(kManageRememberCheck))->SetValue(checked);
}

bool CTorvaneOnlineManageDlgView::IsRememberChecked()
{
  return static_cast<wxCheckBox*>(controls_.Get(kManageRememberCheck))->GetValue();
}

void CTorvaneOnlineManageDlgView::EndDialog(int code) { EndWith(this, code); }

ui::HWND CTorvaneOnlineManageDlgView::GetAlignedControl(int id) { return ui::ToHwnd(controls_.Get(id)); }

pyxtal_commons::Rect CTorvaneOnlineManageDlgView::GetAlignedControlRect(int id)
{
  const wxRect r = controls_.Get(id)->GetRect();
  // The right and bottom edges lie one pixel past the control: x 10 and width 50 give right 60,
  // where wxRect::GetRight() would say 59.
  return {r.x, r.y, r.x + r.width, r.y + r.height};
}

void CTorvaneOnlineManageDlgView::MoveAlignedControl(int id, const pyxtal_commons::Rect& rect)
{
  controls_.Get(id)->SetSize(rect.left, rect.top, rect.Width(), rect.Height());
}

int CTorvaneOnlineManageDlgView::HorizontalDialogUnitsToPixels(int units)
{
  return ConvertDialogToPixels(wxSize(units, 0)).x;
}

void CTorvaneOnlineManageDlgView::OnButton(wxCommandEvent& event)
{
  const int id = FromWxWindowId(event.GetId());
  if (id == win32::IDOK || id == win32::IDCANCEL || id == kManageCloseButton)
    rules_.OnCommand(id);
  else
    event.Skip();
}

void CTorvaneOnlineManageDlgView::OnCharHook(wxKeyEvent& event)
{
  // Esc closes as cancelled; the toolkit would otherwise press the default button, for want
  // of a Cancel button.
  if (event.GetKeyCode() == WXK_ESCAPE)
    rules_.OnCommand(win32::IDCANCEL);
  else
    event.Skip();
}

void CTorvaneOnlineManageDlgView::OnCloseWindow(wxCloseEvent&) { rules_.OnCommand(win32::IDCANCEL); }

// --- Running them ---

int RunTVOLoginDlg(ui::HWND parent, IOnlineLoginDlgController& controller)
{
  // The view lives on the stack and borrows the translator, which has static storage and so
  // outlives it. ShowModal blocks here until the dialog ends.
  CTVOLoginDlgView view(ui::ToWindow(parent), controller, &kProgramTranslator);
  return view.ShowModal();
}

int RunTorvaneOnlineManageDlg(ui::HWND parent, bool& remember)
{
  CTorvaneOnlineManageDlgView view(ui::ToWindow(parent), remember, &kProgramTranslator);
  const int code = view.ShowModal();
  // Written back for each end code, cancelling included, and before the view and its rules go out
  // of scope.
  remember = view.GetRules().GetRememberChoice();
  return code;
}

}  // namespace libtvonline
