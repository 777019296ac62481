#pragma once

#include <string>
#include <vector>

#include "libribbon/ribbon_element.h"
#include "libribbon/tooltip_control.h"

// The ribbon layer's own element classes. Each keeps its enabled and checked states itself, so
// a command nobody handles never greys an element out; the toolkit backend shows what they
// hold. What the toolkit does on its own side (command-state updates that ask the frame, the
// routing frame while a pop-up is open, run-time class records for its copies, drawing into
// image strips) has no counterpart here: the backend draws from these objects.

namespace libribbon {

// How the wrappers enable elements and mark them for the quick-access customisation.
class IMFCCommonControl {
 public:
  virtual ~IMFCCommonControl() = default;
  virtual void SetDisabled(bool disabled) = 0;
  virtual bool IsDisabled() const = 0;
  virtual bool IsCustomizable() const = 0;
  virtual void SetCustomizable(bool customizable) = 0;
};

class CMFCCommonControlBase : public IMFCCommonControl {
 public:
  bool IsCustomizable() const override { return m_customizable; }
  void SetCustomizable(bool customizable) override { m_customizable = customizable; }

 private:
  bool m_customizable = false;
};

// An element class of the toolkit with the tooltip settings and the common-control face.
template <class T>
class CMFCRibbonControlImpl : public T, public CMFCTooltipControl, public CMFCCommonControlBase {
 public:
  CMFCRibbonControlImpl() = default;
  template <class Text, class A, class B>
  CMFCRibbonControlImpl(int commandId, Text&& text, A smallImage, B large)
      : T(commandId, std::forward<Text>(text), smallImage, large)
  {
  }

  // Without compact mode the element keeps its text when its panel runs short of room.
  bool HasCompactMode() const override { return m_compactModeAllowed && T::HasCompactMode(); }
  void SetCompactModeAllowed(bool allowed) { m_compactModeAllowed = allowed; }
  bool IsCompactModeAllowed() const { return m_compactModeAllowed; }

  void SetDisabled(bool disabled) override
  {
    T::SetDisabledFlag(disabled);
    T::Redraw();
  }
  bool IsDisabled() const override { return T::IsDisabled(); }

 private:
  bool m_compactModeAllowed = true;
};

// The button family: sub-item count and images set or replaced in place.
template <class T>
class CMFCRibbonButtonImpl : public CMFCRibbonControlImpl<T> {
 public:
  using CMFCRibbonControlImpl<T>::CMFCRibbonControlImpl;

  virtual int GetSubItemsCount() const { return static_cast<int>(T::GetSubItems().size()); }

  // An image already at the element's index is overwritten in place and keeps the index;
  // otherwise the bitmap is appended and its index taken (the list's first slot is never
  // used, so index 0 still means a second add). Always true: a refused bitmap leaves -1.
  virtual bool SetImage(const CRibbonBitmap& bitmap, bool large)
  {
    CRibbonImageList& list = T::GetImageList(large);
    const int index = T::GetImageIndex(large);
    if (index != -1 && list.Replace(index, bitmap)) {
      T::Redraw();
      return true;
    }
    int added = list.Add(bitmap);
    if (added == 0)
      added = list.Add(bitmap);
    T::SetImageIndex(added, large);
    T::SetDefaultMenuLook(T::IsCompactMode() || T::IsIntermediateMode());
    return true;
  }
};

// Common to the two checkable button kinds.
template <class T>
class CCheckableButtonImpl : public CMFCRibbonButtonImpl<T> {
 public:
  using CMFCRibbonButtonImpl<T>::CMFCRibbonButtonImpl;

  bool IsChecked() const override { return m_checked; }
  bool IsCheckable() const override { return m_checkable; }
  // Through OnCheck, so a button that cannot be checked stays unchecked.
  void SetChecked(bool checked) { this->OnCheck(checked); }
  void SetCheckable(bool checkable)
  {
    m_checkable = checkable;
    this->OnCheck(m_checked);
  }
  void OnCheck(bool check) override { m_checked = m_checkable && check; }

 protected:
  void SetCheckedField(bool checked) { m_checked = checked; }
  void SetCheckableField(bool checkable) { m_checkable = checkable; }

 private:
  bool m_checked = false;
  bool m_checkable = false;
};

class CMFCRibbonButtonEx : public CCheckableButtonImpl<CRibbonButtonElement> {
 public:
  // 0 on a panel, 1 inside a buttons group; a sub-item takes its parent's.
  enum LayoutKind { LayoutPanel = 0, LayoutGroup = 1 };

  CMFCRibbonButtonEx(int commandId, const std::wstring& text, int smallImage, int largeImage)
      : CCheckableButtonImpl(commandId, text, smallImage, largeImage)
  {
  }

  int GetLayoutKind() const { return m_layoutKind; }
  void SetLayoutKind(int kind) { m_layoutKind = kind; }
  const std::wstring& GetGroupLabel() const { return m_groupLabel; }
  void SetGroupLabel(const std::wstring& label) { m_groupLabel = label; }

  // A check button toggles on every click; any other stays unchecked.
  void OnClick() override { OnCheck(!IsChecked()); }

  // In a group a button with text starts with its label shown (small image and text).
  void SetInitialMode(bool oneRow)
  {
    if (m_layoutKind == LayoutGroup && !GetText().empty()) {
      SetIntermediateMode(true);
      SetCompactMode(false);
      return;
    }
    SetCompactMode(oneRow);
    SetIntermediateMode(false);
  }

