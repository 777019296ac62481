// The automation start, the process's life while clients hold objects, the editor window that
// a client's EditorDialog asks for, and the close.
#include <gtest/gtest.h>

#include <automation/core.h>
#include <automation/editor_dialog.h>
#include <automation/status.h>

#include "app_fixture.h"

namespace {

using automation::CEditorDialog;
using automation::Status;
using shell_app::CCommandLineInfo;
using shell_app::ECommand;
namespace fs = std::filesystem;

// Writes the close event into the fixture's journal, beside the frame's own entries, so a test can
// check which came first.
class CCloseSink : public automation::IEditorDialogEvents {
public:
  explicit CCloseSink(shell_app_test::Journal& journal) : journal_(journal) {}
  void OnCloseDialog(int retVal) override { journal_.push_back(L"OnCloseDialog(" + std::to_wstring(retVal) + L")"); }

private:
  shell_app_test::Journal& journal_;
};

// SetUp only prepares the installation. Each test then chooses its own start, through
// StartAutomation or by calling InitInstance itself.
class AutomationStart : public shell_app_test::AppFixture {
protected:
  void SetUp() override
  {
    InstallEverything();
    UsePathSettings();
  }

  bool StartAutomation()
  {
    CCommandLineInfo line;
    line.command = ECommand::Automation;
    return App().InitInstance(line);
  }

  std::shared_ptr<CEditorDialog> MakeDialog()
  {
    std::shared_ptr<CEditorDialog> dialog;
    EXPECT_EQ(CEditorDialog::Create(dialog), Status::Ok);
    return dialog;
  }

  // The count comes from a single module instance and not from the application, so an object left
  // alive by one test would still be counted in the next.
  long Locks() const { return automation::CLumbrelModuleFree::Instance().GetLockCount(); }
  int Count(const std::wstring& entry) const
  {
    // Whole entries are compared, arguments included: "OnCloseDialog(2)" does not count
    // "OnCloseDialog(3)".
    return static_cast<int>(std::count(journal_.begin(), journal_.end(), entry));
  }
};

TEST_F(AutomationStart, RegistersTheClassesAndShowsNothing)
{
  // Checked before the start, because the module's count is not reset by building a new fixture.
  ASSERT_EQ(Locks(), 0);
  CCommandLineInfo line;
  line.command = ECommand::Automation;
  line.fileName = L"/q/given.quiz";
  ASSERT_TRUE(App().InitInstance(line));
  // The file waits for a client's window.
  EXPECT_EQ(App().GetFileToOpen(), L"/q/given.quiz");
  EXPECT_EQ(bus_.registrations, 1);
  EXPECT_FALSE(App().IsStandalone());
  EXPECT_FALSE(App().IsUserControl());
  EXPECT_EQ(App().GetSettings(), nullptr);
  EXPECT_EQ(App().GetMainFrame(), nullptr);
  EXPECT_EQ(framesMade_, 0);
  // The interactive probes and the frame factory stay untouched here; a window's needs are looked
  // at when a client asks for one.
  EXPECT_EQ(App().flashProbes, 0);
  EXPECT_TRUE(box_.Calls().empty());
  // Leaving takes back the one registration made by the start.
  EXPECT_EQ(App().ExitInstance(), 0);
  EXPECT_EQ(bus_.revocations, 1);
}

TEST_F(AutomationStart, FailsWhenTheClassesOrTheSchemasCannotBeRegistered)
{
  bus_.offers = false;
  EXPECT_FALSE(StartAutomation());
  // Dropping the application makes the next App() build a fresh one, so the second failure does
  // not start from the state the first one left.
  app_.reset();
  // With the bus offering again, only the missing schema can fail the second start.
  bus_.offers = true;
  App().schemaMissing = true;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(StartAutomation());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("embedded schema is missing"), std::string::npos);
  // A server has no user to show a box to.
  EXPECT_TRUE(box_.Calls().empty());
}

// Two objects show that the count matters and not any single release: the first release leaves one
// object and no exit, the second leaves none and gives exactly one exit.
TEST_F(AutomationStart, TheProcessEndsWhenTheLastObjectGoesAndNotBefore)
{
  ASSERT_TRUE(StartAutomation());
  auto first = MakeDialog();
  auto second = MakeDialog();
  EXPECT_GT(Locks(), 0);
  first.reset();
  EXPECT_EQ(Count(L"loop.Exit"), 0);
  second.reset();
  EXPECT_EQ(Count(L"loop.Exit"), 1);
}

