/*
 * Exercises whole-file reading, writing, copying and comparing, the raw CFileHandle and the
 * COutputFile writer on real files in a scratch folder. The rule under test is that a target
 * changes only by a complete replacement: bytes gather in a temporary file, which takes the
 * target's place once writing has succeeded and, for COutputFile, Commit() has been called.
 * Failures are therefore provoked with full devices, size limits, permissions and odd kinds of
 * path, after which the old content must stand. Others() looks for temporary files left behind,
 * and FileSizeLimit makes writes break off partway.
 */
#include "kmtutils/file_data.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kmtutils/error.h"
#include "testsupport/ordinary_user.h"
#include "testsupport/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScratchFolder;

std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Files in the folder apart from the named ones: a left-over temporary file shows here.
std::vector<std::string> Others(const fs::path& folder, const std::vector<std::string>& known)
{
  // The directory iterator does not skip dot files, so hidden temporary names are seen too.
  std::vector<std::string> others;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
  }
  return others;
}

// Lets the process write no file beyond `bytes`, so writes past it fail with EFBIG.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes)
  {
    getrlimit(RLIMIT_FSIZE, &previous_);
    // The default action of SIGXFSZ ends the process; with the signal ignored, the write returns
    // an error that the code under test has to handle.
    previous_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previous_;
    // Only the soft limit is lowered. The hard limit stays, which lets the destructor raise the
    // soft one again without privileges.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit()
  {
    setrlimit(RLIMIT_FSIZE, &previous_);
    signal(SIGXFSZ, previous_handler_);
  }

private:
  rlimit previous_ {};
  sighandler_t previous_handler_ = nullptr;
};

TEST(WholeFiles, WriteAndLoadRoundTrip)
{
  ScratchFolder scratch;
  std::string binary(70000, '\0');
  // Since 7 is odd, i * 7 runs through all 256 byte values before repeating, zeros and line ends
  // included.
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 7);
  const std::vector<std::string> contents = {"", "x", binary};
  // Both files are rewritten on each turn, so the later turns also cover replacing an existing
  // file, and the empty string covers a file of size zero.
  for (const auto& bytes : contents) {
    const std::wstring a = scratch.wpath() + L"/a.bin";
    // One path uses the Windows separator, so both spellings go through writing, loading and the
    // size queries.
    const std::wstring b = scratch.wpath() + L"\\b.bin";
    ASSERT_TRUE(kmtutils::WriteFile(a, bytes));
    ASSERT_TRUE(kmtutils::WriteFileData(b, Bytes(bytes)));
    EXPECT_EQ(kmtutils::LoadFileData(a), Bytes(bytes));
    EXPECT_EQ(kmtutils::LoadFileData(b), Bytes(bytes));
    EXPECT_EQ(kmtutils::GetFileSize(a), bytes.size());
    EXPECT_EQ(kmtutils::CDataBuffer(b).GetSize(), bytes.size());
    EXPECT_EQ(kmtutils::CDataBuffer(b).GetData(), Bytes(bytes));
  }
  EXPECT_TRUE(Others(scratch.path(), {"a.bin", "b.bin"}).empty());
}

