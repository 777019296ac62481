/*
 * Checks three things against real files in scratch folders: the stage size read from a movie
 * file, whether an installation has what the movie host needs, and the script that unpacks the
 * player. Swf builds small movies byte by byte, so the expected pixel sizes follow from the twips
 * passed in. Each test makes its own scratch folder, and the cases are tables whose names appear
 * in the failure trace. The last test runs tar and bash as child processes and judges the script
 * by its exit code and by what is left on disk.
 */
#include "moviehost/movie_stage.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include <testsupport/run_program.h>
#include <testsupport/scratch_folder.h>

namespace moviehost {
namespace {
namespace fs = std::filesystem;

// A SWF of the stage rectangle (twips), "FWS" or "CWS", with one End tag.
std::string Swf(std::int32_t xMax, std::int32_t yMax, bool compressed)
{
  // Bits per coordinate, signed, so a maximum above 32767 twips would not fit.
  const int bits = 16;
  std::vector<bool> rect;
  // The rectangle opens with a five-bit field holding that width, then come xMin, xMax, yMin and
  // yMax, highest bit first.
  for (int i = 4; i >= 0; --i) rect.push_back((bits >> i) & 1);
  for (std::int32_t value : {0, xMax, 0, yMax})
    for (int i = bits - 1; i >= 0; --i) rect.push_back((value >> i) & 1);
  std::string body;
  // Packs 5 + 4 * 16 = 69 bits into 9 bytes; the bound check in the inner loop fills the last 3
  // bits with zeros.
  for (std::size_t i = 0; i < rect.size(); i += 8) {
    unsigned char byte = 0;
    for (std::size_t j = 0; j < 8; ++j) byte = static_cast<unsigned char>(byte << 1 | (i + j < rect.size() && rect[i + j]));
    body += static_cast<char>(byte);
  }
  // The explicit length is needed because the literal starts with a zero byte and would otherwise
  // give an empty string.
  body += std::string("\x00\x18\x01\x00\x00\x00", 6);  // 24 fps, 1 frame, End
  // The length counts the 8 header bytes and the unpacked body, here 8 + 15 = 23, for the
  // compressed form too.
  const std::uint32_t length = static_cast<std::uint32_t>(8 + body.size());
  std::string header = compressed ? "CWS" : "FWS";
  header += '\x0a';
  // Lowest byte first: 23 becomes 17 00 00 00 in hex.
  for (int i = 0; i < 4; ++i) header += static_cast<char>(length >> (8 * i));
  if (!compressed) return header + body;
  std::vector<unsigned char> packed(compressBound(body.size()));
  // Goes in as the buffer's capacity and comes back as the bytes really written, which cut off the
  // unused tail below.
  uLongf size = packed.size();
  compress(packed.data(), &size, reinterpret_cast<const Bytef*>(body.data()), body.size());
  return header + std::string(packed.begin(), packed.begin() + static_cast<long>(size));
}

TEST(MovieStage, ReadsTheSizeOfSwfsAndPagesAndGivesNothingForTheRest)
{
  testsupport::ScratchFolder scratch;
  const std::string meta = "<html><head><title>t</title>";
  struct Case {
    // Also the name of the file written, so its extension takes part in the case.
    const char* name;
    std::string content;
    // Pixels, at 20 twips each: 11000 gives 550, and 15999 (799.95) must round to 800. An empty
    // size means that none is found.
    CStageSize size;
  };
  const Case cases[] = {
      {"a.swf", Swf(11000, 8000, false), {550, 400}},
      {"b.SWF", Swf(15999, 12000, true), {800, 600}},
      {"truncated.swf", Swf(11000, 8000, false).substr(0, 9), {}},
      {"zws.swf", "ZWS\x0a" + std::string(20, '\0'), {}},
      {"page.html", meta + "<meta name=\"movie-stage\" content=\"640 480\"></head>", {640, 480}},
      {"quotes.htm", meta + "<META content='1024  768' NAME='movie-stage'/>", {1024, 768}},
      {"other.html", meta + "<meta name=\"viewport\" content=\"1 2\"><meta name=\"movie-stage\" content=\"3 4\">", {3, 4}},
      {"one.html", meta + "<meta name=\"movie-stage\" content=\"640\">", {}},
      {"words.html", meta + "<meta name=\"movie-stage\" content=\"wide high\">", {}},
      {"none.html", meta + "</head><body>640 480</body>", {}},
      {"late.html", std::string(70 * 1024, ' ') + "<meta name=\"movie-stage\" content=\"1 2\">", {}},
      {"movie.txt", "<meta name=\"movie-stage\" content=\"1 2\">", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetMovieStageSize(scratch.write(c.name, c.content)), c.size);
  }
  // A missing file and a folder must give the empty size as well, not an error.
  EXPECT_EQ(GetMovieStageSize(scratch.path() / "missing.swf"), CStageSize{});
  EXPECT_EQ(GetMovieStageSize(scratch.path()), CStageSize{});
}

TEST(MovieStage, TheHostIsAvailableOnlyWithEveryPageFileAndThePlayer)
{
  const char* const files[] = {"moviehost/bridge.js", "moviehost/swf.html", "moviehost/swf.js",
                               "moviehost/ruffle/ruffle.js"};
  {
    testsupport::ScratchFolder install;
    for (const char* file : files) install.write(file, "x");
    EXPECT_TRUE(IsMovieHostAvailable(install.path()));
  }
  // Leaves out one file per round, in a fresh folder, so each file is shown to be required by
  // itself.
  for (const char* missing : files) {
    SCOPED_TRACE(missing);
    testsupport::ScratchFolder install;
    // Comparing pointers is enough here, as both loops take them from the same array.
    for (const char* file : files)
      if (file != missing) install.write(file, "x");
    EXPECT_FALSE(IsMovieHostAvailable(install.path()));
    fs::create_directories(install.path() / missing);  // a folder is no file
    EXPECT_FALSE(IsMovieHostAvailable(install.path()));
  }
}

// The fetch script checks the tarball before it unpacks anything, and an unpacked player
// already there stays as it was.
TEST(FetchRuffle, RefusesATarballOfAnotherIntegrityAndLeavesTheFolderAlone)
{
  testsupport::ScratchFolder scratch;
  scratch.write("src/package/ruffle.js", "not the pinned player");
  const fs::path tarball = scratch.path() / "ruffle-0.6.0.tgz";
  // Stops the test on failure: without a tarball, a refusal by the script would prove nothing
  // about the integrity check.
  ASSERT_EQ(testsupport::RunProgram({"tar", "-czf", tarball.string(), "-C", (scratch.path() / "src").string(), "package"}), 0);
  const std::string script = std::string(TESSALY_SOURCE_ROOT) + "/scripts/fetch-ruffle";
  struct Case {
    const char* name;
    bool installed;  // an earlier player is in the folder
  };
  for (const Case c : {Case{"fresh", false}, Case{"over an earlier one", true}}) {
    SCOPED_TRACE(c.name);
    // Each case has a parent folder of its own, so anything the script leaves beside the
    // destination shows up in the listing. The second name also puts spaces in the paths.
    const fs::path parent = scratch.path() / c.name;
    fs::create_directories(parent);
    const fs::path dest = parent / "ruffle";
    if (c.installed) scratch.write(fs::path(c.name) / "ruffle/ruffle.js", "earlier");
    std::string output;
    const int code = testsupport::RunProgram(
        {"env", "TESSALY_RUFFLE_DIR=" + dest.string(), "bash", script, "--tarball", tarball.string()}, &output);
    EXPECT_EQ(code, 1);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(parent)) left.push_back(entry.path().filename().string());
    if (c.installed) {
      EXPECT_EQ(left, std::vector<std::string>{"ruffle"});
      EXPECT_EQ(testsupport::ScratchFolder::read(dest / "ruffle.js"), "earlier");
      // The refused tarball must not leave its mark on the earlier player either.
      EXPECT_FALSE(fs::exists(dest / ".integrity"));
    } else {
      // The message is evaluated only on failure, when the list has at least one entry, so front()
      // is not called on an empty one.
      EXPECT_TRUE(left.empty()) << left.front();
    }
  }
}

}  // namespace
}  // namespace moviehost
