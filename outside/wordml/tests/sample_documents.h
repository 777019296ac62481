#pragma once
// Documents the tests build through the Word interfaces, and the checkers that read them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "docx_probe.h"
#include "picture_files.h"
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

// What the hotspot body draws: the picture (white, 400x200 pixels: 300x150 pt) in a one-cell
// bordered table, and over it, anchored at the cell's paragraph, filled (0, 153, 0) at
// transparency 0.7 with a 1.5 pt line, each given its place and size after styling:
// a rectangle 60x45 pt at (30, 15), an oval 60x60 pt at (150, 30) and a freeform triangle
// drawn in picture units (0,0) (40,0) (20,30), set to 60x45 pt at (210, 90).
struct CShapeBox {
  float left, top, width, height;
};
extern const CShapeBox kRectangleBox;
std::shared_ptr<wordexport::IWordDocument> BuildShapesDocument(wordexport::IWordApplication& word,
                                                               const std::filesystem::path& picture);

// Bullets in the body: "Alpha", "Beta" (continuing), "Plain", "Gamma" (continuing), "Plain
// again", then "Delta", "Epsilon" as a new list; and "Zeta" continuing in a table cell.
std::shared_ptr<wordexport::IWordDocument> BuildListDocument(wordexport::IWordApplication& word);

// One paragraph: "Read " and a link "this page" to kLinkAddress in frame "_blank".
extern const std::wstring kLinkAddress;
std::shared_ptr<wordexport::IWordDocument> BuildLinkDocument(wordexport::IWordApplication& word);

}  // namespace wordml_tests
