// LibreOffice lays the documents out: one conversion of both sample documents to PDF, then
// poppler reads the text back and renders the grid's page.

#include <algorithm>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "sample_documents.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_folder.h"
#include "wordml/wordml.h"

namespace {

// A greyscale page from pdftoppm -gray (binary PGM).
struct CPage {
  int width = 0, height = 0;
  std::string pixels;
  bool Dark(int x, int y) const { return static_cast<unsigned char>(pixels[static_cast<std::size_t>(y * width + x)]) < 160; }
};

bool ReadPgm(const std::string& bytes, CPage& page)
{
  std::istringstream in(bytes);
  std::string magic;
  int maximum = 0;
  in >> magic >> page.width >> page.height >> maximum;
  if (magic != "P5" || page.width <= 0 || page.height <= 0 || maximum != 255)
    return false;
  in.get();
  page.pixels.assign(std::istreambuf_iterator<char>(in), {});
  return page.pixels.size() == static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height);
}

// Distances of the vertical lines that cross scan line y from the first one.
std::vector<int> LineOffsets(const CPage& page, int y)
{
  std::vector<int> starts;
  for (int x = 0; x < page.width; ++x)
    if (page.Dark(x, y) && (x == 0 || !page.Dark(x - 1, y)))
      starts.push_back(x);
  const int first = starts.empty() ? 0 : starts.front();
  for (auto& start : starts)
    start -= first;
  return starts;
}

bool Near(const std::vector<int>& offsets, int wanted)
{
  return std::any_of(offsets.begin(), offsets.end(), [&](int x) { return std::abs(x - wanted) <= 2; });
}

TEST(LibreOffice, LaysOutEveryTextAndTheSharedGrid)
{
  testsupport::ScratchFolder folder;
  auto word = wordml::CreateApplication();
  wordml_tests::BuildSampleDocument(*word)->Save((folder.path() / "sample").wstring());
  wordml_tests::BuildGridDocument(*word)->Save((folder.path() / "grid").wstring());

  const std::string profile = "-env:UserInstallation=file://" + (folder.path() / "profile").string();
  ASSERT_EQ(testsupport::RunProgram({"timeout", "100", "soffice", profile, "--headless", "--norestore",
                                     "--convert-to", "pdf", "--outdir", folder.path().string(),
                                     (folder.path() / "sample.docx").string(), (folder.path() / "grid.docx").string()}),
            0);

  std::string text;
  ASSERT_EQ(testsupport::RunProgram({"pdftotext", (folder.path() / "sample.pdf").string(), "-"}, &text), 0);
  for (const auto& expected : wordml_tests::kSampleTexts)
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  EXPECT_NE(text.find("cat"), std::string::npos);
  EXPECT_NE(text.find("________"), std::string::npos);

  ASSERT_EQ(testsupport::RunProgram({"pdftoppm", "-r", "72", "-gray", "-f", "1", "-l", "1",
                                     (folder.path() / "grid.pdf").string(), (folder.path() / "page").string()}),
            0);
  std::string pgm;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    if (entry.path().extension() == ".pgm")
      pgm = testsupport::ScratchFolder::read(entry.path());
  CPage page;
  ASSERT_TRUE(ReadPgm(pgm, page));

  // Scan lines that cross three vertical lines belong to one row or the other.
  bool row300 = false, row40 = false;
  for (int y = 0; y < page.height; ++y) {
    const auto offsets = LineOffsets(page, y);
    if (offsets.size() != 3 || !Near(offsets, 460))
      continue;
    row300 = row300 || Near(offsets, 300);
    row40 = row40 || Near(offsets, 40);
  }
  EXPECT_TRUE(row300) << "a row with its inner border 300 pt from the table's left edge";
  EXPECT_TRUE(row40) << "a row with its inner border 40 pt from the table's left edge";
}

}  // namespace
