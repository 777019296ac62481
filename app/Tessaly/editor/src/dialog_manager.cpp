/*
 * Turns dialog requests of the Flash movie into native or Flash dialogs and sends the outcome back
 * to the movie. HandleFlashCall looks the name up in RequestTable, whose reader stores the
 * arguments in members and calls Arm; a zero-delay timer then leads through OnTimer to
 * RunPendingRequest, outside any movie call. One request is held at a time, in pending_ and the
 * argument members, so a newer one replaces it if it has not run. File dialogs and alerts answer
 * the movie directly, Flash dialogs through OnDialogData and OnDialogClosed. SetHost must supply
 * the player first, or the answers are dropped.
 */
#include "editor/dialog_manager.h"

#include <filesystem>
#include <map>
#include <stdexcept>

#include <kmtutils/file_dialogs.h>
#include <kmtutils/text.h>
#include <libflashplayer/flash_function.h>
#include <libi18n/global_translator.h>
#include <mainframe/toolbar_event_listener.h>
#include <ui/file_dialogs.h>
#include <ui/message_box.h>
#include <win32/constants.h>

#include "editor/flash_dialog.h"
#include "request_table.h"
#include "save_text.h"

using libflashplayer::CExternalInterfaceCall;
using libflashplayer::CFlashArgument;
using libflashplayer::CFlashFunction;

namespace {

// Every manager's waiting timers, so that a timer finds its manager, or finds that it is gone.
std::map<ui::TimerId, CDialogManager*>& TimerRegistry()
{
  // One map serves all managers and has no lock, so arming, firing and destroying managers belong
  // on one thread.
  static std::map<ui::TimerId, CDialogManager*> registry;
  return registry;
}

// The report template dialog's kind, which has no data call of its own.
constexpr int kReportTemplateKind = 2;

// The kinds are the numbers RunFlashDialog gives its dialogs and must match them; kind 2 falls to
// null here and is handled in OnDialogData.
const wchar_t* DataCallOf(int kind)
{
  switch (kind) {
  case 0:
    return L"EditFeedbackDialog_OnDialogData";
  case 1:
    return L"SettingsDialog_OnDialogData";
  case 3:
    return L"EditLikertScaleDialog_OnDialogData";
  case 4:
    return L"HyperlinkDialog_OnDialogData";
  case 5:
    return L"ColorDialog_OnDialogData";
  default:
    return nullptr;
  }
}

// Only the feedback and Likert scale dialogs report their closing to the movie; null for another
// kind makes OnDialogClosed send nothing.
const wchar_t* ClosedCallOf(int kind)
{
  switch (kind) {
  case 0:
    return L"EditFeedbackDialog_OnDialogClosed";
  case 3:
    return L"EditLikertScaleDialog_OnDialogClosed";
  default:
    return nullptr;
  }
}

}  // namespace

// Takes out every timer entry of this manager, also when the timer service is gone. A run still
// waiting for a movie call to return then finds no entry for its id and does not touch the
// destroyed object.
CDialogManager::~CDialogManager()
{
  auto& registry = TimerRegistry();
  ui::ITimers* timers = ui::GetTimers();
  for (auto it = registry.begin(); it != registry.end();) {
    if (it->second == this) {
      if (timers)
        timers->StopTimer(it->first);
      it = registry.erase(it);
    } else {
      ++it;
    }
  }
}

void CDialogManager::SetHost(ui::HWND owner, const std::shared_ptr<libflashplayer::IFlashPlayer>& player)
{
  owner_ = owner;
  player_ = player;
}

void CDialogManager::SetWorkFolder(const std::wstring& folder)
{
  workFolder_ = folder;
}

void CDialogManager::SetLocalizationText(const std::wstring& text)
{
  localization_ = text;
}

