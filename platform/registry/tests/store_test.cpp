/*
 * Exercises the registry store through its public calls and checks the results as Win32 codes, raw
 * bytes and listing order. The StoreTest cases share a fixture with scratch hives: each makes a
 * key, writes through one handle, then reads through the same or another handle. The StoreFiles
 * cases use no fixture; they set environment variables to choose the hive path, so those guards
 * must stand before the first registry call, and then look at file modes or at behaviour on
 * read-only folders.
 */
#include "registry_store/store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "testsupport/environment_guard.h"
#include "testsupport/ordinary_user.h"
#include "testsupport/scratch_hives.h"

namespace {

using testsupport::EnvironmentGuard;

using namespace registry_store;
namespace w = win32;

// Points both hives into a scratch folder for one test.
class StoreTest : public ::testing::Test {
protected:

  // Uses EXPECT because googletest's ASSERT macros need a function that returns void. A failed
  // create is therefore recorded, and the test goes on with whatever handle CreateKey left.
  HKEY Create(const HKEY& root, const std::wstring& path, REGSAM access = KEY_READ | KEY_WRITE)
  {
    HKEY key;
    EXPECT_EQ(CreateKey(root, path, access, key), 0) << testing::PrintToString(path);
    return key;
  }

  // Joins each pair of stored bytes, low byte first, into one unit: 0xC4 0x00 becomes 0x00C4, "Ä".
  // The value's type is not checked, and surrogate pairs are not combined.
  static std::wstring ReadString(const HKEY& key, const wchar_t* name)
  {
    DWORD type = 0;
    std::vector<unsigned char> data;
    // The marker keeps a failed read distinct from a stored empty string, which gives an empty
    // text.
    if (GetValue(key, name, type, data) != 0) return L"<missing>";
    std::wstring text;
    // Testing i + 1 skips an odd last byte and also copes with empty data.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
      const wchar_t unit = static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
      if (!unit) break;
      text.push_back(unit);
    }
    return text;
  }

  // Counts up from index 0 until EnumKey returns something other than 0. Any error ends the list,
  // so a handle without the right to enumerate looks like a key with no sub-keys. Room for 256
  // units fits the longest accepted name, 255, plus its terminator.
  std::vector<std::wstring> SubKeys(const HKEY& key)
  {
    std::vector<std::wstring> names;
    std::wstring name;
    for (DWORD i = 0; EnumKey(key, i, 256, name) == 0; ++i) names.push_back(name);
    return names;
  }

  // googletest builds a new fixture object for each test, so no key made in one test is seen by
  // the next.
  testsupport::ScratchHives hives_;
};

// The spellings differ in "Ä" and "ä" as well as in plain letters, so folding only ASCII would
// fail here.
TEST_F(StoreTest, KeyAndValueNamesIgnoreCaseAndKeepTheirFirstSpelling)
{
  const HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Torvane\\Ärger");
  ASSERT_EQ(SetString(key, L"OutputFolder", L"/home/a"), 0);
  ASSERT_EQ(SetString(key, L"OUTPUTFOLDER", L"/home/b"), 0);  // replaces, keeps "OutputFolder"

  HKEY again;
  ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, L"SOFTWARE\\torvane\\äRGER", KEY_READ, again), 0);
  EXPECT_EQ(ReadString(again, L"outputfolder"), L"/home/b");

  HKEY parent;
  ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, L"software\\TORVANE", KEY_READ, parent), 0);
  // The key was last opened as "äRGER", yet the listing must show the spelling it was created
  // with.
  EXPECT_EQ(SubKeys(parent), std::vector<std::wstring>{L"Ärger"});

  // Creating with another spelling opens the same key.
  bool created = true;
  // created starts as true, so the false expected below must have been written by CreateKey.
  HKEY same;
  ASSERT_EQ(CreateKey(HKEY_CURRENT_USER, L"software\\torvane\\ÄRGER", KEY_READ, same, &created), 0);
  EXPECT_FALSE(created);
  EXPECT_EQ(ReadString(same, L"OutputFolder"), L"/home/b");
}

