/*
 * Checks that temporary_folder creates or adopts a folder, reports its path and deletes it with
 * its contents on destruction unless told to keep it. Create takes a fixed name, while
 * CreateUnique tries the plain name first and then adds the tick count, going up by one until a
 * name is free. An object holds one folder and refuses a second; a failed attempt leaves it empty
 * and ready for another. Inner blocks in the tests end the object's life so that the deletion can
 * be seen.
 */
#include "kmtutils/temporary_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <stdexcept>

#include "kmtutils/error.h"
#include "kmtutils/tick_count.h"
#include "testsupport/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using kmtutils::temporary_folder;
using testsupport::ScratchFolder;

TEST(TemporaryFolder, DeletesItsFolderUnlessKept)
{
  ScratchFolder scratch;
  for (const bool keep : {false, true}) {
    std::wstring path;
    {
      temporary_folder folder;
      EXPECT_EQ(folder.GetPath(), L"");
      folder.CreateUnique(scratch.wpath(), L"tvx", L".tmp", 10000);
      path = folder.GetPath();
      // The plain name is free, so no number is added.
      EXPECT_EQ(path, scratch.wpath() + L"/tvx.tmp");
      scratch.write("tvx.tmp/a.txt", "a");
      scratch.write("tvx.tmp/sub/b.txt", "b");
      folder.SetKeep(keep);
    }
    EXPECT_EQ(fs::exists(path), keep) << keep;
    // Clears the kept folder, which nothing else deletes before the scratch folder goes.
    if (keep) fs::remove_all(path);
  }

  {
    temporary_folder folder;
    folder.Create(scratch.wpath() + L"/again/");
    // The slash at the end is dropped from the stored path.
    EXPECT_EQ(folder.GetPath(), scratch.wpath() + L"/again");
    folder.SetKeep(true);
    folder.SetKeep(false);  // deletion is back on
  }
  EXPECT_FALSE(fs::exists(scratch.path() / "again"));
}

TEST(TemporaryFolder, RemovesLinksWithoutTouchingWhatTheyPointTo)
{
  ScratchFolder scratch;
  const auto kept = scratch.write("outside/precious.txt", "precious");
  scratch.write("outside/sub/also.txt", "also");
  std::wstring path;
  {
    temporary_folder folder;
    // The base does not exist yet and is created on the way.
    folder.CreateUnique(scratch.wpath() + L"/base", L"", L"", 10000);
    path = folder.GetPath();
    // One link to a folder at the top and one to a file a level deeper; following either during
    // deletion would destroy what lies outside.
    fs::create_directory_symlink(scratch.path() / "outside", fs::path(path) / "link");
    fs::create_directories(fs::path(path) / "nested");
    fs::create_symlink(kept, fs::path(path) / "nested" / "file-link");
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(ScratchFolder::read(kept), "precious");
  EXPECT_EQ(ScratchFolder::read(scratch.path() / "outside" / "sub" / "also.txt"), "also");
}

TEST(TemporaryFolder, CreateUniqueNeverTakesAnExistingFolder)
{
  ScratchFolder scratch;
  // The value is above 2147483647, so a signed or masked number would show in the names.
  const kmtutils::ScopedTickSource ticks([] { return 4000000000u; });  // written unmasked
  scratch.write("p.tmp/theirs.txt", "theirs");
  scratch.write("4000000000/theirs.txt", "theirs");

  temporary_folder named;
  named.CreateUnique(scratch.wpath(), L"p", L".tmp", 10000);
  EXPECT_EQ(named.GetPath(), scratch.wpath() + L"/p4000000000.tmp");

  temporary_folder bare;  // no prefix or suffix: never the base itself, numbered at once
  bare.CreateUnique(scratch.wpath() + L"/", L"", L"", 10000);
  // The folder 4000000000 is taken, so the count moves on by one.
  EXPECT_EQ(bare.GetPath(), scratch.wpath() + L"/4000000001");

  EXPECT_EQ(ScratchFolder::read(scratch.path() / "p.tmp" / "theirs.txt"), "theirs");
  EXPECT_EQ(ScratchFolder::read(scratch.path() / "4000000000" / "theirs.txt"), "theirs");
  EXPECT_TRUE(fs::is_empty(named.GetPath()));
}

TEST(TemporaryFolder, CreateUniqueGivesUpAfterTheBoundPlusTwo)
{
  ScratchFolder scratch;
  const kmtutils::ScopedTickSource ticks([] { return 100u; });
  for (const char* taken : {"p", "p100", "p101", "p102"}) fs::create_directory(scratch.path() / taken);

  temporary_folder folder;
  try {
    // A bound of 2 allows the plain name and the numbers 100, 101 and 102; p103 would be the fifth
    // attempt.
    folder.CreateUnique(scratch.wpath(), L"p", L"", 2);  // four attempts: all taken
    ADD_FAILURE() << "no error";
  } catch (const kmtutils::error& e) {
    EXPECT_EQ(e.message(), L"failed to create temporary folder");
  }
  EXPECT_EQ(folder.GetPath(), L"");
  EXPECT_FALSE(fs::exists(scratch.path() / "p103"));

  // The same object can be used again, since the failure left it without a folder.
  folder.CreateUnique(scratch.wpath(), L"p", L"", 3);  // the fifth attempt is free
  EXPECT_EQ(folder.GetPath(), scratch.wpath() + L"/p103");
}

TEST(TemporaryFolder, AdoptsAnExistingFolderOnlyWhenAsked)
{
  ScratchFolder scratch;
  scratch.write("existing/old.txt", "old");
  const std::wstring existing = scratch.wpath() + L"/existing";
  {
    temporary_folder folder;
    try {
      folder.Create(existing);
      ADD_FAILURE() << "an existing folder was taken";
    } catch (const kmtutils::error& e) {
      EXPECT_EQ(e.message(), L"cannot create temporary folder \"" + existing + L"\"");
    }
    // Without a path the destructor has nothing to delete, which is what protects the existing
    // folder.
    EXPECT_EQ(folder.GetPath(), L"");
  }
  EXPECT_EQ(ScratchFolder::read(scratch.path() / "existing" / "old.txt"), "old");
  {
    temporary_folder folder;
    // Adopting means owning: the folder goes at the end of the block, together with the file that
    // was there before.
    folder.CreateOrAdopt(existing + L"/");
    EXPECT_EQ(folder.GetPath(), existing);
  }
  EXPECT_FALSE(fs::exists(scratch.path() / "existing"));
}

TEST(TemporaryFolder, RefusedRequests)
{
  ScratchFolder scratch;
  // A plain file, below which no folder can be created.
  scratch.write("file", "x");

  temporary_folder folder;
  EXPECT_THROW(folder.Create(L""), std::invalid_argument);
  EXPECT_THROW(folder.CreateOrAdopt(L""), std::invalid_argument);
  try {
    folder.CreateUnique(L"", L"p", L"", 10000);
    ADD_FAILURE() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "basePath is empty");
  }
  // Names may not climb out of the base.
  EXPECT_THROW(folder.CreateUnique(scratch.wpath() + L"/base", L"../x", L"", 10000), std::invalid_argument);
  EXPECT_FALSE(fs::exists(scratch.path() / "x"));
  EXPECT_THROW(folder.Create(scratch.wpath() + L"/file/sub"), kmtutils::error);

  // The failures above left the object empty, so this succeeds; from here on further requests are
  // logic errors.
  folder.Create(scratch.wpath() + L"/first");
  try {
    folder.Create(scratch.wpath() + L"/second");
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error& e) {
    // The text is compared because invalid_argument is a logic_error too and would be caught here
    // as well.
    EXPECT_STREQ(e.what(), "folder has been already created");
  }
  try {
    folder.CreateUnique(scratch.wpath(), L"p", L"", 10000);
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "logic error occurred during folder generation");
  }
  // The refused requests neither change the path nor leave folders behind.
  EXPECT_EQ(folder.GetPath(), scratch.wpath() + L"/first");
  EXPECT_FALSE(fs::exists(scratch.path() / "second"));
  EXPECT_FALSE(fs::exists(scratch.path() / "p"));
}

