/*
 * Holds the state and input handling of the value elements: a slider that can catch at its middle,
 * a palette button, combo lists and a font box that completes typed names. Input methods update
 * the state first and then call SendCommand, so a handler that reads the element finds the new
 * value. The palette and the combo lists raise a flag around that call to tell highlighting from
 * choosing. The font box and its edit control work in a loop: a key changes the text, the text
 * looks for an item, and the item found is selected and completes the text.
 */
#include "libribbon/value_elements.h"

#include <algorithm>

#include <fontdata/fontdata.h>
#include <kmtutils/text.h>

namespace libribbon {

// Group labels are refreshed from the button texts at drawing time; members of another type are
// passed over.
void CMFCRibbonButtonsGroupEx::OnDraw()
{
  for (const auto& button : m_buttons)
    if (auto* ex = dynamic_cast<CMFCRibbonButtonEx*>(button.get()))
      ex->SetGroupLabel(ex->GetText());
}

void CMFCRibbonSliderEx::SetRange(int minimum, int maximum)
{
  m_min = minimum;
  m_max = maximum;
  // The old position may lie outside the new range, so it is put through the clamp again.
  SetPos(m_pos);
}

void CMFCRibbonSliderEx::SetPos(int position)
{
  // std::clamp needs a lower bound no greater than the upper one. The inner maximum ensures that,
  // so a range of 10 to 5 pins the position at 10.
  m_pos = std::clamp(position, m_min, std::max(m_min, m_max));
  Redraw();
}

void CMFCRibbonSliderEx::SetPosAndNotify(int position)
{
  // Marks the press as one on the track, so that later mouse moves do not drag the thumb.
  m_pressed = PartTrack;
  SetPos(position);
  SendCommand(GetID());
}

void CMFCRibbonSliderEx::SetSnapToMiddle(bool snap)
{
  m_snap = snap;
  if (!snap)
    m_caught = false;
}

void CMFCRibbonSliderEx::MoveThumb(int position)
{
  SetPos(position);
  SendCommand(GetID());
}

void CMFCRibbonSliderEx::OnLButtonDown(int part)
{
  if (m_snap)
    m_caught = false;
  m_pressed = part;
}

void CMFCRibbonSliderEx::OnMouseMove(int position)
{
  if (m_pressed != PartThumb)
    return;
  if (!m_snap) {
    MoveThumb(position);
    return;
  }
  // With a range of 0 to 100 the middle is 50 and the band runs from 40 to 60, both ends included.
  const int middle = m_max / 2;
  const bool inBand = position >= middle - 10 && position <= middle + 10;
  // While caught, moves inside the band neither shift the thumb nor send a command.
  if (m_caught && inBand)
    return;
  m_caught = false;
  // The thumb is caught when it comes from outside the band, even if one move jumps right across:
  // from 70, a move to 55 or to 20 stops at 50. A further move to 20 leaves the band and goes
  // through, and a thumb that starts inside the band moves freely.
  const bool fromAbove = position < m_pos && position <= middle + 10 && m_pos > middle + 10;
  const bool fromBelow = position > m_pos && position >= middle - 10 && m_pos < middle - 10;
  if (fromAbove || fromBelow) {
    MoveThumb(middle);
    m_caught = true;
    return;
  }
  MoveThumb(position);
}

void CMFCRibbonSliderEx::OnLButtonUp()
{
  // Released while held at the middle: the thumb stays there. The press ends either way, so
  // a later move without the button drags nothing.
  m_caught = false;
  m_pressed = PartNone;
}

void CMFCRibbonSliderEx::OnHighlight(bool highlight)
{
  // Losing the highlight also ends the press, so a drag does not carry on when the pointer
  // returns.
  if (!highlight) {
    m_highlighted = PartNone;
    m_pressed = PartNone;
  }
}

// The index runs on through the groups. With groups of 10 and 5 colours, index 12 passes the first
// and takes entry 2 of the second; an index below zero or past the last colour gives kNoColor.
COLORREF CMFCRibbonColorButtonEx::GetPaletteColor(int index) const
{
  if (index < 0)
    return kNoColor;
  for (const ColorsGroup& group : m_groups) {
    if (static_cast<std::size_t>(index) < group.colors.size())
      return group.colors[static_cast<std::size_t>(index)];
    index -= static_cast<int>(group.colors.size());
  }
  return kNoColor;
}

void CMFCRibbonColorButtonEx::NotifyHighlightListItem(int index)
{
  const COLORREF color = GetPaletteColor(index);
  // Moves within one colour send nothing. Leaving the colours counts as a change to kNoColor and
  // is sent once.
  if (color == m_highlighted)
    return;
  m_highlightNotification = 1;
  m_highlighted = color;
  SendCommand(GetID());
  m_highlightNotification = 0;
}

void CMFCRibbonColorButtonEx::OnClickPaletteIcon(int index)
{
  const COLORREF color = GetPaletteColor(index);
  // A click that hits no colour keeps the current one and sends no command.
  if (color == kNoColor)
    return;
  m_shownColor = color;
  m_color = color;
  // Forgetting the highlight lets the same colour be announced again the next time the pointer
  // reaches it.
  m_highlighted = kNoColor;
  Redraw();
  SendCommand(GetID());
}

void CMFCRibbonColorButtonEx::OnClick()
{
  // A click on the face applies the shown colour again, which is the one last picked from the
  // palette if there was a pick.
  m_color = m_shownColor;
  SendCommand(GetID());
}

int CComboItems::AddItem(const std::wstring& text, std::uintptr_t data)
{
  // Texts and data are two lists under one index, so each insertion and removal must touch both.
  m_texts.push_back(text);
  m_data.push_back(data);
  return GetCount() - 1;
}

bool CComboItems::DeleteItem(int index)
{
  if (!HasItem(index))
    return false;
  m_texts.erase(m_texts.begin() + index);
  m_data.erase(m_data.begin() + index);
  // The selection stays with its item: deleting item 1 moves a selection of 3 to 2, and deleting
  // the selected item leaves none. The edit text is not changed here.
  if (m_curSel == index)
    m_curSel = -1;
  else if (m_curSel > index)
    --m_curSel;
  return true;
}

void CComboItems::RemoveAllItems()
{
  m_texts.clear();
  m_data.clear();
  m_curSel = -1;
  m_editText.clear();
}

bool CComboItems::InsertItem(int index, const std::wstring& text, std::uintptr_t data)
{
  // -1 stands for the selected item. With nothing selected it remains -1 and is refused by the
  // check that follows.
  if (index == -1)
    index = m_curSel;
  // An index that names no item is refused rather than appended.
  if (!HasItem(index))
    return false;
  m_texts.insert(m_texts.begin() + index, text);
  m_data.insert(m_data.begin() + index, data);
  // An item put in at or before the selected one pushes it back by one, so the index moves along
  // to name the same item.
  if (m_curSel >= index)
    ++m_curSel;
  return true;
}

void CComboItems::SetItemText(int index, const std::wstring& text)
{
  if (index == -1)
    index = m_curSel;
  if (!HasItem(index))
    return;
  m_texts[static_cast<std::size_t>(index)] = text;
  // The edit text mirrors the selected item alone, so renaming another one must not touch it.
  if (index == m_curSel)
    m_editText = text;
}

std::wstring CComboItems::GetItem(int index) const
{
  return HasItem(index) ? m_texts[static_cast<std::size_t>(index)] : std::wstring();
}

std::uintptr_t CComboItems::GetItemData(int index) const
{
  return HasItem(index) ? m_data[static_cast<std::size_t>(index)] : 0;
}

bool CComboItems::SelectItem(int index)
{
  if (!HasItem(index))
    return false;
  // Selecting from code sets the index and the edit text together and sends no command.
  m_curSel = index;
  m_editText = m_texts[static_cast<std::size_t>(index)];
  return true;
}

void CComboItems::NotifyHighlightListItem(int index)
{
  // Repeated reports of one index are dropped. The flag below is up just while SendCommand runs,
  // so the receiver can tell highlighting from a choice.
  if (index == m_lastHighlighted)
    return;
  m_highlightNotification = 1;
  m_lastHighlighted = index;
  SendCommand(GetID());
  m_highlightNotification = 0;
}

void CMFCRibbonComboBoxEx::CopyFrom(const CRibbonBaseElement& source)
{
  const auto* combo = dynamic_cast<const CMFCRibbonComboBoxEx*>(&source);
  if (combo != nullptr)
    CMFCTooltipControl::CopyFrom(*combo);
  // The list part is copied from a source of any kind, while tooltip settings and the disabled
  // flag need another combo box.
  CComboItems::CopyFrom(source);
  if (combo != nullptr)
    SetDisabledFlag(combo->IsDisabled());
}

std::vector<std::wstring> TrueTypeFontFamilies() { return fontdata::ListTrueTypeFamilies(); }

CMFCRibbonFontComboBoxEx::CMFCRibbonFontComboBoxEx(int commandId, std::vector<std::wstring> families)
    : CComboItems(commandId, true, 0, std::wstring()), m_edit(std::make_unique<CMFCRibbonRichEditCtrlEx>(this))
{
  // The list stands in character-code order, so the vertical-writing names ("@" first) lead
  // it unless a name sorts before "@"; only the front is examined.
  std::sort(families.begin(), families.end());
  auto first = families.begin();
  while (first != families.end() && !first->empty() && first->front() == L'@')
    ++first;
  for (auto it = first; it != families.end(); ++it)
    AddItem(*it, 0);
  s_drawUsingFont = true;
  CreateEditWindow();
}

void CMFCRibbonFontComboBoxEx::SelectFromEdit(int index) { SelectItem(index); }

void CMFCRibbonRichEditCtrlEx::Replace(const std::wstring& text)
{
  m_text = text;
  // The caret goes to the end first; OnChange may then replace it with a selection over the
  // completed part.
  m_selStart = m_selEnd = static_cast<int>(m_text.size());
  OnChange();
}

void CMFCRibbonRichEditCtrlEx::OnKeyDown(wchar_t key)
{
  // Erasing switches completion off, or the letters just removed would come straight back. It must
  // be set before Replace, because OnChange reads it.
  m_completion = key != KeyBack && key != KeyDelete;
  const auto start = static_cast<std::size_t>(m_selStart);
  const auto end = static_cast<std::size_t>(m_selEnd);
  if (key == KeyBack || key == KeyDelete) {
    // A selection is removed as a whole. Without one, Back takes the character before the caret
    // and Delete the one after it, and at the matching end of the text nothing happens.
    if (end > start)
      Replace(m_text.substr(0, start) + m_text.substr(end));
    else if (key == KeyBack && start > 0)
      Replace(m_text.substr(0, start - 1) + m_text.substr(start));
    else if (key == KeyDelete && start < m_text.size())
      Replace(m_text.substr(0, start) + m_text.substr(start + 1));
    return;
  }
  // The key overwrites the selection, which after a completion is the proposed tail. With "Arial"
  // shown and "ial" selected, typing "i" leaves "Ari", which is then completed anew.
  Replace(m_text.substr(0, start) + key + m_text.substr(end));
}

void CMFCRibbonRichEditCtrlEx::SetTextAndSelection(const std::wstring& text, int selStart, int selEnd)
{
  m_text = text;
  const int size = static_cast<int>(m_text.size());
  // The two ends may come in either order and beyond the text; they are sorted and limited to it.
  // OnChange is not called, so text set this way is not completed.
  m_selStart = std::clamp(std::min(selStart, selEnd), 0, size);
  m_selEnd = std::clamp(std::max(selStart, selEnd), 0, size);
}

void CMFCRibbonRichEditCtrlEx::OnChange()
{
  if (m_combo == nullptr || !m_completion || m_text.empty())
    return;
  const std::wstring typed = kmtutils::ToLower(m_text);
  for (int i = 0; i < m_combo->GetCount(); ++i) {
    const std::wstring item = m_combo->GetItem(i);
    if (kmtutils::ToLower(item).compare(0, typed.size(), typed) != 0)
      continue;
    // The first item in list order that starts with the text wins, whatever the case. Typing "ar"
    // can turn into "Arial" in the item's own spelling, with positions 2 to 5 selected so that the
    // next key replaces them. Without a match the text and the selected item stay as they are.
    m_combo->SelectFromEdit(i);
    m_text = item;
    m_selStart = static_cast<int>(typed.size());
    m_selEnd = static_cast<int>(item.size());
    return;
  }
}

}  // namespace libribbon
