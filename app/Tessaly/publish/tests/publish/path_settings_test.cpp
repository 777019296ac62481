/*
 * Checks where the publisher looks for its files: skins and plug-ins below the installation folder
 * named in the machine hive, and user data and temporary files below the data home named by an
 * environment variable. The fixture redirects both sources to scratch places, so a test writes the
 * installation value first and then builds a CPathSettings to read it. Building that object also
 * points the library's shared temporary base at the user's folder, which is why the fixture saves
 * and restores it. The folder itself appears on disk only when asked for, and is refused unless it
 * is a real directory closed to others.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include <kmtutils/reg_key.h>
#include <kmtutils/unicode.h>
#include <libLumbrel/temp_base_folder.h>
#include <publish/path_settings.h>
#include <publish/settings_keys.h>
#include <testsupport/environment_guard.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scratch_hives.h>

namespace {

using publish::CPathSettings;

class PathSettings : public ::testing::Test {
protected:
  // A failed ASSERT leaves this helper only, not the test that called it; the test would then go
  // on with the previous installation value.
  void SetInstallation(const std::wstring& folder)
  {
    kmtutils::reg_key key;
    ASSERT_EQ(key.Create(kmtutils::HKEY_LOCAL_MACHINE, publish::GetAppRegistryKey(), kmtutils::KEY_ALL_ACCESS), 0);
    ASSERT_TRUE(key.SetStringValue(folder, L"Installation Folder"));
  }

  std::filesystem::path TempPlace() const { return data_.path() / "Torvane" / "Free Examora" / "Temp"; }

  testsupport::ScratchHives hives_;
  testsupport::ScratchFolder data_;
  // Must follow data_, whose path its initializer reads; members are built in the order they are
  // declared.
  testsupport::EnvironmentGuard dataHome_{"XDG_DATA_HOME", data_.path().c_str()};
  // TempBaseFolder returns a reference to a shared string. This takes a copy before a test builds
  // a CPathSettings, and the destructor assigns it back through the same reference.
  std::wstring savedBase_ = libLumbrel::TempBaseFolder();

  ~PathSettings() override { libLumbrel::TempBaseFolder() = savedBase_; }
};

TEST_F(PathSettings, PluginAndSkinPathsFollowTheInstallationFolder)
{
  struct Case {
    std::wstring installation;
    std::wstring skins, preloaderSwf, preloaderSwc, connectorSwf, connectorSwc;
  };
  // A trailing slash on the installation folder must not change a result. The double slash before
  // the plug-in names and the two spellings, html_connector.swf and htmlconnector.swc, are part of
  // the expected values; tidying them up here would break the match.
  const Case cases[] = {
      {L"/opt/q", L"/opt/q/skins", L"/opt/q/plugins//preloader.swf", L"/opt/q/plugins//preloader.swc",
       L"/opt/q/plugins//html_connector.swf", L"/opt/q/plugins//htmlconnector.swc"},
      {L"/opt/q/", L"/opt/q/skins", L"/opt/q/plugins//preloader.swf", L"/opt/q/plugins//preloader.swc",
       L"/opt/q/plugins//html_connector.swf", L"/opt/q/plugins//htmlconnector.swc"},
      // No installation: nothing that could name a file at the root.
      {L"", L"", L"", L"", L"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kmtutils::EncodeUtf8(c.installation));
    SetInstallation(c.installation);
    const CPathSettings settings;
    EXPECT_EQ(settings.GetInstallationFolder(), c.installation);
    EXPECT_EQ(settings.GetSkinsFolder(), c.skins);
    EXPECT_EQ(settings.GetPreloaderSwfPath(), c.preloaderSwf);
    EXPECT_EQ(settings.GetPreloaderSwcPath(), c.preloaderSwc);
    EXPECT_EQ(settings.GetHtmlConnectorSwfPath(), c.connectorSwf);
    EXPECT_EQ(settings.GetHtmlConnectorSwcPath(), c.connectorSwc);
  }
}

TEST_F(PathSettings, MissingInstallationValueGivesEmptyPaths)
{
  // Here the registry value does not exist at all, while the last row of the table above stores an
  // empty one; both have to give empty paths.
  const CPathSettings settings;
  EXPECT_EQ(settings.GetInstallationFolder(), L"");
  EXPECT_EQ(settings.GetSkinsFolder(), L"");
  EXPECT_EQ(settings.GetPluginsFolder(), L"");
}

TEST_F(PathSettings, UserDataFolderIsBelowTheDataHome)
{
  EXPECT_EQ(publish::GetUserDataFolder(), data_.wpath() + L"/Torvane/Free Examora/");
}

TEST_F(PathSettings, TemporaryFolderIsMadePrivateAndBecomesTheQuizBuilderBase)
{
  const CPathSettings settings;
  const std::wstring expected = data_.wpath() + L"/Torvane/Free Examora/Temp/";
  EXPECT_EQ(libLumbrel::TempBaseFolder(), expected);
  EXPECT_FALSE(std::filesystem::exists(TempPlace())) << "made before use";
  // Under mask 022 a folder made with the usual 0777 would end up as 0755. Expecting 0700
  // afterwards shows that the mode is chosen by the code and does not depend on the caller's mask,
  // which is put back at once.
  const ::mode_t mask = ::umask(022);
  EXPECT_EQ(settings.GetTempFolder(), expected);
  ::umask(mask);
  struct stat info {};
  // lstat does not follow links, so a symbolic link in this place would be reported as a link and
  // fail the directory check.
  ASSERT_EQ(::lstat(TempPlace().c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // The mask 07777 covers the set-id and sticky bits as well as the nine permission bits, so none
  // of them may be set either.
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_EQ(settings.GetTempFolder(), expected) << "an existing private folder is used again";
}

TEST_F(PathSettings, TemporaryFolderThatIsNotPrivateIsRefused)
{
  struct Case {
    const char* name;
    void (*make)(const std::filesystem::path& place, const std::filesystem::path& elsewhere);
  };
  const Case cases[] = {
      {"a link to a private folder",
       [](const std::filesystem::path& place, const std::filesystem::path& elsewhere) {
         std::filesystem::create_directories(elsewhere);
         // The target gets the very mode that is accepted for a real folder, so the link itself is
         // the only ground left for refusing it.
         std::filesystem::permissions(elsewhere, std::filesystem::perms::owner_all);
         std::filesystem::create_directories(place.parent_path());
         std::filesystem::create_directory_symlink(elsewhere, place);
       }},
      {"a folder open to others (0755)",
       [](const std::filesystem::path& place, const std::filesystem::path&) {
         std::filesystem::create_directories(place);
         // Set explicitly, since the mode left by create_directories depends on the mask of the
         // test process.
         std::filesystem::permissions(place, static_cast<std::filesystem::perms>(0755));
       }},
      {"a file", [](const std::filesystem::path& place, const std::filesystem::path&) {
         std::filesystem::create_directories(place.parent_path());
         std::FILE* f = std::fopen(place.c_str(), "w");
         std::fclose(f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both trees go before each case: remove_all deletes a link but not what it points to, so the
    // folder behind the link needs its own call.
    std::filesystem::remove_all(data_.path() / "Torvane");
    std::filesystem::remove_all(data_.path() / "elsewhere");
    c.make(TempPlace(), data_.path() / "elsewhere");
    const CPathSettings settings;
    EXPECT_EQ(settings.GetTempFolder(), L"");
  }
}

TEST_F(PathSettings, InstanceIsOneObjectAndATestMayReplaceIt)
{
  publish::IPathSettings& first = publish::GetPathSettingsInstance();
  EXPECT_EQ(&first, &publish::GetPathSettingsInstance());
  SetInstallation(L"/opt/replacement");
  CPathSettings replacement;
  {
    // Redirects the shared instance for the length of this block. The address is compared with
    // `first` afterwards to show that the earlier object returns and is not rebuilt.
    publish::CScopedPathSettings scoped(replacement);
    EXPECT_EQ(&publish::GetPathSettingsInstance(), &replacement);
    EXPECT_EQ(publish::GetPathSettingsInstance().GetSkinsFolder(), L"/opt/replacement/skins");
  }
  EXPECT_EQ(&publish::GetPathSettingsInstance(), &first);
}

}  // namespace
