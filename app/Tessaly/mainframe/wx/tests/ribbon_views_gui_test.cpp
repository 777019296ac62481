// What the wx ribbon of the window draws, checked on the screen as a screenshot shows it,
// and the quick-access strip the author makes their own.
#include <cmath>

#include <wx/ribbon/buttonbar.h>

#include <libribbon/element_extensions.h>
#include <libribbon/wx/wx_ribbon_tooltip.h>

#include "frame_wnd_fixture.h"

namespace {

using namespace mainframe;
using mainframe_wx_test::MainFrameWndTest;
using libribbon::CWxRibbonBackend;

// Pixels whose colour is far from grey: a picture's, not text or background.
int Coloured(const wxImage& image)
{
  // Colour is measured as the gap between the strongest and weakest channel: 200, 120, 40 has a
  // gap of 160 and counts, while 90, 95, 100 has 10 and does not. The comparison adds 1 or 0.
  int count = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
      count += std::max({r, g, b}) - std::min({r, g, b}) > 60;
    }
  return count;
}

// The darkest grey pixel, by its mean; 255 for none. Pictures are left out by their colour.
int DarkestGrey(const wxImage& image)
{
  // Starts at white, so an image without a grey pixel reads like an empty one. A pixel of 40, 50,
  // 60 has a gap of 20, counts as grey and gives 50.
  int darkest = 255;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
      if (std::max({r, g, b}) - std::min({r, g, b}) < 30)
        darkest = std::min(darkest, (r + g + b) / 3);
    }
  return darkest;
}

// The average change per colour channel, from 0 to 255. If 20 pixels of a 10 by 10 image change by
// 30 in all three channels, the sum is 1800, and divided by 300 that gives 6. Images of different
// size or without width count as wholly different, which also avoids dividing by zero.
double MeanDifference(const wxImage& a, const wxImage& b)
{
  if (a.GetSize() != b.GetSize() || a.GetWidth() == 0)
    return 255.0;
  double sum = 0;
  for (int y = 0; y < a.GetHeight(); ++y)
    for (int x = 0; x < a.GetWidth(); ++x)
      sum += std::abs(a.GetRed(x, y) - b.GetRed(x, y)) + std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)) +
             std::abs(a.GetBlue(x, y) - b.GetBlue(x, y));
  return sum / (3.0 * a.GetWidth() * a.GetHeight());
}

class RibbonViewsTest : public MainFrameWndTest {
protected:
  // Without a quiz the graded argument has no effect. The calls are cleared at the end in both
  // cases, so a test sees just what it caused itself.
  CMainFrameWnd* Frame(bool quizOpen, bool graded = true)
  {
    view_ = std::make_shared<CFakeChildView>();
    CMainFrameWnd* frame = MakeFrame(view_);
    if (quizOpen) {
      view_->Editor()->SetQuizOpen(true);
      frame->GetListener().EnableAllControls(true);
      frame->GetListener().SetQuizType(graded);
      Settle();
    }
    view_->Editor()->Clear();
    return frame;
  }

  // The bar's button of the id (an application-menu entry may share it).
  const CWxRibbonBackend::Shown& ShownOf(CMainFrameWnd* frame, const wchar_t* id)
  {
    // Several controls can carry the id, so all are fetched and the first one the backend shows as
    // a button is taken. The record returned belongs to the backend and is not a copy.
    std::vector<libribbon::IRibbonControl*> controls;
    frame->GetFrame().GetRibbon()->GetControls(id, controls);
    for (libribbon::IRibbonControl* control : controls)
      if (auto* button = dynamic_cast<libribbon::IControlEx<libribbon::IRibbonButton>*>(control))
        if (const CWxRibbonBackend::Shown* shown = frame->GetRibbonBackend().FindShown(*button->GetElement()))
          return *shown;
    // A reference cannot be null, so a missing button ends the test with an exception, which the
    // framework reports as a failure.
    throw std::runtime_error("not shown");
  }

