#pragma once
// The column of destination buttons at the side of the publish dialog: one button selected at
// a time, and a notification when the user selects another. The view is CDestinationPanelView,
// which moves and repaints the buttons as this says.

#include <functional>
#include <memory>
#include <vector>

#include "pyxtal_commons/destination_button.h"

namespace pyxtal_commons {

class CDestinationPanel {
public:
  // The panel's client width; the button widths are clamped to it.
  void Attach(int clientWidth);

  void SetBackgroundColor(COLORREF color) { background_ = color; }
  void SetTextColors(COLORREF normal, COLORREF selected);
  void SetFrameColors(COLORREF first, COLORREF second);
  void SetButtonHeight(int pixels) { buttonHeight_ = pixels; }
  void SetButtonWidths(int normal, int selected);
  // Which pictures the view holds for buttons added later.
  void SetButtonPictures(bool normal, bool hot) { hasNormal_ = normal; hasHot_ = hot; }

  std::shared_ptr<CDestinationButton> AddButton();
  // Selects by code; no notification.
  void SelectButton(int index);
  // A click on a button. Selecting another one calls the listener (the parent's notice, code
  // 1); a click on the selected button changes nothing. True when the listener was called.
  bool OnButtonClicked(int index);
  void SetSelectionListener(std::function<void()> listener) { listener_ = std::move(listener); }

  int GetButtonCount() const { return static_cast<int>(buttons_.size()); }
  int GetSelectedIndex() const { return selected_; }
  // Throws std::out_of_range for an index at or beyond the count.
  int GetButtonId(int index) const;
  const std::vector<std::shared_ptr<CDestinationButton>>& GetButtons() const { return buttons_; }

  int GetButtonHeight() const { return buttonHeight_; }
  int GetNormalWidth() const { return normalWidth_; }
  int GetSelectedWidth() const { return selectedWidth_; }
  COLORREF GetSecondFrameColor() const { return frameSecond_; }

  // The button below the selected one shows the neighbour picture across its top.
  static constexpr bool kNeighbourMark = true;

private:
  int clientWidth_ = 0;
  COLORREF background_ = 0xB4B4B4;
  COLORREF textNormal_ = 0;
  COLORREF textSelected_ = 0;
  COLORREF frameFirst_ = 0xFFFFFF;
  COLORREF frameSecond_ = 0;
  int buttonHeight_ = 60;
  int normalWidth_ = 150;
  int selectedWidth_ = 170;
  bool hasNormal_ = false;
  bool hasHot_ = false;
  std::vector<std::shared_ptr<CDestinationButton>> buttons_;
  int selected_ = -1;
  std::function<void()> listener_;
};

}  // namespace pyxtal_commons
