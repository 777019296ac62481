/*
 * Puts the elements of the value controls behind the interfaces a program works with. Getters read
 * from the element, which holds the values, while setters change it and in several controls then
 * call ShowValue so that the bar follows. User actions come back the other way: in the check box,
 * slider, gallery and combo boxes, FireCommandEvent turns a command into the control's own event.
 * Commands that an element sends by itself, such as a preview, take the same road once
 * ConnectCommandSink has joined the element to the bar.
 */
#pragma once

#include <string>

#include "libribbon/gallery_element.h"
#include "libribbon/ribbon_buttons.h"
#include "libribbon/value_elements.h"

namespace libribbon {

// The element's own commands (a preview, a slider move) reach the bar's listener as clicks.
void ConnectCommandSink(IRibbonEx* ribbon, CCommandSender& element);

class CRibbonCheckBox : public CElementControl<IRibbonControlImpl<IControlEx<IRibbonCheckBox>>, CMFCRibbonCheckBoxEx> {
 public:
  CRibbonCheckBox(IRibbonEx* ribbon, const std::wstring& id);

  // The element turns its mark over before the command goes out, so a handler that calls IsChecked
  // here reads the new state.
  void FireCommandEvent() override { Dispatch(RibbonEventCheckBoxClick); }
  std::wstring GetText() override { return m_element->GetText(); }
  void SetText(const std::wstring& text) override;
  bool IsChecked() override { return m_element->IsChecked(); }
  void SetChecked(bool checked) override;

 protected:
  void SetDisabledHook(bool disabled) override { m_element->SetDisabledAndRedraw(disabled); }
};

// Range 0-100, page 10; the int setting of the factory gives the zoom buttons.
class CRibbonSlider : public CElementControl<IRibbonControlImpl<IControlEx<IRibbonSlider>>, CMFCRibbonSliderEx> {
 public:
  CRibbonSlider(IRibbonEx* ribbon, const std::wstring& id, int setting);

  void FireCommandEvent() override { Dispatch(RibbonEventSliderMove); }
  void SetRange(int minimum, int maximum) override
  {
    // The thumb's place depends on the range as well as on the position, so a new range has to be
    // shown too: position 50 is the middle of 0-100 but a quarter of the way along 0-200.
    m_element->SetRange(minimum, maximum);
    ShowValue();
  }
  int GetPageSize() override { return m_element->GetPageSize(); }
  void SetPageSize(int size) override
  {
    m_element->SetPageSize(size);
    ShowValue();
  }
  int GetPos() override { return m_element->GetPos(); }
  // The thumb is where the handlers are told it is.
  void SetPosAndNotify(int position) override
  {
    // The command goes out within this call, ahead of ShowValue and before the caller gets control
    // back.
    m_element->SetPosAndNotify(position);
    ShowValue();
  }
  bool IsSnapToMiddle() override { return m_element->IsSnapToMiddle(); }
  void SetSnapToMiddle(bool snap) override { m_element->SetSnapToMiddle(snap); }
  // -1 while nothing is pressed, otherwise 0 for the thumb, 1 for the track, 2 for zoom in and 3
  // for zoom out.
  int GetPressedPart() override { return m_element->GetPressedPart(); }

 protected:
  // Always enabled.
  void SetDisabledHook(bool) override {}
  bool IsDisabledHook() override { return false; }
};

// Owns the wrappers of its buttons; their elements belong to the group's element.
class CRibbonButtonsGroup
    : public CElementControl<IRibbonControlImpl<IControlEx<IRibbonButtonsGroup>>, CMFCRibbonButtonsGroupEx> {
 public:
  CRibbonButtonsGroup(IRibbonEx* ribbon, const std::wstring& id);

  // The group has no event of its own to raise, so a command that reaches it throws.
  void FireCommandEvent() override { ThrowNotImplemented(); }
  IRibbonButton* GetButton(unsigned index) override;
  IRibbonButton* AddButton(const std::wstring& id) override;
  int GetButtonCount() override { return static_cast<int>(m_buttons.size()); }

 protected:
  bool AttachToStatusBarHook(IRibbonStatusBarEx* statusBar, bool extended) override;
  void SetDisabledHook(bool disabled) override;
  bool IsDisabledHook() override { return m_disabled; }

 private:
  // The group's state lives in the wrapper: IsDisabledHook answers from this flag and does not ask
  // the element.
  bool m_disabled = false;
  // Deletes the wrappers with the group. As a member of this class it is destroyed before the base
  // that holds m_element, so no wrapper outlives the group's element through it.
  boost::ptr_vector<CRibbonButton> m_buttons;
};

class CRibbonGallery : public CButtonControl<IControlEx<IRibbonGallery>, CMFCRibbonGalleryEx> {
 public:
  CRibbonGallery(IRibbonEx* ribbon, const std::wstring& id);

  void FireCommandEvent() override { Dispatch(RibbonEventGalleryClick); }
  bool AddItem(const std::wstring& id, const std::wstring& group) override;
  bool SetItemImage(const std::wstring& id, const CRibbonBitmap& bitmap) override;
  bool SetItemImage(const std::wstring& id, const std::wstring& path) override;
  bool SetItemToolTip(const std::wstring& id, const std::wstring& text) override;
  bool RemoveItem(const std::wstring& id) override;
  // The id of the item, not its position; empty when nothing is selected.
  std::wstring GetSelectedItem() override { return m_element->GetSelectedGroupItem(); }
  bool SelectItem(const std::wstring& id) override;
  void SetButtonMode(bool buttonMode) override;
  void SetItemSize(int width, int height) override { m_element->SetItemSize(width, height); }
  // The general sub-item calls throw for a gallery; buttons under its palette are added with
  // AddMenuButton.
  IRibbonButton* AddSubButton(const std::wstring&, const std::wstring&, int) override { ThrowNotImplemented(); }
  IRibbonLabel* AddSubLabel(const std::wstring&, bool, int) override { ThrowNotImplemented(); }

