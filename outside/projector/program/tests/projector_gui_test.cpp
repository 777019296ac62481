// A learner's copy of the projector on a display: it shows the movie in a window, keeps it
// in a private folder while it plays, and ends with 0 once the window is closed.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <testsupport/quiz_archive_builder.h>
#include <testsupport/scratch_folder.h>

#include "projector/movie_trailer.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::ScratchFolder;

// Every movie.swf below the folder: the projector's private copies.
std::vector<fs::path> PlayingCopies(const fs::path& folder)
{
  std::vector<fs::path> copies;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error))
    if (it->path().filename() == "movie.swf") copies.push_back(it->path());
  return copies;
}

TEST(ProjectorWindow, ShowsTheMovieAndEndsWhenClosed)
{
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
  const ScratchFolder folder;
  const std::string movie = testsupport::MakeSwfMovie(320, 240);
  const auto trailer = projector::MakeMovieTrailer(static_cast<std::uint32_t>(movie.size()));
  const fs::path copy = folder.path() / "quiz.exe";
  folder.write("quiz.exe",
               ScratchFolder::read(TESSALY_PROJECTOR) + movie + std::string(trailer.begin(), trailer.end()));
  fs::permissions(copy, fs::perms::owner_all);
  const fs::path temp = folder.path() / "tmp";
  fs::create_directories(temp);

  const pid_t child = fork();
  if (child == 0) {
    setenv("TMPDIR", temp.c_str(), 1);
    setenv("TESSALY_MACHINE_HIVE", TESSALY_STAGE_HIVE, 1);
    // WebKit's own leaks and casts are not the projector's to report.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    setenv("UBSAN_OPTIONS", "suppressions=" MOVIEHOST_UBSAN_SUPPRESSIONS, 1);
    execl(copy.c_str(), copy.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }

  // The movie plays from a private copy while the window is up.
  std::vector<fs::path> copies;
  for (int i = 0; i < 300 && copies.empty(); ++i) {
    std::this_thread::sleep_for(100ms);
    copies = PlayingCopies(temp);
  }
  ASSERT_EQ(copies.size(), 1u);

  // The window is on the screen: the display is no longer one flat colour. A loaded machine
  // takes a while to draw it, so the screen is read until it shows or a minute has passed.
  const fs::path shot = folder.path() / "colours.txt";
  int colours = 0;
  for (int i = 0; i < 120 && colours <= 1; ++i) {
    std::this_thread::sleep_for(500ms);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << "the projector ended while it should play";
    const pid_t camera = fork();
    if (camera == 0) {
      if (!std::freopen(shot.c_str(), "w", stdout)) _exit(126);
      execl("/usr/bin/import", "import", "-window", "root", "-format", "%k", "info:", static_cast<char*>(nullptr));
      _exit(127);
    }
    int cameraStatus = 0;
    ASSERT_EQ(waitpid(camera, &cameraStatus, 0), camera);
    ASSERT_TRUE(WIFEXITED(cameraStatus) && WEXITSTATUS(cameraStatus) == 0);
    colours = std::atoi(ScratchFolder::read(shot).c_str());
  }
  EXPECT_GT(colours, 1) << "the screen stayed one flat colour";

  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << "the projector ended while it should play";
  kill(child, SIGTERM);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(PlayingCopies(temp).empty());
}

}  // namespace
