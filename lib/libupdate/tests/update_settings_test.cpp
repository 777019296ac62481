/*
 * Tests how the update settings travel between memory and the registry: the types and bytes that
 * Save writes, the conversions and defaults that Load applies, and what is left when the key is
 * missing or cannot be made. SetRegistryKey has to give a root and a path before either can
 * succeed, and the setters change memory only. Key and ExpectValue work on the store directly, so
 * an error in Save cannot be hidden by a matching one in Load.
 */
#include <gtest/gtest.h>

#include <libupdate/update_settings.h>
#include <registry_store/store.h>
#include <testsupport/scratch_hives.h>
#include <win32/constants.h>

#include <string>

namespace {

using libupdate::CUpdateSettings;
using registry_store::DWORD;

const wchar_t kPath[] = L"Software\\Torvane\\Free Examora 6\\Update";

class UpdateSettings : public ::testing::Test {
protected:
  // A key that already exists, for writing values straight into the store.
  registry_store::HKEY Key()
  {
    registry_store::HKEY key;
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_EQ(registry_store::CreateKey(registry_store::HKEY_CURRENT_USER, kPath, registry_store::KEY_ALL_ACCESS, key),
              win32::ERROR_SUCCESS);
    return key;
  }

  // Compares the type and the raw bytes, which a read through the settings class would convert.
  static void ExpectValue(const registry_store::HKEY& key, const wchar_t* name, DWORD type,
                          const std::vector<unsigned char>& bytes)
  {
    DWORD stored_type = 0;
    std::vector<unsigned char> stored;
    ASSERT_EQ(registry_store::GetValue(key, name, stored_type, stored), win32::ERROR_SUCCESS) << name;
    EXPECT_EQ(stored_type, type) << name;
    EXPECT_EQ(stored, bytes) << name;
  }

