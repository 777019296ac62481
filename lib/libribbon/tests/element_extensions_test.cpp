/*
 * Exercises ribbon buttons, edits, links and tooltips directly as objects, without a window. State
 * is set through one call and read back through others, sometimes through a second base interface
 * of the same object, and a redraw counter stands in for visible repainting. Images go through
 * per-size lists addressed by index, while pictures are held apart from them. Solid supplies the
 * one-colour bitmaps that the image, copy and tooltip tests use.
 */
#include "libribbon/element_extensions.h"

#include <gtest/gtest.h>

namespace {

using namespace libribbon;

CRibbonBitmap Solid(int width, int height, std::uint32_t argb)
{
  CRibbonBitmap bitmap;
  bitmap.pixels = image::Bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap.pixels.SetPixel(x, y, argb);
  return bitmap;
}

TEST(RibbonElements, ClicksToggleTheCheckOnlyWhereTheKindAllows)
{
  // Each row gives the check state expected after the first and second click. A plain button
  // changes only when it is checkable, while a menu button toggles on both clicks whatever the
  // flag says.
  const struct {
    const char* kind;
    bool checkable;
    std::vector<bool> afterClicks;
  } cases[] = {
      {"button, not checkable", false, {false, false}},
      {"button, checkable", true, {true, false}},
      {"menu button, not checkable", false, {true, false}},
      {"menu button, checkable", true, {true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    CMFCRibbonButtonEx button(1, L"b", -1, -1);
    CMFCRibbonMainPanelButtonEx menuButton(2, L"m", -1);
    const bool isMenu = std::string(c.kind).starts_with("menu");
    // The cast gives both branches the base type, so the conditional yields a reference to the
    // chosen button itself. The click then goes through the base class, and the result is read
    // from the concrete object.
    CRibbonBaseElement& element = isMenu ? static_cast<CRibbonBaseElement&>(menuButton) : button;
    button.SetCheckable(c.checkable);
    menuButton.SetCheckable(c.checkable);
    for (bool expected : c.afterClicks) {
      element.OnClick();
      EXPECT_EQ(isMenu ? menuButton.IsChecked() : button.IsChecked(), expected);
    }
  }
}

TEST(RibbonElements, DisablingRepaintsButtonsButNotEditsOrLinks)
{
  CMFCRibbonButtonEx button(1, L"b", -1, -1);
  CMFCRibbonEditEx edit(2, 120, L"e");
  CMFCRibbonLinkCtrlEx link;
  // Each row holds two references to one object, so a flag set through the common interface must
  // also show through the element interface.
  const struct {
    const char* kind;
    CRibbonBaseElement& element;
    IMFCCommonControl& common;
    int redraws;
  } cases[] = {{"button", button, button, 1}, {"edit", edit, edit, 0}, {"link", link, link, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    c.common.SetDisabled(true);
    EXPECT_TRUE(c.common.IsDisabled());
    EXPECT_TRUE(c.element.IsDisabled());
    // The objects are new and have been disabled once, so the count is exactly what that single
    // call caused: 1 for the button, 0 for the edit and the link.
    EXPECT_EQ(c.element.GetRedrawCount(), c.redraws);
    EXPECT_FALSE(c.common.IsCustomizable());
    c.common.SetCustomizable(true);
    EXPECT_TRUE(c.common.IsCustomizable());
  }
}

TEST(RibbonElements, CompactModeNeedsPermissionAndASmallImage)
{
  CMFCRibbonButtonEx button(1, L"b", -1, -1);
  EXPECT_FALSE(button.HasCompactMode());
  // Permission is already on for a new button, so this image is all that was lacking. Withdrawing
  // the permission below turns the mode off again although the image stays.
  button.SetImage(Solid(16, 16, 0xFF00FF00), false);
  EXPECT_TRUE(button.HasCompactMode());
  button.SetCompactModeAllowed(false);
  EXPECT_FALSE(button.HasCompactMode());
}

TEST(RibbonElements, ImagesStartAtIndexOneAndAreReplacedInPlace)
{
  CMFCRibbonButtonEx button(1, L"b", -1, -1);
  EXPECT_TRUE(button.SetImage(Solid(16, 16, 0xFFFF0000), false));
  EXPECT_EQ(button.GetImageIndex(false), 1);
  EXPECT_EQ(button.GetImageIndex(true), -1);
  // The count is taken after the first image, so the later comparison measures only the
  // replacement.
  const int redraws = button.GetRedrawCount();
  EXPECT_TRUE(button.SetImage(Solid(20, 20, 0xFF0000FF), false));
  EXPECT_EQ(button.GetImageIndex(false), 1);
  // The list holds indexes 0 and 1. A second image that was appended instead of replacing the
  // first would make the count 3 and the index 2.
  EXPECT_EQ(button.GetImageList(false).GetCount(), 2);
  EXPECT_EQ(button.GetRedrawCount(), redraws + 1);
  // The top-left cell of the larger bitmap replaced the image.
  EXPECT_EQ(button.GetImage(false)->pixels.GetPixel(15, 15), 0xFF0000FFu);
  EXPECT_EQ(button.GetImage(false)->width(), 16);

  // A second button reusing the list's numbering: an index the list does not hold appends.
  button.SetImageIndex(7, true);
  EXPECT_TRUE(button.SetImage(Solid(32, 32, 0xFFFFFFFF), true));
  // The image lands at 1, not at the requested 7, and the numbering is separate from that of the
  // small images, which also use 1.
  EXPECT_EQ(button.GetImageIndex(true), 1);
  // An empty bitmap is refused by the list; the answer is still true, the index -1.
  button.SetImageIndex(-1, true);
  EXPECT_TRUE(button.SetImage(CRibbonBitmap{}, true));
  EXPECT_EQ(button.GetImageIndex(true), -1);
}

TEST(RibbonElements, CopiesCarryTooltipStateChecksAndLayout)
{
  CMFCRibbonButtonEx source(1, L"Bold", -1, -1);
  source.SetToolTipText(L"Bold");
  source.SetMargin(true, 10);
  source.SetPicture(Solid(8, 8, 0xFF000000));
  source.SetDisabled(true);
  source.SetCheckable(true);
  source.SetChecked(true);
  source.SetLayoutKind(CMFCRibbonButtonEx::LayoutGroup);
  source.SetGroupLabel(L"Bold text");

  // The copy starts with an empty text and default state, so the values checked below can only
  // have come from CopyFrom.
  CMFCRibbonButtonEx copy(1, L"", -1, -1);
  copy.CopyFrom(source);
  EXPECT_EQ(copy.GetText(), L"Bold");
  EXPECT_EQ(copy.GetToolTipText(), L"Bold");
  EXPECT_EQ(copy.GetMargin(), 10);
  EXPECT_EQ(copy.GetPicture(), source.GetPicture());  // shared
  EXPECT_TRUE(copy.IsDisabled());
  EXPECT_TRUE(copy.IsCheckable());
  EXPECT_TRUE(copy.IsChecked());
  EXPECT_EQ(copy.GetLayoutKind(), CMFCRibbonButtonEx::LayoutGroup);
  EXPECT_EQ(copy.GetGroupLabel(), L"Bold text");
}

TEST(RibbonElements, GroupButtonsWithTextStartWithTheirLabelShown)
{
  // With one row, a group button that has text goes to intermediate mode; an empty text or the
  // panel layout leads to compact mode instead. Without one row, the panel button gets neither.
  const struct {
    int layoutKind;
    const wchar_t* text;
    bool oneRow;
    bool intermediate, compact;
  } cases[] = {
      {CMFCRibbonButtonEx::LayoutGroup, L"Bold", true, true, false},
      {CMFCRibbonButtonEx::LayoutGroup, L"", true, false, true},
      {CMFCRibbonButtonEx::LayoutPanel, L"Bold", true, false, true},
      {CMFCRibbonButtonEx::LayoutPanel, L"Bold", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.layoutKind << " " << c.oneRow);
    CMFCRibbonButtonEx button(1, c.text, -1, -1);
    button.SetLayoutKind(c.layoutKind);
    button.SetInitialMode(c.oneRow);
    EXPECT_EQ(button.IsIntermediateMode(), c.intermediate);
    EXPECT_EQ(button.IsCompactMode(), c.compact);
  }
}

TEST(RibbonElements, TooltipPicturesAreCopies)
{
  CMFCTooltipControl tooltip;
  EXPECT_EQ(tooltip.GetPictureSize(), (RibbonSize{0, 0}));
  CRibbonBitmap picture = Solid(96, 40, 0x80FF0000);
  // The depth has to be set before the picture is handed over. At 24 bits the stored alpha of 0x80
  // is ignored, so 0x80FF0000 comes back as 0xFFFF0000.
  picture.depth = 24;
  EXPECT_TRUE(tooltip.SetPicture(picture));
  // Clearing this pixel in the source after the call must not reach the tooltip, which is why the
  // same pixel is read back below.
  picture.pixels.SetPixel(0, 0, 0);
  EXPECT_EQ(tooltip.GetPictureSize(), (RibbonSize{96, 40}));
  // A source without alpha gives an opaque picture.
  EXPECT_EQ(tooltip.GetPicture()->pixels.GetPixel(0, 0), 0xFFFF0000u);
  // A refused empty bitmap leaves the earlier picture in place; only ClearPicture drops it.
  EXPECT_FALSE(tooltip.SetPicture(CRibbonBitmap{}));
  EXPECT_TRUE(tooltip.HasPicture());
  tooltip.ClearPicture();
  EXPECT_FALSE(tooltip.HasPicture());
}

}  // namespace
