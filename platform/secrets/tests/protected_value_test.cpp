/*
 * Checks that a stored password comes back only with the key file that sealed it, and that
 * anything else reads as an empty text. Each test writes through the two public calls into a
 * scratch registry key, with the key file under a scratch XDG_CONFIG_HOME. It then goes behind
 * those calls: it reads the raw blob, flips bytes, or moves, loosens or replaces the key file, and
 * reads the password again.
 */
#include <gtest/gtest.h>

#include <secrets/protected_value.h>
#include <testsupport/environment_guard.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scratch_hives.h>
#include <win32/constants.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using registry_store::HKEY;

class ProtectedValue : public ::testing::Test {
protected:
  // A fatal failure here makes googletest skip the test body, so no test runs without its registry
  // key.
  void SetUp() override
  {
    ASSERT_EQ(registry_store::CreateKey(registry_store::HKEY_CURRENT_USER, L"Software\\Test", registry_store::KEY_ALL_ACCESS,
                                        key_),
              win32::ERROR_SUCCESS);
  }

  // Fetches the blob as the registry holds it, without opening it, and checks that it was stored
  // as REG_BINARY.
  std::vector<unsigned char> Stored(const wchar_t* name = L"Password")
  {
    registry_store::DWORD type = 0;
    std::vector<unsigned char> bytes;
    EXPECT_EQ(registry_store::GetValue(key_, name, type, bytes), win32::ERROR_SUCCESS);
    EXPECT_EQ(type, win32::REG_BINARY);
    return bytes;
  }

  std::filesystem::path folder() const { return config_.path() / "torvane"; }
  // Built here independently of KeyFilePath, so that a test can compare the two.
  std::filesystem::path key_file() const { return folder() / "secrets.key"; }

  // lstat looks at a link itself and not at its target.
  static unsigned Mode(const std::filesystem::path& path)
  {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
  }

  testsupport::ScratchHives hives_;
  testsupport::ScratchFolder config_;
  // Must be declared after config_, whose path it uses. Members are destroyed in reverse order, so
  // the variable is restored before the folder object goes.
  testsupport::EnvironmentGuard xdg_{"XDG_CONFIG_HOME", config_.path().c_str()};
  HKEY key_;
};

// Gives the string's memory as it lies, in the machine's own byte order: two bytes for each
// char16_t, four for each char32_t.
template <class Unit>
std::string Bytes(const std::basic_string<Unit>& text)
{
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(Unit));
}

