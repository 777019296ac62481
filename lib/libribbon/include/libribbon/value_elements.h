#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "libribbon/element_extensions.h"

// The elements of the value controls: check box, slider, buttons group, colour button and the
// two combo boxes. The toolkit backend calls their notification operations (a highlighted
// list entry, a mouse step on the slider) as the user acts; the elements keep every value.

namespace libribbon {

using COLORREF = std::uint32_t;
constexpr COLORREF kNoColor = 0xFFFFFFFF;

// How an element sends its own command at once (a preview, a slider step): the wrapper
// connects it to the bar, which hands it to its listener as a click. Commands 0 and -1, or no
// connection, send nothing.
class CCommandSender {
 public:
  using Sink = std::function<void(int)>;
  void SetCommandSink(Sink sink) { m_sink = std::move(sink); }

 protected:
  void SendCommand(int commandId) const
  {
    if (commandId != 0 && commandId != -1 && m_sink)
      m_sink(commandId);
  }

 private:
  Sink m_sink;
};

class CMFCRibbonCheckBoxEx : public CRibbonButtonElement, public CMFCTooltipControl {
 public:
  CMFCRibbonCheckBoxEx(int commandId, const std::wstring& text) : CRibbonButtonElement(commandId, text) {}
  bool IsChecked() const override { return m_checked; }
  bool IsCheckable() const override { return true; }
  void SetChecked(bool checked) { m_checked = checked; }
  // A click turns the box over before the command goes out.
  void OnClick() override { m_checked = !m_checked; }
  // The toolkit flag itself, repainted.
  void SetDisabledAndRedraw(bool disabled)
  {
    SetDisabledFlag(disabled);
    Redraw();
  }

 private:
  bool m_checked = false;
};

// The buttons of a group: it owns their elements once they are added.
class CMFCRibbonButtonsGroupEx : public CRibbonBaseElement, public CMFCTooltipControl {
 public:
  void AddButton(CRibbonBaseElement* button) { m_buttons.emplace_back(button); }
  const std::vector<std::unique_ptr<CRibbonBaseElement>>& GetButtons() const { return m_buttons; }
  // Before the group is drawn every button records its text as its group label.
  void OnDraw();

 private:
  std::vector<std::unique_ptr<CRibbonBaseElement>> m_buttons;
};

class CMFCRibbonSliderEx : public CRibbonBaseElement, public CCommandSender {
 public:
  enum Part { PartNone = -1, PartThumb = 0, PartTrack = 1, PartZoomIn = 2, PartZoomOut = 3 };

  CMFCRibbonSliderEx(int commandId, int width) : CRibbonBaseElement(commandId), m_width(width) {}

  int GetWidth() const { return m_width; }
  void SetZoomButtons(bool zoom) { m_zoomButtons = zoom; }
  bool HasZoomButtons() const { return m_zoomButtons; }
  void SetRange(int minimum, int maximum);
  int GetRangeMin() const { return m_min; }
  int GetRangeMax() const { return m_max; }
  int GetPageSize() const { return m_pageSize; }
  void SetPageSize(int size) { m_pageSize = size; }
  int GetPos() const { return m_pos; }
  // Clamped to the range, redrawn.
  void SetPos(int position);
  int GetPressedPart() const { return m_pressed; }
  int GetHighlightedPart() const { return m_highlighted; }

  // The position as if the user had moved the thumb there: the command goes out at once.
  void SetPosAndNotify(int position);
  bool IsSnapToMiddle() const { return m_snap; }
  // Switching it off also releases the catch.
  void SetSnapToMiddle(bool snap);
  bool IsCaught() const { return m_caught; }

  // The user: a button press on a part, a drag step to the position under the mouse, the
  // release, the mouse leaving the slider.
  void OnLButtonDown(int part);
  void OnMouseMove(int position);
  void OnLButtonUp();
  void OnHighlight(bool highlight);

 private:
  void MoveThumb(int position);

  int m_width;
  bool m_zoomButtons = false;
  int m_min = 0;
  int m_max = 100;
  int m_pageSize = 10;
  int m_pos = 0;
  int m_pressed = PartNone;
  int m_highlighted = PartNone;
  bool m_snap = false;
  bool m_caught = false;
};

// The colour button's palette is its groups' colours in order; an entry is addressed by its
// index in that order.
class CMFCRibbonColorButtonEx : public CMFCRibbonButtonImpl<CRibbonButtonElement>, public CCommandSender {
 public:
  struct ColorsGroup {
    std::wstring name;
    std::vector<COLORREF> colors;
    bool contiguousColumns = false;
  };

