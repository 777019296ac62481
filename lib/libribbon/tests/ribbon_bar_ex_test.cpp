/*
 * Checks the extended bar that sits between the ribbon and a backend: it holds back layout passes,
 * reports state loading and saving to a listener, and keeps quick access copies in step with
 * placed elements. The tests call the bar, or a ribbon above it, and read the outcome from the
 * recording backend. Where fake timers are passed in, a posted pass runs only inside RunPosted, so
 * pass counts are compared before and after that call. Tests that touch stored state first set up
 * scratch hives.
 */
#include "libribbon/ribbon_bar_ex.h"

#include <gtest/gtest.h>

#include <kmtutils/reg_key.h>
#include <testsupport/scratch_hives.h>
#include <ui/fake_timers.h>

#include "libribbon/recording_ribbon_backend.h"
#include "libribbon/ribbon_impl.h"
#include "libribbon/ribbon_tabs.h"

using namespace libribbon;

namespace {

const std::wstring kBarProfile = L"Software\\Tessaly\\Workspace\\RibbonBar";

// The ribbon over the extended bar over the recording backend, as the frame wires them.
struct BarFixture {
  BarFixture()
  {
    bar.Create(nullptr, false);
    ribbon.SetIdentifierManager(&manager);
    bar.SetSaveLoadStateListener(&ribbon);
  }
  // The order of these members matters. The bar refers to the backend and timers, and the ribbon
  // refers to the bar and the manager, so what is used is built first. Destruction runs the other
  // way, and the ribbon goes while the bar it works on still exists.
  ui::CFakeTimers timers;
  CRecordingRibbonBackend backend;
  CMFCRibbonBarEx bar{backend, &timers};
  CControlsIdentifierManager manager{40000, 50000};
  CRibbon ribbon{bar, 0, 0, false};
};

// Puts both kinds of call into one list with a prefix, so a single comparison checks their kind,
// key, number and order.
class RecordingListener : public ISaveLoadStateListener {
 public:
  void OnLoadState(const std::wstring& key) override { calls.push_back(L"load " + key); }
  void OnSaveState(const std::wstring& key) override { calls.push_back(L"save " + key); }
  std::vector<std::wstring> calls;
};

}  // namespace