  // A button under the palette in the drop-down; an index outside the menu appends.
  IRibbonButton* AddMenuButton(const std::wstring& id, const std::wstring& text, int index);

 private:
  bool Shown(bool changed);
};

class CRibbonColorPicker : public CButtonControl<IRibbonColorPickerEx, CMFCRibbonColorButtonEx> {
 public:
  CRibbonColorPicker(IRibbonEx* ribbon, const std::wstring& id, const std::wstring& text);

  void FireCommandEvent() override;
  void AddColorsGroup(const std::wstring& name, const std::vector<COLORREF>& colors, bool contiguousColumns) override
  {
    // Each call appends a group and palette indexes run on across groups: after a first group of
    // 10 colors, the next group starts at index 10.
    m_element->AddColorsGroup(name, colors, contiguousColumns);
  }
  void EnableOtherButton(const std::wstring& label) override { m_element->EnableOtherButton(label); }
  COLORREF GetColor() override { return m_element->GetColor(); }
  void SetColor(COLORREF color) override { m_element->SetColor(color); }
  COLORREF GetHighlightedColor() override { return m_element->GetHighlightedColor(); }
  bool IsHighlightNotification() override { return m_element->IsHighlightNotification(); }
  // Placed at the index among the picker's own sub-items; outside them it is appended.
  IRibbonButton* AddSubButton(const std::wstring& id, const std::wstring& text, int index) override;
  IRibbonLabel* AddSubLabel(const std::wstring&, bool, int) override { ThrowNotImplemented(); }
};

// The operations of both combo kinds over their elements.
template <class TElement>
class CComboControl : public CElementControl<IRibbonControlImpl<IControlEx<IRibbonComboBox>>, TElement> {
 public:
  using CElementControl<IRibbonControlImpl<IControlEx<IRibbonComboBox>>, TElement>::CElementControl;

  void FireCommandEvent() override
  {
    // One command serves both events, and the element's flag tells them apart. The flag is read at
    // the moment of dispatch, so this has to run while the element's notification is still in
    // progress.
    this->Dispatch(IsHighlightNotification() ? RibbonEventComboBoxPreview : RibbonEventComboBoxSelect);
  }
  int GetCount() override { return E()->GetCount(); }
  int AddItem(const std::wstring& text) override { return Shown(E()->AddItem(text, 0)); }
  void RemoveAllItems() override
  {
    E()->RemoveAllItems();
    this->ShowValue();
  }
  bool DeleteItem(int index) override { return Shown(E()->DeleteItem(index)); }
  // The element takes the index first and the text second. Index -1 inserts before the selected
  // item and fails when nothing is selected.
  bool InsertItem(const std::wstring& text, int index) override { return Shown(E()->InsertItem(index, text, 0)); }
  int GetCurSel() override { return E()->GetCurSel(); }
  bool SelectItem(int index) override { return Shown(E()->SelectItem(index)); }
  bool GetItem(int index, std::wstring& text) override
  {
    // The text is overwritten even on failure, where it becomes empty. The result from HasItem is
    // what separates an item with an empty text from an index that names no item; -1 does not
    // stand for the selected item here.
    text = E()->GetItem(index);
    return E()->HasItem(index);
  }
  void SetItemText(int index, const std::wstring& text) override
  {
    E()->SetItemText(index, text);
    this->ShowValue();
  }
  std::wstring GetEditText() override { return E()->GetEditText(); }
  void SetEditText(const std::wstring& text) override
  {
    E()->SetEditText(text);
    this->ShowValue();
  }
  void SetDropDownHeight(int height) override { E()->SetDropDownHeight(height); }
  std::wstring GetHighlightedItemText() override { return E()->GetHighlightedItemText(); }
  bool IsHighlightNotification() override { return E()->IsHighlightNotification(); }
  void EnableDropDownListResize(bool resizable) override { E()->EnableDropDownListResize(resizable); }

 protected:
  // The base class depends on the template parameter, so inherited members are found only through
  // this->.
  TElement* E() { return this->m_element.get(); }
  // The bar shows what the program changed at once.
  template <class Result>
  Result Shown(Result result)
  {
    // The element has already been changed, because the argument is evaluated before this call. A
    // refused change is shown as well, and its result passes through untouched: an insert at index
    // 9 into three items still returns false.
    this->ShowValue();
    return result;
  }
};

class CRibbonComboBox : public CComboControl<CMFCRibbonComboBoxEx> {
 public:
  CRibbonComboBox(IRibbonEx* ribbon, const std::wstring& id, const std::wstring& label, bool hasEditBox, int width);

 protected:
  // The edit field follows at once, as the command update would make it.
  void SetDisabledHook(bool disabled) override
  {
    // The flag has to be set first, since OnUpdateCmdUI derives the edit field's state from it.
    // Before the edit field exists the second call does nothing, and a later command update brings
    // the field into line.
    m_element->SetDisabled(disabled);
    m_element->OnUpdateCmdUI();
  }
};

class CRibbonFontComboBox : public CComboControl<CMFCRibbonFontComboBoxEx> {
 public:
  CRibbonFontComboBox(IRibbonEx* ribbon, const std::wstring& id);

 protected:
  void SetDisabledHook(bool disabled) override
  {
    // Same order as in CRibbonComboBox: the flag first, then the edit field that is derived from
    // it.
    m_element->SetDisabledAndRedraw(disabled);
    m_element->OnUpdateCmdUI();
  }
};

}  // namespace libribbon
