/*
 * Checks how dialog controls are placed when their widths change. PlaceControl is tested on a
 * single rectangle, LayoutDialogControls on tables of rules over a fixed row of two buttons, and
 * AlignControls from end to end with a fake dialog and fake text metrics. Rectangles are written
 * left, top, right, bottom, and the expected ones differ from the originals only horizontally.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <pyxtal_commons/auto_align_controls.h>
#include <ui/fake_text_metrics.h>

namespace {

using pyxtal_commons::AlignBox;
using pyxtal_commons::AlignRule;
using pyxtal_commons::kAlignLeft;
using pyxtal_commons::kAlignRight;
using pyxtal_commons::Rect;

TEST(PlaceControl, WidthAndEdges)
{
  // The control is 50 wide and is given a width of 80, so each case shows which edge stays and
  // which one moves.
  const Rect rect{100, 20, 150, 40};
  const Rect reference{200, 20, 260, 40};
  const struct {
    const char* name;
    bool right;
    const Rect* reference;
    int gap;
    Rect expected;
  } cases[] = {
      {"left anchor keeps left", false, nullptr, 0, {100, 20, 180, 40}},
      {"right anchor keeps right", true, nullptr, 0, {70, 20, 150, 40}},
      {"left of a reference ends at the gap", true, &reference, 6, {114, 20, 194, 40}},
      {"right of a reference starts at the gap", false, &reference, 6, {266, 20, 346, 40}},
  };
  // With a reference the control's old horizontal position plays no part: on the left it ends at
  // 200 - 6 = 194 and starts at 114, on the right it starts at 260 + 6 = 266.
  for (const auto& c : cases)
    EXPECT_EQ(pyxtal_commons::PlaceControl(rect, 80, c.right, c.reference, c.gap), c.expected) << c.name;
}

// Two buttons in a row at the bottom right, 6 pixels apart: 1 left of 8.
const std::map<int, AlignBox> kRow = {{1, {{190, 100, 265, 121}, 150}}, {8, {{271, 100, 346, 121}, 90}}};

TEST(LayoutDialogControls, ARightAnchoredButtonAndOneLeftOfIt)
{
  const std::vector<AlignRule> orders[] = {{{8, 0, kAlignRight}, {1, 8, kAlignLeft}},
                                           // The reference is placed first whatever the row order.
                                           {{1, 8, kAlignLeft}, {8, 0, kAlignRight}}};
  for (const auto& rules : orders) {
    const auto placed = pyxtal_commons::LayoutDialogControls(rules, kRow);
    ASSERT_EQ(placed.size(), 2u);
    // Button 8 keeps its right edge 346 and takes width 90, which puts its left edge at 256.
    // Button 1 then ends at 256 - 6 = 250 and, being 150 wide, starts at 100.
    EXPECT_EQ(placed.at(8), (Rect{256, 100, 346, 121}));
    EXPECT_EQ(placed.at(1), (Rect{100, 100, 250, 121}));
  }
}

TEST(LayoutDialogControls, TheSideOfTheReferenceDecidesTheAnchor)
{
  // 8 right of 1: it keeps its gap from 1's new right edge, and its flag is not looked at.
  const std::vector<AlignRule> rules = {{1, 0, kAlignLeft}, {8, 1, kAlignRight}};
  const auto placed = pyxtal_commons::LayoutDialogControls(rules, kRow);
  EXPECT_EQ(placed.at(1), (Rect{190, 100, 340, 121}));
  // Button 1 has grown to 340, so this one starts at 340 + 6 and ends 90 further on.
  EXPECT_EQ(placed.at(8), (Rect{346, 100, 436, 121}));
}

TEST(LayoutDialogControls, OddTables)
{
  // A rule names a control, its reference (0 for none) and its anchor. In the loop, 8 falls back
  // to its own left edge 271 and becomes 90 wide; 1 then ends 6 short of it at 265.
  const struct {
    const char* name;
    std::vector<AlignRule> rules;
    std::map<int, Rect> expected;
  } cases[] = {
      {"absent control skipped", {{5, 0, kAlignRight}, {8, 0, kAlignRight}}, {{8, {256, 100, 346, 121}}}},
      {"absent reference counts as none", {{1, 7, kAlignRight}}, {{1, {115, 100, 265, 121}}}},
      {"reference outside the table stays", {{1, 8, kAlignLeft}}, {{1, {115, 100, 265, 121}}}},
      {"a control is placed once", {{8, 0, kAlignRight}, {8, 0, kAlignLeft}}, {{8, {256, 100, 346, 121}}}},
      {"a loop ends", {{1, 8, kAlignLeft}, {8, 1, kAlignLeft}},
       {{8, {271, 100, 361, 121}}, {1, {115, 100, 265, 121}}}},
      {"its own reference", {{8, 8, kAlignLeft}}, {{8, {271, 100, 361, 121}}}},
  };
  // Whole maps are compared, so a control that is placed without need fails the case too.
  for (const auto& c : cases) EXPECT_EQ(pyxtal_commons::LayoutDialogControls(c.rules, kRow), c.expected) << c.name;
}

// A dialog whose controls are rectangles, one dialog unit being two pixels.
class FakeDialog : public pyxtal_commons::CAutoAlignControls {
public:
  std::map<int, Rect> rects;
  std::vector<int> moved;

  // The identifier itself becomes the handle, which serves as a key for the fake metrics and
  // points to no window.
  static ui::HWND Window(int id) { return reinterpret_cast<ui::HWND>(static_cast<std::intptr_t>(id)); }

protected:
  // A null handle reports a control the dialog lacks, such as 4 in the test below.
  ui::HWND GetAlignedControl(int id) override { return rects.contains(id) ? Window(id) : nullptr; }
  Rect GetAlignedControlRect(int id) override { return rects.at(id); }
  void MoveAlignedControl(int id, const Rect& rect) override
  {
    rects.at(id) = rect;
    moved.push_back(id);
  }
  int HorizontalDialogUnitsToPixels(int units) override { return units * 2; }
};

TEST(AutoAlignControls, WidthsComeFromTheTextsAndAreAtLeastFiftyDialogUnits)
{
  // Characters 7 pixels wide, lines 13 high, buttons 21 high: 8 pixels of margin each side.
  ui::CFakeTextMetrics metrics(7, 13);
  // Declared after metrics, so the installation ends before the object it refers to is destroyed.
  ui::CScopedInstall<ui::ITextMetrics> installed{metrics};
  metrics.SetWindow(FakeDialog::Window(1), {L"Manage uploaded quiz", 21});
  metrics.SetWindow(FakeDialog::Window(8), {L"Close", 21});

  FakeDialog dialog;
  dialog.rects = {{1, {190, 100, 265, 121}}, {8, {271, 100, 346, 121}}, {3, {0, 0, 10, 10}}};
  // Control 4 has a rule but does not exist, and 3 exists without a rule; neither may be moved.
  const AlignRule rules[] = {{8, 0, kAlignRight}, {1, 8, kAlignLeft}, {4, 0, kAlignLeft}};
  dialog.AlignControls(rules);
  EXPECT_EQ(dialog.rects.at(8), (Rect{246, 100, 346, 121})) << "5 * 7 + 16 is less than 100 pixels";
  EXPECT_EQ(dialog.rects.at(1), (Rect{84, 100, 240, 121})) << "20 * 7 + 16 pixels";
  EXPECT_EQ(dialog.rects.at(3), (Rect{0, 0, 10, 10}));
  // Moves come in the order of the identifiers, although the rules name 8 first.
  EXPECT_EQ(dialog.moved, (std::vector<int>{1, 8}));
}

}  // namespace
