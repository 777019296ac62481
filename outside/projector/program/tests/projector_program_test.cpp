// The projector program as a learner's copy of it: the movie comes back out of its own file,
// and a damaged copy ends at once with a reason instead of playing something else.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <testsupport/scratch_folder.h>

#include "projector/movie_trailer.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScratchFolder;

// The explicit count of 4 replaces four filler bytes with the four-byte header, so Movie(100)
// stays 100 bytes long.
std::string Movie(std::size_t length)
{
  std::string movie(length, '\x24');
  movie.replace(0, 4, std::string("FWS\x08", 4));
  return movie;
}

// The length is taken as given and need not match the movie before it; the bad copies rely on
// that.
std::string Trailer(std::uint32_t length)
{
  const auto bytes = projector::MakeMovieTrailer(length);
  return std::string(bytes.begin(), bytes.end());
}

// Runs the copy with the arguments and no display; its exit code and what it said.
int RunCopy(const fs::path& program, const std::vector<std::string>& args, std::string& said)
{
  const fs::path errors = program.parent_path() / "stderr.txt";
  const pid_t child = fork();
  if (child == 0) {
    // The pointers refer to the caller's strings, which outlive the exec, and execve needs the
    // null at the end.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    FILE* sink = std::freopen(errors.c_str(), "w", stderr);
    (void)sink;
    // Only PATH is passed on, so neither DISPLAY nor WAYLAND_DISPLAY reaches the program even when
    // the tests run on a desktop.
    char* env[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
    execve(program.c_str(), argv.data(), env);
    // Reached only when execve fails; _exit keeps the forked child from running the test program's
    // own exit handlers.
    _exit(127);
  }
  int status = 0;
  // Waiting first means the error text is complete when it is read.
  waitpid(child, &status, 0);
  said = ScratchFolder::read(errors);
  // A program ended by a signal gives -1, which matches no exit code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path MakeCopy(const ScratchFolder& folder, const std::string& tail)
{
  const fs::path copy = folder.path() / "quiz.exe";
  folder.write("quiz.exe", ScratchFolder::read(TESSALY_PROJECTOR) + tail);
  // The written file must be made executable before execve will run it.
  fs::permissions(copy, fs::perms::owner_all);
  return copy;
}

TEST(ProjectorProgram, ExtractGivesTheMovieBack)
{
  const ScratchFolder folder;
  const std::string movie = Movie(1000);
  const fs::path copy = MakeCopy(folder, movie + Trailer(1000));
  std::string said;
  ASSERT_EQ(RunCopy(copy, {"--extract", (folder.path() / "out.swf").string()}, said), 0) << said;
  EXPECT_EQ(ScratchFolder::read(folder.path() / "out.swf"), movie);
}

struct BadCopyCase {
  const char* name;
  std::string tail;
  std::string reason;
};

// Each tail breaks one thing. NoMarker ends in filler where the trailer should be, Cut names about
// 2 GB with only 100 movie bytes, OverLong names 256 MiB plus one byte, and NotAMovie has a
// fitting trailer behind bytes without a movie signature.
const BadCopyCase kBadCopies[] = {
    {"NoMarker", Movie(100), "no marker"},
    {"Cut", Movie(100) + Trailer(0x7FFFFFF0), "beyond the start"},
    {"OverLong", Movie(100) + Trailer(256u * 1024u * 1024u + 1u), ""},
    {"NotAMovie", std::string(100, 'x') + Trailer(100), "no Flash movie"},
};

class ProjectorBadCopy : public ::testing::TestWithParam<BadCopyCase> {};

TEST_P(ProjectorBadCopy, EndsWithAReason)
{
  const BadCopyCase& c = GetParam();
  const ScratchFolder folder;
  const fs::path copy = MakeCopy(folder, c.tail);
  std::string said;
  // Extract mode keeps the missing display out of the result, so the failure comes from the copy
  // itself.
  EXPECT_NE(RunCopy(copy, {"--extract", (folder.path() / "out.swf").string()}, said), 0);
  // A find at position 0 means the message starts with the program's name, so it came from the
  // projector and not from a failed exec.
  EXPECT_EQ(said.rfind("tessaly-projector: ", 0), 0u) << said;
  EXPECT_NE(said.find(c.reason), std::string::npos) << said;
  EXPECT_FALSE(fs::exists(folder.path() / "out.swf"));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProjectorBadCopy, ::testing::ValuesIn(kBadCopies),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectorProgram, WithoutADisplayItSaysSo)
{
  const ScratchFolder folder;
  // The copy is intact, so reading the movie succeeds and the run gets as far as Play's display
  // test, which returns 3.
  const fs::path copy = MakeCopy(folder, Movie(100) + Trailer(100));
  std::string said;
  EXPECT_EQ(RunCopy(copy, {}, said), 3);
  EXPECT_NE(said.find("no display"), std::string::npos) << said;
}

}  // namespace
