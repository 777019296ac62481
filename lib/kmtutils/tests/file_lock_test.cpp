#include "kmtutils/file_lock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <testsupport/ordinary_user.h>
#include <testsupport/scratch_folder.h>

namespace fs = std::filesystem;
using kmtutils::CFileLock;
using Access = kmtutils::CFileLock::Access;

namespace {

// A descriptor of the file holding a read lock, as a read-only editor holds it; -1 on failure.
int ReadLocked(const fs::path& file)
{
  const int fd = ::open(file.c_str(), O_RDONLY);
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  if (fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A process of its own that takes a lock (the function answers whether it did) and holds it
// until this object goes.
class CLockingProcess {
public:
  explicit CLockingProcess(const std::function<bool()>& take)
  {
    if (::pipe(ready_) != 0 || ::pipe(release_) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      const char ok = take() ? '1' : '0';
      (void)!::write(ready_[1], &ok, 1);
      char done;
      (void)!::read(release_[0], &done, 1);
      _exit(0);
    }
    char ok = 0;
    holds_ = child_ > 0 && ::read(ready_[0], &ok, 1) == 1 && ok == '1';
  }
  ~CLockingProcess() { Release(); }

  bool Holds() const { return holds_; }
  // The process lets go and ends.
  void Release()
  {
    if (child_ > 0) {
      (void)!::write(release_[1], "x", 1);
      int status = 0;
      ::waitpid(child_, &status, 0);
      child_ = -1;
    }
    for (int& fd : {std::ref(ready_[0]), std::ref(ready_[1]), std::ref(release_[0]), std::ref(release_[1])}) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  }

private:
  int ready_[2] = {-1, -1};
  int release_[2] = {-1, -1};
  pid_t child_ = -1;
  bool holds_ = false;
};

// Whoever holds the file first, what a second editor gets, and what a third gets once the
// first has let go: a read-only editor holds a read lock only when no one writes.
struct HolderCase {
  const char* test;
  bool first_reads;  // a reader's lock first (as a read-only editor holds), else an editor's write lock
  Access second;
  Access third;
};

class FileLockHolders : public testing::TestWithParam<HolderCase> {};

TEST_P(FileLockHolders, SecondEditorGetsWhatTheFirstLeaves)
{
  const auto& c = GetParam();
  testsupport::ScratchFolder folder;
  const auto file = folder.write("q.quiz", "quiz");
  const std::wstring path = file.wstring();
  CFileLock first;
  int reader = -1;
  if (c.first_reads) {
    reader = ReadLocked(file);
    ASSERT_GE(reader, 0);
  } else {
    ASSERT_EQ(first.Lock(path), Access::ReadWrite);
  }
  CFileLock second;
  EXPECT_EQ(second.Lock(path), c.second);
  EXPECT_EQ(second.GetPath(), path);
  EXPECT_TRUE(second.IsLocked());
  first.Unlock();
  if (reader >= 0) ::close(reader);
  CFileLock third;
  EXPECT_EQ(third.Lock(path), c.third);
}

INSTANTIATE_TEST_SUITE_P(Table, FileLockHolders,
                         testing::Values(
                             // The second only reads, unlocked: it does not keep others from writing later.
                             HolderCase{"AfterAWriter", false, Access::ReadOnly, Access::ReadWrite},
                             // The second's read lock outlives the first reader's.
                             HolderCase{"AfterAReader", true, Access::ReadOnly, Access::ReadOnly}),
                         [](const testing::TestParamInfo<HolderCase>& info) { return std::string(info.param.test); });

// Whether a save may replace the file: any editor's lock on it, also a read-only editor's,
// says that it is open elsewhere.
struct HeldCase {
  const char* test;
  int holder;  // 0 none, 1 an editor's lock, 2 a reader's read lock, 3 another process's write lock
  bool held;
};

class FileLockHeldElsewhere : public testing::TestWithParam<HeldCase> {};

TEST_P(FileLockHeldElsewhere, SaysWhetherAnEditorHoldsTheFile)
{
  const auto& c = GetParam();
  testsupport::ScratchFolder folder;
  const auto file = folder.write("q.quiz", "quiz");
  CFileLock editor;
  int reader = -1;
  std::unique_ptr<CLockingProcess> other;
  if (c.holder == 1) {
    ASSERT_EQ(editor.Lock(file.wstring()), Access::ReadWrite);
  } else if (c.holder == 2) {
    reader = ReadLocked(file);
    ASSERT_GE(reader, 0);
  } else if (c.holder == 3) {
    // The other process's own copy of this lock holds the file until that process ends.
    CFileLock theirs;
    other = std::make_unique<CLockingProcess>([&] { return theirs.Lock(file.wstring()) == Access::ReadWrite; });
    ASSERT_TRUE(other->Holds());
  }
  EXPECT_EQ(CFileLock::IsHeldElsewhere(file.wstring()), c.held);
  other.reset();
  if (reader >= 0) ::close(reader);
  editor.Unlock();
  EXPECT_FALSE(CFileLock::IsHeldElsewhere(file.wstring())) << "every holder has let go";
  EXPECT_FALSE(CFileLock::IsHeldElsewhere((folder.path() / "missing.quiz").wstring()));
}

INSTANTIATE_TEST_SUITE_P(Table, FileLockHeldElsewhere,
                         testing::Values(HeldCase{"NoOne", 0, false}, HeldCase{"AnEditorHere", 1, true},
                                         HeldCase{"AReadOnlyEditor", 2, true},
                                         HeldCase{"AnEditorInAnotherProcess", 3, true}),
                         [](const testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.test); });

TEST(FileLock, FreeFileIsReadWriteAndReleasedOnUnlockAndDestruction)
{
  testsupport::ScratchFolder folder;
  const std::wstring path = folder.write("q.quiz", "quiz").wstring();
  {
    CFileLock lock;
    EXPECT_EQ(lock.Lock(path), Access::ReadWrite);
    lock.Unlock();
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_EQ(lock.GetAccess(), Access::None);
    CFileLock other;
    EXPECT_EQ(other.Lock(path), Access::ReadWrite);
  }
  CFileLock after;
  EXPECT_EQ(after.Lock(path), Access::ReadWrite) << "destruction drops the lock";
}

// Closing some other descriptor of the file in this process must not drop the lock.
TEST(FileLock, SurvivesAnotherDescriptorOfTheFileBeingClosed)
{
  testsupport::ScratchFolder folder;
  const auto file = folder.write("q.quiz", "quiz");
  CFileLock lock;
  ASSERT_EQ(lock.Lock(file.wstring()), Access::ReadWrite);
  const int fd = ::open(file.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ::close(fd);
  CFileLock second;
  EXPECT_EQ(second.Lock(file.wstring()), Access::ReadOnly);
}

TEST(FileLock, MovedLockKeepsTheFile)
{
  testsupport::ScratchFolder folder;
  const std::wstring path = folder.write("q.quiz", "quiz").wstring();
  CFileLock staged;
  ASSERT_EQ(staged.Lock(path), Access::ReadWrite);
  CFileLock current;
  current = std::move(staged);
  EXPECT_FALSE(staged.IsLocked());
  EXPECT_EQ(current.GetAccess(), Access::ReadWrite);
  EXPECT_EQ(current.GetPath(), path);
  CFileLock second;
  EXPECT_EQ(second.Lock(path), Access::ReadOnly);
}

TEST(FileLock, WriteLockOfAnotherProcessGivesReadOnly)
{
  testsupport::ScratchFolder folder;
  const auto file = folder.write("q.quiz", "quiz");
  CLockingProcess other([&] {
    const int fd = ::open(file.c_str(), O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0;
  });
  ASSERT_TRUE(other.Holds());
  CFileLock lock;
  const Access access = lock.Lock(file.wstring());
  other.Release();
  EXPECT_EQ(access, Access::ReadOnly);
  CFileLock later;
  EXPECT_EQ(later.Lock(file.wstring()), Access::ReadWrite) << "the other process has ended; a read-only editor blocks no one";
}

// Permissions apply to an ordinary user only; the attempts drop root.
TEST(FileLock, PermissionsDecideTheAccess)
{
  struct Case {
    const char* name;
    fs::perms mode;
    Access expected;
  } cases[] = {
      {"writable", fs::perms::owner_read | fs::perms::owner_write, Access::ReadWrite},
      {"read-only", fs::perms::owner_read, Access::ReadOnly},
      {"unreadable", fs::perms::none, Access::None},
  };
  for (const auto& c : cases) {
    testsupport::ScratchFolder folder;
    const auto file = folder.write("q.quiz", "quiz");
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
      ::chmod(folder.path().c_str(), 0755);
    }
    fs::permissions(file, c.mode);
    const std::wstring path = file.wstring();
    const int result = testsupport::RunAsOrdinaryUser([&] {
      CFileLock lock;
      return static_cast<int>(lock.Lock(path));
    });
    EXPECT_EQ(result, static_cast<int>(c.expected)) << c.name;
  }
  testsupport::ScratchFolder folder;
  CFileLock missing;
  EXPECT_EQ(missing.Lock((folder.path() / "missing.quiz").wstring()), Access::None);
  EXPECT_FALSE(missing.IsLocked());
  EXPECT_TRUE(missing.GetPath().empty());
}

}  // namespace
