/*
 * Stands between the update checker and its dialog. On opening it shows the checker's present
 * result, or clears it and starts a check; a finished check arrives on the worker's thread and is
 * posted as a copy to the UI thread, where ShowResult fills the dialog. The action button
 * downloads, retries or closes depending on the result's status. Chosen intervals go into the
 * shared settings, and these are saved when the action button or cancel is pressed.
 */
#include "libupdate/update_dlg_controller.h"

#include <kmtutils/desktop_opener.h>
#include <ui/timers.h>

#include "libupdate/check_updates_result.h"
#include "libupdate/messages_update.h"
#include "libupdate/update_dlg.h"
#include "libupdate/update_settings.h"
#include "libupdate/updater.h"

namespace libupdate {
namespace {

// Indexed by the position in the list that OnInitDialog builds, so the order of both must agree; 0
// stands for never.
constexpr int kIntervalHours[] = {24, 192, 384, 720, 0};
constexpr int kChoiceCount = 5;

// "6.1.0" gives "6"; a version without a dot is returned whole.
std::wstring MajorOf(const std::wstring& version) { return version.substr(0, version.find(L'.')); }

CCheckUpdatesResult Copy(const ICheckUpdatesResult& result)
{
  CCheckUpdatesResult copy;
  copy.SetStatus(result.GetStatus());
  copy.SetVersion(result.GetVersion());
  copy.SetReleaseNotes(result.GetReleaseNotes());
  copy.SetUrl(result.GetUrl());
  copy.SetResponse(result.GetResponse());
  return copy;
}

}  // namespace

int GetIntervalHours(int choice) { return choice >= 0 && choice < kChoiceCount ? kIntervalHours[choice] : 0; }

int GetIntervalChoice(int hours)
{
  for (int choice = 0; choice < kChoiceCount; ++choice)
    if (kIntervalHours[choice] == hours) return choice;
  // Hours that match no entry select the first choice: 720 gives 3, but 100 gives 0.
  return 0;
}

CUpdateDlgController::CUpdateDlgController(IUpdater* checker, IMessagesUpdate* messages, bool checkOnOpen)
    : checker_(checker), messages_(messages), settings_(checker->GetSettings()), checkOnOpen_(checkOnOpen)
{
}

CUpdateDlgController::~CUpdateDlgController() = default;

void CUpdateDlgController::OnInitDialog()
{
  // Cleared before ShowResult, so that the offer of an earlier check does not appear while the new
  // one runs.
  if (checkOnOpen_) checker_->ResetResult();
  ShowResult(*checker_->GetResult());
  if (checkOnOpen_) {
    dialog_->SetStatus(0);
    checker_->StartCheck();
  }
  if (messages_ != nullptr)
    dialog_->SetIntervalChoices({messages_->GetEveryday(), messages_->GetEveryWeek(), messages_->GetEvery2Weeks(),
                                 messages_->GetEveryMonth(), messages_->GetNever()});
  dialog_->SetSelectedInterval(GetIntervalChoice(settings_->GetInterval()));
}

void CUpdateDlgController::OnIntervalSelected(int choice)
{
  const int hours = GetIntervalHours(choice);
  // Choice 4 gives 0 hours and turns automatic checks off; choice 1 gives 192 and turns them on.
  settings_->SetAutoCheck(hours != 0);
  settings_->SetInterval(hours);
  dialog_->SetSelectedInterval(choice);
}

void CUpdateDlgController::OnActionButton()
{
  // Done before the switch, so the settings are saved whichever way the button leads.
  RememberOfferedVersion();
  const ICheckUpdatesResult* result = checker_->GetResult();
  switch (result->GetStatus()) {
  case kStatusMinorUpdate:
    // The download comes from the manifest: only an https address goes to the desktop.
    if (IsHttpsUrl(result->GetUrl())) kmtutils::OpenWithDesktop(result->GetUrl(), nullptr);
    dialog_->Close();
    break;
  case kStatusNotChecked:
  case kStatusFailed:
  case kStatusOffline:
    dialog_->SetStatus(0);
    checker_->StartCheck();
    break;
  default:
    dialog_->Close();
    break;
  }
}

void CUpdateDlgController::OnClose() { RememberOfferedVersion(); }

void CUpdateDlgController::OnCheckUpdatesComplete(const ICheckUpdatesResult* result)
{
  ui::ITimers* timers = ui::GetTimers();
  if (timers == nullptr || result == nullptr) return;
  // The copy is taken here, on the check's thread, before the next check may rewrite the result.
  timers->PostToUiThread([alive = std::weak_ptr<int>(alive_), this, copy = Copy(*result)] {
    if (alive.lock()) ShowResult(copy);
  });
}

void CUpdateDlgController::ShowResult(const ICheckUpdatesResult& result)
{
  dialog_->SetCurrentVersion(checker_->GetVersion());
  if (result.GetStatus() == kStatusMinorUpdate) {
    dialog_->SetNewVersion(result.GetVersion());
    dialog_->ShowReleaseNotes(result.GetReleaseNotes());
  }
  if (result.GetStatus() == kStatusMajorUpdate) dialog_->ShowInformationPage(result.GetUrl());
  // Status comes last, because it reveals the controls filled above.
  dialog_->SetStatus(result.GetStatus());
}

void CUpdateDlgController::RememberOfferedVersion()
{
  const ICheckUpdatesResult* result = checker_->GetResult();
  const std::wstring offeredMajor = MajorOf(result->GetVersion());
  const std::wstring& running = checker_->GetVersion();
  const int status = result->GetStatus();
  // If 5.2 runs and a minor update offers 6.0, then 5.2 and "6" are stored. While 5.2 still runs,
  // the next check does not offer a major update to 6.1, as its major version is also "6".
  if (status == kStatusMajorUpdate || (status == kStatusMinorUpdate && MajorOf(running) != offeredMajor)) {
    settings_->SetLastVersion(running);
    settings_->SetMajorVersion(offeredMajor);
  }
  // Saved in either case, since the interval and the time of the last check may have changed too.
  settings_->Save();
}

}  // namespace libupdate