  testsupport::ScratchHives hives_;
};

TEST_F(UpdateSettings, MissingKeyKeepsTheDefaultsAndSaveWritesAllFiveTyped)
{
  CUpdateSettings settings;
  settings.SetRegistryKey(registry_store::HKEY_CURRENT_USER, kPath);
  // Load reports the missing key with false and leaves the defaults of a new object in place.
  EXPECT_FALSE(settings.Load());
  EXPECT_TRUE(settings.GetAutoCheck());
  EXPECT_EQ(settings.GetInterval(), 24);
  EXPECT_EQ(settings.GetLastTime(), 0);
  EXPECT_EQ(settings.GetLastVersion(), L"");
  EXPECT_EQ(settings.GetMajorVersion(), L"");

  settings.SetInterval(192);
  settings.SetLastTime(-5);
  settings.SetLastVersion(L"6.2.1.110");
  settings.SetMajorVersion(L"7");
  ASSERT_TRUE(settings.Save());
  registry_store::HKEY key;
  ASSERT_EQ(registry_store::OpenKey(registry_store::HKEY_CURRENT_USER, kPath, registry_store::KEY_READ, key),
            win32::ERROR_SUCCESS);
  ExpectValue(key, L"AutoCheck", win32::REG_DWORD, {1, 0, 0, 0});
  ExpectValue(key, L"Interval", win32::REG_DWORD, {192, 0, 0, 0});
  // -5 is stored as the unsigned 0xfffffffb, low byte first, and has to come back as -5 below.
  ExpectValue(key, L"LastTime", win32::REG_DWORD, {0xfb, 0xff, 0xff, 0xff});
  // Strings are stored with two bytes for each character and a closing zero: 9 characters plus the
  // zero make 20 bytes.
  ExpectValue(key, L"LastVersion", win32::REG_SZ, {'6', 0, '.', 0, '2', 0, '.', 0, '1', 0, '.', 0, '1', 0, '1', 0, '0', 0, 0, 0});
  ExpectValue(key, L"MajorVersion", win32::REG_SZ, {'7', 0, 0, 0});

  // A second object, so the values can only have come from the store.
  CUpdateSettings reloaded;
  reloaded.SetRegistryKey(registry_store::HKEY_CURRENT_USER, kPath);
  ASSERT_TRUE(reloaded.Load());
  EXPECT_EQ(reloaded.GetInterval(), 192);
  EXPECT_EQ(reloaded.GetLastTime(), -5);
  EXPECT_EQ(reloaded.GetLastVersion(), L"6.2.1.110");
  EXPECT_EQ(reloaded.GetMajorVersion(), L"7");
}

TEST_F(UpdateSettings, ValuesReadByTheRegistryRules)
{
  const auto key = Key();
  // Each value is stored in a form its setting does not expect. The string "123" is read as the
  // number 123, two binary bytes are too few for a DWORD and give the default 24, and the DWORD
  // 255 read as a string becomes hexadecimal "ff".
  ASSERT_EQ(registry_store::SetDword(key, L"AutoCheck", 7), win32::ERROR_SUCCESS);
  ASSERT_EQ(registry_store::SetString(key, L"LastTime", L"123"), win32::ERROR_SUCCESS);
  ASSERT_EQ(registry_store::SetBinary(key, L"Interval", {1, 2}), win32::ERROR_SUCCESS);
  ASSERT_EQ(registry_store::SetDword(key, L"MajorVersion", 255), win32::ERROR_SUCCESS);

  CUpdateSettings settings;
  settings.SetRegistryKey(registry_store::HKEY_CURRENT_USER, kPath);
  settings.SetInterval(5);
  settings.SetLastVersion(L"kept in memory only");
  ASSERT_TRUE(settings.Load());
  EXPECT_TRUE(settings.GetAutoCheck());
  EXPECT_EQ(settings.GetLastTime(), 123);
  // Values that cannot be read as asked, or are missing, give the table's defaults, not
  // what was in memory.
  EXPECT_EQ(settings.GetInterval(), 24);
  EXPECT_EQ(settings.GetLastVersion(), L"");
  EXPECT_EQ(settings.GetMajorVersion(), L"ff");

  // Any non-zero AutoCheck goes back as 1; 0 loads as false.
  ASSERT_TRUE(settings.Save());
  ExpectValue(key, L"AutoCheck", win32::REG_DWORD, {1, 0, 0, 0});
  // Save writes each setting in its own type, so the LastTime that was stored as a string is now a
  // DWORD.
  ExpectValue(key, L"LastTime", win32::REG_DWORD, {123, 0, 0, 0});
  ASSERT_EQ(registry_store::SetDword(key, L"AutoCheck", 0), win32::ERROR_SUCCESS);
  ASSERT_TRUE(settings.Load());
  EXPECT_FALSE(settings.GetAutoCheck());
}

TEST_F(UpdateSettings, WithoutAKeyNeitherSaveNorLoadTouchesAnything)
{
  struct Case {
    const char* name;
    bool root;
    const wchar_t* path;
  };
  const Case cases[] = {{"nothing given", false, nullptr}, {"no root", false, kPath}, {"empty path", true, L""}};
  for (const Case& c : cases) {
    CUpdateSettings settings;
    // A null path skips the call altogether, which leaves the object as constructed; the other
    // cases give only one half of the key.
    if (c.path) settings.SetRegistryKey(c.root ? registry_store::HKEY_CURRENT_USER : registry_store::HKEY(), c.path);
    settings.SetInterval(720);
    EXPECT_FALSE(settings.Save()) << c.name;
    EXPECT_FALSE(settings.Load()) << c.name;
    // A Load that finds no key keeps the 720 from memory, unlike one that opens the key and finds
    // the value missing, which sets the default.
    EXPECT_EQ(settings.GetInterval(), 720) << c.name;
  }
  registry_store::HKEY key;
  // The case without a root must not fall back to the current user's hive, so the key still does
  // not exist.
  EXPECT_EQ(registry_store::OpenKey(registry_store::HKEY_CURRENT_USER, kPath, registry_store::KEY_READ, key),
            win32::ERROR_FILE_NOT_FOUND);
}

TEST_F(UpdateSettings, KeyThatCannotBeCreatedFailsAndKeepsTheValues)
{
  CUpdateSettings settings;
  // A key name longer than the registry allows can be neither created nor opened.
  settings.SetRegistryKey(registry_store::HKEY_CURRENT_USER, std::wstring(300, L'k'));
  settings.SetLastTime(42);
  EXPECT_FALSE(settings.Save());
  EXPECT_FALSE(settings.Load());
  // The failed Load has not put LastTime back to its default of 0.
  EXPECT_EQ(settings.GetLastTime(), 42);
}

}  // namespace
