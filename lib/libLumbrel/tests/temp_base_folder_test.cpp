/*
 * Checks how the base folder for temporary files is chosen and prepared. TempBaseFolder gives
 * access to a shared string, and GetTempBaseFolder reads it, fills in a default when it is empty,
 * creates the folder and returns its path with a slash at the end, or an empty string when the
 * folder is refused.
 */
#include "libLumbrel/temp_base_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "kmtutils/paths.h"
#include "kmtutils/unicode.h"
#include "testsupport/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace libLumbrel;
using testsupport::ScratchFolder;

// Puts the process-wide base back after the test.
class TempBaseFolderTest : public ::testing::Test {
protected:
  ~TempBaseFolderTest() override { TempBaseFolder() = saved_; }

private:
  std::wstring saved_ = TempBaseFolder();
};

// Uses lstat, so a link would report its own mode and not its target's. The mask drops the file
// type bits.
mode_t ModeOf(const fs::path& path)
{
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST_F(TempBaseFolderTest, DefaultsBelowThePrivateTemporaryFolder)
{
  TempBaseFolder().clear();
  const std::wstring base = GetTempBaseFolder();
  EXPECT_EQ(base, kmtutils::GetTempFolder() + L"Examora/");
  // The default is stored back in the shared string.
  EXPECT_EQ(TempBaseFolder(), base);
  EXPECT_TRUE(fs::is_directory(kmtutils::EncodeUtf8(base)));
}

TEST_F(TempBaseFolderTest, ASetBaseIsMadePrivateAndChecked)
{
  ScratchFolder scratch;
  TempBaseFolder() = (scratch.path() / "new" / "base").wstring();
  EXPECT_EQ(GetTempBaseFolder(), (scratch.path() / "new" / "base").wstring() + L"/");
  EXPECT_EQ(ModeOf(scratch.path() / "new" / "base"), 0700);
  // Parent folders created on the way are private too.
  EXPECT_EQ(ModeOf(scratch.path() / "new"), 0700);

  fs::create_directory(scratch.path() / "real");
  fs::create_directory_symlink(scratch.path() / "real", scratch.path() / "link");
  const std::wstring refused[] = {(scratch.path() / "link").wstring(), (scratch.path() / "link").wstring() + L"/",
                                  L"relative/base", scratch.write("file", "x").wstring()};
  for (const auto& base : refused) {
    TempBaseFolder() = base;
    EXPECT_EQ(GetTempBaseFolder(), L"") << base;
  }
}

}  // namespace
