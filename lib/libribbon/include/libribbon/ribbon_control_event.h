#pragma once

namespace libribbon {

// The codes a control's command event carries; a handler's filter of 0 takes every code.
enum RibbonControlEvent {
  RibbonEventAll = 0,
  RibbonEventButtonClick = 1,
  RibbonEventCheckBoxClick = 2,
  RibbonEventComboBoxSelect = 3,
  RibbonEventGalleryClick = 4,
  RibbonEventColorPickerColor = 5,
  RibbonEventColorPickerAutomatic = 6,
  RibbonEventColorPickerOther = 7,
  RibbonEventComboBoxPreview = 8,
  RibbonEventUndoRedo = 9,
  RibbonEventSliderMove = 10,
};

}  // namespace libribbon