TEST_F(StoreTest, MissingKeysAndValuesGiveWin32Codes)
{
  HKEY key;
  EXPECT_EQ(OpenKey(HKEY_CURRENT_USER, L"Software\\Nobody", KEY_READ, key), w::ERROR_FILE_NOT_FOUND);
  // A failed open must leave the handle null, not pointing at some earlier key.
  EXPECT_EQ(key, nullptr);
  EXPECT_EQ(OpenKey(nullptr, L"Software", KEY_READ, key), w::ERROR_INVALID_HANDLE);

  const HKEY made = Create(HKEY_CURRENT_USER, L"Software\\Somebody");
  DWORD type = 0;
  std::vector<unsigned char> data;
  EXPECT_EQ(GetValue(made, L"Nothing", type, data), w::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DeleteValue(made, L"Nothing"), w::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DeleteTree(made, L"Nothing"), w::ERROR_FILE_NOT_FOUND);
  std::wstring name = L"unchanged";
  // The key has no sub-keys, so index 0 is already past the end.
  EXPECT_EQ(EnumKey(made, 0, 256, name), w::ERROR_NO_MORE_ITEMS);
  // A name the Win32 registry could not hold.
  EXPECT_EQ(CreateKey(made, std::wstring(256, L'k'), KEY_WRITE, key), w::ERROR_INVALID_PARAMETER);
  // Together with the refusal above this fixes the limit for one name: 255 characters pass, 256 do
  // not.
  EXPECT_EQ(CreateKey(made, std::wstring(255, L'k'), KEY_WRITE, key), 0);
}

// The size argument goes in as the buffer's capacity and comes out as the bytes needed, so a
// caller can ask first and fetch afterwards.
TEST_F(StoreTest, QueryFollowsTheWin32BufferContract)
{
  const HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Buffers");
  ASSERT_EQ(SetString(key, L"Text", L"abc"), 0);

  DWORD type = 0;
  DWORD size = 0;
  // A null buffer is a question about the size, and it succeeds.
  ASSERT_EQ(QueryValue(key, L"Text", &type, nullptr, &size), 0);
  EXPECT_EQ(type, w::REG_SZ);
  EXPECT_EQ(size, 8u);  // three UTF-16 units and the terminating zero

  unsigned char small[4] = {};
  size = sizeof small;
  // Four bytes cannot hold eight. The call fails but still reports 8, so the caller can retry with
  // enough room.
  EXPECT_EQ(QueryValue(key, L"Text", &type, small, &size), w::ERROR_MORE_DATA);
  EXPECT_EQ(size, 8u);

  unsigned char exact[8] = {};
  size = sizeof exact;
  ASSERT_EQ(QueryValue(key, L"Text", &type, exact, &size), 0);
  const unsigned char expected[8] = {'a', 0, 'b', 0, 'c', 0, 0, 0};
  EXPECT_EQ(std::vector<unsigned char>(exact, exact + 8), std::vector<unsigned char>(expected, expected + 8));
  // Without a size the capacity of the buffer is unknown, so the call is refused.
  EXPECT_EQ(QueryValue(key, L"Text", &type, exact, nullptr), w::ERROR_INVALID_PARAMETER);
}

