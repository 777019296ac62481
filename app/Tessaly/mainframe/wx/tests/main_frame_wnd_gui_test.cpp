// The window the program shows, over the wx ribbon with a stub child view and a fake editor.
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
#include <testsupport/scratch_hives.h>
#include <wx_test_app.h>

#include "mainframe/wx/main_frame_wnd.h"

namespace {

using namespace mainframe;

// The wx backend with the sub-items' menu chosen from instead of shown.
class ChoosingBackend : public libribbon::CWxRibbonBackend {
public:
  int choice = -1;

protected:
  void PopupSubItems(wxRibbonButtonBarEvent& event, wxMenu& menu) override
  {
    if (choice < 0 || static_cast<std::size_t>(choice) >= menu.GetMenuItemCount())
      return;
    wxCommandEvent chosen(wxEVT_MENU, menu.FindItemByPosition(static_cast<std::size_t>(choice))->GetId());
    chosen.SetEventObject(event.GetBar());
    event.GetBar()->ProcessWindowEvent(chosen);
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

  // A shown frame whose child view is the stub; the hook answers what held says.
  CMainFrameWnd* MakeFrame(std::shared_ptr<CFakeChildView> view, std::vector<std::wstring> recent = {})
  {
    MainFrameSetup setup;
    setup.recentFiles = std::move(recent);
    setup.openRecentFile = [this](const std::wstring& path) { opened.push_back(path); };
    setup.makeChildView = [view] { return view; };
    setup.closingHook = [this] { return held; };
    setup.ribbonStateKey = L"Software\\Scratch\\Workspace\\RibbonBar";
    setup.makeRibbonBackend = [this] {
      auto backend = std::make_unique<ChoosingBackend>();
      lastBackend = backend.get();
      return backend;
    };
    auto* frame = new CMainFrameWnd(std::move(setup));
    frames_.emplace_back(frame);
    EXPECT_TRUE(frame->IsCreated());
    frame->Show();
    Settle();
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

private:
  boost::shared_ptr<libi18n::CMessageTranslator> translator_;
  std::vector<wxWeakRef<CMainFrameWnd>> frames_;
};

TEST_F(MainFrameWndTest, CaptionIsTheProductName)
{
  CMainFrameWnd* frame = MakeFrame(std::make_shared<CFakeChildView>());
  EXPECT_EQ(frame->GetTitle().ToStdWstring(), L"Free Examora");
  EXPECT_FALSE(frame->GetIcons().IsEmpty());
}

TEST_F(MainFrameWndTest, WithoutAQuizOnlyTheApplicationButtonAndTheStripShow)
{
  auto view = std::make_shared<CFakeChildView>();
  CMainFrameWnd* frame = MakeFrame(view);
  wxRibbonBar* bar = frame->GetRibbonBackend().GetBar();
  EXPECT_FALSE(bar->IsShown());
  // The strip's copies of menu commands read as the menu does, each with its picture.
  std::vector<std::wstring> texts;
  for (const auto& copy : frame->GetQuickAccessStrip()->GetCopies()) {
    texts.push_back(copy.text);
    EXPECT_EQ(copy.image.width, 16) << copy.id;
  }
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"New", L"Open", L"Save"}));

  view->Editor()->SetQuizOpen(true);
  frame->GetListener().SetQuizType(false);
  Settle();
  EXPECT_TRUE(bar->IsShown());
  EXPECT_GT(bar->GetSize().y, 50);
  frame->GetListener().OnQuizClosed();
  Settle();
  EXPECT_FALSE(bar->IsShown());
}

