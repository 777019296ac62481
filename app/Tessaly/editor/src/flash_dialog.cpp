#include "editor/flash_dialog.h"

#include <filesystem>

#include <libflashplayer/flash_function.h>
#include <libflashplayer/flash_xml.h>

#include "request_table.h"
#include "save_text.h"

using libflashplayer::CExternalInterfaceCall;
using libflashplayer::CFlashArgument;
using libflashplayer::CFlashFunction;
using libflashplayer::CFlashRequestParser;

namespace {

// The movie's integers arrive through the unsigned getter and mean signed values.
int IntArgument(const CExternalInterfaceCall& call, std::size_t index)
{
  return static_cast<int>(call.GetUIntArgument(index));
}

}  // namespace

CFlashDialog::CFlashDialog(IFlashDialogListener* listener, int kind, const std::wstring& workFolder,
                           const std::wstring& moviePath, const std::wstring& dialogName,
                           const std::wstring& localizationText, const std::wstring& dialogData, int anchorX,
                           int anchorY)
    : listener_(listener),
      kind_(kind),
      workFolder_(workFolder),
      moviePath_(moviePath),
      dialogName_(dialogName),
      localization_(localizationText),
      data_(dialogData),
      anchorX_(anchorX),
      anchorY_(anchorY)
{
  manager_.SetWorkFolder(workFolder);
  manager_.SetLocalizationText(localizationText);
}

void CFlashDialog::OnInitDialog()
{
  View().SetIcon(iconId_);
  // Transparent until the movie has loaded its dialog, so the user never sees it unlaid.
  View().SetInvisible(true);
  if (!CreateFlashPlayer(moviePath_, View().GetControlSite()))
    return;
  manager_.SetHost(GetHandle(), GetPlayer());
}

void CFlashDialog::OnFinalMessage()
{
  manager_.ReleasePlayer();
}

void CFlashDialog::OnFlashCall(const std::wstring& request)
{
  const auto call = CFlashRequestParser::ParseRequest(request);
  HandleFlashCall(*call);
}

void CFlashDialog::CallMovie(const std::wstring& function)
{
  if (GetPlayer())
    GetPlayer()->CallFunction(CFlashFunction(function).BuildRequest());
}

void CFlashDialog::RequestClose()
{
  CallMovie(L"DialogShell_CloseDialogCallback");
}

void CFlashDialog::OnLoadDialogComplete(const CExternalInterfaceCall& call)
{
  // Every argument is read before anything changes: a bad one leaves the dialog as it was.
  const std::wstring title = call.GetStringArgument(0);
  const int width = IntArgument(call, 1);
  const int height = IntArgument(call, 2);
  View().SetCaption(title);
  if (anchorX_ == -1 || anchorY_ == -1) {
    View().SetClientSize(width, height);
    View().CentreOnOwner();
  } else {
    const DialogRect frame = View().GetFrameSize();
    const int outerWidth = width + frame.width;
    const int outerHeight = height + frame.height;
    View().Move({anchorX_ - outerWidth - 7, anchorY_ - outerHeight - 7, outerWidth, outerHeight});
  }
  View().SetInvisible(false);
  View().FocusMovie();
}

const std::vector<CFlashDialog::CShellRequest>& CFlashDialog::ShellRequestTable()
{
  static const std::vector<CShellRequest> table = {
      {L"DialogShell_OnInitializationComplete",
       [](CFlashDialog& dialog, const CExternalInterfaceCall&) {
         if (dialog.GetPlayer())
           dialog.GetPlayer()->CallFunction(
               CFlashFunction(L"DialogShell_LoadDialogCallback")
                   .BuildRequest(CFlashArgument(dialog.localization_), CFlashArgument(dialog.dialogName_),
                                 CFlashArgument(dialog.data_)));
       }},
      {L"DialogShell_OnInitializationFailed", [](CFlashDialog&, const CExternalInterfaceCall&) {}},
      {L"DialogShell_OnLoadDialogComplete",
       [](CFlashDialog& dialog, const CExternalInterfaceCall& call) {
         try {
           dialog.OnLoadDialogComplete(call);
         } catch (...) {
         }
       }},
      {L"DialogShell_OnLoadDialogFailed", [](CFlashDialog&, const CExternalInterfaceCall&) {}},
      {L"DialogShell_OnDialogData",
       [](CFlashDialog& dialog, const CExternalInterfaceCall& call) {
         const std::wstring first = call.GetStringArgument(0);
         const std::wstring second = call.GetStringArgument(1);
         if (dialog.listener_)
           dialog.listener_->OnDialogData(dialog.kind_, first, second);
       }},
      // The frame has no sizing border: the limits change nothing.
      {L"DialogShell_OnChangeMinMaxSize", [](CFlashDialog&, const CExternalInterfaceCall&) {}},
      {L"DialogShell_OnResize",
       [](CFlashDialog& dialog, const CExternalInterfaceCall& call) {
         try {
           const int width = IntArgument(call, 0);
           const int height = IntArgument(call, 1);
           dialog.View().SetClientSize(width, height);
         } catch (...) {
         }
       }},
      {L"DialogShell_OnDialogClosed",
       [](CFlashDialog& dialog, const CExternalInterfaceCall&) {
         dialog.EndModalLoop(0);
         if (dialog.listener_)
           dialog.listener_->OnDialogClosed(dialog.kind_);
       }},
      {L"SendCopyHotkey", [](CFlashDialog&, const CExternalInterfaceCall&) { SendCtrlHotkey(L'C'); }},
      {L"SendCutHotkey", [](CFlashDialog&, const CExternalInterfaceCall&) { SendCtrlHotkey(L'X'); }},
      {L"SendPasteHotkey", [](CFlashDialog&, const CExternalInterfaceCall&) { SendCtrlHotkey(L'V'); }},
  };
  return table;
}

