/*
 * Tests the making of backup copies on real files in a scratch folder. A table of cases covers
 * which name the copy gets and what it contains, the marker tests cover how a copy is recognised
 * by its last bytes, and the remaining tests cover failures. Those failure tests also count the
 * files in the folder, so a leftover temporary file would show up. Tests of the copying share a
 * fixture that installs a message translator; the marker tests do without it.
 */
#include "editor/backup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <testsupport/ordinary_user.h>
#include <testsupport/scratch_folder.h>

namespace fs = std::filesystem;

namespace {

// The marker is 17 bytes long, which is why the 16-byte cases below can never match.
const std::string kMarker = "TorvaneBackupCopy";
const std::string kQuiz = "PK quiz archive bytes";

// The translator is global to the process, so it is taken away after each test and cannot reach
// the next one. GoogleTest builds a new fixture for each test, and with it a new scratch folder.
class BackupTest : public testing::Test {
protected:
  void SetUp() override
  {
    libi18n::SetGlobalTranslator(libi18n::CreateMessageTranslator(TESSALY_TEST_DATA L"/messages.xml"));
  }
  void TearDown() override { libi18n::SetGlobalTranslator(nullptr); }

  std::vector<std::string> Names() const
  {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.path())) names.push_back(entry.path().filename().string());
    // A directory iterator gives names in no fixed order, so they are sorted.
    std::sort(names.begin(), names.end());
    return names;
  }

  testsupport::ScratchFolder folder_;
};

struct BackupCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters and digits.
  const char* test;
  const char* source;                  // file name of the quiz
  std::string source_bytes;
  std::vector<std::pair<std::string, std::string>> present;  // other files before the backup
  const char* expected_name;           // where the backup copy lands
  std::string expected_bytes;
};

class BackupTable : public BackupTest, public testing::WithParamInterface<BackupCase> {};

TEST_P(BackupTable, MakesTheCopyUnderTheExpectedNameAndLeavesOtherFilesAlone)
{
  const auto& c = GetParam();
  const auto source = folder_.write(c.source, c.source_bytes);
  for (const auto& [name, bytes] : c.present) folder_.write(name, bytes);
  const std::wstring path = source.wstring();
  CBackup backup(path);
  // An assertion and not an expectation: without a copy the checks below would have nothing to
  // read.
  ASSERT_TRUE(backup.MakeBackup());
  EXPECT_EQ(testsupport::ScratchFolder::read(folder_.path() / c.expected_name), c.expected_bytes);
  EXPECT_EQ(testsupport::ScratchFolder::read(source), c.source_bytes) << "the source never changes";
  for (const auto& [name, bytes] : c.present) {
    // A present file under the expected name is the one to be replaced, so its old bytes are not
    // expected to remain.
    if (name != c.expected_name) {
      EXPECT_EQ(testsupport::ScratchFolder::read(folder_.path() / name), bytes) << name;
    }
  }
  // Nothing but the source, the files present and the copy: no temporary file is left.
  const bool replaced = std::any_of(c.present.begin(), c.present.end(),
                                    [&](const auto& p) { return p.first == c.expected_name; });
  // FirstCopy leaves 1 + 0 + 1 = 2 files, TwoUnmarkedFilesInTheWay 1 + 2 + 1 = 4, and
  // MarkedCopyIsReplaced 1 + 1 + 0 = 2, because there the copy takes the place of a file already
  // counted.
  EXPECT_EQ(Names().size(), 1 + c.present.size() + (replaced ? 0 : 1));
  EXPECT_TRUE(IsBackupCopyFile((folder_.path() / c.expected_name).wstring()));
}

