// Two running editors on one quiz file, each its own process: the second never replaces the
// file the first has open, and an editor killed in the middle of a save leaves its file as the
// old or the new quiz, whole, with its backup copy.

#include "editor_window_fixture.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include <editor/backup.h>
#include <kmtutils/file_data.h>
#include <kmtutils/file_lock.h>
#include <win32/constants.h>

namespace {

using namespace editor_test;

// The other editor: its standard input and output, and the process.
class CInstance {
public:
  CInstance(const std::string& mode, const fs::path& install, const fs::path& temp, const fs::path& quiz)
  {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
      ::execl(EDITOR_INSTANCE_PROGRAM, EDITOR_INSTANCE_PROGRAM, mode.c_str(), install.c_str(), temp.c_str(), quiz.c_str(),
              TESSALY_TEST_DATA "/messages.xml", static_cast<char*>(nullptr));
      _exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
  }
  ~CInstance()
  {
    Kill();
    if (input_ >= 0) ::close(input_);
    if (output_ >= 0) ::close(output_);
  }

  // The next line it writes; empty when none comes within the time or it has ended.
  std::string ReadLine(std::chrono::milliseconds within = std::chrono::seconds(60))
  {
    const auto deadline = std::chrono::steady_clock::now() + within;
    for (;;) {
      const std::size_t end = pending_.find('\n');
      if (end != std::string::npos) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd poll{output_, POLLIN, 0};
      if (::poll(&poll, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0))) <= 0) return {};
      char buffer[256];
      const ssize_t count = ::read(output_, buffer, sizeof buffer);
      if (count <= 0) return {};
      pending_.append(buffer, static_cast<std::size_t>(count));
    }
  }

  // Ends its input: a holding editor lets its quiz go and ends. Its exit status.
  int Finish()
  {
    ::close(input_);
    input_ = -1;
    return Wait();
  }

  void Kill()
  {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }

  bool Started() const { return pid_ > 0; }

private:
  int Wait()
  {
    int status = 0;
    if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string pending_;
};

class TwoInstances : public SaveQuizTest {
protected:
  TwoInstances()
  {
    // The other editor's installation is this one's; its temporary base is its own.
    InstallMovies();
    fs::create_directories(scratch_.path() / "temp2");
    fs::permissions(scratch_.path() / "temp2", fs::perms::owner_all, fs::perm_options::replace);
  }
  // The preference is the process's: the tests after this one find it as they expect.
  ~TwoInstances() override { SetMakeBackups(0); }

  std::unique_ptr<CInstance> Start(const std::string& mode, const fs::path& quiz)
  {
    auto instance = std::make_unique<CInstance>(mode, scratch_.path() / "install", scratch_.path() / "temp2", quiz);
    EXPECT_TRUE(instance->Started());
    return instance;
  }
};

TEST_F(TwoInstances, TheSecondsSaveAsOntoTheFirstsOpenFileIsRefusedAndTheFileUnchanged)
{
  auto window = Opened();
  fs::create_directories(scratch_.path() / "theirs");
  const fs::path theirs = testsupport::BuildAllKindsQuizArchive(scratch_.path() / "theirs").file;
  const std::string before = testsupport::ScratchFolder::read(theirs);
  auto first = Start("hold", theirs);
  ASSERT_EQ(first->ReadLine(), "open") << "the first editor opened its quiz";

  dialogs_.QueueFiles(std::vector<std::wstring>{theirs.wstring()});
  boxes_.QueueAnswer(win32::IDNO);
  EXPECT_FALSE(window->SaveQuizAs(false));
  ASSERT_EQ(boxes_.Calls().size(), 1u);
  EXPECT_EQ(boxes_.Calls()[0].text, theirs.wstring() + L" ist in einem anderen Fenster offen");
  EXPECT_EQ(testsupport::ScratchFolder::read(theirs), before);
  EXPECT_EQ(window->GetCurrentQuizPath(), quiz_.file.wstring());
  // Nor does an export replace it.
  dialogs_.QueueFiles(std::vector<std::wstring>{theirs.wstring()});
  boxes_.QueueAnswer(win32::IDNO);
  EXPECT_FALSE(window->SaveQuizAs(true));
  EXPECT_EQ(testsupport::ScratchFolder::read(theirs), before);

  // Once the first editor has let the file go, the save goes through.
  EXPECT_EQ(first->Finish(), 0);
  dialogs_.QueueFiles(std::vector<std::wstring>{theirs.wstring()});
  EXPECT_TRUE(window->SaveQuizAs(false));
  EXPECT_EQ(boxes_.Calls().size(), 2u);
  EXPECT_EQ(SavedQuizXml(theirs), "<quiz><title>Saved</title></quiz>");
}