  void CopyFrom(const CRibbonBaseElement& source) override
  {
    if (const auto* button = dynamic_cast<const CMFCRibbonButtonEx*>(&source)) {
      CMFCTooltipControl::CopyFrom(*button);
      SetCheckableField(button->IsCheckable());
      SetCheckedField(button->IsChecked());
      m_layoutKind = button->m_layoutKind;
      m_groupLabel = button->m_groupLabel;
    }
    CRibbonButtonElement::CopyFrom(source);
  }

 private:
  int m_layoutKind = LayoutPanel;
  std::wstring m_groupLabel;
};

// Lets the two templates apply to the application menu's button kind.
class CMFCRibbonMainPanelButtonBase : public CRibbonMainPanelButtonElement {
 public:
  CMFCRibbonMainPanelButtonBase(int commandId, const std::wstring& text, int image, int)
      : CRibbonMainPanelButtonElement(commandId, text, image)
  {
  }
};

class CMFCRibbonMainPanelButtonEx : public CCheckableButtonImpl<CMFCRibbonMainPanelButtonBase> {
 public:
  CMFCRibbonMainPanelButtonEx(int commandId, const std::wstring& text, int image)
      : CCheckableButtonImpl(commandId, text, image, -1)
  {
  }
  // Toggles whether or not the button is checkable.
  void OnClick() override { SetCheckedField(!IsChecked()); }
};

// The label at the bottom of the undo list.
class CRibbonUndoLabel : public CRibbonButtonElement {
 public:
  explicit CRibbonUndoLabel(const std::wstring& text) : CRibbonButtonElement(0, text) {}
};

// Undo or redo with its list of actions (most recent first) and the label under it. The
// enabled state is its own; the last button activated is recorded for the command handler.
class CMFCRibbonUndoButtonEx : public CMFCRibbonButtonImpl<CRibbonUndoButtonElement> {
 public:
  static constexpr int kRedoCommand = 57644;

  CMFCRibbonUndoButtonEx() : CMFCRibbonUndoButtonEx(0, std::wstring(), -1, -1) {}
  CMFCRibbonUndoButtonEx(int commandId, const std::wstring& text, int smallImage, int largeImage);
  ~CMFCRibbonUndoButtonEx() override;

  // "{N}" in the many-actions text marks the count.
  void SetActionTexts(const std::wstring& one, const std::wstring& many, const std::wstring& cancel);
  const std::wstring& GetOneActionText() const { return m_oneAction; }
  const std::wstring& GetManyActionsFormat() const { return m_manyActions; }
  const std::wstring& GetCancelText() const { return m_cancel; }

  void AddAction(const std::wstring& text);
  // Only the first n stay; nothing when n is not below the count.
  void KeepActions(int n);
  // The first n go; nothing unless 1 <= n <= the count.
  void RemoveActions(int n);
  const std::vector<std::wstring>& GetActions() const { return m_actions; }

  void SetMaxMenuWidth(int width) { m_maxMenuWidth = width; }
  int GetMaxMenuWidth() const { return m_maxMenuWidth; }
  int GetCommandId() const { return m_commandId; }

  // The own flag only; what is shown follows at the next command update.
  void SetDisabled(bool disabled) override { m_ownDisabled = disabled ? 1 : 0; }
  bool IsDisabled() const override { return m_ownDisabled != 0; }
  // The toolkit's flag follows the own one; a quick-access copy first takes everything from
  // its source, keeping its own chosen count.
  void OnUpdateCmdUI(const CMFCRibbonUndoButtonEx* source);
  void CopyFrom(const CRibbonBaseElement& source) override;

  // The user: a click on the face, the list opening, the mouse over entry index (the entries
  // up to it chosen).
  void OnClick() override;
  void OnShowPopupMenu();
  void NotifyHighlightListItem(int index);
  int GetChosenCount() const { return m_chosen; }
  // What the label under the list reads for the chosen count.
  std::wstring GetLabelText() const;
  // Widest text + 10 by the tallest action text; 0 x 0 until the list opens after a change.
  RibbonSize GetLabelSize() const { return m_labelSize; }

  // The chosen count of the last button activated (1 for a negative count or none); the
  // record is cleared.
  static int GetLastActionCount();

 private:
  void ListChanged();

  int m_commandId;
  int m_maxMenuWidth = -1;
  int m_ownDisabled = 1;
  std::wstring m_oneAction = L"Undo 1 Action";
  std::wstring m_manyActions = L"Undo %d Actions";
  std::wstring m_cancel = L"Cancel";
  std::vector<std::wstring> m_actions;
  int m_chosen = -1;
  RibbonSize m_labelSize;
};

// The edit box and the link keep the toolkit's disabled flag without repainting.
template <class T>
class CQuietCommonControl : public T, public CMFCCommonControlBase {
 public:
  using T::T;
  void SetDisabled(bool disabled) override { T::SetDisabledFlag(disabled); }
  bool IsDisabled() const override { return T::IsDisabled(); }
};

class CMFCRibbonEditEx : public CQuietCommonControl<CRibbonEditElement> {
 public:
  using CQuietCommonControl::CQuietCommonControl;
};

class CMFCRibbonLinkCtrlEx : public CQuietCommonControl<CRibbonLinkElement> {
 public:
  using CQuietCommonControl::CQuietCommonControl;
};

class CMFCRibbonApplicationButtonEx : public CRibbonApplicationButtonElement, public CMFCTooltipControl {};

}  // namespace libribbon