const std::vector<CDialogManager::CRequest>& CDialogManager::RequestTable()
{
  // Arguments are read into locals first, so a bad one leaves the earlier request whole.
  static const std::vector<CRequest> table = {
      {L"EditFeedbackDialog_Show",
       [](CDialogManager& manager, const CExternalInterfaceCall& call) {
         std::wstring data = call.GetStringArgument(0);
         const int x = static_cast<int>(call.GetUIntArgument(1));
         const int y = static_cast<int>(call.GetUIntArgument(2));
         manager.data_ = std::move(data);
         manager.offsetX_ = x;
         manager.offsetY_ = y;
         manager.Arm(kFeedback);
       }},
      // The movie's own echo of a closing: nothing to do.
      {L"EditFeedbackDialog_OnDialogClosed", [](CDialogManager&, const CExternalInterfaceCall&) {}},
      {L"SettingsDialog_Show",
       [](CDialogManager& manager, const CExternalInterfaceCall& call) { manager.ArmWithData(kSettings, call); }},
      {L"EditQuizReportDialog_Show",
       [](CDialogManager& manager, const CExternalInterfaceCall& call) { manager.ArmWithData(kReportTemplate, call); }},
      {L"ShowAlert",
       [](CDialogManager& manager, const CExternalInterfaceCall& call) {
         std::wstring type = call.GetArgument(0).ToString();
         std::wstring text = call.GetArgument(1).ToString();
         std::wstring caption;
         // An empty caption that was sent is kept apart from one that was not sent: only the
         // latter gets the default title in RunAlert.
         const bool hasCaption = call.GetArgumentCount() > 2;
         if (hasCaption)
           caption = call.GetArgument(2).ToString();
         manager.alertType_ = std::move(type);
         manager.alertText_ = std::move(text);
         manager.alertCaption_ = std::move(caption);
         manager.alertHasCaption_ = hasCaption;
         manager.Arm(kAlert);
       }},
      {L"FileDialog_ShowOpenDialog",
       [](CDialogManager& manager, const CExternalInterfaceCall& call) {
         manager.filter_ = call.GetStringArgument(0);
         manager.Arm(kOpenFile);
       }},
      {L"FileDialog_ShowSaveAsDialog",
       [](CDialogManager& manager, const CExternalInterfaceCall& call) {
         std::wstring filter = call.GetStringArgument(0);
         // For this request data_ holds the text to be saved, not the data of a Flash dialog.
         manager.data_ = call.GetStringArgument(1);
         manager.filter_ = std::move(filter);
         manager.Arm(kSaveFile);
       }},
      {L"EditLikertScaleDialog_Show",
       [](CDialogManager& manager, const CExternalInterfaceCall& call) { manager.ArmWithData(kLikertScale, call); }},
      {L"HyperlinkDialog_Show",
       [](CDialogManager& manager, const CExternalInterfaceCall& call) { manager.ArmWithData(kHyperlink, call); }},
      {L"ColorDialog_Show",
       [](CDialogManager& manager, const CExternalInterfaceCall& call) { manager.ArmWithData(kColor, call); }},
  };
  return table;
}

// Built once from the same table that HandleFlashCall searches, so a row added there is both
// listed and handled.
const std::vector<std::wstring>& CDialogManager::GetRequestNames()
{
  static const std::vector<std::wstring> names = [] {
    std::vector<std::wstring> all;
    AppendRequestNames(RequestTable(), all);
    return all;
  }();
  return names;
}

// False means only that the name is not in the table. True comes once the reader has stored the
// arguments, not when a dialog has been shown; a reader that throws passes its exception on to the
// caller.
bool CDialogManager::HandleFlashCall(const CExternalInterfaceCall& call)
{
  const CRequest* request = FindRequest(RequestTable(), call.GetFunctionName());
  if (!request)
    return false;
  request->read(*this, call);
  return true;
}

void CDialogManager::ArmWithData(int request, const CExternalInterfaceCall& call)
{
  data_ = call.GetStringArgument(0);
  Arm(request);
}

// Each call starts its own timer, but pending_ keeps only the last request: with kAlert armed and
// then kColor before either timer fires, the first timer runs the color dialog and the second
// finds kNone. Without a timer service the request stays in pending_ and no dialog opens.
void CDialogManager::Arm(int request)
{
  pending_ = request;
  ui::ITimers* timers = ui::GetTimers();
  if (!timers)
    return;
  // The registry entry must exist before the timer can fire, so the id is taken through a box.
  auto id = std::make_shared<ui::TimerId>(0);
  *id = timers->StartTimer(std::chrono::milliseconds(0), false, [id] { OnTimer(*id); });
  TimerRegistry()[*id] = this;
}

void CDialogManager::OnTimer(ui::TimerId id)
{
  if (ui::ITimers* timers = ui::GetTimers())
    timers->StopTimer(id);
  // Captures the id and not the manager: the lookup is made when the task runs, and by then the
  // destructor may have removed the entry.
  auto run = [id] {
    auto& registry = TimerRegistry();
    const auto it = registry.find(id);
    if (it == registry.end())
      return;
    CDialogManager* manager = it->second;
    // The iterator must not be used after this point, as a dialog's loop may arm new timers or
    // destroy managers and so change the map.
    registry.erase(it);
    manager->RunPendingRequest();
  };
  // A dialog opened in the middle of a call into a movie would run its loop inside that call,
  // so it waits for the call to return. Outside a call it runs at once: a dialog's own loop
  // may be a waiting task already, and the tasks behind it would wait for it to close.
  if (libflashplayer::CFlashPlayer::GetMovieCallDepth() == 0)
    run();
  else
    libflashplayer::CFlashPlayer::RunWhenNoMovieCall(run);
}

