/*
 * Runs the real dialogs on a display against scratch registry hives, a fake opener and either a
 * fake checker or the real one with a scripted network. RunUpdateDialog blocks while its dialog is
 * open, so each test first hands its steps to WhenOpen and then starts the dialog. The steps find
 * the view by its id, check its controls and end the dialog by a click or by Close. What the
 * dialog left behind, such as opened addresses and registry values, is checked after it returns.
 */
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>

#include <kmtutils/paths.h>
#include <libupdate/update_checker.h>
#include <libupdate/update_dlg_controller.h>
#include <libupdate/update_dlg_view.h>
#include <testsupport/environment_guard.h>
#include <testsupport/scratch_folder.h>
#include <ui/fake_timers.h>
#include <ui/opener.h>

#include "../../tests/fake_checker.h"
#include "../../tests/update_test_support.h"
#include "wx_test_app.h"

namespace {

using ui::testing::Click;
using ui::testing::WhenOpen;

namespace fs = std::filesystem;
using namespace libupdate;
using namespace updatetest;

// Knows two texts only, so that a dialog shows translated and untranslated ones side by side.
// Translate throws for a text not in the map, so HasTranslation has to be asked first. The keys
// must match the view's English texts exactly.
class CMapTranslator : public pyxtal_commons::IDlgTranslator {
public:
  bool HasTranslation(const std::wstring& text) const override { return texts.count(text) != 0; }
  std::wstring Translate(const std::wstring& text) const override { return texts.at(text); }
  std::map<std::wstring, std::wstring> texts{{L"Checking for updates", L"Nach Updates suchen"},
                                             {L"Installed version:", L"Installierte Version:"}};
};

// Takes a dialog id and converts it as the views do. The result is null when no such window is
// open or when it is of another class, hence the ASSERT_NE after each use.
template <class View>
View* FindView(int id)
{
  return dynamic_cast<View*>(wxWindow::FindWindowById(ToWxWindowId(id)));
}

// Members are built in the order written and destroyed in reverse. The scratch folder therefore
// exists before TMPDIR is pointed at it, and the opener outlives its installation.
class UpdateDialogsGui : public ::testing::Test {
protected:
  // The toolkit is started once for all tests of the suite.
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }

  testsupport::ScratchHives hives;
  testsupport::ScratchFolder scratch;
  testsupport::EnvironmentGuard tmpdir{"TMPDIR", scratch.path().c_str()};
  FakeMessages messages;
  CMapTranslator translator;
  CWxUpdateDialogViews views;
  ui::CFakeOpener opener;
  ui::CScopedInstall<ui::IOpener> installOpener{opener};
};