// The copy goes to the first candidate name that is free or held by a file ending in the marker; a
// file without the marker belongs to the user and pushes the search on to the next number. A
// source without an extension still gets the dot, as in "Q Sicherung 1.". A source that already
// ends in the marker does not get a second one, and an empty source gives a copy of the marker
// alone.
INSTANTIATE_TEST_SUITE_P(
    Names, BackupTable,
    testing::Values(
        BackupCase{"FirstCopy", "Q.quiz", kQuiz, {}, "Q Sicherung.quiz", kQuiz + kMarker},
        BackupCase{"UnmarkedFileInTheWay", "Q.quiz", kQuiz, {{"Q Sicherung.quiz", "the author's own file"}},
                   "Q Sicherung 1.quiz", kQuiz + kMarker},
        BackupCase{"TwoUnmarkedFilesInTheWay",
                   "Q.quiz",
                   kQuiz,
                   {{"Q Sicherung.quiz", "the author's own file"}, {"Q Sicherung 1.quiz", "another of the author's"}},
                   "Q Sicherung 2.quiz",
                   kQuiz + kMarker},
        BackupCase{"MarkedCopyIsReplaced", "Q.quiz", kQuiz, {{"Q Sicherung.quiz", "an older copy" + kMarker}},
                   "Q Sicherung.quiz", kQuiz + kMarker},
        BackupCase{"MarkedCopyAfterAnUnmarkedOneIsReplaced",
                   "Q.quiz",
                   kQuiz,
                   {{"Q Sicherung.quiz", "the author's own file"}, {"Q Sicherung 1.quiz", "older" + kMarker}},
                   "Q Sicherung 1.quiz",
                   kQuiz + kMarker},
        BackupCase{"SourceIsABackupKeepsOneMarker", "Q.quiz", kQuiz + kMarker, {}, "Q Sicherung.quiz", kQuiz + kMarker},
        BackupCase{"NoExtension", "Q", kQuiz, {}, "Q Sicherung.", kQuiz + kMarker},
        BackupCase{"NoExtensionNumbered", "Q", kQuiz, {{"Q Sicherung.", "mine"}}, "Q Sicherung 1.", kQuiz + kMarker},
        BackupCase{"EmptySource", "Q.quiz", "", {}, "Q Sicherung.quiz", kMarker}),
    [](const testing::TestParamInfo<BackupCase>& info) { return std::string(info.param.test); });

// The cases sit around the marker's length and its two ends. Both case variants are 18 bytes long,
// so they are refused for their content and not for being too short.
TEST(BackupMarker, RecognisesOnlyFilesEndingInTheMarker)
{
  testsupport::ScratchFolder folder;
  struct Case {
    std::string bytes;
    bool backup;
  } cases[] = {
      {"", false},
      {kMarker.substr(1), false},                  // 16 bytes: never a backup copy
      {"0123456789abcdef", false},                 // 16 bytes
      {kMarker, true},                             // the marker alone
      {"x" + kMarker, true},
      {kMarker + "x", false},                      // not at the very end
      {"x" + kMarker.substr(0, 16) + "Y", false},  // last byte differs (case)
      {"x" + std::string("t") + kMarker.substr(1), false},  // first byte differs (case)
  };
  for (const auto& c : cases) {
    const auto file = folder.write("f.quiz", c.bytes);
    EXPECT_EQ(IsBackupCopyFile(file.wstring()), c.backup) << c.bytes;
  }
}

// A file that cannot be opened must raise an error and not pass for an unmarked one. The exception
// is caught by hand so that its text can be compared too.
TEST(BackupMarker, UnreadableFileThrowsOpenFile)
{
  testsupport::ScratchFolder folder;
  try {
    IsBackupCopyFile((folder.path() / "missing.quiz").wstring());
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "open file");
  }
}

TEST(BackupMarker, WriteAppendsToAnExistingFileOnly)
{
  testsupport::ScratchFolder folder;
  const auto file = folder.write("f.quiz", "abc");
  ASSERT_TRUE(WriteBackupMarker(file.wstring()));
  EXPECT_EQ(testsupport::ScratchFolder::read(file), "abc" + kMarker);
  EXPECT_FALSE(WriteBackupMarker((folder.path() / "missing.quiz").wstring()));
  EXPECT_FALSE(fs::exists(folder.path() / "missing.quiz")) << "appending never creates a file";
}

