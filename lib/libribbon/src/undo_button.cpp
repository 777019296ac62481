/*
 * Keeps the list of actions behind an undo or redo button and tells the application how many of
 * them the user picked. Opening the menu builds a label item and resets the choice, moving over
 * the list updates m_chosen and the label, and GetLastActionCount later reads the choice of the
 * button activated last. That button is held in one file-wide pointer, which a click on the face
 * or an opening sets and a read clears. The newest action stands first in m_actions, so a list
 * index plus one is a number of steps.
 */
#include <algorithm>

#include <kmtutils/text.h>
#include <ui/text_metrics.h>

#include "libribbon/element_extensions.h"

namespace libribbon {

namespace {

// The button activated last; its destructor clears the record.
const CMFCRibbonUndoButtonEx* g_lastActivated = nullptr;

// The count goes in place of the one "%d" and "%%" stands for "%": the text comes from the
// language file, so it never reaches a printf-style formatter.
std::wstring FormatCount(const std::wstring& format, int count)
{
  // "%%" is tested before "%d", so "%%d" comes out as a plain "%d" and not as a number. A second
  // "%d" and a single "%" at the end are copied as they stand.
  std::wstring out;
  bool counted = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == L'%' && i + 1 < format.size()) {
      if (format[i + 1] == L'%') {
        out += L'%';
        ++i;
        continue;
      }
      if (format[i + 1] == L'd' && !counted) {
        out += std::to_wstring(count);
        counted = true;
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

}  // namespace

CMFCRibbonUndoButtonEx::CMFCRibbonUndoButtonEx(int commandId, const std::wstring& text, int smallImage,
                                               int largeImage)
    : CMFCRibbonButtonImpl(commandId, text, smallImage, largeImage), m_commandId(commandId)
{
  if (commandId == kRedoCommand) {
    m_oneAction = L"Redo 1 Action";
    m_manyActions = L"Redo %d Actions";
  }
  SetCustomizable(true);
}

CMFCRibbonUndoButtonEx::~CMFCRibbonUndoButtonEx()
{
  if (g_lastActivated == this)
    g_lastActivated = nullptr;
}

void CMFCRibbonUndoButtonEx::SetActionTexts(const std::wstring& one, const std::wstring& many,
                                            const std::wstring& cancel)
{
  m_oneAction = one;
  // The percent signs are doubled before "%d" goes in; the other way round the mark itself would
  // be doubled and FormatCount would print it as text. "Undo {N} (100%)" becomes "Undo %d (100%%)"
  // and shows as "Undo 3 (100%)" for three steps.
  std::wstring format = kmtutils::ReplaceAll(many, L"%", L"%%");
  const std::size_t mark = format.find(L"{N}");
  if (mark != std::wstring::npos)
    format.replace(mark, 3, L"%d");
  m_manyActions = format;
  m_cancel = cancel;
}

// A zero m_labelSize stands for "not measured" and makes OnShowPopupMenu measure the texts again.
void CMFCRibbonUndoButtonEx::ListChanged()
{
  // The list is built again at the next opening.
  m_labelSize = RibbonSize{};
  Redraw();
}

void CMFCRibbonUndoButtonEx::AddAction(const std::wstring& text)
{
  m_actions.insert(m_actions.begin(), text);
  ListChanged();
}

void CMFCRibbonUndoButtonEx::KeepActions(int n)
{
  // The oldest actions at the end are dropped. Zero empties the list, while a count that is
  // negative or not below the size changes nothing.
  if (n < 0 || static_cast<std::size_t>(n) >= m_actions.size())
    return;
  m_actions.resize(static_cast<std::size_t>(n));
  ListChanged();
}

void CMFCRibbonUndoButtonEx::RemoveActions(int n)
{
  // Drops the n newest actions. Asking for more than there are is refused as a whole, not cut down
  // to the size.
  if (n < 1 || static_cast<std::size_t>(n) > m_actions.size())
    return;
  m_actions.erase(m_actions.begin(), m_actions.begin() + n);
  ListChanged();
}

void CMFCRibbonUndoButtonEx::OnUpdateCmdUI(const CMFCRibbonUndoButtonEx* source)
{
  if (source != nullptr && source != this) {
    // The choice made on this button must outlast the copy, which takes over the list and texts of
    // the source.
    const int chosen = m_chosen;
    CopyFrom(*source);
    m_chosen = chosen;
  }
  SetDisabledFlag(m_ownDisabled != 0);
}

void CMFCRibbonUndoButtonEx::CopyFrom(const CRibbonBaseElement& source)
{
  // The button part is copied from an element of whatever kind; the undo data follows only if the
  // source is an undo button as well.
  CRibbonButtonElement::CopyFrom(source);
  const auto* undo = dynamic_cast<const CMFCRibbonUndoButtonEx*>(&source);
  if (undo == nullptr)
    return;
  CMFCTooltipControl::CopyFrom(*undo);
  m_actions = undo->m_actions;
  m_commandId = undo->GetID();
  m_ownDisabled = undo->m_ownDisabled;
  m_maxMenuWidth = undo->m_maxMenuWidth;
  m_oneAction = undo->m_oneAction;
  m_manyActions = undo->m_manyActions;
  m_cancel = undo->m_cancel;
}

void CMFCRibbonUndoButtonEx::OnClick()
{
  // A face click is one step, whatever an earlier opening of the list chose.
  m_chosen = -1;
  g_lastActivated = this;
}

void CMFCRibbonUndoButtonEx::OnShowPopupMenu()
{
  g_lastActivated = this;
  RemoveAllSubItems();
  AddSubItem(new CRibbonUndoLabel(m_cancel), -1);
  // The width covers the actions and the three label texts, the height the actions alone. The 10
  // added to the width keeps the result from being zero, so even an empty list is not measured
  // again at each opening.
  if (m_labelSize == RibbonSize{}) {
    ui::ITextMetrics* metrics = ui::GetTextMetrics();
    int width = 0;
    int height = 0;
    auto measure = [&](const std::wstring& text, bool action) {
      const ui::TextExtent extent = metrics != nullptr ? metrics->MeasureText(nullptr, text) : ui::TextExtent{};
      width = std::max(width, extent.width);
      if (action)
        height = std::max(height, extent.height);
    };
    for (const std::wstring& action : m_actions)
      measure(action, true);
    for (const std::wstring* text : {&m_cancel, &m_oneAction, &m_manyActions})
      measure(*text, false);
    m_labelSize = RibbonSize{width + 10, height};
  }
  // Until an entry is highlighted the choice is -1, which GetLastActionCount reports as one step.
  m_chosen = -1;
}

void CMFCRibbonUndoButtonEx::NotifyHighlightListItem(int index)
{
  // Index 2 in a list of five means three steps. The cap at the list size gives 0 for an empty
  // list, and the label then shows the cancel text.
  m_chosen = index < 0 ? -1 : std::min(index + 1, static_cast<int>(m_actions.size()));
  // The front sub-item is the label that OnShowPopupMenu put in first.
  if (!GetSubItems().empty())
    GetSubItems().front()->SetText(GetLabelText());
}

std::wstring CMFCRibbonUndoButtonEx::GetLabelText() const
{
  if (m_chosen <= 0)
    return m_cancel;
  if (m_chosen == 1)
    return m_oneAction;
  return FormatCount(m_manyActions, m_chosen);
}

int CMFCRibbonUndoButtonEx::GetLastActionCount()
{
  // Reading uses the record up: a second call without a new activation answers 1, the same as a
  // plain click.
  const CMFCRibbonUndoButtonEx* last = g_lastActivated;
  g_lastActivated = nullptr;
  if (last == nullptr || last->m_chosen < 0)
    return 1;
  return last->m_chosen;
}

}  // namespace libribbon