TEST_F(AutomationStart, AnInteractiveProcessIsNotEndedByItsObjects)
{
  // A default command line is the plain interactive start. The same release that ends an
  // automation process has no such effect after it.
  ASSERT_TRUE(App().InitInstance({}));
  auto client = MakeDialog();
  client.reset();
  EXPECT_EQ(Count(L"loop.Exit"), 0);
  EXPECT_TRUE(App().IsUserControl());
}

// Follows one dialog through two windows. The result code is set by hand before each close, 3 and
// then 2, so that a code carried over from the first window would show up in the second close.
TEST_F(AutomationStart, AClientsWindowShowsWithItsTitlesAndClosesOnceAfterTheTeardown)
{
  ASSERT_TRUE(StartAutomation());
  auto dialog = MakeDialog();
  ASSERT_EQ(dialog->PutTitle(L"Course editor"), Status::Ok);
  unsigned cookie = 0;
  // The test keeps no pointer to the sink, so the dialog's connection is what keeps it alive to
  // hear both closes.
  ASSERT_EQ(dialog->Advise(std::make_shared<CCloseSink>(journal_), cookie), Status::Ok);

  ASSERT_EQ(dialog->ShowDialog(0), Status::Ok);
  ASSERT_NE(App().GetMainFrame(), nullptr);
  EXPECT_EQ(framesMade_, 1);
  // The client's own title wins; the preview title it left empty takes the default.
  std::wstring title;
  std::wstring previewTitle;
  dialog->GetTitle(title);
  dialog->GetPreviewTitle(previewTitle);
  EXPECT_EQ(title, L"Course editor");
  EXPECT_EQ(previewTitle, L"Quiz Preview");
  EXPECT_EQ(App().GetEditWndInfo().GetAppTitle(), L"Course editor");
  EXPECT_EQ(App().GetEditWndInfo().GetPreviewTitle(), L"Quiz Preview");
  EXPECT_FALSE(App().GetEditWndInfo().IsStandaloneMode());
  EXPECT_EQ(Frame().Context().editorDialog, dialog.get());
  EXPECT_EQ(Count(L"frame.SetStandaloneMode(0)"), 1);
  EXPECT_EQ(Count(L"frame.BringToFront"), 1) << "a client's window comes to the front";

  App().GetEditWndInfo().SetResult(3);
  // Cleared so that the exact comparison below covers the close alone and not the entries from
  // showing the window.
  journal_.clear();
  Frame().Close();
  // Raised once, after the frame was torn down; the client still holds the object, so the
  // process stays.
  EXPECT_EQ(journal_, (shell_app_test::Journal{L"frame.Destroy", L"OnCloseDialog(3)"}));
  // Starts as the opposite of the expected answer, so a call that wrote nothing would fail the
  // check.
  automation::Bool open = automation::kTrue;
  dialog->GetDialogIsOpen(open);
  EXPECT_EQ(open, automation::kFalse);
  EXPECT_EQ(App().GetMainFrame(), nullptr);

  // The client may show it again: a new frame, but the one settings object.
  auto* settings = App().GetSettings();
  ASSERT_EQ(dialog->ShowDialog(0), Status::Ok);
  EXPECT_EQ(framesMade_, 2);
  // Compared by address with the pointer taken before the second show, so settings rebuilt for the
  // new window would be noticed.
  EXPECT_EQ(App().GetSettings(), settings);
  // The new window starts with a code of its own, and its close raises that one.
  EXPECT_EQ(App().GetEditorResult(), 1);
  App().GetEditWndInfo().SetResult(2);
  journal_.clear();
  Frame().Close();
  EXPECT_EQ(Count(L"OnCloseDialog(2)"), 1);
  EXPECT_EQ(Count(L"OnCloseDialog(3)"), 0);

  // Two windows have closed by now without ending the process; releasing the last object is what
  // does it.
  dialog.reset();
  EXPECT_EQ(Count(L"loop.Exit"), 1);
}

