/*
 * Strips the forbidden characters from a pasted text and puts the rest in place of the field's
 * selection.
 */
#include "customcontrols/filtered_edit.h"

#include <kmtutils/clipboard.h>

namespace customcontrols {

std::wstring CFilteredEdit::Filter(const std::wstring& text) const
{
  std::wstring kept;
  kept.reserve(text.size());
  for (const wchar_t ch : text) {
    if (IsCharAllowed(ch))
      kept.push_back(ch);
  }
  return kept;
}

void CFilteredEdit::InsertFiltered(ITextField& field, const std::wstring& text) const
{
  // A text of nothing but forbidden characters still replaces the selection, with an empty string,
  // and OnPaste then returns true.
  field.ReplaceSelection(Filter(text));
}

bool CFilteredEdit::OnPaste(ITextField& field) const
{
  kmtutils::CClipboard clipboard;
  clipboard.SetOwner(field.GetWindow());
  std::wstring text;
  if (!clipboard.IsFormatAvailable(ui::CF_TEXT) || !clipboard.ReadText(ui::CF_UNICODETEXT, text))
    return false;
  InsertFiltered(field, text);
  return true;
}

}  // namespace customcontrols