TEST(TemporaryFolder, RelativePathsResolveAgainstTheCurrentFolder)
{
  ScratchFolder scratch;
  const auto previous = fs::current_path();
  // The current folder belongs to the whole process, so it is put back below, after the object has
  // deleted its folder.
  fs::current_path(scratch.path());
  {
    temporary_folder folder;
    folder.CreateUnique(L"base", L"w", L"", 10000);
    // The stored path is absolute although the base was relative.
    EXPECT_EQ(folder.GetPath(), scratch.wpath() + L"/base/w");
    EXPECT_TRUE(fs::is_directory(scratch.path() / "base" / "w"));
  }
  fs::current_path(previous);
  EXPECT_FALSE(fs::exists(scratch.path() / "base" / "w"));
}

TEST(TemporaryFolder, RelativePathsNeedACurrentFolder)
{
  ScratchFolder scratch;
  // The destructor puts the current folder back even when the test ends early, and before the
  // scratch folder is deleted, because it is declared after it.
  struct RestoreCurrentFolder {
    fs::path previous = fs::current_path();
    ~RestoreCurrentFolder() { fs::current_path(previous); }
  } restore;
  fs::create_directory(scratch.path() / "gone");
  fs::current_path(scratch.path() / "gone");
  // The process now stands in a deleted folder, so asking for the current folder fails.
  fs::remove(scratch.path() / "gone");

  // Without a current folder a relative name must not land below the root.
  const std::wstring name = L"tessaly-no-current-folder";
  temporary_folder folder;
  try {
    folder.Create(name);
    ADD_FAILURE() << "no error";
  } catch (const kmtutils::error& e) {
    EXPECT_EQ(e.message(), L"cannot create temporary folder \"" + name + L"\"");
  }
  try {
    folder.CreateUnique(name, L"p", L"", 10000);
    ADD_FAILURE() << "no error";
  } catch (const kmtutils::error& e) {
    EXPECT_EQ(e.message(), L"failed to create temporary folder");
  }
  EXPECT_EQ(folder.GetPath(), L"");
  // The place where the name would end up if it were joined to the root.
  const fs::path wrong = fs::path("/") / name;
  EXPECT_FALSE(fs::exists(wrong));
  // Tidies up after a failed check; an error in doing so is ignored.
  std::error_code ignored;
  if (fs::exists(wrong)) fs::remove_all(wrong, ignored);
}

}  // namespace
