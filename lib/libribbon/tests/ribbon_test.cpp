/*
 * Drives the ribbon through its tabs, panels, controls and status bar, then reads from the
 * recording backend what a user would see. Two orders are kept apart throughout: collections list
 * things as they were added, while the backend lists them as they stand on the bar. Controls get
 * their numbers from the identifier manager, so one has to be set before the first control is
 * made. Table tests build a new fixture for each case, so no tab or number carries over. Several
 * tests also count destroyed controls to pin down who owns them.
 */
#include "libribbon/ribbon_impl.h"

#include <gtest/gtest.h>

#include "ribbon_fixture.h"

namespace {

using namespace ribbon_test;

// Matches the active page handle against the backend's pages. When nothing matches, the answer is
// a text that no test uses as a tab name, so a missing active page shows up as a plain mismatch.
std::wstring ActiveName(RibbonFixture& f)
{
  const auto page = f.backend.GetActivePage();
  for (const auto& p : f.backend.Pages())
    if (p.handle == page)
      return p.name;
  return L"(none)";
}

TEST(Ribbon, TheFirstTabBecomesActiveAndLaterOnesOnlyWhenAsked)
{
  RibbonFixture f;
  IRibbonTabs& tabs = *f.ribbon->GetTabs();
  tabs.AddTab(L"Home", L"", -1, false);
  EXPECT_EQ(ActiveName(f), L"Home");
  tabs.AddTab(L"Insert", L"", -1, false);
  EXPECT_EQ(ActiveName(f), L"Home");
  tabs.AddTab(L"View", L"", -1, true);
  EXPECT_EQ(ActiveName(f), L"View");
  tabs.ActivateTab(1);
  EXPECT_EQ(ActiveName(f), L"Insert");
  // Out of range: ignored.
  tabs.ActivateTab(3);
  EXPECT_EQ(ActiveName(f), L"Insert");
  EXPECT_EQ(tabs.GetCount(), 3);
}

TEST(Ribbon, HidingTabsKeepsAVisibleTabActive)
{
  struct Case {
    const char* name;
    std::vector<std::pair<int, bool>> shows;  // tab index, show flag
    int activeBefore;
    std::wstring expectedActive;
  };
  // The shows run in order, and each can move the active tab. In the case that hides every tab, B
  // is active: hiding B activates A, the first visible one, hiding A activates C, and hiding C
  // finds no visible tab and leaves C active. In the last case C is likewise active but hidden, so
  // showing B makes B active.
  const Case cases[] = {
      {"hiding_the_active_activates_the_first_visible", {{0, false}}, 0, L"B"},
      {"the_next_visible_when_the_first_is_hidden", {{0, false}, {1, false}}, 1, L"C"},
      {"hiding_another_keeps_the_active", {{2, false}}, 1, L"B"},
      {"hiding_every_tab_keeps_the_last_active", {{1, false}, {0, false}, {2, false}}, 1, L"C"},
      {"showing_again_after_all_were_hidden", {{0, false}, {1, false}, {2, false}, {1, true}}, 0, L"B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RibbonFixture f;
    IRibbonTabs& tabs = *f.ribbon->GetTabs();
    tabs.AddTab(L"A", L"", -1, false);
    tabs.AddTab(L"B", L"", -1, false);
    tabs.AddTab(L"C", L"", -1, false);
    tabs.ActivateTab(c.activeBefore);
    // Taken after the setup, so that only the passes caused by ShowTab are counted. Each call runs
    // one pass, even when the active tab stays the same.
    const int passes = f.backend.LayoutPasses();
    for (const auto& [index, show] : c.shows)
      f.ribbon->ShowTab(tabs.GetTab(index), show);
    EXPECT_EQ(ActiveName(f), c.expectedActive);
    EXPECT_EQ(f.backend.LayoutPasses(), passes + static_cast<int>(c.shows.size()));
  }
}

TEST(Ribbon, TabsOfAnotherRibbonAreIgnored)
{
  RibbonFixture f, other;
  f.ribbon->GetTabs()->AddTab(L"Mine", L"", -1, false);
  IRibbonTab* foreign = other.ribbon->GetTabs()->AddTab(L"Foreign", L"", -1, false);
  // Drops the calls made while the tab was added. The list must then stay empty, which shows that
  // foreign and null tabs are turned away before the backend is reached.
  f.backend.ClearCalls();
  EXPECT_FALSE(f.ribbon->ActivateTab(foreign, true));
  f.ribbon->ShowTab(foreign, false);
  f.ribbon->ShowTab(nullptr, false);
  EXPECT_FALSE(f.ribbon->ActivateTab(nullptr, true));
  EXPECT_TRUE(f.backend.Calls().empty());
  EXPECT_TRUE(other.backend.Pages()[0].visible);
}

TEST(Ribbon, IndexesAtTheCountAnswerNull)
{
  RibbonFixture f;
  IRibbonTabs& tabs = *f.ribbon->GetTabs();
  EXPECT_EQ(tabs.GetTab(0), nullptr);
  IRibbonTab* tab = tabs.AddTab(L"Home", L"", -1, false);
  EXPECT_EQ(tabs.GetTab(0), tab);
  EXPECT_EQ(tabs.GetTab(1), nullptr);
  IRibbonTabPanels& panels = *tab->GetPanels();
  EXPECT_EQ(panels.GetPanel(0), nullptr);
  IRibbonTabPanel* panel = panels.AddPanel(L"Clipboard", L"", -1);
  EXPECT_EQ(panels.GetPanel(0), panel);
  EXPECT_EQ(panels.GetPanel(1), nullptr);
  EXPECT_EQ(panels.GetCount(), 1);
}

TEST(Ribbon, PanelsAndTabsGoWhereTheirPositionSaysAndCollectionsKeepTheOrderOfAdding)
{
  struct Case {
    const char* name;
    int position;
    std::vector<std::wstring> barOrder;
  };
  // A position from 0 up to the count inserts there. A negative or larger one appends, so 5 with
  // two tabs gives the same order as 2.
  const Case cases[] = {
      {"at_zero_first", 0, {L"new", L"one", L"two"}},
      {"in_the_middle", 1, {L"one", L"new", L"two"}},
      {"at_the_count_last", 2, {L"one", L"two", L"new"}},
      {"beyond_the_end_appends", 5, {L"one", L"two", L"new"}},
      {"negative_appends", -1, {L"one", L"two", L"new"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RibbonFixture f;
    IRibbonTabs& tabs = *f.ribbon->GetTabs();
    IRibbonTab* tab = tabs.AddTab(L"one", L"", -1, false);
    tabs.AddTab(L"two", L"", -1, false);
    tabs.AddTab(L"new", L"reserved", c.position, false);
    std::vector<std::wstring> pages;
    for (const auto& page : f.backend.Pages())
      pages.push_back(page.name);
    EXPECT_EQ(pages, c.barOrder);
    // The tab added last has index 2 in the collection wherever it stands on the bar. An index
    // into the collection is therefore not an index into the backend's pages.
    EXPECT_EQ(tabs.GetTab(2)->GetName(), L"new");

    IRibbonTabPanels& panels = *tab->GetPanels();
    panels.AddPanel(L"one", L"", -1);
    panels.AddPanel(L"two", L"", -1);
    panels.AddPanel(L"new", L"reserved", c.position);
    std::vector<std::wstring> shown;
    // The panels belong to the tab "one". With position 0 the new tab stands before it and moves
    // it to page 1; in the other cases it stays at page 0.
    for (const auto& panel : f.backend.Pages()[c.position == 0 ? 1 : 0].panels)
      shown.push_back(panel.name);
    EXPECT_EQ(shown, c.barOrder);
    EXPECT_EQ(panels.GetPanel(2)->GetName(), L"new");
  }
}

TEST(Ribbon, TabAndPanelNamesSplitOffTheKeyTipAtTheFirstLineFeed)
{
  struct Case {
    std::wstring text, name, keyTip;
  };
  // Only the first line feed splits, so a later one stays in the key tip: "Two\nK\nL" gives the
  // name "Two" and the key tip "K\nL". Either side may be empty.
  const Case cases[] = {
      {L"Clipboard\nC", L"Clipboard", L"C"},
      {L"Font", L"Font", L""},
      {L"Two\nK\nL", L"Two", L"K\nL"},
      {L"\nZ", L"", L"Z"},
      {L"Trailing\n", L"Trailing", L""},
  };
  for (const Case& c : cases) {
    RibbonFixture f;
    IRibbonTabPanel* panel = f.ribbon->GetTabs()->AddTab(L"Home", L"", -1, false)->GetPanels()->AddPanel(
        L"start", L"", -1);
    panel->SetName(c.text);
    EXPECT_EQ(panel->GetName(), c.name);
    const auto& shown = f.backend.Pages()[0].panels[0];
    EXPECT_EQ(shown.name, c.name);
    EXPECT_EQ(shown.keyTip, c.keyTip);
    // The same text given when the panel is made splits the same way.
    IRibbonTabPanel* made = f.ribbon->GetTabs()->GetTab(0)->GetPanels()->AddPanel(c.text, L"", -1);
    EXPECT_EQ(made->GetName(), c.name);
    // Index 1 is the panel just made; index 0 is the one renamed above.
    EXPECT_EQ(f.backend.Pages()[0].panels[1].keyTip, c.keyTip);

    // A tab's caption splits the same way, made with it or set later.
    IRibbonTab* tab = f.ribbon->GetTabs()->AddTab(c.text, L"", -1, false);
    EXPECT_EQ(tab->GetName(), c.name);
    EXPECT_EQ(f.backend.Pages()[1].name, c.name);
    EXPECT_EQ(f.backend.Pages()[1].keyTip, c.keyTip);
    f.ribbon->GetTabs()->GetTab(0)->SetName(c.text);
    EXPECT_EQ(f.ribbon->GetTabs()->GetTab(0)->GetName(), c.name);
    EXPECT_EQ(f.backend.Pages()[0].name, c.name);
    EXPECT_EQ(f.backend.Pages()[0].keyTip, c.keyTip);
  }
}

TEST(Ribbon, DescribesWhatTheUserSees)
{
  RibbonFixture f(true);
  IRibbonTabs& tabs = *f.ribbon->GetTabs();
  IRibbonTab* home = tabs.AddTab(L"Home", L"", -1, false);
  // Added second but placed first, so it leads the description below. Home stays active because it
  // was the first tab.
  tabs.AddTab(L"Insert", L"", 0, false);
  IRibbonTabPanel* clipboard = home->GetPanels()->AddPanel(L"Clipboard\nC", L"", -1);
  IRibbonTabPanel* font = home->GetPanels()->AddPanel(L"Font", L"", -1);
  font->SetJustifyColumns(true);
  font->SetCenterColumnVert(true);
  home->SetName(L"Start");
  auto* paste = Factory(clipboard->GetControls()).AddControl<CTestControl>(L"pasteBtnId");
  Factory(clipboard->GetControls()).AddControl<CTestControl>(L"copyBtnId");
  Factory(f.ribbon->GetStatusBar()->GetExtendedControls()).AddControl<CTestControl>(L"zoomId");
  // These three go straight to the backend, using the element that the control placed there.
  f.backend.SetElementEnabled(*paste->Element(), false);
  f.backend.SetElementToolTip(*paste->Element(), L"Paste", L"Puts the copied questions back.");
  f.backend.SetElementSubItems(*paste->Element(), {{40010, L"Paste special"}});
  f.ribbon->ToggleMinimized();

  // The numbers follow the order in which the controls were added. Panels and the status bar draw
  // on the same manager, so zoomId gets 40003 after the two buttons. The sub item's 40010 was
  // given by the test itself. The whole text is compared, so a change to the wording or order of
  // the description has to be made here too.
  EXPECT_EQ(f.backend.Describe(),
            L"ribbon minimised\n"
            L"page \"Insert\"\n"
            L"page \"Start\" active\n"
            L"  panel \"Clipboard\" key tip \"C\"\n"
            L"    40001 \"pasteBtnId\" disabled tooltip \"Paste\" \"Puts the copied questions back.\"\n"
            L"      sub 40010 \"Paste special\"\n"
            L"    40002 \"copyBtnId\"\n"
            L"  panel \"Font\" justify-columns center-columns\n"
            L"status bar\n"
            L"  extended 40003 \"zoomId\" label \"zoomId\"\n");
  EXPECT_TRUE(f.ribbon->IsMinimized());
  f.ribbon->ToggleMinimized();
  EXPECT_FALSE(f.ribbon->IsMinimized());
}

TEST(Ribbon, LayoutRequestsOfABurstMakeOnePass)
{
  RibbonFixture f;
  for (const wchar_t* name : {L"A", L"B", L"C"})
    f.ribbon->GetTabs()->AddTab(name, L"", -1, false);
  EXPECT_EQ(f.backend.LayoutRequests(), 3);
  EXPECT_EQ(f.backend.LayoutPasses(), 0);
  f.backend.RunPendingLayout();
  // The first run used up the request, so this one finds nothing pending and adds no pass.
  // ForceRecalcLayout below does not wait for a run and lays out at once.
  f.backend.RunPendingLayout();
  EXPECT_EQ(f.backend.LayoutPasses(), 1);
  f.ribbon->ForceRecalcLayout();
  EXPECT_EQ(f.backend.LayoutPasses(), 2);
  f.ribbon->UpdateCommandUI();
  EXPECT_EQ(f.backend.CommandUIUpdates(), 1);
}

TEST(Ribbon, InvokeCommandAnswersFalseForWhatCannotFire)
{
  RibbonFixture f;
  IRibbonPanelControls* controls =
      f.ribbon->GetTabs()->AddTab(L"Home", L"", -1, false)->GetPanels()->AddPanel(L"P", L"", -1)->GetControls();
  Factory(controls).AddControl<CTestControl>(L"silentId", TestControlOptions{.hasCommandEvent = false});
  auto* throwing = Factory(controls).AddControl<CTestControl>(L"throwingId");
  // The exception must not get out of InvokeCommand. It is caught there and becomes the answer
  // false, the same as for an unknown id or a control without a command event.
  throwing->AddEventHandler([](IRibbonControl&, RibbonControlEvent) { throw std::runtime_error("handler"); }, 0);
  auto* plain = Factory(controls).AddControl<CTestControl>(L"plainId");
  int clicks = 0;
  // Adds the event code instead of 1, so the total at the end shows both that the handler ran once
  // and that it was given the click code.
  plain->AddEventHandler([&](IRibbonControl&, RibbonControlEvent code) { clicks += code; }, 0);

  EXPECT_FALSE(f.ribbon->InvokeCommand(L"unknownId"));
  EXPECT_FALSE(f.ribbon->InvokeCommand(L"silentId"));
  EXPECT_FALSE(f.ribbon->InvokeCommand(L"throwingId"));
  EXPECT_TRUE(f.ribbon->InvokeCommand(L"plainId"));
  EXPECT_EQ(clicks, RibbonEventButtonClick);
}

TEST(Ribbon, OnlyAManagerOfItsOwnTypeIsAccepted)
{
  // Implements the whole interface, yet is refused, because the ribbon accepts only its own
  // manager type. Null is refused with the same message.
  struct CForeignManager : IControlsIdentifierManager {
    std::wstring GetControlName(int) override { return {}; }
    int FindId(const std::wstring&) override { return 0; }
    int GetId(const std::wstring&) override { return 1; }
    int GetReservedId(int&, const std::wstring&) override { return 1; }
  };
  RibbonFixture f;
  CForeignManager foreign;
  // The casts give both entries one type, which the braced list needs for its element type to be
  // deduced.
  for (IControlsIdentifierManager* manager : {static_cast<IControlsIdentifierManager*>(&foreign),
                                               static_cast<IControlsIdentifierManager*>(nullptr)}) {
    try {
      f.ribbon->SetIdentifierManager(manager);
      ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), "IdentifierManager is not implemented IControlsIdentifierManager");
    }
    // A refused manager does not replace the one already set.
    EXPECT_EQ(f.ribbon->GetIdentifierManager(), &f.manager);
  }
}

TEST(Ribbon, NoControlCanBeMadeBeforeAManager)
{
  // The second false leaves out the manager. Tabs and panels can be made without one; only adding
  // a control needs it.
  RibbonFixture f(false, false);
  EXPECT_EQ(f.ribbon->GetIdentifierManager(), nullptr);
  IRibbonPanelControls* controls =
      f.ribbon->GetTabs()->AddTab(L"Home", L"", -1, false)->GetPanels()->AddPanel(L"P", L"", -1)->GetControls();
  try {
    Factory(controls).AddControl<CTestControl>(L"early");
    ADD_FAILURE() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "no identifier manager");
  }
  // The failed control must leave no trace in any of the three places that would know it: the
  // panel's collection, the ribbon's collection and the backend's panel.
  EXPECT_EQ(controls->GetCount(), 0);
  EXPECT_EQ(f.ribbon->GetControlsCollection()->GetCount(), 0);
  EXPECT_TRUE(f.backend.Pages()[0].panels[0].elements.empty());
}

TEST(Ribbon, ControlsAreFoundByIdInRegistrationOrder)
{
  RibbonFixture f;
  IRibbonTabPanels& panels = *f.ribbon->GetTabs()->AddTab(L"Home", L"", -1, false)->GetPanels();
  auto* first = Factory(panels.AddPanel(L"P", L"", -1)->GetControls()).AddControl<CTestControl>(L"shared");
  auto* second = Factory(panels.AddPanel(L"Q", L"", -1)->GetControls()).AddControl<CTestControl>(L"shared");
  // Starts with a null entry to show that GetControls appends to the caller's vector without
  // clearing it. It also returns that same vector, which the address comparison checks.
  std::vector<IRibbonControl*> found{nullptr};
  EXPECT_EQ(&f.ribbon->GetControls(L"shared", found), &found);
  EXPECT_EQ(found, (std::vector<IRibbonControl*>{nullptr, first, second}));
  EXPECT_EQ(f.ribbon->GetControl(L"shared"), first);
  found.clear();
  EXPECT_TRUE(f.ribbon->GetControls(L"missing", found).empty());
  // For an unknown id GetControls adds nothing, while GetControl throws, so callers who are not
  // sure of an id should use the former.
  EXPECT_THROW(f.ribbon->GetControl(L"missing"), std::runtime_error);
}

TEST(Ribbon, WithoutAStatusBarTheStatusBarObjectTakesNothing)
{
  RibbonFixture f(false);
  EXPECT_FALSE(f.backend.HasStatusBar());
  IRibbonStatusBar* statusBar = f.ribbon->GetStatusBar();
  ASSERT_NE(statusBar, nullptr);
  EXPECT_EQ(f.ribbon->GetMFCStatusBar(), nullptr);
  EXPECT_EQ(f.ribbon->GetMFCRibbonBar(), &f.backend);
  EXPECT_EQ(f.ribbon->GetMFCRibbonBarEx(), &f.backend);

  int destroyed = 0;
  // Both areas refuse the control: AddControl answers null, and the control made for the attempt
  // is destroyed, one for each area. Callers must check the result before using it.
  for (IRibbonPanelControls* area : {statusBar->GetMainControls(), statusBar->GetExtendedControls()}) {
    EXPECT_EQ(Factory(area).AddControl<CTestControl>(L"status", TestControlOptions{.destroyed = &destroyed}),
              nullptr);
    EXPECT_EQ(area->GetCount(), 0);
  }
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(f.ribbon->GetControlsCollection()->GetCount(), 0);
  auto& ex = dynamic_cast<IRibbonStatusBarEx&>(*statusBar);
  // An element on the stack will do here, since a refused element is not taken over and so is not
  // deleted by the status bar.
  CRibbonBaseElement element(1, L"e");
  EXPECT_FALSE(ex.AddElement(&element, L"label", false));
  EXPECT_FALSE(ex.RemoveElement(&element));
  EXPECT_EQ(ex.GetRibbon(), f.ribbon.get());
}

TEST(Ribbon, StatusBarAreasTakeAndDeleteTheirElements)
{
  RibbonFixture f(true);
  EXPECT_EQ(f.ribbon->GetMFCStatusBar(), &f.backend);
  IRibbonStatusBar* statusBar = f.ribbon->GetStatusBar();
  int destroyed = 0;
  const TestControlOptions counted{.destroyed = &destroyed};
  ASSERT_NE(Factory(statusBar->GetMainControls()).AddControl<CTestControl>(L"left", counted), nullptr);
  ASSERT_NE(Factory(statusBar->GetExtendedControls()).AddControl<CTestControl>(L"right", counted), nullptr);
  ASSERT_NE(Factory(statusBar->GetExtendedControls()).AddControl<CTestControl>(L"right", counted), nullptr);
  EXPECT_EQ(f.backend.StatusElements(false).size(), 1u);
  EXPECT_EQ(f.backend.StatusElements(true).size(), 2u);
  // Each of the three added controls caused its own pass over the status bar.
  EXPECT_EQ(f.backend.StatusBarLayoutPasses(), 3);

  // Removes both controls with this id in one call and deletes them. The main area keeps its own
  // control.
  statusBar->GetExtendedControls()->Remove(L"right");
  EXPECT_EQ(destroyed, 2);
  EXPECT_TRUE(f.backend.StatusElements(true).empty());
  EXPECT_EQ(statusBar->GetExtendedControls()->GetCount(), 0);
  EXPECT_EQ(statusBar->GetMainControls()->GetCount(), 1);
  // Destroying the ribbon deletes the control that is left. It has to happen here, because the
  // counter is declared after the fixture and would be gone before the fixture's own destructor
  // ran, leaving the control to count into a dead variable.
  f.ribbon.reset();
  EXPECT_EQ(destroyed, 3);
}

TEST(Ribbon, CreateReportsAFailedWindow)
{
  CRecordingRibbonBackend backend;
  // Made by hand because the fixture already calls Create in its constructor, before a test could
  // ask for a failure.
  CRibbon ribbon(backend, 0, 0, true);
  // The failure applies to the next Create only. The second call succeeds on the same ribbon and
  // still makes the status bar asked for in the constructor.
  backend.FailCreate();
  EXPECT_FALSE(ribbon.Create(nullptr));
  EXPECT_TRUE(ribbon.Create(nullptr));
  EXPECT_TRUE(backend.HasStatusBar());
}

}  // namespace
