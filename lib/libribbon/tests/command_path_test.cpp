#include <gtest/gtest.h>

#include <functional>

#include "ribbon_fixture.h"

namespace {

using namespace ribbon_test;

// An identifier manager that logs the name lookups of the command path.
class CLoggingManager : public CControlsIdentifierManager {
 public:
  CLoggingManager(std::vector<std::wstring>& log) : CControlsIdentifierManager(40000, 50000), m_log(log) {}
  std::wstring GetControlName(int commandId) override
  {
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
    m_log.push_back(L"listener " + std::to_wstring(commandId));
    const std::wstring name = m_ribbon.GetIdentifierManager()->GetControlName(commandId);
    const bool invoked = m_ribbon.InvokeCommand(name);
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
    ribbon.SetIdentifierManager(&manager);
    backend.SetListener(&listener);
    IRibbonTabs& tabs = *ribbon.GetTabs();
    IRibbonPanelControls* home = tabs.AddTab(L"Home", L"", -1, false)->GetPanels()->AddPanel(L"P", L"", -1)->GetControls();
    IRibbonPanelControls* view = tabs.AddTab(L"View", L"", -1, false)->GetPanels()->AddPanel(L"P", L"", -1)->GetControls();
    paste = Factory(home).AddControl<CTestControl>(L"pasteBtnId");
    zoom = Factory(view).AddControl<CTestControl>(L"zoomBtnId");
    for (CTestControl* control : {paste, zoom})
      control->AddEventHandler(
          [this](IRibbonControl& sender, RibbonControlEvent code) {
            log.push_back(L"handler " + sender.GetId() + L' ' + std::to_wstring(code));
          },
          0);
  }

  std::vector<std::wstring> log;
  CRecordingRibbonBackend backend;
  CLoggingManager manager{log};
  CRibbon ribbon{backend, 0, 0, false};
  CFrameListener listener{ribbon, log};
  CTestControl* paste = nullptr;
  CTestControl* zoom = nullptr;
};

TEST(CommandPath, AClickReachesTheListenerTheNameTheControlAndItsHandlerInOrder)
{
  PathFixture f;
  EXPECT_TRUE(f.backend.Click(40001));
  EXPECT_EQ(f.log, (std::vector<std::wstring>{L"listener 40001", L"name pasteBtnId", L"handler pasteBtnId 1",
                                              L"invoked true"}));
}

TEST(CommandPath, ClicksOnWhatTheUserCannotReachDoNothing)
{
  struct Case {
    const char* name;
    std::function<void(PathFixture&)> prepare;
    int commandId;
  };
  const Case cases[] = {
      {"a_number_no_element_carries", [](PathFixture&) {}, 40999},
      {"a_disabled_element",
       [](PathFixture& f) { f.backend.SetElementEnabled(*f.paste->Element(), false); }, 40001},
      {"an_element_of_a_hidden_tab",
       [](PathFixture& f) { f.ribbon.ShowTab(f.ribbon.GetTabs()->GetTab(1), false); }, 40002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PathFixture f;
    c.prepare(f);
    EXPECT_FALSE(f.backend.Click(c.commandId));
    EXPECT_TRUE(f.log.empty());
  }
}

TEST(CommandPath, AnUnknownNameFromTheBarInvokesNothing)
{
  PathFixture f;
  f.backend.SetQuickAccessCommands({57643});
  EXPECT_TRUE(f.backend.Click(57643));
  EXPECT_EQ(f.log, (std::vector<std::wstring>{L"listener 57643", L"name ", L"invoked false"}));
}

TEST(CommandPath, DropDownsOpenAndTheirSubItemsSendTheirOwnNumbers)
{
  PathFixture f;
  EXPECT_FALSE(f.backend.OpenDropDown(40001));
  f.backend.SetElementSubItems(*f.paste->Element(), {{40002, L"Zoom"}, {40003, L"Other"}});
  EXPECT_TRUE(f.backend.OpenDropDown(40001));
  EXPECT_TRUE(f.backend.ChooseSubItem(40001, 0));
  EXPECT_FALSE(f.backend.ChooseSubItem(40001, 2));
  EXPECT_EQ(f.log, (std::vector<std::wstring>{L"drop-down 40001", L"listener 40002", L"name zoomBtnId",
                                              L"handler zoomBtnId 1", L"invoked true"}));
}

}  // namespace
