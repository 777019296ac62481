// The program's editor window shown for one of several EditorDialogs of a client, over the
// bus that starts the program (the sanitizer build of the stage): the window works on the
// core of the dialog it shows whatever other dialog the client lets go, and no client swaps
// the quiz under it.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <automation_dbus/names.h>
#include <automation_dbus/proxy.h>
#include <testsupport/quiz_archive_builder.h>

#include "quiet_core_proxy.h"
#include "staged_installation.h"
#include "started_server.h"

namespace {

namespace bus = com::torvane::Tessaly6;
namespace fs = std::filesystem;
using namespace automation_dbus;

class ShownEditorOnTheBus : public automation_dbus_test::CStartedServerTest {
protected:
  // The error a call answers with: its name and its text; empty when it succeeds.
  template <typename Call>
  static std::pair<std::string, std::string> ErrorOf(Call&& call)
  {
    try {
      call();
    } catch (const sdbus::Error& error) {
      return {error.getName(), error.getMessage()};
    }
    return {};
  }
};

TEST_F(ShownEditorOnTheBus, TheWindowWorksOnTheShownDialogsCoreWhichNoClientMaySwap)
{
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
  const fs::path prefix = scratch_.path() / "prefix";
  const fs::path program = program_test::MakeInstallation(prefix);
  const fs::path quiz = scratch_.path() / "client-lesson.quiz";
  testsupport::WriteQuizArchive(
      quiz, {{"quiz.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" "
                          "title=\"Lesson\" type=\"graded\"><questions><essayQuestion id=\"s1\"><direction>Why?</direction>"
                          "</essayQuestion></questions></quiz>"}});
  StartBus(prefix / "etc" / "tessaly" / "registry.db", program.string(), true);
  auto connection = Connect();
  CProxy<bus::Server_proxy> root(*connection, kRootPath);

  // Two dialogs; the first is shown with the client's quiz; the second, the newest, goes.
  const std::string shown = root.CreateEditorDialog();
  const std::string other = root.CreateEditorDialog();
  automation_dbus_test::QuietDialogProxy dialog(*connection, shown);
  dialog.SetFile(quiz.string());
  dialog.ShowDialog(0);
  root.Release(other);
  const pid_t pid = ServerProcess(*connection);
  ASSERT_GT(pid, 0);

  // The editor opens the quiz on its core once the page has started, after the call: the
  // shown dialog's core then holds it, and the program is still there.
  automation_dbus_test::QuietCoreProxy core(*connection, dialog.GetCore());
  std::string title;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (title != "Lesson" && ::kill(pid, 0) == 0 && std::chrono::steady_clock::now() < deadline) {
    try {
      title = CProxy<bus::IQuiz_proxy>(*connection, core.GetCurrentQuiz()).GetTitle();
    } catch (const sdbus::Error&) {
      title.clear();
    }
    if (title != "Lesson") std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  ASSERT_EQ(title, "Lesson") << (::kill(pid, 0) == 0 ? "the editor never opened the quiz" : "the program ended");

  // A client reads the editor's quiz on that core, and cannot swap it.
  CProxy<bus::IQuiz_proxy> current(*connection, core.GetCurrentQuiz());
  EXPECT_EQ(current.GetTitle(), "Lesson");
  const std::string reason =
      "The quiz of this Core is open in the editor window; close the window before opening or creating another.";
  const std::string elsewhere = (scratch_.path() / "elsewhere.quiz").string();
  EXPECT_EQ(ErrorOf([&] { core.OpenQuiz(quiz.string()); }), std::make_pair(std::string(kErrorInUse), reason));
  EXPECT_EQ(ErrorOf([&] { core.CreateNewQuiz(elsewhere); }), std::make_pair(std::string(kErrorInUse), reason));
  EXPECT_FALSE(fs::exists(elsewhere));
  // A Core of the client's own is its own to use.
  automation_dbus_test::QuietCoreProxy free(*connection, root.CreateCore());
  EXPECT_EQ(ErrorOf([&] { free.CreateNewQuiz(elsewhere); }), std::make_pair(std::string(), std::string()));

  // The editor's core still works: its quiz publishes through the installation's engine.
  const fs::path out = scratch_.path() / "out" / "lesson.swf";
  fs::create_directories(out.parent_path());
  EXPECT_EQ(ErrorOf([&] { current.GenerateFlashQuizResources(out.string()); }), std::make_pair(std::string(), std::string()));
  EXPECT_TRUE(fs::is_regular_file(out));
  EXPECT_EQ(::kill(pid, 0), 0) << "the program is still there";

  // Without its bus the program ends, window and all.
  bus_.reset();
  EXPECT_TRUE(EndsSoon(pid));
}

}  // namespace
