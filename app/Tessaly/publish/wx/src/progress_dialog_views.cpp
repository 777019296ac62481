/*
 * Puts two modal wxWidgets dialogs on screen, one for the progress of an export and one that lists
 * incorrect questions, and leaves their decisions to a rules object. Each view files its controls
 * in a map under the ids the rules use; user events go to the rules, and the rules call back
 * through the setters and EndDialog. The Run functions build the view on the stack and return the
 * result of ShowModal, so the rules object must outlive that call.
 */
#include "publish/progress_dialog_views.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <ui/wx_window.h>
#include <win32/constants.h>
#include "dialog_places.h"

namespace publish {

using namespace publish_views;

namespace {

}  // namespace

// --- The progress dialog ---

CProgressDlgView::CProgressDlgView(wxWindow* parent, CProgressDlg& rules,
                                   const pyxtal_commons::IDlgTranslator* translator)
    : CAutoTranslateDlg(parent, wxID_ANY, "Exporting Quiz", translator, wxDefaultPosition, wxDefaultSize,
                        wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      rules_(rules)
{
  // Fixed-size text: a long translation or operation name is cut with an ellipsis at the end
  // instead of growing over its neighbours.
  const auto text = [this](const char* label, const Placement& p, int id = wxID_ANY) {
    return new wxStaticText(this, id, label, At(this, p), SizeOf(this, p), wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
  };
  // The window carries wxID_CANCEL but is filed under win32::IDCANCEL. Event handlers compare the
  // first, lookups through Find need the second.
  controls_[win32::IDCANCEL] = new wxButton(this, wxID_CANCEL, "Cancel", At(this, {174, 54, 48, 14}), SizeOf(this, {174, 54, 48, 14}));
  text("Overall progress", {6, 6, 109, 8});
  controls_[kProgressOverallBar] =
      new wxGauge(this, kProgressOverallBar, kProgressBarRange, At(this, {6, 19, 216, 11}), SizeOf(this, {6, 19, 216, 11}));
  text("Current operation:", {6, 38, 72, 8});
  controls_[kProgressOperationLabel] = text("Collecting data", {78, 38, 144, 8}, kProgressOperationLabel);
  controls_[kProgressStepBar] =
      new wxGauge(this, kProgressStepBar, kProgressBarRange, At(this, {68, 56, 100, 11}), SizeOf(this, {68, 56, 100, 11}));
  controls_[kProgressStepLabel] = text("Converting video", {6, 57, 60, 8}, kProgressStepLabel);
  // The step bar and its label start hidden and appear once ShowControl is called for their ids.
  controls_[kProgressStepBar]->Hide();
  controls_[kProgressStepLabel]->Hide();
  SetClientSize(ConvertDialogToPixels(wxSize(228, 73)));
  Bind(wxEVT_SHOW, &CProgressDlgView::OnShow, this);
  Bind(wxEVT_BUTTON, &CProgressDlgView::OnButton, this);
  Bind(wxEVT_CLOSE_WINDOW, &CProgressDlgView::OnCloseWindow, this);
}

// The body runs before the control map and the base window are torn down, so the rules hear of the
// end while the view's members still exist.
CProgressDlgView::~CProgressDlgView() { rules_.OnDestroy(); }

wxWindow* CProgressDlgView::GetControlWindow(int id) const { return Find(controls_, id); }

void CProgressDlgView::OnInitDialog() { rules_.OnInitDialog(*this); }

void CProgressDlgView::OnShow(wxShowEvent& event)
{
  event.Skip();
  rules_.OnShowWindow(event.IsShown());
}

// The event is not skipped, so wxDialog's own Cancel handling does not run and the rules alone
// decide whether the dialog ends.
void CProgressDlgView::OnButton(wxCommandEvent& event)
{
  // Escape comes here as Cancel too; a disabled Cancel does nothing.
  if (event.GetId() == wxID_CANCEL && controls_[win32::IDCANCEL]->IsEnabled()) rules_.OnCancel();
}

// OnClose is asked first in either case, but a close that cannot be vetoed ends the dialog with
// IDCANCEL whatever the answer was.
void CProgressDlgView::OnCloseWindow(wxCloseEvent& event)
{
  // The close box and Alt+F4 do nothing: the run closes the dialog.
  if (rules_.OnClose() && event.CanVeto())
    event.Veto();
  else
    EndWith(this, win32::IDCANCEL);
}

ui::HWND CProgressDlgView::GetWindow() { return ui::ToHwnd(this); }

void CProgressDlgView::CentreOnDesktop() { CentreOnScreen(); }

// An id without a control gives an empty string.
std::wstring CProgressDlgView::GetControlText(int id)
{
  wxWindow* control = Find(controls_, id);
  return control != nullptr ? ui::FromWx(control->GetLabel()) : std::wstring();
}

void CProgressDlgView::SetControlText(int id, const std::wstring& text)
{
  if (wxWindow* control = Find(controls_, id)) control->SetLabel(ui::ToWx(text));
}

// The cast lets only gauges through, so an unknown id or the id of a label is ignored. Until this
// is called the range is kProgressBarRange.
void CProgressDlgView::SetBarRange(int id, int maximum)
{
  if (auto* bar = dynamic_cast<wxGauge*>(Find(controls_, id))) bar->SetRange(maximum);
}

void CProgressDlgView::SetBarPosition(int id, int position)
{
  if (auto* bar = dynamic_cast<wxGauge*>(Find(controls_, id))) bar->SetValue(position);
}

void CProgressDlgView::ShowControl(int id, bool show)
{
  if (wxWindow* control = Find(controls_, id)) control->Show(show);
}

void CProgressDlgView::EnableControl(int id, bool enable)
{
  if (wxWindow* control = Find(controls_, id)) control->Enable(enable);
}

void CProgressDlgView::EndDialog(int code) { EndWith(this, code); }

// Without a parent the active window becomes the owner. The view is destroyed on return, so the
// rules' OnDestroy has run before the caller continues with the result.
int RunProgressDlgView(ui::HWND parent, CProgressDlg& dialog)
{
  wxWindow* owner = parent != nullptr ? ui::ToWindow(parent) : wxGetActiveWindow();
  CProgressDlgView view(owner, dialog, &kProgramTranslator);
  return view.ShowModal();
}

// --- The incorrect-questions warning ---

CWarningIncorrectQuestionsDlgView::CWarningIncorrectQuestionsDlgView(wxWindow* parent,
                                                                     CWarningIncorrectQuestionsDialog& rules,
                                                                     const pyxtal_commons::IDlgTranslator* translator)
    : CAutoTranslateDlg(parent, wxID_ANY, "INCORRECT_QUESTIONS_DIALOG_TITLE", translator, wxDefaultPosition,
                        wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      rules_(rules)
{
  controls_[win32::IDCANCEL] = new wxButton(this, wxID_CANCEL, "Close", At(this, {233, 126, 50, 14}), SizeOf(this, {233, 126, 50, 14}));
  // The bitmap is empty until ShowWarningIcon fills it.
  controls_[kWarningIncorrectQuestionsIcon] =
      new wxStaticBitmap(this, kWarningIncorrectQuestionsIcon, wxNullBitmap, At(this, {12, 8, 20, 20}), SizeOf(this, {12, 8, 20, 20}));
  controls_[kWarningIncorrectQuestionsText] =
      new wxStaticText(this, kWarningIncorrectQuestionsText, "INCORRECT_QUESTIONS_DIALOG_TEXT", At(this, {38, 8, 245, 26}),
                       SizeOf(this, {38, 8, 245, 26}), wxST_NO_AUTORESIZE);
  // Read-only with horizontal scrolling: long lines keep their length instead of wrapping.
  controls_[kWarningIncorrectQuestionsList] =
      new wxTextCtrl(this, kWarningIncorrectQuestionsList, wxEmptyString, At(this, {12, 41, 271, 76}),
                     SizeOf(this, {12, 41, 271, 76}), wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
  SetClientSize(ConvertDialogToPixels(wxSize(294, 147)));
  // No OK button and no default: Enter ends nothing.
  SetAffirmativeId(wxID_NONE);
  SetEscapeId(wxID_CANCEL);
  Bind(wxEVT_BUTTON, &CWarningIncorrectQuestionsDlgView::OnButton, this);
  Bind(wxEVT_CLOSE_WINDOW, &CWarningIncorrectQuestionsDlgView::OnCloseWindow, this);
}

wxWindow* CWarningIncorrectQuestionsDlgView::GetControlWindow(int id) const { return Find(controls_, id); }

// Wrap breaks the label as it stands at this moment, so text set later through SetControlText is
// not wrapped here. The rules come last and find the dialog placed and its explanation laid out.
void CWarningIncorrectQuestionsDlgView::OnInitDialog()
{
  CentreOnParent();
  // The explanation was translated by now; it wraps inside its box.
  static_cast<wxStaticText*>(controls_[kWarningIncorrectQuestionsText])
      ->Wrap(controls_[kWarningIncorrectQuestionsText]->GetSize().GetWidth());
  rules_.OnInitDialog(*this);
}

// The art is requested in the control's own pixel size, so it fits the space that was converted
// from dialog units.
void CWarningIncorrectQuestionsDlgView::ShowWarningIcon(int id)
{
  if (auto* icon = dynamic_cast<wxStaticBitmap*>(Find(controls_, id)))
    icon->SetBitmap(wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX, icon->GetSize()));
}

// A text control keeps its content apart from its label, hence the two ways. ChangeValue, unlike
// SetValue, raises no text event.
void CWarningIncorrectQuestionsDlgView::SetControlText(int id, const std::wstring& text)
{
  if (auto* edit = dynamic_cast<wxTextCtrl*>(Find(controls_, id)))
    edit->ChangeValue(ui::ToWx(text));
  else if (wxWindow* control = Find(controls_, id))
    control->SetLabel(ui::ToWx(text));
}

void CWarningIncorrectQuestionsDlgView::EndDialog(int code) { EndWith(this, code); }

// The rules know the win32 number for Cancel, so that id is translated and others pass unchanged.
// Without Skip, wxWidgets does not end the dialog itself; that is left to EndDialog.
void CWarningIncorrectQuestionsDlgView::OnButton(wxCommandEvent& event)
{
  rules_.OnCommand(*this, event.GetId() == wxID_CANCEL ? win32::IDCANCEL : event.GetId());
}

// The close box takes the same path as the Close button, so the rules have one case to handle.
void CWarningIncorrectQuestionsDlgView::OnCloseWindow(wxCloseEvent&) { rules_.OnCommand(*this, win32::IDCANCEL); }

int RunWarningIncorrectQuestionsDlgView(ui::HWND parent, CWarningIncorrectQuestionsDialog& dialog)
{
  wxWindow* owner = parent != nullptr ? ui::ToWindow(parent) : wxGetActiveWindow();
  CWarningIncorrectQuestionsDlgView view(owner, dialog, &kProgramTranslator);
  return view.ShowModal();
}

}  // namespace publish
