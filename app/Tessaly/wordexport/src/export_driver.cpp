// The export: Word from the factory, the document from the title to the footer, the save, and
// the one report of the end to the progress manager and, after a failure, to the user.

#include <exception>
#include <functional>
#include <stdexcept>
#include <vector>

#include "kmtutils/encoding.h"
#include "kmtutils/paths.h"
#include "libi18n/global_translator.h"
#include "publish/progress_manager.h"
#include "ui/message_box.h"
#include "win32/constants.h"
#include "word_requests.h"
#include "wordexport/word_exporter.h"

using namespace wordexport;

namespace {

// Runs one stage of the export; false when it threw. The export goes on after a failed stage
// where the document can still be saved, so every failure is caught here, whatever its type.
bool RunStage(const std::function<void()>& stage)
{
  try {
    stage();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

void CWordExporter::Export(ui::HWND ownerWindow, IExportToWordListener* listener)
{
  ownerWindow_ = ownerWindow;
  listener_ = listener;
  leftOut_.clear();
  const auto finish = [this] {
    if (progressManager_)
      progressManager_->Finish();
  };

  std::shared_ptr<IWordApplication> word;
  RunStage([&] {
    if (wordFactory_)
      word = wordFactory_();
  });
  if (!word) {
    ShowExportError();
    finish();
    return;
  }
  std::shared_ptr<IWordDocument> document;
  if (!RunStage([&] { CreateDocument(word, document); }) || !document) {
    RunStage([&] { word->Quit(); });
    ShowExportError();
    finish();
    return;
  }
  word_ = word;
  document_ = document;

  bool failed = !RunStage([&] {
    WriteDocumentTitle(*document, title_);
    ReportStep(L"IDS_WORDEXPT_OPERATION_EXPORT_SETTINGS", 0.05);
    MoveToDocumentEnd(*document);
    WriteQuizSettings(*document, settingsText_);
  });
  failed |= !RunStage([&] {
    ReportStep(L"IDS_WORDEXPT_OPERATION_EXPORT_QUESTIONS", 0.1);
    auto body = document->GetBody();
    body->AppendParagraph();
    body->AppendParagraph();
    if (!quizSource_)
      throw std::logic_error("no quiz to export");
    WriteQuestions(*word, *document, *quizSource_, showAnswers_, mediaFolder_);
  });
  failed |= !RunStage([&] {
    ReportStep(L"IDS_WORDEXPT_OPERATION_SAVE_DOC", 0.9);
    WriteFooter(*document);
  });
  failed |= !SaveDocument();
  RunStage([&] { word->Quit(); });
  RunStage([&] {
    if (listener_) {
      listener_->OnProgress(1.0f);
      listener_->OnOperation(libi18n::TranslateString(L"IDS_WORDEXPT_OPERATION_EXPORT_FINISH").c_str());
    }
  });
  finish();
  if (failed)
    ShowExportError();
  ShowLeftOut();
}

bool CWordExporter::SaveDocument()
{
  return RunStage([&] {
    const std::wstring folder = kmtutils::GetFolderPath(outputPath_);
    if (!kmtutils::DirectoryExists(folder) && kmtutils::PrepareFolder(folder).empty())
      throw std::runtime_error("the output folder cannot be made");
    // The document goes to a temporary file beside the target and is renamed over it, so a
    // failed save leaves a document saved there before as it was.
    document_->Save(outputPath_);
  });
}

void CWordExporter::ShowExportError() const
{
  // A box that cannot be shown must not keep the progress manager from hearing the end.
  RunStage([&] {
    ui::ShowMessageBox(ownerWindow_, libi18n::TranslateString(L"IDS_WORDEXPT_ERROR_TEXT"),
                       libi18n::TranslateString(L"IDS_WORDEXPT_ERROR_CAPTION"), win32::MB_OK | win32::MB_ICONERROR);
  });
}

void CWordExporter::ShowLeftOut() const
{
  if (leftOut_.empty())
    return;
  std::wstring text = libi18n::TranslateString(L"IDS_WORDEXPT_LEFT_OUT_TEXT");
  for (const std::wstring& item : leftOut_)
    text += L"\n" + item;
  RunStage([&] {
    ui::ShowMessageBox(ownerWindow_, text, libi18n::TranslateString(L"IDS_WORDEXPT_ERROR_CAPTION"),
                       win32::MB_OK | win32::MB_ICONWARNING);
  });
}

void CWordExporter::ReportStep(const wchar_t* operationKey, double fraction)
{
  if (!listener_)
    return;
  listener_->OnOperation(libi18n::TranslateString(operationKey).c_str());
  listener_->OnProgress(static_cast<float>(fraction));
}

void CWordExporter::ReportQuestionProgress(std::uint32_t index, std::uint32_t count)
{
  if (!listener_)
    return;
  const std::wstring text = libi18n::TranslateString(L"IDS_WORDEXPT_OPERATION_EXPORT_QUESTION1") +
                            std::to_wstring(static_cast<std::uint64_t>(index) + 1) +
                            libi18n::TranslateString(L"IDS_WORDEXPT_OPERATION_EXPORT_QUESTION2") +
                            std::to_wstring(count);
  listener_->OnOperation(text.c_str());
  listener_->OnProgress(static_cast<float>(0.1 + 0.8 * (static_cast<double>(index) + 1) / count));
}

void CWordExporter::WriteQuizSettings(IWordDocument& document, const std::wstring& settingsText)
{
  std::vector<std::wstring> items;
  const std::size_t count = kmtutils::Split(settingsText, L"####", items);
  if (count < 2 || count % 2 != 0)
    return;
  auto table = document.GetBody()->AppendTable(1, 2);
  if (!table)
    throw std::runtime_error("Word gives no settings table");
  table->SetBorders(true);
  AppendHeader(*GetCell(*table, 1, 1), libi18n::TranslateString(L"IDS_WORDEXPT_QUIZ_SETTINGS_HEADER1"));
  AppendHeader(*GetCell(*table, 1, 2), libi18n::TranslateString(L"IDS_WORDEXPT_QUIZ_SETTINGS_HEADER2"));
  SetHeadingRow(*table);
  for (std::size_t i = 0; i + 1 < count; i += 2) {
    table->AppendRow();
    const int row = table->GetRowCount();
    AppendPiece(*GetCell(*table, row, 1), items[i]);
    AppendPiece(*GetCell(*table, row, 2), items[i + 1]);
  }
}
