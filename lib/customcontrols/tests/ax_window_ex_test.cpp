/*
 * Runs a table of window sizes, from ordinary to empty, through both rectangle functions.
 */
#include "customcontrols/ax_window_ex.h"

#include <gtest/gtest.h>

namespace {

using customcontrols::CAxWindowEx;
using customcontrols::Rect;

TEST(AxWindowEx, TheHostedViewSitsInsideAOnePixelFrame)
{
  struct Case {
    int width, height;
    Rect content;
  };
  // For 298 x 207 the far edges are 298 - 1 = 297 and 207 - 1 = 206. For 0 x 0 both would be -1
  // and are raised to 1, which leaves an empty rectangle at (1, 1).
  const Case cases[] = {
      {298, 207, Rect{1, 1, 297, 206}},
      {3, 3, Rect{1, 1, 2, 2}},
      {2, 2, Rect{1, 1, 1, 1}},  // a frame with nothing inside
      {0, 0, Rect{1, 1, 1, 1}},  // never a negative size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    const Rect content = CAxWindowEx::GetContentRect(c.width, c.height);
    EXPECT_EQ(content, c.content);
    EXPECT_GE(content.Width(), 0);
    EXPECT_GE(content.Height(), 0);
    EXPECT_EQ(CAxWindowEx::GetFrameRect(c.width, c.height), (Rect{0, 0, c.width, c.height}));
  }
}

}  // namespace
