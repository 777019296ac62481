/*
 * Keeps the editor window's state in step as a quiz is created, closed, cleared or given a path:
 * title, toolbar, publish settings and work folder. Creating and closing both start from
 * ResetQuizState and then set the title and toolbar for their own case. Publish settings travel
 * between the settings object and settings.xml in the work folder, and the free edition wraps both
 * directions to fix its LMS values. The view, toolbar, services, settings and core pointers may be
 * null, so they are tested before use.
 */
#include <filesystem>
#include <string>
#include <system_error>

#include <kmtutils/encoding.h>
#include <kmtutils/file_data.h>
#include <kmtutils/paths.h>
#include <kmtutils/product_registry.h>
#include <libLumbrel/core.h>
#include <libLumbrel/quiz_archive.h>
#include <libflashplayer/flash_call.h>
#include <libi18n/global_translator.h>
#include <mainframe/product_name.h>
#include <mainframe/toolbar_event_listener.h>
#include <publish/path_settings.h>
#include <publish/quiz_specific_settings.h>
#include <publish/settings_standalone.h>

#include "editor/edit_quiz_wnd.h"

using libflashplayer::CExternalInterfaceCall;

// Lets go of the quiz's files and paths but leaves title, toolbar and publish settings to the
// caller.
void CEditQuizWnd::ResetQuizState()
{
  if (!tempCopyPath_.empty()) {
    // With an error code the removal does not throw, so a temporary copy that cannot be deleted
    // does not stop the rest of the reset.
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(kmtutils::WStringToUtf8(tempCopyPath_)), ignored);
  }
  lock_.Unlock();
  if (!workFolder_.empty()) kmtutils::ClearFolder(workFolder_);
  currentQuizPath_.clear();
  savedQuizPath_.clear();
  quizOpen_ = false;
  backupPending_ = false;
}

std::wstring CEditQuizWnd::GetDefaultTitle() const
{
  return libi18n::TranslateString(L"IDS_NEW_QUIZ_TITLE") + L" " + std::to_wstring(newQuizCounter_);
}

// For "Q.quiz" opened read-only the title is the name, the translated indicator, then " - " and
// the product. An empty name gives the product alone, whatever readOnly says.
void CEditQuizWnd::UpdateTitle(const std::wstring& name, bool readOnly)
{
  const std::wstring product = mainframe::GetProductName(kmtutils::kEditionProductType);
  std::wstring title = product;
  if (!name.empty()) {
    title = name;
    if (readOnly) title += L" " + libi18n::TranslateString(L"IDS_READ_ONLY_INDICATOR");
    title += L" - " + product;
  }
  windowTitle_ = title;
  if (view_) view_->SetText(title);
  if (toolbar_) toolbar_->SetTitle(title);
}

void CEditQuizWnd::SetCurrentQuizPath(const std::wstring& path, bool readOnly)
{
  // For an unchanged path nothing happens: readOnly is not taken over, and title and recent list
  // stay. A caller that needs the flag changed for the same path must set it itself, as
  // SaveQuizFile does.
  if (path == currentQuizPath_) return;
  currentQuizPath_ = path;
  // Both paths are set together, so IsQuizModified then depends on QuizChanged() alone.
  savedQuizPath_ = path;
  readOnly_ = readOnly;
  UpdateTitle(kmtutils::GetFileName(path), readOnly);
  AddRecentQuiz(path);
}

void CEditQuizWnd::CreateNewQuiz(bool graded)
{
  ResetQuizState();
  if (quickStartOpen_ && services_) services_->CloseQuickStart();
  quickStartOpen_ = false;
  PrepareReportTemplate();
  SetQuizType(graded ? L"graded" : L"survey");
  if (toolbar_) {
    toolbar_->EnableAllControls(true);
    toolbar_->SetClipboardState(false, false, false);
    toolbar_->SetQuizType(graded);
  }
  // Counted up before the title is built: a counter of 2 gives a title ending in 3.
  ++newQuizCounter_;
  const std::wstring title = GetDefaultTitle();
  UpdateTitle(title, false);
  SetQuizTitle(title);
  // Without this the new quiz would start with the publish settings of the one before it.
  if (settings_) settings_->GetQuizSpecificSettings().Reset();
  quizOpen_ = true;
  quizGraded_ = graded;
  clipboard_.ClipboardContentTypeChanged();
}