bool Contains(const std::vector<unsigned char>& haystack, const std::string& needle)
{
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

TEST_F(ProtectedValue, RoundTripsAnyText)
{
  // Covers an empty text, plain ASCII, accented letters, a character beyond 16 bits and a long
  // text.
  const std::wstring texts[] = {L"", L"s3cret", L"pässwörd with spaces", L"\U0001F511 key", std::wstring(2000, L'x')};
  for (const std::wstring& text : texts) {
    // An empty text still gives a blob of 1 + 12 + 0 + 16 = 29 bytes. It reads back like a missing
    // value, so only the result of the write shows that it was stored.
    ASSERT_TRUE(secrets::WriteProtectedString(key_, L"Password", text));
    EXPECT_EQ(secrets::ReadProtectedString(key_, L"Password"), text);
  }
  // A missing value is no password.
  EXPECT_EQ(secrets::ReadProtectedString(key_, L"Other"), L"");
}

TEST_F(ProtectedValue, StoredBytesHoldThePasswordInNoEncoding)
{
  const std::wstring password = L"Correct-Horse-Battery";
  ASSERT_TRUE(secrets::WriteProtectedString(key_, L"Password", password));
  const auto blob = Stored();
  // The password is plain ASCII, so each character fits one 16-bit unit unchanged.
  const std::u16string utf16(password.begin(), password.end());
  std::u16string utf16be;
  // Swaps the two bytes of each unit: 0x0043 becomes 0x4300. Both byte orders are then searched
  // for.
  for (char16_t unit : utf16) utf16be.push_back(static_cast<char16_t>((unit >> 8) | (unit << 8)));
  const std::u32string utf32(password.begin(), password.end());
  for (const std::string& encoded : {std::string("Correct-Horse-Battery"), Bytes(utf16), Bytes(utf16be), Bytes(utf32)})
    EXPECT_FALSE(Contains(blob, encoded));
  // Even a short piece of it does not show.
  EXPECT_FALSE(Contains(blob, "Horse"));

  // A fresh nonce each time: sealing the same text twice gives different blobs.
  ASSERT_TRUE(secrets::WriteProtectedString(key_, L"Second", password));
  // Both blobs have the same length and key, so the difference lies in the nonce and what follows
  // from it.
  EXPECT_NE(Stored(L"Second"), blob);
}

TEST_F(ProtectedValue, DamagedOrForeignBlobsReadAsNoPassword)
{
  ASSERT_TRUE(secrets::WriteProtectedString(key_, L"Password", L"hunter2"));
  const auto blob = Stored();
  // One version byte, 12 nonce bytes, 7 for "hunter2" and a 16-byte tag make 36.
  ASSERT_EQ(blob.size(), 1 + 12 + 7 + 16u);
  struct Case {
    const char* name;
    std::size_t flipped;
  };
  // The nonce fills offsets 1 to 12, the sealed text 13 to 19 and the tag 20 to 35, so each case
  // hits a different part. A changed version is refused before decryption; the others fail when
  // the tag is checked.
  const Case cases[] = {{"version", 0}, {"nonce", 5}, {"sealed text", 15}, {"tag", blob.size() - 1}};
  for (const Case& c : cases) {
    auto damaged = blob;
    damaged[c.flipped] ^= 0x01;
    ASSERT_EQ(registry_store::SetBinary(key_, L"Damaged", damaged), win32::ERROR_SUCCESS);
    EXPECT_EQ(secrets::ReadProtectedString(key_, L"Damaged"), L"") << c.name;
  }
  // 20 bytes are fewer than the 29 that even an empty text needs, so the length check rejects the
  // blob.
  const std::vector<unsigned char> truncated(blob.begin(), blob.begin() + 20);
  ASSERT_EQ(registry_store::SetBinary(key_, L"Damaged", truncated), win32::ERROR_SUCCESS);
  EXPECT_EQ(secrets::ReadProtectedString(key_, L"Damaged"), L"");
  // Clear text under the value's name is not taken for a password.
  ASSERT_EQ(registry_store::SetString(key_, L"Damaged", L"hunter2"), win32::ERROR_SUCCESS);
  EXPECT_EQ(secrets::ReadProtectedString(key_, L"Damaged"), L"");
  // The untouched blob still opens.
  EXPECT_EQ(secrets::ReadProtectedString(key_, L"Password"), L"hunter2");
}

TEST_F(ProtectedValue, AnotherOrAMissingKeyFileReadsAsNoPassword)
{
  ASSERT_TRUE(secrets::WriteProtectedString(key_, L"Password", L"hunter2"));
  EXPECT_EQ(secrets::KeyFilePath(), key_file().string());

  // Another user's key (another scratch configuration) cannot open it.
  {
    testsupport::ScratchFolder other;
    testsupport::EnvironmentGuard xdg("XDG_CONFIG_HOME", other.path().c_str());
    // Goes into the same registry key, but is sealed under a new key file made in the other
    // folder.
    ASSERT_TRUE(secrets::WriteProtectedString(key_, L"Theirs", L"other"));
    EXPECT_EQ(secrets::ReadProtectedString(key_, L"Password"), L"");
  }
  // The first folder is in force again, so the two passwords change places: theirs is now
  // unreadable and ours opens.
  EXPECT_EQ(secrets::ReadProtectedString(key_, L"Theirs"), L"");
  EXPECT_EQ(secrets::ReadProtectedString(key_, L"Password"), L"hunter2");

  std::filesystem::remove(key_file());
  EXPECT_EQ(secrets::ReadProtectedString(key_, L"Password"), L"");
  // Reading made no key; writing makes a new one, under which the old blob stays unreadable.
  EXPECT_FALSE(std::filesystem::exists(key_file()));
  ASSERT_TRUE(secrets::WriteProtectedString(key_, L"New", L"fresh"));
  EXPECT_EQ(secrets::ReadProtectedString(key_, L"New"), L"fresh");
  EXPECT_EQ(secrets::ReadProtectedString(key_, L"Password"), L"");
}

TEST_F(ProtectedValue, KeyFileIsPrivate)
{
  ASSERT_TRUE(secrets::WriteProtectedString(key_, L"Password", L"hunter2"));
  EXPECT_EQ(Mode(folder()), 0700u);
  EXPECT_EQ(Mode(key_file()), 0600u);
  EXPECT_EQ(std::filesystem::file_size(key_file()), 32u);
  // The key is first written to a temporary file in this folder, which must be removed once the
  // key is in place.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder()), {}), 1) << "no temporary file is left";

  // A key that others can read is not used, and the next write replaces it.
  std::filesystem::permissions(key_file(), std::filesystem::perms(0644));
  EXPECT_EQ(secrets::ReadProtectedString(key_, L"Password"), L"");
  // The loosened file counts as unusable, so a fresh key is moved over it. Whatever the old key
  // sealed can no longer be opened.
  ASSERT_TRUE(secrets::WriteProtectedString(key_, L"Password", L"again"));
  EXPECT_EQ(Mode(key_file()), 0600u);
  EXPECT_EQ(secrets::ReadProtectedString(key_, L"Password"), L"again");
}

TEST_F(ProtectedValue, OpenFolderIsTightenedAndALinkedKeyIsRefused)
{
  std::filesystem::create_directory(folder());
  std::filesystem::permissions(folder(), std::filesystem::perms(0755));
  // The write succeeds on a folder that others may enter, because it first sets the mode to 0700.
  ASSERT_TRUE(secrets::WriteProtectedString(key_, L"Password", L"hunter2"));
  EXPECT_EQ(Mode(folder()), 0700u);

  // A key file that is a link is never followed.
  const auto real = config_.path() / "elsewhere.key";
  // The moved file is still a valid key with the right mode, so the link is the only reason for
  // the empty result below.
  std::filesystem::rename(key_file(), real);
  std::filesystem::create_symlink(real, key_file());
  EXPECT_EQ(secrets::ReadProtectedString(key_, L"Password"), L"");
}

}  // namespace
