/*
 * Turns the state of an update check into what the update dialog shows, without touching a window
 * itself: the installed views run the dialog, and view_ carries out the changes to its controls.
 * The controller, which gets this dialog in the constructor, supplies versions, notes and status
 * and receives the button presses. SetStatus decides which controls are visible and comes after
 * the texts and notes it reveals. Release notes are written to a temporary file that lives as long
 * as notes_ holds it.
 */
#include "libupdate/update_dlg.h"

#include <algorithm>

#include "libupdate/check_updates_result.h"
#include "libupdate/messages_update.h"
#include "libupdate/update_dialog_views.h"
#include "libupdate/update_dlg_controller.h"

namespace libupdate {
namespace {

// Gap between the version labels and their values.
constexpr int kVersionGap = 6;

IUpdateDialogViews* installedViews = nullptr;

// Takes the getter as a member pointer so that the null test stands in one place; without messages
// the text is empty.
std::wstring Slot(IMessagesUpdate* messages, std::wstring (IMessagesUpdate::*text)() const)
{
  return messages != nullptr ? (messages->*text)() : std::wstring();
}

}  // namespace

// Hands back the views installed before, so that a caller can put them back later. The pointer is
// stored as it is, so the views must outlive their use.
IUpdateDialogViews* SetUpdateDialogViews(IUpdateDialogViews* views)
{
  IUpdateDialogViews* previous = installedViews;
  installedViews = views;
  return previous;
}

IUpdateDialogViews* GetUpdateDialogViews() { return installedViews; }

bool IsHttpsUrl(const std::wstring& url)
{
  const std::wstring scheme = L"https://";
  // Besides refusing a bare scheme, this keeps the loop and the read of the host's first character
  // inside the string.
  if (url.size() <= scheme.size()) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    const wchar_t c = url[i] >= L'A' && url[i] <= L'Z' ? static_cast<wchar_t>(url[i] + 32) : url[i];
    if (c != scheme[i]) return false;
  }
  const wchar_t host = url[scheme.size()];
  return host != L'/' && host != L'?' && host != L'#' && host != L'@';
}

CUpdateDlg::CUpdateDlg(IUpdateDlgController* controller, pyxtal_commons::IDlgTranslator* translator,
                       IMessagesUpdate* messages, std::optional<kmtutils::ResourceName> icon)
    : controller_(controller),
      messages_(messages),
      translator_(translator),
      icon_(std::move(icon)),
      preferences_(controller, &translator_, icon_)
{
  // The controller must not be null, and it keeps this pointer for its later calls, so it must not
  // call the dialog once the dialog is gone.
  controller_->SetDialog(this);
}

CUpdateDlg::~CUpdateDlg() = default;

int CUpdateDlg::DoModal(ui::HWND parent)
{
  IUpdateDialogViews* views = GetUpdateDialogViews();
  // With no views installed nothing is shown and the answer is 2, the same as a cancelled dialog.
  return views != nullptr ? views->RunUpdateDialog(parent, *this) : 2;
}

// With view_ null, later calls that would change a control do nothing. The notes file goes with
// its record.
void CUpdateDlg::Detach()
{
  view_ = nullptr;
  notes_.reset();
}

void CUpdateDlg::Show(int id, bool show)
{
  if (view_ != nullptr) view_->ShowControl(id, show);
}

void CUpdateDlg::Text(int id, const std::wstring& text)
{
  if (view_ != nullptr) view_->SetControlText(id, text);
}

void CUpdateDlg::OnInitDialog()
{
  Text(kUpdateTitle, Slot(messages_, &IMessagesUpdate::GetAvailable));
  LayoutVersionRows();
  // The controller comes last, as it shows the current result in controls that have been laid out
  // by then.
  controller_->OnInitDialog();
}

void CUpdateDlg::LayoutVersionRows()
{
  if (view_ == nullptr) return;
  // The labels are translated by now: both take the wider text's width, and the values
  // follow them at a fixed gap.
  int width = 0;
  // For labels that start at 10 with texts 80 and 95 wide, both end at 105 and the values start at
  // 111.
  for (const int label : {kUpdateInstalledLabel, kUpdateOfferedLabel})
    width = std::max(width, view_->GetTextWidth(label, view_->GetControlText(label)));
  int right = 0;
  for (const int label : {kUpdateInstalledLabel, kUpdateOfferedLabel}) {
    customcontrols::Rect rect = view_->GetControlRect(label);
    rect.right = rect.left + width;
    view_->MoveControl(label, rect);
    right = std::max(right, rect.right);
  }
  for (const int value : {kUpdateInstalledVersion, kUpdateOfferedVersion}) {
    const customcontrols::Rect rect = view_->GetControlRect(value);
    const int left = right + kVersionGap;
    view_->MoveControl(value, customcontrols::Rect{left, rect.top, left + rect.Width(), rect.bottom});
  }
}

// Moves a control vertically and keeps its size. It uses view_ untested, so the caller must have
// made sure that there is one.
void CUpdateDlg::MoveToTop(int id, int top)
{
  const customcontrols::Rect rect = view_->GetControlRect(id);
  view_->MoveControl(id, customcontrols::Rect{rect.left, top, rect.right, top + rect.Height()});
}

