#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include <kmtutils/encoding.h>
#include <kmtutils/file_data.h>
#include <kmtutils/file_lock.h>
#include <kmtutils/paths.h>
#include <kmtutils/placeholders.h>
#include <kmtutils/reg_key.h>
#include <kmtutils/text.h>
#include <libLumbrel/core.h>
#include <libLumbrel/quiz_archive.h>
#include <libi18n/global_translator.h>
#include <publish/settings_keys.h>
#include <ui/file_dialogs.h>
#include <win32/constants.h>

#include "editor/backup.h"
#include "editor/edit_quiz_wnd.h"

namespace {

constexpr wchar_t kPropertiesTemplate[] =
    L"<quizProperties xsi:schemaLocation=\"http://www.torvane.com/lumbrel/props properties.xsd\"{SCREEN_PATH} "
    L"xmlns=\"http://www.torvane.com/lumbrel/props\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>";

bool BackupsWanted()
{
  kmtutils::reg_key key;
  if (key.Open(kmtutils::HKEY_CURRENT_USER, publish::GetAppRegistryKey() + L"\\Preferences\\Settings",
               kmtutils::KEY_READ) != 0)
    return false;
  return key.GetDwordValue(L"makeBackups", 0) == 1;
}

// Whether another editor window, of this program or another instance, has the file open:
// the lock this window holds on its own file does not count.
bool IsOpenInAnotherWindow(const std::wstring& path, const kmtutils::CFileLock& own)
{
  if (own.IsLocked()) {
    std::error_code error;
    if (std::filesystem::equivalent(std::filesystem::path(kmtutils::WStringToUtf8(own.GetPath())),
                                    std::filesystem::path(kmtutils::WStringToUtf8(path)), error))
      return false;
  }
  return kmtutils::CFileLock::IsHeldElsewhere(path);
}

}  // namespace

void CEditQuizWnd::WriteQuizXml(bool /*regular*/)
{
  // The saved flag is left to a save that reached the file. The work folder is the window's
  // own: only the quiz file written from it is forced to the disk.
  if (!kmtutils::WriteFile(workFolder_ + L"quiz.xml", kmtutils::WStringToUtf8(GetQuizXml()), kmtutils::FileSync::kScratch))
    throw std::runtime_error("quiz.xml could not be written");
}

void CEditQuizWnd::WritePropertiesXml()
{
  std::wstring screen;
  if (core_) {
    const libLumbrel::IQuiz& quiz = core_->GetCurrentQuiz();
    if (quiz.HasScreenshot()) screen = L" previewSrc=\"" + kmtutils::EscapeXmlAttribute(quiz.GetPreviewSrc()) + L"\"";
  }
  std::wstring text = kPropertiesTemplate;
  kmtutils::ReplacePlaceholders(text, {{L"{SCREEN_PATH}", screen}});
  if (!kmtutils::WriteFile(workFolder_ + L"properties.xml", kmtutils::WStringToUtf8(text), kmtutils::FileSync::kScratch))
    throw std::runtime_error("properties.xml could not be written");
}

bool CEditQuizWnd::SaveQuizFile(const std::wstring& path, bool isExport)
{
  const bool regular = !isExport;
  // The new file replaces the target by a rename, which no lock stops: a quiz open in another
  // window is refused before anything is written.
  if (IsOpenInAnotherWindow(path, lock_)) {
    std::wstring text = libi18n::TranslateString(L"QUIZ_SAVE_FILE_OPEN_ELSEWHERE");
    kmtutils::ReplacePlaceholders(text, {{L"{FILE}", path}});
    if (ShowQuizMessage(text, win32::MB_YESNO | win32::MB_ICONQUESTION) == win32::IDYES) return SaveQuizAs(isExport);
    return false;
  }
  std::wstring archivePath;
  try {
    if (!core_) throw std::runtime_error("no quiz");
    WriteQuizXml(regular);
    WritePropertiesXml();
    // The quiz's own publish settings travel in its file.
    SaveSettingsXml();
    libLumbrel::IQuiz& quiz = core_->GetCurrentQuiz();
    if (!quiz.GetArchive().Save(workFolder_, true)) throw std::runtime_error("the archive could not be written");
    quiz.Save(L"");
    archivePath = quiz.GetArchive().GetPath();
  } catch (...) {
    ShowQuizMessage(libi18n::TranslateString(L"IDS_ERROR_SAVE"), win32::MB_OK | win32::MB_ICONERROR);
    return false;
  }
  // The new file is complete beside the target before it replaces it, so the lock can stay
  // until the rename and the old file survives any failure.
  if (!kmtutils::CopyFileReplacing(archivePath, path)) {
    if (regular && !currentQuizPath_.empty() && !lock_.IsLocked()) lock_.Lock(currentQuizPath_);
    if (ShowQuizMessage(libi18n::TranslateString(L"QUIZ_SAVE_FILE_FAILED"),
                        win32::MB_YESNO | win32::MB_ICONQUESTION) == win32::IDYES)
      return SaveQuizAs(false);
    return false;
  }
  // A save of this folder that was killed before its rename left its temporary file.
  kmtutils::RemoveStaleReplacingFiles(kmtutils::GetFolderPath(path));
  if (regular) {
    // The rename gave the path a new file: the lock moves to it.
    lock_.Lock(path);
    try {
      QuizSavingComplete();
      SetCurrentQuizPath(path, false);
      readOnly_ = false;
      savedQuizPath_ = path;
      if (info_) info_->SetQuizFile(path);
    } catch (...) {
      // The file is saved; what failed after it does not undo that.
    }
    quizSaved_ = true;
  }
  return true;
}

bool CEditQuizWnd::SaveQuizAs(bool isExport)
{
  std::wstring name = currentQuizPath_;
  if (name.empty()) name = kmtutils::MakeValidFileName(GetQuizTitle());
  const std::wstring chosen = BrowseForFile(false, isExport ? L"quizZip" : L"quizArchive",
                                            isExport ? L"Export" : L"Save as",
                                            isExport ? kmtutils::RemoveExtension(name) + L".zip" : name);
  if (chosen.empty()) return false;
  const bool saved = SaveQuizFile(chosen, isExport);
  if (saved) backupPending_ = false;
  return saved;
}

bool CEditQuizWnd::SaveCurrentQuiz()
{
  if (!ValidateQuiz()) return false;
  if (currentQuizPath_.empty() || readOnly_) return SaveQuizAs(false);
  if (BackupsWanted() && backupPending_) {
    CBackup backup(currentQuizPath_);
    if (!backup.MakeBackup()) {
      if (ShowQuizMessage(libi18n::TranslateString(L"QUIZ_SAVE_BACKUP_FAILED"),
                          win32::MB_YESNO | win32::MB_ICONQUESTION) == win32::IDYES)
        return SaveQuizAs(false);
      return false;
    }
    backupPending_ = false;
  }
  return SaveQuizFile(currentQuizPath_, false);
}
