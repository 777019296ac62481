#include <filesystem>
#include <string>
#include <system_error>

#include <kmtutils/encoding.h>
#include <kmtutils/paths.h>
#include <kmtutils/product_registry.h>
#include <libflashplayer/flash_call.h>
#include <libi18n/global_translator.h>
#include <mainframe/product_name.h>
#include <mainframe/toolbar_event_listener.h>
#include <publish/quiz_specific_settings.h>
#include <publish/settings_standalone.h>

#include "editor/edit_quiz_wnd.h"

using libflashplayer::CExternalInterfaceCall;

void CEditQuizWnd::ResetQuizState()
{
  if (!tempCopyPath_.empty()) {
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
  if (path == currentQuizPath_) return;
  currentQuizPath_ = path;
  savedQuizPath_ = path;
  readOnly_ = readOnly;
  UpdateTitle(kmtutils::GetFileName(path), readOnly);
  AddRecentQuiz(path);
}

void CEditQuizWnd::CreateNewQuiz(bool graded)
{
  ResetQuizState();
  if (services_) services_->CloseQuickStart();
  PrepareReportTemplate();
  SetQuizType(graded ? L"graded" : L"survey");
  if (toolbar_) {
    toolbar_->EnableAllControls(true);
    toolbar_->SetClipboardState(false, false, false);
    toolbar_->SetQuizType(graded);
  }
  ++newQuizCounter_;
  const std::wstring title = GetDefaultTitle();
  UpdateTitle(title, false);
  SetQuizTitle(title);
  if (settings_) settings_->GetQuizSpecificSettings().Reset();
  quizOpen_ = true;
  clipboard_.ClipboardContentTypeChanged();
}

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
