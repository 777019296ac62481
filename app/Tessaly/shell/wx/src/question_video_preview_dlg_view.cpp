/*
 * Connects the question video preview's window to CQuestionVideoPreviewDlg, which holds the
 * behaviour. Button, slider, Escape and close-box events become calls on the rules object, and the
 * rules act on the window through the IQuestionVideoPreviewDlgView methods. The view attaches
 * itself once its controls exist and detaches in its destructor, so the rules object must outlive
 * it. The view itself decides where the keyboard focus goes when controls are shown or hidden.
 */
#include "shell/question_video_preview_dlg_view.h"

#include <wx/button.h>
#include <wx/settings.h>

#include <ui/wx_window.h>

#include "shell/wx_media_backend.h"

namespace {

// The trackbar code of each of the slider's scroll events.
const std::map<wxEventType, int>& ScrollCodes()
{
  // Serves twice: the constructor binds each key of this map, and OnScroll looks up the code to
  // pass on. An event type added here is thus bound and translated together.
  static const std::map<wxEventType, int> codes = {
      {wxEVT_SCROLL_LINEUP, kTbLineUp},       {wxEVT_SCROLL_LINEDOWN, kTbLineDown},
      {wxEVT_SCROLL_PAGEUP, kTbPageUp},       {wxEVT_SCROLL_PAGEDOWN, kTbPageDown},
      {wxEVT_SCROLL_THUMBTRACK, kTbThumbTrack}, {wxEVT_SCROLL_THUMBRELEASE, kTbThumbPosition},
      {wxEVT_SCROLL_TOP, kTbTop},             {wxEVT_SCROLL_BOTTOM, kTbBottom},
      {wxEVT_SCROLL_CHANGED, kTbEndTrack},
  };
  return codes;
}

}  // namespace

