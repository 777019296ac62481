/*
 * Checks the rectangles LayoutMainPanel computes for a menu column and the row of buttons under
 * it. Each case gives margins, entry sizes and button sizes and compares the resulting edges with
 * numbers worked out by hand. The Edges helpers turn rectangles into arrays, which can be compared
 * and are printed readably when a case fails.
 */
#include "libribbon/main_panel_layout.h"

#include <gtest/gtest.h>

#include <array>

using namespace libribbon;

namespace {

std::array<int, 4> Edges(const RibbonRect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

std::vector<std::array<int, 4>> Edges(const std::vector<RibbonRect>& rects)
{
  std::vector<std::array<int, 4>> edges;
  for (const RibbonRect& rect : rects)
    edges.push_back(Edges(rect));
  return edges;
}

}  // namespace

TEST(MainPanelLayout, EntriesStackAndBottomButtonsAlignRight)
{
  // In the first case the widest entry, 80, plus twice marginX gives a column of 84, from 2 to 86;
  // a margin on both sides makes the width 88. In the second the buttons decide: each is laid out
  // 3 wider than its size, so 33 + 53 + 2 x 2 + 8 = 98. In the third the column is 5 x 13 + 12 =
  // 77, but five buttons with four gaps of 4 need 81, so one has to wrap.
  const struct {
    const char* name;
    int marginX, marginY, topMargin, imageWidth;
    std::vector<MainPanelEntry> entries;
    std::vector<RibbonSize> bottom;
    std::vector<std::array<int, 4>> entryRects, bottomRects;
    std::array<int, 4> menuArea;
    int width;
    std::array<int, 4> panel;
  } cases[] = {
      {"entries only; an empty entry takes no room; a separator starts after the images",
       2, 3, 5, 32,
       {{{50, 20}, false}, {{0, 0}, false}, {{80, 10}, true}},
       {},
       {{2, 8, 86, 28}, {0, 0, 0, 0}, {38, 28, 86, 38}},
       {},
       {1, 7, 87, 39},
       88,
       {0, 0, 90, 38}},
      {"bottom buttons wider than the entries widen the column to one row",
       2, 3, 0, 0,
       {{{40, 20}, false}},
       {{30, 10}, {50, 12}},
       {{2, 3, 100, 23}},
       {{10, 27, 43, 37}, {47, 27, 100, 39}},
       {1, 2, 101, 24},
       102,
       {0, 0, 104, 42}},
      {"five bottom buttons wrap: the first one starts a second row, right-aligned",
       2, 0, 0, 0,
       {},
       {{10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 10}},
       {},
       {{66, 11, 79, 21}, {15, 1, 28, 11}, {32, 1, 45, 11}, {49, 1, 62, 11}, {66, 1, 79, 11}},
       {1, -1, 80, 1},
       81,
       {0, 0, 83, 21}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MainPanelLayout layout =
        LayoutMainPanel(RibbonRect{0, 0, 400, 300}, c.marginX, c.marginY, c.topMargin, c.imageWidth, c.entries, c.bottom);
    EXPECT_EQ(Edges(layout.entries), c.entryRects);
    EXPECT_EQ(Edges(layout.bottom), c.bottomRects);
    EXPECT_EQ(Edges(layout.menuArea), c.menuArea);
    EXPECT_EQ(layout.width, c.width);
    EXPECT_EQ(Edges(layout.panel), c.panel);
  }
}

TEST(MainPanelLayout, AnEmptyBottomButtonIsSkipped)
{
  const MainPanelLayout layout =
      LayoutMainPanel(RibbonRect{10, 20, 400, 300}, 2, 2, 0, 0, {{{60, 20}, false}}, {{20, 10}, {0, 0}});
  // The skipped button keeps its place in the result, so the indexes of sizes and rectangles still
  // match.
  ASSERT_EQ(layout.bottom.size(), 2u);
  EXPECT_EQ(Edges(layout.bottom[1]), (std::array<int, 4>{0, 0, 0, 0}));
  // The last real button lands at the right edge of the row.
  EXPECT_EQ(layout.bottom[0].right, 10 + layout.width - 2);
}
