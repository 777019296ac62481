#pragma once
// Reading written .docx files back the way other programs do, for the tests of the writer and
// of the export that drives it: docx_probe.py (python-docx and lxml) and LibreOffice.

#include <algorithm>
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

// A box of pixels, both edges included; empty when right < left.
struct CBox {
  int left = 0, top = 0, right = -1, bottom = -1;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  bool Empty() const { return right < left || bottom < top; }
};

// The bounding box of the pixels that match, within the region (empty when none does).
template <typename Match>
CBox FindBox(const CPage& page, const CBox& region, Match match)
{
  CBox box{region.right + 1, region.bottom + 1, region.left - 1, region.top - 1};
  for (int y = std::max(region.top, 0); y <= std::min(region.bottom, page.height - 1); ++y)
    for (int x = std::max(region.left, 0); x <= std::min(region.right, page.width - 1); ++x)
      if (match(x, y)) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

// The same over the whole page.
template <typename Match>
CBox FindBox(const CPage& page, Match match)
{
  return FindBox(page, CBox{0, 0, page.width - 1, page.height - 1}, match);
}

// A page of a PDF (the first unless told), rendered by pdftoppm at the resolution (72 dpi: a
// pixel a point).
bool RenderPage(const std::filesystem::path& pdf, bool gray, CPage& page, int dpi = 72, int number = 1);

}  // namespace wordml_tests
