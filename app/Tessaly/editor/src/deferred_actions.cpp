// The window's deferred actions: what a request of the movie or the frame leaves for later
// runs from a one-shot timer, so that no dialog opens inside a call of the movie.

#include <exception>
#include <iostream>
#include <stdexcept>
#include <utility>

#include <kmtutils/product_registry.h>
#include <kmtutils/string_resources.h>
#include <libi18n/global_translator.h>
#include <mainframe/product_name.h>
#include <mainframe/toolbar_event_listener.h>
#include <shell/product_web_pages.h>
#include <ui/clipboard_watch.h>
#include <ui/file_dialogs.h>
#include <ui/message_box.h>
#include <win32/constants.h>

#include "editor/edit_quiz_wnd.h"

using libflashplayer::CExternalInterfaceCall;

namespace {

// Clipboard changes come in bursts; the movie hears of the last one.
constexpr unsigned kTimerClipboardChanged = 32037;
constexpr unsigned kForumPage = 213;
constexpr int kFirstStartFailure = 100;

}  // namespace

// ---- the timer table ----

const std::vector<CEditQuizWnd::CTimerAction>& CEditQuizWnd::TimerActions()
{
  // A null action is one whose work lives with the media, preview and publishing handling,
  // which fills it in; the ribbon is refreshed after it all the same.
  static const std::vector<CTimerAction> table = {
      {kTimerPreview, &CEditQuizWnd::ShowQuizPreview, true},
      {kTimerBrowseFile, &CEditQuizWnd::BrowseFileAction, true},
      {kTimerCopyVideo, &CEditQuizWnd::CopyVideoAction, false},
      {kTimerOpenQuiz, &CEditQuizWnd::OnOpenQuiz, true},
      {kTimerImportQuiz, &CEditQuizWnd::OnImportQuiz, false},
      {kTimerSaveQuizAs, &CEditQuizWnd::SaveAsAction, false},
      {kTimerExport, &CEditQuizWnd::ExportAction, false},
      {kTimerSaveQuiz, &CEditQuizWnd::SaveAction, false},
      {kTimerRunSaveQuizAs, &CEditQuizWnd::RunSaveQuizAsAction, false},
      {kTimerRunSaveQuiz, &CEditQuizWnd::RunSaveQuizAction, false},
      {kTimerSaveAndClose, &CEditQuizWnd::SaveAndCloseAction, false},
      {kTimerClose, &CEditQuizWnd::PromptSaveChangesAndClose, false},
      {kTimerVideoPreview, &CEditQuizWnd::VideoPreviewAction, false},
      {kTimerSaveLabels, &CEditQuizWnd::SaveLabelsAction, false},
      {kTimerLoadLabels, &CEditQuizWnd::LoadLabelsAction, false},
      {kTimerEditEquation, &CEditQuizWnd::EditEquationAction, false},
      {kTimerPublishButton, &CEditQuizWnd::PublishButtonAction, false},
      {kTimerSaveButton, &CEditQuizWnd::SaveButtonAction, false},
      {kTimerSaveAsPreviewButton, &CEditQuizWnd::SaveAsPreviewButtonAction, false},
      {kTimerSaveAndCloseButton, &CEditQuizWnd::SaveAndCloseButtonAction, false},
      {kTimerFeedbackAndBranching, &CEditQuizWnd::FeedbackAndBranchingAction, false},
      {kTimerDuplicateButton, &CEditQuizWnd::DuplicateButtonAction, false},
      {kTimerQuizType, &CEditQuizWnd::QuizTypeAction, false},
      {kTimerEnableMovie, &CEditQuizWnd::EnableMovieAction, false},
      {kTimerPublishQuiz, &CEditQuizWnd::OnPublishQuiz, true},
      {kTimerAbout, &CEditQuizWnd::AboutAction, true},
      {kTimerUpdate, &CEditQuizWnd::UpdateDialogAction, true},
      {kTimerQuickStart, &CEditQuizWnd::QuickStartAction, false},
      {kTimerQuestionsCopy, &CEditQuizWnd::QuestionsCopyAction, false},
      {kTimerQuestionsPaste, &CEditQuizWnd::QuestionsPasteAction, false},
      {kTimerClipboardState, &CEditQuizWnd::ClipboardStateAction, false},
      {kTimerInvalidQuestions, &CEditQuizWnd::InvalidQuestionsAction, false},
      {kTimerScreenshotWait, &CEditQuizWnd::ScreenshotWaitAction, false},
      {kTimerSavePrompt, &CEditQuizWnd::SavePromptAction, false},
  };
  return table;
}

