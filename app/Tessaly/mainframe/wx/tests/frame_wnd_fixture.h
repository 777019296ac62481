#pragma once
// The window the program shows, made over the wx ribbon with a stub child view and a fake
// editor, and shown; with the installation's language file as the translator.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <libribbon/ribbon_controls.h>
#include <libribbon/wx/wx_application_menu.h>
#include <libribbon/wx/wx_quick_access_strip.h>
#include <libribbon/wx/wx_ribbon_backend.h>
#include <libribbon/wx/wx_ribbon_menu.h>
#include <testsupport/scratch_hives.h>
#include <wx_test_app.h>

#include "mainframe/window_placement.h"
#include "mainframe/wx/main_frame_wnd.h"
#include "mainframe/wx/window_placement_keeper.h"

namespace mainframe_wx_test {

using namespace mainframe;

const std::wstring kPlacementKey = L"Software\\Scratch\\Workspace\\WindowPlacement";

// The wx backend with the sub-items' menu chosen from instead of shown, when a test names
// the row; otherwise it opens.
class ChoosingBackend : public libribbon::CWxRibbonBackend {
public:
  int choice = -1;

protected:
  void PopupSubItems(const wxRect& button, libribbon::CWxRibbonMenu& menu) override
  {
    if (choice < 0) {
      CWxRibbonBackend::PopupSubItems(button, menu);
      return;
    }
    menu.GetPanel()->ChooseRow(static_cast<std::size_t>(choice));
  }
};

class MainFrameWndTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }

  void SetUp() override
  {
    translator_ = libi18n::CreateMessageTranslator(TESSALY_SOURCE_ROOT L"/lng/language.xml");
    libi18n::SetGlobalTranslator(translator_);
  }
  void TearDown() override
  {
    for (wxWeakRef<CMainFrameWnd>& frame : frames_)
      if (frame)
        frame->Destroy();
    Settle();
    libi18n::SetGlobalTranslator(nullptr);
  }

  // A shown frame whose child view is the stub; the hook answers what held says. A context
  // menu it pops up is offered to `chooseFromMenu`.
  CMainFrameWnd* MakeFrame(std::shared_ptr<CFakeChildView> view, std::vector<std::wstring> recent = {})
  {
    MainFrameSetup setup;
    setup.recentFiles = std::move(recent);
    setup.openRecentFile = [this](const std::wstring& path) { opened.push_back(path); };
    setup.makeChildView = [view] { return view; };
    setup.closingHook = [this] { return held; };
    setup.ribbonStateKey = L"Software\\Scratch\\Workspace\\RibbonBar";
    setup.placementKey = kPlacementKey;
    setup.makeRibbonBackend = [this] {
      auto backend = std::make_unique<ChoosingBackend>();
      lastBackend = backend.get();
      return backend;
    };
    setup.optionsDialog = [this](ui::HWND, int&) {
      ++optionsShown;
      return 2;
    };
    setup.popupMenu = [this](wxWindow&, wxPoint, wxMenu& menu) {
      offeredMenu.clear();
      for (const wxMenuItem* item : menu.GetMenuItems())
        offeredMenu.push_back(item->IsSeparator() ? std::wstring(L"-")
                                                  : item->GetItemLabelText().ToStdWstring() +
                                                        (item->IsCheckable() && item->IsChecked() ? L" (ticked)" : L""));
      if (chooseFromMenu.empty())
        return;
      for (const wxMenuItem* item : menu.GetMenuItems())
        if (item->GetItemLabelText().ToStdWstring() == chooseFromMenu) {
          wxCommandEvent chosen(wxEVT_MENU, item->GetId());
          chosen.SetEventObject(&menu);
          menu.ProcessEvent(chosen);
          return;
        }
      ADD_FAILURE() << "the menu offers no item of that text";
    };
    auto* frame = new CMainFrameWnd(std::move(setup));
    frames_.emplace_back(frame);
    EXPECT_TRUE(frame->IsCreated());
    frame->Show();
    Settle();
    EXPECT_TRUE(ui::testing::PumpUntil([&] { return frame->IsPlaced(); })) << "the window never settled";
    return frame;
  }

  static void Settle()
  {
    ui::testing::PumpUntil([] { return false; }, std::chrono::milliseconds(50));
    wxTheApp->ProcessIdle();
  }

  bool held = false;
  ChoosingBackend* lastBackend = nullptr;
  std::vector<std::wstring> opened;
  // What the last context menu offered ("-" for a line), and the item a test chooses from it.
  std::vector<std::wstring> offeredMenu;
  std::wstring chooseFromMenu;
  int optionsShown = 0;

private:
  boost::shared_ptr<libi18n::CMessageTranslator> translator_;
  std::vector<wxWeakRef<CMainFrameWnd>> frames_;
};

}  // namespace mainframe_wx_test
