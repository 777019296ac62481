/*
 * Checks the fakes that stand in for the quiz editor, the toolbar listener and the child view,
 * along with the product name lookup. The fakes record calls as text such as "CallCut()", and the
 * tests compare the whole list, so order, arguments and extra calls matter. The view test also
 * fixes the lifetime rule: an editor exists only after the view's window was created and until
 * that window is destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mainframe/editor_window.h"
#include "mainframe/product_name.h"
#include "mainframe/toolbar_event_listener.h"

namespace mainframe {
namespace {

// Numbers without a name, a negative one included, give an empty string rather than an error.
TEST(ProductName, OnlyThisEditionHasAName)
{
  EXPECT_EQ(GetProductName(3), L"Free Examora");
  EXPECT_EQ(GetProductName(1), L"");
  EXPECT_EQ(GetProductName(-3), L"");
}

TEST(FakeEditQuizWnd, RecordsEveryOperationWithItsArguments)
{
  struct Case {
    std::function<void(IEditQuizWnd&)> call;
    std::wstring record;
  };
  const std::vector<Case> cases = {
      {[](IEditQuizWnd& w) { w.AddNewQuestion(L"trueFalse"); }, L"AddNewQuestion(trueFalse)"},
      {[](IEditQuizWnd& w) { w.CallNewQuiz(L"survey"); }, L"CallNewQuiz(survey)"},
      {[](IEditQuizWnd& w) { w.ChangeFeedbackAndBranchingType(L"none", L"true"); },
       L"ChangeFeedbackAndBranchingType(none,true)"},
      {[](IEditQuizWnd& w) { w.CallCut(); }, L"CallCut()"},
      {[](IEditQuizWnd& w) { w.CallCopy(); }, L"CallCopy()"},
      {[](IEditQuizWnd& w) { w.CallPaste(); }, L"CallPaste()"},
      {[](IEditQuizWnd& w) { w.CallUndo(); }, L"CallUndo()"},
      {[](IEditQuizWnd& w) { w.CallRedo(); }, L"CallRedo()"},
      {[](IEditQuizWnd& w) { w.CallSaveAndCloseQuiz(); }, L"CallSaveAndCloseQuiz()"},
      {[](IEditQuizWnd& w) { w.RequestClose(); }, L"RequestClose()"},
      {[](IEditQuizWnd& w) { w.SetStandaloneMode(false); }, L"SetStandaloneMode(0)"},
      {[](IEditQuizWnd& w) { w.LoadI18n(L"/lng/language.xml"); }, L"LoadI18n(/lng/language.xml)"},
      {[](IEditQuizWnd& w) { w.OpenSocialPage2(); }, L"OpenSocialPage2()"},
      {[](IEditQuizWnd& w) { w.ShowAboutDialog(); }, L"ShowAboutDialog()"},
  };
  // One fake receives the calls in turn, so comparing the full lists also catches a call that is
  // recorded twice, out of order or not at all.
  CFakeEditQuizWnd fake;
  std::vector<std::wstring> expected;
  for (const Case& c : cases) {
    c.call(fake);
    expected.push_back(c.record);
  }
  EXPECT_EQ(fake.Calls(), expected);
}

TEST(FakeEditQuizWnd, KeepsTheListenerTheFrameGave)
{
  CFakeEditQuizWnd editor;
  CFakeToolbarEventListener frame;
  EXPECT_FALSE(editor.IsQuizOpen());
  editor.SetToolbarEventListener(&frame);
  ASSERT_EQ(editor.GetToolbarEventListener(), &frame);
  // The calls go through the pointer the editor hands back, which is the route by which an editor
  // reports to its frame. Booleans are recorded as 0 and 1.
  IToolbarEventListener& listener = *editor.GetToolbarEventListener();
  listener.EnableAllControls(true);
  listener.SetQuizType(true);
  listener.SetClipboardState(false, true, false);
  listener.SetFeedbackAndBranchingType(L"question", L"false");
  listener.SetTitle(L"Quiz 1 - Free Examora");
  listener.CloseFrame(2);
  EXPECT_EQ(frame.Calls(), (std::vector<std::wstring>{L"EnableAllControls(1)", L"SetQuizType(1)",
                                                       L"SetClipboardState(0,1,0)",
                                                       L"SetFeedbackAndBranchingType(question,false)",
                                                       L"SetTitle(Quiz 1 - Free Examora)", L"CloseFrame(2)"}));
}

TEST(FakeChildView, EditorLivesBetweenCreateEditorAndDestroyWindow)
{
  CFakeChildView view;
  // The size is set before there is a window and must still be there after the window and editor
  // are created.
  view.SetMinimumSize({640, 480});
  EXPECT_FALSE(view.GetEditQuizWnd());
  view.CreateEditor({});
  EXPECT_FALSE(view.GetEditQuizWnd()) << "no editor without the view's window";

  ASSERT_TRUE(view.CreateWindow(nullptr));
  EditorStartContext context;
  context.startFile = L"/home/a/quiz.quiz";
  view.CreateEditor(context);
  ASSERT_TRUE(view.GetEditQuizWnd());
  // The start file from the context reaches the editor as a pending path, recorded as its first
  // and only call so far.
  EXPECT_EQ(view.Editor()->Calls(), (std::vector<std::wstring>{L"SetPendingOpenPath(/home/a/quiz.quiz)"}));
  EXPECT_EQ(view.GetMinimumSize().cx, 640);
  EXPECT_EQ(view.GetMinimumSize().cy, 480);
  view.ActivateEditor();
  view.DestroyWindow();
  EXPECT_FALSE(view.GetEditQuizWnd());
  EXPECT_FALSE(view.HasWindow());
  // The early CreateEditor call is recorded with an empty path although it made no editor, while
  // setting the minimum size leaves no record.
  EXPECT_EQ(view.Calls(), (std::vector<std::wstring>{L"CreateEditor()", L"CreateWindow()",
                                                      L"CreateEditor(/home/a/quiz.quiz)", L"ActivateEditor()",
                                                      L"DestroyWindow()"}));

  // A window that could not be created counts as no window, so a later CreateEditor must leave the
  // view without an editor.
  CFakeChildView failing;
  failing.SetCreateWindowResult(false);
  EXPECT_FALSE(failing.CreateWindow(nullptr));
  failing.CreateEditor({});
  EXPECT_FALSE(failing.GetEditQuizWnd());
}

}  // namespace
}  // namespace mainframe
