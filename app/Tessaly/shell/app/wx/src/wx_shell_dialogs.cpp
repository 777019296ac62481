/*
 * Runs the modal dialogs directly and manages the one quick-start page, which can be loaded hidden
 * ahead of time and shown later. PrepareQuickStart opens it without a receiver for its closing;
 * ShowQuickStart then either reveals that page or replaces it with a new one. The page is held by
 * a weak reference, so it may vanish with its parent window at any time.
 */
#include "shell_app/wx_shell_dialogs.h"

#include <shell/about_dlg_view.h>
#include <shell/preview_quiz_dlg_view.h>
#include <shell/properties_dialog.h>
#include <shell/question_video_preview_dlg_view.h>
#include <ui/wx_window.h>
#include <wx/utils.h>

#include <utility>

namespace shell_app {

CWxShellDialogs::CWxShellDialogs(std::filesystem::path installFolder) : installFolder_(std::move(installFolder)) {}

CWxShellDialogs::~CWxShellDialogs()
{
  // Cleared before the page is destroyed, so that closing it from here cannot call back into a
  // receiver.
  quickStartClosed_ = nullptr;
  CloseQuickStart();
}

int CWxShellDialogs::RunPreview(ui::HWND owner, const std::wstring& moviePath, const std::wstring& previewDataPath,
                                const std::wstring& title, const std::wstring& workFolder)
{
  return RunPreviewQuizDlg(owner, moviePath, previewDataPath, title, workFolder, &translator_);
}

int CWxShellDialogs::RunVideoPreview(ui::HWND owner, const std::wstring& videoPath, const std::wstring& workFolder)
{
  return RunQuestionVideoPreviewDlg(owner, videoPath, workFolder, &translator_);
}

int CWxShellDialogs::RunAbout(ui::HWND owner) { return RunAboutDlg(owner, &translator_); }

int CWxShellDialogs::RunOptions(ui::HWND owner, int& checkState)
{
  CPropertiesDialog dialog(&translator_);
  dialog.checkState = checkState;
  const int answer = dialog.DoModal(owner);
  // The state is handed back whatever the answer was, so a caller must look at the answer before
  // using it.
  checkState = dialog.checkState;
  return answer;
}

void CWxShellDialogs::ShowQuickStart(ui::HWND owner, const std::vector<std::wstring>& textKeys, const DialogRect&,
                                     QuickStartClosed closed)
{
  // The flag is cleared in any case, so a prepared page is taken up at most once.
  CQuickStartDlgView* prepared = std::exchange(quickStartPrepared_, false) ? quickStart_.get() : nullptr;
  // The hidden page was built for one parent and one set of keys; if either differs it is closed
  // and a new one is opened.
  if (prepared != nullptr && prepared->GetParent() == ui::ToWindow(owner) && textKeys == quickStartKeys_) {
    quickStartClosed_ = std::move(closed);
    prepared->Show();
    // The editor's window may have changed its size since the page centred itself.
    prepared->CentreInParent();
    prepared->Raise();
    return;
  }
  CloseQuickStart();
  quickStartClosed_ = std::move(closed);
  OpenQuickStart(owner, textKeys, true);
}

void CWxShellDialogs::PrepareQuickStart(ui::HWND owner, const std::vector<std::wstring>& textKeys)
{
  // A page that is already there, hidden or shown, is left alone.
  if (quickStart_) return;
  quickStartClosed_ = nullptr;
  OpenQuickStart(owner, textKeys, false);
  quickStartPrepared_ = quickStart_ != nullptr;
}

void CWxShellDialogs::OpenQuickStart(ui::HWND owner, const std::vector<std::wstring>& textKeys, bool shown)
{
  wxWindow* parent = ui::ToWindow(owner);
  if (parent == nullptr) return;
  // The page gets a pointer to this member, not to the caller's list, which may be gone while the
  // page is still open. It must not change during that time.
  quickStartKeys_ = textKeys;
  // Without a source the controller is given null settings.
  auto controller = std::make_shared<CQuickStartDlgController>(settings_ ? settings_() : nullptr, installFolder_);
  IQuickStartDlgListener* listener = this;
  auto dialog = std::make_unique<CQuickStartDlg>(controller, &quickStartKeys_, listener, &translator_);
  // The page centres itself in its parent once it knows its size.
  quickStart_ = CQuickStartDlgView::Create(parent, std::move(dialog), installFolder_ / "moviehost", shown);
}

void CWxShellDialogs::CloseQuickStart()
{
  // The weak reference is null when the window has already been destroyed, so closing twice does
  // no harm.
  if (CQuickStartDlgView* view = quickStart_.get()) view->DestroyWindow();
  quickStart_ = nullptr;
  quickStartPrepared_ = false;
}

void CWxShellDialogs::CentreQuickStart(const DialogRect&)
{
  // The page is a child of the editor's window, so centring it in its parent follows the editor.
  if (CQuickStartDlgView* view = quickStart_.get()) {
    view->Raise();
    view->CentreInParent();
  }
}

void CWxShellDialogs::BeginBusyCursor() { wxBeginBusyCursor(); }

void CWxShellDialogs::EndBusyCursor() { wxEndBusyCursor(); }

void CWxShellDialogs::OnQuickStartDlgClosed()
{
  CQuickStartDlgView* view = quickStart_.get();
  // A page closed while still hidden has no receiver, so nothing is reported.
  if (view != nullptr && quickStartClosed_) quickStartClosed_(view->Dialog());
}

}  // namespace shell_app
