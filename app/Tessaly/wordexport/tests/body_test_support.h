#pragma once
// Writing one question body into a fresh question table and reading the table back.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "export_document.h"

namespace wordexport_tests {

using BodyWriter = std::function<void(CWordExporter& exporter, bool showAnswers, wordexport::IWordTable& table)>;

struct CWrittenBody {
  std::string docx;
  // python-docx's view of the question table: rows of cells, each {"text", "tables"}.
  nlohmann::json table;
};

// Writes the body in the mode into the question table of a new document in `doc` and saves it.
CWrittenBody WriteBody(CExportDocument& doc, bool showAnswers, const BodyWriter& write, const std::string& name);

// A test name from a case's description: its letters and digits.
std::string CaseName(const char* what);

// A table of cases run with the program's language file installed.
template <typename Case>
class CCasesWithLanguage : public testing::TestWithParam<Case> {
protected:
  CInstalledLanguage language_;
};

// The texts of the cells of one row.
std::vector<std::string> CellTexts(const nlohmann::json& row);

}  // namespace wordexport_tests
