/*
 * Turns calls on three test doubles into lines of text, appended in call order, so a test can
 * compare a whole exchange with a list of strings. A line is the method's name with brackets
 * around the arguments that can be written as text, separated by commas without spaces. The
 * listener only records; the editor also keeps its listener pointer. The child view has a little
 * state: CreateWindow must succeed before CreateEditor makes an editor, and DestroyWindow drops
 * both. View and editor keep separate lists, so the order between the two cannot be read from
 * them.
 */
#include <string>

#include "mainframe/editor_window.h"
#include "mainframe/toolbar_event_listener.h"

namespace mainframe {

namespace {

// The listener and the editor both format flags through this, so expected strings use 1 and 0, not
// true and false.
std::wstring Flag(bool value) { return value ? L"1" : L"0"; }

}  // namespace

void CFakeToolbarEventListener::SetClipboardState(bool cut, bool copy, bool paste)
{
  calls_.push_back(L"SetClipboardState(" + Flag(cut) + L"," + Flag(copy) + L"," + Flag(paste) + L")");
}
void CFakeToolbarEventListener::SetPublishEnabled(bool enable) { calls_.push_back(L"SetPublishEnabled(" + Flag(enable) + L")"); }
void CFakeToolbarEventListener::SetSaveEnabled(bool enable) { calls_.push_back(L"SetSaveEnabled(" + Flag(enable) + L")"); }
void CFakeToolbarEventListener::SetSaveAsPreviewEnabled(bool enable)
{
  calls_.push_back(L"SetSaveAsPreviewEnabled(" + Flag(enable) + L")");
}
void CFakeToolbarEventListener::SetSaveAndCloseEnabled(bool enable)
{
  calls_.push_back(L"SetSaveAndCloseEnabled(" + Flag(enable) + L")");
}
void CFakeToolbarEventListener::SetTitle(const std::wstring& title) { calls_.push_back(L"SetTitle(" + title + L")"); }
void CFakeToolbarEventListener::CloseFrame(int result) { calls_.push_back(L"CloseFrame(" + std::to_wstring(result) + L")"); }
void CFakeToolbarEventListener::SetDuplicateEnabled(bool enable)
{
  calls_.push_back(L"SetDuplicateEnabled(" + Flag(enable) + L")");
}
void CFakeToolbarEventListener::SetQuizType(bool graded) { calls_.push_back(L"SetQuizType(" + Flag(graded) + L")"); }
void CFakeToolbarEventListener::SetFeedbackAndBranchingType(const std::wstring& feedback, const std::wstring& branching)
{
  // Texts go in as they are, without quotes: two empty ones give "SetFeedbackAndBranchingType(,)".
  calls_.push_back(L"SetFeedbackAndBranchingType(" + feedback + L"," + branching + L")");
}
void CFakeToolbarEventListener::EnableAllControls(bool enable)
{
  calls_.push_back(L"EnableAllControls(" + Flag(enable) + L")");
}
void CFakeToolbarEventListener::OnQuizClosed() { calls_.push_back(L"OnQuizClosed()"); }
void CFakeToolbarEventListener::RefreshRibbon() { calls_.push_back(L"RefreshRibbon()"); }

void CFakeEditQuizWnd::SetToolbarEventListener(IToolbarEventListener* listener)
{
  // Stored as well as recorded, so a test can fetch the pointer and call the listener in the
  // editor's place. The line tells only null from non-null, because an address differs from run to
  // run.
  listener_ = listener;
  Record(listener ? L"SetToolbarEventListener(listener)" : L"SetToolbarEventListener(null)");
}
void CFakeEditQuizWnd::HideCurrentMenu() { Record(L"HideCurrentMenu()"); }
// The listener's CloseFrame is not called from here; a test that needs the editor's agreement
// makes that call itself.
void CFakeEditQuizWnd::RequestClose() { Record(L"RequestClose()"); }
void CFakeEditQuizWnd::AddNewQuestion(const std::wstring& command) { Record(L"AddNewQuestion(" + command + L")"); }
// Leaves quizOpen_ alone, as CallOpenQuiz and CloseQuiz do; only SetQuizOpen changes what
// IsQuizOpen answers.
void CFakeEditQuizWnd::CallNewQuiz(const std::wstring& type) { Record(L"CallNewQuiz(" + type + L")"); }
void CFakeEditQuizWnd::CallOpenQuiz() { Record(L"CallOpenQuiz()"); }
void CFakeEditQuizWnd::CallSaveQuiz() { Record(L"CallSaveQuiz()"); }
void CFakeEditQuizWnd::CallSaveQuizAs() { Record(L"CallSaveQuizAs()"); }
void CFakeEditQuizWnd::CallSaveAndCloseQuiz() { Record(L"CallSaveAndCloseQuiz()"); }
void CFakeEditQuizWnd::CallExport() { Record(L"CallExport()"); }
void CFakeEditQuizWnd::CallPreviewQuestion() { Record(L"CallPreviewQuestion()"); }
void CFakeEditQuizWnd::CallPreviewQuiz() { Record(L"CallPreviewQuiz()"); }
void CFakeEditQuizWnd::CallPublishQuiz() { Record(L"CallPublishQuiz()"); }
void CFakeEditQuizWnd::CallShowQuizSettings() { Record(L"CallShowQuizSettings()"); }
void CFakeEditQuizWnd::CloseQuiz() { Record(L"CloseQuiz()"); }
void CFakeEditQuizWnd::ImportQuiz() { Record(L"ImportQuiz()"); }
void CFakeEditQuizWnd::DuplicateQuestions() { Record(L"DuplicateQuestions()"); }
void CFakeEditQuizWnd::ChangeFeedbackAndBranchingType(const std::wstring& feedback, const std::wstring& branching)
{
  Record(L"ChangeFeedbackAndBranchingType(" + feedback + L"," + branching + L")");
}
void CFakeEditQuizWnd::CallCut() { Record(L"CallCut()"); }
void CFakeEditQuizWnd::CallCopy() { Record(L"CallCopy()"); }
void CFakeEditQuizWnd::CallPaste() { Record(L"CallPaste()"); }
void CFakeEditQuizWnd::CallUndo() { Record(L"CallUndo()"); }
void CFakeEditQuizWnd::CallRedo() { Record(L"CallRedo()"); }
void CFakeEditQuizWnd::ShowAboutDialog() { Record(L"ShowAboutDialog()"); }
void CFakeEditQuizWnd::OnUpdate() { Record(L"OnUpdate()"); }
void CFakeEditQuizWnd::OpenForumPage() { Record(L"OpenForumPage()"); }
void CFakeEditQuizWnd::OpenSocialPage1() { Record(L"OpenSocialPage1()"); }
void CFakeEditQuizWnd::OpenSocialPage2() { Record(L"OpenSocialPage2()"); }
void CFakeEditQuizWnd::OpenSocialPage3() { Record(L"OpenSocialPage3()"); }
void CFakeEditQuizWnd::LoadI18n(const std::wstring& languageFile) { Record(L"LoadI18n(" + languageFile + L")"); }
void CFakeEditQuizWnd::SetStandaloneMode(bool standalone) { Record(L"SetStandaloneMode(" + Flag(standalone) + L")"); }
void CFakeEditQuizWnd::SetPendingOpenPath(const std::wstring& path) { Record(L"SetPendingOpenPath(" + path + L")"); }

bool CFakeChildView::CreateWindow(ui::HWND parent)
{
  // Recorded, and the parent kept, even when the script makes the creation fail.
  calls_.push_back(L"CreateWindow()");
  parent_ = parent;
  hasWindow_ = createResult_;
  return createResult_;
}

void CFakeChildView::CreateEditor(const EditorStartContext& context)
{
  calls_.push_back(L"CreateEditor(" + context.startFile + L")");
  // Kept before the window test, so LastContext shows what was passed even when no editor is made.
  context_ = context;
  if (!hasWindow_)
    return;
  // A second call puts a fresh editor with an empty list in place of the earlier one.
  editor_ = std::make_shared<CFakeEditQuizWnd>();
  // The start file becomes the editor's first recorded call: "a.quiz" gives
  // "SetPendingOpenPath(a.quiz)". Without one its list starts empty.
  if (!context.startFile.empty())
    editor_->SetPendingOpenPath(context.startFile);
}

void CFakeChildView::ActivateEditor() { calls_.push_back(L"ActivateEditor()"); }

void CFakeChildView::DestroyWindow()
{
  calls_.push_back(L"DestroyWindow()");
  hasWindow_ = false;
  // Only the view's reference goes; a test that holds its own copy of the pointer can still read
  // the editor's calls.
  editor_.reset();
}

}  // namespace mainframe
