// The editor's Publish command: the per-quiz settings from the movie, the publish dialog, the
// quiz written into the work folder and its archive, then the publisher or the Word export,
// each under the modal progress dialog.

#include <functional>
#include <stdexcept>

#include <kmtutils/desktop_opener.h>
#include <kmtutils/encoding.h>
#include <kmtutils/file_data.h>
#include <kmtutils/paths.h>
#include <kmtutils/product_registry.h>
#include <libLumbrel/core.h>
#include <libLumbrel/quiz.h>
#include <libLumbrel/quiz_archive.h>
#include <libi18n/global_translator.h>
#include <mainframe/product_name.h>
#include <publish/progress_dialog.h>
#include <publish/publish_controller.h>
#include <publish/publish_dlg.h>
#include <publish/publish_dialog_views.h>
#include <publish/publish_progress_manager.h>
#include <publish/settings_standalone.h>
#include <ui/message_box.h>
#include <win32/constants.h>
#include <wordml/wordml.h>

#include "editor/edit_quiz_wnd.h"
#include "editor/export_to_word_progress_manager.h"

namespace {

constexpr int kDestinationWord = 3;
constexpr int kDestinationLms = 2;
constexpr int kPublishFlashVersion = 8;

std::wstring TranslatedOr(const wchar_t* key, const wchar_t* english)
{
  const std::wstring text = libi18n::TranslateString(key);
  return text.empty() || text == key ? std::wstring(english) : text;
}

// Runs the progress dialog over its manager through the installed views.
void RunProgressDialog(ui::HWND owner, IProgressManager& manager)
{
  publish::CProgressDlg dialog(manager);
  if (publish::IPublishDialogViews* views = publish::GetPublishDialogViews())
    views->RunProgressDlg(owner, dialog);
}

// Runs `after` when it goes, however the command ends.
struct CFinally {
  std::function<void()> after;
  ~CFinally()
  {
    if (after)
      after();
  }
};

}  // namespace

int CEditQuizWnd::ShowPublishDialog()
{
  publish::CPublishController controller(*settings_);
  return publish::RunPublishDialog(GetOwnerWindow(), controller, false);
}

void CEditQuizWnd::OnPublishQuiz()
{
  if (!settings_ || !core_)
    return;
  publish::IQuizSpecificSettings& quiz = settings_->GetQuizSpecificSettings();
  const ui::HWND owner = GetOwnerWindow();
  const auto publishError = [owner] {
    ui::ShowMessageBox(owner, TranslatedOr(L"IDS_PUBLISH_ERROR", L"The quiz could not be published."),
                       mainframe::GetProductName(kmtutils::kEditionProductType), win32::MB_OK | win32::MB_ICONERROR);
  };
  // What the movie answers is read before anything changes, so a movie that fails leaves
  // the settings and the files as they were.
  std::wstring title;
  std::wstring type;
  try {
    title = GetQuizTitle();
    type = GetQuizType();
  } catch (const std::exception&) {
    publishError();
    return;
  }
  quiz.SetQuizTitle(title);
  quiz.SetQuizType(type);
  const std::wstring defaultName =
      currentQuizPath_.empty() ? title : kmtutils::RemoveExtension(kmtutils::GetFileName(currentQuizPath_));
  if (quiz.GetFileName().empty())
    quiz.SetFileName(defaultName);
  const std::wstring settingsBefore = quiz.ToXml();

  if (ShowPublishDialog() != win32::IDOK) {
    RestoreQuizSettings();
    return;
  }
  std::wstring quizXml;
  try {
    quizXml = GetQuizXml();
  } catch (const std::exception&) {
    publishError();
    return;
  }

  BeforePublish();
  CFinally restore{[this] { AfterPublish(); }};
  if (quiz.ToXml() != settingsBefore)
    SetQuizChanged(true);
  SyncQuizTitle();
  SaveSettingsXml();
  if (currentQuizPath_.empty())
    UpdateTitle(quiz.GetQuizTitle(), false);
  // The quiz as the movie had it when the author pressed OK; the saved flag stays the
  // business of a real save.
  if (!kmtutils::WriteFile(workFolder_ + L"quiz.xml", kmtutils::WStringToUtf8(quizXml)) ||
      !core_->GetCurrentQuiz().GetArchive().Save(workFolder_, true)) {
    publishError();
    return;
  }
  if (settings_->GetDestinationSettings().GetDestinationType() == kDestinationWord) {
    ExportToWord();
    return;
  }
  publish::CProgressManager manager(settings_, core_);
  RunProgressDialog(owner, manager);
}

