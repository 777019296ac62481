// What each ribbon control makes the editor window do, clicked as the author clicks it.
#include <gtest/gtest.h>

#include <stdexcept>

#include <ui/opener.h>

#include "frame_fixture.h"

namespace mainframe_test {
namespace {

using Calls = std::vector<std::wstring>;

// Click and SubItem go through the backend, which can refuse them; Command calls the frame's
// handler directly with the number.
enum class Act { Click, SubItem, Command };

// One row of the route table: what is done to a control and the exact editor calls it must cause,
// in order.
struct Route {
  const wchar_t* control;
  Act act;
  int subItem;
  bool gradedQuiz;  // which question set is on the panel
  Calls calls;
};

// The menu closes first on the main route only.
const Calls kHide{L"HideCurrentMenu()"};
// Expected calls of a command on the main route: the menu closes, then the one operation runs.
Calls Main(const wchar_t* call) { return {L"HideCurrentMenu()", call}; }

// An empty call list means that the editor must not be touched: Go to site works through the
// opener instead. A list of just the menu call, as for New, means that the click itself starts no
// operation.
const Route kRoutes[] = {
    {L"newGradedBtnId", Act::Command, 0, true, Main(L"CallNewQuiz(graded)")},
    {L"newSurveyBtnId", Act::Command, 0, true, Main(L"CallNewQuiz(survey)")},
    {L"newBtnId", Act::Click, 0, true, kHide},
    {L"openBtnId", Act::Click, 0, true, Main(L"CallOpenQuiz()")},
    {L"saveBtnId", Act::Click, 0, true, Main(L"CallSaveQuiz()")},
    {L"saveasBtnId", Act::Click, 0, true, Main(L"CallSaveQuizAs()")},
    {L"closeBtnId", Act::Click, 0, true, Main(L"CloseQuiz()")},
    {L"exitBtnId", Act::Click, 0, true, Main(L"RequestClose()")},
    // The ribbon buttons that share the menu entries' identifiers run the entries' route.
    {L"publishBtnId", Act::Click, 0, true, Main(L"CallPublishQuiz()")},
    {L"importBtnId", Act::Click, 0, true, Main(L"ImportQuiz()")},
    {L"previewBtnId", Act::Click, 0, true, {L"CallPreviewQuiz()"}},
    {L"previewBtnId", Act::SubItem, 0, true, Main(L"CallPreviewQuestion()")},
    {L"previewBtnId", Act::SubItem, 1, true, {L"CallPreviewQuiz()"}},
    {L"settingsBtnId", Act::Click, 0, true, {L"CallShowQuizSettings()"}},
    {L"cutBtnId", Act::Click, 0, true, {L"CallCut()"}},
    {L"copyBtnId", Act::Click, 0, true, {L"CallCopy()"}},
    {L"pasteBtnId", Act::Click, 0, true, {L"CallPaste()"}},
    {L"blankSlideBtnId", Act::Click, 0, true, {L"AddNewQuestion(addBlankSlide)"}},
    {L"duplicateBtnId", Act::Click, 0, true, {L"DuplicateQuestions()"}},
    {L"truefalseBtnId", Act::Click, 0, true, {L"AddNewQuestion(addTrueFalse)"}},
    {L"multchoiceBtnId", Act::Click, 0, true, {L"AddNewQuestion(addMultipleChoice)"}},
    {L"multresponseBtnId", Act::Click, 0, true, {L"AddNewQuestion(addMultipleResponce)"}},
    {L"yesNoBtnId", Act::Click, 0, false, {L"AddNewQuestion(addYesNo)"}},
    {L"pickOneBtnId", Act::Click, 0, false, {L"AddNewQuestion(addPickOne)"}},
    {L"pickManyBtnId", Act::Click, 0, false, {L"AddNewQuestion(addPickMany)"}},
    // A menu item runs its kind's button, also while that button is off the panel.
    {L"surveyMenuBtnId", Act::Click, 0, true, kHide},
    {L"surveyMenuBtnId", Act::SubItem, 0, true, {L"AddNewQuestion(addYesNo)"}},
    {L"surveyMenuBtnId", Act::SubItem, 2, true, {L"AddNewQuestion(addPickMany)"}},
    {L"gradedMenuBtnId", Act::SubItem, 2, false, {L"AddNewQuestion(addMultipleResponce)"}},
    {L"forumBtnId", Act::Click, 0, true, {L"OpenForumPage()"}},
    // About and Update only arm the editor window's deferred actions.
    {L"updateBtnId", Act::Click, 0, true, {L"OnUpdate()"}},
    {L"aboutBtnId", Act::Click, 0, true, {L"ShowAboutDialog()"}},
    {L"gotoSiteBtnId", Act::Click, 0, true, {}},
    {L"followUsBtnId", Act::Click, 0, true, {L"OpenSocialPage1()"}},
    {L"followUsBtnId", Act::SubItem, 0, true, {L"OpenSocialPage1()"}},
    {L"followUsBtnId", Act::SubItem, 1, true, {L"OpenSocialPage2()"}},
    {L"followUsBtnId", Act::SubItem, 2, true, {L"OpenSocialPage3()"}},
};

// A quiz is open and the editor has enabled everything it can.
void OpenQuiz(FrameFixture& f, bool graded)
{
  // The fake editor's state and the frame's switches are separate, so both are set here; opening
  // the quiz in the fake alone would not enable the controls.
  f.Editor().SetQuizOpen(true);
  f.frame->EnableAllControls(true);
  // Picks the graded or the survey question set, which decides whether buttons such as
  // truefalseBtnId or yesNoBtnId can be clicked.
  f.frame->SetQuizType(graded);
  f.frame->SetPublishEnabled(true);
  f.frame->SetSaveEnabled(true);
  f.frame->SetSaveAsPreviewEnabled(true);
  f.frame->SetSaveAndCloseEnabled(true);
  f.frame->SetDuplicateEnabled(true);
  f.frame->SetClipboardState(true, true, true);
}

// Runs each row in a new frame, so that no row depends on what an earlier one left behind. The
// opener is shared by all rows and collects what they open between them.
TEST(MainFrameRoutes, EveryControlReachesItsEditorOperation)
{
  ui::CFakeOpener opener;
  // Install hands back the opener that was in place; the last line of the test puts it back, so
  // the fake, a local object, is not left installed.
  ui::IOpener* previous = ui::Install(&opener);
  for (const Route& route : kRoutes) {
    FrameFixture f;
    ASSERT_TRUE(f.Create());
    OpenQuiz(f, route.gradedQuiz);
    // Drops the calls made during creation and setup, which would otherwise stand before the
    // route's own.
    f.Editor().Clear();
    const int id = f.Id(route.control);
    // Id gives 0 for a name the frame does not know, so a misspelt row stops here instead of
    // clicking nothing.
    ASSERT_NE(id, 0) << route.control;
    switch (route.act) {
      case Act::Click:
        ASSERT_TRUE(f.backend.Click(id)) << route.control;
        break;
      case Act::SubItem:
        ASSERT_TRUE(f.backend.ChooseSubItem(id, static_cast<std::size_t>(route.subItem))) << route.control;
        break;
      case Act::Command:
        f.frame->OnRibbonCommandRange(id);
        break;
    }
    // Compares whole lists, so an extra call or a wrong order fails as much as a missing one.
    EXPECT_EQ(f.Editor().Calls(), route.calls) << route.control << " " << route.subItem;
  }
  // Go to site opened the product's home page, owned by the frame.
  ASSERT_EQ(opener.Opened().size(), 1u);
  // A search from position 0 that finds the text at 0 is a test for a prefix. The size check above
  // covers the whole table, so it also shows that no other row opened a page.
  EXPECT_EQ(opener.Opened()[0].rfind(L"https://", 0), 0u) << opener.Opened()[0];
  // The frames of the loop are gone by now, but the fake window's handle is a constant, so a
  // temporary one gives the value to compare with.
  EXPECT_EQ(opener.Owners()[0], FakeFrameWindow().GetHandle());
  ui::Install(previous);
}

// Builds the frame with standalone mode off, the mode in which the save-and-close button is
// exercised. It has no row in the table because the table's frames are all standalone.
TEST(MainFrameRoutes, SaveAndCloseForAnAutomationClient)
{
  FrameFixture f(Kind::Edition, false);
  ASSERT_TRUE(f.Create());
  OpenQuiz(f, true);
  f.Editor().Clear();
  ASSERT_TRUE(f.backend.Click(f.Id(L"saveandcloseBtnId")));
  EXPECT_EQ(f.Editor().Calls(), Calls{L"CallSaveAndCloseQuiz()"});
}

// Covers both ways in: a click that the backend refuses because the button is disabled, and
// command numbers given straight to the handler. Neither may reach the editor.
TEST(MainFrameRoutes, DisabledAndUnknownCommandsDoNothing)
{
  FrameFixture f;
  ASSERT_TRUE(f.Create());
  f.Editor().Clear();
  // No quiz: the main tab is hidden and its question buttons disabled.
  EXPECT_FALSE(f.backend.Click(f.Id(L"truefalseBtnId")));
  f.frame->OnRibbonCommandRange(49999);
  f.frame->OnRibbonCommandRange(40000);
  EXPECT_TRUE(f.Editor().Calls().empty());
}

// An editor whose open fails by throwing, behind a view that hands it out.
class ThrowingEditor : public mainframe::CFakeEditQuizWnd {
public:
  // Throws before anything is recorded, so the failed open leaves no entry of its own in the call
  // list.
  void CallOpenQuiz() override { throw std::runtime_error("open failed"); }
};

class ThrowingEditorView : public mainframe::CFakeChildView {
public:
  // Hands out the throwing editor in place of the base view's own. Tests must read the calls from
  // this member, since the fixture's Editor() asks the fixture's view.
  std::shared_ptr<IEditQuizWnd> GetEditQuizWnd() const override { return editor; }
  std::shared_ptr<ThrowingEditor> editor = std::make_shared<ThrowingEditor>();
};

// An exception from the editor must not leave the click, and the frame must still route commands
// afterwards.
TEST(MainFrameRoutes, AFailingEditorOperationEndsInsideTheHandler)
{
  FrameFixture f;
  auto view = std::make_shared<ThrowingEditorView>();
  // Replaces the factory set by the fixture, so it has to come before Create. The lambda holds a
  // shared pointer, which keeps the view alive as long as the factory.
  f.frame->SetChildViewFactory([view] { return view; });
  ASSERT_TRUE(f.Create());
  EXPECT_NO_THROW(f.backend.Click(f.Id(L"openBtnId")));
  // The menu closed first; the frame goes on routing.
  EXPECT_EQ(view->editor->Calls(), Calls{L"HideCurrentMenu()"});
  EXPECT_NO_THROW(f.backend.Click(f.Id(L"newBtnId")));
  // The click on New adds one more menu call to the one from the failed open, which makes two.
  EXPECT_EQ(view->editor->Calls().size(), 2u);
}

// A copy on the strip carries its source's command number, so a click with that number takes the
// same route as the menu entry.
TEST(MainFrameRoutes, QuickAccessCopiesRunTheirControls)
{
  FrameFixture f;
  ASSERT_TRUE(f.Create());
  f.Editor().Clear();
  ASSERT_TRUE(f.backend.Click(f.Id(L"openBtnId")));
  EXPECT_EQ(f.Editor().Calls(), Main(L"CallOpenQuiz()"));
}

// Branching needs feedback. When one box changes, the other one gives way: turning feedback off
// also clears branching, and turning branching on also selects feedback. The editor gets both
// values in a single call, already made consistent.
TEST(MainFrameFeedback, BaseFrameKeepsBranchingOnlyWithFeedback)
{
  struct Case {
    const char* name;
    // Item 0 is off and item 1 is on in both boxes, before and after the change.
    int feedbackBefore, branchingBefore;
    const wchar_t* changed;
    int selected;
    Calls calls;
    int feedbackAfter, branchingAfter;
  };
  const Case cases[] = {
      {"feedback off turns branching off", 1, 1, L"feedbackComboId", 0,
       Main(L"ChangeFeedbackAndBranchingType(none,false)"), 0, 0},
      {"branching on turns feedback on", 0, 0, L"branchingComboId", 1,
       Main(L"ChangeFeedbackAndBranchingType(question,true)"), 1, 1},
      {"feedback on keeps branching off", 0, 0, L"feedbackComboId", 1,
       Main(L"ChangeFeedbackAndBranchingType(question,false)"), 1, 0},
      {"branching off keeps feedback", 1, 1, L"branchingComboId", 0,
       Main(L"ChangeFeedbackAndBranchingType(question,false)"), 1, 0},
  };
  for (const Case& c : cases) {
    FrameFixture f(Kind::Base);
    ASSERT_TRUE(f.Create());
    OpenQuiz(f, true);
    auto* feedback = dynamic_cast<libribbon::IRibbonComboBox*>(f.Control(L"feedbackComboId"));
    auto* branching = dynamic_cast<libribbon::IRibbonComboBox*>(f.Control(L"branchingComboId"));
    ASSERT_TRUE(feedback && branching);
    // Puts the boxes in their starting state; the calls are cleared afterwards, so just the change
    // below is measured.
    feedback->SelectItem(c.feedbackBefore);
    branching->SelectItem(c.branchingBefore);
    f.Editor().Clear();
    dynamic_cast<libribbon::IRibbonComboBox*>(f.Control(c.changed))->SelectItem(c.selected);
    // The number tells the frame which box was changed. The same pair of selections can need
    // different answers: feedback off with branching on becomes 0 and 0 or 1 and 1, depending on
    // the box.
    f.frame->OnRibbonCommandRange(f.Id(c.changed));
    EXPECT_EQ(f.Editor().Calls(), c.calls) << c.name;
    EXPECT_EQ(feedback->GetCurSel(), c.feedbackAfter) << c.name;
    EXPECT_EQ(branching->GetCurSel(), c.branchingAfter) << c.name;
  }
}

// The opposite direction: the editor reports its state as text and the frame selects the items.
// Spelling matters, as "none" with "TRUE" leaves both boxes off while "None" with "true" turns
// both on.
TEST(MainFrameFeedback, EditorStateSelectsTheItems)
{
  struct Case {
    const wchar_t* feedback;
    const wchar_t* branching;
    int feedbackItem, branchingItem;
  };
  const Case cases[] = {
      {L"question", L"false", 1, 0},
      {L"", L"true", 1, 1},
      {L"none", L"TRUE", 0, 0},
      {L"None", L"true", 1, 1},
  };
  // One frame serves all cases, so each call must overwrite the selection left by the one before.
  FrameFixture f(Kind::Base);
  ASSERT_TRUE(f.Create());
  auto* feedback = dynamic_cast<libribbon::IRibbonComboBox*>(f.Control(L"feedbackComboId"));
  auto* branching = dynamic_cast<libribbon::IRibbonComboBox*>(f.Control(L"branchingComboId"));
  ASSERT_TRUE(feedback && branching);
  for (const Case& c : cases) {
    f.frame->SetFeedbackAndBranchingType(c.feedback, c.branching);
    EXPECT_EQ(feedback->GetCurSel(), c.feedbackItem) << c.feedback;
    EXPECT_EQ(branching->GetCurSel(), c.branchingItem) << c.branching;
  }
  // Turning Duplicate off disables both boxes and resets them.
  f.frame->SetDuplicateEnabled(false);
  // The last case left both boxes on item 1, so the zeros below can come from nothing but the
  // reset.
  EXPECT_FALSE(feedback->IsEnabled());
  EXPECT_EQ(feedback->GetCurSel(), 0);
  EXPECT_EQ(branching->GetCurSel(), 0);
}

// A press inside the editor area closes the ribbon's popups, and a press outside it closes the
// editor's menu. The two effects exclude each other, and a message that is no press causes
// neither.
TEST(MainFrameWindow, ClicksInsideTheEditorCloseRibbonPopupsElsewhereTheMovieMenu)
{
  FrameFixture f;
  ASSERT_TRUE(f.Create());
  // The area begins at y 140, below the ribbon, and x 800 still belongs to it while 801 does not.
  const FrameRect child{0, 140, 800, 600};
  struct Case {
    int x, y;
    bool buttonDown;
    int popupCloses;
    Calls calls;
  };
  const Case cases[] = {
      {400, 300, true, 1, {}},                      // in the editor area
      {0, 140, true, 1, {}},                        // its edges count as inside
      {800, 600, true, 1, {}},
      {400, 60, true, 0, {L"HideCurrentMenu()"}},   // on the ribbon
      {801, 300, true, 0, {L"HideCurrentMenu()"}},  // beside it
      {400, 300, false, 0, {}},                     // not a button press
  };
  for (const Case& c : cases) {
    // The frame is shared by the cases, so the counter and the call list start afresh for each.
    f.window.popupCloses = 0;
    f.Editor().Clear();
    f.frame->OnParentNotify(c.buttonDown, c.x, c.y, child);
    EXPECT_EQ(f.window.popupCloses, c.popupCloses) << c.x << "," << c.y;
    EXPECT_EQ(f.Editor().Calls(), c.calls) << c.x << "," << c.y;
  }
}

// Closing takes two steps: OnClose merely asks the editor, which may have a quiz to deal with, and
// the window goes when CloseFrame is called. The view keeps its window here because the fake
// reports that the frame was not held.
TEST(MainFrameWindow, CloseAsksTheEditorAndCloseFrameClosesTheWindow)
{
  FrameFixture f;
  ASSERT_TRUE(f.Create());
  f.Editor().Clear();
  f.frame->OnClose();
  EXPECT_EQ(f.Editor().Calls(), Calls{L"RequestClose()"});
  EXPECT_EQ(f.window.closes, 0);
  f.frame->CloseFrame(2);
  EXPECT_EQ(f.window.closes, 1);
  EXPECT_TRUE(f.view->HasWindow());
}

TEST(MainFrameWindow, AHeldFrameLetsTheEditorWindowGo)
{
  FrameFixture f;
  ASSERT_TRUE(f.Create());
  // Makes the fake's close report that the window is still there. The frame then destroys the
  // editor window itself, unlike in the test above.
  f.window.keepWindow = true;
  f.frame->CloseFrame(1);
  EXPECT_FALSE(f.view->HasWindow());
  EXPECT_EQ(f.view->Calls().back(), L"DestroyWindow()");
}

TEST(MainFrameWindow, FocusAndActivationActivateTheEditor)
{
  FrameFixture f;
  ASSERT_TRUE(f.Create());
  // The view has already recorded calls during creation, so the comparison starts at this
  // position.
  const std::size_t before = f.view->Calls().size();
  f.frame->OnSetFocus();
  f.frame->OnActivate(false);
  f.frame->OnActivate(true);
  // Three events give two activations: gaining focus and becoming active count, while becoming
  // inactive adds nothing.
  EXPECT_EQ(Calls(f.view->Calls().begin() + static_cast<std::ptrdiff_t>(before), f.view->Calls().end()),
            (Calls{L"ActivateEditor()", L"ActivateEditor()"}));
}

TEST(MainFrameWindow, RefreshRibbonRepaintsTheBar)
{
  FrameFixture f;
  ASSERT_TRUE(f.Create());
  f.frame->RefreshRibbon();
  EXPECT_EQ(f.window.refreshes, 1);
}

}  // namespace
}  // namespace mainframe_test