TEST(RibbonBarEx, ABurstOfLayoutRequestsPostsOneTaskAndRunsOnePass)
{
  const struct {
    const char* name;
    int requests;
  } cases[] = {{"one", 1}, {"ten in a row", 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::CFakeTimers timers;
    CRecordingRibbonBackend backend;
    CMFCRibbonBarEx bar(backend, &timers);
    for (int i = 0; i < c.requests; ++i)
      bar.PostForceRecalcLayout();
    // Ten requests leave one task behind: the first posts it and the rest find it pending. The
    // backend sees no pass until RunPosted runs that task, and the pass clears the pending flag.
    // If the flag stayed set, the later RequestLayout would post nothing.
    EXPECT_TRUE(bar.IsLayoutPending());
    EXPECT_EQ(backend.LayoutPasses(), 0);
    EXPECT_EQ(timers.RunPosted(), 1);
    EXPECT_EQ(backend.LayoutPasses(), 1);
    EXPECT_FALSE(bar.IsLayoutPending());

    // A request after the pass posts again.
    bar.RequestLayout();
    EXPECT_EQ(timers.RunPosted(), 1);
    EXPECT_EQ(backend.LayoutPasses(), 2);
    EXPECT_EQ(timers.RunPosted(), 0);
  }
}

TEST(RibbonBarEx, TabsAddedInARowAreLaidOutOnce)
{
  BarFixture f;
  for (const wchar_t* name : {L"Start", L"Insert", L"Design", L"View"})
    f.ribbon.GetTabs()->AddTab(name, L"", -1, false);
  EXPECT_EQ(f.backend.LayoutPasses(), 0);
  EXPECT_EQ(f.timers.RunPosted(), 1);
  EXPECT_EQ(f.backend.LayoutPasses(), 1);
}

// The posted task outlives the bar. RunPosted still counts it as run, so it returns 1, but the
// task must notice that the bar is gone and leave the backend alone. The backend is declared
// outside the inner scope so that its count can be read afterwards.
TEST(RibbonBarEx, APassPostedBeforeTheBarWentDoesNothing)
{
  ui::CFakeTimers timers;
  CRecordingRibbonBackend backend;
  {
    CMFCRibbonBarEx bar(backend, &timers);
    bar.PostForceRecalcLayout();
  }
  EXPECT_EQ(timers.RunPosted(), 1);
  EXPECT_EQ(backend.LayoutPasses(), 0);
}

TEST(RibbonBarEx, WithoutTimersTheRequestRunsAtOnce)
{
  CRecordingRibbonBackend backend;
  // The installed timers are taken out before the bar is made, and the bar gets none as an
  // argument. With nothing to post to, two requests cannot merge and give two passes.
  ui::ITimers* previous = ui::Install(static_cast<ui::ITimers*>(nullptr));
  CMFCRibbonBarEx bar(backend);
  bar.PostForceRecalcLayout();
  bar.PostForceRecalcLayout();
  EXPECT_EQ(backend.LayoutPasses(), 2);
  EXPECT_FALSE(bar.IsLayoutPending());
  // Puts the earlier timers back for the tests that follow. A failed EXPECT does not leave the
  // function, so this line is still reached.
  ui::Install(previous);
}

TEST(RibbonBarEx, TheStatusBarIsMadeOnlyWhenAskedFor)
{
  for (const bool withStatusBar : {false, true}) {
    CRecordingRibbonBackend backend;
    CMFCRibbonBarEx bar(backend);
    EXPECT_TRUE(bar.Create(nullptr, withStatusBar));
    EXPECT_TRUE(backend.IsCreated());
    EXPECT_EQ(backend.HasStatusBar(), withStatusBar);
  }
}

TEST(RibbonBarEx, StateLoadingAndSavingCallTheListener)
{
  const struct {
    const char* name;
    bool keyStored;
    bool withListener;
    bool loaded;
    std::vector<std::wstring> calls;
  } cases[] = {
      {"stored state", true, true, true, {L"load " + kBarProfile}},
      {"nothing stored: the listener is told all the same", false, true, false, {L"load " + kBarProfile}},
      {"no listener", true, false, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ScratchHives hives;
    CRecordingRibbonBackend backend;
    CMFCRibbonBarEx bar(backend);
    RecordingListener listener;
    if (c.withListener)
      bar.SetSaveLoadStateListener(&listener);
    if (c.keyStored) {
      // The key is created without values. Its presence alone makes LoadState answer true.
      kmtutils::reg_key key;
      ASSERT_EQ(key.Create(kmtutils::HKEY_CURRENT_USER, kBarProfile, kmtutils::KEY_WRITE), 0);
    }
    EXPECT_EQ(bar.LoadState(kBarProfile), c.loaded);
    EXPECT_EQ(bar.IsStateLoaded(), c.loaded);
    EXPECT_EQ(listener.calls, c.calls);
  }
}

TEST(RibbonBarEx, TheQuickAccessStripGoesAndComesWithTheBarsState)
{
  testsupport::ScratchHives hives;
  {
    // This ribbon and bar are gone before the next ones are made, so the strip can only travel
    // through the scratch hives.
    BarFixture first;
    first.ribbon.EnableQuickAccessPersistence(true);
    first.ribbon.GetQuickAccessPanel()->AddButton(L"save");
    first.ribbon.GetQuickAccessPanel()->AddButton(L"print");
    EXPECT_TRUE(first.bar.SaveState(kBarProfile));
  }
  BarFixture next;
  next.ribbon.EnableQuickAccessPersistence(true);
  // This run hands the numbers out in another order.
  const int print = next.manager.GetId(L"print");
  const int save = next.manager.GetId(L"save");
  EXPECT_TRUE(next.bar.LoadState(kBarProfile));
  EXPECT_TRUE(next.bar.IsStateLoaded());
  EXPECT_TRUE(next.ribbon.IsQuickAccessStateLoaded());
  // The strip comes back in the order the buttons were added, under this run's numbers. Bare
  // numbers from the first run would not do, since here print asks for its number before save.
  EXPECT_EQ(next.backend.QuickAccessCommands(), (std::vector<int>{save, print}));
}

TEST(RibbonBarEx, QuickAccessCopiesTakeTheirPlacedSourcesState)
{
  CRecordingRibbonBackend backend;
  CMFCRibbonBarEx bar(backend);
  bar.Create(nullptr, false);
  const RibbonPageHandle page = bar.AddPage(L"Start", -1);
  const RibbonPanelHandle panel = bar.AddPanel(page, L"Clipboard", -1);
  CRibbonButtonElement paste(40001, L"Paste"), again(40001, L"Paste again"), cut(40002, L"Cut");
  bar.InsertElement(panel, 0, paste);
  bar.InsertElement(panel, 1, again);
  bar.InsertElement(panel, 2, cut);
  // No placed element carries 40003, so the sync also meets a command that has no source.
  bar.SetQuickAccessCommands({40001, 0, 40002, 40003});

  // The first placed element of a command is its source; a later one with the same number
  // does not count.
  bar.SetElementEnabled(paste, false);
  bar.SetElementEnabled(again, true);
  bar.SyncQuickAccessCopies();
  EXPECT_FALSE(backend.IsQuickAccessCommandEnabled(40001));
  EXPECT_TRUE(backend.IsQuickAccessCommandEnabled(40002));

  // Once the source leaves its panel, the next one takes its place.
  bar.RemoveElement(panel, paste);
  bar.SyncQuickAccessCopies();
  EXPECT_TRUE(backend.IsQuickAccessCommandEnabled(40001));
}

TEST(RibbonBarEx, ShowCategoryKeepsAVisiblePageActive)
{
  CRecordingRibbonBackend backend;
  CMFCRibbonBarEx bar(backend);
  bar.Create(nullptr, false);
  const RibbonPageHandle start = bar.AddPage(L"Start", -1);
  const RibbonPageHandle insert = bar.AddPage(L"Insert", -1);
  bar.SetActivePage(insert, false);
  // Index 1 is the active Insert page. Hiding it moves the activity to Start and runs one pass;
  // index 7 is past the two pages and changes nothing.
  bar.ShowCategory(1, false);
  EXPECT_EQ(bar.GetActivePage(), start);
  EXPECT_EQ(backend.LayoutPasses(), 1);
  bar.ShowCategory(7, false);  // no page there
  EXPECT_EQ(backend.LayoutPasses(), 1);
  EXPECT_TRUE(bar.IsPageVisible(start));
}

// What an element sends itself (a gallery rebuilt, a preview or slider command) goes through the
// extended bar to the toolkit and its listener, as a click does.
TEST(RibbonBarEx, GalleriesAndElementsOwnCommandsReachTheBarUnderneath)
{
  struct Listener : IRibbonBackendListener {
    void OnCommand(int commandId) override { commands.push_back(commandId); }
    void OnDropDown(int) override {}
    std::vector<int> commands;
  } listener;
  CRecordingRibbonBackend backend;
  CMFCRibbonBarEx bar(backend);
  bar.Create(nullptr, false);
  bar.SetListener(&listener);
  const RibbonPanelHandle panel = bar.AddPanel(bar.AddPage(L"Start", -1), L"Styles", -1);
  CRibbonButtonElement gallery(40001, L"Styles");
  bar.InsertElement(panel, 0, gallery);

  // Both items share the name Plain, so the tooltip is what tells them apart in the check below.
  bar.SetElementGallery(gallery, {{L"Plain", L"No style"}, {L"Plain", L"Bold"}});
  bar.NotifyCommand(40001);

  // A missing page, panel or element makes at() throw, which fails the test instead of reading
  // outside the list.
  const auto& element = backend.Pages().at(0).panels.at(0).elements.at(0);
  ASSERT_EQ(element.gallery.size(), 2u);
  EXPECT_EQ(element.gallery[1].toolTip, L"Bold");
  EXPECT_EQ(listener.commands, std::vector<int>{40001});
}