void CEditQuizWnd::OnTimer(unsigned id)
{
  // Each arming runs once: the timer is gone before its action starts (the base has taken
  // it off), so an action may arm the same identifier again.
  KillTimer(id);
  if (id == kTimerClipboardChanged) {
    if (quizOpen_)
      clipboard_.ClipboardContentTypeChanged();
    return;
  }
  for (const CTimerAction& entry : TimerActions()) {
    if (entry.id != id)
      continue;
    if (entry.action)
      (this->*entry.action)();
    if (entry.refresh && toolbar_)
      toolbar_->RefreshRibbon();
    return;
  }
}

// ---- saving and closing through the screenshot ----

void CEditQuizWnd::StartPendingAction(unsigned pending, bool isExport)
{
  afterSavePrompt_ = nullptr;
  if (pending == kTimerSaveQuizAs)
    exportPending_ = isExport;
  pendingAction_ = pending;
  // The ribbon first: the author sees the request taken before the movie answers.
  if (toolbar_)
    toolbar_->RefreshRibbon();
  RequestQuestionScreenshot();
}

void CEditQuizWnd::RequestQuestionScreenshot()
{
  AskForScreenshot(L"GetQuestionScreenshot");
}

void CEditQuizWnd::AskForScreenshot(const wchar_t* request)
{
  bool prepared = false;
  try {
    prepared = PrepareSkinModule(L"", L"");
  } catch (...) {
    // A movie that cannot name its skin gives no screenshot either.
  }
  if (!prepared) {
    waitingForScreenshot_ = false;
    KillTimer(kTimerScreenshotWait);
    RunPendingAction();
    return;
  }
  waitingForScreenshot_ = true;
  SetTimer(kTimerScreenshotWait, kScreenshotWaitMs);
  Send(request);
}

void CEditQuizWnd::RunPendingAction()
{
  switch (pendingAction_) {
  case kTimerSaveQuizAs:
    SetTimer(kTimerRunSaveQuizAs, 0);
    break;
  case kTimerSaveQuiz:
    SetTimer(kTimerRunSaveQuiz, 0);
    break;
  case kTimerSaveAndClose:
    SetTimer(kTimerSaveAndClose, 0);
    break;
  case kTimerClose:
    SetTimer(kTimerClose, 0);
    break;
  case kTimerSavePrompt:
    SetTimer(kTimerSavePrompt, 0);
    break;
  default:
    break;
  }
}

void CEditQuizWnd::ContinueAfterScreenshot()
{
  // Only a screenshot that was asked for and is still awaited moves the action on: a late
  // or unasked one must not save or close a second time.
  if (!waitingForScreenshot_)
    return;
  waitingForScreenshot_ = false;
  KillTimer(kTimerScreenshotWait);
  RunPendingAction();
}

void CEditQuizWnd::ScreenshotWaitAction()
{
  ContinueAfterScreenshot();
}

void CEditQuizWnd::OnQuestionScreenshotReady(const CExternalInterfaceCall& call)
{
  // Whatever happens to the screenshot, the action that asked for it goes on.
  try {
    if (call.GetArgumentCount() > 0) WriteQuestionScreenshot(call.GetArgument(0).ToString());
  } catch (const std::exception&) {
  }
  ContinueAfterScreenshot();
}

void CEditQuizWnd::OnSaveAndClose(const CExternalInterfaceCall&)
{
  // The movie may answer the ribbon's save-and-close both with its screenshot and with this
  // request; the screenshot's answer runs the one save.
  if (waitingForScreenshot_ && pendingAction_ == kTimerSaveAndClose)
    return;
  Defer(kTimerSaveAndClose);
}

void CEditQuizWnd::SaveAndCloseAction()
{
  if (SaveCurrentQuiz())
    SetTimer(kTimerClose, 0);
}

void CEditQuizWnd::CallSaveAndCloseQuiz()
{
  afterSavePrompt_ = nullptr;
  pendingAction_ = kTimerSaveAndClose;
  // The movie answers with its screenshot.
  AskForScreenshot(L"CallSaveAndCloseQuiz");
}

