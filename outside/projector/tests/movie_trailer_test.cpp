// The projector finds its movie from the end of its own file; every damaged or foreign file
// is refused with a reason before anything of the claimed size is read.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <testsupport/scratch_folder.h>

#include "projector/movie_trailer.h"

namespace {

std::string Bytes(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Only the first four bytes look like a movie, signature and version; the rest is filler. The
// length must be at least 4, since movie[3] is written.
std::string Movie(std::size_t length, char first = 'F')
{
  std::string movie(length, '\x11');
  movie[0] = first;
  movie[1] = 'W';
  movie[2] = 'S';
  movie[3] = 8;
  return movie;
}

TEST(MovieTrailer, ThousandByteMovie)
{
  // 1000 is 0x3E8, so its low byte E8 comes first, then 03. The explicit length 8 keeps the two
  // zero bytes, at which a plain literal would end.
  EXPECT_EQ(Bytes(projector::MakeMovieTrailer(1000)), std::string("\x56\x34\x12\xFA\xE8\x03\x00\x00", 8));
}

// An empty reason marks a row that must succeed. The failing rows leave the movie empty, which
// checks that nothing half read is handed out.
struct ReadCase {
  const char* name;
  std::string file;
  std::uint32_t maxLength;
  std::string movie;   // expected on success
  std::string reason;  // part of the error otherwise
};

const std::string kImage = "#!projector image\n";

// Each failing row is built to reach one particular check. Cut has 18 + 500 = 518 bytes before its
// trailer, fewer than the claimed 1000. OverLong sets the limit one below the length. HugeLength
// allows the largest 32-bit length, so only the file's size can refuse it.
std::vector<ReadCase> ReadCases()
{
  const std::string movie = Movie(1000);
  const std::string compressed = Movie(40, 'C');
  const std::string trailer = Bytes(projector::MakeMovieTrailer(1000));
  return {
      {"Whole", kImage + movie + trailer, 1u << 20, movie, ""},
      {"Compressed", kImage + compressed + Bytes(projector::MakeMovieTrailer(40)), 1u << 20, compressed, ""},
      {"MovieAlone", movie + trailer, 1u << 20, movie, ""},
      {"NoMarker", kImage + movie + std::string(8, '\0'), 1u << 20, "", "no marker"},
      {"Cut", kImage + movie.substr(0, 500) + trailer, 1u << 20, "", "beyond the start"},
      {"TooShort", std::string("\x56\x34\x12", 3), 1u << 20, "", "too short"},
      {"OverLong", kImage + movie + trailer, 999, "", "larger than the allowed 999"},
      {"NoFlash", kImage + std::string(1000, 'x') + trailer, 1u << 20, "", "no Flash movie"},
      {"HugeLength", kImage + movie + std::string("\x56\x34\x12\xFA\xFF\xFF\xFF\xFF", 8), 0xFFFFFFFFu, "",
       "beyond the start"},
  };
}

class ReadEmbedded : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadEmbedded, GivesTheMovieOrWhy)
{
  const ReadCase& c = GetParam();
  const testsupport::ScratchFolder folder;
  const auto path = folder.write("quiz.exe", c.file);
  // Starts with old content, so that a refusal must be seen to clear it.
  std::vector<unsigned char> movie{1, 2, 3};
  std::string error;
  const bool read = projector::ReadEmbeddedMovie(path.string(), c.maxLength, movie, error);
  EXPECT_EQ(read, c.reason.empty()) << error;
  EXPECT_EQ(Bytes(movie), c.movie);
  if (!c.reason.empty()) {
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ReadEmbedded, ::testing::ValuesIn(ReadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadEmbeddedFile, MissingFileAndFolder)
{
  const testsupport::ScratchFolder folder;
  std::vector<unsigned char> movie;
  std::string error;
  EXPECT_FALSE(projector::ReadEmbeddedMovie((folder.path() / "none.exe").string(), 1000, movie, error));
  EXPECT_EQ(error, "cannot read the file");
  // Unlike the missing file, the folder does open, so this call reaches the test for a regular
  // file.
  EXPECT_FALSE(projector::ReadEmbeddedMovie(folder.path().string(), 1000, movie, error));
  EXPECT_EQ(error, "cannot read the file");
}

}  // namespace