// A large quiz, saved again and again by the other editor, which is killed at one moment after
// another: the file always opens as one of the quizzes it held, whole, and the backup copy is
// a whole marked copy of the file as it was opened.
TEST_F(TwoInstances, AnEditorKilledWhileSavingLeavesTheOldOrTheNewQuiz)
{
  SetMakeBackups(1);
  fs::create_directories(scratch_.path() / "big");
  const fs::path quiz = scratch_.path() / "big" / "large.quiz";
  // Pictures of noise do not compress: each save writes every byte again.
  std::string slides, assets;
  std::vector<testsupport::QuizArchiveMember> members;
  for (int i = 0; i < 10; ++i) {
    const std::string id = "p" + std::to_string(i);
    slides += "<essayQuestion id=\"s" + std::to_string(i) + "\" imageId=\"" + id + "\"><direction>slide " +
              std::to_string(i) + "</direction></essayQuestion>";
    assets += "<image id=\"" + id + "\" src=\"" + id + ".png\"/>";
    std::string noise(400 * 1024, '\0');
    std::mt19937 random(static_cast<unsigned>(i));
    for (char& c : noise) c = static_cast<char>(random());
    members.push_back({id + ".png", noise});
  }
  const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" "
                          "title=\"opened\" type=\"graded\"><assets>" + assets + "</assets><questions>" + slides + "</questions></quiz>";
  members.insert(members.begin(), {"quiz.xml", xml});
  testsupport::WriteQuizArchive(quiz, members);
  const auto titled = [&](const std::string& title) {
    std::string text = xml;
    text.replace(text.find("title=\"opened\""), 14, "title=\"" + title + "\"");
    return text;
  };
  const fs::path backup = scratch_.path() / "big" / "large Sicherung.quiz";
  const std::string marker(kBackupMarker, kBackupMarkerSize);

  // How long this machine takes: the first save (with its backup copy) and a later one.
  std::chrono::milliseconds firstSave{}, laterSave{};
  {
    auto editor = Start("save", quiz);
    ASSERT_EQ(editor->ReadLine(), "open");
    const auto opened = std::chrono::steady_clock::now();
    ASSERT_EQ(editor->ReadLine(), "saved 1");
    const auto first = std::chrono::steady_clock::now();
    ASSERT_EQ(editor->ReadLine(), "saved 2");
    firstSave = std::chrono::duration_cast<std::chrono::milliseconds>(first - opened);
    laterSave = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - first);
  }
  for (const auto& entry : fs::directory_iterator(scratch_.path() / "temp2")) fs::remove_all(entry.path());
  // Moments after the open, as shares of the first two saves: from before the backup copy to
  // the middle of the second save, and a few at random.
  const double span = static_cast<double>((firstSave + laterSave).count());
  std::vector<int> kills;
  for (const double share : {0.0, 0.02, 0.05, 0.1, 0.2, 0.3, 0.45, 0.6, 0.7, 0.8, 0.9, 0.97})
    kills.push_back(static_cast<int>(share * span));
  std::mt19937 random(93);
  for (int i = 0; i < 3; ++i) kills.push_back(static_cast<int>(random() % static_cast<unsigned>(span + 1)));
  int beforeTheFirstSave = 0;
  int afterASave = 0;
  for (const int after : kills) {
    SCOPED_TRACE("killed " + std::to_string(after) + " ms after the open");
    const std::string opened = testsupport::ScratchFolder::read(quiz);
    const std::string backupBefore = fs::exists(backup) ? testsupport::ScratchFolder::read(backup) : std::string();
    {
      auto editor = Start("save", quiz);
      ASSERT_EQ(editor->ReadLine(), "open");
      std::this_thread::sleep_for(std::chrono::milliseconds(after));
      editor->Kill();
      (editor->ReadLine(std::chrono::milliseconds(0)).empty() ? beforeTheFirstSave : afterASave) += 1;
    }
    // The killed editor's own temporary folder goes, as the next start of the program would
    // not find it either.
    for (const auto& entry : fs::directory_iterator(scratch_.path() / "temp2")) fs::remove_all(entry.path());

    // The file is one whole quiz: the one it opened or one of its saves.
    libLumbrel::CCore reader;
    ASSERT_NO_THROW(reader.OpenQuiz(quiz.wstring()));
    std::string text;
    ASSERT_TRUE(kmtutils::ReadFileFromZip(quiz.wstring(), L"quiz.xml", text));
    EXPECT_TRUE(text == titled("opened") || text == titled("first") || text == titled("second")) << text.substr(0, 200);
    for (std::size_t i = 1; i < members.size(); ++i) {
      std::string bytes;
      ASSERT_TRUE(kmtutils::ReadFileFromZip(quiz.wstring(), kmtutils::Utf8ToWString(members[i].name), bytes)) << members[i].name;
      EXPECT_TRUE(bytes == members[i].bytes) << members[i].name;
    }
    // The backup copy: the one before, or the file as this editor opened it, marked.
    if (fs::exists(backup)) {
      const std::string copy = testsupport::ScratchFolder::read(backup);
      EXPECT_TRUE(copy == opened + marker || (!backupBefore.empty() && copy == backupBefore)) << "a whole backup copy";
    }
    // Nothing else is left beside the quiz but the killed save's own temporary file, which the
    // next save clears away.
    kmtutils::RemoveStaleReplacingFiles((scratch_.path() / "big").wstring());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch_.path() / "big")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    const std::vector<std::string> withBackup{"large Sicherung.quiz", "large.quiz"};
    EXPECT_TRUE(names == withBackup || names == std::vector<std::string>(1, "large.quiz")) << testing::PrintToString(names);
    ASSERT_FALSE(HasFatalFailure());
  }
  RecordProperty("first_save_ms", static_cast<int>(firstSave.count()));
  RecordProperty("later_save_ms", static_cast<int>(laterSave.count()));
  // The moments fell both into the first save (with its backup copy) and into later ones.
  EXPECT_GE(beforeTheFirstSave, 2);
  EXPECT_GE(afterASave, 2);
}

}  // namespace
