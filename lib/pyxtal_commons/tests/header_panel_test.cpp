/*
 * Checks the header strip's layout arithmetic on plain rectangles and sizes, with no window
 * needed, and then the two things a panel object holds, its text colour and its link. The link
 * test installs a fake opener first, so a click is recorded together with its owner instead of
 * opening a page.
 */
#include "pyxtal_commons/header_panel.h"

#include <gtest/gtest.h>

#include <ui/opener.h>

namespace {

using pyxtal_commons::CHeaderPanel;
using pyxtal_commons::Point;
using pyxtal_commons::Rect;

TEST(HeaderPanel, ParsePoint)
{
  struct Case {
    std::wstring text;
    Point point;
  };
  // Anything but exactly two pieces gives {0, 0}, while an empty second piece counts as 0, so "5,"
  // is {5, 0}.
  const Case cases[] = {
      {L"295,10", {295, 10}}, {L"0x10,7", {16, 7}}, {L"12", {0, 0}}, {L"1,2,3", {0, 0}}, {L"", {0, 0}}, {L"5,", {5, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CHeaderPanel::ParsePoint(c.text), c.point) << std::string(c.text.begin(), c.text.end());
}

TEST(HeaderPanel, LeftImageTenPixelsInAndTextRightAlignedAtAQuarterOfTheHeight)
{
  const Rect client{0, 0, 600, 80};
  EXPECT_EQ(CHeaderPanel::LeftImagePosition(client, 48), (Point{10, 16}));
  // (80 - 49) / 2 is 15.5, cut down to 15.
  EXPECT_EQ(CHeaderPanel::LeftImagePosition(client, 49), (Point{10, 15}));
  EXPECT_DOUBLE_EQ(CHeaderPanel::FontSize(80), 20.0);
  // v = (80 - 24) / 2 = 28: the right margin equals the vertical one.
  EXPECT_EQ(CHeaderPanel::TextPosition(client, 200, 24), (Point{600 - 200 - 28, 28}));
}

TEST(HeaderPanel, BackgroundStretchesItsMiddleRowsOnly)
{
  // The picture is 10 by 30: two rows at each end keep their height and the 26 between them
  // stretch to 76.
  const auto slices = CHeaderPanel::BackgroundSlices(10, 30, Rect{0, 0, 600, 80});
  using Slice = CHeaderPanel::Slice;
  EXPECT_EQ(slices[0], (Slice{{0, 0, 10, 2}, {0, 0, 600, 2}}));
  EXPECT_EQ(slices[1], (Slice{{0, 28, 10, 30}, {0, 78, 600, 80}}));
  EXPECT_EQ(slices[2], (Slice{{0, 2, 10, 28}, {0, 2, 600, 78}}));
}

TEST(HeaderPanel, TextColourIsOpaqueAndTheLinkOpensOwnedByThePanel)
{
  CHeaderPanel panel;
  EXPECT_EQ(panel.GetTextColor(), 0xFFFFFFFFu);
  panel.SetTextColor(0x0000FF);
  // Red sits in the low byte going in and above green and blue coming out, with alpha set to FF.
  EXPECT_EQ(panel.GetTextColor(), 0xFFFF0000u);

  ui::CFakeOpener opener;
  ui::CScopedInstall<ui::IOpener> install(opener);
  panel.SetLinkUrl(L"https://example.org/info");
  const auto owner = reinterpret_cast<ui::HWND>(std::uintptr_t{0x60});
  EXPECT_TRUE(panel.OnLinkClicked(owner));
  ASSERT_EQ(opener.Opened().size(), 1u);
  EXPECT_EQ(opener.Opened()[0], L"https://example.org/info");
  EXPECT_EQ(opener.Owners()[0], owner);
}

}  // namespace
