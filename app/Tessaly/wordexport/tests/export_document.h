#pragma once
// A document that the exporter writes into, through the .docx Word of outside/wordml, saved
// into a scratch folder for the checkers of docx_probe.h.

#include <memory>
#include <string>

#include "docx_probe.h"
#include "testsupport/scratch_folder.h"
#include "wordexport/word_exporter.h"

namespace wordexport_tests {

struct CExportDocument {
  CExportDocument();

  // A question table as the export adds one: 2 rows, 2 columns, at the body's end.
  std::shared_ptr<wordexport::IWordTable> AddQuestionTable();
  // Saves under the name (".docx" added) in the scratch folder; the path.
  std::string Save(const std::string& name);

  testsupport::ScratchFolder folder;
  std::shared_ptr<wordexport::IWordApplication> word;
  CWordExporter exporter{nullptr, nullptr};
  std::shared_ptr<wordexport::IWordDocument> document;
};

// Installs the program's language file as the process's translator for the test's length.
class CInstalledLanguage {
public:
  CInstalledLanguage();
  ~CInstalledLanguage();
};

}  // namespace wordexport_tests
