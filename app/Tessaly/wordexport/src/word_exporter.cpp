#include "wordexport/word_exporter.h"

#include <vector>

#include "kmtutils/encoding.h"
#include "kmtutils/text.h"

CWordExporter::CWordExporter(libLumbrel::ICore* core, IProgressManager* progressManager)
    : core_(core), exporterFont_(kExporterFont), progressManager_(progressManager)
{
}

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
  if (kmtutils::Split(defaultsText, L"####", defaults) == 2) {
    defaultPoints_ = kmtutils::ToInt(defaults[0]);
    defaultAttempts_ = kmtutils::ToInt(defaults[1]);
  }
}
