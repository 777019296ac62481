/*
 * Runs a copy and paste of questions between two real processes. The test spawns the copier
 * program, waits on a pipe for its report, then pastes in its own process through a second
 * clipboard object whose movie is scripted. It compares the order of calls, the question text and
 * the bytes of the written files. The copier object has to outlive the paste, because the spawned
 * program goes on serving the clipboard and its destructor stops it.
 */
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include <libflashplayer/flash_player.h>
#include <libflashplayer/flash_types.h>
#include <libflashplayer/scripted_movie.h>
#include <testsupport/environment_guard.h>
#include <testsupport/scratch_folder.h>
#include <ui/wx_ui.h>

#include "mainframe/quiz_clipboard.h"
#include "wx_test_app.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The copying instance: started with a pipe on its output, stopped when the test ends.
class CCopier {
public:
  explicit CCopier(const std::vector<std::string>& args)
  {
    int pipeEnds[2];
    // On failure both members keep -1, so FirstLine returns an empty string and the destructor has
    // nothing to stop or close.
    if (::pipe(pipeEnds) != 0)
      return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    // The pointers borrow the strings in args, which outlive the spawn call; the list must end
    // with a null pointer.
    for (const std::string& arg : args)
      argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
      pid_ = -1;
    // The parent's write end has to be closed as well, otherwise a copier that exits silently
    // would not end the pipe and FirstLine would wait for its timeout.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    output_ = pipeEnds[0];
  }
  ~CCopier()
  {
    // Waiting after the signal reaps the child, so no zombie process is left behind.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (output_ >= 0)
      ::close(output_);
  }

  // The first line it prints, waiting at most 30 seconds; empty when none comes.
  std::string FirstLine()
  {
    std::string line;
    while (pid_ > 0 && output_ >= 0) {
      pollfd fd{output_, POLLIN, 0};
      // A hang-up also wakes the poll; the read below then returns 0 and ends the loop with what
      // was gathered.
      if (::poll(&fd, 1, 30000) <= 0)
        break;
      char c = 0;
      if (::read(output_, &c, 1) != 1 || c == '\n')
        break;
      line += c;
    }
    return line;
  }

private:
  pid_t pid_ = -1;
  int output_ = -1;
};

boost::shared_ptr<libflashplayer::IFlashType> Text(const std::wstring& text)
{
  return boost::shared_ptr<libflashplayer::IFlashType>(new libflashplayer::CStringType(text));
}

TEST(QuizClipboardGui, QuestionsCopiedInAnotherInstancePasteWithTheSameBytes)
{
  ASSERT_TRUE(ui::testing::StartToolkit()) << "no display";
  testsupport::ScratchFolder scratch;
  const fs::path appData = scratch.path() / "appdata";
  // Set before the copier starts, so the child inherits the same data folder through environ.
  testsupport::EnvironmentGuard xdg("XDG_DATA_HOME", appData.c_str());
  std::string picture;
  // 7 and 256 share no factor, so the 4096 steps produce each byte value exactly 16 times.
  for (int i = 0; i < 4096; ++i)
    picture += static_cast<char>(i * 7 % 256);  // zeros and high bytes included
  const char soundBytes[] = "ID3\x04\x00 sound bytes";
  // The explicit length keeps the embedded zero byte and drops only the literal's terminator.
  const std::string sound(soundBytes, sizeof soundBytes - 1);
  scratch.write("source/pic.png", picture);
  scratch.write("source/clip.mp3", sound);
  fs::create_directories(scratch.path() / "target");

  CCopier copier({QUIZ_CLIPBOARD_COPIER, (scratch.path() / "source").string(), "img1=pic.png", "snd=clip.mp3"});
  ASSERT_EQ(copier.FirstLine(), "copied 1");

  ui::CWxClipboard desktop;
  ui::CScopedInstall<ui::IClipboard> install(desktop);
  auto movie = libflashplayer::CScriptedMovie::Create();
  // One identifier for each of the two pasted resources, handed out in order.
  std::deque<std::wstring> ids = {L"r1", L"r2"};
  movie->OnCall(L"GenerateResourceId", [&](libflashplayer::CScriptedMovie& m, const auto&) {
    m.Answer(L"GenerateResourceId", libflashplayer::CFlashType(Text(ids.front())));
    ids.pop_front();
  });
  movie->Answer(L"GetResourcesMap", libflashplayer::CFlashType(boost::shared_ptr<libflashplayer::IFlashType>(
                                        new libflashplayer::CObjectType)));
  mainframe::CQuizClipboard clipboard;
  clipboard.SetWorkFolder((scratch.path() / "target").wstring());
  clipboard.Initialize(nullptr, std::make_shared<libflashplayer::CFlashPlayer>(movie));
  clipboard.ClipboardContentTypeChanged();
  clipboard.PasteQuestions();
  clipboard.Shutdown();

  std::vector<std::wstring> calls;
  std::wstring questions;
  for (const auto& record : movie->Record().calls) {
    ASSERT_TRUE(record.call);
    calls.push_back(record.call->GetFunctionName());
    if (calls.back() == L"ClipboardContentTypeChanged") {
      EXPECT_EQ(record.call->GetStringArgument(0), L"questions");
    } else if (calls.back() == L"PasteQuestions") {
      questions = record.call->GetStringArgument(0);
    }
  }
  // The resource map is asked for first, then one identifier per resource, and the questions
  // arrive last.
  EXPECT_EQ(calls, (std::vector<std::wstring>{L"ClipboardContentTypeChanged", L"GetResourcesMap",
                                              L"GenerateResourceId", L"GenerateResourceId", L"PasteQuestions"}));
  EXPECT_EQ(questions, L"<questions><question id=\"q1\">Pick the red one &amp; more</question></questions>");
  // Identifier order: img1 first, then snd.
  EXPECT_EQ(testsupport::ScratchFolder::read(scratch.path() / "target" / "r1.png"), picture);
  EXPECT_EQ(testsupport::ScratchFolder::read(scratch.path() / "target" / "r2.mp3"), sound);
}

}  // namespace