// The plain name and the numbers 1 to 999 make 1000 candidates, all held by unmarked files. With
// the source that is 1001 files, and the number must be the same afterwards: 1000 is not tried as
// a further number.
TEST_F(BackupTest, ThousandUnmarkedCandidatesGiveNoBackup)
{
  const auto source = folder_.write("Q.quiz", kQuiz);
  folder_.write("Q Sicherung.quiz", "mine");
  for (int n = 1; n < 1000; ++n) folder_.write("Q Sicherung " + std::to_string(n) + ".quiz", "mine");
  const std::wstring path = source.wstring();
  CBackup backup(path);
  EXPECT_FALSE(backup.MakeBackup());
  EXPECT_EQ(Names().size(), 1001u) << "nothing written";
  EXPECT_FALSE(fs::exists(folder_.path() / "Q Sicherung 1000.quiz"));
  // The last candidate is read back to show that the search did not end by overwriting it.
  EXPECT_EQ(testsupport::ScratchFolder::read(folder_.path() / "Q Sicherung 999.quiz"), "mine");
}

// A candidate that cannot be examined ends the attempt; the search does not go on to "Q Sicherung
// 1.quiz". The two names left are the source and the directory.
TEST_F(BackupTest, UnreadableCandidateGivesNoBackup)
{
  const auto source = folder_.write("Q.quiz", kQuiz);
  fs::create_directory(folder_.path() / "Q Sicherung.quiz");  // cannot be opened as a file
  const std::wstring path = source.wstring();
  CBackup backup(path);
  EXPECT_FALSE(backup.MakeBackup());
  EXPECT_EQ(Names().size(), 2u);
}

// Permission checks apply only to an ordinary user; the test drops root for the attempt.
TEST_F(BackupTest, UnwritableFolderGivesNoBackupAndKeepsTheSource)
{
  const auto source = folder_.write("Q.quiz", kQuiz);
  const auto older = folder_.write("Q Sicherung.quiz", "older" + kMarker);
  if (::geteuid() == 0) {
    // Changing the owner needs root, so this is done just when the test runs as root.
    ASSERT_EQ(::chown(folder_.path().c_str(), 65534, 65534), 0);
  }
  // Reading and entering the folder stay allowed, so the quiz and the old copy can still be
  // opened; what fails is creating or renaming a file in it.
  fs::permissions(folder_.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const std::wstring path = source.wstring();
  // The outcome comes back as a number: 0 means that MakeBackup answered false.
  const int result = testsupport::RunAsOrdinaryUser([&] {
    CBackup backup(path);
    return backup.MakeBackup() ? 1 : 0;
  });
  // Write access is given back before the checks, so the folder can be cleaned up whatever they
  // find.
  fs::permissions(folder_.path(), fs::perms::owner_all);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(testsupport::ScratchFolder::read(source), kQuiz);
  EXPECT_EQ(testsupport::ScratchFolder::read(older), "older" + kMarker) << "the old copy is not lost";
  EXPECT_EQ(Names().size(), 2u);
}

// The old copy is replaced by a rename of the finished one: a copy that cannot be made
// complete (the source is gone) leaves it as it was.
TEST_F(BackupTest, FailedCopyKeepsTheOlderBackup)
{
  const auto older = folder_.write("Q Sicherung.quiz", "older" + kMarker);
  // Q.quiz is never written, so the copy has no source to read.
  const std::wstring path = (folder_.path() / "Q.quiz").wstring();
  CBackup backup(path);
  // CopyTo is called directly with its target, which leaves the search for a name out of this
  // test.
  EXPECT_FALSE(backup.CopyTo(older.wstring()));
  EXPECT_EQ(testsupport::ScratchFolder::read(older), "older" + kMarker);
  // One name left means that the failed attempt put no unfinished file beside the old copy.
  EXPECT_EQ(Names().size(), 1u);
}

}  // namespace