// Both calls come while a window is open. The owner's call succeeds and only raises the window,
// while the other object's call fails with an error text. The pointers saved beforehand show that
// neither call rebuilt the settings, the frame or the document template.
TEST_F(AutomationStart, ASecondShowDialogRaisesTheOwnWindowAndRefusesAnotherObject)
{
  ASSERT_TRUE(StartAutomation());
  auto shown = MakeDialog();
  auto other = MakeDialog();
  ASSERT_EQ(shown->ShowDialog(0), Status::Ok);
  auto* settings = App().GetSettings();
  auto* frame = App().GetMainFrame();
  auto* docTemplate = App().GetDocTemplate();
  // Without this the entries from the first show would be in the comparison too, where
  // BringToFront has already been written once.
  journal_.clear();

  EXPECT_EQ(shown->ShowDialog(0), Status::Ok);
  EXPECT_EQ(journal_, shell_app_test::Journal{L"frame.BringToFront"});
  EXPECT_EQ(other->ShowDialog(0), Status::Fail);
  // The client hears why.
  const auto why = automation::GetErrorInfo();
  ASSERT_TRUE(why.has_value());
  EXPECT_EQ(why->kind, automation::ErrorKind::Refused);
  EXPECT_EQ(why->text, L"the editor window is open for another EditorDialog");
  automation::Bool open = automation::kTrue;
  other->GetDialogIsOpen(open);
  EXPECT_EQ(open, automation::kFalse);

  EXPECT_EQ(framesMade_, 1);
  EXPECT_EQ(App().GetSettings(), settings);
  EXPECT_EQ(App().GetMainFrame(), frame);
  EXPECT_EQ(App().GetDocTemplate(), docTemplate);
}

TEST_F(AutomationStart, AFailedStartForAClientKeepsTheProcessServing)
{
  ASSERT_TRUE(StartAutomation());
  // Changed after a successful automation start: the components are probed when the window is
  // asked for, so this fails the show and not the start.
  App().componentsCreatable = false;
  auto dialog = MakeDialog();
  testing::internal::CaptureStderr();
  EXPECT_EQ(dialog->ShowDialog(0), Status::Fail);
  const std::string written = testing::internal::GetCapturedStderr();
  // The line the start wrote is the reason the client hears.
  const auto why = automation::GetErrorInfo();
  ASSERT_TRUE(why.has_value());
  EXPECT_EQ(why->kind, automation::ErrorKind::Fail);
  EXPECT_EQ(why->text, L"a required component cannot be created: BrostaSvr.exe");
  // The same text as the client's error, with the program's prefix in front and a line end behind.
  EXPECT_EQ(written, "tessaly: a required component cannot be created: BrostaSvr.exe\n");
  EXPECT_EQ(box_.Calls().size(), 1u);
  EXPECT_EQ(App().GetMainFrame(), nullptr);
  // The failed show must not leave the dialog recorded as the window's owner, or the retry below
  // would meet a half-open state.
  EXPECT_EQ(App().GetEditorDialog(), nullptr);
  EXPECT_EQ(Count(L"loop.Exit"), 0);
  App().componentsCreatable = true;
  // The same object is used again, with nothing restarted in between; only the probe's answer has
  // changed.
  EXPECT_EQ(dialog->ShowDialog(0), Status::Ok);
}

TEST_F(AutomationStart, ClosingTheInteractiveWindowEndsTheProcess)
{
  ASSERT_TRUE(App().InitInstance({}));
  EXPECT_EQ(App().GetEditWndInfo().GetAppTitle(), L"Free Examora");
  EXPECT_EQ(App().GetEditWndInfo().GetPreviewTitle(), L"Quiz Preview");
  EXPECT_TRUE(App().GetEditWndInfo().IsStandaloneMode());
  // Only a window shown for a client is brought to the front; the interactive one is not.
  EXPECT_EQ(Count(L"frame.BringToFront"), 0);
  Frame().Close();
  // No client object exists here, so the exit comes from the window's close and not from a lock
  // count falling to zero.
  EXPECT_EQ(Count(L"loop.Exit"), 1);
  EXPECT_EQ(Locks(), 0);
}

TEST_F(AutomationStart, TheMainWindowHandsTheEditorWhatItNeeds)
{
  CCommandLineInfo line;
  const fs::path quiz = scratch_.path() / "a.quiz";
  std::ofstream(quiz) << "quiz";
  line.fileName = quiz.wstring();
  ASSERT_TRUE(App().InitInstance(line));
  const auto& context = Frame().Context();
  EXPECT_EQ(context.fileToOpen, quiz.wstring());
  // These compare addresses: the frame gets the application's own objects and not copies, so a
  // change made on either side is seen by the other.
  EXPECT_EQ(context.settings, App().GetSettings());
  EXPECT_EQ(context.info, &App().GetEditWndInfo());
  EXPECT_EQ(context.services, &App().GetEditorServices());
  EXPECT_NE(context.core, nullptr);
  const auto& editor = Frame().View().Editor();
  ASSERT_NE(editor, nullptr);
  // The whole list is compared, so the order counts as well: language file, then listener, then
  // mode. Any extra call would fail it.
  EXPECT_EQ(editor->Calls(), (std::vector<std::wstring>{L"LoadI18n(" + (install_ / "lng" / "language.xml").wstring() + L")",
                                                         L"SetToolbarEventListener(listener)", L"SetStandaloneMode(1)"}));
  EXPECT_EQ(editor->GetToolbarEventListener(), Frame().GetToolbarEventListener());
}

