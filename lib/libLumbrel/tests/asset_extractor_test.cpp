/*
 * Extracts members of a small quiz archive through the asset extractor and checks the bytes at the
 * destination, the error texts and that the temporary base folder ends up empty. The fixture
 * points TempBaseFolder() into its scratch folder, then writes and opens the archive; each test
 * builds an extractor over it. The base folder and the media size limit are process-wide settings
 * changed through returned references, so the old values are put back afterwards.
 */
#include "libLumbrel/asset_extractor.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "libLumbrel/quiz_archive.h"
#include "libLumbrel/temp_base_folder.h"
#include "testsupport/raw_zip.h"
#include "testsupport/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScratchFolder;

class AssetExtractorTest : public ::testing::Test {
protected:
  AssetExtractorTest()
  {
    libLumbrel::TempBaseFolder() = (scratch_.path() / "base").wstring();
    // Mixed-case names and a subfolder give the lookup test something to match loosely. At 3 MiB,
    // big.flv lies between the 1 MiB and 4 MiB limits that the size test sets.
    const auto file = scratch_.write(
        "quiz.quiz", testsupport::BuildRawZip({{"quiz.xml", libLumbrel::kEmptyQuizIndex},
                                               {"pic.png", "picture bytes"},
                                               {"Media/Clip.flv", "video bytes"},
                                               {"Media/list.m3u8", "#EXTM3U\n/etc/secret.ts\n"},
                                               {"list.M3U", "#EXTM3U\n../clip.ts\n"},
                                               {"stream.hls", "#EXTM3U\n"},
                                               {"join.ffconcat", "ffconcat version 1.0\nfile /etc/x.ts\n"},
                                               {"big.flv", std::string(3 * 1024 * 1024, 'v')}}));
    archive_ = std::make_unique<libLumbrel::CQuizArchive>(file.wstring(), false);
  }
  ~AssetExtractorTest() override { libLumbrel::TempBaseFolder() = saved_; }

  // Nothing of the temporary folders stays behind.
  bool BaseIsEmpty() const
  {
    // A base folder that was never created counts as empty. The existence check has to come first
    // because is_empty throws for a missing path.
    const fs::path base = scratch_.path() / "base";
    return !fs::exists(base) || fs::is_empty(base);
  }

  // Initialised before the constructor body redirects the base folder, so it holds the value the
  // destructor restores.
  std::wstring saved_ = libLumbrel::TempBaseFolder();
  ScratchFolder scratch_;
  std::unique_ptr<libLumbrel::CQuizArchive> archive_;
};

TEST_F(AssetExtractorTest, CopiesTheMemberToTheDestinationAndCleansUp)
{
  libLumbrel::CAssetExtractor extractor(archive_.get());
  const struct {
    const wchar_t* source;
    const char* bytes;
  } cases[] = {{L"pic.png", "picture bytes"}, {L"PIC.PNG", "picture bytes"}, {L"media\\clip.FLV", "video bytes"}};
  const fs::path destination = scratch_.path() / "out.bin";
  // The destination already exists, so every round has to replace a file. The last text has 11
  // characters and the one before it 13, so leftover bytes would show in the comparison.
  scratch_.write("out.bin", "older content");
  for (const auto& c : cases) {
    extractor.Extract(c.source, destination.wstring());
    EXPECT_EQ(ScratchFolder::read(destination), c.bytes);
    EXPECT_TRUE(BaseIsEmpty());
  }
}

TEST_F(AssetExtractorTest, MissingOrUnsafeSourcesLeaveNoFile)
{
  libLumbrel::CAssetExtractor extractor(archive_.get());
  const fs::path destination = scratch_.path() / "absent.png";
  // Playlists name other files, so they are never handed out as media.
  for (const wchar_t* source : {L"other.png", L"../pic.png", L"/pic.png", L"Media/../pic.png", L"", L"media/list.m3u8",
                                L"list.M3U", L"stream.hls", L"join.ffconcat"}) {
    try {
      extractor.Extract(source, destination.wstring());
      ADD_FAILURE() << "no error for " << source;
    } catch (const std::runtime_error& e) {
      // A missing member, a path that climbs or is absolute, an empty name and a playlist all end
      // in this same message.
      EXPECT_STREQ(e.what(), "asset source does not exist");
    }
    EXPECT_FALSE(fs::exists(destination));
    EXPECT_TRUE(BaseIsEmpty());
  }
}

TEST_F(AssetExtractorTest, MediaPastTheMediaLimitIsRefusedByName)
{
  libLumbrel::CAssetExtractor extractor(archive_.get());
  const std::uint64_t saved = libLumbrel::MaxMediaMemberSize();
  const fs::path destination = scratch_.path() / "big.flv";
  const struct {
    std::uint64_t limit;
    // The limit is 1024 * 1024 = 1048576 bytes and appears in the message as a plain byte count.
    // An empty text means that extraction must succeed.
    const char* error;
  } cases[] = {{1024 * 1024, "failed to unzip file: \"big.flv\": larger than the limit of 1048576 bytes"},
               {4 * 1024 * 1024, ""}};
  for (const auto& c : cases) {
    libLumbrel::MaxMediaMemberSize() = c.limit;
    std::string error;
    try {
      extractor.Extract(L"big.flv", destination.wstring());
    } catch (const std::runtime_error& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error);
    // The refused case runs first, while no earlier round can have left a file at the destination.
    EXPECT_EQ(fs::exists(destination), *c.error == '\0');
    EXPECT_TRUE(BaseIsEmpty());
  }
  libLumbrel::MaxMediaMemberSize() = saved;
}

TEST_F(AssetExtractorTest, AFailedCopyIsReportedAndRemovesTheTemporaryFolder)
{
  libLumbrel::CAssetExtractor extractor(archive_.get());
  // The parent folder does not exist, so the member is found but cannot be put in place.
  const fs::path destination = scratch_.path() / "missing-folder" / "pic.png";
  try {
    extractor.Extract(L"pic.png", destination.wstring());
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "could not copy asset file");
  }
  EXPECT_FALSE(fs::exists(destination));
  EXPECT_TRUE(BaseIsEmpty());
}

// The unpacked member is moved onto the destination; on another file system it is copied,
// with the same result.
TEST_F(AssetExtractorTest, ADestinationOnAnotherFileSystemGetsACopy)
{
  const fs::path other = "/dev/shm";
  struct stat here {}, there {};
  ASSERT_EQ(::stat(scratch_.path().c_str(), &here), 0);
  ASSERT_EQ(::stat(other.c_str(), &there), 0) << "this test needs /dev/shm, on a file system of its own";
  ASSERT_NE(here.st_dev, there.st_dev) << "this test needs /dev/shm on another file system than " << scratch_.path();
  // This path lies outside the scratch folder, so the process id keeps parallel runs apart and the
  // test removes the file itself.
  const fs::path destination = other / ("asset-extractor-test-" + std::to_string(::getpid()) + ".bin");
  libLumbrel::CAssetExtractor extractor(archive_.get());
  for (const fs::path& target : {scratch_.path() / "same.bin", destination}) {
    extractor.Extract(L"Media/Clip.flv", target.wstring());
    EXPECT_EQ(ScratchFolder::read(target), "video bytes") << target;
    EXPECT_TRUE(BaseIsEmpty()) << target;
  }
  fs::remove(destination);
}

}  // namespace
