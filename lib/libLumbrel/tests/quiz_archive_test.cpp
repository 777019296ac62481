/*
 * Tests the quiz archive against real zip files in scratch folders. A typical test writes a small
 * tree, packs it with Save and checks the result by a path that does not go through CQuizArchive:
 * helpers list entries with the unzipper, read members with ReadFileFromZip and test integrity
 * with the unzip program. The constructor's second argument chooses between creating an archive
 * and opening one, and Save's between taking subfolders and leaving them out. Later tests hold
 * member pointers across saves, make saves fail and follow the path after a copy.
 */
#include "libLumbrel/quiz_archive.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <libzip/member_names.h>
#include <libzip/unzipper.h>

#include "kmtutils/archive.h"
#include "kmtutils/clock.h"
#include "kmtutils/paths.h"
#include "kmtutils/unicode.h"
#include "quizxml/quiz_document.h"
#include "testsupport/raw_zip.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using libLumbrel::CQuizArchive;
using testsupport::BuildRawZip;
using testsupport::ScratchFolder;

std::wstring W(const fs::path& path) { return path.wstring(); }

// The entries of an archive in their stored order.
std::vector<libzip::UZ_FileInfo> Entries(const fs::path& archive)
{
  libzip::CUnzipper zip(W(archive));
  std::vector<libzip::UZ_FileInfo> entries(static_cast<std::size_t>(zip.GetEntryCount()));
  for (int i = 0; i < zip.GetEntryCount(); ++i) EXPECT_TRUE(zip.GetEntryInfo(i, entries[static_cast<std::size_t>(i)]));
  return entries;
}

std::vector<std::wstring> Names(const fs::path& archive)
{
  // Stored order is kept, so comparing with a list checks the order of packing as well as the
  // names.
  std::vector<std::wstring> names;
  for (const auto& entry : Entries(archive)) names.push_back(entry.fileName);
  return names;
}

std::string Member(const fs::path& archive, const std::wstring& name)
{
  std::string bytes;
  EXPECT_TRUE(kmtutils::ReadFileFromZip(W(archive), name, bytes)) << name;
  return bytes;
}

bool UnzipAccepts(const fs::path& archive)
{
  // -t tests the members against their checksums and -q keeps the output short; a warning or an
  // error gives a non-zero exit status.
  return testsupport::RunProgram({"/usr/bin/unzip", "-tq", archive.string()}) == 0;
}

// Packs scratch/work into a new archive scratch/q.quiz and returns its path.
fs::path PackWork(const ScratchFolder& scratch)
{
  const fs::path path = scratch.path() / "q.quiz";
  // The object is gone when this returns, so callers that open the path read what is on disk, not
  // a catalogue left in memory.
  CQuizArchive archive(W(path), true);
  EXPECT_TRUE(archive.Save(W(scratch.path() / "work"), true));
  return path;
}

TEST(QuizArchive, EmptyFolderPacksToTheEmptyIndexAlone)
{
  ScratchFolder scratch;
  fs::create_directory(scratch.path() / "work");
  const fs::path path = scratch.path() / "quiz.quiz";
  CQuizArchive archive(W(path), true);
  ASSERT_TRUE(archive.Save(W(scratch.path() / "work"), true));
  EXPECT_EQ(Names(path), std::vector<std::wstring>{L"quiz.xml"});
  EXPECT_EQ(Member(path, L"quiz.xml"),
            "<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xsi:schemaLocation=\"http://www.torvane.com/lumbrel/quiz/1 quiz.xsd\"/>");
  // The empty index is a valid quiz of the quiz namespace.
  const auto quiz = quizxml::ParseQuiz(libLumbrel::kEmptyQuizIndex);
  EXPECT_FALSE(quiz->questions().present());
  EXPECT_TRUE(UnzipAccepts(path));
}

