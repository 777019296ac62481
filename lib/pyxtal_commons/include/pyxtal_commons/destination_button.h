#pragma once
// One button of the publish dialog's destination column: its selection, neighbour mark,
// colours and the geometry of what it draws. The view is CDestinationButtonView.

#include <memory>
#include <string>
#include <vector>

#include <customcontrols/custom_button.h>
#include <customcontrols/geometry.h>

namespace pyxtal_commons {

using customcontrols::ARGB;
using customcontrols::COLORREF;
using customcontrols::Point;
using customcontrols::Rect;

class CDestinationButton : public customcontrols::CCustomButton {
public:
  static constexpr int kTextPixels = 15;
  static constexpr const wchar_t* kFontFace = L"Arial";

  CDestinationButton() : CCustomButton(true) {}

  // Takes the window's rectangle in the panel as both the normal and the selected one.
  void Attach(const Rect& windowRect);
  // Each rectangle keeps its right edge; a selected button reaches further left.
  void SetWidths(int normal, int selected);
  void SetSelected(bool selected) { selected_ = selected; }
  bool IsSelected() const { return selected_; }
  // Where the window stands now.
  const Rect& GetRect() const { return selected_ ? selectedRect_ : normalRect_; }
  void SetNeighbourMark(bool mark) { neighbourMark_ = mark; }
  bool HasNeighbourMark() const { return neighbourMark_; }

  void SetBackgroundColor(COLORREF color) { background_ = customcontrols::ToArgb(color); }
  void SetTextColors(COLORREF normal, COLORREF selected);
  void SetFrameColors(COLORREF first, COLORREF second);
  ARGB GetBackgroundColor() const { return background_; }
  ARGB GetTextColor() const { return selected_ ? textSelected_ : textNormal_; }

  void SetIconSize(int width, int height) { iconWidth_ = width; iconHeight_ = height; }
  bool HasIcon() const { return iconWidth_ > 0 && iconHeight_ > 0; }
  void SetText(const std::wstring& text) { text_ = text; }
  const std::wstring& GetText() const { return text_; }
  void SetId(int id) { id_ = id; }
  int GetId() const { return id_; }

  // A selected button cannot be pressed; losing the capture unpresses without a repaint.
  bool AcceptsPress() const override { return !selected_; }
  customcontrols::ButtonEffect OnCaptureChanged() override;

  Point IconPosition(int clientHeight) const { return {15, (clientHeight - iconHeight_) / 2}; }
  Point TextPosition(int clientHeight, int textHeight) const;

  struct Line {
    Point from;
    Point to;
    ARGB color = 0;
    bool operator==(const Line&) const = default;
  };
  // The one-pixel frame: no right edge when selected, so the button opens into the page.
  std::vector<Line> FrameLines(int width, int height) const;

private:
  ARGB background_ = 0xFFB4B4B4;
  ARGB textNormal_ = 0xFF000000;
  ARGB textSelected_ = 0xFF000000;
  ARGB frameFirst_ = 0xFFFFFFFF;
  ARGB frameSecond_ = 0xFF000000;
  bool selected_ = false;
  int iconWidth_ = 0;
  int iconHeight_ = 0;
  std::wstring text_;
  Rect normalRect_;
  Rect selectedRect_;
  bool neighbourMark_ = false;
  int id_ = -1;
};

}  // namespace pyxtal_commons
