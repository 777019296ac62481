/*
 * Tests what the update and preferences dialogs show and forward, without real windows. The
 * dialogs work on an attached view, and the fake views record texts, visibility, rectangles,
 * loaded pages and end codes, while a recording controller logs the events passed on to it. In the
 * update dialog the status decides which controls show and also how long the release notes file
 * lives. That file goes to the temp folder, which the fixture points at a scratch folder so that
 * leftovers can be counted.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <kmtutils/paths.h>
#include <libupdate/check_updates_result.h>
#include <libupdate/preferences_dlg.h>
#include <libupdate/update_dlg.h>
#include <libupdate/update_dlg_controller.h>
#include <testsupport/environment_guard.h>
#include <testsupport/scratch_folder.h>

#include "fake_update_view.h"
#include "update_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace libupdate;
using namespace updatetest;

// Appends one word and a space for each event, so a single string comparison checks order, repeats
// and absence together.
class RecordingController : public IUpdateDlgController {
public:
  void SetDialog(IUpdateDlg* d) override { dialog = d; }
  void OnInitDialog() override { calls += "init "; }
  void OnIntervalSelected(int choice) override { calls += "interval " + std::to_string(choice) + " "; }
  void OnActionButton() override { calls += "action "; }
  void OnClose() override { calls += "close "; }
  IUpdateDlg* dialog = nullptr;
  std::string calls;
};

class UpdateDlgRules : public ::testing::Test {
protected:
  UpdateDlgRules() { dialog.Attach(&view); }
  // The view is declared after the dialog and so is destroyed before it; detaching here keeps the
  // dialog from holding a pointer to a view that is gone.
  ~UpdateDlgRules() override { dialog.Detach(); }

  // Which controls show, in the order of the status table's columns.
  std::string Visible()
  {
    std::string flags;
    // Gives 11 digits, one for each control. The installed and offered rows take two digits each,
    // label and version, so the third and fourth digits stand for the installed row.
    for (const int id : {kUpdateStatusLine, kUpdateTitle, kUpdateInstalledLabel, kUpdateInstalledVersion,
                         kUpdateOfferedLabel, kUpdateOfferedVersion, kUpdateBrowser, kUpdateNoUpdateLine,
                         kUpdateActionButton, kUpdateCancel, kUpdatePreferences})
      flags += view.visible.at(id) ? '1' : '0';
    return flags;
  }
  // Lists everything in the temp folder, whatever its name, so an empty list shows that no notes
  // file was left behind.
  std::vector<fs::path> TempFiles() const
  {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(kmtutils::GetTempFolder()))) files.push_back(entry.path());
    return files;
  }

  testsupport::ScratchFolder scratch;
  // Must follow scratch, whose path it uses. Being destroyed first, it gives up the variable
  // before the folder goes.
  testsupport::EnvironmentGuard tmpdir{"TMPDIR", scratch.path().c_str()};
  FakeMessages messages;
  RecordingController controller;
  CUpdateDlg dialog{&controller, nullptr, &messages, std::nullopt};
  FakeUpdateView view;
};

TEST_F(UpdateDlgRules, EachStatusShowsItsRowOfTheTable)
{
  struct Case {
    int status;
    // Status line, title, installed row, offered row, page, no-update line, action, Cancel,
    // Preferences.
    const char* visible;
    const wchar_t* statusLine;
    const wchar_t* action;
  };
  // A minor update shows everything but the no-update line, a major one nothing but the page, and
  // no update hides the action button. For minor and major updates the status line still reads
  // IDS_UPDATE_CHECKING, as in the checking view before them.
  const Case cases[] = {
      {0, "10000000000", L"IDS_UPDATE_CHECKING", L"OK"},
      {kStatusMinorUpdate, "11111110111", L"IDS_UPDATE_CHECKING", L"IDS_UPDATE_DOWNLOAD"},
      {kStatusNoUpdate, "10110001011", L"IDS_UPDATE_LAST_VERSION_INSTALLED", L"OK"},
      {kStatusMajorUpdate, "00000010000", L"IDS_UPDATE_CHECKING", L"OK"},
      {kStatusNotChecked, "10000000111", L"IDS_UPDATE_PRESS_CHECK", L"IDS_UPDATE_START_CHECK"},
      {kStatusFailed, "10000000111", L"IDS_UPDATE_ERROR", L"IDS_UPDATE_START_CHECK"},
      {kStatusOffline, "10000000111", L"IDS_UPDATE_OFFLINE", L"IDS_UPDATE_START_CHECK"},
      {6, "10000000000", L"IDS_UPDATE_CHECKING", L"OK"},  // never produced: nothing changes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // Assigns to the same object, so the dialog's pointer stays valid and no new Attach is needed.
    view = FakeUpdateView();
    dialog.SetStatus(0);  // each result follows the checking view
    dialog.SetStatus(c.status);
    EXPECT_EQ(Visible(), c.visible);
    EXPECT_EQ(view.texts[kUpdateStatusLine], c.statusLine);
    EXPECT_EQ(view.texts[kUpdateActionButton], c.action);
    // Status 6 is remembered too, although the controls stay as the checking view left them.
    EXPECT_EQ(dialog.GetLastStatus(), c.status);
  }
}

TEST_F(UpdateDlgRules, NoUpdateMovesTheInstalledRowUpAndAMajorUpdateFillsAnInformationPage)
{
  dialog.SetStatus(kStatusNoUpdate);
  // The row moves from 21, its place after initialisation, up to 6; sizes do not change.
  EXPECT_EQ(view.rects[kUpdateInstalledLabel], At(11, 6, 66, 8));
  EXPECT_EQ(view.rects[kUpdateInstalledVersion], At(79, 6, 72, 12));
  EXPECT_EQ(view.rects[kUpdateOfferedLabel], At(11, 31, 66, 8)) << "the offered row stays";

  view = FakeUpdateView();
  dialog.SetStatus(kStatusMajorUpdate);
  // The window's client area and the page get the same rectangle, so the page fills it, and the
  // window is centred once for its new size.
  EXPECT_EQ(view.client, At(0, 0, 800, 525));
  EXPECT_EQ(view.centred, 1);
  EXPECT_EQ(view.rects[kUpdateBrowser], At(0, 0, 800, 525));
}

TEST_F(UpdateDlgRules, InitialisationTitlesAndLaysOutTheVersionRows)
{
  view.texts[kUpdateInstalledLabel] = L"Installierte Version:";  // translated, 21 characters
  dialog.OnInitDialog();
  EXPECT_EQ(view.texts[kUpdateTitle], L"IDS_UPDATE_AVAILABLE");
  // Both labels as wide as the wider text; the values 6 pixels right of them, sizes kept.
  EXPECT_EQ(view.rects[kUpdateInstalledLabel], At(11, 21, 147, 8));
  EXPECT_EQ(view.rects[kUpdateOfferedLabel], At(11, 31, 147, 8));
  // 164 is the left edge 11, plus the label width 147 (21 characters at 7 pixels), plus the gap of
  // 6.
  EXPECT_EQ(view.rects[kUpdateInstalledVersion], At(164, 21, 72, 12));
  EXPECT_EQ(view.rects[kUpdateOfferedVersion], At(164, 31, 72, 12));
  EXPECT_EQ(controller.calls, "init ");
}

TEST_F(UpdateDlgRules, ButtonsGoToTheController)
{
  EXPECT_EQ(controller.dialog, &dialog);
  dialog.OnCommand(kUpdateActionButton);
  EXPECT_EQ(controller.calls, "action ");
  // The action button alone does not end the window; the controller decides that and calls Close.
  EXPECT_TRUE(view.endCodes.empty());
  dialog.OnCommand(kUpdatePreferences);
  // The dialog runs the preferences by itself; the controller hears nothing of the button, as the
  // next check of calls shows.
  EXPECT_EQ(view.preferencesRuns, 1);
  dialog.OnCommand(kUpdateCancel);
  EXPECT_EQ(controller.calls, "action close ");
  dialog.Close();
  // Cancel ends the window with 2 after telling the controller, Close ends it with 1.
  EXPECT_EQ(view.endCodes, (std::vector<int>{2, 1}));
}

TEST_F(UpdateDlgRules, ReleaseNotesLiveInAPrivateFileWhileTheMinorUpdateShows)
{
  // Empty notes: no file, nothing shown.
  dialog.ShowReleaseNotes("");
  dialog.SetStatus(kStatusMinorUpdate);
  EXPECT_EQ(dialog.GetNotesPath(), L"");
  EXPECT_TRUE(view.pageFiles.empty());
  EXPECT_TRUE(TempFiles().empty());

  dialog.ShowReleaseNotes("<p>first</p>");
  const fs::path first = dialog.GetNotesPath();
  // GetTempFolder ends in a slash and parent_path does not, hence the slash added before
  // comparing.
  EXPECT_EQ(first.parent_path().string() + "/", fs::path(kmtutils::GetTempFolder()).string());
  EXPECT_EQ(first.filename().string().rfind("torvaneupdate", 0), 0u);
  EXPECT_EQ(first.extension(), ".html");
  EXPECT_EQ(testsupport::ScratchFolder::read(first), "<p>first</p>");
  // ShowReleaseNotes loads the page itself; no further SetStatus is needed for it.
  EXPECT_EQ(view.pageFiles, std::vector<std::wstring>{first.wstring()});

  // New notes replace the old file.
  dialog.ShowReleaseNotes("<p>second</p>");
  EXPECT_FALSE(fs::exists(first));
  EXPECT_EQ(TempFiles().size(), 1u);
  // The controller sends the notes first and the status after them, so a repeated minor update
  // status must keep the file that was just written.
  dialog.SetStatus(kStatusMinorUpdate);
  EXPECT_EQ(TempFiles().size(), 1u);

  // The next status after a minor update removes it.
  dialog.SetStatus(0);
  EXPECT_TRUE(TempFiles().empty());
  EXPECT_EQ(dialog.GetNotesPath(), L"");

  // So does the end of the window.
  dialog.ShowReleaseNotes("<p>third</p>");
  EXPECT_EQ(TempFiles().size(), 1u);
  dialog.Detach();
  EXPECT_TRUE(TempFiles().empty());
  // Attached again so that the fixture's destructor finds the dialog in its usual state.
  dialog.Attach(&view);
}

TEST_F(UpdateDlgRules, OnlyHttpsPagesAndOurOwnNotesAreShown)
{
  struct Case {
    const wchar_t* target;
    bool link;
  };
  const Case cases[] = {
      {L"https://www.example.test/seven", true},
      {L"HTTPS://www.example.test/seven", true},
      {L"http://www.example.test/seven", false},
      {L"javascript:alert(1)", false},
      {L"file:///etc/passwd", false},
      {L"/etc/passwd", false},
      {L"https://", false},
      {L"https:///path", false},
  };
  for (const Case& c : cases) {
    view.pageLinks.clear();
    dialog.ShowInformationPage(c.target);
    EXPECT_EQ(view.pageLinks.size(), c.link ? 1u : 0u) << std::string(c.target, c.target + wcslen(c.target));
  }
  // Page files are for the dialog's own notes; the file URL and the bare path must not get in by
  // that way either.
  EXPECT_TRUE(view.pageFiles.empty());
}

TEST(PreferencesDlgRules, ShowsTheChoicesAndSavesTheCurrentOne)
{
  RecordingController controller;
  CPreferencesDlg preferences(&controller, nullptr, std::nullopt);
  FakePreferencesView view;
  // Choices and initial choice are handed over before OnInitDialog, which fills the view from
  // them.
  preferences.SetChoices({L"day", L"week", L"2 weeks", L"month", L"never"});
  preferences.SetInitialChoice(2);
  preferences.Attach(&view);
  preferences.OnInitDialog();
  EXPECT_EQ(view.choices, (std::vector<std::wstring>{L"day", L"week", L"2 weeks", L"month", L"never"}));
  EXPECT_EQ(view.selected, 2);
  EXPECT_EQ(preferences.GetCurrentChoice(), 2);
  // The label is as wide as its text (32 characters at 5 pixels), the combo box 6 pixels on.
  EXPECT_EQ(view.rects[kPreferencesLabel], At(11, 12, 160, 10));
  // 177 is the left edge 11 plus the label width 160 plus the gap of 6.
  EXPECT_EQ(view.rects[kPreferencesInterval], At(177, 11, 95, 30));

  // Cancel changes nothing.
  preferences.OnSelectionChanged(3);
  preferences.OnCancel();
  EXPECT_EQ(controller.calls, "");
  // The dialog object is used on after Cancel; the new selection replaces the 3, and only OnSave
  // passes one to the controller.
  preferences.OnSelectionChanged(4);
  preferences.OnSave();
  EXPECT_EQ(controller.calls, "interval 4 ");
  // 2 comes from Cancel and 1 from Save, the same codes as in the update dialog.
  EXPECT_EQ(view.endCodes, (std::vector<int>{2, 1}));

  // Saved unchanged, the initial choice is what the controller gets.
  RecordingController again;
  CPreferencesDlg second(&again, nullptr, std::nullopt);
  second.SetInitialChoice(1);
  // No view is attached here, so both calls have to work without one; the current choice is held
  // by the dialog and not read from the combo box.
  second.OnInitDialog();
  second.OnSave();
  EXPECT_EQ(again.calls, "interval 1 ");
}

}  // namespace
