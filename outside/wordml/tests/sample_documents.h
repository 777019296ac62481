#pragma once
// Documents the tests build through the Word interfaces, and the checkers that read them.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "wordexport/word_application.h"

namespace wordml_tests {

// Texts that must come back exactly as written.
extern const std::vector<std::wstring> kExactTexts;

// One document with every layout the export uses: margins 90/45/60/60, a title, a 2x2 table
// with row 1 merged and a row appended under it, a nested bordered grid with a cell split into
// 40/200/200 pt, a table whose first row was deleted, an upward cell, the exact texts and a
// right-aligned footer with a top border.
std::shared_ptr<wordexport::IWordDocument> BuildSampleDocument(wordexport::IWordApplication& word);
// The texts of the sample that any reader must find.
extern const std::vector<std::string> kSampleTexts;

// A bordered table of two rows whose inner edges stand at 300 and at 40 points, both rows
// 460.3 points wide.
std::shared_ptr<wordexport::IWordDocument> BuildGridDocument(wordexport::IWordApplication& word);

// docx_probe.py's answer, or null JSON when it failed.
nlohmann::json Probe(const std::vector<std::string>& arguments);

}  // namespace wordml_tests
