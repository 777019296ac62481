/*
 * Runs a modal dialog whose content is a Flash movie. The movie reports that it is initialised,
 * receives the dialog's name, texts and data, then reports its title and size, and only then does
 * the window appear. Later calls arrive as request strings, are parsed and dispatched by function
 * name, and whatever the shell does not handle goes to the manager. Closing is a round trip: the
 * host asks, and the modal loop ends when the movie says it has closed. The report template dialog
 * intercepts its save request before the common dispatch.
 */
#include "editor/flash_dialog.h"

#include <filesystem>

#include <libflashplayer/flash_function.h>
#include <libflashplayer/flash_xml.h>

#include "save_text.h"

using libflashplayer::CExternalInterfaceCall;
using libflashplayer::CFlashArgument;
using libflashplayer::CFlashFunction;
using libflashplayer::CFlashRequestParser;

namespace {

// The movie's integers arrive through the unsigned getter and mean signed values.
int IntArgument(const CExternalInterfaceCall& call, std::size_t index)
{
  // The cast restores the sign: 4294967295 comes out as -1.
  return static_cast<int>(call.GetUIntArgument(index));
}

}  // namespace

// An anchor of -1 in either coordinate means the dialog is centred on its owner. The manager gets
// its folder and texts here, but its window and player only in OnInitDialog, once they exist.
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

std::vector<std::string> CFlashDialog::GetMovieRequests() const
{
  // The dialog shell's own requests, then those of the dialogs it hosts, which the manager
  // answers.
  return {"DialogShell_OnInitializationComplete", "DialogShell_OnInitializationFailed",
          "DialogShell_OnLoadDialogComplete",     "DialogShell_OnLoadDialogFailed",
          "DialogShell_OnDialogData",             "DialogShell_OnChangeMinMaxSize",
          "DialogShell_OnResize",                 "DialogShell_OnDialogClosed",
          "SendCopyHotkey",                       "SendCutHotkey",
          "SendPasteHotkey",                      "EditQuizReportDialog_SaveData",
          "EditFeedbackDialog_Show",              "EditFeedbackDialog_OnDialogClosed",
          "SettingsDialog_Show",                  "EditQuizReportDialog_Show",
          "ShowAlert",                            "FileDialog_ShowOpenDialog",
          "FileDialog_ShowSaveAsDialog",          "EditLikertScaleDialog_Show",
          "HyperlinkDialog_Show",                 "ColorDialog_Show"};
}

void CFlashDialog::OnInitDialog()
{
  View().SetIcon(iconId_);
  // Transparent until the movie has loaded its dialog, so the user never sees it unlaid.
  View().SetInvisible(true);
  // With no player the manager gets no host, and the dialog stays invisible because no movie will
  // report its size.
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
  // Without a player the call is dropped, so input that arrives before the movie exists does no
  // harm.
  if (GetPlayer())
    GetPlayer()->CallFunction(CFlashFunction(function).BuildRequest());
}

// Only asks the movie to close. The dialog stays open until the movie answers with
// DialogShell_OnDialogClosed, which ends the modal loop.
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
    // The anchor marks a point just beyond the bottom right corner, and the movie's size excludes
    // the frame. With anchor 800,600, content 300 by 200 and a frame of 16 by 39, the outer size
    // is 316 by 239 and the window goes to 477,354.
    const DialogRect frame = View().GetFrameSize();
    const int outerWidth = width + frame.width;
    const int outerHeight = height + frame.height;
    View().Move({anchorX_ - outerWidth - 7, anchorY_ - outerHeight - 7, outerWidth, outerHeight});
  }
  // Shown last, so the user does not see the window being sized and moved.
  View().SetInvisible(false);
  View().FocusMovie();
}