TEST_F(MainFrameWndTest, RecentQuizzesOfTheMenuOpenThroughTheShell)
{
  CMainFrameWnd* frame = MakeFrame(std::make_shared<CFakeChildView>(), {L"/home/teacher/Birds.quiz", L"/tmp/Capitals.quiz"});
  libribbon::CWxApplicationMenu* menu = frame->GetApplicationMenu();
  menu->Open();
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return menu->GetPopup()->IsShown(); }));
  ASSERT_NE(menu->FindRecentFileWindow(1), nullptr);
  EXPECT_EQ(menu->FindRecentFileWindow(1)->GetSize().x, 300);
  EXPECT_EQ(menu->FindRecentFileWindow(2), nullptr);
  ui::testing::Click(menu->FindRecentFileWindow(1));
  EXPECT_EQ(opened, std::vector<std::wstring>{L"/tmp/Capitals.quiz"});
}

TEST_F(MainFrameWndTest, MouseDownsInTheEditorCloseTheMenuOnTheRibbonTheMoviesMenu)
{
  auto view = std::make_shared<CFakeChildView>();
  CMainFrameWnd* frame = MakeFrame(view);
  // The editor's window as the child view would make it, filling the slot.
  auto* editorArea = new wxPanel(frame->GetChildViewSlot());
  frame->SendSizeEvent();
  Settle();
  libribbon::CWxApplicationMenu* menu = frame->GetApplicationMenu();
  menu->Open();
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return menu->GetPopup()->IsShown(); }));

  const auto press = [](wxWindow* window, wxEventType type) {
    wxMouseEvent mouse(type);
    mouse.SetPosition(wxPoint(5, 5));
    mouse.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(mouse);
  };
  view->Editor()->Clear();
  // A press on the open menu itself is the menu's.
  press(menu->GetPopup(), wxEVT_LEFT_DOWN);
  Settle();
  EXPECT_TRUE(menu->GetPopup()->IsShown());
  EXPECT_TRUE(view->Editor()->Calls().empty());
  press(editorArea, wxEVT_RIGHT_DOWN);
  EXPECT_TRUE(ui::testing::PumpUntil([&] { return !menu->GetPopup()->IsShown(); }));
  EXPECT_TRUE(view->Editor()->Calls().empty());

  // The movie hears of a press on the ribbon only after the press has reached the ribbon: its
  // answer must not let the release overtake the press.
  press(frame->GetRibbonBackend().GetBar(), wxEVT_LEFT_DOWN);
  EXPECT_TRUE(view->Editor()->Calls().empty());
  EXPECT_TRUE(ui::testing::PumpUntil([&] { return !view->Editor()->Calls().empty(); }));
  EXPECT_EQ(view->Editor()->Calls(), std::vector<std::wstring>{L"HideCurrentMenu()"});
}

TEST_F(MainFrameWndTest, ANarrowWindowIsWidenedAndKeepsItsHeight)
{
  CMainFrameWnd* frame = MakeFrame(std::make_shared<CFakeChildView>());
  frame->SetSize(600, 500);
  Settle();
  const wxSize before = frame->GetSize();
  frame->SetMinimumSize(EditorSize{before.x + 200, before.y - 100});
  Settle();
  EXPECT_EQ(frame->GetSize().x, before.x + 200);
  EXPECT_EQ(frame->GetSize().y, before.y);
  EXPECT_EQ(frame->GetMinSize(), wxSize(before.x + 200, before.y - 100));
}

TEST_F(MainFrameWndTest, CloseAsksTheEditorAndOnlyCloseFrameCloses)
{
  auto view = std::make_shared<CFakeChildView>();
  CMainFrameWnd* frame = MakeFrame(view);
  wxWeakRef<CMainFrameWnd> alive(frame);
  view->Editor()->Clear();
  // The fake editor declines: it records the request and never calls CloseFrame.
  frame->Close();
  Settle();
  ASSERT_TRUE(alive);
  EXPECT_TRUE(frame->IsShown());
  EXPECT_EQ(view->Editor()->Calls(), std::vector<std::wstring>{L"RequestClose()"});

  frame->CloseFrame(1);
  EXPECT_TRUE(ui::testing::PumpUntil([&] {
    wxTheApp->ProcessIdle();
    return !alive;
  }));
}

