/*
 * Prepares an exporter and holds the settings of one export. Each constructor leaves quizSource_
 * pointing at the source of slides: one creates it from the core and keeps it, the other borrows
 * the caller's.
 */
#include "wordexport/word_exporter.h"

#include <vector>

#include "core_quiz_source.h"
#include "kmtutils/encoding.h"
#include "kmtutils/text.h"

CWordExporter::CWordExporter(libLumbrel::ICore* core, IProgressManager* progressManager,
                             wordexport::WordApplicationFactory wordFactory)
    : core_(core),
      coreSource_(wordexport::CreateCoreQuizSource(core)),
      quizSource_(coreSource_.get()),
      wordFactory_(std::move(wordFactory)),
      exporterFont_(kExporterFont),
      progressManager_(progressManager)
{
}

// quizSource is kept by address, so it has to outlive the exporter.
CWordExporter::CWordExporter(wordexport::IQuizSource& quizSource, IProgressManager* progressManager,
                             wordexport::WordApplicationFactory wordFactory)
    : quizSource_(&quizSource),
      wordFactory_(std::move(wordFactory)),
      exporterFont_(kExporterFont),
      progressManager_(progressManager)
{
}

CWordExporter::~CWordExporter() = default;

void CWordExporter::SetParameters(bool showAnswers, const std::wstring& outputPath, const std::wstring& title,
                                  const std::wstring& settingsText, const std::wstring& mediaFolder,
                                  const std::wstring& defaultsText)
{
  showAnswers_ = showAnswers;
  outputPath_ = outputPath;
  title_ = title;
  settingsText_ = settingsText;
  mediaFolder_ = mediaFolder;
  std::vector<std::wstring> defaults;
  // "1####3" gives 1 point and 3 attempts; a text that doesn't split into two parts leaves both
  // defaults as they were.
  if (kmtutils::Split(defaultsText, L"####", defaults) == 2) {
    defaultPoints_ = kmtutils::ToInt(defaults[0]);
    defaultAttempts_ = kmtutils::ToInt(defaults[1]);
  }
}
