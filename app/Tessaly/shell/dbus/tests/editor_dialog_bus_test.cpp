// The EditorDialog over the bus with the program's side played by a fake application: the
// tessaly-automation client shows the editor, waits for the window to close and says whether
// the quiz was saved.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <automation/editor_dialog.h>
#include <automation_dbus/bus_server.h>

#include "automation_fixture.h"
#include "in_process_server.h"

namespace {

namespace fs = std::filesystem;
using namespace automation_dbus;

// Shows nothing; keeps the dialog until the test closes the "window".
class CFakeApplication : public automation::IEditorApplication {
public:
  void SetEditorTitles(const std::wstring& window, const std::wstring&) override { title = window; }
  bool ShowEditorDialog(const std::shared_ptr<automation::CEditorDialog>& dialog) override
  {
    shown = dialog;
    return true;
  }
  void SetFileToOpen(const std::wstring& path) override { file = path; }
  std::wstring GetFileToOpen() const override { return file; }
  int GetEditorResult() const override { return result; }
  void SetCorePointer(libLumbrel::ICore*) override {}

  std::shared_ptr<automation::CEditorDialog> shown;
  std::wstring file;
  std::wstring title;
  int result = 1;
};

class EditorDialogOverTheBus : public automation_test::ScratchInstallation {
protected:
  EditorDialogOverTheBus()
  {
    SetUpInstallation();
    automation::SetEditorApplication(&application_);
  }
  ~EditorDialogOverTheBus() override { automation::SetEditorApplication(nullptr); }

  bool ServeUntil(const std::function<bool()>& done) { return bus_.ServeUntil(done); }

  CFakeApplication application_;
  testsupport::ScratchFolder busFolder_;
  automation_dbus_test::CInProcessServer bus_{busFolder_.path()};
  CBusServer* server_ = &bus_.Server();
};

TEST_F(EditorDialogOverTheBus, EditWaitsForTheWindowAndSaysWhetherTheQuizWasSaved)
{
  const fs::path quiz = scratch_.path() / "quiz.quiz";
  // The editor's result: 1 saved, 2 not saved; 100 and more, a window that could not start.
  const struct {
    int result;
    int exitCode;
    std::string out;
    std::string err;
  } cases[] = {
      {1, 0, "saved\n", ""},
      {2, 0, "not saved\n", ""},
      {105, 1, "", "tessaly-automation: the editor window could not start (code 105)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    application_.result = c.result;
    auto client = std::async(std::launch::async, [&] {
      return automation_dbus_test::RunToEnd(
          {AUTOMATION_CLIENT_PROGRAM, "edit", quiz.string(), "--title", "Course editor"},
          {{"DBUS_SESSION_BUS_ADDRESS", bus_.Address()}});
    });
    ASSERT_TRUE(ServeUntil([&] { return application_.shown != nullptr; }));
    // The client's path and title reached the application, and the dialog reads open.
    EXPECT_EQ(application_.file, quiz.wstring());
    EXPECT_EQ(application_.title, L"Course editor");
    automation::Bool open = automation::kFalse;
    EXPECT_EQ(application_.shown->GetDialogIsOpen(open), automation::Status::Ok);
    EXPECT_EQ(open, automation::kTrue);

    // The user closes the window: the signal reaches the waiting client.
    application_.shown->NotifyDialogClosed();
    application_.shown.reset();
    ASSERT_TRUE(ServeUntil([&] { return client.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    const auto result = client.get();
    EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "The editor is open; waiting for it to close.\n" + c.err);
    // The client released its dialog on the way out.
    EXPECT_TRUE(ServeUntil([&] { return server_->ExportedPaths().empty(); }));
  }
}

TEST_F(EditorDialogOverTheBus, EditEndsWhenTheProgramEndsFirst)
{
  auto client = std::async(std::launch::async, [&] {
    return automation_dbus_test::RunToEnd({AUTOMATION_CLIENT_PROGRAM, "edit", "/tmp/quiz.quiz"},
                                          {{"DBUS_SESSION_BUS_ADDRESS", bus_.Address()}});
  });
  ASSERT_TRUE(ServeUntil([&] { return application_.shown != nullptr; }));
  application_.shown.reset();
  bus_.Stop();
  const auto result = client.get();
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err,
            "The editor is open; waiting for it to close.\ntessaly-automation: the program ended before the editor "
            "closed\n");
}

TEST_F(EditorDialogOverTheBus, AFailedStartIsTheClientsError)
{
  automation::SetEditorApplication(nullptr);
  auto client = std::async(std::launch::async, [&] {
    return automation_dbus_test::RunToEnd({AUTOMATION_CLIENT_PROGRAM, "edit", "relative.quiz"},
                                          {{"DBUS_SESSION_BUS_ADDRESS", bus_.Address()}});
  });
  ASSERT_TRUE(ServeUntil([&] { return client.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  const auto result = client.get();
  EXPECT_EQ(result.exitCode, 1);
  // Without the program's windows SetFile fails before ShowDialog is tried.
  EXPECT_EQ(result.err,
            "tessaly-automation: com.torvane.Tessaly6.Error.Fail: no application serves the editor window in this "
            "process\n");
}

}  // namespace
