/*
 * Checks the registry key wrapper against scratch hives: typed reads with defaults, the exact
 * bytes of writes, opening, enumerating and deleting. Reads report no errors, they fall back to
 * the caller's default, so the tests pick defaults that differ from any stored result. Where the
 * wrapper itself must not be trusted to judge its own work, values are written or read directly
 * through its handle with registry_store. Handles returned by one key also serve as parents for
 * creating and opening others.
 */
#include "kmtutils/reg_key.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "testsupport/scratch_hives.h"

namespace {


using kmtutils::DWORD;
using kmtutils::reg_key;
namespace w = win32;

// Points both hives into a scratch folder for one test.
class RegKeyTest : public ::testing::Test {
protected:
  // A member of the fixture, so it is in place before a test body opens its first key and goes
  // away after it.
  testsupport::ScratchHives hives_;
};

TEST_F(RegKeyTest, ReadsFollowTheWin32ConversionRules)
{
  reg_key key;
  ASSERT_EQ(key.Create(kmtutils::HKEY_CURRENT_USER, L"Software\\Torvane\\Free Examora 6",
                       kmtutils::KEY_READ | kmtutils::KEY_WRITE),
            0);
  // Storing through the raw handle gives types and sizes that the reads must cope with whatever
  // the wrapper's own setters produce.
  const auto& h = key.Handle();
  ASSERT_EQ(registry_store::SetDword(h, L"Ten", 10), 0);
  ASSERT_EQ(registry_store::SetDword(h, L"Max", 0xFFFFFFFF), 0);
  ASSERT_EQ(registry_store::SetMultiString(h, L"List", {L"first", L"second"}), 0);
  ASSERT_EQ(registry_store::SetString(h, L"Hex", L"0x1F"), 0);
  ASSERT_EQ(registry_store::SetString(h, L"Hash", L"#ff"), 0);
  ASSERT_EQ(registry_store::SetString(h, L"Twelve", L"12"), 0);
  ASSERT_EQ(registry_store::SetString(h, L"Words", L"abc"), 0);
  ASSERT_EQ(registry_store::SetString(h, L"Expand", L"%HOME%\\x", w::REG_EXPAND_SZ), 0);
  // Only the first string counts for numbers too: "34" is read as 34 and "56" is ignored.
  ASSERT_EQ(registry_store::SetMultiString(h, L"Number", {L"34", L"56"}), 0);
  ASSERT_EQ(registry_store::SetBinary(h, L"Blob", {1, 0, 0, 0}), 0);
  // The number 5 would fit into a DWORD, yet the type alone decides and the default is returned.
  const unsigned char qword[8] = {5, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(registry_store::SetValue(h, L"Big", w::REG_QWORD, qword, 8), 0);
  // Low byte first, so 34 12 with two zero bytes added is 0x00001234, which reads as "1234" in
  // text form.
  const unsigned char short_dword[2] = {0x34, 0x12};
  ASSERT_EQ(registry_store::SetValue(h, L"Short", w::REG_DWORD, short_dword, 2), 0);
  ASSERT_EQ(registry_store::SetString(h, nullptr, L"unnamed"), 0);

  struct Case {
    const wchar_t* name;
    std::wstring text;  // GetStringValue with default "def"
    DWORD number;       // GetDwordValue with default 77
  };
  const Case cases[] = {
      {L"Missing", L"def", 77},
      {L"Ten", L"a", 10},               // numbers read as lower-case hexadecimal text
      {L"Max", L"ffffffff", 0xFFFFFFFF},
      {L"List", L"first", 0},           // first string only; not a number gives 0
      {L"Hex", L"0x1F", 31},
      {L"Hash", L"#ff", 255},
      {L"Twelve", L"12", 12},
      {L"Words", L"abc", 0},            // 0, not the default
      {L"Expand", L"%HOME%\\x", 0},     // never expanded
      {L"Number", L"34", 34},
      {L"Blob", L"def", 77},            // other types give the default
      {L"Big", L"def", 77},
      {L"Short", L"1234", 0x1234},      // a short number reads as if zero-filled
      {L"TEN", L"a", 10},               // names ignore case
      {nullptr, L"unnamed", 0},         // the default value
  };
  for (const auto& c : cases) {
    const std::wstring label = c.name ? c.name : L"(default)";
    EXPECT_EQ(key.GetStringValue(c.name, L"def"), c.text) << testing::PrintToString(label);
    // The unnamed value is asked for with an empty name here. Its text is no number, so the 0
    // instead of 77 also shows that the value was found.
    EXPECT_EQ(key.GetDwordValue(c.name ? c.name : L"", 77), c.number) << testing::PrintToString(label);
  }
}

TEST_F(RegKeyTest, LongStringsReadAsTheDefaultUnlessTheDefaultIsLonger)
{
  reg_key key;
  ASSERT_EQ(key.Create(kmtutils::HKEY_CURRENT_USER, L"Software\\Long", kmtutils::KEY_ALL_ACCESS), 0);
  // 65535 characters and the terminating zero make 65536 units, the most that is read when the
  // default is short.
  const std::wstring fits(65535, L'x');    // with its zero: exactly the buffer
  const std::wstring too_long(65536, L'y');
  ASSERT_TRUE(key.SetStringValue(fits, L"Fits"));
  ASSERT_TRUE(key.SetStringValue(too_long, L"TooLong"));
  EXPECT_EQ(key.GetStringValue(L"Fits", L"def"), fits);
  EXPECT_EQ(key.GetStringValue(L"TooLong", L"def"), L"def");
  // The buffer grows with the default, so 70000 units of default leave room for the 65537 that the
  // longer string needs with its zero.
  const std::wstring long_default(70000, L'd');
  EXPECT_EQ(key.GetStringValue(L"TooLong", long_default), too_long);
  // Text that is no number would give 0. The 5 shows that the string was not read at all.
  EXPECT_EQ(key.GetDwordValue(L"TooLong", 5), 5u);
  // A character outside the BMP takes two UTF-16 units of the buffer.
  const std::wstring wide = std::wstring(65534, L'x') + L"\U0001F600";
  // 65534 units, a surrogate pair and the zero come to 65537, one more than the buffer holds.
  ASSERT_TRUE(key.SetStringValue(wide, L"Wide"));
  EXPECT_EQ(key.GetStringValue(L"Wide", L"def"), L"def");
  EXPECT_EQ(key.GetStringValue(L"Wide", long_default), wide);
  // A default of 32768 such characters widens the buffer to 65537 units.
  const std::wstring wide_default(32768, L'\U0001F600');
  // The longer string with its zero needs exactly those 65537 units, so counting characters
  // instead of units would make this fail.
  EXPECT_EQ(key.GetStringValue(L"TooLong", wide_default), too_long);
}

TEST_F(RegKeyTest, WritesStoreWin32Layouts)
{
  reg_key key;
  ASSERT_EQ(key.Create(kmtutils::HKEY_CURRENT_USER, L"Software\\Writes", kmtutils::KEY_ALL_ACCESS), 0);
  ASSERT_TRUE(key.SetStringValue(L"", L"Empty"));
  // The explicit length puts the zero and "cd" into the string, so it is the setter that has to
  // stop at the first zero.
  ASSERT_TRUE(key.SetStringValue(std::wstring(L"ab\0cd", 5), L"Cut"));
  ASSERT_TRUE(key.SetDwordValue(0x01020304, L"Number"));

  struct Case {
    const wchar_t* name;
    DWORD type;
    std::vector<unsigned char> data;
  };
  // Strings are stored as two bytes per unit, low byte first, with the terminating zero included;
  // 0x01020304 becomes 4, 3, 2, 1.
  const Case cases[] = {
      {L"Empty", w::REG_SZ, {0, 0}},  // only the terminating zero
      {L"Cut", w::REG_SZ, {'a', 0, 'b', 0, 0, 0}},
      {L"Number", w::REG_DWORD, {4, 3, 2, 1}},
  };
  for (const auto& c : cases) {
    DWORD type = 0;
    std::vector<unsigned char> data;
    ASSERT_EQ(registry_store::GetValue(key.Handle(), c.name, type, data), 0);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(data, c.data);
  }
  // Names ignore case, so this removes "Number". The second delete then finds nothing and the read
  // gives its default.
  EXPECT_EQ(key.DeleteValue(L"number"), 0);
  EXPECT_EQ(key.DeleteValue(L"Number"), w::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key.GetDwordValue(L"Number", 3), 3u);
}

TEST_F(RegKeyTest, FailedOpenKeepsTheHeldKey)
{
  reg_key key;
  ASSERT_EQ(key.Create(kmtutils::HKEY_CURRENT_USER, L"Software\\Held", kmtutils::KEY_READ | kmtutils::KEY_WRITE |
                                                                          kmtutils::KEY_WOW64_64KEY),
            0);
  ASSERT_TRUE(key.SetDwordValue(5, L"Marker"));
  // Only the registry view bit is reported; the read and write rights passed along with it are
  // left out.
  EXPECT_EQ(key.ViewFlags(), kmtutils::KEY_WOW64_64KEY);

  EXPECT_EQ(key.Open(kmtutils::HKEY_CURRENT_USER, L"Software\\Nowhere", kmtutils::KEY_READ), w::ERROR_FILE_NOT_FOUND);
  // The marker is readable only through the first key, so it shows which key is still held after
  // the failure.
  EXPECT_EQ(key.GetDwordValue(L"Marker", 0), 5u);
  EXPECT_EQ(key.ViewFlags(), kmtutils::KEY_WOW64_64KEY);

  // A successful Open replaces it.
  ASSERT_EQ(key.Create(kmtutils::HKEY_CURRENT_USER, L"Software\\Other", kmtutils::KEY_READ), 0);
  // The new key has no marker, hence the default, and the view flag of the old key is gone with
  // it.
  EXPECT_EQ(key.GetDwordValue(L"Marker", 0), 0u);
  EXPECT_EQ(key.ViewFlags(), 0u);
}

TEST_F(RegKeyTest, WithoutAKeyReadsGiveDefaultsAndWritesFail)
{
  reg_key key;
  EXPECT_EQ(key.GetStringValue(L"x", L"def"), L"def");
  EXPECT_EQ(key.GetDwordValue(L"x", 9), 9u);
  EXPECT_FALSE(key.SetStringValue(L"v", L"x"));
  EXPECT_FALSE(key.SetDwordValue(1, L"x"));
  EXPECT_NE(key.DeleteValue(L"x"), 0);
  EXPECT_NE(key.RecurseDeleteKey(L"x"), 0);
  // Filled beforehand to show that a failed call clears the name rather than leaving it alone.
  std::wstring name = L"stale";
  EXPECT_FALSE(key.EnumSubkey(0, name));
  EXPECT_EQ(name, L"");
  // Closing with no key held counts as success.
  EXPECT_TRUE(key.Close());

  // A key that exists nowhere, opened for reading under a missing hive.
  EXPECT_EQ(key.Open(kmtutils::HKEY_LOCAL_MACHINE, L"Software\\Torvane\\Free Examora 6", kmtutils::KEY_READ),
            w::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key.GetDwordValue(L"DebugMode", 0), 0u);
}

TEST_F(RegKeyTest, EnumSubkeyListsNamesInOrderAndEndsEmpty)
{
  reg_key key;
  ASSERT_EQ(key.Create(kmtutils::HKEY_CURRENT_USER, L"Software\\Accounts", kmtutils::KEY_ALL_ACCESS), 0);
  // Created in the order b, A, c, to show that the listing is sorted and keeps the spelling of
  // each name.
  for (const wchar_t* name : {L"ftp.b", L"FTP.A", L"ftp.c"}) {
    reg_key sub;
    ASSERT_EQ(sub.Create(key.Handle(), name, kmtutils::KEY_WRITE), 0);
  }
  std::vector<std::wstring> names;
  std::wstring name;
  // The index counts up from 0 and the first false ends the list, so keys must not be added or
  // removed meanwhile.
  for (DWORD i = 0; key.EnumSubkey(i, name); ++i) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"FTP.A", L"ftp.b", L"ftp.c"}));
  name = L"stale";
  // Three subkeys have the indexes 0 to 2, so 3 is the first one past the end.
  EXPECT_FALSE(key.EnumSubkey(3, name));
  EXPECT_EQ(name, L"");
}

