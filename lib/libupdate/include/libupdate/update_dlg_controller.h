#pragma once
// The logic of the update dialog: it talks to the checker and the settings and tells the
// dialog what to show. It lives on the stack of ShowUpdateDialog and owns nothing.

#include <memory>
#include <string>

#include "libupdate/update_listener.h"

namespace libupdate {

class IMessagesUpdate;
class IUpdateDlg;
class IUpdater;
class IUpdateSettings;

class IUpdateDlgController {
public:
  virtual ~IUpdateDlgController() = default;
  // The dialog calls it from its constructor.
  virtual void SetDialog(IUpdateDlg* dialog) = 0;
  // At the end of the dialog's own initialisation.
  virtual void OnInitDialog() = 0;
  // The preferences dialog was saved with this choice (0-4).
  virtual void OnIntervalSelected(int choice) = 0;
  // The action button (IDOK) was pressed.
  virtual void OnActionButton() = 0;
  // The dialog is being cancelled or closed.
  virtual void OnClose() = 0;
};

// The interval choices of the preferences dialog: 0-4 are 24, 192, 384, 720 and 0 hours (0:
// no automatic check). A choice outside 0-4 is 0 hours; hours not in the table are choice 0.
int GetIntervalHours(int choice);
int GetIntervalChoice(int hours);

class CUpdateDlgController : public IUpdateDlgController, public IUpdateListener {
public:
  CUpdateDlgController(IUpdater* checker, IMessagesUpdate* messages, bool checkOnOpen);
  // Results still on their way to the dialog's thread are dropped from here on.
  ~CUpdateDlgController() override;
  CUpdateDlgController(const CUpdateDlgController&) = delete;
  CUpdateDlgController& operator=(const CUpdateDlgController&) = delete;

  void SetDialog(IUpdateDlg* dialog) override { dialog_ = dialog; }
  void OnInitDialog() override;
  void OnIntervalSelected(int choice) override;
  void OnActionButton() override;
  void OnClose() override;
  // On the check's thread: a copy of the result is handed to the UI thread, where it is shown
  // unless the dialog has ended meanwhile.
  void OnCheckUpdatesComplete(const ICheckUpdatesResult* result) override;

  void ShowResult(const ICheckUpdatesResult& result);
  // Remembers a major offer (or a minor one of another major number) so that it is not made
  // again while the same version runs; saves the settings in any case.
  void RememberOfferedVersion();

private:
  IUpdateDlg* dialog_ = nullptr;
  IUpdater* checker_;
  IMessagesUpdate* messages_;
  IUpdateSettings* settings_;
  bool checkOnOpen_;
  // Tells handed-over results whether the controller still exists; only the UI thread
  // looks at it.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace libupdate
