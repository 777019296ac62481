/*
 * Exercises the dialog object against a fake application that records what it is asked to do. The
 * fixture registers that fake before a test makes its dialog, so titles, the file to open and the
 * core pointer all end up where the test can read them. ShowDialog leads to the fake's
 * ShowEditorDialog, which keeps the dialog. Closing the frame then goes back through
 * NotifyDialogClosed to the advised sinks, which get the fake's result.
 */
#include "automation/editor_dialog.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "automation/core.h"
#include "automation/quiz.h"
#include "automation/settings.h"
#include "automation/skins.h"
#include "automation_fixture.h"

namespace {

using automation::CEditorDialog;
using automation::Status;

// The application as the EditorDialog sees it: it keeps the shown dialog as the program does.
class CFakeApplication : public automation::IEditorApplication {
public:
  void SetEditorTitles(const std::wstring& title, const std::wstring& previewTitle) override
  {
    titles.emplace_back(title, previewTitle);
  }
  bool ShowEditorDialog(const std::shared_ptr<CEditorDialog>& dialog) override
  {
    // The program's rule: the open window's own object raises it, another is refused.
    if (shown) {
      // Counted before the comparison, so a refused second dialog adds to raises as well.
      ++raises;
      return dialog == shown;
    }
    // Counts attempts, failed ones included: a failed start followed by a good one leaves 2.
    ++starts;
    if (!startSucceeds) {
      // With an empty reason nothing is recorded here, and the text a client finds must come from
      // the dialog itself.
      if (!reason.empty()) automation::SetErrorInfo(automation::ErrorKind::Refused, reason);
      return false;
    }
    // This shared reference keeps the dialog alive after its client has let go of it.
    shown = dialog;
    return true;
  }
  void SetFileToOpen(const std::wstring& path) override { file = path; }
  std::wstring GetFileToOpen() const override { return file; }
  int GetEditorResult() const override { return result; }
  void SetCorePointer(libLumbrel::ICore* pointer) override { core = pointer; }

  // What the program does when the main frame closes.
  void CloseMainFrame()
  {
    // The notification must come before the reset, which may drop the last reference to the
    // dialog. There is no null check, so a show must have succeeded first.
    shown->NotifyDialogClosed();
    shown.reset();
  }

  std::vector<std::pair<std::wstring, std::wstring>> titles;
  int starts = 0;
  int raises = 0;
  bool startSucceeds = true;
  // What a failing start records, if anything.
  std::wstring reason;
  std::shared_ptr<CEditorDialog> shown;
  std::wstring file;
  int result = 1;
  libLumbrel::ICore* core = nullptr;
};

class CCloseSink : public automation::IEditorDialogEvents {
public:
  void OnCloseDialog(int retVal) override
  {
    // Recorded before the throw below, so a failing sink still leaves proof that it was called.
    results.push_back(retVal);
    if (dialog) {
      automation::Bool open = automation::kFalse;
      // Asks the dialog from inside the callback, which shows whether the open flag is cleared
      // before or after the sinks are told.
      dialog->GetDialogIsOpen(open);
      openWhileRaised.push_back(open);
    }
    if (throws) throw std::runtime_error("sink failure");
  }
  std::vector<int> results;
  std::vector<automation::Bool> openWhileRaised;
  // A strong reference: a dialog that in turn held this sink would never be freed, so the test
  // that sets it also resets it.
  std::shared_ptr<CEditorDialog> dialog;
  bool throws = false;
};

class AutomationEditorDialog : public automation_test::ScratchInstallation {
protected:
  void SetUp() override
  {
    SetUpInstallation();
    automation::SetEditorApplication(&application_);
  }
  // The fake is registered by address and dies with the fixture, so it is unregistered before the
  // members are destroyed.
  void TearDown() override { automation::SetEditorApplication(nullptr); }

  static std::shared_ptr<CEditorDialog> Make()
  {
    std::shared_ptr<CEditorDialog> dialog;
    // An ASSERT needs a function returning void, so a failed creation is reported here and the
    // test runs on with whatever pointer it got.
    EXPECT_EQ(CEditorDialog::Create(dialog), Status::Ok);
    return dialog;
  }

