#include "export_document.h"

#include <stdexcept>

#include "libi18n/global_translator.h"
#include "libi18n/message_translator.h"
#include "wordml/wordml.h"

namespace wordexport_tests {

CExportDocument::CExportDocument() : word(wordml::CreateApplication())
{
  if (!exporter.CreateDocument(word, document))
    throw std::runtime_error("no document");
}

std::shared_ptr<wordexport::IWordTable> CExportDocument::AddQuestionTable()
{
  return document->GetBody()->AppendTable(2, 2);
}

std::string CExportDocument::Save(const std::string& name)
{
  const auto path = folder.path() / (name + ".docx");
  document->Save(path.wstring());
  return path.string();
}

CInstalledLanguage::CInstalledLanguage()
{
  const std::filesystem::path file = std::filesystem::path(TESSALY_SOURCE_ROOT) / "lng" / "language.xml";
  auto translator = libi18n::CreateMessageTranslator(file.wstring());
  if (!translator)
    throw std::runtime_error("the language file does not load");
  libi18n::SetGlobalTranslator(translator);
}

CInstalledLanguage::~CInstalledLanguage() { libi18n::SetGlobalTranslator(nullptr); }

}  // namespace wordexport_tests