void CDialogManager::RunPendingRequest()
{
  const int request = pending_;
  // A nested dialog may make a new request of this manager: this one is done first.
  pending_ = kNone;
  switch (request) {
  case kOpenFile:
    RunOpenFileDialog();
    break;
  case kSaveFile:
    RunSaveFileDialog();
    break;
  case kFeedback:
  case kSettings:
  case kReportTemplate:
  case kHyperlink:
  case kLikertScale:
  case kColor:
    RunFlashDialog(request);
    break;
  case kAlert:
    RunAlert();
    break;
  case kNone:
    break;
  default:
    throw std::logic_error("dialog type not supported");
  }
}

// The shell is a SWF, or a page set whose page has the movie's name, as the editor movie.
std::wstring CDialogManager::DialogShellMovie(const std::wstring& workFolder)
{
  // The folder must end with a separator, as the names are appended as they are. The SWF wins when
  // both exist, and its path is also returned when neither does. With the error code a failed
  // check counts as no file instead of throwing.
  const std::wstring swf = workFolder + L"DialogShell.swf";
  const std::wstring page = workFolder + L"DialogShell/DialogShell.html";
  std::error_code error;
  if (!std::filesystem::is_regular_file(swf, error) && std::filesystem::is_regular_file(page, error))
    return page;
  return swf;
}

// The dialog lives on the stack, and DoModal returns only once it has ended. It is given the
// window active now as its owner, which may be another dialog; owner_ serves here only to place
// the feedback dialog.
void CDialogManager::RunFlashDialog(int request)
{
  IFlashDialogPlatform* platform = GetFlashDialogPlatform();
  const ui::HWND active = platform ? platform->GetActiveWindow() : nullptr;
  const std::wstring movie = DialogShellMovie(workFolder_);
  if (request == kReportTemplate) {
    CEditReportTemplateDlg dialog(this, workFolder_, movie, localization_, data_);
    dialog.DoModal(active);
    return;
  }
  struct Row {
    const wchar_t* name;
    int kind;
  };
  Row row{};
  // Only the feedback dialog sets an anchor; the others pass -1 for both.
  int anchorX = -1;
  int anchorY = -1;
  switch (request) {
  case kFeedback: {
    row = {L"EditFeedbackDialog", 0};
    DialogRect rect;
    // The movie's offsets count from the owner window's top left corner: with the window's left at
    // 200 and an offset of 30 the anchor is 230. If the rectangle cannot be had, the offsets are
    // used as they are.
    if (platform && platform->GetWindowRect(owner_, rect)) {
      anchorX = rect.left + offsetX_;
      anchorY = rect.top + offsetY_;
    } else {
      anchorX = offsetX_;
      anchorY = offsetY_;
    }
    break;
  }
  case kSettings:
    row = {L"SettingsDialog", 1};
    break;
  case kHyperlink:
    row = {L"HyperlinkDialog", 4};
    break;
  case kLikertScale:
    row = {L"LikertScaleDialog", 3};
    break;
  // Only kColor comes here: RunPendingRequest passes six requests on, and the other five are taken
  // above.
  default:
    row = {L"ColorDialog", 5};
    break;
  }
  CFlashDialog dialog(this, row.kind, workFolder_, movie, row.name, localization_, data_, anchorX, anchorY);
  if (request == kSettings)
    dialog.SetIconId(1030);
  dialog.DoModal(active);
}

void CDialogManager::RunOpenFileDialog()
{
  kmtutils::CFileNameDialog dialog(true, L"", L"", ui::OFN_PATHMUSTEXIST | ui::OFN_FILEMUSTEXIST, filter_, owner_);
  // Titled as the editor's own open and save dialogs are, not with the desktop's default.
  dialog.SetTitle(L"Open");
  // OK with an empty name counts as cancelled, so the movie gets one of the two replies either
  // way.
  if (dialog.DoModal() == win32::IDOK && !dialog.GetFileBuffer().empty()) {
    // The hook gets the path before the movie hears of it, so its work is done by the time the
    // movie can use the name.
    if (fileGrant_)
      fileGrant_(dialog.GetFileBuffer());
    Send(CFlashFunction(L"FileDialog_SelectComplete").BuildRequest(CFlashArgument(dialog.GetFileBuffer())));
  } else
    Send(CFlashFunction(L"FileDialog_SelectCancelled").BuildRequest());
}