void CUpdateDlg::OnCommand(int id)
{
  switch (id) {
  case kUpdateActionButton:
    controller_->OnActionButton();
    break;
  case kUpdateCancel:
    // The controller saves the settings before the dialog ends. The view is tested only after that
    // call.
    controller_->OnClose();
    if (view_ != nullptr) view_->EndDialog(2);
    break;
  case kUpdatePreferences:
    if (view_ != nullptr) view_->RunPreferences(preferences_);
    break;
  default:
    break;
  }
}

void CUpdateDlg::SetStatus(int status)
{
  // Leaving a minor update lets its notes go. A minor update shown again keeps the notes that
  // were just written for it.
  if (lastStatus_ == kStatusMinorUpdate && status != kStatusMinorUpdate) notes_.reset();
  // Recorded even without a view, so the notes rule above holds in that case too.
  lastStatus_ = status;
  if (view_ == nullptr) return;
  const auto buttons = [&](bool show) {
    Show(kUpdateCancel, show);
    Show(kUpdatePreferences, show);
  };
  // Shared by the three states in which a check can be started by hand; they differ only in the
  // line of text.
  const auto retry = [&](std::wstring (IMessagesUpdate::*text)() const) {
    Text(kUpdateStatusLine, Slot(messages_, text));
    Show(kUpdateTitle, false);
    Text(kUpdateActionButton, Slot(messages_, &IMessagesUpdate::GetStartCheck));
    Show(kUpdateActionButton, true);
    buttons(true);
  };
  switch (status) {
  case 0:  // checking
    // Clears away what an earlier result left on show, and hides the buttons until the outcome is
    // known.
    Text(kUpdateStatusLine, Slot(messages_, &IMessagesUpdate::GetChecking));
    Show(kUpdateStatusLine, true);
    for (const int id : {kUpdateTitle, kUpdateInstalledLabel, kUpdateInstalledVersion, kUpdateOfferedLabel,
                         kUpdateOfferedVersion, kUpdateBrowser, kUpdateNoUpdateLine, kUpdateActionButton})
      Show(id, false);
    buttons(false);
    break;
  case kStatusMinorUpdate:
    for (const int id : {kUpdateTitle, kUpdateInstalledLabel, kUpdateInstalledVersion, kUpdateOfferedLabel,
                         kUpdateOfferedVersion, kUpdateBrowser})
      Show(id, true);
    Text(kUpdateActionButton, Slot(messages_, &IMessagesUpdate::GetDownload));
    Show(kUpdateActionButton, true);
    buttons(true);
    break;
  case kStatusNoUpdate: {
    Text(kUpdateStatusLine, Slot(messages_, &IMessagesUpdate::GetLastVersionInstalled));
    // The installed version takes the line of the title: with the title at 20, a control 14 high
    // runs from 20 to 34.
    const int top = view_->GetControlRect(kUpdateTitle).top;
    for (const int id : {kUpdateInstalledLabel, kUpdateInstalledVersion}) {
      MoveToTop(id, top);
      Show(id, true);
    }
    Show(kUpdateNoUpdateLine, true);
    buttons(true);
    break;
  }
  case kStatusMajorUpdate: {
    Show(kUpdateStatusLine, false);
    // The resize has to come first, because the page is then stretched over the client area as it
    // is after the change.
    view_->SetClientSize(kInformationPageWidth, kInformationPageHeight);
    view_->MoveControl(kUpdateBrowser, view_->GetClientRect());
    Show(kUpdateBrowser, true);
    break;
  }
  case kStatusNotChecked:
    retry(&IMessagesUpdate::GetPressCheck);
    break;
  case kStatusFailed:
    retry(&IMessagesUpdate::GetError);
    break;
  case kStatusOffline:
    retry(&IMessagesUpdate::GetOffline);
    break;
  default:
    break;
  }
}

void CUpdateDlg::SetCurrentVersion(const std::wstring& version) { Text(kUpdateInstalledVersion, version); }

void CUpdateDlg::SetNewVersion(const std::wstring& version) { Text(kUpdateOfferedVersion, version); }

void CUpdateDlg::ShowReleaseNotes(const std::string& notes)
{
  // Empty notes leave the page and any earlier notes file as they are.
  if (notes.empty()) return;
  // Made new in the private temporary folder; the previous notes go with their record.
  notes_ = std::make_unique<kmtutils::CTemporaryFile>(L"torvaneupdate", L".html");
  if (!notes_->IsOpen()) return;
  // notes_ is already set here, which matters: ShowInformationPage recognises the file by
  // comparing the path with that of notes_. If the write fails, no page is shown.
  if (notes_->Write(notes.data(), notes.size())) ShowInformationPage(notes_->GetPath());
}

void CUpdateDlg::ShowInformationPage(const std::wstring& target)
{
  if (view_ == nullptr) return;
  // Our own notes file is shown in place; an information page only as an https link for
  // the desktop's browser. Anything else is not shown.
  if (notes_ && notes_->IsOpen() && target == notes_->GetPath())
    view_->ShowPageFile(target);
  else if (IsHttpsUrl(target))
    view_->ShowPageLink(target);
}

void CUpdateDlg::SetIntervalChoices(const std::vector<std::wstring>& choices) { preferences_.SetChoices(choices); }

void CUpdateDlg::SetSelectedInterval(int choice) { preferences_.SetInitialChoice(choice); }

void CUpdateDlg::Close()
{
  // Ends with 1, which tells this apart from the 2 of the cancel button.
  if (view_ != nullptr) view_->EndDialog(1);
}

std::wstring CUpdateDlg::GetNotesPath() const { return notes_ ? notes_->GetPath() : std::wstring(); }

}  // namespace libupdate
