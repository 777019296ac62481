/*
 * Keeps a column of buttons stacked from the top, with one selected as soon as any exists. The
 * panel holds the colours and sizes and copies them into each button it adds; later colour or
 * height changes do not reach existing buttons, while new widths do. Clicks and code both go
 * through SelectButton, which moves the selection and the mark below it, but only a click calls
 * the listener.
 */
#include "pyxtal_commons/destination_panel.h"

#include <algorithm>
#include <stdexcept>

namespace pyxtal_commons {

void CDestinationButton::Attach(const Rect& windowRect)
{
  normalRect_ = windowRect;
  selectedRect_ = windowRect;
  selected_ = false;
}

// Only the left edges move: with the right edge at 170, widths 150 and 170 give lefts of 20 and 0.
void CDestinationButton::SetWidths(int normal, int selected)
{
  normalRect_.left = normalRect_.right - normal;
  selectedRect_.left = selectedRect_.right - selected;
}

void CDestinationButton::SetTextColors(COLORREF normal, COLORREF selected)
{
  textNormal_ = customcontrols::ToArgb(normal);
  textSelected_ = customcontrols::ToArgb(selected);
}

void CDestinationButton::SetFrameColors(COLORREF first, COLORREF second)
{
  frameFirst_ = customcontrols::ToArgb(first);
  frameSecond_ = customcontrols::ToArgb(second);
}

customcontrols::ButtonEffect CDestinationButton::OnCaptureChanged()
{
  if (selected_)
    return CCustomButton::OnCaptureChanged();
  // The empty effect is what spares the repaint; a selected button takes the base class's handling
  // instead.
  ClearPressed();
  return {};
}

Point CDestinationButton::TextPosition(int clientHeight, int textHeight) const
{
  return {11 + (HasIcon() ? iconWidth_ + 15 : 0), (clientHeight - textHeight) / 2};
}

std::vector<CDestinationButton::Line> CDestinationButton::FrameLines(int width, int height) const
{
  // Lines run on the last pixel inside the window: a 150 by 60 button uses 149 and 59.
  const int w = width - 1;
  const int h = height - 1;
  std::vector<Line> lines;
  if (!selected_)
    lines.push_back({{w, 0}, {w, h}, frameSecond_});
  lines.push_back({{w, h}, {0, h}, frameSecond_});
  lines.push_back({{0, h}, {0, 0}, frameSecond_});
  // The top edge takes the second colour on the selected button and on the one right below it, the
  // first colour elsewhere.
  lines.push_back({{0, 0}, {w, 0}, selected_ || neighbourMark_ ? frameSecond_ : frameFirst_});
  return lines;
}

void CDestinationPanel::Attach(int clientWidth)
{
  // Attach must come before widths are set or buttons added, because the client width starts at 0
  // and would clamp every width to 0. It only narrows the stored widths, so a wider panel does not
  // bring back a larger earlier value.
  clientWidth_ = clientWidth;
  normalWidth_ = std::min(normalWidth_, clientWidth_);
  selectedWidth_ = std::min(selectedWidth_, clientWidth_);
}

void CDestinationPanel::SetTextColors(COLORREF normal, COLORREF selected)
{
  textNormal_ = normal;
  textSelected_ = selected;
}

void CDestinationPanel::SetFrameColors(COLORREF first, COLORREF second)
{
  frameFirst_ = first;
  frameSecond_ = second;
}

void CDestinationPanel::SetButtonWidths(int normal, int selected)
{
  normalWidth_ = std::min(normal, clientWidth_);
  selectedWidth_ = std::min(selected, clientWidth_);
  for (const auto& button : buttons_)
    button->SetWidths(normalWidth_, selectedWidth_);
}

std::shared_ptr<CDestinationButton> CDestinationPanel::AddButton()
{
  auto button = std::make_shared<CDestinationButton>();
  const int top = buttonHeight_ * GetButtonCount();
  button->Attach({clientWidth_ - normalWidth_, top, clientWidth_, top + buttonHeight_});
  button->SetImages(normalWidth_, buttonHeight_, hasNormal_, hasHot_, false, false);
  button->SetBackgroundColor(background_);
  button->SetTextColors(textNormal_, textSelected_);
  button->SetFrameColors(frameFirst_, frameSecond_);
  // Attach gave both rectangles the normal width; this stretches the selected one to its own.
  button->SetWidths(normalWidth_, selectedWidth_);
  buttons_.push_back(button);
  // The button must already be in the list here, since SelectButton checks the index against the
  // count. The first button becomes selected without a notification.
  if (selected_ < 0)
    SelectButton(0);
  else if (selected_ + 1 == GetButtonCount() - 1)
    button->SetNeighbourMark(kNeighbourMark);  // it stands right below the selected one
  return button;
}

void CDestinationPanel::SelectButton(int index)
{
  if (index < 0 || index >= GetButtonCount())
    return;
  const int old = selected_;
  selected_ = index;
  buttons_[index]->SetSelected(true);
  // Going from button 1 to 2 takes the mark off 2 and puts it on 3. Selecting the same button
  // again skips this and just sets its state anew.
  if (old >= 0 && old != index) {
    buttons_[old]->SetSelected(false);
    if (old + 1 < GetButtonCount())
      buttons_[old + 1]->SetNeighbourMark(false);
  }
  if (index + 1 < GetButtonCount())
    buttons_[index + 1]->SetNeighbourMark(kNeighbourMark);
}

bool CDestinationPanel::OnButtonClicked(int index)
{
  if (index < 0 || index >= GetButtonCount() || index == selected_)
    return false;
  // The selection changes before the listener runs, so the listener already reads the new index.
  SelectButton(index);
  if (listener_)
    listener_();
  return true;
}

int CDestinationPanel::GetButtonId(int index) const
{
  // Negative indexes throw too, so passing the selected index of an empty panel, -1, throws.
  if (index < 0 || index >= GetButtonCount())
    throw std::out_of_range("destination button index out of range");
  return buttons_[index]->GetId();
}

}  // namespace pyxtal_commons