void CEditQuizWnd::RequestClose()
{
  // The frame's close handler calls this: nothing may leave into the toolkit.
  try {
    if (quizOpen_ && IsQuizModified()) {
      afterSavePrompt_ = nullptr;
      pendingAction_ = kTimerClose;
      RequestQuestionScreenshot();
    } else {
      PromptSaveChangesAndClose();
    }
  } catch (const std::exception& error) {
    ShowActionError(GetOwnerWindow(), error);
  }
}

bool CEditQuizWnd::PromptSaveChanges()
{
  // Without a quiz there is nothing to save, whatever a movie that no longer answers says.
  if (!quizOpen_ || !IsQuizModified())
    return true;
  const std::wstring caption = appTitle_.empty() ? mainframe::GetProductName(kmtutils::kEditionProductType) : appTitle_;
  const int answer = ui::ShowMessageBox(GetOwnerWindow(), libi18n::TranslateString(L"IDS_SAVE_CHANGES"), caption,
                                        win32::MB_YESNOCANCEL | win32::MB_ICONQUESTION);
  if (answer == win32::IDNO)
    return true;
  return answer == win32::IDYES && SaveCurrentQuiz();
}

void CEditQuizWnd::RunAfterSavePrompt(std::function<void()> action)
{
  // Called from the ribbon, the quick-start page and deferred actions: nothing may leave.
  try {
    if (!quizOpen_ || !IsQuizModified()) {
      afterSavePrompt_ = nullptr;
      action();
      return;
    }
    // Like the close: the quiz's picture first, so that a Yes saves it with the quiz.
    afterSavePrompt_ = std::move(action);
    pendingAction_ = kTimerSavePrompt;
    RequestQuestionScreenshot();
  } catch (const std::exception& error) {
    afterSavePrompt_ = nullptr;
    ShowActionError(GetOwnerWindow(), error);
  }
}

void CEditQuizWnd::SavePromptAction()
{
  // Taken before the prompt: a request that comes while it is open starts afresh.
  const std::function<void()> action = std::exchange(afterSavePrompt_, nullptr);
  if (action && PromptSaveChanges())
    action();
}

void CEditQuizWnd::PromptSaveChangesAndClose()
{
  if (!PromptSaveChanges())
    return;
  GetSettingsXml();
  StoreReportTemplate();
  lock_.Unlock();
  quizOpen_ = false;
  clipboard_.Shutdown();
  const int result = quizSaved_ ? 1 : 2;
  // A start that failed keeps its code: the close must not report it as a clean end.
  if (info_ && info_->GetResult() < kFirstStartFailure)
    info_->SetResult(result);
  // The frame goes now; this object stays alive in the view until the call returns.
  if (mainframe::IToolbarEventListener* toolbar = toolbar_)
    toolbar->CloseFrame(result);
  ResetQuizState();
}

// ---- opening and the quick start ----

void CEditQuizWnd::OnOpenQuiz()
{
  // The kept file is taken now, so that a cancelled prompt leaves no file for a later Open.
  RunAfterSavePrompt([this, path = std::exchange(fileToOpen_, std::wstring())] { OpenChosenQuiz(path); });
}

void CEditQuizWnd::OpenChosenQuiz(std::wstring path)
{
  if (quickStartOpen_ && services_)
    services_->CloseQuickStart();
  quickStartOpen_ = false;
  if (path.empty())
    path = BrowseForFile(true, L"quizArchive", L"Open", L"");
  if (!path.empty())
    OpenQuizByPath(path);
}

void CEditQuizWnd::QuickStartAction()
{
  if (!services_)
    return;
  quickStartOpen_ = true;
  services_->ShowQuickStart(GetOwnerWindow(), GetQuickStartTexts(), view_ ? view_->GetScreenRect() : DialogRect{});
}

void CEditQuizWnd::CentreQuickStart()
{
  if (quickStartOpen_ && services_)
    services_->CentreQuickStart(view_ ? view_->GetScreenRect() : DialogRect{});
}

