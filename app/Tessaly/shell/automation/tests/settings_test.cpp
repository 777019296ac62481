/*
 * Checks the automation objects for the publishing settings: how a registry key splits into hive
 * and sub-key, what saving and loading move, which values are refused and what happens once the
 * core is gone. The fixture takes settings_ from the Core and compression_ from settings_, and
 * both work on the same data. A value put through compression_ is what settings_ saves, and a load
 * through settings_ shows in compression_. One test attaches a compression object of its own to
 * standalone settings instead.
 */
#include "automation/settings.h"

#include <gtest/gtest.h>

#include <kmtutils/reg_key.h>
#include <kmtutils/unicode.h>
#include <publish/compression_settings_standalone.h>

#include "automation/core.h"
#include "automation_fixture.h"

namespace {

using automation::CCompressionSettings;
using automation::RegistryHive;
using automation::Status;

// The hive name must match letter for letter, so short forms, lower case and other hives do not
// split. The backslash is required but the sub-key may be empty: "HKEY_CURRENT_USER\" splits with
// an empty sub-key, while the same text without the backslash does not.
TEST(AutomationRegistryKey, OnlyTheTwoHivesAsWrittenSplit)
{
  struct Case {
    std::wstring key;
    bool splits;
    RegistryHive hive;
    std::wstring subkey;
  };
  const Case cases[] = {
      {L"HKEY_CURRENT_USER\\Software\\Test", true, RegistryHive::CurrentUser, L"Software\\Test"},
      {L"HKEY_LOCAL_MACHINE\\Software\\Test", true, RegistryHive::LocalMachine, L"Software\\Test"},
      // Only the first backslash splits; the rest is the sub-key unchanged.
      {L"HKEY_CURRENT_USER\\a\\\\b\\", true, RegistryHive::CurrentUser, L"a\\\\b\\"},
      {L"HKEY_CURRENT_USER\\", true, RegistryHive::CurrentUser, L""},
      {L"HKEY_CURRENT_USER", false, {}, L""},
      {L"HKCU\\Software\\Test", false, {}, L""},
      {L"HKLM\\Software\\Test", false, {}, L""},
      {L"HKEY_CLASSES_ROOT\\Software\\Test", false, {}, L""},
      {L"hkey_current_user\\Software\\Test", false, {}, L""},
      {L"HKEY_CURRENT_USER/Software/Test", false, {}, L""},
      {L"\\Software\\Test", false, {}, L""},
      {L"", false, {}, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kmtutils::EncodeUtf8(c.key));
    RegistryHive hive = RegistryHive::LocalMachine;
    std::wstring subkey = L"untouched";
    ASSERT_EQ(automation::SplitRegistryKey(c.key, hive, subkey), c.splits);
    // The two outputs are compared for a key that splits; after a refusal callers should rely on
    // the returned false alone.
    if (c.splits) {
      EXPECT_EQ(hive, c.hive);
      EXPECT_EQ(subkey, c.subkey);
    }
  }
}

class AutomationSettings : public automation_test::ScratchInstallation {
protected:
  void SetUp() override
  {
    SetUpInstallation();
    ASSERT_EQ(automation::CCore::Create(core_), Status::Ok);
    ASSERT_EQ(core_->GetSettings(settings_), Status::Ok);
    ASSERT_EQ(settings_->GetCompression(compression_), Status::Ok);
  }

  // Opens for reading, which does not create the key, so the check leaves the registry as it was.
  // Open returns 0 on success.
  static bool KeyExists(const kmtutils::HKEY& hive, const std::wstring& path)
  {
    kmtutils::reg_key key;
    return key.Open(hive, path, kmtutils::KEY_READ) == 0;
  }

