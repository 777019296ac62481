#pragma once
// Reading written .docx files back the way other programs do, for the tests of the writer and
// of the export that drives it: docx_probe.py (python-docx and lxml) and LibreOffice.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testsupport/scratch_folder.h"

namespace wordml_tests {

// One XPath over word/document.xml and the texts it must give.
struct CXpathCase {
  const char* what;
  std::string xpath;
  std::vector<std::string> expected;
};
// Runs every case's XPath in one probe and checks each result (GoogleTest expectations).
void ExpectXpaths(const std::string& docx, const std::vector<CXpathCase>& cases);

// docx_probe.py's answer, or null JSON when it failed.
nlohmann::json Probe(const std::vector<std::string>& arguments);

// One LibreOffice run converting the documents (names inside the folder) to the format into the
// same folder, under a profile of the folder's own and a time limit; its exit status.
int ConvertWithLibreOffice(const testsupport::ScratchFolder& folder, const char* format,
                           const std::vector<std::string>& documents);

}  // namespace wordml_tests
