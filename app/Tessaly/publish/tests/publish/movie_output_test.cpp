// The published movie file: the SWF as it is, or the projector image, the movie and the
// trailer; a failed write names the file and leaves no partial output behind.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <testsupport/scratch_folder.h>

#include "projector/movie_trailer.h"
#include "publish/movie_output.h"
#include "publish/publish_exceptions.h"
#include "publish_test_support.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Starts like an uncompressed SWF, with the signature FWS and version 8, and fills the rest with
// one byte value. The first four bytes are written without a check, so the length must be at least
// 4.
Bytes Movie(std::size_t length)
{
  Bytes movie(length, 0x42);
  movie[0] = 'F';
  movie[1] = 'W';
  movie[2] = 'S';
  movie[3] = 8;
  return movie;
}

// The first message has a field for the path and the second has none. The failure cases want the
// path in both, so for the second it has to follow the text after a space.
const char kMessages[] =
    "<message id=\"ERR_CANNOT_CREATE_OUTPUT_FILE\">Cannot create {OUTPUT_FILE_PATH}.</message>"
    "<message id=\"ERR_WRITE_OUTPUT_FILE_ERROR\">Cannot write the output file</message>";

TEST(MovieOutput, ProjectorIsImageMovieTrailer)
{
  const testsupport::ScratchFolder folder;
  const Bytes image = {'#', '!', 'p', '\n'};
  const Bytes movie = Movie(1000);
  const fs::path exe = folder.path() / "unit3.exe";
  publish::WriteProjectorExe(exe.wstring(), image, movie);
  const std::string written = testsupport::ScratchFolder::read(exe);
  ASSERT_EQ(written.size(), 4u + 1000u + 8u);
  EXPECT_EQ(written.substr(0, 4), "#!p\n");
  EXPECT_EQ(written.substr(4, 1000), std::string(movie.begin(), movie.end()));
  // The trailer is a fixed four-byte mark and the movie's length, lowest byte first: 1000 is 0x3E8
  // and is stored as E8 03 00 00. The explicit 8 is needed because the text contains zero bytes,
  // which would otherwise end it early.
  EXPECT_EQ(written.substr(1004), std::string("\x56\x34\x12\xFA\xE8\x03\x00\x00", 8));
  struct stat info {};
  ASSERT_EQ(stat(exe.c_str(), &info), 0);
  // The mask keeps the permission bits: 0755 lets everyone run the file and its owner alone write
  // it.
  EXPECT_EQ(info.st_mode & 0777, 0755u);
  // What the projector reads back is the movie.
  Bytes back;
  std::string error;
  ASSERT_TRUE(projector::ReadEmbeddedMovie(exe.string(), 1u << 20, back, error)) << error;
  EXPECT_EQ(back, movie);
}

TEST(MovieOutput, SwfIsTheMovie)
{
  const testsupport::ScratchFolder folder;
  const fs::path swf = folder.path() / "unit3.swf";
  publish::WriteSwfFile(swf.wstring(), Movie(64));
  const Bytes movie = Movie(64);
  EXPECT_EQ(testsupport::ScratchFolder::read(swf), std::string(movie.begin(), movie.end()));
}

// exe chooses the writer, and image matters just for that one. messageStart is compared with the
// beginning of the error text.
struct FailureCase {
  const char* name;
  bool exe;
  Bytes image;
  Bytes movie;
  bool missingFolder;
  std::wstring messageStart;
};

const FailureCase kFailureCases[] = {
    {"EmptySwf", false, {}, {}, false, L"Cannot write the output file "},
    {"EmptyMovieInExe", true, {'x'}, {}, false, L"Cannot write the output file "},
    {"EmptyProjectorImage", true, {}, Movie(10), false, L"Cannot write the output file "},
    {"SwfInMissingFolder", false, {}, Movie(10), true, L"Cannot create "},
    {"ExeInMissingFolder", true, {'x'}, Movie(10), true, L"Cannot create "},
};

class MovieOutputFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(MovieOutputFailure, NamesTheFileAndLeavesNoPart)
{
  const FailureCase& c = GetParam();
  const publish_tests::ScopedTranslator translator(kMessages);
  const testsupport::ScratchFolder folder;
  // The folder gone is not created, so opening the output must fail there. In the other cases the
  // folder exists and the empty movie or image is the reason to fail.
  const fs::path target = c.missingFolder ? folder.path() / "gone" / "unit3.swf" : folder.path() / "unit3.swf";
  // Puts an older file in place, so the checks below can tell that a failed write neither replaces
  // nor empties it.
  if (!c.missingFolder) folder.write("unit3.swf", "earlier movie");
  try {
    if (c.exe)
      publish::WriteProjectorExe(target.wstring(), c.image, c.movie);
    else
      publish::WriteSwfFile(target.wstring(), c.movie);
    // Reached when the writer throws nothing; FAIL then leaves the test at once.
    FAIL() << "no error";
  } catch (const publish::CQuizPublishException& e) {
    EXPECT_EQ(e.GetMessage().rfind(c.messageStart, 0), 0u) << std::string(e.GetMessage().begin(), e.GetMessage().end());
    EXPECT_NE(e.GetMessage().find(target.wstring()), std::wstring::npos);
    EXPECT_TRUE(e.GetDetail().empty());
  }
  if (c.missingFolder) {
    // The writer must not create the missing folder on its way to the error.
    EXPECT_FALSE(fs::exists(target.parent_path()));
  } else {
    EXPECT_EQ(testsupport::ScratchFolder::read(target), "earlier movie");
    // Nothing but the earlier file is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MovieOutputFailure, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QuizPublishException, TextJoinsTheDetail)
{
  // The detail goes in brackets after the message; without a detail there are no brackets and no
  // trailing space.
  EXPECT_EQ(publish::CQuizPublishException(L"Failed", L"res").GetText(), L"Failed (res)");
  EXPECT_EQ(publish::CQuizPublishException(L"Failed").GetText(), L"Failed");
}

}  // namespace