  std::shared_ptr<automation::CCore> core_;
  std::shared_ptr<automation::CSettings> settings_;
  // These objects do not keep the core's settings alive: once core_ is reset, their calls fail.
  std::shared_ptr<CCompressionSettings> compression_;
};

TEST_F(AutomationSettings, SaveToRegistryWritesTheUsersCompressionKeyOnly)
{
  ASSERT_EQ(compression_->PutAudioBitrate(160), Status::Ok);
  ASSERT_EQ(settings_->SaveToRegistry(L"HKEY_CURRENT_USER\\Software\\Test"), Status::Ok);
  kmtutils::reg_key key;
  // The values go into a Compression key below the one named by the caller, not into that key
  // itself.
  ASSERT_EQ(key.Open(kmtutils::HKEY_CURRENT_USER, L"Software\\Test\\Compression", kmtutils::KEY_READ), 0);
  EXPECT_EQ(key.GetDwordValue(L"AudioBitrate", 0), 160u);
  // The quality was never put, so its default of 90 is stored along with the changed bitrate.
  // Reading with 0 as the fallback tells a missing value from a stored one.
  EXPECT_EQ(key.GetDwordValue(L"JpegQuality", 0), 90u);

  // Keys that do not split, and the machine hive, write nothing.
  for (const std::wstring bad : {L"HKCU\\Software\\Other", L"HKEY_CURRENT_USER", L"HKEY_LOCAL_MACHINE\\Software\\Other"}) {
    SCOPED_TRACE(kmtutils::EncodeUtf8(bad));
    // The third key splits well but names the machine hive, which can be loaded from and not saved
    // to.
    EXPECT_EQ(settings_->SaveToRegistry(bad), Status::Fail);
  }
  EXPECT_FALSE(KeyExists(kmtutils::HKEY_LOCAL_MACHINE, L"Software\\Other"));
  EXPECT_FALSE(KeyExists(kmtutils::HKEY_CURRENT_USER, L"Software\\Other"));

  // Loading brings the stored values back; a key that is not there fails and changes nothing.
  ASSERT_EQ(compression_->PutAudioBitrate(32), Status::Ok);
  // The bitrate is 32 here and 160 in the registry, so the two loads can be told apart: after the
  // failed one it is still 32, after the good one it is 160.
  EXPECT_EQ(settings_->LoadFromRegistry(L"HKEY_CURRENT_USER\\Software\\Missing"), Status::Fail);
  std::uint32_t bitrate = 0;
  ASSERT_EQ(compression_->GetAudioBitrate(bitrate), Status::Ok);
  EXPECT_EQ(bitrate, 32u);
  ASSERT_EQ(settings_->LoadFromRegistry(L"HKEY_CURRENT_USER\\Software\\Test"), Status::Ok);
  ASSERT_EQ(compression_->GetAudioBitrate(bitrate), Status::Ok);
  EXPECT_EQ(bitrate, 160u);
}

TEST_F(AutomationSettings, TheMachineHiveIsReadable)
{
  {
    // Written by hand, since SaveToRegistry refuses this hive. The inner block ends the key
    // object's life before the settings are loaded.
    kmtutils::reg_key key;
    ASSERT_EQ(key.Create(kmtutils::HKEY_LOCAL_MACHINE, L"Software\\Site\\Compression", kmtutils::KEY_ALL_ACCESS), 0);
    // This is the one value in the key, so the load has to succeed although the other compression
    // values are absent.
    ASSERT_TRUE(key.SetDwordValue(48, L"AudioBitrate"));
  }
  ASSERT_EQ(settings_->LoadFromRegistry(L"HKEY_LOCAL_MACHINE\\Software\\Site"), Status::Ok);
  std::uint32_t bitrate = 0;
  ASSERT_EQ(compression_->GetAudioBitrate(bitrate), Status::Ok);
  EXPECT_EQ(bitrate, 48u);
}

TEST_F(AutomationSettings, RefusedValuesChangeNothing)
{
  // A start value put by the test; the other three values compared in the loop are the defaults.
  ASSERT_EQ(compression_->PutAudioBitrate(80), Status::Ok);
  struct Case {
    const char* name;
    std::function<Status()> put;
    Status status;
  };
  // A number the setting does not take gives Fail, an image type outside the enumeration gives
  // InvalidArg. Bitrate 100 is refused although 80 and 160 are both accepted, so bitrates are
  // checked against particular values and not a plain range.
  const Case cases[] = {
      {"bitrate 100", [&] { return compression_->PutAudioBitrate(100); }, Status::Fail},
      {"bitrate 0", [&] { return compression_->PutAudioBitrate(0); }, Status::Fail},
      {"bitrate 2^32-1", [&] { return compression_->PutAudioBitrate(0xFFFFFFFFu); }, Status::Fail},
      {"quality 101", [&] { return compression_->PutJpegCompressionQuality(101); }, Status::Fail},
      {"quality 2^32-1", [&] { return compression_->PutJpegCompressionQuality(0xFFFFFFFFu); }, Status::Fail},
      {"image type 7", [&] { return compression_->PutImageCompressionType(7); }, Status::InvalidArg},
      {"image type -1", [&] { return compression_->PutImageCompressionType(-1); }, Status::InvalidArg},
      {"video 2^32-1", [&] { return compression_->PutVideoCompressionQuality(0xFFFFFFFFu); }, Status::Fail},
  };
  // Each row reads back all four values, because a refused put must leave the other settings alone
  // as well as its own.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.put(), c.status);
    std::uint32_t value = 0;
    ASSERT_EQ(compression_->GetAudioBitrate(value), Status::Ok);
    EXPECT_EQ(value, 80u);
    ASSERT_EQ(compression_->GetJpegCompressionQuality(value), Status::Ok);
    EXPECT_EQ(value, 90u);
    ASSERT_EQ(compression_->GetVideoCompressionQuality(value), Status::Ok);
    EXPECT_EQ(value, 600u);
    // Starts as a type other than the expected one, so IC_SMART has to come from the getter.
    automation::ImageCompression type = automation::IC_PNG;
    ASSERT_EQ(compression_->GetImageCompressionType(type), Status::Ok);
    EXPECT_EQ(type, automation::IC_SMART);
  }
  // The edges that are accepted.
  EXPECT_EQ(compression_->PutJpegCompressionQuality(100), Status::Ok);
  EXPECT_EQ(compression_->PutImageCompressionType(automation::IC_PNG), Status::Ok);
  // A frame rate of 0 is accepted, unlike a bitrate of 0.
  EXPECT_EQ(compression_->PutVideoFrameRate(0), Status::Ok);
}