// Clients may make several EditorDialogs; the window works on the core of the one it is shown
// for, whichever was made last and whichever the client lets go, and no client replaces that
// core's quiz while the window is open.
TEST_F(AutomationStart, TheWindowWorksOnTheShownDialogsCoreWhichNoClientMayReplace)
{
  ASSERT_TRUE(StartAutomation());
  auto shown = MakeDialog();
  // Made last on purpose, so that a window taking the most recently created core would be caught.
  auto other = MakeDialog();
  std::shared_ptr<automation::CCore> core;
  std::shared_ptr<automation::CCore> otherCore;
  ASSERT_EQ(shown->GetCore(core), Status::Ok);
  ASSERT_EQ(other->GetCore(otherCore), Status::Ok);
  ASSERT_EQ(shown->ShowDialog(0), Status::Ok);
  // The context holds the address of the inner core that the automation object wraps, while
  // GetEditorCore gives back the shared wrapper itself.
  EXPECT_EQ(Frame().Context().core, &core->GetLumbrelCore());
  EXPECT_EQ(App().GetEditorCore(), core);
  other.reset();
  otherCore.reset();
  EXPECT_EQ(Frame().Context().core, &core->GetLumbrelCore()) << "the released dialog took its own core, not the window's";

  const std::wstring file = (scratch_.path() / "client.quiz").wstring();
  // Refused because of the open window, whatever the path: the same path is accepted by a free
  // core below, and by this one after the close.
  EXPECT_EQ(core->OpenQuiz(file), Status::InUse);
  EXPECT_EQ(core->CreateNewQuiz(file), Status::InUse);
  // The literal is too large for a signed 32-bit value and so is unsigned; the cast turns it into
  // the negative number -2147024864 for the comparison.
  EXPECT_EQ(automation::ToHresult(Status::InUse), static_cast<std::int32_t>(0x80070020));
  // Another Core of the same client is its own.
  std::shared_ptr<automation::CCore> free;
  ASSERT_EQ(automation::CCore::Create(free), Status::Ok);
  EXPECT_EQ(free->CreateNewQuiz(file), Status::Ok);

  // Closed, the window gives the core back.
  Frame().Close();
  EXPECT_EQ(App().GetEditorCore(), nullptr);
  // The core outlives the window through the test's own pointer, so its state can still be asked
  // after the close.
  EXPECT_FALSE(core->IsEditorOpen());
  EXPECT_EQ(core->CreateNewQuiz(file), Status::Ok);
}

// An editor window that could not start reports it once; the next ShowDialog starts afresh.
TEST_F(AutomationStart, AFailedEditorStartDoesNotBlockTheNextShowDialog)
{
  ASSERT_TRUE(StartAutomation());
  auto dialog = MakeDialog();
  // Handed to the frame when the factory makes it, so it must be set before ShowDialog. Code 101
  // then shows up both in the written line and in GetEditorResult.
  editorStartResult_ = 101;
  testing::internal::CaptureStderr();
  EXPECT_EQ(dialog->ShowDialog(0), Status::Fail);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("code 101"), std::string::npos);
  EXPECT_EQ(App().GetEditorResult(), 101);
  std::shared_ptr<automation::CCore> core;
  dialog->GetCore(core);
  EXPECT_FALSE(core->IsEditorOpen()) << "no window works on it";

  // Affects only the next frame, which the second ShowDialog makes; its result then reads 1 and no
  // longer 101.
  editorStartResult_ = 0;
  EXPECT_EQ(dialog->ShowDialog(0), Status::Ok);
  EXPECT_EQ(App().GetEditorResult(), 1);
  automation::Bool open = automation::kFalse;
  dialog->GetDialogIsOpen(open);
  EXPECT_EQ(open, automation::kTrue);
}

}  // namespace
