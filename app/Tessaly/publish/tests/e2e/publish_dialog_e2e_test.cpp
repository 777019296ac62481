// This edition's publish dialog to the published package, with nothing faked but the windows:
// the author chooses LMS (the fresh record's SCORM 1.2), fills the course and lesson titles and
// presses Publish; the editor then runs the progress manager, which publishes the all-kinds
// quiz through the real engine as a SCORM package into the chosen folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <kmtutils/reg_key.h>
#include <kmtutils/tick_count.h>
#include <kmtutils/unicode.h>
#include <libLumbrel/core.h>
#include <libLumbrel/temp_base_folder.h>
#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <publish/progress_dialog.h>
#include <publish/publish_dlg.h>
#include <publish/publish_progress_manager.h>
#include <publish/settings_keys.h>
#include <pyxtal_commons/message_catalogues.h>
#include <pyxtal_commons/translated_catalogues.h>
#include <testsupport/environment_guard.h>
#include <testsupport/quiz_archive_builder.h>
#include <testsupport/run_program.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scratch_hives.h>
#include <ui/fake_event_pump.h>
#include <ui/fake_message_box.h>
#include <ui/message_box.h>
#include <ui/opener.h>
#include <win32/constants.h>

#include "../publish/publish_dialog_fakes.h"
#include "publish_install.h"
#include "publishing_test.h"

namespace {

namespace fs = std::filesystem;

// The progress dialog's window: what it shows last and how it ended.
class CProgressWindow : public publish::IProgressDlgView {
public:
  // There is no real window, so the object's own address serves as a handle that is non-null and
  // unique to it.
  ui::HWND GetWindow() override { return reinterpret_cast<ui::HWND>(this); }
  void CentreOnDesktop() override {}
  // Reading a control that was never set adds an empty entry and returns an empty string.
  std::wstring GetControlText(int id) override { return texts[id]; }
  void SetControlText(int id, const std::wstring& text) override { texts[id] = text; }
  void SetBarRange(int, int) override {}
  void SetBarPosition(int, int) override {}
  void ShowControl(int, bool) override {}
  void EnableControl(int, bool) override {}
  // Codes are collected, not overwritten, so a dialog that ended twice would show up as two
  // entries.
  void EndDialog(int code) override { ends.push_back(code); }
  std::map<int, std::wstring> texts;
  std::vector<int> ends;
};

class DialogToPackage : public publish_e2e::CPublishingTest {
protected:
  void SetUp() override
  {
    CPublishingTest::SetUp();
    // The catalogues are installed by address and belong to this fixture, so TearDown has to clear
    // both pointers before the members are destroyed.
    pyxtal_commons::SetMessagesCommon(&common);
    pyxtal_commons::SetMessagesLms(&lms);
    archive = testsupport::BuildAllKindsQuizArchive(scratch.path());
    core.OpenQuiz(archive.file.wstring());
  }
  void TearDown() override
  {
    pyxtal_commons::SetMessagesCommon(nullptr);
    pyxtal_commons::SetMessagesLms(nullptr);
    CPublishingTest::TearDown();
  }