  CMFCRibbonColorButtonEx(int commandId, const std::wstring& text, int smallImage, COLORREF color)
      : CMFCRibbonButtonImpl(commandId, text, smallImage, -1), m_color(color)
  {
  }

  COLORREF GetColor() const { return m_color; }
  // The face keeps the colour last picked.
  virtual void SetColor(COLORREF color)
  {
    m_color = color;
    Redraw();
  }
  COLORREF GetShownColor() const { return m_shownColor; }
  COLORREF GetHighlightedColor() const { return m_highlighted; }
  bool IsHighlightNotification() const { return m_highlightNotification != 0; }

  void AddColorsGroup(const std::wstring& name, const std::vector<COLORREF>& colors, bool contiguousColumns)
  {
    m_groups.push_back(ColorsGroup{name, colors, contiguousColumns});
  }
  const std::vector<ColorsGroup>& GetColorsGroups() const { return m_groups; }
  // kNoColor outside the palette.
  COLORREF GetPaletteColor(int index) const;
  void EnableOtherButton(const std::wstring& label) { m_otherButton = label; }
  const std::wstring& GetOtherButtonLabel() const { return m_otherButton; }
  void SetColumns(int iconsInRow, int panelColumns)
  {
    m_iconsInRow = iconsInRow;
    m_panelColumns = panelColumns;
  }
  int GetIconsInRow() const { return m_iconsInRow; }
  int GetPanelColumns() const { return m_panelColumns; }
  void SetColorBoxSize(int width, int height) { m_boxSize = RibbonSize{width, height}; }
  RibbonSize GetColorBoxSize() const { return m_boxSize; }

  // The user: the mouse over a palette entry (-1 when it leaves the palette), a click on an
  // entry, a click on the face.
  void NotifyHighlightListItem(int index);
  void OnClickPaletteIcon(int index);
  void OnClick() override;

 private:
  COLORREF m_color;
  // The automatic colour at construction: black.
  COLORREF m_shownColor = 0;
  COLORREF m_highlighted = kNoColor;
  int m_highlightNotification = 0;
  std::vector<ColorsGroup> m_groups;
  std::wstring m_otherButton;
  int m_iconsInRow = 0;
  int m_panelColumns = 0;
  RibbonSize m_boxSize{22, 22};
};

// Items are two parallel lists, texts and data. The edit field follows the element's
// disabled state at every command update.
class CComboItems : public CRibbonButtonElement, public CCommandSender {
 public:
  CComboItems(int commandId, bool hasEditBox, int width, const std::wstring& label)
      : CRibbonButtonElement(commandId, label), m_hasEditBox(hasEditBox), m_width(width)
  {
  }

  bool HasEditBox() const { return m_hasEditBox; }
  int GetWidth() const { return m_width; }
  int GetCount() const { return static_cast<int>(m_texts.size()); }
  int AddItem(const std::wstring& text, std::uintptr_t data);
  bool DeleteItem(int index);
  void RemoveAllItems();
  // Before the item at the index; -1 before the selected one. False when the index names no
  // item, -1 included when nothing is selected. The selected item stays selected.
  bool InsertItem(int index, const std::wstring& text, std::uintptr_t data);
  // -1: the selected item; nothing when the index names no item.
  void SetItemText(int index, const std::wstring& text);
  // Empty when the index names no item.
  std::wstring GetItem(int index) const;
  std::uintptr_t GetItemData(int index) const;
  bool HasItem(int index) const { return index >= 0 && index < GetCount(); }
  int GetCurSel() const { return m_curSel; }
  // The edit part shows the chosen item; false, nothing selected, for an index outside.
  bool SelectItem(int index);
  const std::wstring& GetEditText() const { return m_editText; }
  void SetEditText(const std::wstring& text) { m_editText = text; }
  int GetDropDownHeight() const { return m_dropDownHeight; }
  void SetDropDownHeight(int height) { m_dropDownHeight = height; }
  bool IsResizeDropDownList() const { return m_resizable; }
  void EnableDropDownListResize(bool resizable) { m_resizable = resizable; }