// The type comes from requestedQuizType_ and not from the call, so it must be set beforehand. Any
// value but "graded" gives a survey.
void CEditQuizWnd::OnNewQuizRequest(const CExternalInterfaceCall&)
{
  CreateNewQuiz(requestedQuizType_ == L"graded");
}

void CEditQuizWnd::OnCloseQuizRequest(const CExternalInterfaceCall&)
{
  ResetQuizState();
  UpdateTitle(L"", false);
  if (toolbar_) {
    toolbar_->EnableAllControls(false);
    toolbar_->SetClipboardState(false, false, false);
    toolbar_->OnQuizClosed();
  }
}

void CEditQuizWnd::OnUpdateAppTitle(const CExternalInterfaceCall& call)
{
  // An unsaved quiz is titled by the movie; a file keeps its name as the title.
  if (currentQuizPath_.empty() && call.GetArgumentCount() > 0) UpdateTitle(call.GetArgument(0).ToString(), false);
}

// A path that differs from the saved one counts as a change even when the content is the same.
bool CEditQuizWnd::IsQuizModified()
{
  return QuizChanged() || currentQuizPath_ != savedQuizPath_;
}

void CEditQuizWnd::SaveSettingsXml()
{
  if (!settings_) return;
  // The work folder is the window's own (only the quiz file packed from it is forced to the
  // disk); settings that cannot be written out leave the file there as it was.
  const std::wstring xml = settings_->GetQuizSpecificSettings().ToXml();
  if (!xml.empty())
    kmtutils::WriteFile(workFolder_ + L"settings.xml", kmtutils::WStringToUtf8(xml), kmtutils::FileSync::kScratch);
}

void CEditQuizWnd::LoadSettingsXml()
{
  if (!settings_) return;
  publish::IQuizSpecificSettings& quiz = settings_->GetQuizSpecificSettings();
  const std::wstring path = workFolder_ + L"settings.xml";
  std::error_code error;
  // A missing settings.xml, or one whose status cannot be read, leads to a reset, so settings of
  // an earlier quiz do not carry over.
  if (std::filesystem::is_regular_file(std::filesystem::path(kmtutils::WStringToUtf8(path)), error))
    quiz.LoadFromFile(path);
  else
    quiz.Reset();
}

namespace {

void SetEditionLms(publish::ISettingsStandalone* settings)
{
  if (!settings) return;
  const auto lms = settings->GetQuizSpecificSettings().GetLmsSettings();
  if (!lms) return;
  lms->SetLmsVersion(0);  // SCORM 1.2
  lms->SetScormEdition(1);
}

}  // namespace

// The edition's values are set before the base class writes, so settings.xml already holds them.
void CEditQuizWndFree::SaveSettingsXml()
{
  SetEditionLms(Settings());
  CEditQuizWnd::SaveSettingsXml();
}

// Here the order is the reverse: loading or resetting replaces the LMS values, so they are set
// afterwards.
void CEditQuizWndFree::LoadSettingsXml()
{
  CEditQuizWnd::LoadSettingsXml();
  SetEditionLms(Settings());
}

// Copies the work folder's report template to the user's data folder. It has to run before the
// work folder is cleared, since without the file it returns having done nothing.
void CEditQuizWnd::StoreReportTemplate()
{
  const std::wstring dataFolder = publish::GetUserDataFolder();
  const std::wstring work = workFolder_ + L"report_template.xml";
  std::error_code error;
  if (dataFolder.empty() || workFolder_.empty() ||
      !std::filesystem::is_regular_file(std::filesystem::path(kmtutils::WStringToUtf8(work)), error))
    return;
  if (!kmtutils::PrepareFolder(dataFolder).empty())
    kmtutils::CopyFileReplacing(work, dataFolder + L"report_template.xml");
}

// Unlike ResetQuizState this keeps the path, the lock and the title. The archive is saved from the
// emptied folder before the movie loads the quiz again.
void CEditQuizWnd::OnClearQuiz(const CExternalInterfaceCall&)
{
  if (workFolder_.empty()) return;
  kmtutils::ClearFolder(workFolder_);
  if (core_) core_->GetCurrentQuiz().GetArchive().Save(workFolder_, false);
  LoadQuizIntoMovie();
}
