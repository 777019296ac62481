/*
 * Checks a panel of stacked buttons, one of which is selected, and then a single button by itself.
 * The panel tests follow the selection through its effects on widths, neighbour marks, colours and
 * the notice sent to the listener. The button tests cover refused presses and the positions of
 * text, icon and frame lines. Panels are mostly built by PanelWith, and Marks turns the neighbour
 * marks into a list that can be compared at once.
 */
#include "pyxtal_commons/destination_panel.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using pyxtal_commons::CDestinationButton;
using pyxtal_commons::CDestinationPanel;
using pyxtal_commons::Rect;

// Identifiers count up from 100, so index 2 carries 102. The default client width of 200 leaves
// room for both the normal width of 150 and the selected width of 170.
CDestinationPanel PanelWith(int buttons, int clientWidth = 200)
{
  CDestinationPanel panel;
  panel.Attach(clientWidth);
  for (int i = 0; i < buttons; ++i)
    panel.AddButton()->SetId(100 + i);
  return panel;
}

std::vector<bool> Marks(const CDestinationPanel& panel)
{
  std::vector<bool> marks;
  for (const auto& button : panel.GetButtons())
    marks.push_back(button->HasNeighbourMark());
  return marks;
}

TEST(DestinationPanel, ButtonsStackFlushRightAtTheirHeightAndTheFirstIsSelected)
{
  CDestinationPanel panel = PanelWith(3);
  EXPECT_EQ(panel.GetButtonHeight(), 60);
  EXPECT_EQ(panel.GetNormalWidth(), 150);
  EXPECT_EQ(panel.GetSelectedWidth(), 170);
  ASSERT_EQ(panel.GetButtonCount(), 3);
  // Nothing was selected by call: the first button added takes the selection.
  EXPECT_EQ(panel.GetSelectedIndex(), 0);
  // The selected first button reaches 170 to the left, the others 150; all end at the right edge.
  EXPECT_EQ(panel.GetButtons()[0]->GetRect(), (Rect{30, 0, 200, 60}));
  // Tops advance by the button height, so index 1 starts at 60 and index 2 at 120.
  EXPECT_EQ(panel.GetButtons()[1]->GetRect(), (Rect{50, 60, 200, 120}));
  EXPECT_EQ(panel.GetButtons()[2]->GetRect(), (Rect{50, 120, 200, 180}));
  // The mark sits on the button directly below the selected one.
  EXPECT_EQ(Marks(panel), (std::vector<bool>{false, true, false}));
}

TEST(DestinationPanel, WidthsAreClampedToTheClientAndKeepTheRightEdge)
{
  CDestinationPanel narrow;
  // Both default widths, 150 and 170, exceed this client and are cut to 120.
  narrow.Attach(120);
  EXPECT_EQ(narrow.GetNormalWidth(), 120);
  EXPECT_EQ(narrow.GetSelectedWidth(), 120);

  CDestinationPanel panel = PanelWith(2, 190);
  // New widths also move buttons that are already there: the left edges become 190 - 183 = 7 and
  // 190 - 180 = 10.
  panel.SetButtonWidths(180, 183);
  EXPECT_EQ(panel.GetButtons()[0]->GetRect(), (Rect{7, 0, 190, 60})) << "selected: 3 pixels wider on the left";
  EXPECT_EQ(panel.GetButtons()[1]->GetRect(), (Rect{10, 60, 190, 120}));
  panel.SetButtonWidths(500, 600);
  // The 500 is cut to the client's 190, which puts the left edge at 0 and not at -310.
  EXPECT_EQ(panel.GetButtons()[1]->GetRect(), (Rect{0, 60, 190, 120}));
}

TEST(DestinationPanel, UserClicksNotifyOnlyWhenTheSelectionChanges)
{
  CDestinationPanel panel = PanelWith(3);
  int notices = 0;
  // The check inside holds only for button 102, so a notice sent for another selection fails here
  // as well as in the count.
  panel.SetSelectionListener([&] {
    ++notices;
    EXPECT_EQ(panel.GetButtonId(panel.GetSelectedIndex()), 102) << "the selection is made before the notice";
  });
  EXPECT_TRUE(panel.OnButtonClicked(2));
  EXPECT_EQ(notices, 1);
  EXPECT_FALSE(panel.OnButtonClicked(2)) << "the selected button";
  panel.SelectButton(1);
  EXPECT_EQ(panel.GetSelectedIndex(), 1);
  EXPECT_EQ(notices, 1) << "selecting by code sends nothing";
  // Three buttons have the indices 0 to 2, so 3 is the first one past the end.
  panel.SelectButton(3);
  panel.SelectButton(-1);
  EXPECT_EQ(panel.GetSelectedIndex(), 1) << "out of range is ignored";
  EXPECT_EQ(notices, 1);
}