  static wxRect ScreenRect(const CWxRibbonBackend::Shown& shown)
  {
    // The item's rectangle is relative to the button bar, and just its position needs converting:
    // an item at 60, 4 in a bar at 100, 200 of the screen lies at 160, 204.
    wxRect rect = shown.buttonBar->GetItemRect(shown.buttonId);
    rect.SetPosition(shown.buttonBar->ClientToScreen(rect.GetPosition()));
    return rect;
  }

  // The pointer as the toolkit reports it over a button of the bar.
  static void MouseAt(const CWxRibbonBackend::Shown& shown, wxEventType type)
  {
    // The event carries the middle of the button in the bar's own coordinates. The real pointer
    // does not move, so the hover lasts until the bar or the backend drops it.
    const wxRect rect = shown.buttonBar->GetItemRect(shown.buttonId);
    wxMouseEvent mouse(type);
    mouse.SetPosition(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    mouse.SetEventObject(shown.buttonBar);
    shown.buttonBar->ProcessWindowEvent(mouse);
  }

  // The ids in the order shown, so the comparisons also catch a copy in the wrong place.
  std::vector<std::wstring> Strip(CMainFrameWnd* frame)
  {
    std::vector<std::wstring> ids;
    for (const auto& copy : frame->GetQuickAccessStrip()->GetCopies())
      ids.push_back(copy.id);
    return ids;
  }

  std::shared_ptr<CFakeChildView> view_;
};

TEST_F(RibbonViewsTest, TheStripsNewOpensItsTwoEntries)
{
  CMainFrameWnd* frame = Frame(false);
  libribbon::CWxQuickAccessStrip* strip = frame->GetQuickAccessStrip();
  // Clicks the strip's own button, so the menu belongs to the strip and is asked of it, not of the
  // ribbon backend.
  ui::testing::Click(strip->FindButton(L"newBtnId"));
  libribbon::CWxRibbonMenu* menu = strip->GetOpenMenu();
  ASSERT_NE(menu, nullptr) << "New's copy opened nothing";
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return menu->IsShown(); }));
  std::vector<std::wstring> rows;
  for (const auto& row : menu->GetPanel()->GetRows())
    rows.push_back((row.item ? L"" : L"heading ") + row.text);
  EXPECT_EQ(rows, (std::vector<std::wstring>{L"heading Create a new quiz", L"Graded Quiz", L"Survey"}));
  // Nothing ran yet: the copy only opened the menu.
  EXPECT_TRUE(view_->Editor()->Calls().empty());
  // The heading counts as row 0, which makes Graded Quiz row 1 and Survey row 2.
  menu->GetPanel()->ChooseRow(2);
  EXPECT_EQ(view_->Editor()->Calls(), (std::vector<std::wstring>{L"HideCurrentMenu()", L"CallNewQuiz(survey)"}));
  EXPECT_FALSE(menu->IsShown());
}

