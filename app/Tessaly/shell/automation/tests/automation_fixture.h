#pragma once
// A scratch installation for the automation objects: scratch hives whose machine hive names
// an installation folder, the quiz builder's skin fixtures copied into its "skins", a scratch
// data home, and path settings read from them for the test's life.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include <kmtutils/reg_key.h>
#include <libLumbrel/schema_factories.h>
#include <libLumbrel/temp_base_folder.h>
#include <libswfdom/Xml2SwfConverter.h>
#include <libswfdom/velloc_movie.h>
#include <publish/path_settings.h>
#include <publish/settings_keys.h>
#include <testsupport/environment_guard.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scratch_hives.h>
#include <win32/guid.h>

#include "automation/status.h"

namespace automation_test {

namespace fs = std::filesystem;

// The quiz builder's own fixtures.
inline fs::path LumbrelFixture(const std::string& name) { return fs::path(LIBLUMBREL_FIXTURES) / name; }

class ScratchInstallation : public ::testing::Test {
protected:
  ScratchInstallation()
  {
    libLumbrel::RegisterEmbeddedSchemas();
    install_ = scratch_.path() / "install";
    fs::create_directories(install_);
    SetMachineValue(L"Installation Folder", install_.wstring());
  }

  ~ScratchInstallation() override
  {
    scoped_.reset();
    paths_.reset();
    libLumbrel::TempBaseFolder() = savedBase_;
    libswfdom::CXml2SwfParamsSingleton::Instance().VellocDllPath = savedVelloc_;
    libswfdom::CXml2SwfParamsSingleton::Instance().TarnDllPath = savedTarn_;
  }

  static void SetMachineValue(const std::wstring& name, const std::wstring& text)
  {
    kmtutils::reg_key key;
    ASSERT_EQ(key.Create(kmtutils::HKEY_LOCAL_MACHINE, publish::GetAppRegistryKey(), kmtutils::KEY_ALL_ACCESS), 0);
    ASSERT_TRUE(key.SetStringValue(text, name.c_str()));
  }

  static void SetDebugMode(std::optional<kmtutils::DWORD> value)
  {
    kmtutils::reg_key key;
    ASSERT_EQ(key.Create(kmtutils::HKEY_LOCAL_MACHINE, publish::GetAppRegistryKey(), kmtutils::KEY_ALL_ACCESS), 0);
    if (value)
      ASSERT_TRUE(key.SetDwordValue(*value, L"DebugMode"));
    else
      key.DeleteValue(L"DebugMode");
  }

  // Copies a skins fixture folder as the installation's "skins".
  void InstallSkins(const std::string& fixture = "skins")
  {
    fs::copy(LumbrelFixture(fixture), install_ / "skins", fs::copy_options::recursive);
  }

  // Reads the path settings from the hive as it is now; call after arranging the folder.
  void UsePathSettings()
  {
    scoped_.reset();
    paths_.emplace();
    scoped_.emplace(*paths_);
  }

  // The usual installation: the three skins of the fixture.
  void SetUpInstallation()
  {
    InstallSkins();
    UsePathSettings();
  }

  // Registers a file as the SWF engine's library, as the installation does.
  static void RegisterEngine(const fs::path& file)
  {
    kmtutils::reg_key key;
    const std::wstring name =
        L"CLSID\\" + win32::GuidToWText(libswfdom::CLSID_VellocMovie) + L"\\InprocServer32";
    ASSERT_EQ(key.Create(kmtutils::HKEY_CLASSES_ROOT, name, kmtutils::KEY_ALL_ACCESS), 0);
    ASSERT_TRUE(key.SetStringValue(file.wstring(), nullptr));
  }

  testsupport::ScratchHives hives_;
  testsupport::ScratchFolder scratch_;
  testsupport::ScratchFolder data_;
  testsupport::EnvironmentGuard dataHome_{"XDG_DATA_HOME", data_.path().c_str()};
  fs::path install_;
  std::wstring savedBase_ = libLumbrel::TempBaseFolder();
  std::wstring savedVelloc_ = libswfdom::CXml2SwfParamsSingleton::Instance().VellocDllPath;
  std::wstring savedTarn_ = libswfdom::CXml2SwfParamsSingleton::Instance().TarnDllPath;
  long baseLocks_ = automation::CLumbrelModuleFree::Instance().GetLockCount();
  std::optional<publish::CPathSettings> paths_;
  std::optional<publish::CScopedPathSettings> scoped_;
};

}  // namespace automation_test
