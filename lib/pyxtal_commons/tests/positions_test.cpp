/*
 * Checks the parsers that turn comma-separated position texts into points and rectangles. A wrong
 * number of pieces gives all zeros instead of an error, and blanks before a number are skipped.
 */
#include "pyxtal_commons/positions.h"

#include <gtest/gtest.h>

namespace {

using pyxtal_commons::ParsePoint;
using pyxtal_commons::ParseRect;
using customcontrols::Point;
using customcontrols::Rect;

// For failure messages only; it copies character by character, which is enough for the ASCII texts
// here.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(Positions, PointNeedsExactlyTwoPieces)
{
  struct Case {
    std::wstring text;
    Point point;
  };
  const Case cases[] = {
      {L"118,143", {118, 143}}, {L"452, 330", {452, 330}}, {L"  7,  -9", {7, -9}}, {L"1,2,3", {0, 0}},
      {L"42", {0, 0}},          {L"", {0, 0}},             {L",", {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePoint(c.text), c.point) << Narrow(c.text);
}

TEST(Positions, RectangleIsOriginAndSizeAndNeedsExactlyFourPieces)
{
  struct Case {
    std::wstring text;
    Rect rect;
  };
  // The last two numbers are sizes: 117 + 122 gives the right edge 239, and 179 + 12 the bottom
  // 191.
  const Case cases[] = {
      {L"117,179,122,12", {117, 179, 239, 191}},
      {L"224, 279, 141, 12", {224, 279, 365, 291}},
      {L" 5, 6,0,0", {5, 6, 5, 6}},
      {L"117,179,122", {0, 0, 0, 0}},
      {L"1,2,3,4,5", {0, 0, 0, 0}},
      {L"", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRect(c.text), c.rect) << Narrow(c.text);
}

}  // namespace