void CEditQuizWnd::RestoreQuizSettings()
{
  try {
    settings_->GetQuizSpecificSettings().SetQuizTitle(GetQuizTitle());
  } catch (const std::exception&) {
    // The settings file's title serves.
  }
  LoadSettingsXml();
}

void CEditQuizWnd::SyncQuizTitle()
{
  if (!settings_ || !core_)
    return;
  const std::wstring& title = settings_->GetQuizSpecificSettings().GetQuizTitle();
  if (title != core_->GetCurrentQuiz().GetTitle())
    SetQuizTitle(title);
}

void CEditQuizWnd::OpenWithShell(const std::wstring& path)
{
  kmtutils::OpenWithDesktop(path, GetOwnerWindow());
}

void CEditQuizWnd::ExportToWord()
{
  const ui::HWND owner = GetOwnerWindow();
  const publish::IQuizSpecificSettings& quiz = settings_->GetQuizSpecificSettings();
  if (!IsWordInstalled()) {
    ui::ShowMessageBox(owner, libi18n::TranslateString(L"IDS_WORDEXPT_ERROR_NOWORD_TEXT"),
                       libi18n::TranslateString(L"IDS_WORDEXPT_ERROR_CAPTION"), win32::MB_OK | win32::MB_ICONWARNING);
    RestoreQuizSettings();
    return;
  }
  const std::wstring folder = settings_->GetDestinationSettings().GetOutputFolder();
  // The document stays inside the output folder that is opened afterwards.
  if (folder.empty() || !kmtutils::IsSinglePathComponent(quiz.GetFileName())) {
    ui::ShowMessageBox(owner, TranslatedOr(L"IDS_PUBLISH_ERROR", L"The quiz could not be published."),
                       libi18n::TranslateString(L"IDS_WORDEXPT_ERROR_CAPTION"), win32::MB_OK | win32::MB_ICONERROR);
    return;
  }
  const bool showAnswers = settings_->GetOutputSettings().GetShowCorrectAnswers();
  const std::wstring settingsText = GetQuizSettingsForExport(showAnswers);
  const std::wstring defaults = GetDefaultQuestionSettings();
  {
    CExportToWordProgressManager manager(core_, wordml::CreateApplication);
    manager.SetParameters(showAnswers, kmtutils::AddTrailingSlash(folder) + quiz.GetFileName(), quiz.GetQuizTitle(),
                          settingsText, workFolder_, defaults);
    RunProgressDialog(owner, manager);
  }
  OpenWithShell(folder);
}

// ---- the edition ----

int CEditQuizWndFree::ShowPublishDialog()
{
  publish::CPublishControllerFree controller(*Settings());
  return publish::RunPublishDialog(GetOwnerWindow(), controller, true);
}

void CEditQuizWndFree::BeforePublish()
{
  publish::IOutputSettings& output = Settings()->GetOutputSettings();
  zipBeforePublish_ = output.GetZipFiles();
  output.SetFlashVersion(kPublishFlashVersion);
  if (Settings()->GetDestinationSettings().GetDestinationType() == kDestinationLms)
    output.SetZipFiles(true);
}

void CEditQuizWndFree::AfterPublish()
{
  Settings()->GetOutputSettings().SetZipFiles(zipBeforePublish_);
}