TEST(QuizArchive, PackingKeepsEveryFileAndFolder)
{
  ScratchFolder scratch;
  const fs::path work = scratch.path() / "work";
  scratch.write("work/b.txt", "bee");
  scratch.write("work/a/one.png", std::string(5000, '\x01'));
  // The length is given because the bytes start with a zero, which would otherwise end the string
  // at once.
  scratch.write("work/a/deeper/two.bin", std::string("\0\xff\0", 3));
  scratch.write("work/zero.txt", "");
  fs::create_directories(work / "empty");
  const fs::path path = scratch.path() / "tree.quiz";
  CQuizArchive archive(W(path), true);

  // Inside a, the folder deeper comes before one.png, so folders and files are sorted together by
  // name rather than files first.
  ASSERT_TRUE(archive.Save(W(work), true));
  // Folders in place, the added index last; an empty folder leaves nothing.
  EXPECT_EQ(Names(path), (std::vector<std::wstring>{L"a/deeper/two.bin", L"a/one.png", L"b.txt", L"zero.txt",
                                                    L"quiz.xml"}));
  for (const auto& entry : Entries(path)) {
    // Method 8 is deflate, expected even for zero.txt, which has no bytes to compress.
    EXPECT_EQ(entry.compressionMethod, 8u) << entry.fileName;
    EXPECT_TRUE(entry.flags & libzip::kUtf8NameFlag) << entry.fileName;
  }
  EXPECT_TRUE(UnzipAccepts(path));
  const fs::path out = scratch.path() / "out";
  ASSERT_TRUE(archive.ExtractAll(W(out)));
  for (const char* file : {"b.txt", "a/one.png", "a/deeper/two.bin", "zero.txt"})
    EXPECT_EQ(ScratchFolder::read(out / file), ScratchFolder::read(work / file)) << file;

  // Without subfolders the second save drops what the first stored from a/, so a save replaces the
  // content rather than adding to it.
  ASSERT_TRUE(archive.Save(W(work), false));
  EXPECT_EQ(Names(path), (std::vector<std::wstring>{L"b.txt", L"zero.txt", L"quiz.xml"}));
}

TEST(QuizArchive, AFolderWithItsOwnIndexGetsNoSecondOne)
{
  // The index is recognised ignoring case, yet keeps the spelling it was stored with. A
  // case-sensitive check would add quiz.xml beside QUIZ.XML and give two entries.
  for (const char* index : {"quiz.xml", "QUIZ.XML", "Quiz.Xml"}) {
    ScratchFolder scratch;
    scratch.write(std::string("work/") + index, "<quiz/>");
    const fs::path path = PackWork(scratch);
    EXPECT_EQ(Names(path).size(), 1u) << index;
    CQuizArchive reopened(W(path), false);
    EXPECT_TRUE(reopened.IsOpen());
    EXPECT_EQ(reopened.GetIndexFile()->GetName(), kmtutils::DecodeUtf8(index));
  }
}

TEST(QuizArchive, MembersAreFoundIgnoringCaseAndSeparator)
{
  ScratchFolder scratch;
  scratch.write("work/Images/Pic1.PNG", "png");
  CQuizArchive reopened(W(PackWork(scratch)), false);
  const auto* first = reopened.GetFile(L"images\\pic1.png");
  for (const wchar_t* name : {L"images/pic1.png", L"IMAGES\\PIC1.PNG", L"Images/Pic1.PNG"}) {
    EXPECT_TRUE(reopened.HasFile(name)) << name;
    EXPECT_EQ(reopened.GetFile(name), first) << name;
  }
  EXPECT_EQ(first->GetName(), L"Pic1.PNG");
  // A lookup needs the full path inside the archive: the bare file name, a folder, and paths with
  // .. or a leading slash are not found.
  for (const wchar_t* name : {L"pic1.png", L"images", L"../images/pic1.png", L"/images/pic1.png"})
    EXPECT_FALSE(reopened.HasFile(name)) << name;
  // An empty name counts as a wrong argument and throws, while an unknown name merely gives false.
  EXPECT_THROW(reopened.HasFile(L""), std::invalid_argument);
  try {
    reopened.GetFile(L"missing.png");
    ADD_FAILURE();
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "file is not found in catalog");
  }
}

