/*
 * Runs update checks, either on one worker thread or on the caller's, and passes the outcome on. A
 * check works from input gathered beforehand, builds its result privately and then copies it into
 * the shared result_ under resultMutex_. After a worker's check, Notify tells the open update
 * dialog alone or, with no dialog open, the registered listeners. notifyMutex_ guards the listener
 * list and the dialog pointer, while checkMutex_ lets one check run at a time.
 */
#include "libupdate/update_checker.h"

#include <chrono>
#include <exception>
#include <system_error>

#include <internet/connected_state.h>
#include <kmtutils/clock.h>
#include <kmtutils/encoding.h>
#include <kmtutils/module_version.h>

#include "libupdate/update_dlg.h"
#include "libupdate/update_dlg_controller.h"
#include "libupdate/update_listener.h"

namespace libupdate {
namespace {

bool IsAvailable(int status) { return status == kStatusMinorUpdate || status == kStatusMajorUpdate; }

}  // namespace

CUpdater::CUpdater(kmtutils::HMODULE module) : module_(module) {}

// The flag is raised first so that a worker between steps stops at its next test and skips Notify;
// the abort then breaks off a transfer in progress. The join has to follow, since destroying a
// joinable std::thread ends the program.
CUpdater::~CUpdater()
{
  cancel_ = true;
  abort_.Abort();
  if (worker_.joinable()) worker_.join();
}

void CUpdater::SetMessages(pyxtal_commons::IDlgTranslator* translator, IMessagesUpdate* messages)
{
  translator_ = translator;
  messages_ = messages;
}

void CUpdater::SetRegistryKey(kmtutils::HKEY root, const std::wstring& path) { settings_.SetRegistryKey(root, path); }

const std::wstring& CUpdater::GetVersion()
{
  if (version_.empty() && module_ != nullptr) version_ = kmtutils::CModuleVersion(module_).GetProductVersion();
  return version_;
}

void CUpdater::SetQueryParameters(const std::wstring& product, bool is64Bit, const std::wstring& language)
{
  query_.SetParameters(product, GetVersion(), is64Bit, language);
}

void CUpdater::Enable()
{
  settings_.Load();
  enabled_ = true;
}

int CUpdater::GetHoursSince1970()
{
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(kmtutils::GetWallClock().time_since_epoch()).count();
  // Whole hours, rounded down: 9000 seconds give 2.
  return static_cast<int>(static_cast<std::int64_t>(seconds) / 3600);
}

void CUpdater::CheckIfDue()
{
  if (workerRunning_) return;
  settings_.Load();
  if (!enabled_ || !settings_.GetAutoCheck()) return;
  // In 32 bits as the stored values are: a LastTime ahead of the clock waits for the clock.
  const std::int32_t since = static_cast<std::int32_t>(static_cast<std::uint32_t>(GetHoursSince1970()) -
                                                       static_cast<std::uint32_t>(settings_.GetLastTime()));
  // With an interval of 24, a last check 30 hours ago starts a new one. A LastTime 5 hours ahead
  // gives -5 and starts none.
  if (since >= settings_.GetInterval()) StartCheck();
}

// Called before the check begins, so a worker gets its own input and does not read the query or
// the saved versions while the host changes them.
CUpdater::CheckInput CUpdater::TakeCheckInput()
{
  return CheckInput{query_, GetVersion(), settings_.GetLastVersion(), settings_.GetMajorVersion()};
}

void CUpdater::StartCheck()
{
  if (workerRunning_) return;
  // A finished worker has cleared its flag and only needs its thread joined.
  if (worker_.joinable()) worker_.join();
  // Set before the thread exists; set afterwards, it could overwrite the clearing done by a worker
  // that had already finished.
  workerRunning_ = true;
  try {
    worker_ = std::thread([this, input = TakeCheckInput()] { UpdateThreadProc(input); });
  } catch (const std::system_error&) {
    // No thread was started, so the flag is cleared again and a later call can try once more.
    workerRunning_ = false;
  }
}

void CUpdater::CheckForUpdates(const CheckInput& input)
{
  // CheckNow and the worker can both arrive here; the second waits until the first has published.
  const std::lock_guard<std::mutex> check(checkMutex_);
  CCheckUpdatesResult found;
  const auto publish = [&] {
    const std::lock_guard<std::mutex> lock(resultMutex_);
    // Copied in one piece under the lock, so IsUpdateAvailable sees the old result or the new one,
    // not a mixture.
    result_ = found;
  };
  if (cancel_) {
    found.Reset();
    found.SetStatus(kStatusFailed);
    return publish();
  }
  try {
    found.Reset();
    if (!internet::IsConnected()) {
      found.SetStatus(kStatusOffline);
      return publish();
    }
    if (cancel_) throw std::runtime_error("cancelled");
    const std::string body = input.query.Download(&abort_);
    if (cancel_) throw std::runtime_error("cancelled");
    found.SetResponse(kmtutils::Utf8ToWString(body));
    // The last version is the one that was running when a new major version was last remembered.
    // If it still runs, EvaluateManifest holds back a major version already offered.
    const bool runningVersionDiffers = input.runningVersion != input.lastVersion;
    input.query.EvaluateManifest(body, found, runningVersionDiffers, input.majorVersion);
    // Only in memory: the update dialog saves it. A check that finds nothing leaves it, so
    // the next due test checks again.
    if (IsAvailable(found.GetStatus())) settings_.SetLastTime(GetHoursSince1970());
  } catch (const std::exception&) {
    // Drops whatever was filled in before the failure, such as the response text.
    found.Reset();
    found.SetStatus(kStatusFailed);
  }
  publish();
}

void CUpdater::UpdateThreadProc(const CheckInput& input)
{
  CheckForUpdates(input);
  if (!cancel_) Notify();
  // Cleared last: a listener that calls StartCheck from its callback is turned away by the flag,
  // where otherwise this thread would try to join itself.
  workerRunning_ = false;
}

// The dialog is called with notifyMutex_ held, so ShowUpdateDialog cannot clear the pointer and
// destroy the controller during the call. Listeners are called from a copy with the lock released,
// so one of them may call AddListener without a deadlock.
void CUpdater::Notify()
{
  const bool available = IsUpdateAvailable();
  std::vector<std::pair<IUpdateListener*, bool>> listeners;
  {
    const std::lock_guard<std::mutex> lock(notifyMutex_);
    if (dialogRunning_) {
      // The open dialog alone hears of it; it hands the result to its own thread.
      if (dialogController_ != nullptr) dialogController_->OnCheckUpdatesComplete(&result_);
      return;
    }
    listeners = listeners_;
  }
  for (const auto& [listener, onlyWhenAvailable] : listeners)
    if (!onlyWhenAvailable || available) listener->OnCheckUpdatesComplete(&result_);
}

void CUpdater::AddListener(IUpdateListener* listener, bool onlyWhenUpdateAvailable)
{
  const std::lock_guard<std::mutex> lock(notifyMutex_);
  listeners_.emplace_back(listener, onlyWhenUpdateAvailable);
}

const ICheckUpdatesResult* CUpdater::CheckNow()
{
  CheckForUpdates(TakeCheckInput());
  // Points at the shared result, which a later check or ResetResult rewrites.
  return &result_;
}

bool CUpdater::IsUpdateAvailable() const
{
  const std::lock_guard<std::mutex> lock(resultMutex_);
  return IsAvailable(result_.GetStatus());
}

void CUpdater::ResetResult()
{
  const std::lock_guard<std::mutex> lock(resultMutex_);
  result_.Reset();
}

int CUpdater::ShowUpdateDialog(ui::HWND parent, bool checkOnOpen)
{
  // A second dialog is refused with the code for a cancelled one.
  if (dialogRunning_) return 2;
  CUpdateDlgController controller(this, messages_, checkOnOpen);
  int code = 2;
  {
    CUpdateDlg dialog(&controller, translator_, messages_, icon_);
    {
      const std::lock_guard<std::mutex> lock(notifyMutex_);
      dialogController_ = &controller;
      dialogRunning_ = true;
    }
    code = dialog.DoModal(parent);
    // This lock is released before the dialog is destroyed, and the controller, declared outside
    // the block, outlives both.
    const std::lock_guard<std::mutex> lock(notifyMutex_);
    dialogRunning_ = false;
    dialogController_ = nullptr;
  }
  return code;
}

}  // namespace libupdate