  CFakeApplication application_;
};

TEST_F(AutomationEditorDialog, TheFileBelongsToTheApplication)
{
  const auto first = Make();
  const auto second = Make();
  ASSERT_EQ(first->PutFile(L"/quizzes/cells.quiz"), Status::Ok);
  std::wstring file;
  ASSERT_EQ(second->GetFile(file), Status::Ok);
  EXPECT_EQ(file, L"/quizzes/cells.quiz");
  EXPECT_EQ(application_.file, L"/quizzes/cells.quiz");
  // The other strings are the object's own.
  ASSERT_EQ(first->PutSkinsDirectory(L"/skins"), Status::Ok);
  // The variable still holds the quiz path from above, so an empty string here must have come from
  // this call.
  ASSERT_EQ(second->GetSkinsDirectory(file), Status::Ok);
  EXPECT_EQ(file, L"");
  ASSERT_EQ(first->GetSkinsDirectory(file), Status::Ok);
  EXPECT_EQ(file, L"/skins");
}

TEST_F(AutomationEditorDialog, TheNewestDialogsCoreIsTheApplications)
{
  const auto first = Make();
  const auto second = Make();
  std::shared_ptr<automation::CCore> core;
  ASSERT_EQ(second->GetCore(core), Status::Ok);
  EXPECT_EQ(application_.core, &core->GetLumbrelCore());
  ASSERT_EQ(first->GetCore(core), Status::Ok);
  // Asking the older dialog for its core does not make that core the application's again.
  EXPECT_NE(application_.core, &core->GetLumbrelCore());
}

TEST_F(AutomationEditorDialog, ShowingAndClosing)
{
  const auto dialog = Make();
  ASSERT_EQ(dialog->PutTitle(L"Client"), Status::Ok);
  ASSERT_EQ(dialog->PutPreviewTitle(L"Client preview"), Status::Ok);
  const auto failing = std::make_shared<CCloseSink>();
  // The throwing sink is advised first, so an exception that escaped could keep the close from the
  // one advised after it.
  failing->throws = true;
  const auto listening = std::make_shared<CCloseSink>();
  listening->dialog = dialog;
  unsigned cookie = 0;
  ASSERT_EQ(dialog->Advise(failing, cookie), Status::Ok);
  ASSERT_EQ(dialog->Advise(listening, cookie), Status::Ok);

  // A start that fails leaves the dialog closed.
  application_.startSucceeds = false;
  EXPECT_EQ(dialog->ShowDialog(0), Status::Fail);
  // Starts as true, so the false checked below can only come from the call.
  automation::Bool open = automation::kTrue;
  ASSERT_EQ(dialog->GetDialogIsOpen(open), Status::Ok);
  EXPECT_EQ(open, automation::kFalse);
  EXPECT_EQ(application_.shown, nullptr);

  application_.startSucceeds = true;
  ASSERT_EQ(dialog->ShowDialog(0), Status::Ok);
  ASSERT_EQ(dialog->GetDialogIsOpen(open), Status::Ok);
  EXPECT_EQ(open, automation::kTrue);
  EXPECT_EQ(application_.shown, dialog);
  EXPECT_EQ(application_.titles.back(), std::make_pair(std::wstring(L"Client"), std::wstring(L"Client preview")));
  // Showing it again raises the open window, and makes no second one.
  EXPECT_EQ(dialog->ShowDialog(0), Status::Ok);
  // One failed start and one good one make 2; the repeated show counts as a raise instead.
  EXPECT_EQ(application_.starts, 2);
  EXPECT_EQ(application_.raises, 1);
  EXPECT_EQ(application_.titles.size(), 2u) << "the open window keeps its titles";

  // Changed only after the window is open, so the 100 the sinks get shows that the result is read
  // at the close, not at the show.
  application_.result = 100;
  application_.CloseMainFrame();
  EXPECT_EQ(failing->results, std::vector<int>{100});
  EXPECT_EQ(listening->results, std::vector<int>{100});
  // Raised while the flag still stood, cleared afterwards.
  EXPECT_EQ(listening->openWhileRaised, std::vector<automation::Bool>{automation::kTrue});
  ASSERT_EQ(dialog->GetDialogIsOpen(open), Status::Ok);
  EXPECT_EQ(open, automation::kFalse);
  listening->dialog.reset();
  // And it may be shown again.
  EXPECT_EQ(dialog->ShowDialog(0), Status::Ok);
  application_.CloseMainFrame();
  // The fake's result is still 100, and the sinks advised at the start hear the second close
  // without being advised again.
  EXPECT_EQ(listening->results, (std::vector<int>{100, 100}));
}

TEST_F(AutomationEditorDialog, AStartThatFailsLeavesItsReason)
{
  const auto dialog = Make();
  application_.startSucceeds = false;
  const struct {
    std::wstring recorded;
    automation::ErrorKind kind;
    std::wstring text;
  } cases[] = {
      {L"a display is needed", automation::ErrorKind::Refused, L"a display is needed"},
      // A start that gave no reason still says what failed, not what failed before it.
      {L"", automation::ErrorKind::Fail, L"the editor window could not be shown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(automation::ToBool(c.recorded.empty()));
    // Plants a stale NotFound record. In the second case the fake records nothing, so finding
    // NotFound afterwards would mean that ShowDialog had let the old reason through.
    automation::SetErrorInfo(automation::ErrorKind::NotFound, L"an earlier call's reason");
    application_.reason = c.recorded;
    EXPECT_EQ(dialog->ShowDialog(0), Status::Fail);
    const auto info = automation::GetErrorInfo();
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->kind, c.kind);
    EXPECT_EQ(info->text, c.text);
  }
}

TEST_F(AutomationEditorDialog, AClientThatLetsGoWhileTheWindowIsOpenStillHearsTheClose)
{
  const auto sink = std::make_shared<CCloseSink>();
  {
    const auto dialog = Make();
    unsigned cookie = 0;
    ASSERT_EQ(dialog->Advise(sink, cookie), Status::Ok);
    ASSERT_EQ(dialog->ShowDialog(0), Status::Ok);
  }
  // The client's handle went with the block above, so the dialog now lives through the fake's
  // reference.
  ASSERT_NE(application_.shown, nullptr);
  application_.result = 3;
  application_.CloseMainFrame();
  EXPECT_EQ(sink->results, std::vector<int>{3});
  // Back at the base count, so closing the frame released the dialog and the objects it held.
  EXPECT_EQ(automation::CLumbrelModuleFree::Instance().GetLockCount(), baseLocks_);
}

TEST_F(AutomationEditorDialog, AfterEveryReleaseNoLockRemains)
{
  int lastUnlocks = 0;
  // The callback captures a local by reference, so it is taken out again before the test returns.
  automation::CLumbrelModuleFree::Instance().SetLastUnlockCallback([&] { ++lastUnlocks; });
  {
    const auto dialog = Make();
    std::shared_ptr<automation::CCore> core;
    ASSERT_EQ(dialog->GetCore(core), Status::Ok);
    std::shared_ptr<automation::CQuiz> quiz;
    ASSERT_EQ(core->GetCurrentQuiz(quiz), Status::Ok);
    std::shared_ptr<automation::CSkins> skins;
    ASSERT_EQ(core->GetSkins(skins), Status::Ok);
    std::shared_ptr<automation::CSkin> skin;
    // Only one skin is fetched, yet three are counted below, so the collection holds an object for
    // each. The sum is 1 dialog + 1 Core + 1 Quiz + 1 collection + 3 skins + 1 settings + 1
    // compression = 9.
    ASSERT_EQ(skins->GetItem(2, skin), Status::Ok);
    std::shared_ptr<automation::CSettings> settings;
    ASSERT_EQ(core->GetSettings(settings), Status::Ok);
    std::shared_ptr<automation::CCompressionSettings> compression;
    ASSERT_EQ(settings->GetCompression(compression), Status::Ok);
    // The dialog, its Core, the Quiz, the collection with three skins, the settings and
    // their compression object.
    EXPECT_EQ(automation::CLumbrelModuleFree::Instance().GetLockCount(), baseLocks_ + 9);
    ASSERT_EQ(dialog->ShowDialog(0), Status::Ok);
    application_.CloseMainFrame();
  }
  automation::CLumbrelModuleFree::Instance().SetLastUnlockCallback(nullptr);
  EXPECT_EQ(automation::CLumbrelModuleFree::Instance().GetLockCount(), baseLocks_);
  // The count reaches zero once if nothing was locked beforehand; with other locks outstanding it
  // never gets there and the callback stays silent.
  EXPECT_EQ(lastUnlocks, baseLocks_ == 0 ? 1 : 0);
}

TEST_F(AutomationEditorDialog, CreationFailsWithTheCore)
{
  // A Core cannot be made without skins, and the dialog makes its Core during creation, so the
  // failure passes up. Neither the output pointer nor the application's core pointer may be set by
  // then.
  std::filesystem::remove_all(install_ / "skins");
  UsePathSettings();
  std::shared_ptr<CEditorDialog> dialog;
  EXPECT_EQ(CEditorDialog::Create(dialog), Status::Fail);
  EXPECT_EQ(dialog, nullptr);
  EXPECT_EQ(application_.core, nullptr);
}

TEST_F(AutomationEditorDialog, WithoutAnApplicationNothingIsShown)
{
  // Undoes the registration made in SetUp. Creation still succeeds without an application; the
  // calls that need one report Fail.
  automation::SetEditorApplication(nullptr);
  const auto dialog = Make();
  EXPECT_EQ(dialog->ShowDialog(0), Status::Fail);
  std::wstring file;
  EXPECT_EQ(dialog->GetFile(file), Status::Fail);
  EXPECT_EQ(dialog->PutFile(L"/x.quiz"), Status::Fail);
}

}  // namespace
