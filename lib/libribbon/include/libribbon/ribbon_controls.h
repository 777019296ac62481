#pragma once

#include <string>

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

// The action list of undo and redo comes with their toolkit extension.
class IRibbonUndoRedoButton : public IRibbonButton {};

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

class IRibbonLabelEx : public IControlEx<IRibbonLabel> {
 public:
  // The label's element now belongs to the parent it is about to be given to.
  virtual void MarkHandedOver() = 0;
};

}  // namespace libribbon
