/*
 * Exercises CUnzipper on real archives in a scratch folder: walking entries, extracting them, and
 * refusing names, data or sizes that must not reach the disk. Ordinary archives come from
 * CZipWriter; BuildRawZip supplies those that writer would refuse or can't express, such as
 * repeated names, names with dot parts, damaged data and false sizes. The extraction tests compare
 * the whole folder tree, so a stray or partial file fails them as well as a missing one.
 */
#include "libzip/unzipper.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "libzip/member_names.h"
#include "libzip/zip_writer.h"
#include "testsupport/raw_zip.h"
#include "testsupport/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace libzip;
using testsupport::BuildRawZip;
using testsupport::CRawZipEntry;
using testsupport::ScratchFolder;

std::wstring W(const fs::path& path) { return path.wstring(); }

// Every path below `root`, as text relative to it.
std::vector<std::string> Tree(const fs::path& root)
{
  std::vector<std::string> paths;
  // Links to folders are listed but not followed, so what lies behind one doesn't appear.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
    paths.push_back(it->path().lexically_relative(root).string());
  // Directory iteration has no fixed order; sorting makes the lists comparable.
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Writes an archive with the one writer, entries stamped with a fixed time.
fs::path WriteArchive(const ScratchFolder& scratch, const std::vector<std::pair<std::wstring, std::string>>& entries,
                      std::time_t modified)
{
  CZipMemoryOutput output;
  CZipWriter zip(output);
  for (const auto& [name, bytes] : entries) {
    CZipEntryOptions options;
    options.modified = modified;
    EXPECT_TRUE(zip.AddEntry(name, bytes, options));
  }
  // Finish writes the central directory, so Bytes is taken only after it.
  EXPECT_TRUE(zip.Finish());
  return scratch.write("archive.zip", output.Bytes());
}

TEST(Unzipper, WalksEntriesByNumberForwardAndBack)
{
  ScratchFolder scratch;
  const auto path = WriteArchive(scratch, {{L"a.txt", "A"}, {L"b/c.txt", "CC"}, {L"d.bin", std::string(3000, 'd')}}, 0);
  CUnzipper zip(W(path));
  ASSERT_EQ(zip.GetEntryCount(), 3);
  struct Step {
    int index;
    bool found;
    const wchar_t* name;
    std::uint64_t size;
  };
  // Jumps to the last entry, back to the first, on by one and onto the same one again, then past
  // both ends; a failed lookup must leave the fresh info without a name or size.
  const Step steps[] = {{2, true, L"d.bin", 3000}, {0, true, L"a.txt", 1}, {1, true, L"b/c.txt", 2},
                        {1, true, L"b/c.txt", 2},  {3, false, L"", 0},     {-1, false, L"", 0}};
  for (const auto& step : steps) {
    UZ_FileInfo info;
    EXPECT_EQ(zip.GetEntryInfo(step.index, info), step.found) << step.index;
    EXPECT_EQ(info.fileName, step.name) << step.index;
    EXPECT_EQ(info.uncompressedSize, step.size) << step.index;
  }
  ASSERT_TRUE(zip.GoToFirstEntry());
  EXPECT_TRUE(zip.GoToNextEntry());
  EXPECT_TRUE(zip.GoToNextEntry());
  EXPECT_FALSE(zip.GoToNextEntry());
  EXPECT_TRUE(zip.Close());
  // A second Close reports false, and a closed archive counts no entries.
  EXPECT_FALSE(zip.Close());
  EXPECT_EQ(zip.GetEntryCount(), 0);
}

// The first two names hold the same letter, once as code page 437 and once as UTF-8 by the flag,
// and must decode alike. A folder is known by a trailing slash or by attribute bit 0x10, which
// "attr" has without the slash.
TEST(Unzipper, DecodesNamesByTheUtf8FlagAndMarksFolders)
{
  ScratchFolder scratch;
  const auto path = scratch.write(
      "names.zip", BuildRawZip({{"\x81" "ber.txt", "x", 0, 0},
                                {"\xC3\xBC" "ber.txt", "y", kUtf8NameFlag, 0},
                                {"dir/", "", 0, 0},
                                {"attr", "", 0, 0x10}}));
  CUnzipper zip(W(path));
  const struct {
    const wchar_t* name;
    bool folder;
  } expected[] = {{L"\u00FCber.txt", false}, {L"\u00FCber.txt", false}, {L"dir/", true}, {L"attr", true}};
  for (int i = 0; i < 4; ++i) {
    UZ_FileInfo info;
    ASSERT_TRUE(zip.GetEntryInfo(i, info));
    EXPECT_EQ(info.fileName, expected[i].name) << i;
    EXPECT_EQ(info.folder, expected[i].folder) << i;
  }
}

TEST(Unzipper, ExtractAllKeepsFoldersAndEntryTimes)
{
  ScratchFolder scratch;
  // An even number of seconds: DOS times count in steps of two.
  const std::time_t when = 1262347200;  // 2010-01-01 12:00:00 UTC
  const auto path = WriteArchive(scratch, {{L"quiz.xml", "<quiz/>"}, {L"images\\a.png", "PNG"}, {L"empty.txt", ""}}, when);
  CUnzipper zip(W(path));
  const fs::path out = scratch.path() / "out" / "deeper";
  ASSERT_TRUE(zip.ExtractAll(W(out), false));
  EXPECT_EQ(Tree(out), (std::vector<std::string>{"empty.txt", "images", "images/a.png", "quiz.xml"}));
  EXPECT_EQ(ScratchFolder::read(out / "images" / "a.png"), "PNG");
  EXPECT_EQ(fs::file_size(out / "empty.txt"), 0u);
  struct stat info {};
  ASSERT_EQ(::stat((out / "quiz.xml").c_str(), &info), 0);
  // The writer stamps local time, so equality holds only if extraction converts back from the same
  // zone.
  EXPECT_EQ(info.st_mtime, when);
}

TEST(Unzipper, ExtractEntryWithoutPathAndIntoTheDefaultFolder)
{
  ScratchFolder scratch;
  const auto path = WriteArchive(scratch, {{L"images/a.png", "PNG"}}, 0);
  CUnzipper zip(W(path));
  // By default the target is the archive's own path without .zip.
  EXPECT_EQ(zip.GetOutputFolder(), W(scratch.path() / "archive"));
  ASSERT_TRUE(zip.ExtractEntry(0, W(scratch.path() / "flat"), true));
  EXPECT_EQ(Tree(scratch.path() / "flat"), std::vector<std::string>{"a.png"});
  ASSERT_TRUE(zip.ExtractEntry(0, L"", false));
  EXPECT_EQ(ScratchFolder::read(scratch.path() / "archive" / "images" / "a.png"), "PNG");
}

// Names that would land outside the folder, and a link planted inside it: nothing may be
// written anywhere but below the target.
TEST(Unzipper, HostileArchivesNeverWriteOutsideTheTarget)
{
  const std::string names[] = {"../x",      "..\\x",       "a/../../x", "a\\..\\..\\x", "..",        "../",
                               "./x",       "a//x",        "C:x",       "C:/x",         "link/x",    "link\\x",
                               "ok/../../x"};
  for (const auto& name : names) {
    ScratchFolder scratch;
    const fs::path target = scratch.path() / "target";
    const fs::path outside = scratch.path() / "outside";
    fs::create_directories(target);
    fs::create_directories(outside);
    // A member under link/ would pass through this link into outside, although its name has no dot
    // parts.
    fs::create_directory_symlink(outside, target / "link");
    const std::string absolute = (scratch.path() / "x").string();
    // Each round tries the name, an absolute path into the scratch folder and the name behind a
    // slash.
    for (const auto& member : {name, absolute, std::string("/") + name}) {
      const auto path = scratch.write("hostile.zip", BuildRawZip({{member, "evil", 0, 0}}));
      CUnzipper zip(W(path));
      EXPECT_FALSE(zip.ExtractAll(W(target), false)) << member;
      EXPECT_EQ(Tree(target), std::vector<std::string>{"link"}) << member;
      // Without its path only a safe name's last part is used ("link/x" gives "x").
      const bool flat = zip.ExtractAll(W(target), true);
      const std::vector<std::string> expected = flat ? std::vector<std::string>{"link", "x"} : std::vector<std::string>{"link"};
      EXPECT_EQ(Tree(target), expected) << member;
      fs::remove(target / "x");
      EXPECT_TRUE(fs::is_empty(outside)) << member;
      EXPECT_FALSE(fs::exists(scratch.path() / "x")) << member;
    }
  }
}

TEST(Unzipper, BrokenDataLeavesNoFile)
{
  ScratchFolder scratch;
  const auto path = scratch.write("broken.zip", BuildRawZip({{"good.txt", "good"}, {"bad.txt", "bad data", 0, 0, true}}));
  CUnzipper zip(W(path));
  const fs::path out = scratch.path() / "out";
  EXPECT_FALSE(zip.ExtractAll(W(out), false));
  // What was extracted before the broken member stays; the broken one leaves nothing.
  EXPECT_EQ(Tree(out), std::vector<std::string>{"good.txt"});
}

// Bytes that deflate hardly at all.
std::string Noise(std::size_t size)
{
  std::string bytes(size, '\0');
  // A fixed seed gives the same bytes on each run. The top byte is taken because the low bits of
  // such a generator repeat after short cycles.
  std::uint32_t state = 12345;
  for (char& c : bytes) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 24);
  }
  return bytes;
}

