#pragma once
// Reading written .docx files back the way other programs do, for the tests of the writer and
// of the export that drives it: docx_probe.py (python-docx and lxml) and LibreOffice.

#include <filesystem>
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

// A page from pdftoppm: greyscale (binary PGM, -gray) or colour (binary PPM).
struct CPage {
  int width = 0, height = 0, channels = 1;
  std::string pixels;
  unsigned char At(int x, int y, int channel = 0) const
  {
    return static_cast<unsigned char>(pixels[(static_cast<std::size_t>(y) * width + x) * channels + channel]);
  }
  bool Dark(int x, int y) const { return At(x, y) < 160; }
  bool Near(int x, int y, const int (&rgb)[3], int tolerance) const;
};

// The first page of a PDF, rendered by pdftoppm at the resolution (72 dpi: a pixel a point).
bool RenderPage(const std::filesystem::path& pdf, bool gray, CPage& page, int dpi = 72);

}  // namespace wordml_tests