TEST_F(AutomationSettings, TheApplicationsDefaultsReadThroughTheObjects)
{
  publish::CCompressionSettingsStandalone standalone;
  const std::shared_ptr<CCompressionSettings> object = CCompressionSettings::Create();
  // The object works directly on the settings inside standalone, which is why the put further down
  // shows in standalone's own getters.
  object->Attach(&standalone.GetCompressionSettings());
  std::uint32_t audio = 0, video = 0, quality = 0, frameRate = 0;
  automation::ImageCompression type = automation::IC_PNG;
  ASSERT_EQ(object->GetAudioBitrate(audio), Status::Ok);
  ASSERT_EQ(object->GetVideoCompressionQuality(video), Status::Ok);
  ASSERT_EQ(object->GetImageCompressionType(type), Status::Ok);
  ASSERT_EQ(object->GetJpegCompressionQuality(quality), Status::Ok);
  ASSERT_EQ(object->GetVideoFrameRate(frameRate), Status::Ok);
  EXPECT_EQ(audio, publish::kAudioBitrates[3]);
  EXPECT_EQ(video, publish::kVideoQualities[10]);
  // The index getters turn the stored value back into its place in the list, so value and index
  // have to agree.
  EXPECT_EQ(standalone.GetAudioBitrateIndex(), 3u);
  EXPECT_EQ(standalone.GetVideoQualityIndex(), 10u);
  EXPECT_EQ(type, automation::IC_SMART);
  EXPECT_EQ(quality, 90u);
  EXPECT_EQ(frameRate, 24u);

  // 80 kbit/s is the quiz builder's, not in the Compression page's list.
  ASSERT_EQ(object->PutAudioBitrate(80), Status::Ok);
  EXPECT_EQ(standalone.GetAudioBitrate(), 80u);
  // A value outside the list gives index 0, the same as the list's first entry. Index 0 therefore
  // does not tell which bitrate is set; GetAudioBitrate still returns 80.
  EXPECT_EQ(standalone.GetAudioBitrateIndex(), 0u);
  // Ends the object's hold on the address before standalone goes out of scope.
  object->Detach();
}

TEST_F(AutomationSettings, FilesRoundTripAndBadFilesFail)
{
  ASSERT_EQ(compression_->PutVideoFrameRate(30), Status::Ok);
  const std::wstring file = (scratch_.path() / "settings.xml").wstring();
  ASSERT_EQ(settings_->SaveToFile(file), Status::Ok);
  // Moves the live value away from the saved one, so the 30 read below can only come from the
  // file.
  ASSERT_EQ(compression_->PutVideoFrameRate(12), Status::Ok);
  ASSERT_EQ(settings_->LoadFromFile(file), Status::Ok);
  std::uint32_t frameRate = 0;
  ASSERT_EQ(compression_->GetVideoFrameRate(frameRate), Status::Ok);
  EXPECT_EQ(frameRate, 30u);

  EXPECT_EQ(settings_->LoadFromFile((scratch_.path() / "missing.xml").wstring()), Status::Fail);
  // Well-formed XML with a foreign root element: parsing alone is not enough for a load to
  // succeed.
  const auto broken = scratch_.write("broken.xml", "<other/>");
  EXPECT_EQ(settings_->LoadFromFile(broken.wstring()), Status::Fail);
  // Saving does not create missing folders; the path has to lead into an existing one.
  EXPECT_EQ(settings_->SaveToFile((scratch_.path() / "no" / "folder" / "s.xml").wstring()), Status::Fail);
}

TEST_F(AutomationSettings, ObjectsKeptAfterTheCoreFail)
{
  // Releases the core while settings_ and compression_ are still held, as a client may do. Their
  // calls must then answer Fail and not reach into settings that are gone.
  core_.reset();
  std::shared_ptr<CCompressionSettings> compression;
  EXPECT_EQ(settings_->GetCompression(compression), Status::Fail);
  EXPECT_EQ(settings_->SaveToFile((scratch_.path() / "s.xml").wstring()), Status::Fail);
  EXPECT_EQ(settings_->LoadFromRegistry(L"HKEY_CURRENT_USER\\Software\\Test"), Status::Fail);
  std::uint32_t value = 0;
  EXPECT_EQ(compression_->GetAudioBitrate(value), Status::Fail);
  EXPECT_EQ(compression_->PutVideoFrameRate(25), Status::Fail);
  // The failed save must not leave a file behind, not even an empty one.
  EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "s.xml"));
}

}  // namespace