TEST_F(StoreTest, ValuesKeepTheirTypeAndBytes)
{
  const HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Types");
  ASSERT_EQ(SetDword(key, L"Number", 0x11223344), 0);
  ASSERT_EQ(SetBinary(key, L"Blob", {0, 1, 2, 255}), 0);
  ASSERT_EQ(SetBinary(key, L"Empty", {}), 0);
  // U+1F600 lies outside the 16-bit range and is stored as the pair D83D DE00. With "a", a
  // terminator after each string and one more to end the list, that makes 12 bytes.
  ASSERT_EQ(SetMultiString(key, L"List", {L"a", L"\U0001F600"}), 0);
  // The text is expected back unexpanded, with %HOME% still in it.
  ASSERT_EQ(SetString(key, L"Path", L"%HOME%", w::REG_EXPAND_SZ), 0);
  const unsigned char qword[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(SetValue(key, L"Big", w::REG_QWORD, qword, 8), 0);
  ASSERT_EQ(SetString(key, nullptr, L"default"), 0);

  struct Case {
    const wchar_t* name;
    DWORD type;
    std::vector<unsigned char> data;
  };
  // Numbers are compared low byte first, so 0x11223344 reads 44 33 22 11. The last two cases show
  // that an empty name and a null name reach the same default value.
  const Case cases[] = {
      {L"Number", w::REG_DWORD, {0x44, 0x33, 0x22, 0x11}},
      {L"Blob", w::REG_BINARY, {0, 1, 2, 255}},
      {L"Empty", w::REG_BINARY, {}},
      {L"List", w::REG_MULTI_SZ, {'a', 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0, 0, 0}},
      {L"Path", w::REG_EXPAND_SZ, {'%', 0, 'H', 0, 'O', 0, 'M', 0, 'E', 0, '%', 0, 0, 0}},
      {L"Big", w::REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
      {L"", w::REG_SZ, {'d', 0, 'e', 0, 'f', 0, 'a', 0, 'u', 0, 'l', 0, 't', 0, 0, 0}},
      {nullptr, w::REG_SZ, {'d', 0, 'e', 0, 'f', 0, 'a', 0, 'u', 0, 'l', 0, 't', 0, 0, 0}},
  };
  for (const auto& c : cases) {
    DWORD type = 0;
    // Starts with a stray byte, so the "Empty" case passes only if GetValue clears old contents.
    std::vector<unsigned char> data{9};
    ASSERT_EQ(GetValue(key, c.name, type, data), 0) << testing::PrintToString(c.name ? std::wstring(c.name) : L"(default)");
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(data, c.data);
  }
}

TEST_F(StoreTest, SubKeysAreListedByNameWhateverTheirCase)
{
  const HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Order");
  // A slash is an ordinary character in a name, so "image/png" is one key and not two levels.
  for (const wchar_t* name : {L"b", L"C", L"a", L"B2", L"image/png"}) Create(key, name);
  // Comparing plain character codes would put "B2" and "C" ahead of "a"; the expected order
  // ignores case.
  EXPECT_EQ(SubKeys(key), (std::vector<std::wstring>{L"a", L"b", L"B2", L"C", L"image/png"}));

  std::wstring name;
  EXPECT_EQ(EnumKey(key, 4, 9, name), w::ERROR_MORE_DATA);  // "image/png" needs 10 units
  EXPECT_EQ(EnumKey(key, 4, 10, name), 0);
  EXPECT_EQ(name, L"image/png");
}

TEST_F(StoreTest, ValuesAreListedByNameWhateverTheirCase)
{
  const HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Values");
  // The empty name is the default value, which is listed like the others and sorts first.
  for (const wchar_t* name : {L"file2", L"File1", L"", L"Zeta"}) ASSERT_EQ(SetDword(key, name, 1), 0);
  Create(key, L"sub");  // a sub-key is no value
  std::vector<std::wstring> names;
  std::wstring name;
  for (DWORD index = 0; EnumValue(key, index, 256, name) == 0; ++index) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"", L"File1", L"file2", L"Zeta"}));
  EXPECT_EQ(EnumValue(key, 4, 256, name), w::ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(EnumValue(key, 3, 4, name), w::ERROR_MORE_DATA);  // "Zeta" needs 5 units

  // The right to list sub-keys does not include the right to list values.
  HKEY listOnly;
  ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, L"Software\\Values", KEY_ENUMERATE_SUB_KEYS, listOnly), 0);
  EXPECT_EQ(EnumValue(listOnly, 0, 256, name), w::ERROR_ACCESS_DENIED);
}

TEST_F(StoreTest, DeleteTreeRemovesEverythingBelowAndNothingElse)
{
  const HKEY app = Create(HKEY_CURRENT_USER, L"Software\\App");
  // One call makes the missing levels "Accounts" and "One" as well.
  const HKEY deep = Create(app, L"Accounts\\One\\Deeper");
  ASSERT_EQ(SetDword(deep, L"Port", 21), 0);
  ASSERT_EQ(SetDword(Create(app, L"Accounts\\Two"), L"Port", 22), 0);
  // Shares its first letters with "Accounts", so a deletion that matched on a bare text prefix
  // would wrongly take it too.
  ASSERT_EQ(SetDword(Create(app, L"AccountsToo"), L"Port", 23), 0);
  ASSERT_EQ(SetDword(app, L"Kept", 1), 0);

  ASSERT_EQ(DeleteTree(app, L"accounts"), 0);

  EXPECT_EQ(SubKeys(app), std::vector<std::wstring>{L"AccountsToo"});
  HKEY gone;
  // Opening by path reports a key that is not there, while a handle held from before reports a
  // deleted key.
  EXPECT_EQ(OpenKey(app, L"Accounts\\One\\Deeper", KEY_READ, gone), w::ERROR_FILE_NOT_FOUND);
  // A handle to a deleted key stays dead even when the path is made again.
  EXPECT_EQ(SetDword(deep, L"Port", 1), w::ERROR_KEY_DELETED);
  Create(app, L"Accounts\\One\\Deeper");
  DWORD type = 0;
  std::vector<unsigned char> data;
  EXPECT_EQ(GetValue(deep, L"Port", type, data), w::ERROR_KEY_DELETED);
  EXPECT_EQ(GetValue(app, L"Kept", type, data), 0);
  // An empty name never wipes the parent itself.
  EXPECT_EQ(DeleteTree(app, L""), w::ERROR_INVALID_PARAMETER);
  // A name made only of separators counts as empty too.
  EXPECT_EQ(DeleteTree(app, L"\\"), w::ERROR_INVALID_PARAMETER);
}