TEST(WholeFiles, FailuresAreReported)
{
  ScratchFolder scratch;
  scratch.write("old.txt", "old");
  fs::create_directory(scratch.path() / "folder");
  const std::wstring root = scratch.wpath();

  // The targets fail for different reasons: no parent folder, a folder in place of a file, a
  // device, and a name with an embedded zero. C calls would cut that last name at the zero and hit
  // old.txt, hence the check of its content below.
  for (const std::wstring& target : {root + L"/missing/x.txt", root + L"/folder", std::wstring(L"/dev/full"),
                                    root + std::wstring(L"/old.txt\0.evil", 13)}) {
    EXPECT_FALSE(kmtutils::WriteFile(target, "data")) << target;
    EXPECT_FALSE(kmtutils::WriteFileData(target, Bytes("data"))) << target;
  }
  EXPECT_EQ(ScratchFolder::read(scratch.path() / "old.txt"), "old");
  // A replacement by rename could have put an ordinary file where the device node was.
  EXPECT_TRUE(fs::is_character_file("/dev/full"));

  // A named pipe without a writer would block an ordinary open for good.
  ASSERT_EQ(mkfifo((scratch.path() / "pipe").c_str(), 0600), 0);
  kmtutils::CFileHandle pipe;
  EXPECT_FALSE(pipe.Open((root + L"/pipe").c_str(), kmtutils::GENERIC_READ, 0, kmtutils::OPEN_EXISTING, 0));

  // Loading and asking for the size report the same causes under different messages, each ending
  // in the path exactly as passed in. The pipe must fail here as well, not wait for a writer.
  for (const std::wstring& path : {root + L"/missing.txt", root + L"/folder", root + L"/pipe"}) {
    try {
      kmtutils::LoadFileData(path);
      ADD_FAILURE() << "no error for " << path;
    } catch (const kmtutils::error& e) {
      EXPECT_EQ(e.message(), L"Error reading data from file " + path);
    }
    try {
      kmtutils::GetFileSize(path);
      ADD_FAILURE() << "no error for " << path;
    } catch (const kmtutils::error& e) {
      EXPECT_EQ(e.message(), L"Could not open file: " + path);
    }
    EXPECT_THROW(kmtutils::CDataBuffer{path}, kmtutils::error);
  }
}