void CFlashDialog::HandleFlashCall(const CExternalInterfaceCall& call)
{
  // Subclasses override this method to take requests of their own first, then pass the rest here.
  const std::wstring& name = call.GetFunctionName();
  if (name == L"DialogShell_OnInitializationComplete") {
    // The shell movie can load the dialog only after it is initialised. It takes the arguments in
    // this order: texts, dialog name, data.
    if (GetPlayer())
      GetPlayer()->CallFunction(CFlashFunction(L"DialogShell_LoadDialogCallback")
                                    .BuildRequest(CFlashArgument(localization_), CFlashArgument(dialogName_),
                                                  CFlashArgument(data_)));
  } else if (name == L"DialogShell_OnInitializationFailed") {
  } else if (name == L"DialogShell_OnLoadDialogComplete") {
    try {
      OnLoadDialogComplete(call);
    } catch (...) {
    }
  } else if (name == L"DialogShell_OnLoadDialogFailed") {
  } else if (name == L"DialogShell_OnDialogData") {
    const std::wstring first = call.GetStringArgument(0);
    const std::wstring second = call.GetStringArgument(1);
    if (listener_)
      listener_->OnDialogData(kind_, first, second);
  } else if (name == L"DialogShell_OnChangeMinMaxSize") {
    // The frame has no sizing border: the limits change nothing.
  } else if (name == L"DialogShell_OnResize") {
    try {
      // Both numbers are read before resizing, so a bad argument leaves the current size.
      const int width = IntArgument(call, 0);
      const int height = IntArgument(call, 1);
      View().SetClientSize(width, height);
    } catch (...) {
    }
  } else if (name == L"DialogShell_OnDialogClosed") {
    // The loop is told to end before the listener hears that the dialog has closed.
    EndModalLoop(0);
    if (listener_)
      listener_->OnDialogClosed(kind_);
  } else if (name == L"SendCopyHotkey") {
    SendCtrlHotkey(L'C');
  } else if (name == L"SendCutHotkey") {
    SendCtrlHotkey(L'X');
  } else if (name == L"SendPasteHotkey") {
    SendCtrlHotkey(L'V');
  } else {
    manager_.HandleFlashCall(call);
  }
}

// Returns true for input handled here and false for the rest, including Escape going up, since its
// key down already asked to close.
bool CFlashDialog::OnInput(EDialogInput input)
{
  switch (input) {
  case EDialogInput::kRightButtonDown:
  case EDialogInput::kRightButtonDoubleClick:
  case EDialogInput::kContextMenuKeyUp:
    // A double click counts as one more right click, so quick clicking loses none.
    CallMovie(L"ProcessRightMouseClick");
    return true;
  case EDialogInput::kContextMenuKeyDown:
    // Claimed without calling the movie, because the key going up does that; one press gives one
    // call.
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
  // Normalised so that it can be compared as text with the path the movie sends.
  return (std::filesystem::path(workFolder) / L"Quiz" / L"report_template.xml").lexically_normal().wstring();
}

void CEditReportTemplateDlg::HandleFlashCall(const CExternalInterfaceCall& call)
{
  if (call.GetFunctionName() != L"EditQuizReportDialog_SaveData") {
    CFlashDialog::HandleFlashCall(call);
    return;
  }
  try {
    const std::wstring path = call.GetStringArgument(0);
    const std::wstring text = call.GetStringArgument(1);
    // The movie names the file, so only the quiz's own template may be written.
    const std::wstring allowed = TemplatePath(WorkFolder());
    // Compared after normalising, so a detour such as Quiz/x/../report_template.xml still matches.
    // The comparison does not touch the disk, so the template need not exist yet.
    if (path.empty() || std::filesystem::path(path).lexically_normal().wstring() != allowed) {
      ShowSaveError(GetHandle());
      return;
    }
    SaveTextAsUtf8(path, text, GetHandle());
  } catch (...) {
  }
}

// Accepts only copy, cut and paste letters in upper case; anything else, or having no platform
// set, does nothing. The platform applies the command to whatever has the focus.
void SendCtrlHotkey(wchar_t letter)
{
  if (letter != L'C' && letter != L'X' && letter != L'V')
    return;
  if (IFlashDialogPlatform* platform = GetFlashDialogPlatform())
    platform->EditCommandInFocus(letter);
}
