#pragma once

#include <string>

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

  bool IsChecked() const { return m_checked; }
  bool IsCheckable() const { return m_checkable; }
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

class CMFCRibbonUndoButtonEx : public CMFCRibbonButtonImpl<CRibbonUndoButtonElement> {
 public:
  CMFCRibbonUndoButtonEx(int commandId, const std::wstring& text, int smallImage, int largeImage)
      : CMFCRibbonButtonImpl(commandId, text, smallImage, largeImage)
  {
  }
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
