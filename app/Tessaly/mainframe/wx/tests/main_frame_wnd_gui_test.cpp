// The window the program shows, over the wx ribbon with a stub child view and a fake editor.
#include "frame_wnd_fixture.h"

namespace {

using namespace mainframe;
using mainframe_wx_test::kPlacementKey;
using mainframe_wx_test::MainFrameWndTest;

TEST_F(MainFrameWndTest, CaptionIsTheProductName)
{
  // The frame gets a fake child view, so neither check rests on a real editor. The icon bundle is
  // checked because a wxWidgets window that was given no icon returns an empty one.
  CMainFrameWnd* frame = MakeFrame(std::make_shared<CFakeChildView>());
  EXPECT_EQ(frame->GetTitle().ToStdWstring(), L"Free Examora");
  EXPECT_FALSE(frame->GetIcons().IsEmpty());
}

TEST_F(MainFrameWndTest, WithoutAQuizOnlyTheApplicationButtonAndTheStripShow)
{
  auto view = std::make_shared<CFakeChildView>();
  CMainFrameWnd* frame = MakeFrame(view);
  wxRibbonBar* bar = frame->GetRibbonBackend().GetBar();
  // The hidden bar is the starting point: if it were already shown here, the checks after
  // SetQuizType and OnQuizClosed would say nothing about those calls.
  EXPECT_FALSE(bar->IsShown());
  // The strip's copies of menu commands read as the menu does, each with its picture.
  std::vector<std::wstring> texts;
  for (const auto& copy : frame->GetQuickAccessStrip()->GetCopies()) {
    texts.push_back(copy.text);
    EXPECT_EQ(copy.image.width, 16) << copy.id;
  }
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"New", L"Open", L"Save"}));

  // The fake editor reports an open quiz before the listener announces its type, so whatever asks
  // the editor during the announcement finds the quiz there.
  view->Editor()->SetQuizOpen(true);
  frame->GetListener().SetQuizType(false);
  Settle();
  EXPECT_TRUE(bar->IsShown());
  // A bar can count as shown and still be laid out flat, so its height is checked as well.
  EXPECT_GT(bar->GetSize().y, 50);
  // The fake editor still reports an open quiz here, so the bar has to hide on the listener's
  // notice alone.
  frame->GetListener().OnQuizClosed();
  Settle();
  EXPECT_FALSE(bar->IsShown());
}

TEST_F(MainFrameWndTest, RecentQuizzesOfTheMenuOpenThroughTheShell)
{
  CMainFrameWnd* frame = MakeFrame(std::make_shared<CFakeChildView>(), {L"/home/teacher/Birds.quiz", L"/tmp/Capitals.quiz"});
  libribbon::CWxApplicationMenu* menu = frame->GetApplicationMenu();
  menu->Open();
  // The popup appears while the event loop runs, so the test pumps until it does. The assertion
  // stops the test here, before the lookups that need an open menu.
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return menu->GetPopup()->IsShown(); }));
  // Rows count from 0: of the two paths, 0 is Birds and 1 is Capitals, so 2 lies past the end and
  // must give null.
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
  // The panel was added after the frame had been laid out. The size event runs the layout again
  // before the presses are sent.
  frame->SendSizeEvent();
  Settle();
  libribbon::CWxApplicationMenu* menu = frame->GetApplicationMenu();
  menu->Open();
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return menu->GetPopup()->IsShown(); }));

  // Sends a press straight to the window's handlers, without moving the real pointer. The event
  // object is set so that a handler above the window can tell which window was pressed.
  const auto press = [](wxWindow* window, wxEventType type) {
    wxMouseEvent mouse(type);
    mouse.SetPosition(wxPoint(5, 5));
    mouse.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(mouse);
  };
  // Calls recorded while the frame was built and the menu opened would spoil the empty lists
  // expected below.
  view->Editor()->Clear();
  // A press on the open menu itself is the menu's.
  press(menu->GetPopup(), wxEVT_LEFT_DOWN);
  Settle();
  EXPECT_TRUE(menu->GetPopup()->IsShown());
  EXPECT_TRUE(view->Editor()->Calls().empty());
  // This press uses the right button and the two others the left, so closing the menu may not
  // depend on the left button.
  press(editorArea, wxEVT_RIGHT_DOWN);
  EXPECT_TRUE(ui::testing::PumpUntil([&] { return !menu->GetPopup()->IsShown(); }));
  EXPECT_TRUE(view->Editor()->Calls().empty());

  // The movie hears of a press on the ribbon only after the press has reached the ribbon: its
  // answer must not let the release overtake the press.
  press(frame->GetRibbonBackend().GetBar(), wxEVT_LEFT_DOWN);
  // The list is still empty when ProcessEvent returns and fills once the loop runs. A call made
  // inside the handler fails the first check; a call that never comes fails the second.
  EXPECT_TRUE(view->Editor()->Calls().empty());
  EXPECT_TRUE(ui::testing::PumpUntil([&] { return !view->Editor()->Calls().empty(); }));
  EXPECT_EQ(view->Editor()->Calls(), std::vector<std::wstring>{L"HideCurrentMenu()"});
}

