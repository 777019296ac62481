/*
 * Exercises CUploadingSettings in two halves: the list of output files held in memory and its
 * binary form on disk, then the mail, folder and FTP account lists kept under the options registry
 * key. The persistence tests mostly fill one object, save it, look at the raw registry items, and
 * load them into a second object, so that state left in the first cannot hide a failed save. Saved
 * lists hold at most ten entries with the current one first, and several expectations below are
 * worked out from that rule.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include <kmtutils/reg_key.h>
#include <kmtutils/unicode.h>
#include <publish/registry_list.h>
#include <publish/settings_keys.h>
#include <publish/uploading_settings.h>
#include <testsupport/little_endian.h>
#include <testsupport/ordinary_user.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scratch_hives.h>
#include <win32/constants.h>

#include "publish_test_support.h"

namespace {

namespace fs = std::filesystem;
using publish::CFtpAccountSettings;
using publish::CUploadingSettings;
using publish::FtpAccounts;
using testsupport::ScratchFolder;

// Items are numbered from zero below their list's key, so Item(L"Mails", 0) is the options key
// followed by \Mails\Item0. Tests that plant values by hand and tests that read back a save both
// go through this path.
std::wstring Item(const std::wstring& list, int index)
{
  return publish::GetOptionsRegistryKey() + L"\\" + list + L"\\Item" + std::to_wstring(index);
}

// The stored texts of a list, Item0 upwards, up to the first missing item.
std::vector<std::wstring> StoredTexts(const std::wstring& list, const wchar_t* value)
{
  std::vector<std::wstring> texts;
  // The bound lies well above the ten entries a save keeps, so a save that stored too many shows
  // up as a longer vector instead of being cut to the expected length.
  for (int i = 0; i < 20; ++i) {
    kmtutils::reg_key key;
    if (key.Open(kmtutils::HKEY_CURRENT_USER, Item(list, i), kmtutils::KEY_READ) != 0) break;
    // An item that exists but lacks the value yields a visible marker, which cannot be mistaken
    // for a stored empty text.
    texts.push_back(key.GetStringValue(value, L"<missing>"));
  }
  return texts;
}

// The number in each text is its original position, so Numbered(L"m", 3) gives m0, m1, m2 and any
// reordering can be read straight from the result.
std::vector<std::wstring> Numbered(const std::wstring& prefix, int count)
{
  std::vector<std::wstring> texts;
  for (int i = 0; i < count; ++i) texts.push_back(prefix + std::to_wstring(i));
  return texts;
}

// --- The uploader's file list ---

std::string Record(const std::u16string& path)
{
  std::string out;
  // The count is in UTF-16 units and leaves out the closing zero, so a path of n units takes 4 +
  // 2n + 2 bytes.
  testsupport::Put32(out, static_cast<std::uint32_t>(path.size()));
  for (const char16_t unit : path) testsupport::Put16(out, unit);
  testsupport::Put16(out, 0);
  return out;
}

TEST(FileList, RecordsAreLengthUnitsAndAZeroWithForwardSlashes)
{
  struct Case {
    const char* name;
    std::vector<std::wstring> files;
    std::string bytes;
  };
  // The file has no header or record count, so an empty list is a file of no bytes, while an empty
  // path still takes six: a zero count and the closing zero.
  const Case cases[] = {
      {"two paths", {L"C:\\a\\b.swf", L"C:\\a\\data\\c.png"}, Record(u"C:/a/b.swf") + Record(u"C:/a/data/c.png")},
      {"empty list", {}, ""},
      {"a character beyond the BMP is two units", {L"/q/\U0001F600.png"}, Record(u"/q/\U0001F600.png")},
      {"an empty path", {L""}, Record(u"")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    CUploadingSettings settings;
    for (const auto& file : c.files) settings.AddFile(file);
    const fs::path list = folder.path() / "files.lst";
    ASSERT_TRUE(settings.WriteFileList(list.wstring()));
    EXPECT_EQ(ScratchFolder::read(list), c.bytes);
  }
  // Fixed numbers check Record itself, since the loop compares the writer with that same helper.
  // The paths have 10 and 15 units, giving 26 + 36 = 62 bytes; in the second check, 3 units before
  // the emoji, 2 for it and 4 after make 9.
  EXPECT_EQ((Record(u"C:/a/b.swf") + Record(u"C:/a/data/c.png")).size(), 62u);
  EXPECT_EQ(Record(u"/q/\U0001F600.png").substr(0, 4), std::string("\x09\0\0\0", 4));
}

TEST(FileList, FolderThatCannotBeWrittenGivesFalseAndKeepsTheOldList)
{
  ScratchFolder scratch;
  // An ordinary user must be able to pass through the scratch folder, or the write would fail
  // before it ever reached the locked one.
  fs::permissions(scratch.path(), static_cast<fs::perms>(0755));
  const fs::path locked = scratch.path() / "locked";
  const fs::path list = scratch.write("locked/files.lst", "old list");
  fs::permissions(list, static_cast<fs::perms>(0644));
  // Without write permission on the folder no new file can be made beside the list, while the list
  // itself stays readable.
  fs::permissions(locked, static_cast<fs::perms>(0555));
  CUploadingSettings settings;
  settings.AddFile(L"/out/quiz.swf");
  // The superuser is not held back by permission bits, so the write has to run as an ordinary
  // user. The lambda turns success into 1 and refusal into 0.
  EXPECT_EQ(testsupport::RunAsOrdinaryUser([&] { return settings.WriteFileList(list.wstring()) ? 1 : 0; }), 0);
  EXPECT_EQ(ScratchFolder::read(list), "old list");
  // The old list is the one entry allowed to remain, so a temporary file left behind would raise
  // the count to 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1) << "a partial file was left";
  // A missing folder fails the same way.
  EXPECT_FALSE(settings.WriteFileList((scratch.path() / "missing" / "files.lst").wstring()));
  // Deleting files.lst needs write permission on its folder, so that is given back before the test
  // ends.
  fs::permissions(locked, fs::perms::owner_all);
}

// Relative paths are joined to the base folder and normalised, so ../b.swf against /out/quiz
// becomes /out/b.swf. An absolute path ignores the base, and the order of the calls is kept.
TEST(FilesPostProcessor, PathsAreResolvedAgainstTheBaseFolder)
{
  CUploadingSettings settings;
  settings.SetBaseFolder(L"/out/quiz");
  settings.ProcessFile(L"data/a.png");
  settings.ProcessFile(L"../b.swf");
  settings.ProcessFile(L"/elsewhere/c.html");
  EXPECT_EQ(settings.GetFiles(), (std::vector<std::wstring>{L"/out/quiz/data/a.png", L"/out/b.swf", L"/elsewhere/c.html"}));
  settings.ClearFiles();
  EXPECT_TRUE(settings.GetFiles().empty());
}

// A number that was never set reads as an empty text, the same answer as after ClearTexts, so
// callers cannot tell the two apart.
TEST(KeyedTexts, ReplaceAndClear)
{
  CUploadingSettings settings;
  EXPECT_EQ(settings.GetText(7), L"");
  settings.SetText(7, L"first");
  settings.SetText(7, L"second");
  settings.SetText(8, L"other");
  EXPECT_EQ(settings.GetText(7), L"second");
  settings.ClearTexts();
  EXPECT_EQ(settings.GetText(8), L"");
}

// --- The stored lists ---

class StoredLists : public ::testing::Test {
protected:
  testsupport::ScratchHives hives_;
};

TEST_F(StoredLists, RecipientsKeepTenWithTheCurrentOneFirst)
{
  struct Case {
    const char* name;
    int count;
    std::wstring current;
    std::vector<std::wstring> stored;
  };
  const auto twelve = Numbered(L"m", 12);
  // Twelve recipients with m11 current are stored as m11 followed by m0 to m8. That fills the ten
  // places, so m9 and m10 drop out.
  std::vector<std::wstring> elevenFirst = {L"m11"};
  elevenFirst.insert(elevenFirst.end(), twelve.begin(), twelve.begin() + 9);
  const Case cases[] = {
      {"twelve, the last current", 12, L"m11", elevenFirst},
      {"current third moves to Item0", 5, L"m2", {L"m2", L"m0", L"m1", L"m3", L"m4"}},
      {"current not in the list is added", 2, L"new", {L"new", L"m0", L"m1"}},
      {"no current keeps the order", 3, L"", {L"m0", L"m1", L"m2"}},
  };
  // The cases share one registry, so each save also has to remove the surplus items of a longer
  // list before it: after the first case leaves ten, the second must leave exactly five.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CUploadingSettings settings;
    settings.SetMailRecipients(Numbered(L"m", c.count));
    settings.SetMailRecipient(c.current);
    ASSERT_TRUE(settings.SaveMails());
    EXPECT_EQ(StoredTexts(L"Mails", L"mail"), c.stored);
    EXPECT_EQ(settings.GetMailRecipients().size(), c.count + (c.current == L"new" ? 1u : 0u))
        << "the list in memory keeps every entry";

    CUploadingSettings loaded;
    loaded.LoadMails();
    EXPECT_EQ(loaded.GetMailRecipients(), c.stored);
    // Loading makes the first stored recipient the current one, even when none was current at the
    // save: the last case comes back with m0.
    EXPECT_EQ(loaded.GetMailRecipient(), c.stored.front());
  }
}

TEST_F(StoredLists, RecipientWrittenAsMailIsReadAsMailAndEmptyItemsAreSkipped)
{
  publish_tests::WriteString(Item(L"Mails", 0), L"mail", L"a@example.org");
  publish_tests::WriteString(Item(L"Mails", 1), L"mail", L"");
  publish_tests::WriteString(Item(L"Mails", 2), L"Other", L"no mail value");
  // Loading must go on past the empty Item1 and the valueless Item2 to reach this item, and must
  // find its value although the name is written in capitals.
  publish_tests::WriteString(Item(L"Mails", 3), L"MAIL", L"b@example.org");
  CUploadingSettings settings;
  settings.LoadMails();
  EXPECT_EQ(settings.GetMailRecipients(), (std::vector<std::wstring>{L"a@example.org", L"b@example.org"}));
  EXPECT_EQ(settings.GetMailRecipient(), L"a@example.org");
}

TEST_F(StoredLists, FoldersMoveTheOutputFolderFrontWithoutADuplicate)
{
  CUploadingSettings settings;
  settings.SetRecentFolders({L"/a", L"/b", L"/c"});
  // The output folder is an argument here, not part of the settings. As /b is already second in
  // the list it moves to the front, and the list stays at three entries.
  ASSERT_TRUE(settings.SaveFolders(L"/b"));
  EXPECT_EQ(StoredTexts(L"Folders", L"Path"), (std::vector<std::wstring>{L"/b", L"/a", L"/c"}));
  CUploadingSettings loaded;
  loaded.LoadFolders();
  EXPECT_EQ(loaded.GetRecentFolders(), (std::vector<std::wstring>{L"/b", L"/a", L"/c"}));
}

TEST_F(StoredLists, AccountsRoundTripWithTheCurrentOneFirstAndPasswordsSealed)
{
  CUploadingSettings settings;
  FtpAccounts accounts;
  // The index i appears in every field, with port 2100 + i, so a value stored under the wrong name
  // or account shows at once.
  for (int i = 0; i < 11; ++i)
    accounts.push_back(CFtpAccountSettings::Create(L"h" + std::to_wstring(i), L"pub/" + std::to_wstring(i),
                                                   L"u" + std::to_wstring(i), L"ftp-pass-" + std::to_wstring(i),
                                                   2100 + i));
  settings.SetFtpAccounts(accounts);
  settings.SetCurrentFtpAccount(accounts[4]);
  ASSERT_TRUE(settings.SaveFtpAccounts());
  EXPECT_EQ(settings.GetFtpAccounts().front(), accounts[4]);
  EXPECT_EQ(publish_tests::ValueType(Item(L"Ftp account settings", 0), L"Password"), win32::REG_BINARY);
  EXPECT_EQ(publish_tests::ValueType(Item(L"Ftp account settings", 0), L"Port"), win32::REG_DWORD);
  // All eleven passwords begin with this text, so a single one stored in the clear would be found.
  EXPECT_FALSE(publish_tests::HiveHoldsText(L"ftp-pass-"));

  CUploadingSettings loaded;
  loaded.LoadFtpAccounts();
  // With account 4 moved to the front the order is h4, h0 to h3, h5 to h10, and the cut at ten
  // removes h10. That puts h0 at index 1 and h9 at index 9.
  ASSERT_EQ(loaded.GetFtpAccounts().size(), 10u);
  const auto& first = *loaded.GetFtpAccounts().front();
  EXPECT_EQ(first.host, L"h4");
  EXPECT_EQ(first.path, L"pub/4");
  EXPECT_EQ(first.user, L"u4");
  EXPECT_EQ(first.password, L"ftp-pass-4");
  EXPECT_EQ(first.port, 2104);
  EXPECT_EQ(loaded.GetCurrentFtpAccount(), loaded.GetFtpAccounts().front());
  EXPECT_EQ(loaded.GetFtpAccounts()[1]->host, L"h0");
  EXPECT_EQ(loaded.GetFtpAccounts()[9]->host, L"h9") << "the eleventh account, h10, is not stored";
}

TEST_F(StoredLists, AccountValuesReadWithDefaultsAndTheLowSixteenBitsOfThePort)
{
  struct Case {
    const char* name;
    std::optional<registry_store::DWORD> port;
    std::int32_t loaded;
  };
  // Only the low 16 bits count: 65557 - 65536 = 21, and 65536 leaves 0. A stored value that wraps
  // to 0 stays 0 and does not turn into the default of 21.
  const Case cases[] = {
      {"65557 wraps to 21", 65557u, 21}, {"missing gives 21", std::nullopt, 21}, {"2121 stays", 2121u, 2121},
      {"65536 wraps to 0", 65536u, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kmtutils::reg_key options;
    options.Open(kmtutils::HKEY_CURRENT_USER, publish::GetOptionsRegistryKey(), kmtutils::KEY_ALL_ACCESS);
    // Without this the case with no port would still find the 65557 of the case before it, which
    // also reads as 21, and would pass for the wrong reason.
    options.RecurseDeleteKey(L"Ftp account settings");
    publish_tests::WriteString(Item(L"Ftp account settings", 0), L"Host", L"ftp.example.org");
    publish_tests::WriteString(Item(L"Ftp account settings", 0), L"Password", L"plain by hand");
    if (c.port) publish_tests::WriteDword(Item(L"Ftp account settings", 0), L"Port", *c.port);
    CUploadingSettings settings;
    settings.LoadFtpAccounts();
    ASSERT_EQ(settings.GetFtpAccounts().size(), 1u);
    EXPECT_EQ(settings.GetFtpAccounts()[0]->port, c.loaded);
    EXPECT_EQ(settings.GetFtpAccounts()[0]->host, L"ftp.example.org");
    EXPECT_EQ(settings.GetFtpAccounts()[0]->path, L"");
    EXPECT_EQ(settings.GetFtpAccounts()[0]->user, L"");
    EXPECT_EQ(settings.GetFtpAccounts()[0]->password, L"plain by hand");
  }
  // The plain password is sealed at the next save.
  CUploadingSettings settings;
  // The item planted by the last case is still in the registry, so this load picks up its plain
  // password.
  settings.LoadFtpAccounts();
  ASSERT_TRUE(settings.SaveFtpAccounts());
  EXPECT_EQ(publish_tests::ValueType(Item(L"Ftp account settings", 0), L"Password"), win32::REG_BINARY);
  CUploadingSettings again;
  // The sealed form must open to the same text that was read in plain form before.
  again.LoadFtpAccounts();
  EXPECT_EQ(again.GetFtpAccounts().at(0)->password, L"plain by hand");
}

TEST_F(StoredLists, NoStoredAccountsLeaveNoCurrentAccount)
{
  kmtutils::reg_key key;
  // The accounts key exists but has no items, while the mail and folder keys do not exist at all,
  // so LoadAll meets both kinds of emptiness.
  ASSERT_EQ(key.Create(kmtutils::HKEY_CURRENT_USER, publish::GetOptionsRegistryKey() + L"\\Ftp account settings",
                       kmtutils::KEY_ALL_ACCESS),
            0);
  CUploadingSettings settings;
  settings.LoadAll();
  EXPECT_TRUE(settings.GetFtpAccounts().empty());
  EXPECT_FALSE(settings.GetCurrentFtpAccount());
  EXPECT_TRUE(settings.GetMailRecipients().empty());
  EXPECT_EQ(settings.GetMailRecipient(), L"");
  EXPECT_TRUE(settings.GetRecentFolders().empty());
}

TEST_F(StoredLists, FailureHalfwayThroughARewriteKeepsTheOldListWhole)
{
  CUploadingSettings settings;
  settings.SetMailRecipients(Numbered(L"old", 6));
  ASSERT_TRUE(settings.SaveMails());
  const auto old = StoredTexts(L"Mails", L"mail");
  ASSERT_EQ(old.size(), 6u);

  const auto fresh = Numbered(L"new", 8);
  // The callback refuses the fifth item after four have been accepted. Had the new items gone
  // straight over the old ones, Item0 to Item3 would now read new0 to new3 instead of old0 to
  // old3.
  const bool written = publish::RewriteRegistryList(L"Mails", fresh.size(), [&](kmtutils::reg_key& item, std::size_t i) {
    if (i == 4) return false;
    return item.SetStringValue(fresh[i], L"mail");
  });
  EXPECT_FALSE(written);
  EXPECT_EQ(StoredTexts(L"Mails", L"mail"), old);
}

}  // namespace