TEST_F(MainFrameWndTest, AHoldingHookHidesTheFrameAndDestroysTheChildView)
{
  auto view = std::make_shared<CFakeChildView>();
  CMainFrameWnd* frame = MakeFrame(view);
  wxWeakRef<CMainFrameWnd> alive(frame);
  held = true;
  frame->CloseFrame(1);
  Settle();
  ASSERT_TRUE(alive);
  EXPECT_FALSE(frame->IsShown());
  EXPECT_TRUE(frame->IsHeldHidden());
  EXPECT_FALSE(view->HasWindow());
  EXPECT_EQ(view->Editor(), nullptr);
}

TEST_F(MainFrameWndTest, ActivatingTheFrameActivatesTheEditor)
{
  auto view = std::make_shared<CFakeChildView>();
  CMainFrameWnd* frame = MakeFrame(view);
  const auto count = [&] { return std::count(view->Calls().begin(), view->Calls().end(), L"ActivateEditor()"); };
  const auto before = count();
  wxActivateEvent inactive(wxEVT_ACTIVATE, false);
  frame->ProcessWindowEvent(inactive);
  EXPECT_EQ(count(), before);
  wxActivateEvent active(wxEVT_ACTIVATE, true);
  frame->ProcessWindowEvent(active);
  EXPECT_EQ(count(), before + 1);
}

TEST_F(MainFrameWndTest, QuickAccessListIsSavedAndRestoredByTheNextFrame)
{
  testsupport::ScratchHives hives;
  const std::vector<std::wstring> names{L"openBtnId", L"previewBtnId", L"aboutBtnId"};
  {
    CMainFrameWnd* first = MakeFrame(std::make_shared<CFakeChildView>());
    auto* manager = first->GetFrame().GetIdentifierManager();
    std::vector<int> ids;
    for (const std::wstring& name : names)
      ids.push_back(manager->FindId(name));
    first->GetFrame().GetRibbon()->GetMFCRibbonBarEx()->SetQuickAccessCommands(ids);
    first->CloseFrame(1);
    Settle();
  }
  CMainFrameWnd* second = MakeFrame(std::make_shared<CFakeChildView>());
  std::vector<std::wstring> shown;
  for (const auto& copy : second->GetQuickAccessStrip()->GetCopies())
    shown.push_back(copy.id);
  EXPECT_EQ(shown, names);
}

TEST_F(MainFrameWndTest, APreviewSubItemReachesTheEditor)
{
  auto view = std::make_shared<CFakeChildView>();
  CMainFrameWnd* frame = MakeFrame(view);
  view->Editor()->SetQuizOpen(true);
  IToolbarEventListener& listener = frame->GetListener();
  listener.SetQuizType(true);
  listener.SetSaveAsPreviewEnabled(true);
  Settle();
  auto* preview =
      dynamic_cast<libribbon::IControlEx<libribbon::IRibbonButton>*>(frame->GetFrame().GetRibbon()->GetControl(L"previewBtnId"));
  ASSERT_NE(preview, nullptr);
  const libribbon::CWxRibbonBackend::Shown* shown = lastBackend->FindShown(*preview->GetElement());
  ASSERT_NE(shown, nullptr);
  struct Case {
    int item;
    std::vector<std::wstring> calls;
  };
  const Case cases[] = {
      {0, {L"HideCurrentMenu()", L"CallPreviewQuestion()"}},
      {1, {L"CallPreviewQuiz()"}},
  };
  for (const Case& c : cases) {
    view->Editor()->Clear();
    lastBackend->choice = c.item;
    wxRibbonButtonBarEvent open(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED, shown->buttonId, shown->buttonBar,
                                shown->buttonBar->GetItemById(shown->buttonId));
    open.SetEventObject(shown->buttonBar);
    shown->buttonBar->ProcessWindowEvent(open);
    EXPECT_EQ(view->Editor()->Calls(), c.calls) << c.item;
  }
}

}  // namespace