TEST_F(RibbonViewsTest, ARightClickAddsACommandToTheStripAndItIsThereAfterARestart)
{
  testsupport::ScratchHives hives;
  {
    CMainFrameWnd* frame = Frame(true);
    // The entry to be picked is named before the right-click, because the menu is answered while
    // the click is being handled.
    chooseFromMenu = L"Add to Quick Access Toolbar";
    const CWxRibbonBackend::Shown& about = ShownOf(frame, L"aboutBtnId");
    MouseAt(about, wxEVT_RIGHT_DOWN);
    MouseAt(about, wxEVT_RIGHT_UP);
    EXPECT_EQ(offeredMenu, std::vector<std::wstring>{L"Add to Quick Access Toolbar"});
    EXPECT_EQ(Strip(frame), (std::vector<std::wstring>{L"newBtnId", L"openBtnId", L"saveBtnId", L"aboutBtnId"}));
    // Lets the strip take in its new button before that button is clicked.
    Settle();
    // The copy runs the command.
    view_->Editor()->Clear();
    ui::testing::Click(frame->GetQuickAccessStrip()->FindButton(L"aboutBtnId"));
    EXPECT_EQ(view_->Editor()->Calls(), std::vector<std::wstring>{L"ShowAboutDialog()"});
    // The program ends without closing its window in order.
    frame->Destroy();
    Settle();
  }
  CMainFrameWnd* second = Frame(true);
  // The first frame was destroyed without CloseFrame, so the fourth id can be here only if adding
  // it saved the list.
  EXPECT_EQ(Strip(second), (std::vector<std::wstring>{L"newBtnId", L"openBtnId", L"saveBtnId", L"aboutBtnId"}));

  // A right-click on the copy offers to take it off again.
  chooseFromMenu = L"Remove from Quick Access Toolbar";
  wxButton* copy = second->GetQuickAccessStrip()->FindButton(L"aboutBtnId");
  ASSERT_NE(copy, nullptr);
  wxMouseEvent right(wxEVT_RIGHT_UP);
  right.SetEventObject(copy);
  copy->ProcessWindowEvent(right);
  EXPECT_EQ(offeredMenu, std::vector<std::wstring>{L"Remove from Quick Access Toolbar"});
  EXPECT_EQ(Strip(second), (std::vector<std::wstring>{L"newBtnId", L"openBtnId", L"saveBtnId"}));
  second->Destroy();
  Settle();
  CMainFrameWnd* third = Frame(false);
  // The second frame was not closed in order either: taking a command off must be saved just as
  // adding one is.
  EXPECT_EQ(Strip(third), (std::vector<std::wstring>{L"newBtnId", L"openBtnId", L"saveBtnId"}));
}

TEST_F(RibbonViewsTest, TheStripsDropDownTicksWhatItShowsAndTogglesAChoice)
{
  testsupport::ScratchHives hives;
  CMainFrameWnd* frame = Frame(true);
  wxButton* customize = frame->GetQuickAccessStrip()->GetCustomizeButton();
  ASSERT_TRUE(customize->IsShown());
  chooseFromMenu = L"Quiz Settings";
  ui::testing::Click(customize);
  // Guards the range below, which reads the first six entries.
  ASSERT_GE(offeredMenu.size(), 6u);
  // Just the head of the list is fixed: the heading, a separator, the three ticked defaults and
  // Save As without a tick. Quiz Settings is searched for separately, so its place may change.
  EXPECT_EQ(std::vector<std::wstring>(offeredMenu.begin(), offeredMenu.begin() + 6),
            (std::vector<std::wstring>{L"Customize Quick Access Toolbar", L"-", L"New (ticked)", L"Open (ticked)",
                                       L"Save (ticked)", L"Save As"}));
  EXPECT_NE(std::find(offeredMenu.begin(), offeredMenu.end(), L"Quiz Settings"), offeredMenu.end());
  EXPECT_EQ(Strip(frame).back(), L"settingsBtnId");
  // Chosen again, it goes.
  ui::testing::Click(customize);
  // The offered list was built before this second choice took effect, so it still shows the tick,
  // while the strip afterwards no longer holds the button.
  EXPECT_NE(std::find(offeredMenu.begin(), offeredMenu.end(), L"Quiz Settings (ticked)"), offeredMenu.end());
  EXPECT_EQ(Strip(frame), (std::vector<std::wstring>{L"newBtnId", L"openBtnId", L"saveBtnId"}));
}

