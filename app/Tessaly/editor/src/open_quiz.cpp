#include <filesystem>
#include <string>
#include <system_error>

#include <kmtutils/encoding.h>
#include <kmtutils/file_data.h>
#include <kmtutils/paths.h>
#include <kmtutils/placeholders.h>
#include <libLumbrel/core.h>
#include <libLumbrel/quiz_archive.h>
#include <libLumbrel/text_files.h>
#include <libi18n/global_translator.h>
#include <mainframe/product_name.h>
#include <mainframe/toolbar_event_listener.h>
#include <kmtutils/product_registry.h>
#include <ui/message_box.h>
#include <win32/constants.h>

#include "editor/edit_quiz_wnd.h"
#include "native_paths.h"

namespace {

namespace fs = std::filesystem;
using editor_paths::Native;
using editor_paths::IsExistingFile;
using editor_paths::RemovePath;

// Puts the staged folder in the work folder's place: the old one is moved aside first and
// comes back when the staged one cannot take its name.
bool SwapFolders(const std::wstring& work, const std::wstring& staged)
{
  const fs::path target = Native(kmtutils::RemoveTrailingSlash(work));
  const fs::path aside = fs::path(target).concat(".old");
  std::error_code error;
  fs::remove_all(aside, error);
  fs::rename(target, aside, error);
  if (error) return false;
  fs::rename(Native(kmtutils::RemoveTrailingSlash(staged)), target, error);
  if (error) {
    fs::rename(aside, target, error);
    return false;
  }
  fs::remove_all(aside, error);
  return true;
}

}  // namespace

int CEditQuizWnd::ShowQuizMessage(const std::wstring& text, unsigned type)
{
  return ui::ShowMessageBox(GetOwnerWindow(), text, mainframe::GetProductName(kmtutils::kEditionProductType), type);
}

bool CEditQuizWnd::OpenQuizByPath(const std::wstring& path)
{
  if (path.empty() || !IsExistingFile(path)) return false;

  // The same file again keeps its lock and its read-only state.
  kmtutils::CFileLock stagedLock;
  bool readOnly = readOnly_;
  if (path != currentQuizPath_) {
    const auto access = stagedLock.Lock(path);
    if (access == kmtutils::CFileLock::Access::None) {
      std::wstring text = libi18n::TranslateString(L"IDS_QUIZ_ERROR_FILE_LOCKED");
      kmtutils::ReplacePlaceholders(text, {{L"{FILE}", path}});
      ShowQuizMessage(text, win32::MB_OK | win32::MB_ICONWARNING);
      return false;
    }
    readOnly = access == kmtutils::CFileLock::Access::ReadOnly;
  }

  const std::wstring tempFolder = kmtutils::AddTrailingSlash(GetTempFolder());
  std::wstring copy = kmtutils::GetUniqueFileName(tempFolder, L"tvx", L"tmp");
  if (!copy.empty() && !kmtutils::CopyFileReplacing(path, copy)) copy.clear();

  std::wstring staged;
  std::wstring screenshot;
  bool opened = false;
  bool graded = true;
  if (!copy.empty() && core_ && !workFolder_.empty()) {
    try {
      // Read the whole quiz beside the current one before anything of it is replaced.
      libLumbrel::CCore staging;
      libLumbrel::IQuiz& quiz = staging.OpenQuiz(copy);
      staged = kmtutils::CreateUniqueFolder(tempFolder, L"QuizOpen", L"");
      if (!staged.empty()) {
        staged = kmtutils::AddTrailingSlash(staged);
        PrepareReportTemplate(staged);
        if (quiz.GetArchive().ExtractAll(staged)) {
          libLumbrel::RemoveInvalidXmlCharacters(staged + L"quiz.xml");
          if (quiz.HasScreenshot() && kmtutils::IsSinglePathComponent(quiz.GetPreviewSrc()))
            screenshot = quiz.GetPreviewSrc();
          graded = quiz.GetQuizType() != libLumbrel::kQuizTypeSurvey;
          // The copy is the window's own: the user's file is written from it durably.
          core_->OpenQuiz(copy).GetArchive().SetWorkingCopy();
          opened = SwapFolders(workFolder_, staged);
        }
      }
    } catch (...) {
      opened = false;
    }
  }
  if (!staged.empty()) RemovePath(staged);
  if (!opened) {
    if (!copy.empty()) RemovePath(copy);
    ShowQuizMessage(libi18n::TranslateString(L"IDS_ERROR_OPEN"), win32::MB_OK | win32::MB_ICONERROR);
    return false;
  }

  if (stagedLock.IsLocked()) lock_ = std::move(stagedLock);
  screenshotName_ = screenshot;
  try {
    LoadQuiz(workFolder_ + L"quiz.xml");
  } catch (...) {
    // The quiz is open; a movie that did not take it shows an empty editor.
  }
  SetCurrentQuizPath(path, readOnly);
  quizSaved_ = true;
  tempCopyPath_ = copy;
  try {
    CallOpenSelectedQuiz();
  } catch (...) {
  }
  LoadSettingsXml();
  if (toolbar_) {
    toolbar_->EnableAllControls(true);
    toolbar_->SetClipboardState(false, false, false);
    // The ribbon shows the opened quiz's kind, also when no quiz was open before.
    toolbar_->SetQuizType(graded);
  }
  quizOpen_ = true;
  quizGraded_ = graded;
  clipboard_.ClipboardContentTypeChanged();
  backupPending_ = true;
  return true;
}
