// LibreOffice lays the documents out. A LibreOffice run costs seconds, and CTest runs every test
// in a process of its own, so one test converts every document to PDF in a single run and checks
// them all; the link goes to HTML in a second. poppler reads the text back and renders pages at
// 72 dpi, one pixel a point.

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "sample_documents.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_folder.h"
#include "wordml/wordml.h"

namespace {

using wordml_tests::CBox;
using wordml_tests::CPage;
using wordml_tests::FindBox;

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

// The first column, and the first row, with a run of dark pixels this long: a bordered table's
// left and top edge.
std::pair<int, int> TableCorner(const CPage& page, int length)
{
  int left = -1, top = -1;
  for (int x = 0; x < page.width && left < 0; ++x)
    for (int y = 0, run = 0; y < page.height && left < 0; ++y)
      if ((run = page.Dark(x, y) ? run + 1 : 0) >= length)
        left = x;
  for (int y = 0; y < page.height && top < 0; ++y)
    for (int x = 0, run = 0; x < page.width && top < 0; ++x)
      if ((run = page.Dark(x, y) ? run + 1 : 0) >= length)
        top = y;
  return {left, top};
}

// The documents of the PDF run, saved under the folder.
void SaveDocuments(const std::filesystem::path& folder)
{
  auto word = wordml::CreateApplication();
  wordml_tests::BuildSampleDocument(*word)->Save((folder / "sample").wstring());
  wordml_tests::BuildGridDocument(*word)->Save((folder / "grid").wstring());

  // A solid red picture of 300x150 pixels set to 150x75 pt.
  auto pictures = word->AddDocument();
  auto red = pictures->GetBody()->GetLastParagraph()->AddPicture(
      wordml_tests::WritePicture(folder / "red.png", 300, 150, 0xFFFF0000u).wstring());
  red->SetWidth(150);
  red->SetHeight(75);
  pictures->Save((folder / "pictures").wstring());

  const auto white = wordml_tests::WritePicture(folder / "white.png", 400, 200, 0xFFFFFFFFu);
  wordml_tests::BuildShapesDocument(*word, white)->Save((folder / "shapes").wstring());
  wordml_tests::BuildListDocument(*word)->Save((folder / "lists").wstring());
}

void CheckEveryTextAndTheSharedGrid(const std::filesystem::path& folder)
{
  std::string text;
  ASSERT_EQ(testsupport::RunProgram({"pdftotext", (folder / "sample.pdf").string(), "-"}, &text), 0);
  for (const auto& expected : wordml_tests::kSampleTexts)
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  EXPECT_NE(text.find("cat"), std::string::npos);
  EXPECT_NE(text.find("________"), std::string::npos);

  CPage page;
  ASSERT_TRUE(wordml_tests::RenderPage(folder / "grid.pdf", true, page));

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

void CheckPictureSize(const std::filesystem::path& folder)
{
  CPage page;
  ASSERT_TRUE(wordml_tests::RenderPage(folder / "pictures.pdf", false, page));
  const int kRed[3] = {255, 0, 0};
  const CBox red = FindBox(page, {0, 0, page.width - 1, page.height - 1}, [&](int x, int y) { return page.Near(x, y, kRed, 40); });
  EXPECT_NEAR(red.Width(), 150, 2);
  EXPECT_NEAR(red.Height(), 75, 2);
}

void CheckHotAreaTint(const std::filesystem::path& folder)
{
  CPage page;
  ASSERT_TRUE(wordml_tests::RenderPage(folder / "shapes.pdf", false, page));
  // The picture stands at the cell's top left, inside the cell's 5.4 pt margin; the shapes
  // are placed from there.
  const auto [tableLeft, tableTop] = TableCorner(page, 120);
  ASSERT_GE(tableLeft, 0);
  ASSERT_GE(tableTop, 0);
  const double originX = tableLeft + 5.4, originY = tableTop;
  const auto& box = wordml_tests::kRectangleBox;
  const CBox rectangle = {static_cast<int>(std::lround(originX + box.left)), static_cast<int>(std::lround(originY + box.top)),
                          static_cast<int>(std::lround(originX + box.left + box.width)),
                          static_cast<int>(std::lround(originY + box.top + box.height))};
  const CBox picture = {static_cast<int>(originX), static_cast<int>(originY), static_cast<int>(originX + 300),
                        static_cast<int>(originY + 150)};

  const int kTint[3] = {178, 224, 178};
  const auto tinted = [&](int x, int y) { return page.Near(x, y, kTint, 12); };
  // Left of the oval only the rectangle is drawn.
  const CBox found = FindBox(page, {0, 0, rectangle.right + 20, page.height - 1}, tinted);
  EXPECT_NEAR(found.left, rectangle.left, 2);
  EXPECT_NEAR(found.top, rectangle.top, 2);
  EXPECT_NEAR(found.right, rectangle.right, 2);
  EXPECT_NEAR(found.bottom, rectangle.bottom, 2);
  int gaps = 0;
  for (int y = rectangle.top + 2; y <= rectangle.bottom - 2; ++y)
    for (int x = rectangle.left + 2; x <= rectangle.right - 2; ++x)
      gaps += tinted(x, y) ? 0 : 1;
  EXPECT_EQ(gaps, 0) << "the tint covers the rectangle";

  const CBox all = FindBox(page, {0, 0, page.width - 1, page.height - 1}, tinted);
  EXPECT_GE(all.left, picture.left);
  EXPECT_GE(all.top, picture.top);
  EXPECT_LE(all.right, picture.right);
  EXPECT_LE(all.bottom, picture.bottom);
  EXPECT_GT(all.right, picture.left + 240) << "the triangle is tinted as well";
}

void CheckBullets(const std::filesystem::path& folder)
{
  std::string text;
  ASSERT_EQ(testsupport::RunProgram({"pdftotext", "-layout", (folder / "lists.pdf").string(), "-"}, &text), 0);
  std::istringstream lines(text);
  std::map<std::string, bool> bulleted;
  for (std::string line; std::getline(lines, line);) {
    const auto word = line.find_first_not_of(" \t\xE2\x80\xA2");
    if (word != std::string::npos)
      bulleted[line.substr(word)] = line.find("\u2022") != std::string::npos && line.find("\u2022") < word;
  }
  for (const char* item : {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta"})
    EXPECT_TRUE(bulleted[item]) << item << " in\n" << text;
  for (const char* plain : {"Lists", "Plain", "Plain again"})
    EXPECT_FALSE(bulleted[plain]) << plain;
}

TEST(LibreOffice, LaysOutTextsGridPicturesHotAreasAndBullets)
{
  testsupport::ScratchFolder folder;
  SaveDocuments(folder.path());
  ASSERT_EQ(wordml_tests::ConvertWithLibreOffice(folder, "pdf", {"sample.docx", "grid.docx", "pictures.docx", "shapes.docx", "lists.docx"}), 0);
  const struct {
    const char* what;
    void (*check)(const std::filesystem::path&);
  } checks[] = {{"texts and grid", CheckEveryTextAndTheSharedGrid},
                {"a red picture of 150x75 pt", CheckPictureSize},
                {"hot areas over a white picture", CheckHotAreaTint},
                {"bullets", CheckBullets}};
  for (const auto& c : checks) {
    SCOPED_TRACE(c.what);
    c.check(folder.path());
  }
}

TEST(LibreOffice, CarriesALinkIntoHtml)
{
  testsupport::ScratchFolder folder;
  wordml_tests::BuildLinkDocument(*wordml::CreateApplication())->Save((folder.path() / "link").wstring());
  ASSERT_EQ(wordml_tests::ConvertWithLibreOffice(folder, "html", {"link.docx"}), 0);
  const std::string html = testsupport::ScratchFolder::read(folder.path() / "link.html");
  EXPECT_NE(html.find("href=\"https://example.org/a?b=1&amp;c=%C3%BC\""), std::string::npos) << html;
  EXPECT_NE(html.find("target=\"_blank\""), std::string::npos) << html;
}

}  // namespace
