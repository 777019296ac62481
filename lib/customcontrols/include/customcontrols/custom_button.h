#pragma once
// The picture button and the text button: their state and what they draw where. The toolkit's
// views (customcontrols_wx) feed them events and paint what they answer.

#include <string>

#include "customcontrols/geometry.h"

namespace customcontrols {

constexpr unsigned VK_SPACE = 0x20;

// What a state change asks of the view.
struct ButtonEffect {
  bool repaint = false;
  bool clicked = false;  // the button's command fires
  bool operator==(const ButtonEffect&) const = default;
};

// Which of the button's pictures is drawn.
enum class ButtonFace {
  None,           // nothing is drawn
  Themed,         // the desktop's push button face (this platform has no themes: nothing)
  Normal,
  NormalShifted,  // the normal picture one pixel right and down: pressed without a pressed picture
  Hot,
  Pressed,
  Disabled,
};

class CCustomButton {
public:
  // redrawOnChange false: every mouse move while pressed repaints.
  explicit CCustomButton(bool redrawOnChange);
  virtual ~CCustomButton() = default;

  // The size every picture is drawn at, and which pictures the view holds.
  void SetImages(int width, int height, bool normal, bool hot, bool pressed, bool disabled);
  int GetPictureWidth() const { return pictureWidth_; }
  int GetPictureHeight() const { return pictureHeight_; }

  // Events; the view takes and releases the mouse capture itself and reports it here.
  virtual ButtonEffect OnFocus(bool gained);
  virtual ButtonEffect OnKeyDown(unsigned key);
  virtual ButtonEffect OnKeyUp(unsigned key);
  // inside: the pointer is over the button; captured: the button holds the mouse.
  virtual ButtonEffect OnMouseMove(bool inside, bool captured);
  virtual ButtonEffect OnMouseLeave();
  // After the view took the capture (captured says whether it got it).
  virtual ButtonEffect OnLButtonDown(bool captured);
  virtual ButtonEffect OnLButtonDblClk();
  // Before the view releases the capture.
  virtual ButtonEffect OnLButtonUp(bool inside);
  virtual ButtonEffect OnCaptureChanged();

  bool IsHot() const { return hot_; }
  bool IsFocused() const { return focused_; }
  bool IsPressed() const { return pressed_; }
  // Whether the button's state can take a press at all.
  virtual bool AcceptsPress() const { return true; }

  ButtonFace ChooseFace(bool enabled) const;
  // Where a picture goes: centred in the client area (NormalShifted adds one pixel each way).
  Point PicturePosition(int clientWidth, int clientHeight, ButtonFace face) const;

protected:
  void ClearPressed() { pressed_ = false; }

private:
  bool redrawOnChange_;
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  bool hasNormal_ = false;
  bool hasHot_ = false;
  bool hasPressed_ = false;
  bool hasDisabled_ = false;
  bool hot_ = false;
  bool focused_ = false;
  bool pressed_ = false;
};

// The text button: a text in the message font, an optional icon left of it, alignment, a flat
// face and a link mode (underline and hand cursor while hovered).
class CCustomButtonEx : public CCustomButton {
public:
  enum Alignment { kLeft = 0, kCentre = 1, kRight = 2 };
  static constexpr COLORREF kDefaultColor = 0xFFFFFFFFu;  // the drawing's current colour

  CCustomButtonEx();

  // Font settings count until the font is first used (the first paint).
  void SetFontSize(int pixels) { fontSize_ = pixels; }
  void SetFontFace(const std::wstring& face) { fontFace_ = face; }
  void SetTextColor(COLORREF color) { textColor_ = color; }
  void SetAlignment(int alignment) { alignment_ = alignment; }
  void SetFlat(bool flat) { flat_ = flat; }
  void SetLinkMode(bool link) { linkMode_ = link; }
  void SetText(const std::wstring& text) { text_ = text; }
  void SetIcon(int width, int height) { iconWidth_ = width; iconHeight_ = height; }

  const std::wstring& GetText() const { return text_; }
  COLORREF GetTextColor() const { return textColor_; }
  bool IsFlat() const { return flat_; }
  bool IsLinkMode() const { return linkMode_; }
  bool HasIcon() const { return iconWidth_ > 0 && iconHeight_ > 0; }
  // The text counts only when the button keeps its text and it is not empty.
  bool HasText() const { return keepText_ && !text_.empty(); }

  struct Font {
    int size = -1;  // pixels; -1: the message font's
    std::wstring face;  // empty: the message font's
    bool operator==(const Font&) const = default;
  };
  // The font, fixed at its first use.
  const Font& GetFont();
  bool UsesUnderlinedFont() const { return linkMode_ && IsHot(); }
  bool ShowsHandCursor() const { return linkMode_ && IsHot(); }

  struct Content {
    bool draw = false;
    Point icon;  // where the icon goes, when there is one
    int textLeft = 0;  // the text runs from here to the right edge, centred vertically
    bool operator==(const Content&) const = default;
  };
  // Where icon and text go, given the text's width and the width of one blank.
  Content Layout(int clientWidth, int clientHeight, int textWidth, int spaceWidth) const;

private:
  bool keepText_ = true;
  int fontSize_ = -1;
  COLORREF textColor_ = kDefaultColor;
  std::wstring fontFace_;
  int alignment_ = kCentre;
  bool flat_ = false;
  bool linkMode_ = false;
  std::wstring text_;
  int iconWidth_ = 0;
  int iconHeight_ = 0;
  bool fontFixed_ = false;
  Font font_;
};

}  // namespace customcontrols
