/*
 * Checks three separate things: the fading highlight of a panel, the layout of the application
 * menu, and the choice of commands offered for the quick access strip. The fade tests replace the
 * timers with fake ones and advance the time by hand, so the level after a given tick is exact and
 * no test waits. The layout cases run as a parameterized table through LayOutMainPanel, and the
 * last test reads the customizable tabs and commands from elements built on the stack.
 */
#include "libribbon/panel_extensions.h"

#include <gtest/gtest.h>

#include <memory>

#include <ui/fake_timers.h>

#include "libribbon/element_extensions.h"

namespace libribbon {

// Stands in the namespace of RibbonRect because googletest finds PrintTo through the argument's
// namespace; elsewhere a failed comparison would not use it.
void PrintTo(const RibbonRect& r, std::ostream* out)
{
  *out << '(' << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << ')';
}

}  // namespace libribbon

namespace {

using namespace libribbon;
using namespace std::chrono_literals;

// Puts the fake timers in place for one test and restores the previous ones afterwards. The
// members already exist when the constructor body runs, so timers can be installed there.
struct FadeFixture : ::testing::Test {
  FadeFixture() { previous = ui::Install(&timers); }
  ~FadeFixture() override { ui::Install(previous); }
  // The level after each tick, until the fade timers stop or the ticks run out.
  std::vector<int> Ticks(const CMFCRibbonPanelEx& panel, int most)
  {
    std::vector<int> levels;
    // ActiveTimers counts the timers of all panels, so this runs on until the last of them has
    // stopped. The limit keeps a timer that never stops from hanging the test; with it, the result
    // may be shorter than the limit but not longer.
    for (int i = 0; i < most && timers.ActiveTimers() > 0; ++i) {
      timers.Advance(20ms);
      levels.push_back(panel.GetHighlightLevel());
    }
    return levels;
  }

