// With a display, a failing uploader also says why in an error box on the screen.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <testsupport/scratch_folder.h>

extern char** environ;

namespace {

// Starts the program with this process's environment (the display and its authority),
// writing its standard output or error to the files given.
pid_t Start(std::vector<std::string> args, const std::string& out, const std::string& err)
{
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!out.empty()) posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!err.empty()) posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

TEST(UploaderBoxGui, FailureIsShownInAnErrorBoxAndOnStandardError)
{
  const char* display = std::getenv("DISPLAY");
  ASSERT_TRUE(display && *display) << "no display";
  testsupport::ScratchFolder capture;
  const std::string errors = (capture.path() / "stderr").string();
  const pid_t pid = Start({TESSALY_UPLOADER, "9"}, {}, errors);
  ASSERT_GT(pid, 0);

  // The box is a top-level window titled "Uploader" that stays until someone answers it.
  bool shown = false;
  std::string windows;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!shown && std::chrono::steady_clock::now() < deadline) {
    const std::string listing = (capture.path() / "windows").string();
    int listed = 0;
    waitpid(Start({"/usr/bin/xwininfo", "-root", "-tree"}, listing, "/dev/null"), &listed, 0);
    windows = testsupport::ScratchFolder::read(listing);
    shown = windows.find("\"Uploader\"") != std::string::npos;
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the uploader did not wait for its box";
  kill(pid, SIGTERM);
  waitpid(pid, &status, 0);
  EXPECT_TRUE(shown) << windows;
  EXPECT_NE(testsupport::ScratchFolder::read(errors).find("torvaneuploader: the first argument must be the mode"),
            std::string::npos);
}

}  // namespace