TEST_F(RegKeyTest, RecurseDeleteKeyRemovesNestedKeysAndValuesInOneCall)
{
  reg_key app;
  ASSERT_EQ(app.Create(kmtutils::HKEY_CURRENT_USER, L"Software\\App", kmtutils::KEY_ALL_ACCESS), 0);
  // Each path is created in one call together with its missing parents. Every leaf gets a value,
  // so the delete meets both nested keys and stored values.
  for (const wchar_t* path : {L"Options\\Ftp\\One", L"Options\\Ftp\\Two\\Deep", L"Options\\Mail", L"Publish"}) {
    reg_key sub;
    ASSERT_EQ(sub.Create(app.Handle(), path, kmtutils::KEY_ALL_ACCESS), 0);
    ASSERT_TRUE(sub.SetStringValue(path, L"Path"));
  }
  ASSERT_TRUE(app.SetDwordValue(1, L"Kept"));

  // The name is matched without regard to case, and the whole branch goes in one call.
  EXPECT_EQ(app.RecurseDeleteKey(L"OPTIONS"), 0);

  reg_key probe;
  for (const wchar_t* path : {L"Options", L"Options\\Ftp\\Two\\Deep", L"Options\\Mail"}) {
    EXPECT_EQ(probe.Open(app.Handle(), path, kmtutils::KEY_READ), w::ERROR_FILE_NOT_FOUND) << testing::PrintToString(std::wstring(path));
  }
  // The sibling key and the parent's own value must survive, which shows that the delete stays
  // within the named branch.
  ASSERT_EQ(probe.Open(app.Handle(), L"Publish", kmtutils::KEY_READ), 0);
  EXPECT_EQ(probe.GetStringValue(L"Path", L""), L"Publish");
  EXPECT_EQ(app.GetDwordValue(L"Kept", 0), 1u);
  EXPECT_EQ(app.RecurseDeleteKey(L"Options"), w::ERROR_FILE_NOT_FOUND);
  // An empty name is refused and does not stand for the key itself: "Kept" is still there
  // afterwards.
  EXPECT_EQ(app.RecurseDeleteKey(L""), w::ERROR_INVALID_PARAMETER);
  EXPECT_EQ(app.GetDwordValue(L"Kept", 0), 1u);
}

TEST_F(RegKeyTest, ClassesRootReadsTheMachineHive)
{
  reg_key writer;
  ASSERT_EQ(writer.Create(kmtutils::HKEY_LOCAL_MACHINE, L"Software\\Classes\\CLSID\\{A}\\InprocServer32",
                          kmtutils::KEY_WRITE),
            0);
  ASSERT_TRUE(writer.SetStringValue(L"/opt/engine.so", nullptr));

  reg_key reader;
  // The classes root leads to Software\Classes in the machine hive, and key names match without
  // regard to case.
  ASSERT_EQ(reader.Open(kmtutils::HKEY_CLASSES_ROOT, L"clsid\\{a}\\InprocServer32", kmtutils::KEY_READ), 0);
  EXPECT_EQ(reader.GetStringValue(nullptr, L""), L"/opt/engine.so");
}

}  // namespace