// Follows a minor update from the checker's result to the screen, then takes the download and
// checks what was opened and what was cleaned up.
TEST_F(UpdateDialogsGui, AMinorUpdateShowsItsVersionsNotesAndDownload)
{
  FakeChecker checker;
  checker.result.SetStatus(kStatusMinorUpdate);
  checker.result.SetVersion(L"6.3.0.1");
  checker.result.SetUrl(L"https://downloads.example.test/setup.exe");
  // The accented letter is two UTF-8 bytes inside a bold tag, so the words are found in the page's
  // text only if the bytes are decoded and the markup is parsed. The image names a remote host,
  // which the page view refuses to load from.
  checker.result.SetReleaseNotes(
      "<p>Fixed the <b>\xc3\xa9</b>diting</p><img src=\"https://tracker.example.test/x.png\">");
  CUpdateDlgController controller(&checker, &messages, false);
  CUpdateDlg dialog(&controller, &translator, &messages, kmtutils::ResourceName(128));

  // Declared outside the script because the path is still needed once the dialog has closed.
  fs::path notes;
  WhenOpen([&] {
    auto* view = FindView<CUpdateDlgView>(kUpdateDialogId);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetTitle(), "Nach Updates suchen");
    const auto label = [&](int id) { return view->GetControl(id)->GetLabel(); };
    EXPECT_EQ(label(kUpdateInstalledLabel), "Installierte Version:");
    EXPECT_EQ(label(kUpdateTitle), "IDS_UPDATE_AVAILABLE");
    EXPECT_EQ(label(kUpdateInstalledVersion), "6.2.1.110");
    EXPECT_EQ(label(kUpdateOfferedVersion), "6.3.0.1");
    EXPECT_EQ(label(kUpdateActionButton), "IDS_UPDATE_DOWNLOAD");
    for (const int id : {kUpdateTitle, kUpdateInstalledVersion, kUpdateOfferedVersion, kUpdateBrowser,
                         kUpdateActionButton, kUpdateCancel, kUpdatePreferences})
      EXPECT_TRUE(view->GetControl(id)->IsShown()) << id;
    EXPECT_FALSE(view->GetControl(kUpdateNoUpdateLine)->IsShown());

    // Colours and fonts of the three lines.
    EXPECT_EQ(view->GetControl(kUpdateTitle)->GetForegroundColour(), wxColour(0, 51, 153));
    EXPECT_EQ(view->GetControl(kUpdateStatusLine)->GetForegroundColour(), wxColour(0, 51, 153));
    EXPECT_EQ(view->GetControl(kUpdateNoUpdateLine)->GetForegroundColour(), wxColour(127, 127, 127));
    EXPECT_EQ(view->GetFont(), GetDialogFont());
    const wxFont title = view->GetControl(kUpdateTitle)->GetFont();
    EXPECT_EQ(title.GetWeight(), wxFONTWEIGHT_MEDIUM);
    EXPECT_NEAR(title.GetFractionalPointSize(), GetDialogFont().GetFractionalPointSize() * 1.4, 0.01);

    // The values sit 6 pixels right of the wider, translated label.
    const wxRect installedLabel = view->GetControl(kUpdateInstalledLabel)->GetRect();
    // Both labels share one width, so the two versions line up in a column. GetRight() is the last
    // pixel inside: a label at x 20 with width 100 ends at 119, and the version starts at 126.
    EXPECT_EQ(view->GetControl(kUpdateOfferedLabel)->GetRect().width, installedLabel.width);
    EXPECT_EQ(view->GetControl(kUpdateInstalledVersion)->GetRect().x, installedLabel.GetRight() + 1 + 6);

    // The notes: our private file, shown without what it would fetch, in a framed view.
    notes = dialog.GetNotesPath();
    EXPECT_TRUE(fs::exists(notes));
    // The literal is split after the escape because "d" is a hexadecimal digit: written in one
    // piece, the compiler would read it as part of \xa9.
    const wxString fixed = wxString::FromUTF8(
        "Fixed the \xc3\xa9"
        "diting");
    EXPECT_NE(view->GetPage()->ToText().Find(fixed), wxNOT_FOUND);
    EXPECT_EQ(view->GetPageHost()->Rules().GetFrameColor(), kPageFrameColor);
    // The frame takes one pixel on each side: a host of 600 by 400 leaves the page 598 by 398 at
    // (1, 1).
    EXPECT_EQ(view->GetPage()->GetRect(),
              wxRect(1, 1, view->GetPageHost()->GetClientSize().x - 2, view->GetPageHost()->GetClientSize().y - 2));

    Click(view->GetControl(kUpdateActionButton));
  });
  EXPECT_EQ(views.RunUpdateDialog(nullptr, dialog), 1);
  EXPECT_EQ(opener.Opened(), std::vector<std::wstring>{L"https://downloads.example.test/setup.exe"});
  // An empty path would not exist either, so this keeps the next check from passing without a
  // file.
  EXPECT_FALSE(notes.empty());
  // The dialog object is still in scope, so it is the closing of the window that removes the file,
  // not the object's destructor.
  EXPECT_FALSE(fs::exists(notes)) << "released with the window";
}

