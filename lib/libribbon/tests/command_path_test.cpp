/*
 * Follows a command from a click on the recording backend through the listener, the name lookup
 * and InvokeCommand to the control's handler. The listener, the manager and the handler append to
 * one shared log, so comparing that log checks the order of the steps as well as their results.
 * PathFixture wires these parts up with one control on each of two tabs, and each test starts from
 * a fresh one. The last test works without the fixture and compares the calls the ribbon makes to
 * the backend.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ribbon_fixture.h"

namespace {

using namespace ribbon_test;

// An identifier manager that logs the name lookups of the command path.
class CLoggingManager : public CControlsIdentifierManager {
 public:
  // The tests count on this number range: the first name registered gets 40001 and the next 40002.
  CLoggingManager(std::vector<std::wstring>& log) : CControlsIdentifierManager(40000, 50000), m_log(log) {}
  std::wstring GetControlName(int commandId) override
  {
    // The lookup comes first because its result goes into the log; a number without a name is
    // logged as "name " with nothing after it.
    std::wstring name = CControlsIdentifierManager::GetControlName(commandId);
    m_log.push_back(L"name " + name);
    return name;
  }

 private:
  std::vector<std::wstring>& m_log;
};

// The frame's part: a command number from the bar is turned back into the control's id and
// fired on the control.
class CFrameListener : public IRibbonBackendListener {
 public:
  CFrameListener(IRibbonEx& ribbon, std::vector<std::wstring>& log) : m_ribbon(ribbon), m_log(log) {}
  void OnCommand(int commandId) override
  {
    // Logged before the lookup, so that the listener's entry stands ahead of the manager's.
    m_log.push_back(L"listener " + std::to_wstring(commandId));
    const std::wstring name = m_ribbon.GetIdentifierManager()->GetControlName(commandId);
    const bool invoked = m_ribbon.InvokeCommand(name);
    // Written after InvokeCommand returns, so the handler's entry comes between the name and this
    // one.
    m_log.push_back(std::wstring(L"invoked ") + (invoked ? L"true" : L"false"));
  }
  void OnDropDown(int commandId) override { m_log.push_back(L"drop-down " + std::to_wstring(commandId)); }

 private:
  IRibbonEx& m_ribbon;
  std::vector<std::wstring>& m_log;
};

struct PathFixture {
  PathFixture()
  {
    ribbon.Create(nullptr);
    // The manager must be in place before the controls are added, since they get their numbers
    // from it: 40001 for paste and 40002 for zoom.
    ribbon.SetIdentifierManager(&manager);
    backend.SetListener(&listener);
    paste = Factory(PanelOfNewTab(L"Home")).AddControl<CTestControl>(L"pasteBtnId");
    zoom = Factory(PanelOfNewTab(L"View")).AddControl<CTestControl>(L"zoomBtnId");
    // Both controls get the same handler, and the sender's id in the log tells them apart. The
    // handler captures this, so the fixture must stay where it was built.
    for (CTestControl* control : {paste, zoom})
      control->AddEventHandler(
          [this](IRibbonControl& sender, RibbonControlEvent code) {
            log.push_back(L"handler " + sender.GetId() + L' ' + std::to_wstring(code));
          },
          0);
  }

  // Each call appends a tab with a single panel "P", so "Home" is tab 0 and "View" tab 1 in the
  // tests.
  IRibbonPanelControls* PanelOfNewTab(const std::wstring& name)
  {
    return ribbon.GetTabs()->AddTab(name, L"", -1, false)->GetPanels()->AddPanel(L"P", L"", -1)->GetControls();
  }

  // The order of the members matters: the log and the backend come before the manager, the ribbon
  // and the listener that hold references to them, and are destroyed after them.
  std::vector<std::wstring> log;
  CRecordingRibbonBackend backend;
  CLoggingManager manager{log};
  CRibbon ribbon{backend, 0, 0, false};
  CFrameListener listener{ribbon, log};
  CTestControl* paste = nullptr;
  CTestControl* zoom = nullptr;
};

TEST(RibbonCommandPath, AClickReachesTheListenerTheNameTheControlAndItsHandlerInOrder)
{
  PathFixture f;
  EXPECT_TRUE(f.backend.Click(40001));
  // The 1 after the id is the event code that the handler received.
  EXPECT_EQ(f.log, (std::vector<std::wstring>{L"listener 40001", L"name pasteBtnId", L"handler pasteBtnId 1",
                                              L"invoked true"}));
}

TEST(RibbonCommandPath, ClicksOnWhatTheUserCannotReachDoNothing)
{
  struct Case {
    const char* name;
    std::function<void(PathFixture&)> prepare;
    int commandId;
  };
  // Three ways for a click to find no target: a number outside those given out, an element
  // disabled on the bar, and one whose tab is hidden.
  const Case cases[] = {
      {"a_number_no_element_carries", [](PathFixture&) {}, 40999},
      {"a_disabled_element",
       [](PathFixture& f) { f.backend.SetElementEnabled(*f.paste->Element(), false); }, 40001},
      {"an_element_of_a_hidden_tab",
       [](PathFixture& f) { f.ribbon.ShowTab(f.ribbon.GetTabs()->GetTab(1), false); }, 40002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case keeps one preparation from affecting the next.
    PathFixture f;
    c.prepare(f);
    EXPECT_FALSE(f.backend.Click(c.commandId));
    // An empty log shows that the click stopped in the backend, before the listener was told.
    EXPECT_TRUE(f.log.empty());
  }
}

TEST(RibbonCommandPath, AnUnknownNameFromTheBarInvokesNothing)
{
  PathFixture f;
  // This number is on the strip, so the click gets through, but the manager has no name for it.
  // The empty name then matches no control.
  f.backend.SetQuickAccessCommands({57643});
  EXPECT_TRUE(f.backend.Click(57643));
  EXPECT_EQ(f.log, (std::vector<std::wstring>{L"listener 57643", L"name ", L"invoked false"}));
}

TEST(RibbonCommandPath, DropDownsOpenAndTheirSubItemsSendTheirOwnNumbers)
{
  PathFixture f;
  // Without sub-items there is nothing to open, and the refusal leaves no entry in the log.
  EXPECT_FALSE(f.backend.OpenDropDown(40001));
  f.backend.SetElementSubItems(*f.paste->Element(), {{40002, L"Zoom"}, {40003, L"Other"}});
  EXPECT_TRUE(f.backend.OpenDropDown(40001));
  // The sub-item hangs under paste but carries 40002, so the zoom control's handler runs and not
  // that of paste.
  EXPECT_TRUE(f.backend.ChooseSubItem(40001, 0));
  // With two sub-items, index 2 is the first one past the end.
  EXPECT_FALSE(f.backend.ChooseSubItem(40001, 2));
  EXPECT_EQ(f.log, (std::vector<std::wstring>{L"drop-down 40001", L"listener 40002", L"name zoomBtnId",
                                              L"handler zoomBtnId 1", L"invoked true"}));
}

TEST(RibbonCommandPath, QuickAccessAndMenuEntriesSendTheirNumbers)
{
  PathFixture f;
  f.backend.SetQuickAccessCommands({40001});
  f.backend.SetApplicationMenu({{40002, L"Zoom", false}, {40001, L"Paste", true}});
  f.backend.SetApplicationButton(L"File");
  // Hidden from its tab, the paste element is still reached through the strip and the menu.
  f.ribbon.ShowTab(f.ribbon.GetTabs()->GetTab(0), false);
  // Number 40001 is answered here although its page is hidden; a number found on neither the strip
  // nor the menu would be refused, as the hidden-tab case above shows.
  EXPECT_TRUE(f.backend.Click(40001));
  EXPECT_TRUE(f.backend.Click(40002));
  EXPECT_EQ(f.log, (std::vector<std::wstring>{L"listener 40001", L"name pasteBtnId", L"handler pasteBtnId 1",
                                              L"invoked true", L"listener 40002", L"name zoomBtnId",
                                              L"handler zoomBtnId 1", L"invoked true"}));
  // With "Home" hidden, "View" is described as the active page. The menu entry flagged true is
  // listed as a bottom entry.
  EXPECT_EQ(f.backend.Describe(),
            L"ribbon\n"
            L"page \"Home\" hidden\n"
            L"  panel \"P\"\n"
            L"    40001 \"pasteBtnId\"\n"
            L"page \"View\" active\n"
            L"  panel \"P\"\n"
            L"    40002 \"zoomBtnId\"\n"
            L"quick access 40001\n"
            L"application button \"File\"\n"
            L"menu 40002 \"Zoom\"\n"
            L"menu bottom 40001 \"Paste\"\n");
}

TEST(RibbonCommandPath, TheBackendLogsWhatTheModelAskedInOrder)
{
  CRecordingRibbonBackend backend;
  CControlsIdentifierManager manager(40000, 50000);
  {
    // The ribbon lives in an inner block, so it is gone before the calls are compared and calls
    // made during its destruction would show up too.
    CRibbon ribbon(backend, 0, 0, false);
    ribbon.Create(nullptr);
    ribbon.SetIdentifierManager(&manager);
    // The part after the line break is the panel's key: the log shows the name "P" and the key "K"
    // set separately.
    IRibbonTabPanel* panel = ribbon.GetTabs()->AddTab(L"Home", L"", -1, false)->GetPanels()->AddPanel(L"P\nK", L"", 0);
    panel->SetCenterColumnVert(true);
    Factory(panel->GetControls()).AddControl<CTestControl>(L"pasteBtnId");
    panel->GetControls()->Remove(L"pasteBtnId");
  }
  // The page has number 1 and the panel number 2, and later calls refer to the panel by that
  // number. The element is inserted at position 0 with the first number of the range.
  EXPECT_EQ(backend.Calls(), (std::vector<std::wstring>{
                                 L"Create without status bar",
                                 L"AddPage \"Home\" -1",
                                 L"SetActivePage 1 restore",
                                 L"RequestLayout",
                                 L"AddPanel 1 \"P\" 0",
                                 L"SetPanelName 2 \"P\" \"K\"",
                                 L"SetPanelColumns 2 0 1",
                                 L"InsertElement 2 0 40001",
                                 L"RemoveElement 2 40001",
                             }));
}

}  // namespace