TEST_F(RibbonViewsTest, TheApplicationMenuShowsItsPicturesAndNewsDescriptions)
{
  CMainFrameWnd* frame = Frame(false);
  libribbon::CWxApplicationMenu* menu = frame->GetApplicationMenu();
  menu->Open();
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return menu->GetPopup()->IsShown(); }));
  auto* manager = frame->GetFrame().GetIdentifierManager();
  // Every entry of the list shows its picture: the enabled ones in colour, the disabled ones
  // (no quiz: Save) grey.
  for (const wchar_t* id : {L"newBtnId", L"openBtnId", L"importBtnId"}) {
    wxWindow* entry = menu->FindEntryWindow(manager->FindId(id));
    ASSERT_NE(entry, nullptr) << id;
    // The pixels are read from the screen, so this fails for a picture that was loaded but never
    // drawn.
    EXPECT_GT(Coloured(ui::testing::GrabScreen(entry->GetScreenRect())), 60) << id;
  }
  wxWindow* save = menu->FindEntryWindow(manager->FindId(L"saveBtnId"));
  ASSERT_NE(save, nullptr);
  // A few tinted pixels are tolerated, but far fewer than the 60 required of an enabled entry.
  EXPECT_LT(Coloured(ui::testing::GrabScreen(save->GetScreenRect())), 10);

  // New opens beside the list: each item with its picture and its description.
  libribbon::CWxRibbonMenuPanel* sub = menu->OpenSubMenu(manager->FindId(L"newBtnId"));
  ASSERT_NE(sub, nullptr);
  Settle();
  // The Open entry stands for the whole list here: the submenu has to begin at or beyond its right
  // edge, so that it does not cover the entries.
  const wxRect list = menu->FindEntryWindow(manager->FindId(L"openBtnId"))->GetScreenRect();
  EXPECT_GE(sub->GetScreenRect().GetLeft(), list.GetRight());
  for (const auto& row : sub->GetRows()) {
    if (!row.item)
      continue;
    ASSERT_NE(row.descriptionWindow, nullptr);
    EXPECT_FALSE(row.descriptionWindow->GetLabel().empty());
    // The label's text was checked above; dark pixels show that it is really drawn and legible.
    EXPECT_LT(DarkestGrey(ui::testing::GrabScreen(row.descriptionWindow->GetScreenRect())), 150) << row.text;
    EXPECT_GT(Coloured(ui::testing::GrabScreen(row.pictureWindow->GetScreenRect())), 100) << row.text;
  }
  menu->GetPopup()->Dismiss();
}

TEST_F(RibbonViewsTest, TheQuestionMenusShowPicturesAndTheirItemsTooltipsPictureAndDescription)
{
  // A graded quiz offers the survey questions in a drop-down and a survey offers the graded ones,
  // so both kinds are needed to see both menus.
  for (const bool graded : {true, false}) {
    CMainFrameWnd* frame = Frame(true, graded);
    const CWxRibbonBackend::Shown& button = ShownOf(frame, graded ? L"surveyMenuBtnId" : L"gradedMenuBtnId");
    wxRibbonButtonBarEvent open(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED, button.buttonId, button.buttonBar,
                                button.buttonBar->GetItemById(button.buttonId));
    open.SetEventObject(button.buttonBar);
    button.buttonBar->ProcessWindowEvent(open);
    libribbon::CWxRibbonMenu* menu = frame->GetRibbonBackend().GetOpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return menu->IsShown(); }));
    Settle();
    const auto& rows = menu->GetPanel()->GetRows();
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Names the row in any failure below, since the same checks run for three rows of two menus.
      SCOPED_TRACE(rows[i].text.c_str());
      EXPECT_GT(Coloured(ui::testing::GrabScreen(rows[i].pictureWindow->GetScreenRect())), 40);
      // The pointer over the item shows its tooltip: the kind's picture, the title and the
      // description under it.
      menu->GetPanel()->Highlight(static_cast<int>(i));
      // Highlight has to bring up the tooltip by itself, since no pointer event is sent.
      libribbon::CWxRibbonTooltip* tip = frame->GetRibbonBackend().GetTooltip();
      ASSERT_TRUE(ui::testing::PumpUntil([&] { return tip->IsShown(); }));
      const wxRect tipRect = tip->GetScreenRect();
      EXPECT_GT(tipRect.width, 200);
      const wxImage shot = ui::testing::GrabScreen(tipRect);
      EXPECT_GT(Coloured(shot), 1000);
      // Takes 18 pixel rows starting 24 above the lower edge, leaving out the last 6. In a tooltip
      // 120 high these are rows 96 to 113, where the description must show dark text.
      const wxImage bottom = shot.GetSubImage(wxRect(0, shot.GetHeight() - 24, shot.GetWidth(), 18));
      EXPECT_LT(DarkestGrey(bottom), 120);
    }
    // The highlighted row stands out from the others.
    const wxImage lit = ui::testing::GrabScreen(rows[2].window->GetScreenRect());
    // The loop ended on row 2, so that one is highlighted and row 0 is not. The pixel compared
    // lies near the corner, where it shows the row's background.
    const wxImage plain = ui::testing::GrabScreen(rows[0].window->GetScreenRect());
    EXPECT_NE(lit.GetRed(2, 2), plain.GetRed(2, 2));
    menu->Close();
  }
}