// Without the notes page the dialog holds a line or two and its buttons: it is as high as they
// need, with no empty room left where the page would be; a check that then finds an update
// gives the page its room again.
TEST_F(UpdateDialogsGui, AStateWithoutNotesLeavesNoEmptyRoom)
{
  struct Case {
    int status;
    const char* what;
  };
  const Case cases[] = {
      {kStatusNotChecked, "not checked"}, {kStatusFailed, "failed"}, {kStatusOffline, "offline"}, {kStatusNoUpdate, "no update"}};
  // Each state gets its own checker, controller and dialog, so nothing carries over from the case
  // before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeChecker checker;
    checker.result.SetStatus(c.status);
    CUpdateDlgController controller(&checker, &messages, false);
    CUpdateDlg dialog(&controller, &translator, &messages, std::nullopt);
    WhenOpen([&] {
      auto* view = FindView<CUpdateDlgView>(kUpdateDialogId);
      ASSERT_NE(view, nullptr);
      // The condition is never true, so events are pumped for the full 100 milliseconds. The view
      // queues its fitting with CallAfter, and that has to run before anything is measured.
      ui::testing::PumpUntil([] { return false; }, std::chrono::milliseconds(100));
      const int unit = view->ConvertDialogToPixels(wxSize(0, 10)).y;  // ten dialog units
      // The tops start at the largest value and the bottoms at 0, so the first shown control
      // replaces them. A bottom still at 0 means that nothing was shown, which the two assertions
      // below catch.
      int textTop = view->GetClientSize().y;
      int textBottom = 0;
      int buttonsTop = view->GetClientSize().y;
      int buttonsBottom = 0;
      for (const int id : {kUpdateTitle, kUpdateInstalledLabel, kUpdateInstalledVersion, kUpdateOfferedLabel,
                           kUpdateOfferedVersion, kUpdateStatusLine, kUpdateNoUpdateLine})
        if (view->GetControl(id)->IsShown()) {
          textTop = std::min(textTop, view->GetControl(id)->GetRect().y);
          textBottom = std::max(textBottom, view->GetControl(id)->GetRect().GetBottom() + 1);
        }
      for (const int id : {kUpdateActionButton, kUpdateCancel, kUpdatePreferences})
        if (view->GetControl(id)->IsShown()) {
          buttonsTop = std::min(buttonsTop, view->GetControl(id)->GetRect().y);
          buttonsBottom = std::max(buttonsBottom, view->GetControl(id)->GetRect().GetBottom() + 1);
        }
      ASSERT_GT(textBottom, 0) << "no text shown";
      ASSERT_GT(buttonsBottom, 0) << "no button shown";
      // The limits leave some slack over the view's own spacing. A status line heading the text
      // starts 7 dialog units down, the buttons follow 12 units below the text, and 7 units remain
      // under them; allowed are 20, 20 and 10.
      EXPECT_LE(textTop, 2 * unit) << "room above the text";
      EXPECT_LE(buttonsTop - textBottom, 2 * unit) << "room between the text and the buttons";
      EXPECT_GE(buttonsTop, textBottom) << "the buttons cover the text";
      EXPECT_LE(view->GetClientSize().y - buttonsBottom, unit) << "room below the buttons";
      // Fitting changes the height only; the width stays the template's 312 units.
      EXPECT_EQ(view->GetClientSize().x, view->ConvertDialogToPixels(wxSize(312, 0)).x);
      view->Close();
    });
    // Close() reaches the rules as Cancel, whose code is 2.
    EXPECT_EQ(views.RunUpdateDialog(nullptr, dialog), 2);
  }
}