TEST(DestinationPanel, NeighbourMarkFollowsTheSelection)
{
  struct Case {
    const char* name;
    std::vector<int> selections;
    std::vector<bool> marks;
    int selected;
  };
  // Selections are applied in order to a fresh panel of four that starts with button 0 selected.
  // In move_down_then_up, selecting 2 marks button 3; going back to 0 has to clear that mark and
  // set the one on button 1.
  const Case cases[] = {
      {"last_marks_none", {3}, {false, false, false, false}, 3},
      {"move_down_by_one", {1}, {false, false, true, false}, 1},
      {"move_down_then_up", {2, 0}, {false, true, false, false}, 0},
      {"jump", {3, 1}, {false, false, true, false}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDestinationPanel panel = PanelWith(4);
    for (const int index : c.selections)
      panel.SelectButton(index);
    EXPECT_EQ(panel.GetSelectedIndex(), c.selected);
    EXPECT_EQ(Marks(panel), c.marks);
    // Each button is checked, so one that kept an earlier selection is caught.
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(panel.GetButtons()[i]->IsSelected(), i == c.selected);
  }
}

TEST(DestinationPanel, ButtonIdsAndTheirRange)
{
  CDestinationPanel empty;
  // An index of -1 means that nothing is selected, as in a panel without buttons.
  EXPECT_EQ(empty.GetSelectedIndex(), -1);
  EXPECT_THROW(empty.GetButtonId(0), std::out_of_range);
  CDestinationPanel panel = PanelWith(2);
  EXPECT_EQ(panel.GetButtonId(1), 101);
  EXPECT_THROW(panel.GetButtonId(2), std::out_of_range);
  EXPECT_THROW(panel.GetButtonId(-1), std::out_of_range);
}

TEST(DestinationPanel, ButtonsTakeThePanelsColours)
{
  CDestinationPanel panel;
  panel.Attach(200);
  // The colours are set before any button exists, so the buttons have to pick them up when they
  // are added.
  panel.SetBackgroundColor(0x102030);
  panel.SetTextColors(0x0000FF, 0x00FF00);
  panel.SetFrameColors(0xFFFFFF, 0x808080);
  auto first = panel.AddButton();
  auto second = panel.AddButton();
  EXPECT_EQ(second->GetBackgroundColor(), 0xFF302010u) << "COLORREF BGR turns into ARGB";
  // The first text colour is for unselected buttons and the second for the selected one. 0x0000FF
  // is red in a COLORREF and becomes 0xFFFF0000; green sits in the middle byte and only gains the
  // alpha.
  EXPECT_EQ(second->GetTextColor(), 0xFFFF0000u);
  EXPECT_EQ(first->GetTextColor(), 0xFF00FF00u) << "selected";
}

TEST(DestinationButton, SelectedButtonCannotBePressedAndCaptureLossUnpressesQuietly)
{
  CDestinationButton button;
  button.Attach({0, 0, 150, 60});
  EXPECT_TRUE(button.OnLButtonDown(true).repaint);
  EXPECT_EQ(button.OnCaptureChanged(), customcontrols::ButtonEffect{}) << "no repaint when not selected";
  EXPECT_FALSE(button.IsPressed());

  // A selected button refuses single and double clicks alike, so it never enters the pressed
  // state.
  button.SetSelected(true);
  EXPECT_FALSE(button.AcceptsPress());
  EXPECT_FALSE(button.OnLButtonDown(true).repaint);
  EXPECT_FALSE(button.OnLButtonDblClk().repaint);
  EXPECT_FALSE(button.IsPressed());
}

TEST(DestinationButton, TextIconAndFrameGeometry)
{
  CDestinationButton button;
  button.Attach({0, 0, 150, 60});
  button.SetFrameColors(0xFFFFFF, 0x000000);
  // The text is centred vertically, (60 - 18) / 2 = 21, and starts at 11 without an icon.
  EXPECT_EQ(button.TextPosition(60, 18), (pyxtal_commons::Point{11, 21}));
  button.SetIconSize(32, 24);
  // The icon is centred in the same way: (60 - 24) / 2 = 18.
  EXPECT_EQ(button.IconPosition(60), (pyxtal_commons::Point{15, 18}));
  EXPECT_EQ(button.TextPosition(60, 18), (pyxtal_commons::Point{11 + 32 + 15, 21}));

  using Line = CDestinationButton::Line;
  const std::uint32_t white = 0xFFFFFFFF;
  const std::uint32_t black = 0xFF000000;
  // Lines end on the last pixel, 149 across and 59 down. They come in the order right, bottom,
  // left, top, and only the top one has the first frame colour.
  EXPECT_EQ(button.FrameLines(150, 60), (std::vector<Line>{{{149, 0}, {149, 59}, black},
                                                           {{149, 59}, {0, 59}, black},
                                                           {{0, 59}, {0, 0}, black},
                                                           {{0, 0}, {149, 0}, white}}));
  button.SetNeighbourMark(true);
  // The last line is the top one, which the neighbour mark turns from white to black.
  EXPECT_EQ(button.FrameLines(150, 60).back().color, black);
  button.SetSelected(true);
  const auto lines = button.FrameLines(150, 60);
  ASSERT_EQ(lines.size(), 3u) << "a selected button opens into the page: no right edge";
  // The bottom line now comes first, which shows that it is the right edge that was dropped.
  EXPECT_EQ(lines[0], (Line{{149, 59}, {0, 59}, black}));
}

}  // namespace
