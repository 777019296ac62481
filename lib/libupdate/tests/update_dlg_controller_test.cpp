/*
 * Tests the update dialog's controller against fakes: a checker with a result and settings the
 * tests can set, a dialog that logs what it is told, and an opener that logs URLs. A test puts a
 * result or stored settings in place, hands the controller its dialog with SetDialog, fires an
 * event and then compares the log, the opened URLs and the values in the scratch hives. The
 * checker's settings are shared state: choosing an interval changes them in memory, and
 * OnActionButton or OnClose writes them to the registry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <libupdate/check_updates_result.h>
#include <libupdate/update_dlg.h>
#include <libupdate/update_dlg_controller.h>
#include <libupdate/update_settings.h>
#include <libupdate/updater.h>
#include <ui/fake_timers.h>
#include <ui/opener.h>

#include "fake_checker.h"
#include "update_test_support.h"

namespace {

using namespace libupdate;
using namespace updatetest;

// Records what the controller tells the dialog, in order.
class FakeDlg : public IUpdateDlg {
public:
  // Logged as a number in text, so kStatusMinorUpdate reads "status 1" and kStatusMajorUpdate
  // "status 3" in the expected lists.
  void SetStatus(int status) override { calls.push_back(L"status " + std::to_wstring(status)); }
  void SetCurrentVersion(const std::wstring& v) override { calls.push_back(L"current " + v); }
  void SetNewVersion(const std::wstring& v) override { calls.push_back(L"new " + v); }
  void ShowReleaseNotes(const std::string& n) override
  {
    // Widens byte by byte without decoding, which is right only for ASCII notes such as those used
    // here.
    calls.push_back(L"notes " + std::wstring(n.begin(), n.end()));
  }
  void ShowInformationPage(const std::wstring& t) override { calls.push_back(L"page " + t); }
  // Choices and selection are kept apart from calls, so the expected call lists need not mention
  // the interval setup done by OnInitDialog.
  void SetIntervalChoices(const std::vector<std::wstring>& c) override { choices = c; }
  void SetSelectedInterval(int choice) override { selected = choice; }
  void Close() override { calls.push_back(L"close"); }

  std::vector<std::wstring> calls;
  std::vector<std::wstring> choices;
  // Starts at -1, which is no valid choice, so a controller that never preselects anything is
  // noticed.
  int selected = -1;
};

class UpdateDlgController : public ::testing::Test {
protected:
  // Can be called again for the next case of a loop: it resets the checker's result first, and
  // arguments left out become empty.
  void SetResult(int status, const std::wstring& version = L"", const std::wstring& url = L"",
                 const std::string& notes = "")
  {
    checker.result.Reset();
    checker.result.SetStatus(status);
    checker.result.SetVersion(version);
    checker.result.SetUrl(url);
    checker.result.SetReleaseNotes(notes);
  }

  // Declared first, so the scratch hives exist before the checker is built and outlive it.
  testsupport::ScratchHives hives;
  FakeMessages messages;
  FakeChecker checker;
  FakeDlg dialog;
  ui::CFakeOpener opener;
  // Declared after opener, so the installation ends before the fake it refers to is destroyed.
  ui::CScopedInstall<ui::IOpener> installOpener{opener};
};

TEST_F(UpdateDlgController, IntervalChoicesMapToHoursBothWays)
{
  // The table is in hours: 192 is 8 days, 384 is 16 and 720 is 30. A plain 7-day week of 168 hours
  // is therefore not in it and counts as unknown below. 0 is the last choice, never.
  const int hours[] = {24, 192, 384, 720, 0};
  for (int choice = 0; choice < 5; ++choice) {
    EXPECT_EQ(GetIntervalHours(choice), hours[choice]);
    EXPECT_EQ(GetIntervalChoice(hours[choice]), choice);
  }
  // The two directions fall back differently: a choice outside 0 to 4 gives 0 hours, the value of
  // never, while unknown hours give choice 0, every day.
  for (const int outside : {-1, 5, 99}) EXPECT_EQ(GetIntervalHours(outside), 0) << outside;
  for (const int unknown : {48, 168, 1, -24}) EXPECT_EQ(GetIntervalChoice(unknown), 0) << unknown;

  // Choosing sets Interval and AutoCheck in memory only; the last choice turns checks off.
  CUpdateDlgController controller(&checker, &messages, false);
  controller.SetDialog(&dialog);
  for (int choice = 0; choice < 5; ++choice) {
    controller.OnIntervalSelected(choice);
    EXPECT_EQ(checker.settings.GetInterval(), hours[choice]);
    EXPECT_EQ(checker.settings.GetAutoCheck(), choice != 4);
    EXPECT_EQ(dialog.selected, choice);
  }
  // ReadDword gives 0xDEAD here because Interval has not been written to the hive.
  EXPECT_EQ(ReadDword(L"Interval"), 0xDEADu) << "nothing saved yet";
}

TEST_F(UpdateDlgController, AStoredIntervalOutsideTheTableIsWrittenBackAsTheFirstChoice)
{
  // 48 hours is in no row of the table, so the dialog preselects choice 0.
  WriteSettings(1, 48, 0);
  checker.settings.Load();
  CUpdateDlgController controller(&checker, &messages, false);
  controller.SetDialog(&dialog);
  controller.OnInitDialog();
  EXPECT_EQ(dialog.selected, 0);
  EXPECT_EQ(dialog.choices,
            (std::vector<std::wstring>{L"IDS_UPDATE_EVERYDAY", L"IDS_UPDATE_EVERY_WEEK", L"IDS_UPDATE_EVERY_2WEEKS",
                                       L"IDS_UPDATE_EVERY_MONTH", L"IDS_UPDATE_NEVER"}));
  // The preferences are saved with the choice unchanged, then the dialog closes.
  controller.OnIntervalSelected(dialog.selected);
  controller.OnClose();
  // What comes back from the dialog is the choice, not the hours, so the stored 48 turns into the
  // 24 of choice 0 although the user changed nothing.
  EXPECT_EQ(ReadDword(L"Interval"), 24u);
  EXPECT_EQ(ReadDword(L"AutoCheck"), 1u);

  // Never: the next opening preselects it.
  controller.OnIntervalSelected(4);
  controller.OnClose();
  CUpdateDlgController reopened(&checker, &messages, false);
  FakeDlg second;
  reopened.SetDialog(&second);
  // Reads the settings back from the registry, so the preselection below rests on what OnClose
  // saved and not on what was left in memory.
  checker.settings.Load();
  reopened.OnInitDialog();
  EXPECT_EQ(second.selected, 4);
  EXPECT_EQ(ReadDword(L"AutoCheck"), 0u);
}

TEST_F(UpdateDlgController, OpeningShowsTheResultAndChecksWhenAsked)
{
  SetResult(kStatusMinorUpdate, L"6.3", L"https://d.example.test/s.exe", "<p>n</p>");
  {
    CUpdateDlgController controller(&checker, &messages, false);
    controller.SetDialog(&dialog);
    controller.OnInitDialog();
    // The status comes last, after the versions and notes it puts on view have been handed over.
    EXPECT_EQ(dialog.calls,
              (std::vector<std::wstring>{L"current 6.2.1.110", L"new 6.3", L"notes <p>n</p>", L"status 1"}));
    EXPECT_EQ(checker.checksStarted, 0);
  }
  dialog.calls.clear();
  // With true as the last argument, OnInitDialog drops the old result and starts a check. The
  // dialog is told status 4 for the reset result and then status 0 for the running check; no new
  // version or notes appear, since the 6.3 offer is gone.
  CUpdateDlgController controller(&checker, &messages, true);
  controller.SetDialog(&dialog);
  controller.OnInitDialog();
  EXPECT_EQ(checker.resets, 1);
  EXPECT_EQ(dialog.calls, (std::vector<std::wstring>{L"current 6.2.1.110", L"status 4", L"status 0"}));
  EXPECT_EQ(checker.checksStarted, 1);

  dialog.calls.clear();
  SetResult(kStatusMajorUpdate, L"7.0", L"https://www.example.test/seven");
  controller.ShowResult(checker.result);
  // A major update hands over its URL as an information page; version 7.0 is not passed to
  // SetNewVersion.
  EXPECT_EQ(dialog.calls,
            (std::vector<std::wstring>{L"current 6.2.1.110", L"page https://www.example.test/seven", L"status 3"}));
}

TEST_F(UpdateDlgController, ActionButtonDependsOnTheStatus)
{
  struct Case {
    int status;
    const wchar_t* url;
    bool opened;
    const wchar_t* dialogCall;  // what the dialog is told
    int checks;
  };
  // Only a minor update with an https URL, in any case, reaches the opener. With http or file
  // nothing is opened, yet the dialog closes all the same. Not checked, failed and offline leave
  // the dialog open and start a check instead.
  const Case cases[] = {
      {kStatusMinorUpdate, L"https://d.example.test/setup.exe", true, L"close", 0},
      {kStatusMinorUpdate, L"HTTPS://d.example.test/setup.exe", true, L"close", 0},
      {kStatusMinorUpdate, L"http://d.example.test/setup.exe", false, L"close", 0},
      {kStatusMinorUpdate, L"file:///tmp/setup.sh", false, L"close", 0},
      {kStatusNoUpdate, L"", false, L"close", 0},
      {kStatusMajorUpdate, L"https://www.example.test/seven", false, L"close", 0},
      {kStatusNotChecked, L"", false, L"status 0", 1},
      {kStatusFailed, L"", false, L"status 0", 1},
      {kStatusOffline, L"", false, L"status 0", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.status << " " << std::string(c.url, c.url + wcslen(c.url)));
    SetResult(c.status, L"6.3", c.url);
    FakeDlg fresh;
    ui::CFakeOpener fakeOpener;
    const ui::CScopedInstall<ui::IOpener> install(fakeOpener);
    // The checker is shared by all cases and its counter keeps growing, so each case compares the
    // difference.
    const int checksBefore = checker.checksStarted;
    CUpdateDlgController controller(&checker, &messages, false);
    controller.SetDialog(&fresh);
    controller.OnActionButton();
    EXPECT_EQ(fresh.calls, std::vector<std::wstring>{c.dialogCall});
    EXPECT_EQ(fakeOpener.Opened(), c.opened ? std::vector<std::wstring>{c.url} : std::vector<std::wstring>{});
    EXPECT_EQ(checker.checksStarted - checksBefore, c.checks);
    EXPECT_NE(ReadDword(L"Interval"), 0xDEADu) << "saved";
  }
}

TEST_F(UpdateDlgController, RemembersMajorOffersAndMinorOffersOfAnotherMajor)
{
  struct Case {
    const char* name;
    int status;
    const wchar_t* offered;
    bool remembered;
    const wchar_t* major;
  };
  const Case cases[] = {
      {"major offer", kStatusMajorUpdate, L"7.0.0.1", true, L"7"},
      {"major offer without a dot", kStatusMajorUpdate, L"7", true, L"7"},
      {"minor offer of another major", kStatusMinorUpdate, L"7.1.0.2", true, L"7"},
      {"minor offer of the same major", kStatusMinorUpdate, L"6.3.0.1", false, L""},
      {"no update", kStatusNoUpdate, L"", false, L""},
      {"failed", kStatusFailed, L"", false, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New hives for each case, so values saved by the case before cannot be read as this one's.
    testsupport::ScratchHives fresh;
    // The settings object outlives the loop pass; without clearing both strings, a remembered
    // offer would be saved again by the next case.
    checker.settings.SetLastVersion(L"");
    checker.settings.SetMajorVersion(L"");
    checker.settings.SetAutoCheck(false);  // a change in memory that every close saves
    SetResult(c.status, c.offered);
    CUpdateDlgController controller(&checker, &messages, false);
    controller.SetDialog(&dialog);
    controller.OnClose();
    // LastVersion takes the installed version at the time of the offer, not the offered one.
    EXPECT_EQ(ReadString(L"LastVersion"), c.remembered ? L"6.2.1.110" : L"");
    EXPECT_EQ(ReadString(L"MajorVersion"), c.major);
    EXPECT_EQ(ReadDword(L"AutoCheck"), 0u);
  }
}

TEST_F(UpdateDlgController, ResultsAreShownOnTheUiThreadWhileTheControllerLives)
{
  ui::CFakeTimers timers;
  const ui::CScopedInstall<ui::ITimers> install(timers);
  CCheckUpdatesResult result;
  result.SetStatus(kStatusNoUpdate);
  {
    CUpdateDlgController controller(&checker, &messages, false);
    controller.SetDialog(&dialog);
    controller.OnCheckUpdatesComplete(&result);
    result.SetStatus(kStatusFailed);  // a later check rewrites it; the copy handed over stays
    EXPECT_TRUE(dialog.calls.empty()) << "nothing on the check's thread";
    EXPECT_EQ(timers.RunPosted(), 1);
    EXPECT_EQ(dialog.calls, (std::vector<std::wstring>{L"current 6.2.1.110", L"status 2"}));
    // Posted while the controller lives, but run only after the block has destroyed it.
    controller.OnCheckUpdatesComplete(&result);
  }
  dialog.calls.clear();
  // The posted call still runs and is counted, so it has to notice by itself that the controller
  // is gone before it touches the controller or the dialog.
  EXPECT_EQ(timers.RunPosted(), 1);
  EXPECT_TRUE(dialog.calls.empty()) << "dropped after the dialog ended";
}

}  // namespace