TEST(QuizArchive, ExtractsOneMemberWithoutItsFolders)
{
  ScratchFolder scratch;
  scratch.write("work/images/a.png", "png bytes");
  CQuizArchive archive(W(PackWork(scratch)), false);
  const fs::path out = scratch.path() / "out";
  // The result is the path of the written file, without the member's folder: a.png from images
  // lands as out/a.png. The folder out does not exist yet, so Extract has to make it.
  EXPECT_EQ(archive.GetFile(L"images\\a.png")->Extract(W(out), libLumbrel::kMaxDocumentMemberSize), W(out / "a.png"));
  EXPECT_EQ(ScratchFolder::read(out / "a.png"), "png bytes");
  EXPECT_EQ(archive.GetIndexFile()->Extract(W(out), libLumbrel::kMaxDocumentMemberSize), W(out / "quiz.xml"));
  EXPECT_EQ(ScratchFolder::read(out / "quiz.xml"), libLumbrel::kEmptyQuizIndex);
}

TEST(QuizArchive, OpeningFailsWithTheReason)
{
  ScratchFolder scratch;
  const struct {
    const char* file;
    std::string bytes;
    const char* error;
  } cases[] = {
      {nullptr, "", "file not found"},
      {"text.quiz", "not a zip", "cannot open file"},
      {"other.quiz", BuildRawZip({{"readme.txt", "x"}}), "no index file"},
      {"empty.quiz", "prefix" + BuildRawZip({}), "no index file"},
      {"unsafe.quiz", BuildRawZip({{"../quiz.xml", "x"}}), "no index file"},
  };
  for (const auto& c : cases) {
    // A null file name stands for an archive that is not on disk. The table also separates a file
    // that is no zip from a zip without a usable index: an empty zip with bytes in front still
    // opens, and ../quiz.xml does not count as the index.
    const fs::path path = c.file ? scratch.write(c.file, c.bytes) : scratch.path() / "missing.quiz";
    try {
      CQuizArchive archive(W(path), false);
      ADD_FAILURE() << c.error;
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), c.error);
    }
    if (c.file) {
      EXPECT_EQ(ScratchFolder::read(path), c.bytes) << "opening must not change the file";
    }
  }
}

TEST(QuizArchive, CreatingReplacesAnExistingFile)
{
  ScratchFolder scratch;
  const auto path = scratch.write("old.quiz", BuildRawZip({{"quiz.xml", "<old/>"}, {"a.png", "a"}}));
  CQuizArchive archive(W(path), true);
  // The constructor alone has already replaced the file, before any Save: a.png is gone and the
  // empty index stands in for the old one.
  EXPECT_EQ(Names(path), std::vector<std::wstring>{L"quiz.xml"});
  EXPECT_EQ(Member(path, L"quiz.xml"), libLumbrel::kEmptyQuizIndex);
  EXPECT_THROW(CQuizArchive(W(scratch.path() / "no" / "folder.quiz"), true), std::runtime_error);
}

// Names that would land outside the folder are never found and never extracted.
TEST(QuizArchive, HostileMembersStayInsideTheTarget)
{
  for (const char* name : {"../x", "/tmp/x", "a/../../x", "..", "..\\x", "a\\..\\..\\x", "C:x"}) {
    ScratchFolder scratch;
    const auto path = scratch.write("hostile.quiz", BuildRawZip({{"quiz.xml", "<quiz/>"}, {name, "evil"}}));
    CQuizArchive archive(W(path), false);
    EXPECT_FALSE(archive.HasFile(kmtutils::DecodeUtf8(name))) << name;
    const fs::path target = scratch.path() / "target";
    // One refused member makes the result false, but quiz.xml is still written, as the last check
    // of the loop shows.
    EXPECT_FALSE(archive.ExtractAll(W(target))) << name;
    EXPECT_FALSE(fs::exists(scratch.path() / "x")) << name;
    // /tmp is shared, so a file x may be there already; only the content tells whether this
    // archive wrote it.
    EXPECT_FALSE(fs::exists("/tmp/x") && ScratchFolder::read("/tmp/x") == "evil") << name;
    EXPECT_EQ(ScratchFolder::read(target / "quiz.xml"), "<quiz/>") << name;
  }
}