TEST_F(RibbonViewsTest, TheSeparatorOfTheAddQuestionPanelIsALine)
{
  CMainFrameWnd* frame = Frame(true);
  // The line stands on the panel of the question buttons and the menus, between them.
  const CWxRibbonBackend::Shown& survey = ShownOf(frame, L"surveyMenuBtnId");
  const CWxRibbonBackend::Shown& last = ShownOf(frame, L"multresponseBtnId");
  // The gap between the two buttons. GetRight names the last pixel inside the rectangle, hence the
  // 1 added and taken off: with a right edge at 299 and the next button at 310, the gap starts at
  // 300 and is 10 wide.
  const wxRect rect(ScreenRect(last).GetRight() + 1, ScreenRect(survey).GetTop(),
                    ScreenRect(survey).GetLeft() - ScreenRect(last).GetRight() - 1, ScreenRect(survey).GetHeight());
  // The gap would come out empty or negative if the two buttons touched or stood in another order.
  ASSERT_GT(rect.width, 0);
  EXPECT_GT(rect.height, 30);
  // A line darker than the panel around it, down most of its height.
  const wxImage shot = ui::testing::GrabScreen(rect);
  int darkRows = 0;
  // Each row is judged by itself: a vertical line gives it one clearly darker pixel, while a row
  // of plain panel has nearly the same brightness throughout. For a gap 60 high, more than 40 rows
  // must show the line.
  for (int y = 0; y < shot.GetHeight(); ++y) {
    int darkest = 255, lightest = 0;
    for (int x = 0; x < shot.GetWidth(); ++x) {
      const int v = (shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y)) / 3;
      darkest = std::min(darkest, v);
      lightest = std::max(lightest, v);
    }
    darkRows += lightest - darkest > 25;
  }
  EXPECT_GT(darkRows, shot.GetHeight() * 2 / 3);
}

TEST_F(RibbonViewsTest, ADisabledButtonsLabelIsGrey)
{
  CMainFrameWnd* frame = Frame(true);
  frame->GetListener().SetPublishEnabled(false);
  Settle();
  const wxImage disabled = ui::testing::GrabScreen(ScreenRect(ShownOf(frame, L"publishBtnId")));
  // An enabled button of the same bar serves as the measure, so the comparison holds for the
  // colours in use. If its darkest grey is 60, the disabled label must stay above 110.
  const wxImage enabled = ui::testing::GrabScreen(ScreenRect(ShownOf(frame, L"settingsBtnId")));
  EXPECT_LT(DarkestGrey(enabled), 90);
  EXPECT_GT(DarkestGrey(disabled), DarkestGrey(enabled) + 50);
  frame->GetListener().SetPublishEnabled(true);
  Settle();
  // Switching the button on again must bring the dark label back.
  EXPECT_LT(DarkestGrey(ui::testing::GrabScreen(ScreenRect(ShownOf(frame, L"publishBtnId")))), 90);
}

