#pragma once
// The fixture of the end-to-end publishing tests: the language file as the process's
// translator, an installation for publishing below a scratch folder (InstallForPublishing),
// whose temporary folder the core's generation runs use too, and the desktop's message box and
// opener as fakes. TearDown puts back what SetUp changed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <libLumbrel/core.h>
#include <libLumbrel/temp_base_folder.h>
#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <testsupport/environment_guard.h>
#include <testsupport/quiz_archive_builder.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scratch_hives.h>
#include <ui/fake_message_box.h>
#include <ui/message_box.h>
#include <ui/opener.h>

#include "publish/path_settings.h"
#include "publish/settings_standalone.h"
#include "publish_install.h"

namespace publish_e2e {

class CPublishingTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    libi18n::SetGlobalTranslator(libi18n::CreateMessageTranslator(TESSALY_LANGUAGE_FILE));
    InstallForPublishing(scratch.path(), kAllKindsSkinModule);
    libLumbrel::TempBaseFolder() = (scratch.path() / "temp").wstring();
  }
  void TearDown() override
  {
    libLumbrel::TempBaseFolder() = savedTemp;
    libi18n::SetGlobalTranslator({});
  }

  // The servers a publish starts keep a few allocations of their own for their life.
  testsupport::EnvironmentGuard serverLeaks{"LSAN_OPTIONS",
                                             "suppressions=" TESSALY_TEST_DATA "/../e2e/server-leaks.supp:print_suppressions=0"};
  testsupport::ScratchFolder scratch;
  testsupport::ScratchHives hives;
  CInstallPaths paths{scratch.path()};
  publish::CScopedPathSettings scopedPaths{paths};
  libLumbrel::CCore core;
  ui::CFakeMessageBox box;
  ui::CScopedMessageBox scopedBox{box};
  ui::CFakeOpener opener;
  ui::CScopedInstall<ui::IOpener> scopedOpener{opener};
  std::wstring savedTemp = libLumbrel::TempBaseFolder();
};

// The all-kinds quiz open in the core, with settings that publish it as a Flash 8 movie into
// <scratch>/Out/unit3.
class CAllKindsPublishingTest : public CPublishingTest {
protected:
  void SetUp() override
  {
    CPublishingTest::SetUp();
    archive = testsupport::BuildAllKindsQuizArchive(scratch.path());
    core.OpenQuiz(archive.file.wstring());
    settings.GetDestinationSettings().SetOutputFolder((scratch.path() / "Out").wstring());
    settings.GetQuizSpecificSettings().SetFileName(L"unit3");
    settings.GetQuizSpecificSettings().SetQuizTitle(L"Unit 3 & more");
    settings.GetOutputSettings().SetFlashVersion(8);
  }

  std::filesystem::path Output() const { return scratch.path() / "Out" / "unit3"; }

  publish::CSettingsStandalone settings;
  testsupport::AllKindsQuizArchive archive;
};

}  // namespace publish_e2e
