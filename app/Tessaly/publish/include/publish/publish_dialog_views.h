#pragma once
// The toolkit's side of publishing's modal dialogs, installed once per process: the wx views
// of publish_wx by the program, a scripted fake by tests. With none installed a dialog is not
// shown and ends as cancelled.

#include <ui/owner_window.h>

namespace libtvonline {
class IOnlineLoginDlgController;
}

namespace publish {

class CFtpSettingsDialog;
class CFtpAccountDlg;
class CSavePresetDlg;
class IPublishController;
class CProgressDlg;
class CWarningIncorrectQuestionsDialog;

class IPublishDialogViews {
public:
  virtual ~IPublishDialogViews() = default;
  // Each makes the dialog's window over the rules, runs it modally over the parent until the
  // rules end it, destroys it and returns the end code.
  virtual int RunFtpSettingsDialog(ui::HWND parent, CFtpSettingsDialog& dialog) = 0;
  virtual int RunFtpAccountDlg(ui::HWND parent, CFtpAccountDlg& dialog) = 0;
  // The online service's login dialog over the controller: IDOK only after a successful
  // login. Views without it end the dialog as cancelled (2).
  virtual int RunTVOLoginDlg(ui::HWND /*parent*/, libtvonline::IOnlineLoginDlgController& /*controller*/) { return 2; }
  // The preset name dialog; views without it end it as cancelled.
  virtual int RunSavePresetDlg(ui::HWND /*parent*/, CSavePresetDlg& /*dialog*/) { return 2; }
  // The publish dialog over the controller, this edition's when freeEdition is set: 1 after
  // Publish, 2 after Cancel. Views without it end it as cancelled.
  virtual int RunPublishDlg(ui::HWND /*parent*/, IPublishController& /*controller*/, bool /*freeEdition*/) { return 2; }
  // The dialog after an online upload: IDOK to open the quiz's page, 8 to close, IDCANCEL.
  // remember: the box's state when it opens, and when it ended. Views without it cancel.
  virtual int RunTorvaneOnlineManageDlg(ui::HWND /*parent*/, bool& /*remember*/) { return 2; }
  // The progress dialog runs until its manager closes it (IDOK). Views without it run nothing.
  virtual int RunProgressDlg(ui::HWND /*parent*/, CProgressDlg& /*dialog*/) { return 2; }
  // The list of questions that are not ready; the result is not used.
  virtual int RunWarningIncorrectQuestionsDialog(ui::HWND /*parent*/, CWarningIncorrectQuestionsDialog& /*dialog*/)
  {
    return 0;
  }
};

// Installs the views (not owned; null removes them) and returns the ones replaced.
IPublishDialogViews* SetPublishDialogViews(IPublishDialogViews* views);
IPublishDialogViews* GetPublishDialogViews();

}  // namespace publish
