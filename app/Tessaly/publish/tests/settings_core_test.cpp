// The registry keys, the destination settings and the application's compression settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <kmtutils/reg_key.h>
#include <testsupport/environment_guard.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scratch_hives.h>

#include "publish/compression_settings_standalone.h"
#include "publish/destination_settings.h"
#include "publish/publish_presets.h"
#include "publish/settings_keys.h"

namespace {

using publish::CCompressionSettingsStandalone;
using testsupport::EnvironmentGuard;

TEST(SettingsKeys, EveryKeyHangsBelowTheProductKey)
{
  // The last entry is the parent of the product key, not a key below it, and it alone ends in a
  // backslash, so a name appended to it needs no separator.
  const struct {
    std::wstring (*key)();
    std::wstring expected;
  } cases[] = {
      {publish::GetAppRegistryKey, L"Software\\Torvane\\Free Examora 6"},
      {publish::GetPublishRegistryKey, L"Software\\Torvane\\Free Examora 6\\Publish"},
      {publish::GetOptionsRegistryKey, L"Software\\Torvane\\Free Examora 6\\Options"},
      {publish::GetOnlineRegistryKey, L"Software\\Torvane\\Free Examora 6\\Publish\\Online"},
      {publish::GetCompressionRegistryKey, L"Software\\Torvane\\Free Examora 6\\Publish\\Compression"},
      {publish::GetUpdateRegistryKey, L"Software\\Torvane\\Free Examora 6\\Update"},
      {publish::GetMakerRegistryKey, L"Software\\Torvane\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.key(), c.expected);
}

class DocumentsFolder : public ::testing::Test {
protected:
  // Must stay declared above home_, whose initializer calls scratch_.path(); members are built in
  // the order of their declaration.
  testsupport::ScratchFolder scratch_;
  EnvironmentGuard home_{"HOME", (scratch_.path() / "home").c_str()};
  // A configuration folder taken from the caller's environment would draw the lookup away from
  // home/.config, where the tests below write user-dirs.dirs.
  EnvironmentGuard config_{"XDG_CONFIG_HOME", nullptr};
};

TEST_F(DocumentsFolder, OutputFolderIsQuizzesInTheDocumentsFolderWhichIsNotMade)
{
  const std::wstring expected = (scratch_.path() / "home" / "Documents" / "Quizzes").wstring();
  // Neither the home folder nor a user-dirs.dirs exists yet, so this is the fallback name,
  // Documents below HOME. The path is answered without a check that it exists.
  EXPECT_EQ(publish::GetDefaultOutputFolder(), expected);
  EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "home" / "Documents"));

  const publish::CDestinationSettings destination;
  EXPECT_EQ(destination.GetDestinationType(), 0);
  EXPECT_EQ(destination.GetWebType(), 0);
  EXPECT_EQ(destination.GetOutputFolder(), expected);
}

TEST_F(DocumentsFolder, OutputFolderFollowsTheUsersDocumentsDirectory)
{
  // $HOME in the entry is expanded to the test's home folder and Quizzes is appended. Papers is
  // never created, yet it is still the answer, unlike in GetDefaultQuizFolder below.
  scratch_.write("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  EXPECT_EQ(publish::GetDefaultOutputFolder(), (scratch_.path() / "home" / "Papers" / "Quizzes").wstring());
}

// Open and save dialogs start in the quiz folder before the user chose one: Quizzes in the
// documents folder when the user has one, else the documents folder, else home.
TEST_F(DocumentsFolder, TheQuizFolderIsTheFirstThatExistsOfQuizzesDocumentsAndHome)
{
  const std::filesystem::path home = scratch_.path() / "home";
  // The folders are made from the outside in, and each step moves the answer one level deeper.
  std::filesystem::create_directories(home);
  EXPECT_EQ(publish::GetDefaultQuizFolder(), home.wstring());
  std::filesystem::create_directories(home / "Documents");
  EXPECT_EQ(publish::GetDefaultQuizFolder(), (home / "Documents").wstring());
  std::filesystem::create_directories(home / "Documents" / "Quizzes");
  EXPECT_EQ(publish::GetDefaultQuizFolder(), (home / "Documents" / "Quizzes").wstring());
  // Nothing was made on the way.
  scratch_.write("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  // Documents/Quizzes still exists here, but the documents folder is now Papers, which does not.
  // The search therefore drops through to home and does not fall back on the old folder.
  EXPECT_EQ(publish::GetDefaultQuizFolder(), home.wstring());
  EXPECT_FALSE(std::filesystem::exists(home / "Papers"));
}

// No range is checked: 7 and -1 come back unchanged, so code that reads these types must cope with
// values it does not know.
TEST(DestinationSettings, SettersStoreWhatTheyAreGiven)
{
  publish::CDestinationSettings destination;
  destination.SetDestinationType(7);
  destination.SetWebType(-1);
  destination.SetOutputFolder(L"/srv/out");
  EXPECT_EQ(destination.GetDestinationType(), 7);
  EXPECT_EQ(destination.GetWebType(), -1);
  EXPECT_EQ(destination.GetOutputFolder(), L"/srv/out");
}

TEST(CompressionSettingsStandalone, FreshSettingsHoldTheApplicationDefaults)
{
  const CCompressionSettingsStandalone settings;
  // The indexes are zero-based places in the tables tested below: 96 is at index 3 of the audio
  // list and 600 at index 10 of the video list.
  EXPECT_EQ(settings.GetAudioBitrate(), 96u);
  EXPECT_EQ(settings.GetAudioBitrateIndex(), 3u);
  EXPECT_EQ(settings.GetVideoQuality(), 600u);
  EXPECT_EQ(settings.GetVideoQualityIndex(), 10u);
  EXPECT_EQ(settings.GetImageCompressionType(), 2);
  EXPECT_EQ(settings.GetJpegQuality(), 90u);
  EXPECT_EQ(settings.GetCompressionSettings().GetFrameRate(), 24);
}

TEST(CompressionSettingsStandalone, TablesListWhatTheCompressionPageOffers)
{
  const CCompressionSettingsStandalone settings;
  const unsigned audio[] = {32, 48, 64, 96, 128, 160, 192, 256, 320};
  const unsigned video[] = {50,  100, 150, 200, 250,  300,  350,  400,  450,  500, 600,
                            700, 800, 900, 1000, 1200, 1500, 2000, 2500, 3000, 4000};
  // The count check is fatal because the getters throw past the end of their table, which would
  // break off the loop with a less helpful message.
  ASSERT_EQ(settings.GetAudioBitrateCount(), std::size(audio));
  for (unsigned i = 0; i < std::size(audio); ++i) EXPECT_EQ(settings.GetAudioBitrateAt(i), audio[i]) << i;
  ASSERT_EQ(settings.GetVideoQualityCount(), std::size(video));
  for (unsigned i = 0; i < std::size(video); ++i) EXPECT_EQ(settings.GetVideoQualityAt(i), video[i]) << i;
  // The tables hold 9 and 21 entries, so these are the first indexes past the end. They throw and
  // are not clamped to the last entry.
  EXPECT_THROW(settings.GetAudioBitrateAt(9), std::out_of_range);
  EXPECT_THROW(settings.GetVideoQualityAt(21), std::out_of_range);
}

TEST(CompressionSettingsStandalone, IndexesFollowTheValueAndResetsGoBackToTheDefaults)
{
  CCompressionSettingsStandalone settings;
  settings.SetAudioBitrateIndex(8);
  settings.SetVideoQualityIndex(20);
  EXPECT_EQ(settings.GetAudioBitrate(), 320u);
  EXPECT_EQ(settings.GetAudioBitrateIndex(), 8u);
  EXPECT_EQ(settings.GetVideoQuality(), 4000u);
  EXPECT_EQ(settings.GetVideoQualityIndex(), 20u);

  // Values the quiz builder takes but the page does not list answer index 0.
  settings.GetCompressionSettings().SetAudioBitrate(80);
  settings.GetCompressionSettings().SetVideoQuality(640);
  // Index 0 is also the true index of 32 and of 50, so it does not prove that the value is listed.
  // Passing it back to the setter would replace 80 with 32.
  EXPECT_EQ(settings.GetAudioBitrateIndex(), 0u);
  EXPECT_EQ(settings.GetVideoQualityIndex(), 0u);

  settings.ResetAudioBitrate();
  settings.ResetVideoQuality();
  EXPECT_EQ(settings.GetAudioBitrateIndex(), 3u);
  EXPECT_EQ(settings.GetVideoQualityIndex(), 10u);

  settings.SetFrameRate(30);
  EXPECT_EQ(settings.GetCompressionSettings().GetFrameRate(), 30);
}

TEST(CompressionSettingsStandalone, TheQuizBuilderRefusesBadValues)
{
  CCompressionSettingsStandalone settings;
  EXPECT_THROW(settings.SetJpegQuality(101), std::out_of_range);
  // This number becomes -1 when converted to a 32-bit int, so a check of the upper bound alone,
  // made after such a conversion, would let it through.
  EXPECT_THROW(settings.SetJpegQuality(4294967295u), std::out_of_range);
  EXPECT_THROW(settings.SetImageCompressionType(3), std::invalid_argument);
  // A refused value leaves the earlier one in place, and the quality of 100 set next is the
  // highest accepted.
  EXPECT_EQ(settings.GetJpegQuality(), 90u);
  EXPECT_EQ(settings.GetImageCompressionType(), 2);
  settings.SetJpegQuality(100);
  EXPECT_EQ(settings.GetJpegQuality(), 100u);
}

class CompressionRegistry : public ::testing::Test {
protected:
  testsupport::ScratchHives hives_;
  const std::wstring key_ = publish::GetCompressionRegistryKey();
};

TEST_F(CompressionRegistry, SavedValuesLoadBack)
{
  CCompressionSettingsStandalone saved;
  // Every value set here differs from its default, so a load that did nothing could not pass.
  // Index 5 stands for 160 and index 14 for 1000.
  saved.SetAudioBitrateIndex(5);
  saved.SetVideoQualityIndex(14);
  saved.SetJpegQuality(75);
  saved.SetImageCompressionType(1);
  saved.SetFrameRate(12);
  saved.SaveToRegistry(kmtutils::HKEY_CURRENT_USER, key_);

  CCompressionSettingsStandalone loaded;
  loaded.LoadFromRegistry(kmtutils::HKEY_CURRENT_USER, key_);
  EXPECT_EQ(loaded.GetAudioBitrate(), 160u);
  EXPECT_EQ(loaded.GetVideoQuality(), 1000u);
  EXPECT_EQ(loaded.GetJpegQuality(), 75u);
  EXPECT_EQ(loaded.GetImageCompressionType(), 1);
  EXPECT_EQ(loaded.GetCompressionSettings().GetFrameRate(), 12);
}

TEST_F(CompressionRegistry, AKeyThatCannotBeReadLeavesEveryValue)
{
  CCompressionSettingsStandalone settings;
  // Nothing is stored under the key yet. Starting from 32 instead of the default 96 shows that a
  // failed load keeps the present values and does not reset them.
  settings.SetAudioBitrateIndex(0);
  settings.LoadFromRegistry(kmtutils::HKEY_CURRENT_USER, key_);
  EXPECT_EQ(settings.GetAudioBitrate(), 32u);

  // A value the quiz builder refuses spoils the whole key, not just the values before it.
  kmtutils::reg_key key;
  ASSERT_EQ(key.Create(kmtutils::HKEY_CURRENT_USER, key_, kmtutils::KEY_ALL_ACCESS), 0);
  // The first two values are acceptable by themselves; the text stored as the compression type is
  // what spoils the key. Loading has to read everything before applying anything, or 55 and 1500
  // would already be in place when it fails.
  key.SetDwordValue(55, L"JpegQuality");
  key.SetDwordValue(1500, L"VideoQuality");
  key.SetStringValue(L"gif", L"ImageCompressionType");
  const CCompressionSettingsStandalone defaults;
  CCompressionSettingsStandalone loaded;
  loaded.LoadFromRegistry(kmtutils::HKEY_CURRENT_USER, key_);
  EXPECT_EQ(loaded.GetJpegQuality(), defaults.GetJpegQuality());
  EXPECT_EQ(loaded.GetVideoQuality(), defaults.GetVideoQuality());
  EXPECT_EQ(loaded.GetImageCompressionType(), defaults.GetImageCompressionType());
}

TEST(CompressionRegistryFailure, AHiveThatCannotBeWrittenIsIgnored)
{
  testsupport::ScratchFolder scratch;
  // A plain file stands where a folder is needed, so the hive cannot be created even by the
  // superuser, whom permission bits would not stop.
  scratch.write("blocker", "a file where the hive's folder should be");
  const EnvironmentGuard hive("TESSALY_USER_HIVE", (scratch.path() / "blocker" / "user.db").c_str());
  CCompressionSettingsStandalone settings;
  // Saving and loading both swallow the failure, so callers get no sign that the settings were not
  // kept; the values in memory stay as they were.
  EXPECT_NO_THROW(settings.SaveToRegistry(kmtutils::HKEY_CURRENT_USER, publish::GetCompressionRegistryKey()));
  EXPECT_NO_THROW(settings.LoadFromRegistry(kmtutils::HKEY_CURRENT_USER, publish::GetCompressionRegistryKey()));
  EXPECT_EQ(settings.GetAudioBitrate(), 96u);
}

TEST(ClampImageCompressionType, KeepsTheThreeTypesAndMakesAnythingElseSmart)
{
  // The largest unsigned value is what a stored -1 reads as. It ends at 2 like every other number
  // above the range, not at 0.
  const struct {
    unsigned stored, expected;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4294967295u, 2}};
  for (const auto& c : cases) EXPECT_EQ(publish::ClampImageCompressionType(c.stored), c.expected) << c.stored;
}

TEST(ClampImageCompressionType, BuiltInPresetsUseTheTablesEntries)
{
  // Every preset must be reachable through the page's tables, or choosing it resets a value.
  const CCompressionSettingsStandalone settings;
  // The low speed preset, for example, needs 48 and 200, found at audio index 1 and video index 3.
  // A rate missing from its table would answer index 0 and so select the lowest rate.
  for (const PublishPreset& preset : kPublishPresets) {
    bool audio = false, video = false;
    for (unsigned i = 0; i < settings.GetAudioBitrateCount(); ++i)
      audio = audio || settings.GetAudioBitrateAt(i) == static_cast<unsigned>(preset.audioBitrate);
    for (unsigned i = 0; i < settings.GetVideoQualityCount(); ++i)
      video = video || settings.GetVideoQualityAt(i) == static_cast<unsigned>(preset.videoBitrate);
    EXPECT_TRUE(audio) << preset.audioBitrate;
    EXPECT_TRUE(video) << preset.videoBitrate;
    // The clamp must return a preset's type unchanged, which holds for 0, 1 and 2 alone.
    EXPECT_EQ(publish::ClampImageCompressionType(static_cast<unsigned>(preset.imageCompressionType)),
              static_cast<unsigned>(preset.imageCompressionType));
  }
}

}  // namespace