TEST(QuizArchive, NonAsciiNamesRoundTrip)
{
  ScratchFolder scratch;
  // The literal is split because a hex escape takes in as many hex digits as follow, and the d of
  // dia is one.
  const std::string folder = "m\xC3\xA9" "dia";                        // média
  const std::string file = "\xC3\x9C" "bung \xE6\xB8\xAC \xF0\x9F\x98\x80.txt";  // Übung 測 😀.txt
  scratch.write("work/" + folder + "/" + file, "content");
  const fs::path path = PackWork(scratch);
  const std::wstring name = kmtutils::DecodeUtf8(folder + "\\" + file);
  CQuizArchive archive(W(path), false);
  ASSERT_TRUE(archive.HasFile(name));
  const fs::path out = scratch.path() / "out";
  archive.GetFile(name)->Extract(W(out), libLumbrel::kMaxDocumentMemberSize);
  EXPECT_EQ(ScratchFolder::read(out / file), "content");
  EXPECT_TRUE(UnzipAccepts(path));
}

TEST(QuizArchive, MembersCarryTheTimeOfTheSave)
{
  ScratchFolder scratch;
  const auto old = scratch.write("work/old.txt", "x");
  // Five years back, so a time copied from the file could not pass for the time of the save.
  fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 5));
  const fs::path path = scratch.path() / "q.quiz";
  CQuizArchive archive(W(path), true);
  // An even number of seconds: DOS times count in steps of two.
  constexpr std::time_t when = 1500000000;
  // Replaces the wall clock until the end of the test and has to be in place before Save reads it.
  kmtutils::ScopedWallClockSource clock([] { return std::chrono::system_clock::from_time_t(when); });
  ASSERT_TRUE(archive.Save(W(scratch.path() / "work"), true));
  const auto entries = Entries(path);
  ASSERT_EQ(entries.size(), 2u);
  for (const auto& entry : entries) EXPECT_EQ(libzip::DosDateTimeToTime(entry.dosDate), when) << entry.fileName;
}

// Limits the size of files this process writes, as a full file system would.
class CFileSizeLimit {
public:
  // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write fails with EFBIG instead and Save can report it. Both settings apply to the
  // whole process, so the object should live only around the write under test.
  explicit CFileSizeLimit(rlim_t bytes)
  {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    // Starts from the old values so that only the soft limit changes. An unprivileged process
    // could not raise a lowered hard limit again.
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~CFileSizeLimit()
  {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, old_handler_);
  }

private:
  rlimit old_{};
  sighandler_t old_handler_;
};

std::string Noise(std::size_t size)
{
  // A fixed seed gives the same bytes in each run. Random bytes hardly compress, so the packed
  // size stays close to the size asked for.
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (auto& c : bytes) c = static_cast<char>(random());
  return bytes;
}

TEST(QuizArchive, AFailedSaveKeepsTheOldArchive)
{
  enum class Fault { kPipe, kFullDisk, kMissingFolder };
  for (const Fault fault : {Fault::kPipe, Fault::kFullDisk, Fault::kMissingFolder}) {
    ScratchFolder scratch;
    scratch.write("first/quiz.xml", "<quiz>first</quiz>");
    scratch.write("first/a.txt", "A");
    const fs::path path = scratch.path() / "q.quiz";
    CQuizArchive archive(W(path), true);
    ASSERT_TRUE(archive.Save(W(scratch.path() / "first"), true));
    const auto* member = archive.GetFile(L"a.txt");
    const std::string before = ScratchFolder::read(path);

    const fs::path second = scratch.path() / "second";
    scratch.write("second/quiz.xml", "<quiz>second</quiz>");
    // 256 KiB of noise cannot be packed into the 64 KiB that the full-disk case allows, so the
    // write fails part way.
    scratch.write("second/big.bin", Noise(256 * 1024));
    bool saved = true;
    if (fault == Fault::kPipe) {
      ASSERT_EQ(::mkfifo((second / "pipe").c_str(), 0600), 0);
      saved = archive.Save(W(second), true);
    } else if (fault == Fault::kFullDisk) {
      // Lives only in this branch, so the limit is lifted before the checks below write files.
      CFileSizeLimit limit(64 * 1024);
      saved = archive.Save(W(second), true);
    } else {
      saved = archive.Save(W(scratch.path() / "missing"), true);
    }
    EXPECT_FALSE(saved) << static_cast<int>(fault);
    EXPECT_EQ(ScratchFolder::read(path), before) << static_cast<int>(fault);
    // No temporary file is left beside it, and the archive still reads the old members.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 3);
    // Comes after the count of three entries (first, second and q.quiz), because it adds the
    // folder out.
    EXPECT_EQ(member->Extract(W(scratch.path() / "out"), libLumbrel::kMaxDocumentMemberSize),
              W(scratch.path() / "out" / "a.txt"));
    EXPECT_EQ(ScratchFolder::read(scratch.path() / "out" / "a.txt"), "A");
  }
}