// A saved choice goes first to the checker's settings in memory and reaches the registry only when
// the update dialog closes; the test looks at both moments.
TEST_F(UpdateDialogsGui, PreferencesSaveTheChosenIntervalWhenTheDialogCloses)
{
  FakeChecker checker;
  CUpdateDlgController controller(&checker, &messages, false);
  CUpdateDlg dialog(&controller, &translator, &messages, std::nullopt);

  WhenOpen([&] {
    auto* view = FindView<CUpdateDlgView>(kUpdateDialogId);
    ASSERT_NE(view, nullptr);
    // Before any check: the press-check text and a start-check button.
    EXPECT_EQ(view->GetControl(kUpdateStatusLine)->GetLabel(), "IDS_UPDATE_PRESS_CHECK");
    EXPECT_EQ(view->GetControl(kUpdateActionButton)->GetLabel(), "IDS_UPDATE_START_CHECK");
    // Registered before the click on Preferences, because that click opens a second modal dialog
    // and does not return until it has closed. The checks after the click therefore see the saved
    // choice.
    WhenOpen([&] {
      auto* preferences = FindView<CPreferencesDlgView>(kPreferencesDialogId);
      ASSERT_NE(preferences, nullptr);
      auto* box = static_cast<wxChoice*>(preferences->GetControl(kPreferencesInterval));
      EXPECT_EQ(box->GetCount(), 5u);
      EXPECT_EQ(box->GetString(2), "IDS_UPDATE_EVERY_2WEEKS");
      EXPECT_EQ(box->GetSelection(), 0);
      const wxRect label = preferences->GetControl(kPreferencesLabel)->GetRect();
      EXPECT_EQ(box->GetRect().x, label.GetRight() + 1 + 6);
      box->SetSelection(2);
      // SetSelection changes the box without sending an event, so the test sends the one a user's
      // choice would cause. The view passes on the event's number, not the box's state, so SetInt
      // has to carry the index too.
      wxCommandEvent changed(wxEVT_CHOICE, box->GetId());
      changed.SetInt(2);
      changed.SetEventObject(box);
      box->ProcessWindowEvent(changed);
      Click(preferences->GetControl(kPreferencesSave));
    });
    Click(view->GetControl(kUpdatePreferences));
    EXPECT_EQ(checker.settings.GetInterval(), 384);
    // ReadDword gives 0xDEAD when the key or the value is missing, so this shows that nothing has
    // been written yet.
    EXPECT_EQ(ReadDword(L"Interval"), 0xDEADu) << "not before the dialog closes";
    view->Close();  // the close box
  });
  EXPECT_EQ(views.RunUpdateDialog(nullptr, dialog), 2);
  EXPECT_EQ(ReadDword(L"Interval"), 384u);
  EXPECT_EQ(ReadDword(L"AutoCheck"), 1u);
  EXPECT_TRUE(opener.Opened().empty());
}

// A major update has only an address to show: the page fills the dialog, the buttons are hidden,
// and the user leaves by the close box.
TEST_F(UpdateDialogsGui, AMajorUpdateGetsAnInformationPageLinkForTheDesktopBrowser)
{
  FakeChecker checker;
  checker.result.SetStatus(kStatusMajorUpdate);
  checker.result.SetVersion(L"7.0.0.1");
  // Holds characters with a meaning in HTML. Reading the same address back from the page's text
  // shows that it was escaped on the way in and decoded on the way out.
  checker.result.SetUrl(L"https://www.example.test/seven?a=1&b=<2>");
  CUpdateDlgController controller(&checker, &messages, false);
  CUpdateDlg dialog(&controller, nullptr, &messages, std::nullopt);

  WhenOpen([&] {
    auto* view = FindView<CUpdateDlgView>(kUpdateDialogId);
    ASSERT_NE(view, nullptr);
    // The rules set this size themselves. The fitting must leave it alone although the page is
    // shown, or the template's size would come back.
    EXPECT_EQ(view->GetClientSize(), wxSize(800, 525));
    EXPECT_EQ(view->GetPageHost()->GetRect(), wxRect(0, 0, 800, 525));
    EXPECT_TRUE(view->GetPageHost()->IsShown());
    for (const int id : {kUpdateStatusLine, kUpdateActionButton, kUpdateCancel, kUpdatePreferences})
      EXPECT_FALSE(view->GetControl(id)->IsShown()) << id;
    EXPECT_EQ(view->GetPage()->ToText().Strip(wxString::both), "https://www.example.test/seven?a=1&b=<2>");
    EXPECT_TRUE(opener.Opened().empty()) << "nothing opens by itself";

    // A followed link: https goes to the desktop, anything else nowhere.
    wxHtmlWindow* page = view->GetPage();
    // The handler is called through the base class, where it is public; CPageView overrides it as
    // private, and the virtual call still reaches the override.
    for (const wxString href :
         {"https://www.example.test/seven", "http://www.example.test/plain", "file:///etc/passwd"})
      page->OnLinkClicked(wxHtmlLinkInfo(href));
    view->Close();
  });
  EXPECT_EQ(views.RunUpdateDialog(nullptr, dialog), 2);
  EXPECT_EQ(opener.Opened(), std::vector<std::wstring>{L"https://www.example.test/seven"});
  EXPECT_EQ(ReadString(L"MajorVersion"), L"7") << "the offer is remembered on close";
}