void CEditQuizWnd::OnQuickStartClosed(const QuickStartChoice& choice)
{
  RunAfterSavePrompt([this, choice] {
    try {
      if (choice.newQuiz) {
        StartNewQuiz(choice.graded ? L"graded" : L"survey");
      } else if (choice.import) {
        if (ImportQuizFile(choice.fileName)) {
          ++newQuizCounter_;
          const std::wstring title = GetDefaultTitle();
          UpdateTitle(title, false);
          SetQuizTitle(title);
        }
      } else if (!choice.fileName.empty()) {
        OpenQuizByPath(choice.fileName);
      }
    } catch (const std::exception& error) {
      ShowActionError(GetOwnerWindow(), error);
    }
  });
  // A new quiz or an open has closed the page already; either way it is gone now, also when
  // the author kept the open quiz.
  quickStartOpen_ = false;
}

// ---- the window ----

void CEditQuizWnd::OnShowWindow()
{
  if (shown_)
    return;
  shown_ = true;
  LoadRecentQuizzes();
  clipboard_.Initialize(GetOwnerWindow(), player_);
  StartUpdateChecker();
  if (ui::IClipboardWatch* watch = ui::GetClipboardWatch())
    clipboardWatch_ = watch->Watch([this] { SetTimer(kTimerClipboardChanged, 0); });
}

void CEditQuizWnd::StopClipboardWatch()
{
  if (clipboardWatch_ == 0)
    return;
  if (ui::IClipboardWatch* watch = ui::GetClipboardWatch())
    watch->Unwatch(clipboardWatch_);
  clipboardWatch_ = 0;
}

void CEditQuizWnd::OnClipboardChanged()
{
  SetTimer(kTimerClipboardChanged, 0);
}

void CEditQuizWnd::EnableMovieWindow(bool enable)
{
  if (!view_)
    return;
  view_->EnableMovieWindow(enable);
  if (enable)
    view_->FocusMovie();
}

void CEditQuizWnd::OpenWebPage(unsigned stringId)
{
  OpenProductWebPage(stringId, GetOwnerWindow());
}

void CEditQuizWndFree::OpenForumPage()
{
  OpenWebPage(kForumPage);
}

void CEditQuizWndFree::OpenSocialPage1() { OpenWebPage(kmtutils::kFollowUsPageString); }
void CEditQuizWndFree::OpenSocialPage2() { OpenWebPage(kmtutils::kFollowUsPageString + 1); }
void CEditQuizWndFree::OpenSocialPage3() { OpenWebPage(kmtutils::kFollowUsPageString + 2); }

// ---- the ribbon ----

void CEditQuizWnd::PublishButtonAction()
{
  if (toolbar_)
    toolbar_->SetPublishEnabled(requests_.publishEnabled);
}

void CEditQuizWnd::SaveButtonAction()
{
  if (toolbar_)
    toolbar_->SetSaveEnabled(requests_.saveEnabled);
}

void CEditQuizWnd::SaveAsPreviewButtonAction()
{
  if (toolbar_)
    toolbar_->SetSaveAsPreviewEnabled(requests_.saveAsPreviewEnabled);
}

void CEditQuizWnd::SaveAndCloseButtonAction()
{
  if (toolbar_)
    toolbar_->SetSaveAndCloseEnabled(requests_.saveAndCloseEnabled);
}

void CEditQuizWnd::FeedbackAndBranchingAction()
{
  if (toolbar_)
    toolbar_->SetFeedbackAndBranchingType(requests_.feedbackType, requests_.branchingType);
}

void CEditQuizWnd::DuplicateButtonAction()
{
  if (toolbar_)
    toolbar_->SetDuplicateEnabled(requests_.duplicateEnabled);
}

void CEditQuizWnd::QuizTypeAction()
{
  // Without an open quiz the ribbon keeps its no-quiz state: a closed quiz's movie still
  // reports the kind it was reset to.
  if (toolbar_ && quizOpen_)
    toolbar_->SetQuizType(requests_.quizType != L"survey");
}

void CEditQuizWnd::ClipboardStateAction()
{
  if (toolbar_)
    toolbar_->SetClipboardState(requests_.cutEnabled, requests_.copyEnabled, requests_.pasteEnabled);
}

void CEditQuizWnd::QuestionsCopyAction()
{
  // Forgotten before the copy, so that a failing copy leaves nothing for a later one.
  const std::wstring questions = std::exchange(requests_.copiedQuestions, std::wstring());
  const mainframe::ResourceMap resources = std::exchange(requests_.copiedResources, mainframe::ResourceMap());
  clipboard_.CopyQuestions(questions, resources);
}
