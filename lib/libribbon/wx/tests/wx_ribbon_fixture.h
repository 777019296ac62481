#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <ui/wx_ui.h>
#include <ui/wx_window.h>
#include <wx_test_app.h>

#include "libribbon/control_impl.h"
#include "libribbon/ribbon_bar_ex.h"
#include "libribbon/ribbon_impl.h"
#include "libribbon/wx/wx_application_menu.h"
#include "libribbon/wx/wx_quick_access_strip.h"
#include "libribbon/wx/wx_ribbon_backend.h"
#include "libribbon/wx/wx_ribbon_menu.h"

namespace ribbon_wx_test {

using namespace libribbon;

// The backend with the sub-items' menu chosen from instead of shown, when the test names the
// row to choose; it reads what the menu offered. With no choice the menu opens as usual.
class ChoosingBackend : public CWxRibbonBackend {
 public:
  int choice = -1;
  std::vector<std::pair<int, std::wstring>> offered;

 protected:
  void PopupSubItems(const wxRect& button, CWxRibbonMenu& menu) override
  {
    if (!Choose(menu))
      CWxRibbonBackend::PopupSubItems(button, menu);
  }
  void PopupGalleryMenu(wxWindow& gallery, CWxRibbonMenu& menu) override
  {
    if (!Choose(menu))
      CWxRibbonBackend::PopupGalleryMenu(gallery, menu);
  }

 private:
  bool Choose(CWxRibbonMenu& menu)
  {
    offered.clear();
    for (const CWxRibbonMenuPanel::Row& row : menu.GetPanel()->GetRows())
      offered.emplace_back(row.commandId, row.text);
    if (choice < 0)
      return false;
    menu.GetPanel()->ChooseRow(static_cast<std::size_t>(choice));
    return true;
  }
};

// A user's click on a button of the toolkit's bar: the pointer moves onto it, presses and lets
// go. A disabled button sends nothing.
inline void ClickButton(const CWxRibbonBackend::Shown& shown)
{
  wxRibbonButtonBar* bar = shown.buttonBar;
  const wxRect rect = bar->GetItemRect(shown.buttonId);
  const wxPoint point(rect.x + rect.width / 2, rect.y + 6);
  for (const wxEventType type : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
    wxMouseEvent mouse(type);
    mouse.SetPosition(point);
    mouse.SetEventObject(bar);
    mouse.SetId(bar->GetId());
    bar->ProcessWindowEvent(mouse);
  }
}

// The frame's part: a click's number back to the control's name, then fired on the ribbon.
class FrameListener : public IRibbonBackendListener {
 public:
  explicit FrameListener(CRibbon& ribbon, CControlsIdentifierManager& manager) : m_ribbon(ribbon), m_manager(manager) {}
  void OnCommand(int commandId) override { m_ribbon.InvokeCommand(m_manager.GetControlName(commandId)); }
  void OnDropDown(int commandId) override { dropDowns.push_back(commandId); }
  std::vector<int> dropDowns;

 private:
  CRibbon& m_ribbon;
  CControlsIdentifierManager& m_manager;
};

// A frame with the application button and the quick-access strip above the bar, wired as the
// main frame wires them.
struct WxRibbonFixture {
  WxRibbonFixture()
  {
    frame = new wxFrame(nullptr, wxID_ANY, "ribbon", wxPoint(0, 0), wxSize(900, 420));
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    menu = new CWxApplicationMenu(frame);
    strip = new CWxQuickAccessStrip(frame);
    top->Add(menu, 0, wxALL, 2);
    top->Add(strip, 1, wxALIGN_CENTER_VERTICAL);
    column->Add(top, 0, wxEXPAND);
    frame->SetSizer(column);
    ribbon.SetIdentifierManager(&manager);
    EXPECT_TRUE(ribbon.Create(ui::ToHwnd(frame)));
    column->Add(backend.GetBar(), 1, wxEXPAND);
    backend.SetListener(&listener);
    backend.SetQuickAccessStrip(strip);
    backend.SetApplicationMenuView(menu);
    backend.SetCommandNamer([this](int commandId) { return manager.GetControlName(commandId); });
    frame->Show();
  }
  ~WxRibbonFixture() { frame->Destroy(); }

  // Runs the posted layout and lets the toolkit size everything.
  void Settle()
  {
    ui::testing::PumpUntil([this] { return !bar.IsLayoutPending(); });
    frame->Layout();
    wxTheApp->ProcessIdle();  // the windows of rebuilt parts go
    ui::testing::PumpUntil([] { return false; }, std::chrono::milliseconds(50));
  }

  // A panel's factory on a new active tab.
  IRibbonPanelControls* NewPanel(const std::wstring& tab, const std::wstring& panel)
  {
    return ribbon.GetTabs()->AddTab(tab, L"", -1, true)->GetPanels()->AddPanel(panel, L"", -1)->GetControls();
  }

  // Records which control's handler a command reached.
  void Watch(IRibbonControl* control, const std::wstring& name)
  {
    control->AddEventHandler([this, name](IRibbonControl&, RibbonControlEvent) { fired.push_back(name); }, 0);
  }

  wxFrame* frame = nullptr;
  CWxApplicationMenu* menu = nullptr;
  CWxQuickAccessStrip* strip = nullptr;
  ui::CWxTimers timers;
  ChoosingBackend backend;
  CMFCRibbonBarEx bar{backend, &timers};
  CControlsIdentifierManager manager{40000, 50000};
  CRibbon ribbon{bar, 0, 0, false};
  FrameListener listener{ribbon, manager};
  std::vector<std::wstring> fired;
};

// The element behind a control, and what the backend shows for it.
template <class TKind>
CRibbonBaseElement* ElementOf(TKind* control)
{
  return dynamic_cast<IControlEx<TKind>&>(*control).GetElement();
}

template <class TKind>
const CWxRibbonBackend::Shown& ShownOf(const CWxRibbonBackend& backend, TKind* control)
{
  const CWxRibbonBackend::Shown* shown = backend.FindShown(*ElementOf(control));
  if (shown == nullptr)
    throw std::runtime_error("the control is not shown");
  return *shown;
}

}  // namespace ribbon_wx_test