struct BombCase {
  const char* name;
  CRawZipEntry entry;
  std::uint64_t limit;
  const wchar_t* reason;  // empty: the member is extracted whole
};

TEST(Unzipper, MembersPastTheirLimitsAreRefusedByNameAndLeaveNothing)
{
  constexpr std::uint64_t kMiB = 1024 * 1024;
  // The limit holds against both the declared and the real size: 4 bytes declared as 4294967280
  // are refused, and so are 2 MiB against 1 MiB. A declared 1000 fits the limit, so that member
  // fails only once it inflates past 1000. Zeros stored uncompressed are 1 to 1 and pass, while
  // deflated zeros shrink by more than 250 to 1.
  const BombCase cases[] = {
      {"within its limit", testsupport::DeflatedEntry("clip.bin", Noise(2 * kMiB)), 4 * kMiB, L""},
      {"inflates past its limit", testsupport::DeflatedEntry("clip.bin", Noise(2 * kMiB)), 1 * kMiB,
       L"\"clip.bin\": larger than the limit of 1048576 bytes"},
      {"declares less than it holds", testsupport::DeflatedEntry("clip.bin", Noise(2 * kMiB), 1000), 1 * kMiB,
       L"\"clip.bin\": damaged data"},
      {"declares more than the limit", testsupport::DeflatedEntry("clip.bin", "tiny", 0xFFFFFFF0u), 1 * kMiB,
       L"\"clip.bin\": larger than the limit of 1048576 bytes"},
      {"ratio bomb", testsupport::DeflatedEntry("clip.bin", std::string(40 * kMiB, '\0')), kDefaultMemberLimit,
       L"\"clip.bin\": compressed more than 250 to 1"},
      {"stored zeros are no bomb", {"clip.bin", std::string(6 * kMiB, '\0')}, kDefaultMemberLimit, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    const auto path = scratch.write("bomb.zip", BuildRawZip({c.entry}));
    const fs::path out = scratch.path() / "out";
    CUnzipper zip(W(path));
    const bool whole = *c.reason == L'\0';
    EXPECT_EQ(zip.ExtractAll(W(out), false, c.limit), whole);
    EXPECT_EQ(zip.GetLastError(), c.reason);
    if (whole) {
      EXPECT_EQ(ScratchFolder::read(out / "clip.bin"), c.entry.data);
    } else {
      // Not even a partial file may remain, though some of these members are refused only after
      // inflating has begun.
      EXPECT_TRUE(Tree(out).empty());
      // The same refusal through one entry, without its folders.
      EXPECT_FALSE(zip.ExtractEntry(0, W(out), true, c.limit));
      EXPECT_EQ(zip.GetLastError(), c.reason);
      EXPECT_TRUE(Tree(out).empty());
    }
  }
}

TEST(Unzipper, OpensOnlyRegularZipFiles)
{
  ScratchFolder scratch;
  const auto text = scratch.write("plain.txt", "not an archive");
  // minizip finds no directory that starts the file, so a bare empty archive does not open;
  // behind a prefix (as in a self-extracting archive) it does, with no entries.
  const auto bare = scratch.write("bare.zip", BuildRawZip({}));
  const auto empty = scratch.write("empty.zip", "prefix" + BuildRawZip({}));
  const fs::path fifo = scratch.path() / "pipe.zip";
  // Opening a pipe nobody writes to could block for good, so this case also shows that Open
  // doesn't wait on it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const auto& path :
       {W(text), W(bare), W(scratch.path() / "missing.zip"), W(fifo), W(scratch.path()), std::wstring()}) {
    CUnzipper zip;
    EXPECT_FALSE(zip.Open(path)) << path;
    EXPECT_FALSE(zip.IsOpen());
    EXPECT_THROW(CUnzipper{path}, std::runtime_error) << path;
  }
  CUnzipper zip(W(empty));
  EXPECT_EQ(zip.GetEntryCount(), 0);
  // With no entries to extract, ExtractAll reports false.
  EXPECT_FALSE(zip.ExtractAll(W(scratch.path() / "out"), false));
}