TEST_F(MainFrameWndTest, ANarrowWindowIsWidenedAndKeepsItsHeight)
{
  CMainFrameWnd* frame = MakeFrame(std::make_shared<CFakeChildView>());
  frame->SetSize(600, 500);
  Settle();
  // The size is read back instead of assumed, because a window manager may not grant exactly 600
  // by 500. The expectations below are relative to what was granted.
  const wxSize before = frame->GetSize();
  // From 600 by 500 the minimum becomes 800 by 400. The width is too small and grows to 800; the
  // height of 500 already satisfies 400 and stays.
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
  // The weak reference turns null when the window is destroyed, so it can still be asked
  // afterwards, when the raw pointer may no longer be used.
  wxWeakRef<CMainFrameWnd> alive(frame);
  view->Editor()->Clear();
  // The fake editor declines: it records the request and never calls CloseFrame.
  frame->Close();
  Settle();
  // This has to be an assertion: the next line uses the frame, which would be gone if Close had
  // destroyed it.
  ASSERT_TRUE(alive);
  EXPECT_TRUE(frame->IsShown());
  EXPECT_EQ(view->Editor()->Calls(), std::vector<std::wstring>{L"RequestClose()"});

  frame->CloseFrame(1);
  // Destroying a top-level window in wxWidgets only queues it for deletion, and the queue is
  // emptied in idle processing. The condition therefore runs that processing itself on each try.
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
  // Set before CloseFrame, which with this flag must end in a hidden frame that still exists;
  // without it, the test above expects the frame to be destroyed.
  held = true;
  frame->CloseFrame(1);
  Settle();
  ASSERT_TRUE(alive);
  EXPECT_FALSE(frame->IsShown());
  EXPECT_TRUE(frame->IsHeldHidden());
  // The test's own shared pointer keeps the view object alive, so it can be asked about its window
  // and editor after both have gone.
  EXPECT_FALSE(view->HasWindow());
  EXPECT_EQ(view->Editor(), nullptr);
}

TEST_F(MainFrameWndTest, ActivatingTheFrameActivatesTheEditor)
{
  auto view = std::make_shared<CFakeChildView>();
  CMainFrameWnd* frame = MakeFrame(view);
  // Building the frame may already have activated the editor, so the checks compare against the
  // count taken beforehand. The call is recorded by the child view, not by the fake editor.
  const auto count = [&] { return std::count(view->Calls().begin(), view->Calls().end(), L"ActivateEditor()"); };
  const auto before = count();
  // The deactivation goes first: a handler that ignored the event's active flag would raise the
  // count here.
  wxActivateEvent inactive(wxEVT_ACTIVATE, false);
  frame->ProcessWindowEvent(inactive);
  EXPECT_EQ(count(), before);
  wxActivateEvent active(wxEVT_ACTIVATE, true);
  frame->ProcessWindowEvent(active);
  EXPECT_EQ(count(), before + 1);
}