  pyxtal_commons::CMessagesCommon common;
  pyxtal_commons::CMessagesLms lms;
  testsupport::AllKindsQuizArchive archive;
};

TEST_F(DialogToPackage, ChoosingLmsAndPublishingLeavesAScormPackageInTheChosenFolder)
{
  const fs::path chosen = scratch.path() / "Chosen folder";
  publish::CSettingsStandaloneFree settings;
  // A run before this one saved the choices, so this edition's movie is Flash 8.
  settings.Save();
  settings.ResetQuizSpecificSettings();
  settings.GetQuizSpecificSettings().SetQuizTitle(L"Unit 3");
  // The file name becomes the package's subfolder: the checks below look in "Chosen folder/unit3".
  settings.GetQuizSpecificSettings().SetFileName(L"unit3");
  // Both titles start blank, so the ones found in the manifest later are those entered through the
  // dialog's controller.
  settings.GetQuizSpecificSettings().GetLmsSettings()->SetCourseTitle(L"");
  settings.GetQuizSpecificSettings().GetLmsSettings()->SetLessonTitle(L"");

  publish::CPublishControllerFree controller(settings);
  publish_tests::FakeDlgView view;
  view.controller = &controller;
  {
    // The dialog is gone before publishing starts, so the progress manager works from what is left
    // in the settings.
    publish::CPublishDlgFree dialog(controller, view);
    dialog.OnInitDialog();
    settings.GetDestinationSettings().SetOutputFolder(chosen.wstring());
    view.SelectDestinationButton(1);
    // Button 1 is the LMS destination, but its stored value is 2, as the registry check below
    // expects; the two numbers are not interchangeable.
    dialog.OnDestinationClicked(1);
    ASSERT_EQ(view.TabTitles(), (std::vector<std::wstring>{L"General", L"LMS"}));
    // Nothing in this test picks a version, so this pins the default the author meets.
    ASSERT_EQ(settings.GetQuizSpecificSettings().GetLmsSettings()->GetLmsVersion(), libscorm::kLmsScorm12);
    controller.GetLmsController()->SetCourseTitle(L"Geography");
    controller.GetLmsController()->SetLessonTitle(L"Capitals of Europe");
    dialog.OnCommand(publish::kPublishButton);
    ASSERT_EQ(view.ended, (std::vector<int>{publish::kPublishDlgPublished}));
  }
  // The earlier Save ran before the folder and destination were chosen, so finding them here shows
  // that pressing Publish stored them.
  kmtutils::reg_key stored;
  ASSERT_EQ(stored.Open(kmtutils::HKEY_CURRENT_USER, publish::GetPublishRegistryKey(), kmtutils::KEY_READ), 0);
  EXPECT_EQ(stored.GetStringValue(L"OutputFolder", L""), chosen.wstring());
  // The fallback 99 differs from the expected values, so a missing value fails; a fallback of 0
  // would hide a missing WebType.
  EXPECT_EQ(stored.GetDwordValue(L"DestinationType", 99), 2u);
  EXPECT_EQ(stored.GetDwordValue(L"WebType", 99), 0u);
  EXPECT_EQ(stored.GetDwordValue(L"BackgroundColor", 99), publish::kDefaultBackgroundColor);

  publish::CProgressManager manager(&settings, &core);
  publish::CProgressDlg progress(manager);
  CProgressWindow window;
  ui::CFakeEventPump pump;
  ui::CScopedInstall<ui::IEventPump> scopedPump{pump};
  std::uint32_t now = 1000;
  // Each reading moves the clock on by 100, giving 1100, 1200 and so on, so elapsed time grows
  // without waiting. The lambda holds a reference to now, which must outlive the clock.
  kmtutils::ScopedTickSource clock([&] { return now += 100; });
  // The dialog gets its window before the manager starts reporting to it.
  progress.OnInitDialog(window);
  // The whole publish runs inside this call; the checks below follow with no further pumping.
  manager.Start(&progress);
  // No error: the one box is the warning naming the quiz's U+1D11E, which no installed font has.
  ASSERT_EQ(box.Calls().size(), 1u);
  EXPECT_EQ(box.Calls()[0].caption, L"Warning");
  // The newlines on both sides require the character to have a line of its own in the message.
  EXPECT_NE(box.Calls()[0].text.find(L"\nU+1D11E \"\U0001D11E\"\n"), std::wstring::npos)
      << kmtutils::EncodeUtf8(box.Calls()[0].text);
  EXPECT_EQ(window.ends, std::vector<int>{win32::IDOK});

  const fs::path package = chosen / "unit3";
  ASSERT_TRUE(fs::is_regular_file(package / "imsmanifest.xml"));
  // The movie plays as a learner's player reads it.
  ASSERT_TRUE(fs::is_regular_file(package / "data" / "movie.swf"));
  std::string report;
  EXPECT_EQ(testsupport::RunProgram({"/usr/bin/python3", TESSALY_SWF_CHECK, (package / "data" / "movie.swf").string()},
                                    &report),
            0)
      << report;
  const std::string manifest = testsupport::ScratchFolder::read(package / "imsmanifest.xml");
  EXPECT_NE(manifest.find("Geography"), std::string::npos) << "the course title";
  EXPECT_NE(manifest.find("Capitals of Europe"), std::string::npos) << "the lesson title";
  EXPECT_NE(manifest.find("adlcp_rootv1p2"), std::string::npos) << "a SCORM 1.2 manifest";
  // Every file the manifest names is in the package.
  int named = 0;
  // The marker is six characters long, so the value starts at at + 6. For href="index.html" found
  // at 10, start is 16, the closing quote is at 26 and the substring takes 10 characters.
  for (std::size_t at = manifest.find("href=\""); at != std::string::npos; at = manifest.find("href=\"", at + 1)) {
    const std::size_t start = at + 6;
    const std::string href = manifest.substr(start, manifest.find('"', start) - start);
    EXPECT_TRUE(fs::is_regular_file(package / href)) << href;
    ++named;
  }
  // Without this a manifest with no href would pass the loop unchecked. Repeated names count each
  // time.
  EXPECT_GT(named, 2);
  // The package folder itself is opened, once, and nothing else.
  EXPECT_EQ(opener.Opened(), std::vector<std::wstring>{package.wstring()});
}

}  // namespace
