#pragma once
// The toolkit's side of the update dialogs, installed once per process by the program (the
// wx views of libupdate_wx) and by tests (a fake). With none installed a dialog is not shown
// and ends as cancelled.

#include <ui/owner_window.h>

namespace libupdate {

class CUpdateDlg;

class IUpdateDialogViews {
public:
  virtual ~IUpdateDialogViews() = default;
  // Makes the window of dialog 35000 over the rules, runs it modally over the parent until
  // the rules end it, destroys it and returns the end code.
  virtual int RunUpdateDialog(ui::HWND parent, CUpdateDlg& dialog) = 0;
};

// Installs the views (not owned; null removes them) and returns the ones replaced.
IUpdateDialogViews* SetUpdateDialogViews(IUpdateDialogViews* views);
IUpdateDialogViews* GetUpdateDialogViews();

}  // namespace libupdate