// Takes the extension from the first pattern of a filter that pairs names and patterns with bars.
// In "Text files|*.txt|All files|*.*" the bars at 10 and 16 enclose "*.txt", which gives "txt".
// Without a second bar the pattern runs to the end; without a bar or a dot the result is empty.
std::wstring CDialogManager::DefaultExtensionOf(const std::wstring& filter)
{
  const auto firstBar = filter.find(L'|');
  if (firstBar == std::wstring::npos)
    return L"";
  const auto end = filter.find(L'|', firstBar + 1);
  const std::wstring pattern = filter.substr(firstBar + 1, end == std::wstring::npos ? end : end - firstBar - 1);
  const auto dot = pattern.find(L'.');
  if (dot == std::wstring::npos)
    return L"";
  return pattern.substr(dot + 1);
}

// The text is written here and not by the movie. A cancelled dialog, an empty name and a failed
// write all send FileDialog_SaveCancelled, so the movie cannot tell them apart.
void CDialogManager::RunSaveFileDialog()
{
  kmtutils::CFileNameDialog dialog(false, DefaultExtensionOf(filter_), L"",
                                   ui::OFN_PATHMUSTEXIST | ui::OFN_FILEMUSTEXIST | ui::OFN_OVERWRITEPROMPT, filter_,
                                   owner_);
  dialog.SetTitle(L"Save as");
  const bool chosen = dialog.DoModal() == win32::IDOK && !dialog.GetFileBuffer().empty();
  // The movie hears of a saved file only when its content is on the disk.
  if (chosen && SaveTextAsUtf8(dialog.GetFileBuffer(), data_, owner_))
    Send(CFlashFunction(L"FileDialog_SaveComplete").BuildRequest(CFlashArgument(dialog.GetFileBuffer())));
  else
    Send(CFlashFunction(L"FileDialog_SaveCancelled").BuildRequest());
}

void CDialogManager::RunAlert()
{
  unsigned style = win32::MB_OK;
  // The type is a number kept as text; a value outside 1 to 4 leaves the plain OK box.
  switch (kmtutils::ToInt(alertType_)) {
  case 1:
    // MB_OK is zero, so the icon alone still gives a box with an OK button.
    style = win32::MB_ICONWARNING;
    break;
  case 2:
    style = win32::MB_ICONQUESTION | win32::MB_YESNO;
    break;
  case 3:
    style = win32::MB_ICONQUESTION | win32::MB_YESNOCANCEL;
    break;
  case 4:
    style = win32::MB_ICONQUESTION | win32::MB_OKCANCEL;
    break;
  default:
    break;
  }
  const std::wstring caption = alertHasCaption_ ? alertCaption_ : libi18n::TranslateString(L"Warning");
  // Yes becomes 1, No 2 and Cancel 3, while OK stays 0. An alert of type 4 thus answers 0 for OK
  // and 3 for Cancel.
  int result = 0;
  switch (ui::ShowMessageBox(owner_, alertText_, caption, style)) {
  case win32::IDYES:
    result = 1;
    break;
  case win32::IDNO:
    result = 2;
    break;
  case win32::IDCANCEL:
    result = 3;
    break;
  default:
    break;
  }
  CFlashArgument answer;
  answer.type = CFlashArgument::kInteger;
  answer.integerValue = result;
  Send(CFlashFunction(L"ShowAlertResult").BuildRequest(answer));
  if (toolbar_)
    toolbar_->RefreshRibbon();
}

// Both strings go to the movie function of the dialog's kind. Kind 2 has no such function and its
// strings are ignored; an unknown kind sends nothing.
void CDialogManager::OnDialogData(int kind, const std::wstring& first, const std::wstring& second)
{
  if (const wchar_t* name = DataCallOf(kind)) {
    Send(CFlashFunction(name).BuildRequest(CFlashArgument(first), CFlashArgument(second)));
  } else if (kind == kReportTemplateKind) {
    // The report template dialog wrote the quiz's template itself: the movie only hears that
    // its quiz has changed, so that a close asks before the template is dropped.
    Send(CFlashFunction(L"SetQuizChanged").BuildRequest(CFlashArgument(true)));
  }
}

void CDialogManager::OnDialogClosed(int kind)
{
  if (const wchar_t* name = ClosedCallOf(kind))
    Send(CFlashFunction(name).BuildRequest());
}

// Without a player the request is dropped silently. The movie may make a new dialog request from
// inside this call; Arm leaves that one to a timer, so no dialog opens here.
void CDialogManager::Send(const std::wstring& request)
{
  if (player_)
    player_->CallFunction(request);
}
