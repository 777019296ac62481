/*
 * Checks that PatchSwfVideoHeader changes one byte of a movie file or leaves it untouched. Each
 * parameterized case writes its bytes to a scratch file, runs the patch and compares the whole
 * file with the expected bytes, so a stray write or a changed length fails too. Separate tests pin
 * the fixture's header size, on which the offsets rest, and the handling of missing files.
 */
#include <gtest/gtest.h>

#include "libmediaconv/MediaEncoder.h"
#include "swf_fixture.h"
#include "testsupport/scratch_folder.h"

namespace libmediaconv {
namespace {

using testsupport::ScratchFolder;

TEST(SwfVideoHeader, FixtureHeaderIsTwentyOneBytes)
{
  EXPECT_EQ(test::SwfHeader550x400().size(), 21u);
}

struct PatchCase {
  const char* name;
  std::string bytes;
  int format;
  int patched_at;  // -1: the file stays as it was
};

// Must stay in the namespace of PatchCase, where GoogleTest finds it by argument-dependent lookup;
// failures then show the case name instead of raw object bytes.
void PrintTo(const PatchCase& c, std::ostream* out) { *out << c.name; }

class SwfVideoHeaderPatch : public testing::TestWithParam<PatchCase> {};

TEST_P(SwfVideoHeaderPatch, SetsOnlyTheByteNineteenBeforeVideoPastTheHeader)
{
  ScratchFolder folder;
  const auto file = folder.write("movie.swf", GetParam().bytes);
  PatchSwfVideoHeader(file.wstring(), GetParam().format);
  std::string expected = GetParam().bytes;
  if (GetParam().patched_at >= 0) expected[static_cast<std::size_t>(GetParam().patched_at)] = 1;
  EXPECT_EQ(ScratchFolder::read(file), expected);
}

std::string TwoVideos()
{
  // Only the first occurrence counts: one inside the header zone hides a later one.
  std::string bytes = test::SwfWithVideoAt(39);
  // Were this one used, byte 281 (300 - 19) would change.
  bytes.replace(300, 5, "video");
  return bytes;
}

std::string VideoAfterZero()
{
  std::string bytes = test::SwfWithVideoAt(600);
  bytes[100] = '\0';
  return bytes;
}

// The target is the offset minus 19: 40 gives 21, the first byte past the header, while 39 gives
// 20, still inside it. "video" at 1019 ends exactly at byte 1024; at 1020 it crosses that limit.
// Names must be unique and alphanumeric for GoogleTest.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwfVideoHeaderPatch,
    testing::Values(PatchCase{"At40", test::SwfWithVideoAt(40), 0, 21},
                    PatchCase{"At39", test::SwfWithVideoAt(39), 0, -1},
                    PatchCase{"At19", test::SwfWithVideoAt(19), 0, -1},
                    PatchCase{"At18", test::SwfWithVideoAt(18), 0, -1},
                    PatchCase{"LastSearchedPlace", test::SwfWithVideoAt(1019), 0, 1000},
                    PatchCase{"PastTheFirstKilobyte", test::SwfWithVideoAt(1020), 0, -1},
                    PatchCase{"FarPast", test::SwfWithVideoAt(1050), 0, -1},
                    PatchCase{"ZeroBytesDoNotEndTheSearch", VideoAfterZero(), 0, 581},
                    PatchCase{"FirstOccurrenceOnly", TwoVideos(), 0, -1},
                    PatchCase{"Compressed", test::SwfWithVideoAt(40, 'C'), 0, -1},
                    PatchCase{"NotAMovie", test::SwfWithVideoAt(40, 'X'), 0, -1},
                    PatchCase{"ShortFile", test::SwfWithVideoAt(40, 'F', 45), 0, 21},
                    PatchCase{"TruncatedHeader", test::SwfHeader550x400().substr(0, 12), 0, -1},
                    PatchCase{"Flv", test::SwfWithVideoAt(40), 1, -1},
                    PatchCase{"Mp3", test::SwfWithVideoAt(40), 2, -1},
                    PatchCase{"Wav", test::SwfWithVideoAt(40), 3, -1}),
    [](const testing::TestParamInfo<PatchCase>& info) { return info.param.name; });

TEST(SwfVideoHeader, MissingFilesAreNeitherMadeNorReported)
{
  ScratchFolder folder;
  EXPECT_NO_THROW(PatchSwfVideoHeader((folder.path() / "missing.swf").wstring(), 0));
  // Fails if the patch opens the file in a mode that creates it.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing.swf"));
  EXPECT_NO_THROW(PatchSwfVideoHeader(L"", 0));
}

}  // namespace
}  // namespace libmediaconv
