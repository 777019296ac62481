// The document level: creation with its margins, the title line and the footer of every page.

#include <gtest/gtest.h>

#include <regex>

#include "export_document.h"
#include "testsupport/run_program.h"

namespace {

using namespace wordexport;
using wordexport_tests::CExportDocument;
using wordml_tests::CXpathCase;
using wordml_tests::ExpectXpaths;
using wordml_tests::Probe;

// A Word that starts but gives no document.
class CNoDocumentWord : public IWordApplication {
public:
  // Null is the answer CreateDocument has to notice; the test below checks that it returns false.
  std::shared_ptr<IWordDocument> AddDocument() override { return nullptr; }
  // An inch is 2.54 cm or 72 points.
  float CentimetersToPoints(float centimeters) const override { return centimeters * 72 / 2.54f; }
  std::shared_ptr<IWordListTemplate> GetBulletListTemplate() override { return nullptr; }
  void Quit() override {}
};

// The margins are read back by another program, so a wrong unit in the file would show. 90 and 45
// lie to the left and right of the text, and their sum of 135 taken from the page width leaves the
// 460.3 points that the table widths are based on.
TEST(WordExportDocument, MarginsAndTextWidthAsOtherReadersSeeThem)
{
  CExportDocument doc;
  const auto result = Probe({"read", doc.Save("margins")});
  ASSERT_TRUE(result.is_object());
  EXPECT_EQ(result["margins"], nlohmann::json({90.0, 45.0, 60.0, 60.0}));
  const double pageWidth = result["page_width"].get<double>();
  EXPECT_NEAR(doc.exporter.GetTextWidth(), pageWidth - 135, 0.01);
  EXPECT_NEAR(doc.exporter.GetTextWidth(), 460.3, 0.01);
}

// After the failure the caller's pointer is still null and the text width is still 0, as in an
// exporter that never had a document. A missing application is refused in the same way as a
// missing document.
TEST(WordExportDocument, NoDocumentFromWordIsReportedAndChangesNothing)
{
  CWordExporter exporter(nullptr, nullptr);
  std::shared_ptr<IWordDocument> place;
  EXPECT_FALSE(exporter.CreateDocument(std::make_shared<CNoDocumentWord>(), place));
  EXPECT_EQ(place, nullptr);
  EXPECT_EQ(exporter.GetTextWidth(), 0.0f);
  EXPECT_FALSE(exporter.CreateDocument(nullptr, place));
}

// The size of 28 is in half points, so it means 14 points. The second paragraph is checked too,
// because text added at the end would otherwise land in the title's paragraph and take its place
// in the heading.
TEST(WordExportDocument, TitleLineInCambria14BoldTitleBlue)
{
  CExportDocument doc;
  doc.exporter.WriteDocumentTitle(*doc.document, L"Rivers of Europe");
  // What follows goes after the title, into a paragraph of its own.
  doc.exporter.MoveToDocumentEnd(*doc.document)->AppendText(L"next", CWordFont());
  const std::string title = "/w:document/w:body/w:p[1]";
  ExpectXpaths(doc.Save("title"),
               {
                   {"text", title + "/w:r/w:t/text()", {"Rivers of Europe"}},
                   {"font", title + "/w:r/w:rPr/w:rFonts/@w:ascii", {"Cambria"}},
                   {"size", title + "/w:r/w:rPr/w:sz/@w:val", {"28"}},
                   {"bold", "count(" + title + "/w:r/w:rPr/w:b)", {"1.0"}},
                   {"colour", title + "/w:r/w:rPr/w:color/@w:val", {"365F91"}},
                   {"left", title + "/w:pPr/w:jc/@w:val", {"left"}},
                   {"next paragraph", "/w:document/w:body/w:p[2]/w:r/w:t/text()", {"next"}},
               });
}

TEST(WordExportDocument, FooterRightAlignedUnderATopBorderOnEveryPage)
{
  wordexport_tests::CInstalledLanguage language;
  CExportDocument doc;
  doc.exporter.WriteDocumentTitle(*doc.document, L"Long quiz");
  // About two and a half pages of body text.
  auto body = doc.document->GetBody();
  for (int i = 1; i <= 75; ++i) {
    // MoveToDocumentEnd gives the last paragraph, which takes the text; the paragraph appended
    // after it is where the next line goes. Without it all 75 lines would run on in one paragraph.
    doc.exporter.MoveToDocumentEnd(*doc.document)->AppendText(L"Line " + std::to_wstring(i), CWordFont());
    body->AppendParagraph();
  }
  doc.exporter.WriteFooter(*doc.document);
  const std::string docx = doc.Save("footer");

  const auto read = Probe({"read", docx});
  ASSERT_TRUE(read.is_object());
  EXPECT_EQ(read["footer"], "Created with Free Examora");
  // python-docx numbers the alignments, and 2 is right.
  EXPECT_EQ(read["footer_alignment"], 2);
  // The part after the "@" picks the footer's own XML from the package, as the main document part
  // doesn't contain the footer's paragraphs.
  ExpectXpaths(docx + "@word/footer1.xml", {{"top border", "//w:p/w:pPr/w:pBdr/w:top/@w:val", {"single"}}});

  // A docx file doesn't fix its page breaks, so whether the footer repeats can be seen only once a
  // program has laid out the pages.
  ASSERT_EQ(wordml_tests::ConvertWithLibreOffice(doc.folder, "pdf", {"footer.docx"}), 0);
  const std::string pdf = (doc.folder.path() / "footer.pdf").string();
  std::string info;
  ASSERT_EQ(testsupport::RunProgram({"pdfinfo", pdf}, &info), 0);
  std::smatch pages;
  ASSERT_TRUE(std::regex_search(info, pages, std::regex("Pages:\\s+([0-9]+)"))) << info;
  // The loop below relies on this count; with a single page it would say nothing about repetition.
  EXPECT_EQ(pages[1], "3");
  for (int page = 1; page <= 3; ++page) {
    std::string text;
    // The same number for the first and last page limits the text to one page, and "-" sends it to
    // standard output, where RunProgram collects it.
    ASSERT_EQ(testsupport::RunProgram({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), pdf, "-"},
                                      &text),
              0);
    EXPECT_NE(text.find("Created with Free Examora"), std::string::npos) << "page " << page;
  }
}

}  // namespace