TEST(Unzipper, FolderTreesAndDosTimes)
{
  ScratchFolder scratch;
  EXPECT_TRUE(CreateFolderTree(W(scratch.path() / "a" / "b" / "c")));
  // A tree that already exists counts as success; a plain file in its place, below, doesn't.
  EXPECT_TRUE(CreateFolderTree(W(scratch.path() / "a" / "b")));
  EXPECT_FALSE(CreateFolderTree(L""));
  const auto file = scratch.write("a/file", "x");
  EXPECT_FALSE(CreateFolderTree(W(file)));
  // Only the folders above the last part are made; a bare file name has none and is refused.
  EXPECT_TRUE(CreateParentFolders(W(scratch.path() / "p" / "q" / "file")));
  EXPECT_TRUE(fs::is_directory(scratch.path() / "p" / "q"));
  EXPECT_FALSE(CreateParentFolders(L"file"));

  // 2021-06-15 13:45:30, local time.
  const std::uint32_t dos = (((2021u - 1980u) << 9 | 6u << 5 | 15u) << 16) | (13u << 11 | 45u << 5 | 15u);
  // DOS time keeps seconds halved, so the 15 in the low bits means 30. The year is counted from
  // 1980, 41 for 2021, and the stamp has no zone, hence the check in local time.
  ASSERT_TRUE(SetFileTimesFromDos(W(file), dos));
  std::time_t when = 0;
  ASSERT_TRUE(GetFileLastWriteTime(W(file), when));
  std::tm local{};
  localtime_r(&when, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 2021 is 121 and June is 5.
  EXPECT_EQ(local.tm_year, 121);
  EXPECT_EQ(local.tm_mon, 5);
  EXPECT_EQ(local.tm_mday, 15);
  EXPECT_EQ(local.tm_hour, 13);
  EXPECT_EQ(local.tm_min, 45);
  EXPECT_EQ(local.tm_sec, 30);
  EXPECT_FALSE(GetFileLastWriteTime(W(scratch.path() / "missing"), when));
}

}  // namespace