  bool IsHighlightNotification() const { return m_highlightNotification != 0; }
  int GetLastHighlightedItem() const { return m_lastHighlighted; }
  // The text of the last highlighted item; empty for none.
  std::wstring GetHighlightedItemText() const { return GetItem(m_lastHighlighted); }
  // The mouse over a list item (-1: none). The same item twice sends nothing.
  void NotifyHighlightListItem(int index);

  // The edit field exists once the element is laid out.
  void CreateEditWindow() { m_editWindow = true; }
  bool HasEditWindow() const { return m_editWindow; }
  bool IsEditWindowEnabled() const { return m_editEnabled; }
  void OnUpdateCmdUI()
  {
    if (m_editWindow)
      m_editEnabled = !IsDisabled();
  }

 private:
  bool m_hasEditBox;
  int m_width;
  std::vector<std::wstring> m_texts;
  std::vector<std::uintptr_t> m_data;
  int m_curSel = -1;
  std::wstring m_editText;
  int m_dropDownHeight = 150;
  bool m_resizable = true;
  int m_lastHighlighted = -1;
  int m_highlightNotification = 0;
  bool m_editWindow = false;
  bool m_editEnabled = true;
};

class CMFCRibbonComboBoxEx : public CComboItems, public CMFCTooltipControl, public CMFCCommonControlBase {
 public:
  CMFCRibbonComboBoxEx(int commandId, bool hasEditBox, int width, const std::wstring& label, int /*image*/)
      : CComboItems(commandId, hasEditBox, width, label)
  {
  }
  void SetDisabled(bool disabled) override
  {
    SetDisabledFlag(disabled);
    Redraw();
  }
  bool IsDisabled() const override { return CComboItems::IsDisabled(); }
  // Tooltip settings, the toolkit's copy, then the disabled flag.
  void CopyFrom(const CRibbonBaseElement& source) override;
  // The label's colour: the given one, or the disabled text colour for a disabled element
  // without one.
  COLORREF LabelColor(COLORREF given, COLORREF disabledText) const
  {
    return given == kNoColor && IsDisabled() ? disabledText : given;
  }
};

// The installed TrueType families; the real list comes from the font store.
std::vector<std::wstring> TrueTypeFontFamilies();

class CMFCRibbonFontComboBoxEx;

// The font combo box's edit field: typed names complete from the list.
class CMFCRibbonRichEditCtrlEx {
 public:
  enum Key { KeyBack = 0x08, KeyDelete = 0x2E };

  explicit CMFCRibbonRichEditCtrlEx(CMFCRibbonFontComboBoxEx* combo) : m_combo(combo) {}
  const std::wstring& GetText() const { return m_text; }
  int GetSelStart() const { return m_selStart; }
  int GetSelEnd() const { return m_selEnd; }
  bool IsCompletionAllowed() const { return m_completion; }
  // The edit's answer to a key: Delete and Backspace forbid completion, every other key
  // allows it. Characters are typed, Backspace removes the selection or the character before
  // the caret; each text change is notified.
  void OnKeyDown(wchar_t key);
  // The text changed (typing or the program).
  void OnChange();
  // What the field holds after the user changed it other than by a typed key (a paste, a
  // click moving the caret): kept as it is, the selection clamped into it, nothing completed.
  void SetTextAndSelection(const std::wstring& text, int selStart, int selEnd);

 private:
  void Replace(const std::wstring& text);

  CMFCRibbonFontComboBoxEx* m_combo;
  std::wstring m_text;
  int m_selStart = 0;
  int m_selEnd = 0;
  bool m_completion = false;
};

class CMFCRibbonFontComboBoxEx : public CComboItems, public CMFCTooltipControl {
 public:
  // The TrueType families in character-code order, those for vertical writing (a leading
  // "@") dropped from the front of the list.
  explicit CMFCRibbonFontComboBoxEx(int commandId, std::vector<std::wstring> families = TrueTypeFontFamilies());
  void SetDisabledAndRedraw(bool disabled)
  {
    SetDisabledFlag(disabled);
    Redraw();
  }
  // Every name is drawn in its own face.
  static bool IsDrawUsingFont() { return s_drawUsingFont; }
  CMFCRibbonRichEditCtrlEx* GetEdit() { return m_edit.get(); }
  // Selects the item and shows its name in the edit field.
  void SelectFromEdit(int index);

 private:
  static inline bool s_drawUsingFont = false;
  std::unique_ptr<CMFCRibbonRichEditCtrlEx> m_edit;
};

}  // namespace libribbon