// Uses the real checker and fixes the order of events: the check is held while the dialog opens,
// finishes while it is still open, and its result is run only after the dialog has gone.
TEST_F(UpdateDialogsGui, AResultHandedOverAfterTheDialogClosedIsDropped)
{
  ConfigureServer(L"https://updates.example.test");
  internet::CFakeInternet network;
  internet::FakeAnswer answer;
  answer.body = kNoUpdate;
  network.SetFallback(answer);
  // The check waits at its first step until the test lets it go.
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false;
  // Called by the check, which then sleeps here. Waiting on the flag and not just on the signal
  // means that a release made before the wait begins is not lost.
  internet::ScopedConnectedStateProbe probe([&] {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return released; });
    return true;
  });
  // Holds posted work until RunPosted is called, so the test decides when the result is delivered.
  ui::CFakeTimers timers;
  const ui::CScopedInstall<ui::ITimers> installTimers(timers);
  IUpdateDialogViews* previous = SetUpdateDialogViews(&views);

  // The flag is set under the mutex, so the waiting check cannot miss it between its test and its
  // sleep. Calling this twice does no harm.
  const auto release = [&] {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      released = true;
    }
    changed.notify_all();
  };

  // Declared after the network, the probe and the timers, so it is destroyed before the things its
  // check uses.
  CUpdater checker(nullptr);
  checker.SetMessages(&translator, &messages);
  checker.SetRegistryKey(kmtutils::HKEY_CURRENT_USER, kSettingsKey);
  WhenOpen([&] {
    auto* view = FindView<CUpdateDlgView>(kUpdateDialogId);
    ASSERT_NE(view, nullptr);
    // The check is still held, so this state cannot pass before the script has looked at it.
    EXPECT_EQ(view->GetControl(kUpdateStatusLine)->GetLabel(), "IDS_UPDATE_CHECKING");
    EXPECT_FALSE(view->GetControl(kUpdateActionButton)->IsShown());
    release();
    EXPECT_TRUE(WaitIdle(checker));  // the result is handed over, not yet run
    Click(view->GetControl(kUpdateCancel));
  });
  EXPECT_EQ(checker.ShowUpdateDialog(nullptr, true), 2);
  release();  // in case the script stopped early: the check must not wait forever
  // The check must have ended before the posted work is counted, or its result might not be there
  // yet.
  ASSERT_TRUE(WaitIdle(checker));
  EXPECT_EQ(timers.RunPosted(), 1);  // runs on nothing: the dialog and its controller are gone
  // Dropping the hand-over affects the dialog only; the checker itself still holds the result.
  EXPECT_EQ(checker.GetResult()->GetStatus(), kStatusNoUpdate);
  EXPECT_EQ(network.Exchanges().size(), 1u);
  // Puts the former views back, because the installed pointer refers to this fixture's member.
  SetUpdateDialogViews(previous);
}

}  // namespace
