// The windows the editor movie leaves to the host: the quiz and question previews, the video
// preview, the label files, the warning about questions that are not ready, About and the
// update checker; and the GUIDs the movie asks for.

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <boost/make_shared.hpp>

#include <kmtutils/encoding.h>
#include <kmtutils/file_data.h>
#include <kmtutils/guid.h>
#include <kmtutils/paths.h>
#include <kmtutils/product_registry.h>
#include <libflashplayer/flash_types.h>
#include <libflashplayer/flash_xml.h>
#include <libi18n/global_translator.h>
#include <mainframe/product_name.h>
#include <publish/settings_keys.h>
#include <publish/warning_incorrect_questions_dialog.h>
#include <ui/message_box.h>
#include <ui/timers.h>
#include <win32/constants.h>

#include "editor/edit_quiz_wnd.h"
#include "save_text.h"

using libflashplayer::CExternalInterfaceCall;

namespace {

constexpr int kUpdateIcon = 128;
// The edition's product code in the update query.
constexpr const wchar_t* kEditionProductCode = L"tessalyfree";

// False for an empty path, a folder or a path that cannot be examined.
bool FileExists(const std::wstring& path)
{
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(kmtutils::WStringToUtf8(path), error);
}

void RemoveFile(const std::wstring& path)
{
  std::error_code error;
  std::filesystem::remove(kmtutils::WStringToUtf8(path), error);
}

void ShowPreviewError(ui::HWND owner)
{
  const std::wstring text = libi18n::TranslateString(L"IDS_PREVIEW_ERROR");
  // Both an empty text and the key handed back unchanged count as a missing translation and give
  // way to the English sentence.
  ui::ShowMessageBox(owner, text.empty() || text == L"IDS_PREVIEW_ERROR" ? L"The preview could not be shown." : text,
                     mainframe::GetProductName(kmtutils::kEditionProductType), win32::MB_OK | win32::MB_ICONERROR);
}

}  // namespace

// ---- previews ----

std::wstring CEditQuizWnd::GetSkinPreviewPath()
{
  // Must come before the path is used: asking for the path also prepares the skin module, with the
  // ids kept in requests_.
  PrepareSkinModule(requests_.previewSkinId, requests_.previewSkinModuleId);
  return kmtutils::AddTrailingSlash(tempFolder_.GetPath()) + L"quizplayer_preview.swf";
}

// Prepares no skin module and ignores the requested skin ids: the player is one fixed file in the
// temporary folder.
std::wstring CEditQuizWndFree::GetSkinPreviewPath()
{
  return kmtutils::AddTrailingSlash(GetTempFolder()) + L"default_skin_preview_core.swf";
}

void CEditQuizWnd::ShowQuizPreview()
{
  if (services_)
    services_->SetBusyCursor(true);
  // Its destructor takes the busy cursor back on each way out: the early returns, the normal end
  // and an exception from the preview.
  struct Restore {
    IEditorServices* services;
    ~Restore()
    {
      if (services)
        services->SetBusyCursor(false);
    }
  } restore{services_};
  const std::wstring previewPath = workFolder_ + L"preview.xml";
  const std::wstring player = GetSkinPreviewPath();
  // Without its player the preview would open on nothing: the author is told instead.
  if (workFolder_.empty() || !FileExists(player) || !services_) {
    ShowPreviewError(GetOwnerWindow());
    return;
  }
  if (!kmtutils::WriteFile(previewPath, kmtutils::WStringToUtf8(requests_.previewXml))) {
    ShowSaveError(GetOwnerWindow());
    return;
  }
  try {
    // The XML file is deleted as soon as this returns, so ShowPreview must not return while the
    // preview still needs it.
    services_->ShowPreview(GetOwnerWindow(), previewTitle_, player, previewPath);
  } catch (...) {
    // Deletes the file on failure as well, then passes the exception on to the caller.
    RemoveFile(previewPath);
    throw;
  }
  RemoveFile(previewPath);
}

void CEditQuizWnd::VideoPreviewAction()
{
  if (requests_.videoPreviewPath.empty() || !services_)
    return;
  services_->ShowVideoPreview(GetOwnerWindow(), requests_.videoPreviewPath);
}

// ---- label files ----

void CEditQuizWnd::SaveLabelsAction()
{
  const std::wstring path = BrowseForFile(false, L"lang", L"Save as", L"");
  if (path.empty())
    return;
  // The labels are fetched only after a name was chosen, so a cancel asks for nothing.
  SaveTextAsUtf8(path, GetLabelsXml(), GetOwnerWindow());
}

void CEditQuizWnd::LoadLabelsAction()
{
  const std::wstring path = BrowseForFile(true, L"lang", L"Open", L"");
  // A cancel ends here without FileSelectCanceled, unlike in BrowseFileAction.
  if (path.empty())
    return;
  GrantChosenFile(path);
  FileSelected(path);
}

