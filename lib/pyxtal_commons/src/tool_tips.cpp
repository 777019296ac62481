/*
 * Gives the windows of a dialog tool tips from the string resources numbered like them, the dialog
 * itself going by the identifier passed in.
 */
#include "pyxtal_commons/tool_tips.h"

#include <kmtutils/string_resources.h>

namespace pyxtal_commons {

namespace {

void AddTip(IToolTipWindow& window, int id)
{
  // Negative identifiers are the toolkit's own and never number a string.
  if (id < 0) return;
  const std::wstring text = kmtutils::LoadStringResource(static_cast<unsigned>(id));
  if (!text.empty()) window.SetToolTip(text);
}

void AddDescendantTips(IToolTipWindow& window)
{
  for (std::size_t i = 0; i < window.GetChildCount(); ++i) {
    IToolTipWindow& child = window.GetChild(i);
    AddTip(child, child.GetId());
    // The walk goes on below a child that got no tip, so controls inside an unnumbered group are
    // still reached.
    AddDescendantTips(child);
  }
}

}  // namespace

void AddToolTipsFromStrings(IToolTipWindow& dialog, int dialogId)
{
  AddTip(dialog, dialogId);
  AddDescendantTips(dialog);
}

}  // namespace pyxtal_commons
