/*
 * Turns focus, key and mouse events into the flags hot_, focused_ and pressed_, and answers each
 * event with whether to repaint and whether the command fires. The command fires on releasing the
 * space bar or on releasing the mouse inside, and both need pressed_ set beforehand. ChooseFace
 * picks a picture from pressed_, hot_ and the pictures held, and PicturePosition places it. The
 * text button adds a font frozen at first use and a layout for icon and text.
 */
#include "customcontrols/custom_button.h"

namespace customcontrols {

CCustomButton::CCustomButton(bool redrawOnChange) : redrawOnChange_(redrawOnChange) {}

void CCustomButton::SetImages(int width, int height, bool normal, bool hot, bool pressed, bool disabled)
{
  pictureWidth_ = width;
  pictureHeight_ = height;
  hasNormal_ = normal;
  hasHot_ = hot;
  hasPressed_ = pressed;
  hasDisabled_ = disabled;
}

ButtonEffect CCustomButton::OnFocus(bool gained)
{
  focused_ = gained;
  return {true, false};
}

ButtonEffect CCustomButton::OnKeyDown(unsigned key)
{
  // A held key repeats its key-down; testing pressed_ makes the repeats answer nothing, so one
  // hold gives one click on release.
  if (key != VK_SPACE || pressed_ || !AcceptsPress())
    return {};
  pressed_ = true;
  return {true, false};
}

ButtonEffect CCustomButton::OnKeyUp(unsigned key)
{
  if (key != VK_SPACE || !pressed_)
    return {};
  pressed_ = false;
  return {true, true};
}

ButtonEffect CCustomButton::OnMouseMove(bool inside, bool captured)
{
  if (captured) {
    // Pressed and held: the face follows the pointer in and out of the button.
    if (pressed_ != inside) {
      pressed_ = inside;
      // Each crossing drops hot_, so a button dragged out and back is pressed but not hot until an
      // uncaptured move sets it again.
      hot_ = false;
      return {true, false};
    }
    return {!redrawOnChange_, false};
  }
  if (hot_)
    return {};
  hot_ = true;
  return {true, false};
}

ButtonEffect CCustomButton::OnMouseLeave()
{
  if (!hot_)
    return {};
  hot_ = false;
  return {true, false};
}

ButtonEffect CCustomButton::OnLButtonDown(bool captured)
{
  if (!captured || !AcceptsPress())
    return {};
  pressed_ = true;
  return {true, false};
}

ButtonEffect CCustomButton::OnLButtonDblClk()
{
  if (pressed_ || !AcceptsPress())
    return {};
  pressed_ = true;
  return {true, false};
}

ButtonEffect CCustomButton::OnLButtonUp(bool inside)
{
  if (!pressed_)
    return {};
  // Cleared before the view releases the capture, so the OnCaptureChanged that follows finds
  // nothing pressed and asks for no second repaint.
  pressed_ = false;
  return {true, inside};
}

ButtonEffect CCustomButton::OnCaptureChanged()
{
  if (!pressed_)
    return {};
  pressed_ = false;
  return {true, false};
}

ButtonFace CCustomButton::ChooseFace(bool enabled) const
{
  // The disabled picture does not count here: with only that one the face is Themed, even for a
  // disabled button.
  if (!hasNormal_ && !hasHot_ && !hasPressed_)
    return ButtonFace::Themed;
  if (!enabled && hasDisabled_)
    return ButtonFace::Disabled;
  if (pressed_) {
    if (hasPressed_)
      return ButtonFace::Pressed;
    return hasNormal_ ? ButtonFace::NormalShifted : ButtonFace::None;
  }
  if (hot_ && hasHot_)
    return ButtonFace::Hot;
  return hasNormal_ ? ButtonFace::Normal : ButtonFace::None;
}

Point CCustomButton::PicturePosition(int clientWidth, int clientHeight, ButtonFace face) const
{
  Point p{(clientWidth - pictureWidth_) / 2, (clientHeight - pictureHeight_) / 2};
  if (face == ButtonFace::NormalShifted) {
    ++p.x;
    ++p.y;
  }
  return p;
}

CCustomButtonEx::CCustomButtonEx() : CCustomButton(true) {}

const CCustomButtonEx::Font& CCustomButtonEx::GetFont()
{
  // The view makes its fonts once, so later settings would not show; the font is fixed here.
  if (!fontFixed_) {
    font_ = {fontSize_, fontFace_};
    fontFixed_ = true;
  }
  return font_;
}

CCustomButtonEx::Content CCustomButtonEx::Layout(int clientWidth, int clientHeight, int textWidth, int spaceWidth) const
{
  const bool text = HasText();
  const bool icon = HasIcon();
  if (!text && !icon)
    return {};
  const int textW = text ? textWidth : 0;
  const int iconW = icon ? iconWidth_ : 0;
  const int gap = text && icon ? spaceWidth : 0;
  int content = textW + iconW + gap;
  // Caps the content so that x cannot go negative: 70 needed in a width of 40 gives x = 0 when
  // centred, not -15.
  if (content > clientWidth)
    content = clientWidth;
  int x = 0;
  switch (alignment_) {
  case kLeft:
    x = gap;
    break;
  case kRight:
    x = clientWidth - content;
    break;
  // SetAlignment takes any int, and every value other than kLeft and kRight centres.
  default:
    x = (clientWidth - content) / 2;
    break;
  }
  Content result;
  result.draw = true;
  result.icon = {x, (clientHeight - iconHeight_) / 2};
  // With no icon, iconW and gap are both 0 and the text starts at x itself.
  result.textLeft = x + iconW + gap;
  return result;
}

}  // namespace customcontrols
