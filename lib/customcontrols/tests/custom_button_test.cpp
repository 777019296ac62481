/*
 * Drives the buttons without a toolkit by calling their event methods directly and comparing the
 * answers and flags. The state tests replay scripts of events, checking the effect and the flags
 * after every step, so a wrong transition shows at the step that caused it. The face and layout
 * tests are tables: each row sets up a fresh button and compares one result. The font test depends
 * on call order, because the first GetFont freezes the settings.
 */
#include "customcontrols/custom_button.h"

#include <gtest/gtest.h>

namespace {

using namespace customcontrols;

// Each value stands for one call with fixed arguments. The captured moves are those of a drag with
// the button held, while Enter is a move without capture.
enum class Event { Enter, MoveInsideCaptured, MoveOutsideCaptured, Leave, Down, UpInside, UpOutside, CaptureLost,
                   DblClk, SpaceDown, SpaceUp, FocusIn, FocusOut };

// Translates an event into the call a view would make. Down reports a capture that succeeded; a
// refused one is tested separately by calling OnLButtonDown(false).
ButtonEffect Send(CCustomButton& b, Event e)
{
  switch (e) {
  case Event::Enter: return b.OnMouseMove(true, false);
  case Event::MoveInsideCaptured: return b.OnMouseMove(true, true);
  case Event::MoveOutsideCaptured: return b.OnMouseMove(false, true);
  case Event::Leave: return b.OnMouseLeave();
  case Event::Down: return b.OnLButtonDown(true);
  case Event::UpInside: return b.OnLButtonUp(true);
  case Event::UpOutside: return b.OnLButtonUp(false);
  case Event::CaptureLost: return b.OnCaptureChanged();
  case Event::DblClk: return b.OnLButtonDblClk();
  case Event::SpaceDown: return b.OnKeyDown(VK_SPACE);
  case Event::SpaceUp: return b.OnKeyUp(VK_SPACE);
  case Event::FocusIn: return b.OnFocus(true);
  case Event::FocusOut: return b.OnFocus(false);
  }
  // Reached only for a value outside the enumeration, since every case above returns.
  return {};
}

// One event with the state and the answer expected right after it. Steps build on each other,
// because the whole script runs on the same button.
struct Step {
  Event event;
  bool hot;
  bool pressed;
  ButtonEffect effect;
};

struct Script {
  // Also becomes the suffix of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  std::vector<Step> steps;
};

class ButtonStates : public ::testing::TestWithParam<Script> {};

TEST_P(ButtonStates, FollowTheScript)
{
  CCustomButton button(true);
  int i = 0;
  for (const Step& step : GetParam().steps) {
    // Adds the step's index, counted from 0, to any failure message, as one event can occur
    // several times in a script.
    SCOPED_TRACE(i++);
    // The event must be sent before the flags are read: hot and pressed are the values after the
    // step.
    EXPECT_EQ(Send(button, step.event), step.effect);
    EXPECT_EQ(button.IsHot(), step.hot);
    EXPECT_EQ(button.IsPressed(), step.pressed);
  }
}

constexpr ButtonEffect kNone{false, false};
constexpr ButtonEffect kRepaint{true, false};
constexpr ButtonEffect kClick{true, true};

// In click_inside the CaptureLost after the release answers nothing, because OnLButtonUp has
// already cleared the press. In the drag script the first move out clears both flags and the move
// back sets only pressed, so hot stays false to the end; the release outside then finds nothing
// pressed and fires no click. In space_bar the second SpaceDown is a key repeat and the second
// SpaceUp has no press to end, so a single click comes out.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ButtonStates,
    ::testing::Values(
        Script{"enter_leave",
               {{Event::Enter, true, false, kRepaint}, {Event::Enter, true, false, kNone},
                {Event::Leave, false, false, kRepaint}, {Event::Leave, false, false, kNone}}},
        Script{"click_inside",
               {{Event::Enter, true, false, kRepaint}, {Event::Down, true, true, kRepaint},
                {Event::UpInside, true, false, kClick}, {Event::CaptureLost, true, false, kNone}}},
        Script{"drag_out_and_back_then_release_outside",
               {{Event::Enter, true, false, kRepaint}, {Event::Down, true, true, kRepaint},
                {Event::MoveOutsideCaptured, false, false, kRepaint}, {Event::MoveOutsideCaptured, false, false, kNone},
                {Event::MoveInsideCaptured, false, true, kRepaint}, {Event::MoveOutsideCaptured, false, false, kRepaint},
                {Event::UpOutside, false, false, kNone}}},
        Script{"capture_taken_away_while_pressed",
               {{Event::Down, false, true, kRepaint}, {Event::CaptureLost, false, false, kRepaint}}},
        Script{"double_click_presses_once",
               {{Event::DblClk, false, true, kRepaint}, {Event::DblClk, false, true, kNone},
                {Event::UpInside, false, false, kClick}}},
        Script{"space_bar",
               {{Event::FocusIn, false, false, kRepaint}, {Event::SpaceDown, false, true, kRepaint},
                {Event::SpaceDown, false, true, kNone}, {Event::SpaceUp, false, false, kClick},
                {Event::SpaceUp, false, false, kNone}, {Event::FocusOut, false, false, kRepaint}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ButtonState, FocusFlagFollowsFocusAndOtherKeysDoNothing)
{
  CCustomButton button(true);
  button.OnFocus(true);
  EXPECT_TRUE(button.IsFocused());
  // 0x0D is the Enter key, which does not press this button even while it has the focus.
  EXPECT_EQ(button.OnKeyDown(0x0D), kNone);
  EXPECT_FALSE(button.IsPressed());
  button.OnFocus(false);
  EXPECT_FALSE(button.IsFocused());
}

TEST(ButtonState, WithoutRedrawOnChangeEveryCapturedMoveRepaints)
{
  CCustomButton button(false);
  button.OnLButtonDown(true);
  // The pointer is still inside and the button still pressed, so nothing changes; with
  // redrawOnChange true the same move would answer kNone.
  EXPECT_EQ(button.OnMouseMove(true, true), kRepaint);
  EXPECT_EQ(button.OnLButtonDown(false).repaint, false) << "no capture, no press";
}

TEST(ButtonFaces, PictureFollowsStateAndWhatExists)
{
  // The first four flags say which pictures exist, enabled goes to ChooseFace, and the events
  // bring the button into its state beforehand.
  struct Case {
    const char* name;
    bool normal, hot, pressed, disabled;
    bool enabled;
    std::vector<Event> events;
    ButtonFace face;
  };
  // The order of the checks in ChooseFace decides these rows. The no_pictures_is_themed row does
  // hold a disabled picture, which shows that it does not count as a face of its own. In
  // only_hot_not_hovered the hot picture rules out Themed, but without hover or a normal picture
  // there is nothing to draw.
  const Case cases[] = {
      {"normal", true, true, true, true, true, {}, ButtonFace::Normal},
      {"hot", true, true, true, true, true, {Event::Enter}, ButtonFace::Hot},
      {"hot_without_hot_picture", true, false, false, false, true, {Event::Enter}, ButtonFace::Normal},
      {"pressed", true, true, true, true, true, {Event::Down}, ButtonFace::Pressed},
      {"pressed_shows_shifted_normal", true, false, false, false, true, {Event::Down}, ButtonFace::NormalShifted},
      {"disabled", true, true, true, true, false, {}, ButtonFace::Disabled},
      {"disabled_without_picture_shows_normal", true, false, false, false, false, {}, ButtonFace::Normal},
      {"no_pictures_is_themed", false, false, false, true, true, {}, ButtonFace::Themed},
      {"only_hot_not_hovered", false, true, false, false, true, {}, ButtonFace::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCustomButton button(true);
    button.SetImages(20, 10, c.normal, c.hot, c.pressed, c.disabled);
    for (const Event e : c.events)
      Send(button, e);
    EXPECT_EQ(button.ChooseFace(c.enabled), c.face);
  }
}

TEST(ButtonFaces, PicturesAreCentredAndShiftedWhenPressedWithoutAPicture)
{
  CCustomButton button(true);
  button.SetImages(20, 10, true, false, false, false);
  // (45 - 20) / 2 = 12 and (31 - 10) / 2 = 10, both rounded down from a half; the shifted face
  // adds one to each.
  EXPECT_EQ(button.PicturePosition(45, 31, ButtonFace::Normal), (Point{12, 10}));
  EXPECT_EQ(button.PicturePosition(45, 31, ButtonFace::NormalShifted), (Point{13, 11}));
  // Narrower than the picture: the division rounds toward zero.
  EXPECT_EQ(button.PicturePosition(15, 10, ButtonFace::Normal), (Point{-2, 0}));
}

TEST(TextButton, LayoutOfIconAndTextByAlignment)
{
  struct Case {
    const char* name;
    int alignment;
    bool icon;
    std::wstring text;
    int clientWidth;
    CCustomButtonEx::Content content;
  };
  // Text 50 wide, icon 16 x 12, blank 4, client height 30.
  const Case cases[] = {
      {"left_icon_and_text_start_one_blank_in", 0, true, L"text", 200, {true, {4, 9}, 24}},
      {"left_text_only_at_the_edge", 0, false, L"text", 200, {true, {0, 15}, 0}},
      {"centre", 1, true, L"text", 200, {true, {65, 9}, 85}},
      {"right", 2, true, L"text", 200, {true, {130, 9}, 150}},
      {"narrower_than_content_starts_at_the_edge", 1, true, L"text", 40, {true, {0, 9}, 20}},
      {"icon_only_centred", 1, true, L"", 200, {true, {92, 9}, 108}},
      {"nothing_to_draw", 1, false, L"", 200, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCustomButtonEx button;
    button.SetAlignment(c.alignment);
    button.SetText(c.text);
    // A button without SetIcon keeps an icon size of 0 x 0, which HasIcon takes as no icon.
    if (c.icon)
      button.SetIcon(16, 12);
    // Icon, blank and text need 16 + 4 + 50 = 70. Centred in 200 that gives x = (200 - 70) / 2 =
    // 65 and the text at 65 + 16 + 4 = 85; on the right x = 130 and the text is at 150. In a width
    // of 40 the content is capped to 40, so x = 0 and the text starts at 20. The icon's top is (30
    // - 12) / 2 = 9, and 15 when there is no icon, as its height is then 0.
    EXPECT_EQ(button.Layout(c.clientWidth, 30, 50, 4), c.content);
  }
}

TEST(TextButton, FontIsFixedAtFirstUseAndLinkModeUnderlinesOnlyWhileHot)
{
  CCustomButtonEx button;
  // This call already freezes the defaults, so the two setters below come too late.
  EXPECT_EQ(button.GetFont(), (CCustomButtonEx::Font{-1, L""}));
  button.SetFontSize(20);
  button.SetFontFace(L"DejaVu Sans");
  EXPECT_EQ(button.GetFont(), (CCustomButtonEx::Font{-1, L""})) << "set after the first paint: no effect";

  CCustomButtonEx link;
  link.SetFontSize(12);
  // Here the size is set before the first GetFont, so it counts.
  EXPECT_EQ(link.GetFont().size, 12);
  link.SetLinkMode(true);
  EXPECT_FALSE(link.UsesUnderlinedFont());
  EXPECT_FALSE(link.ShowsHandCursor());
  // A move without capture is what makes the button hot; link mode alone shows neither underline
  // nor hand.
  link.OnMouseMove(true, false);
  EXPECT_TRUE(link.UsesUnderlinedFont());
  EXPECT_TRUE(link.ShowsHandCursor());
  link.OnMouseLeave();
  EXPECT_FALSE(link.ShowsHandCursor());
}

}  // namespace
