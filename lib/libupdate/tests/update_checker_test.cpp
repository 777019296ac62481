/*
 * Runs the real CUpdater against scripted answers, a scratch registry and a pinned clock. Tests
 * store settings, queue an answer, start a check and wait with WaitIdle before looking at
 * requests, result or listeners, because checks run in the background. The dialog tests add
 * recording views and hand-run timers, so each test decides when a finished check reaches the open
 * dialog. The last test uses a real loopback server to see a hanging check aborted.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <internet/transfer.h>
#include <libupdate/check_updates_result.h>
#include <libupdate/update_checker.h>
#include <libupdate/update_dialog_views.h>
#include <libupdate/update_dlg.h>
#include <libupdate/update_listener.h>
#include <libupdate/update_settings.h>
#include <testsupport/scripted_server.h>
#include <testsupport/test_certificates.h>
#include <ui/fake_timers.h>

#include "fake_update_view.h"
#include "update_test_support.h"

namespace {

// A scripted answer of the given status and body.
internet::FakeAnswer Reply(long status, const std::string& body)
{
  internet::FakeAnswer answer;
  answer.status = status;
  answer.body = body;
  return answer;
}
using libupdate::CUpdater;
using namespace updatetest;

constexpr int kNow = 490000;  // hours since 1970

// The members are set up before each test and outlive the checkers, which are locals of the test
// bodies. connected is atomic because the probe may read it from the checking thread while a test
// changes it.
class UpdateChecker : public ::testing::Test {
protected:
  void SetUp() override { ConfigureServer(L"https://updates.example.test"); }

  // The checker comes back not enabled, so a test that wants due checks has to call Enable itself.
  // The null module leaves its version empty.
  std::unique_ptr<CUpdater> MakeChecker()
  {
    auto checker = std::make_unique<CUpdater>(nullptr);
    checker->SetMessages(nullptr, &messages);
    checker->SetRegistryKey(kmtutils::HKEY_CURRENT_USER, kSettingsKey);
    checker->SetQueryParameters(L"abc", false, L"en");
    return checker;
  }
  void Answer(const std::string& body, long status = 200) { network.Queue(Reply(status, body)); }
  // Counts from the start of the test and never goes back, so tests with several rows compare
  // against the number before the row.
  std::size_t Requests() const { return network.Exchanges().size(); }

  testsupport::ScratchHives hives;
  internet::CFakeInternet network;
  std::atomic<bool> connected{true};
  internet::ScopedConnectedStateProbe probe{[this] { return connected.load(); }};
  PinnedClock clock{kNow};
  FakeMessages messages;
};

TEST_F(UpdateChecker, HoursSince1970ComeFromTheWallClock)
{
  EXPECT_EQ(CUpdater::GetHoursSince1970(), kNow);
  // One second short of the next full hour; rounding would give kNow + 1.
  const kmtutils::ScopedWallClockSource almost(
      [] { return std::chrono::system_clock::time_point(std::chrono::hours(kNow + 1) - std::chrono::seconds(1)); });
  EXPECT_EQ(CUpdater::GetHoursSince1970(), kNow) << "truncated, not rounded";
}

// A check is due once the hours since LastTime reach the interval. With 24, a last time of kNow -
// 23 is an hour short and kNow - 24 is just enough. A fresh installation has no stored settings
// and is due at once.
TEST_F(UpdateChecker, DueTestChecksOnlyWhenEnabledAutomaticAndDue)
{
  struct Case {
    const char* name;
    bool stored;  // settings in the registry, else a fresh installation
    int autoCheck, interval, lastTime;
    bool enable;
    std::size_t requests;
  };
  const Case cases[] = {
      {"fresh installation", false, 0, 0, 0, true, 1},
      {"fresh installation, not enabled", false, 0, 0, 0, false, 0},
      {"automatic checks off", true, 0, 24, 0, true, 0},
      {"an hour short", true, 1, 24, kNow - 23, true, 0},
      {"exactly due", true, 1, 24, kNow - 24, true, 1},
      {"last time ahead of the clock", true, 1, 24, kNow + 10, true, 0},
      {"interval 0 checks always", true, 1, 0, kNow, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets an empty registry, so the server has to be configured again and no settings
    // leak in from the row before.
    testsupport::ScratchHives fresh;
    ConfigureServer(L"https://updates.example.test");
    if (c.stored) WriteSettings(c.autoCheck, c.interval, c.lastTime);
    const std::size_t before = Requests();
    auto checker = MakeChecker();
    if (c.enable) checker->Enable();
    checker->CheckIfDue();
    ASSERT_TRUE(WaitIdle(*checker));
    EXPECT_EQ(Requests() - before, c.requests);
  }
}

// With LastTime ten hours ahead and an interval of 24, the next check falls at kNow + 34. At kNow
// + 33 there must still be none: a time in the future is neither corrected nor taken as overdue.
TEST_F(UpdateChecker, ClockSetBackWaitsUntilLastTimePlusInterval)
{
  WriteSettings(1, 24, kNow + 10);
  auto checker = MakeChecker();
  checker->Enable();
  for (const int hour : {kNow, kNow + 33}) {
    clock.Set(hour);
    checker->CheckIfDue();
    ASSERT_TRUE(WaitIdle(*checker));
    EXPECT_EQ(Requests(), 0u) << hour - kNow;
  }
  clock.Set(kNow + 34);
  checker->CheckIfDue();
  ASSERT_TRUE(WaitIdle(*checker));
  EXPECT_EQ(Requests(), 1u);
}

TEST_F(UpdateChecker, IntervalZeroChecksAtEveryDueTest)
{
  WriteSettings(1, 0, kNow);
  // The fallback answers every request, however many the loop makes. Each update found sets
  // LastTime to the current hour, and with interval 0 the next test is due all the same.
  network.SetFallback(Reply(200, kMinorUpdate));
  auto checker = MakeChecker();
  checker->Enable();
  for (std::size_t i = 1; i <= 3; ++i) {
    checker->CheckIfDue();
    ASSERT_TRUE(WaitIdle(*checker));
    EXPECT_EQ(Requests(), i);
  }
}

// Disable stops the checks that start by themselves, not those asked for. It also hides a found
// update from IsEnabledUpdateAvailable, while IsUpdateAvailable still reports it; enabling again
// brings it back without another request.
TEST_F(UpdateChecker, DisabledMakesNoDueCheckButStartCheckStillChecks)
{
  network.SetFallback(Reply(200, kMinorUpdate));
  auto checker = MakeChecker();
  checker->Enable();
  checker->Disable();
  checker->CheckIfDue();
  ASSERT_TRUE(WaitIdle(*checker));
  EXPECT_EQ(Requests(), 0u);

  checker->StartCheck();
  ASSERT_TRUE(WaitIdle(*checker));
  EXPECT_EQ(Requests(), 1u);
  EXPECT_TRUE(checker->IsUpdateAvailable());
  EXPECT_FALSE(checker->IsEnabledUpdateAvailable());
  checker->Enable();
  EXPECT_TRUE(checker->IsEnabledUpdateAvailable());
}

TEST_F(UpdateChecker, LastTimeMovesOnlyWhenAnUpdateIsFound)
{
  // A last time 100 hours back with an interval of 24 keeps the check due for as long as LastTime
  // does not move.
  WriteSettings(1, 24, kNow - 100);
  auto checker = MakeChecker();
  checker->Enable();

  // No update: LastTime stays, so the next due test checks again.
  Answer(kNoUpdate);
  checker->CheckIfDue();
  ASSERT_TRUE(WaitIdle(*checker));
  EXPECT_EQ(checker->GetResult()->GetStatus(), libupdate::kStatusNoUpdate);
  EXPECT_EQ(checker->GetSettings()->GetLastTime(), kNow - 100);
  Answer(kNoUpdate);
  checker->CheckIfDue();
  ASSERT_TRUE(WaitIdle(*checker));
  EXPECT_EQ(Requests(), 2u);

  // A failed check leaves the settings as they were too.
  Answer("", 500);
  checker->CheckIfDue();
  ASSERT_TRUE(WaitIdle(*checker));
  EXPECT_EQ(checker->GetResult()->GetStatus(), libupdate::kStatusFailed);
  EXPECT_EQ(checker->GetSettings()->GetLastTime(), kNow - 100);
  EXPECT_EQ(checker->GetSettings()->GetInterval(), 24);

  // An update: the time is taken in memory; only the dialog saves it.
  Answer(kMajorUpdate);
  checker->CheckIfDue();
  ASSERT_TRUE(WaitIdle(*checker));
  EXPECT_EQ(checker->GetResult()->GetStatus(), libupdate::kStatusMajorUpdate);
  EXPECT_EQ(checker->GetSettings()->GetLastTime(), kNow);
  // The registry still has the old time although memory has the new one, so an update that no
  // dialog has saved is not yet marked as dealt with there.
  EXPECT_EQ(ReadDword(L"LastTime"), static_cast<std::uint32_t>(kNow - 100));
  checker->GetSettings()->Save();
  checker->CheckIfDue();
  ASSERT_TRUE(WaitIdle(*checker));
  // Two checks without an update, one failed and one with a major update make four; the last due
  // test adds none.
  EXPECT_EQ(Requests(), 4u) << "not due once saved";
}

TEST_F(UpdateChecker, TheRunningVersionAndTheRememberedOfferShapeTheQuery)
{
  EXPECT_EQ(CUpdater(nullptr).GetVersion(), L"");
  CUpdater checker(kmtutils::GetProgramModule());
  EXPECT_EQ(checker.GetVersion(), L"6.2.1.110");
  checker.SetRegistryKey(kmtutils::HKEY_CURRENT_USER, kSettingsKey);
  checker.SetQueryParameters(L"abc", false, L"en");

  // Both updates listed; the major one was offered before to this very version.
  const std::string both =
      "<availableUpdates><majorUpdate product=\"p\" version=\"7.0.0.1\" releaseDate=\"2026-01-02\" "
      "informationUrl=\"https://www.example.test/seven\"/><minorUpdate product=\"p\" version=\"6.3.0.1\" "
      "releaseDate=\"2026-01-02\" downloadUrl=\"https://d.example.test/s.exe\"/></availableUpdates>";
  checker.GetSettings()->SetLastVersion(L"6.2.1.110");
  checker.GetSettings()->SetMajorVersion(L"7");
  Answer(both);
  EXPECT_EQ(checker.CheckNow()->GetStatus(), libupdate::kStatusMinorUpdate);
  // After an upgrade the offer comes back.
  checker.GetSettings()->SetLastVersion(L"6.1.0.0");
  Answer(both);
  EXPECT_EQ(checker.CheckNow()->GetStatus(), libupdate::kStatusMajorUpdate);
  EXPECT_EQ(checker.GetResult()->GetResponse().substr(0, 18), L"<availableUpdates>");

  const auto exchanges = network.Exchanges();
  ASSERT_EQ(exchanges.size(), 2u);
  // Product, language and running version all end up in the address, so a change in how it is
  // built shows here.
  EXPECT_EQ(exchanges[0].setup.url,
            "https://updates.example.test/product/abc/updates/1?version=6.2.1.110&platform=32&lang=en");
}

// Records each notification with the listener's name and the status it saw.
struct Recorder {
  // Holds a reference to its recorder, so both must outlive the checker that they are registered
  // with. The letters are appended in the order of the calls, which makes the order of
  // notification testable as well.
  struct Listener : libupdate::IUpdateListener {
    Listener(Recorder& r, char n) : recorder(r), name(n) {}
    void OnCheckUpdatesComplete(const libupdate::ICheckUpdatesResult* result) override
    {
      // Notifications come from the checking thread while the test may be reading, so both sides
      // take the lock.
      const std::lock_guard<std::mutex> lock(recorder.mutex);
      recorder.calls += name;
      recorder.statuses.push_back(result->GetStatus());
    }
    Recorder& recorder;
    char name;
  };
  std::string Calls()
  {
    const std::lock_guard<std::mutex> lock(mutex);
    return calls;
  }
  std::mutex mutex;
  std::string calls;
  std::vector<int> statuses;
  Listener a{*this, 'A'}, b{*this, 'B'}, c{*this, 'C'};
};

// The flag given to AddListener limits a listener to found updates. B is therefore left out for no
// update, failure and offline, and called between A and C otherwise, in the order of registration.
TEST_F(UpdateChecker, BackgroundChecksNotifyByTheirOutcome)
{
  struct Case {
    const char* name;
    bool online;
    internet::FakeAnswer answer;  // not asked for when offline
    int status;
    const char* notified;  // A and C take every outcome, B only updates
    std::size_t requests;
  };
  const Case cases[] = {
      {"no update", true, Reply(200, kNoUpdate), libupdate::kStatusNoUpdate, "AC", 1},
      {"server error", true, Reply(500, ""), libupdate::kStatusFailed, "AC", 1},
      {"manifest not well-formed", true, Reply(200, "<availableUpdates>"), libupdate::kStatusFailed, "AC", 1},
      {"offline", false, Reply(200, kMinorUpdate), libupdate::kStatusOffline, "AC", 0},
      {"minor update", true, Reply(200, kMinorUpdate), libupdate::kStatusMinorUpdate, "ABC", 1},
      {"major update", true, Reply(200, kMajorUpdate), libupdate::kStatusMajorUpdate, "ABC", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the checker and so destroyed after it; a late notification cannot reach a
    // listener that is gone.
    Recorder recorder;
    auto checker = MakeChecker();
    checker->AddListener(&recorder.a, false);
    checker->AddListener(&recorder.b, true);
    checker->AddListener(&recorder.c, false);
    connected = c.online;
    // An offline check sends no request and would leave its answer in the queue for the next row
    // to receive.
    if (c.online) network.Queue(c.answer);
    const std::size_t before = Requests();
    checker->StartCheck();
    ASSERT_TRUE(WaitIdle(*checker));
    EXPECT_EQ(recorder.Calls(), c.notified);
    // The statuses are read without the lock, which is right only because WaitIdle has seen the
    // check finish.
    for (const int status : recorder.statuses) EXPECT_EQ(status, c.status);
    EXPECT_EQ(Requests() - before, c.requests);
    connected = true;
  }
}

TEST_F(UpdateChecker, CheckNowNotifiesNobodyAndAnswersWithTheResult)
{
  Recorder recorder;
  auto checker = MakeChecker();
  checker->AddListener(&recorder.a, false);
  Answer(kMinorUpdate);
  // CheckNow returns when the check is over, so no WaitIdle is needed. The pointer is the
  // checker's own result, not a copy, and the next check changes what it shows.
  const libupdate::ICheckUpdatesResult* result = checker->CheckNow();
  EXPECT_EQ(result, checker->GetResult());
  EXPECT_EQ(result->GetStatus(), libupdate::kStatusMinorUpdate);
  EXPECT_EQ(result->GetVersion(), L"6.3.0.1");
  EXPECT_EQ(result->GetUrl(), L"https://downloads.example.test/setup.exe");
  EXPECT_EQ(result->GetReleaseNotes(), "<p>Fixed</p>");
  EXPECT_EQ(recorder.Calls(), "");

  connected = false;
  EXPECT_EQ(checker->CheckNow()->GetStatus(), libupdate::kStatusOffline);
  // The offline check has emptied the version found before; an old offer does not stay beside a
  // new status.
  EXPECT_EQ(checker->GetResult()->GetVersion(), L"");
  EXPECT_EQ(Requests(), 1u) << "no request offline";

  checker->ResetResult();
  EXPECT_EQ(checker->GetResult()->GetStatus(), libupdate::kStatusNotChecked);
  EXPECT_FALSE(checker->IsUpdateAvailable());
}

// Runs each update dialog through a recording view; what happens while it is open is the
// test's.
class FakeViews : public libupdate::IUpdateDialogViews {
public:
  // Follows the order a real window has: attach, initialise, run, detach. The view is a local, so
  // the dialog must let go of it before this returns. Without whileOpen the dialog ends at once
  // with 2, as if cancelled.
  int RunUpdateDialog(ui::HWND, libupdate::CUpdateDlg& dialog) override
  {
    ++runs;
    FakeUpdateView view;
    dialog.Attach(&view);
    dialog.OnInitDialog();
    const int code = whileOpen ? whileOpen(dialog, view) : 2;
    dialog.Detach();
    return code;
  }
  std::function<int(libupdate::CUpdateDlg&, FakeUpdateView&)> whileOpen;
  int runs = 0;
};

// The views are installed globally, so TearDown puts the previous ones back before the member they
// point to is destroyed. With the fake timers, posted tasks wait until a test calls RunPosted.
class UpdateCheckerDialog : public UpdateChecker {
protected:
  void SetUp() override
  {
    UpdateChecker::SetUp();
    previous = libupdate::SetUpdateDialogViews(&views);
  }
  void TearDown() override { libupdate::SetUpdateDialogViews(previous); }

  FakeViews views;
  libupdate::IUpdateDialogViews* previous = nullptr;
  ui::CFakeTimers timers;
  ui::CScopedInstall<ui::ITimers> installTimers{timers};
};

// An open dialog takes over the notifications: A and B hear nothing of its check, and hear of the
// next one after it has closed.
TEST_F(UpdateCheckerDialog, WhileTheDialogRunsItsControllerAloneHearsOfChecks)
{
  Recorder recorder;
  auto checker = MakeChecker();
  checker->AddListener(&recorder.a, false);
  checker->AddListener(&recorder.b, true);
  Answer(kMinorUpdate);
  int nested = 0;
  views.whileOpen = [&](libupdate::CUpdateDlg& dialog, FakeUpdateView& view) {
    // Opened with a check: the checking view at once.
    EXPECT_EQ(dialog.GetLastStatus(), 0);
    EXPECT_TRUE(view.visible[libupdate::kUpdateStatusLine]);
    EXPECT_FALSE(view.visible[libupdate::kUpdateActionButton]);
    // The check is finished here, but the dialog does not know yet: its result waits as a posted
    // task until RunPosted below.
    EXPECT_TRUE(WaitIdle(*checker));
    // A second dialog is refused while this one is open.
    nested = checker->ShowUpdateDialog(nullptr, false);
    EXPECT_EQ(timers.RunPosted(), 1);
    EXPECT_EQ(dialog.GetLastStatus(), libupdate::kStatusMinorUpdate);
    EXPECT_EQ(view.texts[libupdate::kUpdateOfferedVersion], L"6.3.0.1");
    return 2;
  };
  EXPECT_EQ(checker->ShowUpdateDialog(nullptr, true), 2);
  EXPECT_EQ(nested, 2);
  EXPECT_EQ(views.runs, 1);
  EXPECT_EQ(recorder.Calls(), "");

  // Closed again: the listeners hear of the next check.
  Answer(kMinorUpdate);
  checker->StartCheck();
  ASSERT_TRUE(WaitIdle(*checker));
  EXPECT_EQ(recorder.Calls(), "AB");
}

TEST_F(UpdateCheckerDialog, AResultArrivingAfterTheDialogClosedIsDropped)
{
  auto checker = MakeChecker();
  Answer(kNoUpdate);
  views.whileOpen = [&](libupdate::CUpdateDlg&, FakeUpdateView&) {
    EXPECT_TRUE(WaitIdle(*checker));
    return 2;  // closed before the handed-over result is run
  };
  EXPECT_EQ(checker->ShowUpdateDialog(nullptr, true), 2);
  // The task runs on the UI thread after the dialog and its controller are gone; it must
  // touch neither (the sanitizer would tell).
  EXPECT_EQ(timers.RunPosted(), 1);
  // Only the delivery to the dialog is dropped; the checker itself keeps the outcome.
  EXPECT_EQ(checker->GetResult()->GetStatus(), libupdate::kStatusNoUpdate);
}

// With no views installed there is nothing to show, so the call answers 2, the same as a cancelled
// dialog, and the fixture's own views are never run.
TEST_F(UpdateCheckerDialog, WithoutViewsTheDialogEndsAsCancelled)
{
  libupdate::SetUpdateDialogViews(nullptr);
  auto checker = MakeChecker();
  EXPECT_EQ(checker->ShowUpdateDialog(nullptr, false), 2);
  EXPECT_EQ(views.runs, 0);
  EXPECT_EQ(Requests(), 0u);
}

// Against a loopback server that never answers.
class UpdateCheckerStalled : public ::testing::Test {
protected:
  // The loopback server speaks TLS with a test certificate, so its authority has to be made known
  // first. TearDown clears the setting, which is global and would otherwise reach other tests.
  void SetUp() override { internet::SetExtraCaFile(testsupport::TestCertificates::Get().ca_file().string()); }
  void TearDown() override { internet::SetExtraCaFile(""); }

  testsupport::ScratchHives hives;
  internet::ScopedConnectedStateProbe probe{[] { return true; }};
  FakeMessages messages;
};

// The server takes the request and then stalls, so the check cannot end by itself. Destroying the
// checker has to break off the transfer rather than wait for an answer.
TEST_F(UpdateCheckerStalled, OneCheckAtATimeAndDestructionAbortsIt)
{
  testsupport::ScriptedServer server(testsupport::ScriptedServer::Mode::kTls);
  testsupport::ScriptedAnswer stall;
  stall.kind = testsupport::ScriptedAnswer::Kind::kStall;
  server.SetFallback(stall);
  const std::string url = server.Url("");
  ConfigureServer(std::wstring(url.begin(), url.end()));

  auto checker = std::make_unique<CUpdater>(nullptr);
  checker->SetRegistryKey(kmtutils::HKEY_CURRENT_USER, kSettingsKey);
  checker->Enable();
  checker->CheckIfDue();
  // Makes sure the check is really under way; otherwise the calls below might come before it and
  // prove nothing.
  ASSERT_TRUE(server.WaitForRequests(1));
  EXPECT_TRUE(checker->IsChecking());

  // While it hangs, neither the due test nor further requests start another.
  checker->CheckIfDue();
  checker->StartCheck();
  checker->StartCheck();

  const auto start = std::chrono::steady_clock::now();
  checker.reset();
  // The limit is generous for slow machines; what matters is that destruction ends although the
  // server never answers.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
  // One request in all: the due test and both StartCheck calls were ignored while the first check
  // hung, not queued for later.
  EXPECT_EQ(server.Requests().size(), 1u);
}

}  // namespace