TEST(WholeFiles, WriteThroughALinkReplacesTheLinkedFile)
{
  ScratchFolder scratch;
  const auto real = scratch.write("real.txt", "old");
  fs::create_symlink(real, scratch.path() / "link.txt");
  ASSERT_TRUE(kmtutils::WriteFile(scratch.wpath() + L"/link.txt", "new"));
  // Renaming onto the link itself would swap the link for a file and leave real.txt with its old
  // text, so both halves are checked.
  EXPECT_TRUE(fs::is_symlink(scratch.path() / "link.txt"));
  EXPECT_EQ(ScratchFolder::read(real), "new");

  // The replacement is a new file, so the old mode has to be carried over to it: 0600 must still
  // be there after the write.
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  ASSERT_TRUE(kmtutils::WriteFile(scratch.wpath() + L"/real.txt", "newer"));
  EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(FileHandle, ReadsAndWritesExactCounts)
{
  ScratchFolder scratch;
  const std::wstring path = scratch.wpath() + L"/h.bin";
  kmtutils::CFileHandle handle;
  EXPECT_FALSE(handle.Write("x", 1));  // nothing open
  ASSERT_TRUE(handle.Open(path.c_str(), kmtutils::GENERIC_WRITE, 0, kmtutils::CREATE_NEW, kmtutils::FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(handle.Write("abcdef", 6));
  EXPECT_TRUE(handle.Write(nullptr, 0));
  handle.Close();
  EXPECT_FALSE(handle.IsOpen());
  EXPECT_FALSE(handle.Open(path.c_str(), kmtutils::GENERIC_WRITE, 0, kmtutils::CREATE_NEW, 0));  // exists

  ASSERT_TRUE(handle.Open(path.c_str(), kmtutils::GENERIC_READ, kmtutils::FILE_SHARE_READ, kmtutils::OPEN_EXISTING, 0));
  std::uint64_t size = 0;
  EXPECT_TRUE(handle.GetSize(size));
  EXPECT_EQ(size, 6u);
  char buffer[8] = {};
  EXPECT_TRUE(handle.Read(buffer, 4));
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  EXPECT_FALSE(handle.Read(buffer, 4));  // only two bytes are left: a short read fails
  EXPECT_TRUE(handle.Read(buffer, 0));

  // A full device takes no bytes: the write is reported as failed.
  ASSERT_TRUE(handle.Open(L"/dev/full", kmtutils::GENERIC_WRITE, 0, kmtutils::OPEN_EXISTING, 0));
  EXPECT_FALSE(handle.Write("data", 4));

  // A failed Open() does not keep the file that was open before: the handle ends up closed.
  EXPECT_FALSE(handle.Open((scratch.wpath() + L"/missing").c_str(), kmtutils::GENERIC_READ, 0, kmtutils::OPEN_EXISTING, 0));
  EXPECT_FALSE(handle.IsOpen());
  EXPECT_FALSE(handle.Open(scratch.wpath().c_str(), kmtutils::GENERIC_READ, 0, kmtutils::OPEN_EXISTING, 0));

  // Creating through a planted link is refused instead of writing where it points.
  const auto victim = scratch.write("victim.txt", "victim");
  fs::create_symlink(victim, scratch.path() / "plant");
  // CREATE_ALWAYS empties an existing file, so following the link would destroy the text of
  // victim.txt before any write.
  EXPECT_FALSE(handle.Open((scratch.wpath() + L"/plant").c_str(), kmtutils::GENERIC_WRITE, 0, kmtutils::CREATE_ALWAYS, 0));
  EXPECT_EQ(ScratchFolder::read(victim), "victim");
}

TEST(OutputFile, ReplacesTheTargetOnlyWhenCommitted)
{
  ScratchFolder scratch;
  const std::wstring target = scratch.wpath() + L"/out.html";
  {
    kmtutils::COutputFile file;
    ASSERT_TRUE(file.Create(target));
    EXPECT_EQ(file.GetPath(), target);
    EXPECT_TRUE(file.Write("draft", 5));
  }
  // The draft was neither committed nor closed: the destructor discards it, so neither the target
  // nor a temporary file is left.
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(fs::is_empty(scratch.path()));

  scratch.write("out.html", "previous");
  {
    kmtutils::COutputFile file;
    ASSERT_TRUE(file.Create(target));
    EXPECT_TRUE(file.Write("draft", 5));
    EXPECT_EQ(ScratchFolder::read(target), "previous");  // untouched while writing
    EXPECT_TRUE(file.Close());
  }
  EXPECT_EQ(ScratchFolder::read(target), "previous");

  {
    kmtutils::COutputFile file;
    ASSERT_TRUE(file.Create(target));
    EXPECT_TRUE(file.Write("<html>", 6));
    EXPECT_TRUE(file.Write("</html>", 7));
    file.Commit();
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(file.GetPath(), L"");
  }
  EXPECT_EQ(ScratchFolder::read(target), "<html></html>");

  {
    kmtutils::COutputFile file;  // committed before writing, kept by the destructor
    ASSERT_TRUE(file.Create(target));
    // Commit() only sets a mark; the replacement happens when the file is closed, so bytes written
    // afterwards still belong to it.
    file.Commit();
    EXPECT_TRUE(file.Write("early", 5));
  }
  EXPECT_EQ(ScratchFolder::read(target), "early");
  EXPECT_TRUE(Others(scratch.path(), {"out.html"}).empty());
}

TEST(OutputFile, AFailedWriteKeepsThePreviousFile)
{
  ScratchFolder scratch;
  const auto target = scratch.write("quiz.xml", "previous");
  const std::string big(64 * 1024, 'x');
  {
    kmtutils::COutputFile file;
    ASSERT_TRUE(file.Create(target.wstring()));
    {
      // The 64 KiB write breaks the 16 KiB limit, which ends with this block. The next write is
      // small and unlimited, yet it fails because the object remembers the earlier error. Commit()
      // does not clear that, and Close() reports it and keeps the old file.
      const FileSizeLimit limit(16 * 1024);
      EXPECT_FALSE(file.Write(big.data(), big.size()));
    }
    EXPECT_FALSE(file.Write("y", 1));  // no later write makes the file whole again
    file.Commit();
    EXPECT_FALSE(file.Close());
  }
  EXPECT_EQ(ScratchFolder::read(target), "previous");
  EXPECT_TRUE(Others(scratch.path(), {"quiz.xml"}).empty());

  {
    const FileSizeLimit limit(16 * 1024);
    EXPECT_FALSE(kmtutils::WriteFile(target.wstring(), big));
  }
  EXPECT_EQ(ScratchFolder::read(target), "previous");
}

// Replacing goes through the folder, which alone would let a read-only file be swapped out.
TEST(WholeFiles, AFileTheUserMayNotWriteIsNotReplaced)
{
  ScratchFolder folder;
  const auto shared = folder.path() / "shared";
  fs::create_directory(shared);
  const auto target = folder.write("shared/locked.txt", "old");
  // The ordinary user must be able to pass through the scratch folder and to create and rename in
  // shared, so that the file's own read-only mode is the only thing left to stop the replacement.
  fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(shared, fs::perms::all);
  fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::wstring path = target.wstring();

  // Permission bits do not hold back root, so the calls run as another user. The result is 0 or
  // the number of the first call that wrongly succeeded, which the message below prints.
  const int failed = testsupport::RunAsOrdinaryUser([&] {
    if (kmtutils::WriteFile(path, "new")) return 1;
    if (kmtutils::WriteFileData(path, Bytes("new"))) return 2;
    kmtutils::COutputFile output;
    if (output.Create(path)) return 3;
    return 0;
  });
  EXPECT_EQ(failed, 0) << "call " << failed << " replaced the read-only file";
  EXPECT_EQ(ScratchFolder::read(target), "old");
  EXPECT_EQ(Others(shared, {"locked.txt"}), std::vector<std::string>{});
}

TEST(OutputFile, ASecondCreateDropsTheFirstUncommittedFile)
{
  ScratchFolder scratch;
  kmtutils::COutputFile file;
  EXPECT_TRUE(file.Close());  // closing a closed file does nothing
  file.Commit();              // nothing open: nothing to mark
  ASSERT_TRUE(file.Create(scratch.wpath() + L"/first.txt"));
  ASSERT_TRUE(file.Write("1", 1));
  // Create() on an open object discards the earlier draft and starts over, and the Commit() that
  // follows applies to second.txt alone.
  ASSERT_TRUE(file.Create(scratch.wpath() + L"/second.txt"));
  ASSERT_TRUE(file.Write("2", 1));
  file.Commit();
  EXPECT_TRUE(file.Close());
  EXPECT_FALSE(fs::exists(scratch.path() / "first.txt"));
  EXPECT_EQ(ScratchFolder::read(scratch.path() / "second.txt"), "2");

  for (const std::wstring& refused : {scratch.wpath() + L"/missing/x", scratch.wpath(), std::wstring(L"/dev/full")})
    EXPECT_FALSE(file.Create(refused)) << refused;
  // A refused Create() leaves no path behind.
  EXPECT_EQ(file.GetPath(), L"");
}

TEST(FileComparison, ComparesBytes)
{
  ScratchFolder scratch;
  std::string large(200000, 'a');
  std::string large_changed = large;
  // The single change at offset 150000 shows that the comparison goes on deep into the file rather
  // than stopping after the first part.
  large_changed[150000] = 'b';
  scratch.write("a", "same bytes");
  scratch.write("b", "same bytes");
  scratch.write("c", "same bytez");
  scratch.write("d", "longer bytes");
  scratch.write("large1", large);
  scratch.write("large2", large_changed);
  scratch.write("large3", large);
  scratch.write("empty1", "");
  scratch.write("empty2", "");
  struct Case {
    std::string first, second;
    std::uint32_t limit;
    bool equal;
  };
  // Limit 100 accepts 200000 equal bytes, so it is not a ceiling in bytes; limit 0 makes even
  // equal files count as different. A missing file is unequal to an existing one.
  const Case cases[] = {
      {"a", "b", 100, true},          {"a", "c", 100, false},          {"a", "d", 100, false},
      {"large1", "large3", 100, true}, {"large1", "large2", 100, false}, {"large1", "large3", 0, false},
      {"empty1", "empty2", 100, true}, {"empty1", "a", 100, false},     {"a", "missing", 100, false},
      {"missing", "missing", 100, true},  // the same path text is not even opened
  };
  for (const auto& c : cases)
    EXPECT_EQ(kmtutils::AreFilesEqual(scratch.wpath() + L"/" + std::wstring(c.first.begin(), c.first.end()),
                                      scratch.wpath() + L"/" + std::wstring(c.second.begin(), c.second.end()),
                                      c.limit),
              c.equal)
        << c.first << " " << c.second << " " << c.limit;
}

}  // namespace

namespace {

TEST(WholeFiles, CopyReplacesTheTargetOnlyWithAWholeCopy)
{
  ScratchFolder scratch;
  std::string binary(200000, '\0');
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 7);
  const auto source = scratch.write("source.swf", binary);
  const auto target = scratch.write("target.swf", "previous");
  EXPECT_TRUE(kmtutils::CopyFileReplacing(source.wstring(), target.wstring()));
  EXPECT_EQ(ScratchFolder::read(target), binary);
  // A tail follows the copied bytes, in the same whole write.
  EXPECT_TRUE(kmtutils::CopyFileReplacing(source.wstring(), target.wstring(), std::string("\0marker", 7)));
  // The length 7 is given because the tail starts with a zero byte, which would end a C string at
  // once.
  EXPECT_EQ(ScratchFolder::read(target), binary + std::string("\0marker", 7));
  const auto empty = scratch.write("empty", "");
  EXPECT_TRUE(kmtutils::CopyFileReplacing(empty.wstring(), target.wstring()));
  EXPECT_EQ(ScratchFolder::read(target), "");

  // Puts known content back, so that the failed copies below can be shown to have left the target
  // alone.
  scratch.write("target.swf", "previous");
  fs::create_directory(scratch.path() / "folder");
  EXPECT_FALSE(kmtutils::CopyFileReplacing((scratch.path() / "missing").wstring(), target.wstring()));
  EXPECT_FALSE(kmtutils::CopyFileReplacing((scratch.path() / "folder").wstring(), target.wstring()));
  EXPECT_FALSE(kmtutils::CopyFileReplacing(source.wstring(), (scratch.path() / "folder").wstring()));
  EXPECT_FALSE(kmtutils::CopyFileReplacing(source.wstring(), (scratch.path() / "no" / "t.swf").wstring()));
  {
    // This copy fails for lack of room, 200000 bytes against 16 KiB, unlike the ones above, which
    // fail because of a path.
    const FileSizeLimit limit(16 * 1024);
    EXPECT_FALSE(kmtutils::CopyFileReplacing(source.wstring(), target.wstring()));
  }
  EXPECT_EQ(ScratchFolder::read(target), "previous");
  EXPECT_TRUE(Others(scratch.path(), {"source.swf", "target.swf", "empty", "folder"}).empty());
}

// A save killed between its temporary file and the rename leaves that file behind; the next
// sweep of the folder removes it once its process has gone, and nothing else.
TEST(WholeFiles, StaleTemporaryFilesOfEndedProcessesAreRemoved)
{
  ScratchFolder scratch;
  // A process that has ended: its number names no process any more.
  const pid_t ended = ::fork();
  ASSERT_GE(ended, 0);
  // _exit keeps the child from running the parent's exit handlers or writing out its buffered
  // output a second time.
  if (ended == 0) _exit(0);
  int status = 0;
  // Until it is waited for, an ended child keeps its number as a zombie and would still look
  // alive.
  ASSERT_EQ(::waitpid(ended, &status, 0), ended);
  const std::string dead = std::to_string(ended);
  const std::string alive = std::to_string(::getpid());
  // The flag says whether the file must survive. A name is removed only when it fits the whole
  // pattern and its number belongs to a process that has ended; the near misses each break one
  // part of that.
  const std::vector<std::pair<std::string, bool>> files = {
      {".tessaly-" + dead + "-0.tmp", false},   // a killed save's temporary file
      {".tessaly-" + dead + "-17.tmp", false},
      {".tessaly-" + alive + "-3.tmp", true},   // a save still running
      {".tessaly-x-3.tmp", true},               // not a process number
      {".tessaly-" + dead + "-3.tmpx", true},   // not such a name
      {"tessaly-" + dead + "-3.tmp", true},
      {"quiz.quiz", true},
  };
  for (const auto& [name, stays] : files) scratch.write(name, "x");
  EXPECT_EQ(kmtutils::RemoveStaleReplacingFiles(scratch.wpath()), 2);
  for (const auto& [name, stays] : files) EXPECT_EQ(fs::exists(scratch.path() / name), stays) << name;
  // A missing folder counts as nothing removed, not as an error.
  EXPECT_EQ(kmtutils::RemoveStaleReplacingFiles((scratch.path() / "missing").wstring()), 0);
}

}  // namespace