TEST_F(StoreTest, AccessRightsOfTheHandleAreChecked)
{
  Create(HKEY_CURRENT_USER, L"Software\\Rights");
  HKEY reader;
  ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, L"Software\\Rights", KEY_READ, reader), 0);
  EXPECT_EQ(SetDword(reader, L"x", 1), w::ERROR_ACCESS_DENIED);
  // "x" does not exist yet, so this code shows that rights are checked before the value is looked
  // up.
  EXPECT_EQ(DeleteValue(reader, L"x"), w::ERROR_ACCESS_DENIED);

  HKEY writer;
  ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, L"Software\\Rights", KEY_SET_VALUE, writer), 0);
  EXPECT_EQ(SetDword(writer, L"x", 1), 0);
  DWORD type = 0;
  std::vector<unsigned char> data;
  // The right to set values does not bring the right to read them, even for a value this handle
  // has just written.
  EXPECT_EQ(GetValue(writer, L"x", type, data), w::ERROR_ACCESS_DENIED);
  std::wstring name;
  EXPECT_EQ(EnumKey(writer, 0, 256, name), w::ERROR_ACCESS_DENIED);
  // The reader was opened before the write and still sees it: handles to one key share its
  // contents.
  EXPECT_EQ(GetValue(reader, L"x", type, data), 0);
}

TEST_F(StoreTest, ClassesRootIsTheMachineSoftwareClassesTree)
{
  HKEY missing;
  EXPECT_EQ(OpenKey(HKEY_CLASSES_ROOT, L"CLSID", KEY_READ, missing), w::ERROR_FILE_NOT_FOUND);

  // Written through the classes root and read back below through the machine root, which shows
  // that both names lead to the same keys.
  const HKEY server = Create(HKEY_CLASSES_ROOT, L"CLSID\\{1}\\LocalServer32");
  ASSERT_EQ(SetString(server, nullptr, L"/usr/bin/vlocsvr"), 0);

  HKEY seen;
  ASSERT_EQ(OpenKey(HKEY_LOCAL_MACHINE, L"Software\\Classes\\CLSID\\{1}\\LocalServer32", KEY_READ, seen), 0);
  EXPECT_EQ(ReadString(seen, nullptr), L"/usr/bin/vlocsvr");
  // Machine and user hives are separate files.
  EXPECT_EQ(OpenKey(HKEY_CURRENT_USER, L"Software\\Classes", KEY_READ, seen), w::ERROR_FILE_NOT_FOUND);
}

TEST_F(StoreTest, TransactionShowsAllWritesOrNone)
{
  const HKEY app = Create(HKEY_CURRENT_USER, L"Software\\App");
  {
    // The steps inside the block are ordinary calls on the same hive; only the lifetime of this
    // object groups them.
    CTransaction transaction(app);
    ASSERT_EQ(transaction.Status(), 0);
    ASSERT_EQ(DeleteTree(app, L"Recent"), w::ERROR_FILE_NOT_FOUND);  // a failed step spoils nothing
    ASSERT_EQ(SetDword(Create(app, L"Recent"), L"a", 1), 0);
    // Gone without Commit: undone.
  }
  HKEY recent;
  // The key itself must be gone, not only the value written into it.
  EXPECT_EQ(OpenKey(app, L"Recent", KEY_READ, recent), w::ERROR_FILE_NOT_FOUND);
  {
    CTransaction transaction(app);
    ASSERT_EQ(SetDword(Create(app, L"Recent"), L"a", 1), 0);
    // Create opens the key made one line above, so both values land in the same "Recent".
    ASSERT_EQ(SetDword(Create(app, L"Recent"), L"b", 2), 0);
    // Commit has to come before the block ends, since leaving the block without it undoes the
    // writes.
    EXPECT_EQ(transaction.Commit(), 0);
  }
  ASSERT_EQ(OpenKey(app, L"Recent", KEY_READ, recent), 0);
  DWORD type = 0;
  std::vector<unsigned char> data;
  EXPECT_EQ(GetValue(recent, L"b", type, data), 0);
}