TEST(QuizArchive, TheCatalogueFollowsASave)
{
  ScratchFolder scratch;
  scratch.write("first/a.txt", "old a");
  scratch.write("first/b.txt", "b");
  const fs::path path = scratch.path() / "q.quiz";
  CQuizArchive archive(W(path), true);
  ASSERT_TRUE(archive.Save(W(scratch.path() / "first"), true));
  // Kept across the second save. a.txt moves from position 0 to 1, so a pointer that remembered
  // only its position would read 0.txt.
  auto* a = archive.GetFile(L"a.txt");
  auto* b = archive.GetFile(L"b.txt");
  auto* index = archive.GetIndexFile();

  // The new archive puts a.txt at another position and drops b.txt.
  scratch.write("second/0.txt", "first now");
  scratch.write("second/a.txt", "new a");
  ASSERT_TRUE(archive.Save(W(scratch.path() / "second"), true));
  const fs::path out = scratch.path() / "out";
  a->Extract(W(out), libLumbrel::kMaxDocumentMemberSize);
  EXPECT_EQ(ScratchFolder::read(out / "a.txt"), "new a");
  EXPECT_EQ(archive.GetFile(L"a.txt"), a);
  EXPECT_EQ(archive.GetIndexFile(), index);
  EXPECT_EQ(index->Extract(W(out), libLumbrel::kMaxDocumentMemberSize), W(out / "quiz.xml"));
  EXPECT_FALSE(archive.HasFile(L"b.txt"));
  // b.txt left the archive, but its object must still be there to be called; it throws instead of
  // reading whatever now has its position.
  EXPECT_THROW(b->Extract(W(out), libLumbrel::kMaxDocumentMemberSize), std::runtime_error);
  EXPECT_TRUE(archive.HasFile(L"0.txt"));
}

TEST(QuizArchive, CopyToMovesThePathOnlyAfterACopy)
{
  ScratchFolder scratch;
  const fs::path path = scratch.path() / "q.quiz";
  CQuizArchive archive(W(path), true);
  // Copying an archive onto its own path succeeds and leaves the path as it is.
  EXPECT_TRUE(archive.CopyTo(W(path)));
  EXPECT_EQ(archive.GetPath(), W(path));

  EXPECT_FALSE(archive.CopyTo(W(scratch.path() / "missing" / "copy.quiz")));
  EXPECT_EQ(archive.GetPath(), W(path));

  const fs::path copy = scratch.path() / "copy.quiz";
  scratch.write("copy.quiz", "an older file");
  ASSERT_TRUE(archive.CopyTo(W(copy)));
  EXPECT_EQ(archive.GetPath(), W(copy));
  EXPECT_EQ(ScratchFolder::read(copy), ScratchFolder::read(path));
  // Saving now writes the copy.
  scratch.write("work/new.txt", "n");
  ASSERT_TRUE(archive.Save(W(scratch.path() / "work"), true));
  EXPECT_EQ(Names(copy), (std::vector<std::wstring>{L"new.txt", L"quiz.xml"}));
  EXPECT_EQ(Names(path), std::vector<std::wstring>{L"quiz.xml"});
}

TEST(QuizArchive, ATemporaryArchiveLivesInThePrivateTemporaryFolder)
{
  std::wstring path;
  {
    CQuizArchive archive;
    path = archive.GetPath();
    EXPECT_TRUE(kmtutils::IsPathInside(path, kmtutils::GetTempFolder())) << path;
    EXPECT_EQ(kmtutils::GetFileName(path).substr(0, 3), L"tvx");
    EXPECT_EQ(Names(fs::path(kmtutils::EncodeUtf8(path))), std::vector<std::wstring>{L"quiz.xml"});
  }
  // The destructor removes the temporary file, so a path taken from such an archive is of no use
  // after it.
  EXPECT_FALSE(fs::exists(kmtutils::EncodeUtf8(path)));
}

}  // namespace
