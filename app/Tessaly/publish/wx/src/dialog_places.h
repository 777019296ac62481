#pragma once
// What the publish dialogs' views share: places in dialog units as the dialogs' templates give
// them, their controls by id, the template ids moved into the toolkit's range, and how a
// dialog ends.

#include <map>

#include <wx/dialog.h>
#include <wx/window.h>

#include <pyxtal_commons/dlg_translator.h>

namespace publish_views {

// A control's place in dialog units, as the dialog's template gives it.
struct Placement {
  int x, y, w, h;
};

inline wxPoint At(wxWindow* dialog, const Placement& p) { return dialog->ConvertDialogToPixels(wxPoint(p.x, p.y)); }
inline wxSize SizeOf(wxWindow* dialog, const Placement& p) { return dialog->ConvertDialogToPixels(wxSize(p.w, p.h)); }

inline wxWindow* Find(const std::map<int, wxWindow*>& controls, int id)
{
  const auto found = controls.find(id);
  return found == controls.end() ? nullptr : found->second;
}

// Template ids from 30000 up move down into the toolkit's range.
inline int WxId(int id) { return id >= 30000 ? id - 20000 : id; }

inline void EndWith(wxDialog* dialog, int code)
{
  if (dialog->IsModal())
    dialog->EndModal(code);
  else
    dialog->SetReturnCode(code);
}

// The process-wide translator, for dialogs run by the program.
inline const pyxtal_commons::CTranslator kProgramTranslator;

}  // namespace publish_views
