/*
 * Checks that CTemporaryFile creates a file in the user's private temporary folder, appends what
 * is written and deletes the file on release. TMPDIR points to a scratch folder before a file is
 * made, because the private folder is looked up there. If that folder is open to others, the
 * object stays closed.
 */
#include "kmtutils/temporary_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "kmtutils/paths.h"
#include "kmtutils/tick_count.h"
#include "testsupport/environment_guard.h"
#include "testsupport/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using kmtutils::CTemporaryFile;
using testsupport::EnvironmentGuard;
using testsupport::ScratchFolder;

TEST(TemporaryFile, LivesInThePrivateFolderUntilReleased)
{
  ScratchFolder scratch;
  const EnvironmentGuard tmpdir("TMPDIR", scratch.path().c_str());
  // A fixed tick count makes the names predictable: the first file gets 41, and the next moves on
  // to 42 because 41 is taken.
  const kmtutils::ScopedTickSource ticks([] { return 41u; });
  const std::wstring temp = kmtutils::GetTempFolder();
  ASSERT_FALSE(temp.empty());

  auto file = std::make_unique<CTemporaryFile>(L"torvaneupdate", L".html");
  ASSERT_TRUE(file->IsOpen());
  EXPECT_EQ(file->GetPath(), temp + L"torvaneupdate41.html");
  ASSERT_TRUE(file->Write("<p>notes</p>", 12));
  ASSERT_TRUE(file->Write("!", 1));
  EXPECT_EQ(ScratchFolder::read(fs::path(file->GetPath())), "<p>notes</p>!");
  struct stat info {};
  ASSERT_EQ(lstat(fs::path(file->GetPath()).c_str(), &info), 0);
  // The mask 077 selects the rights of group and others, none of which may be set.
  EXPECT_EQ(info.st_mode & 077, 0u);

  // A second record never takes the first one's file.
  CTemporaryFile second(L"torvaneupdate", L".html");
  EXPECT_EQ(second.GetPath(), temp + L"torvaneupdate42.html");

  // Replacing the owning pointer releases the previous record.
  const fs::path first = file->GetPath();
  // The new file is created while the old one still exists, so it cannot get the same name; the
  // assignment then deletes the old one.
  file = std::make_unique<CTemporaryFile>(L"torvaneupdate", L".html");
  EXPECT_FALSE(fs::exists(first));
  EXPECT_TRUE(fs::exists(fs::path(file->GetPath())));

  // Copied first, because Release empties the path.
  const fs::path third = file->GetPath();
  file->Release();
  EXPECT_FALSE(file->IsOpen());
  EXPECT_EQ(file->GetPath(), L"");
  EXPECT_FALSE(file->Write("x", 1));
  EXPECT_FALSE(fs::exists(third));
  file->Release();  // twice is harmless
}

TEST(TemporaryFile, StaysClosedWithoutAPrivateFolder)
{
  ScratchFolder shared;
  const EnvironmentGuard tmpdir("TMPDIR", shared.path().c_str());
  const std::string uid = std::to_string(getuid());
  fs::create_directory(shared.path() / ("tessaly-" + uid));
  fs::permissions(shared.path() / ("tessaly-" + uid), fs::perms::all);  // not private: refused

  CTemporaryFile file(L"torvaneupdate", L".html");
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.GetPath(), L"");
  EXPECT_FALSE(file.Write("x", 1));
  // The refused folder must not have received a file either.
  EXPECT_TRUE(fs::is_empty(shared.path() / ("tessaly-" + uid)));
}

}  // namespace