std::vector<std::wstring> CFlashDialog::GetMovieRequests() const
{
  std::vector<std::wstring> names;
  AppendRequestNames(ShellRequestTable(), names);
  const std::vector<std::wstring>& manager = CDialogManager::GetRequestNames();
  names.insert(names.end(), manager.begin(), manager.end());
  return names;
}

void CFlashDialog::HandleFlashCall(const CExternalInterfaceCall& call)
{
  if (const CShellRequest* request = FindRequest(ShellRequestTable(), call.GetFunctionName())) {
    request->run(*this, call);
    return;
  }
  manager_.HandleFlashCall(call);
}

bool CFlashDialog::OnInput(EDialogInput input)
{
  switch (input) {
  case EDialogInput::kRightButtonDown:
  case EDialogInput::kRightButtonDoubleClick:
  case EDialogInput::kContextMenuKeyUp:
    CallMovie(L"ProcessRightMouseClick");
    return true;
  case EDialogInput::kContextMenuKeyDown:
    return true;
  case EDialogInput::kEscapeKeyDown:
    RequestClose();
    return true;
  case EDialogInput::kEscapeKeyUp:
  case EDialogInput::kOtherKey:
    break;
  }
  return false;
}

CEditReportTemplateDlg::CEditReportTemplateDlg(IFlashDialogListener* listener, const std::wstring& workFolder,
                                               const std::wstring& moviePath, const std::wstring& localizationText,
                                               const std::wstring& dialogData)
    : CFlashDialog(listener, 2, workFolder, moviePath, L"EditQuizReportDialog", localizationText, dialogData, -1, -1)
{
}

std::wstring CEditReportTemplateDlg::TemplatePath(const std::wstring& workFolder)
{
  return (std::filesystem::path(workFolder) / L"Quiz" / L"report_template.xml").lexically_normal().wstring();
}

std::vector<std::wstring> CEditReportTemplateDlg::GetMovieRequests() const
{
  std::vector<std::wstring> names = CFlashDialog::GetMovieRequests();
  names.emplace_back(kSaveData);
  return names;
}

void CEditReportTemplateDlg::HandleFlashCall(const CExternalInterfaceCall& call)
{
  if (call.GetFunctionName() != kSaveData) {
    CFlashDialog::HandleFlashCall(call);
    return;
  }
  try {
    const std::wstring path = call.GetStringArgument(0);
    const std::wstring text = call.GetStringArgument(1);
    // The movie names the file, so only the quiz's own template may be written.
    const std::wstring allowed = TemplatePath(WorkFolder());
    if (path.empty() || std::filesystem::path(path).lexically_normal().wstring() != allowed) {
      ShowSaveError(GetHandle());
      return;
    }
    // The template travels in the quiz's file: the quiz has changed.
    if (SaveTextAsUtf8(path, text, GetHandle()) && Listener()) Listener()->OnDialogData(Kind(), path, text);
  } catch (...) {
  }
}

void SendCtrlHotkey(wchar_t letter)
{
  if (letter != L'C' && letter != L'X' && letter != L'V')
    return;
  if (IFlashDialogPlatform* platform = GetFlashDialogPlatform())
    platform->EditCommandInFocus(letter);
}