  ui::CFakeTimers timers;
  ui::ITimers* previous = nullptr;
  CMFCRibbonCategoryEx tab{L"Home"};
};

TEST_F(FadeFixture, AFullFadeTakesSixteenTicksThenItsTimerStops)
{
  CMFCRibbonPanelEx panel;
  tab.AddPanel(&panel);
  panel.Highlight(true);
  const std::vector<int> levels = Ticks(panel, 40);
  // Each tick adds 17, and 15 x 17 = 255, so the fifteenth tick reaches full level. The sixteenth
  // finds nothing left to add and stops the timer, which is why the last two levels are equal.
  ASSERT_EQ(levels.size(), 16u);
  EXPECT_EQ(levels.front(), 17);
  EXPECT_EQ(levels[14], 255);
  EXPECT_EQ(levels.back(), 255);
  EXPECT_EQ(timers.ActiveTimers(), 0u);
  EXPECT_EQ(CMFCRibbonPanelEx::RunningFadeTimers(), 0u);
  EXPECT_EQ(panel.GetRedrawCount(), 16);
  // Hovering on while highlighted starts nothing.
  panel.Highlight(true);
  EXPECT_EQ(timers.ActiveTimers(), 0u);
  // And out again.
  panel.Highlight(false);
  EXPECT_EQ(Ticks(panel, 40).back(), 0);
  EXPECT_EQ(timers.ActiveTimers(), 0u);
}

TEST_F(FadeFixture, LeavingMidFadeGoesBackFromTheCurrentLevel)
{
  CMFCRibbonPanelEx panel;
  tab.AddPanel(&panel);
  panel.Highlight(true);
  Ticks(panel, 5);
  ASSERT_EQ(panel.GetHighlightLevel(), 85);
  // The fade in is still running here, so this starts a second timer beside the first. The level
  // itself must not change until the next tick.
  panel.Highlight(false);
  EXPECT_EQ(panel.GetHighlightLevel(), 85);
  // Both timers step the one level down; no jump.
  const std::vector<int> levels = Ticks(panel, 40);
  // 85 less 17 for each of the two timers.
  EXPECT_EQ(levels.front(), 51);
  // Sorted when read backwards means that the level never rose on its way down.
  EXPECT_TRUE(std::is_sorted(levels.rbegin(), levels.rend()));
  EXPECT_EQ(levels.back(), 0);
  EXPECT_EQ(CMFCRibbonPanelEx::RunningFadeTimers(), 0u);
}

TEST_F(FadeFixture, ATickForADestroyedPanelDoesNothing)
{
  auto panel = std::make_unique<CMFCRibbonPanelEx>();
  tab.AddPanel(panel.get());
  panel->Highlight(true);
  timers.Advance(20ms);
  ASSERT_EQ(CMFCRibbonPanelEx::RunningFadeTimers(), 1u);
  // Destroying the panel mid-fade has to end its timer too, or the next tick would reach freed
  // memory.
  panel.reset();
  EXPECT_EQ(timers.ActiveTimers(), 0u);
  EXPECT_EQ(CMFCRibbonPanelEx::RunningFadeTimers(), 0u);
  // A tick that was already on its way (AddressSanitizer reports a touch of the panel).
  for (ui::TimerId id = 1; id < 4; ++id)
    CMFCRibbonPanelEx::OnFadeTimer(id);
  timers.Advance(100ms);
}

TEST_F(FadeFixture, CancellingTheTabFadesEveryPanelOut)
{
  CMFCRibbonPanelEx first, second;
  tab.AddPanel(&first);
  tab.AddPanel(&second);
  first.Highlight(true);
  // Runs the fade in to its end, so the cancel below starts from the full level.
  Ticks(first, 40);
  ASSERT_EQ(first.GetHighlightLevel(), 255);
  tab.OnCancelMode();
  EXPECT_EQ(first.GetFadeDirection(), 2);
  // Direction 2 is the fade out. The second panel gets it too, although it was never highlighted
  // and its level is already 0.
  EXPECT_EQ(second.GetFadeDirection(), 2);
  // Passing first only chooses whose levels are recorded; the shared clock moves both panels.
  Ticks(first, 40);
  EXPECT_EQ(first.GetHighlightLevel(), 0);
  EXPECT_EQ(second.GetHighlightLevel(), 0);
  EXPECT_EQ(timers.ActiveTimers(), 0u);
}

TEST_F(FadeFixture, APanelNotAnimatedSwitchesAtOnceAndAHiddenTabIsNotRedrawn)
{
  // With false the panel jumps straight between 0 and 255 and never starts a timer.
  CMFCRibbonPanelEx still(false);
  tab.AddPanel(&still);
  still.Highlight(true);
  EXPECT_EQ(still.GetHighlightLevel(), 255);
  still.ResetHighlight();
  EXPECT_EQ(still.GetHighlightLevel(), 0);
  EXPECT_EQ(timers.ActiveTimers(), 0u);

  CMFCRibbonCategoryEx hidden(L"Hidden");
  hidden.SetShown(false);
  CMFCRibbonPanelEx panel;
  hidden.AddPanel(&panel);
  panel.Highlight(true);
  Ticks(panel, 40);
  EXPECT_EQ(panel.GetHighlightLevel(), 255);
  // The level still rises to the end on a tab that is not shown; just the redraws are left out.
  EXPECT_EQ(panel.GetRedrawCount(), 0);
}

// The application menu: margins 4 and 3, top margin 5, images 32 wide; the list holds
// 100, 100, a separator and 120 pixels wide items (widest 120, column 128).
struct BottomRowCase {
  const char* name;
  int buttons;  // each 50 x 22
  int fullWidth;
  RibbonRect firstButton;
  RibbonRect lastButton;
  RibbonRect panel;
};

// Lets googletest show a case by its name instead of by its raw bytes.
void PrintTo(const BottomRowCase& c, std::ostream* out) { *out << c.name; }

class MainPanelLayoutTable : public ::testing::TestWithParam<BottomRowCase> {};

TEST_P(MainPanelLayoutTable, BottomButtonsWidenTheMenuAndWrapRightAligned)
{
  const BottomRowCase& c = GetParam();
  MainPanelLayoutInput in;
  in.area = RibbonRect{0, 0, 300, 400};
  in.marginX = 4;
  in.marginY = 3;
  in.topMargin = 5;
  in.imageWidth = 32;
  // The last entry is empty; it must take no height yet keep its place in the result, which the
  // check of menu[4] relies on.
  in.menu = {{{100, 20}, false}, {{100, 20}, false}, {{50, 2}, true}, {{120, 20}, false}, {{0, 0}, false}};
  in.bottom.assign(static_cast<std::size_t>(c.buttons), RibbonSize{50, 22});
  const MainPanelLayout out = LayOutMainPanel(in);

  EXPECT_EQ(out.fullWidth, c.fullWidth);
  // The full width has a margin of 4 on both sides of the column.
  const int column = c.fullWidth - 8;
  EXPECT_EQ(out.menu[0], (RibbonRect{4, 8, 4 + column, 28}));
  EXPECT_EQ(out.menu[2], (RibbonRect{40, 48, 4 + column, 50}));  // the separator clears the images
  EXPECT_EQ(out.menu[4], RibbonRect{});
  // The column grown by 1 on each side: the items run from 8 down to 70, as 20 + 20 + 2 + 20 = 62.
  EXPECT_EQ(out.menuRect, (RibbonRect{3, 7, 5 + column, 71}));
  // Without buttons the list is empty, and front() and back() must not be called on it.
  if (c.buttons > 0) {
    EXPECT_EQ(out.bottom.front(), c.firstButton);
    EXPECT_EQ(out.bottom.back(), c.lastButton);
  }
  EXPECT_EQ(out.panel, c.panel);
}

// A button is laid out 3 wider than its size, 53 here. Six give a column of 8 + 8 + 6 x 53 = 334,
// while six buttons with five gaps of 4 need 338, so one wraps. The rows start at 74, 4 below the
// items; the second follows at 96, and 118 + 3 gives the panel's bottom of 121. The names become
// part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Widths, MainPanelLayoutTable,
    ::testing::Values(
        BottomRowCase{"NoBottomRow", 0, 136, {}, {}, {0, 0, 140, 70}},
        // 8 + 8 + 3 x 53 = 175 is wider than the column: the menu widens, one row.
        BottomRowCase{"ThreeWidenTheMenu", 3, 183, {12, 74, 65, 96}, {126, 74, 179, 96}, {0, 0, 187, 99}},
        // Six do not fit with their gaps: the first wraps into a second row, at the right.
        BottomRowCase{"SixWrap", 6, 342, {285, 96, 338, 118}, {285, 74, 338, 96}, {0, 0, 346, 121}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuickAccessCustomisation, OffersContextFreeTabsAndTheirCustomizableCommands)
{
  // The second argument ties the picture tab to a context, which keeps it out of the offered tabs;
  // the other two have none.
  CMFCRibbonCategoryEx home(L"Home"), tools(L"Picture tools", 3), view(L"View");
  CMFCRibbonButtonEx paste(40001, L"Paste", -1, -1), cut(40002, L"Cut", -1, -1), zoom(40003, L"Zoom", -1, -1);
  paste.SetCustomizable(true);
  zoom.SetCustomizable(true);
  paste.AddSubItem(new CRibbonButtonElement(40010, L"Paste special"), -1);
  paste.AddSubItem(new CRibbonSeparatorElement(true), -1);
  CRibbonSeparatorElement line(false);
  CRibbonBaseElement plain(40004, L"No common face");
  home.elements = {&paste, &line, &cut, &plain};
  view.elements = {&zoom};

  const auto tabs = CustomizableTabs({&home, &tools, &view});
  ASSERT_EQ(tabs.size(), 2u);
  EXPECT_EQ(tabs[0]->GetName(), L"Home");
  EXPECT_EQ(tabs[1]->GetName(), L"View");

  std::vector<std::wstring> offered;
  for (const CRibbonBaseElement* element : CustomizableCommands(home))
    offered.push_back(element->GetText());
  // Paste special is offered through its parent without being marked itself. The separators, the
  // unmarked Cut and the plain element are left out.
  EXPECT_EQ(offered, (std::vector<std::wstring>{L"Paste", L"Paste special"}));
  EXPECT_EQ(CustomizableCommands(view).size(), 1u);
}

}  // namespace