TEST(StoreFiles, UserHiveIsPrivateAndFollowsTheConfigFolder)
{
  testsupport::ScratchFolder scratch;
  // The test makes neither this folder nor "torvane" below it; creating the key must do so.
  const auto config = scratch.path() / "config";
  EnvironmentGuard user("TESSALY_USER_HIVE", nullptr);
  EnvironmentGuard xdg("XDG_CONFIG_HOME", config.c_str());
  EXPECT_EQ(UserHivePath(), (config / "torvane" / "registry.db").string());

  HKEY key;
  ASSERT_EQ(CreateKey(HKEY_CURRENT_USER, L"Software\\Torvane", KEY_WRITE, key), 0);
  // The word struct is required, because stat also names the function called below.
  struct stat file {};
  struct stat folder {};
  ASSERT_EQ(stat((config / "torvane" / "registry.db").c_str(), &file), 0);
  ASSERT_EQ(stat((config / "torvane").c_str(), &folder), 0);
  // The mask leaves only the permission bits and drops the file type.
  EXPECT_EQ(file.st_mode & 0777, 0600u);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

TEST(StoreFiles, AHiveThatCannotBeWrittenReadsAsEmpty)
{
  testsupport::ScratchFolder scratch;
  const auto locked = scratch.path() / "locked";
  // Mode 0500 lets the owner list and enter the folder but make nothing in it, so "sub" cannot be
  // created.
  ASSERT_EQ(mkdir(locked.c_str(), 0500), 0);
  EnvironmentGuard machine("TESSALY_MACHINE_HIVE", (locked / "sub" / "registry.db").c_str());
  HKEY key;
  // Reading a hive that cannot be made gives the same answer as an empty hive, not an access
  // error.
  EXPECT_EQ(OpenKey(HKEY_LOCAL_MACHINE, L"Software", KEY_READ, key), w::ERROR_FILE_NOT_FOUND);
  if (geteuid() != 0) {  // root writes anywhere
    EXPECT_EQ(CreateKey(HKEY_LOCAL_MACHINE, L"Software", KEY_WRITE, key), w::ERROR_ACCESS_DENIED);
  }
  chmod(locked.c_str(), 0700);
}

TEST(StoreFiles, AnInstalledHiveThatCannotBeWrittenIsStillRead)
{
  testsupport::ScratchFolder scratch;
  const auto folder = scratch.path() / "etc";
  const auto hive = folder / "registry.db";
  EnvironmentGuard machine("TESSALY_MACHINE_HIVE", hive.c_str());
  {
    HKEY key;
    ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, L"Software\\Torvane", KEY_WRITE, key), 0);
    ASSERT_EQ(SetDword(key, L"DebugMode", 1), 0);
  }  // the last handle closes the hive, as when the installer ends

  // As installed: everyone may read, nobody may write.
  ASSERT_EQ(chmod(hive.c_str(), 0444), 0);
  // The folder loses its write permission as well, so no new file can be made beside the hive.
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  // Another user must be able to pass through the scratch folder to reach the hive below it.
  ASSERT_EQ(chmod(scratch.path().c_str(), 0755), 0);

  // An ordinary user reads it; as root the check runs with dropped rights.
  const int step = testsupport::RunAsOrdinaryUser([] {
    HKEY key;
    // Asking for write access succeeds even here; the refusal comes with the first write, at step
    // 5.
    if (OpenKey(HKEY_LOCAL_MACHINE, L"software\\torvane", KEY_READ | KEY_WRITE, key) != 0) return 3;
    DWORD type = 0;
    std::vector<unsigned char> data;
    // The DWORD 1 is stored low byte first, as 1, 0, 0, 0.
    if (GetValue(key, L"DebugMode", type, data) != 0 || data != std::vector<unsigned char>{1, 0, 0, 0}) return 4;
    if (SetDword(key, L"DebugMode", 0) != w::ERROR_ACCESS_DENIED) return 5;
    HKEY created;
    if (CreateKey(HKEY_LOCAL_MACHINE, L"Software\\Other", KEY_WRITE, created) != w::ERROR_ACCESS_DENIED) return 6;
    return 0;
  });
  // Each check in the lambda returns its own number from 3 to 6, so the result alone tells which
  // one failed.
  EXPECT_EQ(step, 0) << "the child failed at step " << step;
}

}  // namespace