CQuestionVideoPreviewDlgView::CQuestionVideoPreviewDlgView(wxWindow* parent, CQuestionVideoPreviewDlg& rules,
                                                           const pyxtal_commons::IDlgTranslator* translator)
    : CAutoTranslateDlg(parent, kQuestionVideoPreviewDialogId, "Question Video Preview", translator), rules_(rules)
{
  SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  const auto at = [&](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  const auto size = [&](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
  controls_[kVideoPreviewPlay] = new wxButton(this, kVideoPreviewPlay, "Play", at(7, 229), size(59, 14));
  // Pause has the same position and size as Play, so only one of the two should be shown at a
  // time.
  controls_[kVideoPreviewPause] = new wxButton(this, kVideoPreviewPause, "Pause", at(7, 229), size(59, 14));
  // The range 0 to 1 is a placeholder until SetSliderRange is called.
  slider_ = new wxSlider(this, kVideoPreviewSlider, 0, 0, 1, at(66, 228), size(215, 15), wxSL_HORIZONTAL);
  controls_[kVideoPreviewSlider] = slider_;
  // The window's id is wxID_CANCEL while the map key is kVideoPreviewClose, so OnButton tests for
  // the former and GetControl is asked for the latter.
  controls_[kVideoPreviewClose] = new wxButton(this, wxID_CANCEL, "Close", at(288, 229), size(59, 14));
  // The bars around a letterboxed video are this panel's black.
  host_ = new wxPanel(this, kVideoPreviewHost, at(7, 4), size(340, 220), wxBORDER_NONE);
  host_->SetBackgroundColour(*wxBLACK);
  controls_[kVideoPreviewHost] = host_;
  wxDialog::SetClientSize(size(354, 250));
  Bind(wxEVT_BUTTON, &CQuestionVideoPreviewDlgView::OnButton, this);
  for (const auto& [type, code] : ScrollCodes())
    slider_->Bind(wxEventTypeTag<wxScrollEvent>(type), &CQuestionVideoPreviewDlgView::OnScroll, this);
  Bind(wxEVT_CLOSE_WINDOW, &CQuestionVideoPreviewDlgView::OnCloseWindow, this);
  Bind(wxEVT_CHAR_HOOK, &CQuestionVideoPreviewDlgView::OnCharHook, this);
  // Comes last, so that a call back from the rules finds the slider, the panel and the map filled.
  rules_.Attach(this);
}

CQuestionVideoPreviewDlgView::~CQuestionVideoPreviewDlgView()
{
  // This body runs before the base class destroys the child windows, so the video panel is still
  // there. Detach follows, as the rules may still need the view during OnDestroy.
  rules_.OnDestroy();
  rules_.Detach();
}

void CQuestionVideoPreviewDlgView::OnInitDialog()
{
  rules_.OnInitDialog();
  // The keyboard starts on the button that is shown: the toolkit would give it to the first
  // control, Play, which is hidden while the video plays, and then no key (Escape included)
  // would reach the dialog.
  CallAfter([this] { FocusShownButton(); });
}

void CQuestionVideoPreviewDlgView::FocusShownButton()
{
  // The order is the preference: Pause if shown, else Play, else Close.
  for (const int id : {kVideoPreviewPause, kVideoPreviewPlay, kVideoPreviewClose})
    if (wxWindow* control = GetControl(id); control != nullptr && control->IsShown()) {
      control->SetFocus();
      return;
    }
}

ui::HWND CQuestionVideoPreviewDlgView::GetWindow() const
{
  return ui::ToHwnd(const_cast<CQuestionVideoPreviewDlgView*>(this));
}

ui::HWND CQuestionVideoPreviewDlgView::GetVideoHost() const { return ui::ToHwnd(host_); }

wxWindow* CQuestionVideoPreviewDlgView::GetControl(int id) const
{
  // Uses find, since indexing the map with an unknown id would insert a null entry that
  // HasFocusedShownControl would then dereference.
  const auto control = controls_.find(id);
  return control == controls_.end() ? nullptr : control->second;
}

void CQuestionVideoPreviewDlgView::ShowControl(int id, bool show)
{
  wxWindow* control = GetControl(id);
  if (control == nullptr) return;
  // Play and Pause take turns in one place: the keyboard goes with them.
  const bool hadFocus = !show && control->HasFocus();
  control->Show(show);
  // Hiding the focused control hands the focus on at once. Showing Play or Pause takes it only
  // when no shown control has it, so a user working the slider keeps the keyboard there.
  if (hadFocus || (show && (id == kVideoPreviewPlay || id == kVideoPreviewPause) && !HasFocusedShownControl()))
    FocusShownButton();
}

bool CQuestionVideoPreviewDlgView::HasFocusedShownControl() const
{
  for (const auto& [id, control] : controls_)
    if (control->IsShown() && control->HasFocus()) return true;
  return false;
}

void CQuestionVideoPreviewDlgView::SetSliderRange(int minimum, int maximum) { slider_->SetRange(minimum, maximum); }
void CQuestionVideoPreviewDlgView::SetSliderPosition(int position) { slider_->SetValue(position); }
int CQuestionVideoPreviewDlgView::GetSliderPosition() const { return slider_->GetValue(); }
void CQuestionVideoPreviewDlgView::CentreOnOwner() { CentreOnParent(); }

void CQuestionVideoPreviewDlgView::EndDialog(int code)
{
  // EndModal is valid only while the dialog runs modally; otherwise the code is just kept as the
  // return code.
  if (IsModal())
    EndModal(code);
  else
    SetReturnCode(code);
}

void CQuestionVideoPreviewDlgView::OnButton(wxCommandEvent& event)
{
  switch (event.GetId()) {
  case kVideoPreviewPlay:
    rules_.OnPlay();
    break;
  case kVideoPreviewPause:
    rules_.OnPause();
    break;
  case wxID_CANCEL:
    rules_.OnCancel();
    break;
  default:
    event.Skip();
    break;
  }
}

void CQuestionVideoPreviewDlgView::OnScroll(wxScrollEvent& event)
{
  const auto code = ScrollCodes().find(event.GetEventType());
  if (code != ScrollCodes().end()) rules_.OnHScroll(code->second);
}

// The event is not skipped, so the toolkit's default closing does not run and the rules decide how
// the dialog ends.
void CQuestionVideoPreviewDlgView::OnCloseWindow(wxCloseEvent&) { rules_.OnCancel(); }

// Escape closes wherever the focus is, the slider and the video included.
void CQuestionVideoPreviewDlgView::OnCharHook(wxKeyEvent& event)
{
  if (event.GetKeyCode() == WXK_ESCAPE)
    rules_.OnCancel();
  else
    event.Skip();
}

int RunQuestionVideoPreviewDlg(ui::HWND owner, const std::filesystem::path& videoPath,
                               const std::filesystem::path& workFolder,
                               const pyxtal_commons::IDlgTranslator* translator)
{
  // A factory is passed because the host panel the engine draws in does not exist until the view
  // is built.
  CQuestionVideoPreviewDlg rules(videoPath, workFolder, [](ui::HWND host) -> std::unique_ptr<IMediaBackend> {
    return std::make_unique<CWxMediaBackend>(ui::ToWindow(host));
  });
  // Declared after the rules, so it is destroyed first and its destructor can still call them.
  CQuestionVideoPreviewDlgView view(ui::ToWindow(owner), rules, translator);
  return view.ShowModal();
}
