#pragma once
// The update checker: the due test, one background check at a time on a thread of its own,
// the notification of its listeners (or of the open update dialog), and the update dialog.

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <kmtutils/resources.h>

#include "libupdate/check_updates_result.h"
#include "libupdate/update_query.h"
#include "libupdate/update_settings.h"
#include "libupdate/updater.h"

namespace libupdate {

class CUpdater : public IUpdater {
public:
  // The module whose version record gives the running version.
  explicit CUpdater(kmtutils::HMODULE module);
  // A check under way is cancelled and its request aborted; returns when the thread has ended
  // (promptly, since the request stops at once; the connection's time-outs bound the rest).
  ~CUpdater() override;
  CUpdater(const CUpdater&) = delete;
  CUpdater& operator=(const CUpdater&) = delete;

  void SetMessages(pyxtal_commons::IDlgTranslator* translator, IMessagesUpdate* messages) override;
  void SetRegistryKey(kmtutils::HKEY root, const std::wstring& path) override;
  IUpdateSettings* GetSettings() override { return &settings_; }
  const std::wstring& GetVersion() override;
  void SetQueryParameters(const std::wstring& product, bool is64Bit, const std::wstring& language) override;
  void SetIconName(const kmtutils::ResourceName& icon) override { icon_ = icon; }
  void Enable() override;
  void Disable() override { enabled_ = false; }
  void CheckIfDue() override;
  // Starts no second check while one runs: that check's result answers this request too.
  void StartCheck() override;
  void AddListener(IUpdateListener* listener, bool onlyWhenUpdateAvailable) override;
  // Waits for a running check first, so that checks never overlap.
  const ICheckUpdatesResult* CheckNow() override;
  ICheckUpdatesResult* GetResult() override { return &result_; }
  bool IsUpdateAvailable() const override;
  bool IsEnabledUpdateAvailable() const override { return enabled_ && IsUpdateAvailable(); }
  // Refuses (2 at once) while an update dialog is open: one dialog at a time.
  int ShowUpdateDialog(ui::HWND parent, bool checkOnOpen) override;
  void ResetResult() override;

  // The wall clock (kmtutils/clock.h) in whole hours since 1970-01-01 UTC.
  static int GetHoursSince1970();
  // Whether a background check is under way.
  bool IsChecking() const { return workerRunning_; }

private:
  // What a check needs, taken on the owner's thread when it is asked for.
  struct CheckInput {
    CUpdateQuery query;
    std::wstring runningVersion;
    std::wstring lastVersion;
    std::wstring majorVersion;
  };
  CheckInput TakeCheckInput();
  void CheckForUpdates(const CheckInput& input);
  void UpdateThreadProc(const CheckInput& input);
  void Notify();

  CUpdateSettings settings_;
  std::wstring version_;
  pyxtal_commons::IDlgTranslator* translator_ = nullptr;
  IMessagesUpdate* messages_ = nullptr;
  std::vector<std::pair<IUpdateListener*, bool>> listeners_;
  CCheckUpdatesResult result_;
  CUpdateQuery query_;
  std::thread worker_;
  std::atomic<bool> workerRunning_{false};
  std::atomic<bool> cancel_{false};
  std::atomic<bool> enabled_{false};
  std::atomic<bool> dialogRunning_{false};
  std::optional<kmtutils::ResourceName> icon_;
  IUpdateListener* dialogController_ = nullptr;
  kmtutils::HMODULE module_;

  // Guards the listener list, the dialog flag and the recorded controller, so that the worker
  // never calls a controller after the dialog has gone.
  std::mutex notifyMutex_;
  // Guards the result while a check publishes it or the owner resets it.
  mutable std::mutex resultMutex_;
  // Held for the whole of a check: checks never overlap.
  std::mutex checkMutex_;
  CDownloadAbort abort_;
};

}  // namespace libupdate