TEST_F(RibbonViewsTest, NoHighlightIsLeftOnAButtonAfterItsMenuCloses)
{
  CMainFrameWnd* frame = Frame(true);
  const CWxRibbonBackend::Shown& button = ShownOf(frame, L"surveyMenuBtnId");
  const wxRect rect = ScreenRect(button);
  // The picture to return to, taken before any pointer event is sent to the button.
  const wxImage before = ui::testing::GrabScreen(rect);
  MouseAt(button, wxEVT_ENTER_WINDOW);
  MouseAt(button, wxEVT_MOTION);
  const wxImage hovered = ui::testing::GrabScreen(rect);
  // If the hover changed nothing visible, the last comparison would pass without proving that a
  // highlight was removed.
  ASSERT_GT(MeanDifference(before, hovered), 2.0) << "the pointer over the button shows no highlight";
  MouseAt(button, wxEVT_LEFT_DOWN);
  MouseAt(button, wxEVT_LEFT_UP);
  libribbon::CWxRibbonMenu* menu = frame->GetRibbonBackend().GetOpenMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return menu->IsShown(); }));
  // A click elsewhere closes the menu; the pointer is no longer over the button.
  menu->Close();
  // No leave event was sent, so closing the menu has to remove the highlight on its own. The
  // picture must be back to within 1 of the first one, where the hover had changed it by more than
  // 2.
  EXPECT_LT(MeanDifference(before, ui::testing::GrabScreen(rect)), 1.0);
}

// A window under the tooltip that counts what it is asked to paint again.
class CountingPanel : public wxPanel {
public:
  explicit CountingPanel(wxWindow* parent) : wxPanel(parent) { SetBackgroundColour(*wxRED); }
  // Refresh is virtual in wxWindow, so calls made through the base class are counted too. The call
  // is passed on, because the panel must really be painted for the pixel check.
  void Refresh(bool erase = true, const wxRect* rect = nullptr) override
  {
    ++refreshes;
    wxPanel::Refresh(erase, rect);
  }
  int refreshes = 0;
};

TEST_F(RibbonViewsTest, WhatARichTooltipCoveredIsPaintedAgainWhenItGoes)
{
  CMainFrameWnd* frame = Frame(true);
  auto* page = new CountingPanel(frame->GetChildViewSlot());
  // The panel was added to a slot already laid out, and its screen rectangle is read below, so the
  // layout has to run first.
  frame->SendSizeEvent();
  Settle();
  libribbon::CWxRibbonTooltip* tip = frame->GetRibbonBackend().GetTooltip();
  const wxRect area = page->GetScreenRect();
  // Placed 40 pixels inside the panel on both axes, so that the tooltip covers part of it; the
  // overlap is asserted below.
  tip->ShowTip(L"Multiple Choice Question", L"The learner picks the one right answer from a list.", nullptr, {},
               wxPoint(area.x + 40, area.y + 40));
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return tip->IsShown(); }));
  const wxRect covered = tip->GetScreenRect();
  ASSERT_TRUE(covered.Intersects(area));
  // Taken after the tooltip is up, so repaints caused by showing it do not count as the one
  // expected from hiding it.
  const int before = page->refreshes;
  tip->HideTip();
  EXPECT_GT(page->refreshes, before);
  // And the screen shows the page there again.
  const wxRect part = covered.Intersect(area).Deflate(2);
  const wxImage shot = ui::testing::GrabScreen(part);
  // The part grabbed is what the tooltip and the panel had in common, less 2 pixels at each edge.
  // All of it must be the panel's red, so a single leftover pixel of the tooltip fails.
  EXPECT_EQ(ui::testing::CountPixels(shot, *wxRED), shot.GetWidth() * shot.GetHeight());
}

}  // namespace