TEST_F(MainFrameWndTest, QuickAccessListIsSavedAndRestoredByTheNextFrame)
{
  // Stays in scope for both frames, so the second reads the storage the first wrote to.
  testsupport::ScratchHives hives;
  // Differs from the default New, Open, Save, so a second frame that fell back to the default
  // cannot pass.
  const std::vector<std::wstring> names{L"openBtnId", L"previewBtnId", L"aboutBtnId"};
  {
    CMainFrameWnd* first = MakeFrame(std::make_shared<CFakeChildView>());
    auto* manager = first->GetFrame().GetIdentifierManager();
    std::vector<int> ids;
    // The ribbon takes numeric ids while the strip reports names, so the names are translated here
    // and compared as names at the end.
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
  // The named control is cast to the button interface to reach its element, by which the backend
  // finds the wx button. The cast gives null if the control is absent or of another kind.
  auto* preview =
      dynamic_cast<libribbon::IControlEx<libribbon::IRibbonButton>*>(frame->GetFrame().GetRibbon()->GetControl(L"previewBtnId"));
  ASSERT_NE(preview, nullptr);
  const libribbon::CWxRibbonBackend::Shown* shown = lastBackend->FindShown(*preview->GetElement());
  ASSERT_NE(shown, nullptr);
  struct Case {
    int item;
    std::vector<std::wstring> calls;
  };
  // Item 0 also closes the open menu and item 1 does not, so the two expected lists differ in
  // length.
  const Case cases[] = {
      {0, {L"HideCurrentMenu()", L"CallPreviewQuestion()"}},
      {1, {L"CallPreviewQuiz()"}},
  };
  for (const Case& c : cases) {
    view->Editor()->Clear();
    // The choice must be in place before the event is sent: the calls are compared directly after
    // ProcessWindowEvent returns, with no pumping between.
    lastBackend->choice = c.item;
    wxRibbonButtonBarEvent open(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED, shown->buttonId, shown->buttonBar,
                                shown->buttonBar->GetItemById(shown->buttonId));
    open.SetEventObject(shown->buttonBar);
    shown->buttonBar->ProcessWindowEvent(open);
    EXPECT_EQ(view->Editor()->Calls(), c.calls) << c.item;
  }
}

// The window opens where the user left it. Moving and resizing it is saved a moment later,
// without any close, so a program that is killed keeps it; the next window opens there.
TEST_F(MainFrameWndTest, ItsPlaceAndSizeAreSavedAMomentAfterAChangeAndRestoredByTheNextWindow)
{
  testsupport::ScratchHives hives;
  const std::vector<ScreenRect> screens = GetScreenWorkAreas();
  // front() on an empty vector is undefined, so the test stops here when there is no screen.
  ASSERT_FALSE(screens.empty()) << "the display reports no screen";
  const ScreenRect& screen = screens.front();
  CMainFrameWnd* first = MakeFrame(std::make_shared<CFakeChildView>());
  // No placement was saved: the first start's size, centred on the screen.
  const ScreenRect opened = FirstStartRect(screen);
  EXPECT_EQ(first->GetRect(), wxRect(opened.x, opened.y, opened.width, opened.height));

  // The offsets count from the work area's corner, which need not be 0, 0: with a work area
  // starting at 0, 27 the window goes to 40, 57.
  const wxRect moved(screen.x + 40, screen.y + 30, 800, 600);
  first->SetSize(moved);
  // The stored placement is polled because the save comes later than the resize. Comparing the
  // whole value also requires both flags to be false.
  ASSERT_TRUE(ui::testing::PumpUntil(
      [&] { return LoadWindowPlacement(kPlacementKey) == WindowPlacement{{moved.x, moved.y, 800, 600}, false, false}; },
      std::chrono::seconds(5)))
      << "the new place was not saved";
  // The window goes without being closed, as a killed program's would.
  first->Destroy();
  Settle();

  CMainFrameWnd* second = MakeFrame(std::make_shared<CFakeChildView>());
  EXPECT_EQ(second->GetRect(), moved);
}

TEST_F(MainFrameWndTest, ASavedPlaceOffTheScreensOpensOnTheScreen)
{
  testsupport::ScratchHives hives;
  const std::vector<ScreenRect> screens = GetScreenWorkAreas();
  ASSERT_FALSE(screens.empty()) << "the display reports no screen";
  struct Case {
    ScreenRect saved;
  };
  // One place far to the right, one far above and to the left, and one hanging over the left edge:
  // on a screen starting at 0 it runs from -350 to 350, so half of it would be visible.
  const Case cases[] = {
      {{screens.front().x + 40000, screens.front().y + 300, 700, 500}},
      {{-30000, -20000, 700, 500}},
      {{screens.front().x - 350, screens.front().y + 10, 700, 500}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SaveWindowPlacement({c.saved, false, false}, kPlacementKey));
    CMainFrameWnd* frame = MakeFrame(std::make_shared<CFakeChildView>());
    const ScreenRect expected = FitToScreens(c.saved, screens);
    EXPECT_EQ(frame->GetRect(), wxRect(expected.x, expected.y, expected.width, expected.height)) << c.saved.x;
    // The expected rectangle comes from FitToScreens itself, so this is the independent check: the
    // frame must lie wholly within one screen, and straddling two does not count.
    bool inside = false;
    for (const ScreenRect& s : screens)
      inside = inside || wxRect(s.x, s.y, s.width, s.height).Contains(frame->GetRect());
    EXPECT_TRUE(inside) << c.saved.x << "," << c.saved.y;
    // The frame goes before the next pass stores another place under the same key.
    frame->Destroy();
    Settle();
  }
}

TEST_F(MainFrameWndTest, AMinimisedRibbonIsSavedAndTheNextWindowOpensWithItMinimised)
{
  testsupport::ScratchHives hives;
  CMainFrameWnd* first = MakeFrame(std::make_shared<CFakeChildView>());
  EXPECT_FALSE(first->GetRibbonBackend().IsMinimized());
  // The ribbon's own minimise button.
  wxRibbonBar* bar = first->GetRibbonBackend().GetBar();
  // In wxWidgets the toggled event comes from the bar's own mouse handling and not from
  // ShowPanels, so the test sends it by hand afterwards, when the panels are already hidden.
  bar->ShowPanels(false);
  wxRibbonBarEvent toggled(wxEVT_RIBBONBAR_TOGGLED, bar->GetId());
  toggled.SetEventObject(bar);
  bar->ProcessWindowEvent(toggled);
  ASSERT_TRUE(ui::testing::PumpUntil(
      [&] {
        // Nothing may be stored yet on the first tries, so the result is tested before its flag is
        // read.
        const auto saved = LoadWindowPlacement(kPlacementKey);
        return saved && saved->ribbonMinimized;
      },
      std::chrono::seconds(5)))
      << "the minimised ribbon was not saved";
  first->Destroy();
  Settle();

  CMainFrameWnd* second = MakeFrame(std::make_shared<CFakeChildView>());
  EXPECT_TRUE(second->GetRibbonBackend().IsMinimized());
  // Closing with the ribbon shown again keeps that.
  second->GetRibbonBackend().ToggleMinimized();
  second->CloseFrame(1);
  Settle();
  // Read once without polling, unlike above: the placement must be stored by the time the close
  // has settled.
  const auto saved = LoadWindowPlacement(kPlacementKey);
  ASSERT_TRUE(saved);
  EXPECT_FALSE(saved->ribbonMinimized);
}

}  // namespace
