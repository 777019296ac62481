#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "libribbon/ribbon_control.h"

namespace libribbon {

class CRibbonBaseElement;
class IRibbonLabel;

// The button family: button, application-menu button, hyperlink, undo and redo button,
// gallery, colour picker. An operation a kind does not support throws std::logic_error.
class IRibbonButton : public IRibbonControl {
 public:
  virtual std::wstring GetText() = 0;
  virtual void SetText(const std::wstring& text) = 0;
  // 16 x 16, or 32 x 32 when large; false when the file cannot be loaded. Throws
  // kmtutils::error for a path that cannot be made absolute.
  virtual bool SetImage(const std::wstring& path, bool large) = 0;
  // A 32-bit picture with alpha; the control keeps a prepared copy.
  virtual bool SetImage(const CRibbonBitmap& bitmap, bool large) = 0;
  virtual void ResetImageIndex(bool large) = 0;
  virtual void SetImageIndex(int index, bool large) = 0;
  virtual bool IsChecked() = 0;
  virtual void SetChecked(bool checked) = 0;
  virtual bool IsCheckable() = 0;
  virtual void SetCheckable(bool checkable) = 0;
  // An index outside the menu appends.
  virtual IRibbonButton* AddSubButton(const std::wstring& id, const std::wstring& text, int index) = 0;
  virtual IRibbonLabel* AddSubLabel(const std::wstring& text, bool multiLine, int index) = 0;
  // The menu's items, also those no control made.
  virtual int GetSubItemCount() = 0;
  // The control of a sub-item this button made; null outside the list.
  virtual IRibbonControl* GetSubItem(int index) = 0;
  // The controls go; their items stay in the menu without a control behind them.
  virtual void RemoveSubItems(const std::wstring& id) = 0;
  virtual bool IsDefaultCommand() = 0;
  virtual void SetDefaultCommand(bool isDefault) = 0;
  virtual void AddToQuickAccessToolBar() = 0;
  virtual void SetAlwaysShowDescription(bool show) = 0;
  virtual void AllowCompactMode(bool allow) = 0;
};

class IRibbonMainPanelButton : public IRibbonButton {
 public:
  virtual void SetSmallImageIndex(int index) = 0;
};

// Undo and redo: the action list under the button, most recent first. The list operations
// refresh the quick-access strip at once.
class IRibbonUndoRedoButton : public IRibbonButton {
 public:
  virtual void AddAction(const std::wstring& text) = 0;
  // How many steps the user chose at the last activation of any undo or redo button (1 for a
  // face click or none); asking clears the record.
  virtual int GetLastActionCount() = 0;
  virtual void RemoveActions(int n) = 0;
  // "{N}" in the many-actions text marks the count.
  virtual void SetActionTexts(const std::wstring& one, const std::wstring& many, const std::wstring& cancel) = 0;
  virtual void SetMaxMenuWidth(int width) = 0;  // -1 for none
  virtual void KeepActions(int n) = 0;
};

using COLORREF = std::uint32_t;

class IRibbonCheckBox : public IRibbonControl {
 public:
  virtual std::wstring GetText() = 0;
  virtual void SetText(const std::wstring& text) = 0;
  virtual bool IsChecked() = 0;
  virtual void SetChecked(bool checked) = 0;
};

class IRibbonSlider : public IRibbonControl {
 public:
  virtual void SetRange(int minimum, int maximum) = 0;
  virtual int GetPageSize() = 0;
  virtual void SetPageSize(int size) = 0;
  virtual int GetPos() = 0;
  // Clamped to the range; the handlers hear it as a user's move.
  virtual void SetPosAndNotify(int position) = 0;
  virtual bool IsSnapToMiddle() = 0;
  virtual void SetSnapToMiddle(bool snap) = 0;
  virtual int GetPressedPart() = 0;  // -1 for none
};

class IRibbonButtonsGroup : public IRibbonControl {
 public:
  virtual IRibbonButton* GetButton(unsigned index) = 0;  // null when out of range
  virtual IRibbonButton* AddButton(const std::wstring& id) = 0;
  virtual int GetButtonCount() = 0;
};

// Items are named by string ids in named groups; each answer is false when the gallery
// refused (an unknown id, a duplicate id to add).
class IRibbonGallery : public IRibbonButton {
 public:
  virtual bool AddItem(const std::wstring& id, const std::wstring& group) = 0;
  virtual bool SetItemImage(const std::wstring& id, const CRibbonBitmap& bitmap) = 0;
  // False also when the file cannot be read.
  virtual bool SetItemImage(const std::wstring& id, const std::wstring& path) = 0;
  virtual bool SetItemToolTip(const std::wstring& id, const std::wstring& text) = 0;
  virtual bool RemoveItem(const std::wstring& id) = 0;
  virtual std::wstring GetSelectedItem() = 0;  // empty for none
  virtual bool SelectItem(const std::wstring& id) = 0;
  virtual void SetButtonMode(bool buttonMode) = 0;
  virtual void SetItemSize(int width, int height) = 0;
};

class IRibbonColorPicker : public IRibbonButton {
 public:
  virtual void AddColorsGroup(const std::wstring& name, const std::vector<COLORREF>& colors,
                              bool contiguousColumns) = 0;
  virtual void EnableOtherButton(const std::wstring& label) = 0;
  virtual COLORREF GetColor() = 0;
  virtual void SetColor(COLORREF color) = 0;
  virtual COLORREF GetHighlightedColor() = 0;  // 0xFFFFFFFF for none
  // True while a colour under the mouse is being previewed.
  virtual bool IsHighlightNotification() = 0;
};

// The combo box and the font combo box.
class IRibbonComboBox : public IRibbonControl {
 public:
  virtual int GetCount() = 0;
  virtual int AddItem(const std::wstring& text) = 0;
  virtual void RemoveAllItems() = 0;
  virtual bool DeleteItem(int index) = 0;
  // Before the item at the index, -1 before the selected one; false when the index names no
  // item.
  virtual bool InsertItem(const std::wstring& text, int index) = 0;
  virtual int GetCurSel() = 0;
  virtual bool SelectItem(int index) = 0;
  // False with an empty text when the index names no item.
  virtual bool GetItem(int index, std::wstring& text) = 0;
  virtual void SetItemText(int index, const std::wstring& text) = 0;
  virtual std::wstring GetEditText() = 0;
  virtual void SetEditText(const std::wstring& text) = 0;
  virtual void SetDropDownHeight(int height) = 0;
  virtual std::wstring GetHighlightedItemText() = 0;
  // True while an item under the mouse is being previewed.
  virtual bool IsHighlightNotification() = 0;
  virtual void EnableDropDownListResize(bool resizable) = 0;
};

class IRibbonHyperLink : public IRibbonButton {};
class IRibbonEditBox : public IRibbonControl {};
class IRibbonSeparator : public IRibbonControl {};

class IRibbonLabel : public IRibbonControl {
 public:
  virtual std::wstring GetText() = 0;
  // In the status bar the bar is laid out and repainted at once; on a tab panel nothing moves.
  virtual void SetText(const std::wstring& text) = 0;
};

// A control kind with the element it holds; the element stays valid while it lives.
template <class TKind>
class IControlEx : public TKind {
 public:
  virtual CRibbonBaseElement* GetElement() = 0;
};

class CMFCRibbonButtonEx;

class IRibbonButtonEx : public IControlEx<IRibbonButton> {
 public:
  virtual CMFCRibbonButtonEx* GetButtonElement() = 0;
};

class IRibbonUndoRedoButtonEx : public IControlEx<IRibbonUndoRedoButton> {};

class IRibbonColorPickerEx : public IControlEx<IRibbonColorPicker> {};

class IRibbonLabelEx : public IControlEx<IRibbonLabel> {
 public:
  // The label's element now belongs to the parent it is about to be given to.
  virtual void MarkHandedOver() = 0;
};

}  // namespace libribbon