// ---- questions that are not ready ----

std::wstring CEditQuizWnd::FormatInvalidQuestions(const libflashplayer::IArrayType& list)
{
  // Builds one line per question: an entry with number 3 and text "Capital" becomes "3. Capital"
  // and a line break. One malformed entry throws and rejects the whole list, where
  // OnGetInvalidAssets would skip it.
  std::wstring text;
  for (std::size_t i = 0; i < list.GetCount(); ++i) {
    const auto item = list.GetAt(i);
    const auto* object = dynamic_cast<const libflashplayer::IObjectType*>(item.get());
    if (!object || object->GetCount() < 2)
      throw std::invalid_argument("a question entry is not an object of two members");
    // The members in their key order: the number first, then the text.
    const std::uint32_t number = object->Get(object->GetAt(0))->ToUInt();
    text += std::to_wstring(number) + L". " + object->Get(object->GetAt(1))->ToString() + L"\r\n";
  }
  return text;
}

void CEditQuizWnd::OnShowInvalidQuestions(const CExternalInterfaceCall& call)
{
  if (call.GetArgumentCount() == 0)
    return;
  // Formatted first, because a malformed list throws here, before the stored request and text are
  // replaced or the warning is scheduled.
  std::wstring text = FormatInvalidQuestions(call.GetArrayArgument(0));
  requests_.invalidQuestions = boost::make_shared<CExternalInterfaceCall>(call);
  invalidQuestionsText_ = std::move(text);
  // The warning is put off to a deferred step, so no modal dialog opens inside the movie's call.
  Defer(kTimerInvalidQuestions);
}

void CEditQuizWnd::InvalidQuestionsAction()
{
  publish::ShowWarningIncorrectQuestions(GetOwnerWindow(), invalidQuestionsText_);
}

// ---- GUIDs ----

void CEditQuizWnd::OnGenerateGuid(const CExternalInterfaceCall&)
{
  std::wstring guid;
  // On failure the movie still gets an answer, an empty string, which it can tell from a GUID.
  if (!kmtutils::CreateGuidString(guid))
    guid.clear();
  if (player_)
    player_->SetReturnValue(libflashplayer::BuildReturnValue(libflashplayer::CStringType(guid)));
}

// ---- About and updates ----

void CEditQuizWnd::ShowAboutBox()
{
  if (services_)
    services_->ShowAboutDialog(GetOwnerWindow());
}

std::wstring CEditQuizWnd::GetProductCode(int languageIndex)
{
  static const wchar_t* const suffixes[] = {L"", L"ru", L"fr", L"es", L"de"};
  // Index 0 gives "tessalyfree" and 1 gives "tessalyfreeru"; a negative index, or 5 and above,
  // gives an empty code.
  if (languageIndex < 0 || languageIndex >= static_cast<int>(std::size(suffixes)))
    return {};
  return std::wstring(kEditionProductCode) + suffixes[languageIndex];
}

void CEditQuizWnd::StartUpdateChecker()
{
  if (!updater_)
    return;
  // Messages, registry key, icon and query are set before the checker is enabled, and the listener
  // is added before CheckIfDue, so that a result finds OnCheckUpdatesComplete registered.
  updater_->SetMessages(&updateTranslator_, &updateMessages_);
  updater_->SetRegistryKey(kmtutils::HKEY_CURRENT_USER, publish::GetUpdateRegistryKey());
  updater_->SetIconName(kmtutils::ResourceName(kUpdateIcon));
  updater_->SetQueryParameters(GetProductCode(0), false, L"en");
  updater_->AddListener(this, true);
  updater_->Enable();
  updater_->CheckIfDue();
}

void CEditQuizWnd::UpdateDialogAction()
{
  if (updater_)
    updater_->ShowUpdateDialog(GetOwnerWindow(), true);
}

void CEditQuizWnd::OnCheckUpdatesComplete(const libupdate::ICheckUpdatesResult*)
{
  // Without timers there is no way to reach the UI thread from here, and the result is dropped.
  ui::ITimers* timers = ui::GetTimers();
  if (!timers)
    return;
  // The task may run after the window has gone: it then does nothing.
  timers->PostToUiThread([this, alive = std::weak_ptr<bool>(alive_)] {
    // The task captures `this` as a plain pointer, so this test must stay ahead of any use of a
    // member. The weak pointer does not keep alive_ itself from going.
    if (alive.expired())
      return;
    // The updater is asked when the task runs, not when the check ended; the result passed to the
    // listener is not used.
    if (updater_ && updater_->IsEnabledUpdateAvailable())
      updater_->ShowUpdateDialog(GetOwnerWindow(), false);
  });
}
