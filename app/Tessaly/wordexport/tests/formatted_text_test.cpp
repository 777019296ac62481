// Formatted text from Flash HTML into cells: paragraphs, alignment, indents, fonts, links and
// bullets.

#include <gtest/gtest.h>

#include "export_document.h"
#include "kmtutils/htmlparser/formatted_text_parser.h"

namespace {

using namespace wordexport;
using kmtutils::htmlparser::CFormattedText;
using kmtutils::htmlparser::CFormattedTextParser;
using wordexport_tests::CExportDocument;
using wordml_tests::CXpathCase;
using wordml_tests::ExpectXpaths;
using wordml_tests::Probe;

// Each text goes into a one-cell table of its own; cases address the cell of their text.
struct CRichCase {
  const char* what;
  const wchar_t* html;
  std::string xpath;  // below the case's cell ("//w:tc")
  std::vector<std::string> expected;
};

void WriteCases(const std::vector<CRichCase>& cases, const std::string& name)
{
  CExportDocument doc;
  std::vector<CXpathCase> checks;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    CFormattedText text;
    CFormattedTextParser().Parse(cases[i].html, text);
    auto table = doc.document->GetBody()->AppendTable(1, 1);
    doc.exporter.WriteFormattedText(*doc.word, *table->GetCell(1, 1), text, false);
    std::string xpath = cases[i].xpath;
    const std::string cell = "(/w:document/w:body/w:tbl)[" + std::to_string(i + 1) + "]/w:tr/w:tc";
    for (std::size_t at = xpath.find("//w:tc"); at != std::string::npos; at = xpath.find("//w:tc", at + cell.size()))
      xpath.replace(at, 6, cell);
    checks.push_back({cases[i].what, xpath, cases[i].expected});
  }
  ExpectXpaths(doc.Save(name), checks);
}

TEST(WordExportRichText, ParagraphAlignmentAndIndent)
{
  WriteCases(
      {
          {"CENTER", L"<p align=\"CENTER\"><font>x</font></p>", "//w:tc/w:p/w:pPr/w:jc/@w:val", {"center"}},
          {"RIGHT", L"<p align=\"RIGHT\"><font>x</font></p>", "//w:tc/w:p/w:pPr/w:jc/@w:val", {"right"}},
          {"JUSTIFY", L"<p align=\"JUSTIFY\"><font>x</font></p>", "//w:tc/w:p/w:pPr/w:jc/@w:val", {"both"}},
          {"lower case is no known value", L"<p align=\"center\"><font>x</font></p>", "//w:tc/w:p/w:pPr/w:jc/@w:val",
           {"left"}},
          {"no align sets nothing", L"<p><font>x</font></p>", "count(//w:tc/w:p/w:pPr/w:jc)", {"0.0"}},
          {"indent in points", L"<textformat indent=\"12\"><p><font>x</font></p></textformat>",
           "//w:tc/w:p/w:pPr/w:ind/@w:left", {"240"}},
          {"indent on each paragraph", L"<textformat indent=\"3\"><li><font>a</font><font>b</font></li></textformat>",
           "//w:tc/w:p/w:pPr/w:ind/@w:left", {"60", "60"}},
      },
      "paragraphs");
}

TEST(WordExportRichText, RunFonts)
{
  const std::string run = "//w:tc/w:p/w:r/w:rPr";
  WriteCases(
      {
          {"red", L"<p><font color=\"#FF0000\">x</font></p>", run + "/w:color/@w:val", {"FF0000"}},
          {"blue", L"<p><font color=\"#0000FF\">x</font></p>", run + "/w:color/@w:val", {"0000FF"}},
          {"decimal 255 is blue", L"<p><font color=\"255\">x</font></p>", run + "/w:color/@w:val", {"0000FF"}},
          {"no colour: automatic", L"<p><font>x</font></p>", run + "/w:color/@w:val", {"auto"}},
          {"size 11 without size", L"<p><font>x</font></p>", run + "/w:sz/@w:val", {"22"}},
          {"no face: the document's", L"<p><font>x</font></p>", "count(" + run + "/w:rFonts)", {"0.0"}},
          {"face", L"<p><font face=\"Georgia\">x</font></p>", run + "/w:rFonts/@w:ascii", {"Georgia"}},
          {"size", L"<p><font size=\"16\">x</font></p>", run + "/w:sz/@w:val", {"32"}},
          {"letter spacing", L"<p><font letterspacing=\"2\">x</font></p>", run + "/w:spacing/@w:val", {"40"}},
          {"kerning", L"<p><font kerning=\"12\">x</font></p>", run + "/w:kern/@w:val", {"24"}},
          {"bold, italic, underline by run",
           L"<p><font><b>b</b><i>i</i><u>u</u>plain</font></p>",
           "concat(count(//w:tc//w:r[w:rPr/w:b]), count(//w:tc//w:r[w:rPr/w:i]), "
           "//w:tc//w:r[w:rPr/w:u/@w:val='single']/w:t, count(//w:tc//w:r))",
           {"11u4"}},
          {"entities decoded, line breaks kept", L"<p><font>a &amp; b<br>c</font></p>",
           "concat(//w:tc//w:t[1], '|', count(//w:tc//w:br), '|', //w:tc//w:r/w:t[last()])", {"a & b|1|c"}},
      },
      "fonts");
}

TEST(WordExportRichText, LinksAndEvents)
{
  CExportDocument doc;
  CFormattedText text;
  CFormattedTextParser().Parse(L"<p><font><a href=\"mailto:a@b.org\" target=\"_top\">mail</a>"
                               L"<a href=\"http://x.org/\">web</a><a href=\"event:next\">event</a>"
                               L"<a href=\"http://example.com/?a=1&amp;b=2\">query</a></font></p>",
                               text);
  auto table = doc.document->GetBody()->AppendTable(1, 1);
  doc.exporter.WriteFormattedText(*doc.word, *table->GetCell(1, 1), text, false);
  const std::string docx = doc.Save("links");
  ExpectXpaths(docx, {
                         {"linked texts", "//w:tc//w:hyperlink/w:r/w:t/text()", {"mail", "web", "query"}},
                         {"frames", "//w:tc//w:hyperlink/@w:tgtFrame", {"_top"}},
                         {"event as plain text", "//w:tc/w:p/w:r/w:t/text()", {"event"}},
                     });
  const auto rels = Probe({"rels", docx, "word/document.xml"});
  std::vector<std::string> external;
  for (const auto& rel : rels)
    if (rel["TargetMode"] == "External")
      external.push_back(rel["Target"].get<std::string>());
  // The model's markup form is decoded once: the saved link opens the address the author typed.
  EXPECT_EQ(external, (std::vector<std::string>{"mailto:a@b.org", "http://x.org/", "http://example.com/?a=1&b=2"}));
}

TEST(WordExportRichText, OneWordParagraphForEachModelParagraph)
{
  const wchar_t* html = L"<p><font>one</font></p><p><font></font></p><p><font>three</font></p>";
  CExportDocument doc;
  auto table = doc.document->GetBody()->AppendTable(2, 1);
  CFormattedText text;
  CFormattedTextParser().Parse(html, text);
  CFormattedText empty;
  doc.exporter.WriteFormattedText(*doc.word, *table->GetCell(1, 1), text, false);
  // The question text follows its title, which stays in its own paragraph.
  doc.exporter.AppendCellText(*table->GetCell(2, 1), L"Calibri", 14, false, true, L"Question 1. ",
                              WordRgb(255, 255, 255), false, WordRgb(0, 0, 0), 0, false);
  doc.exporter.WriteFormattedText(*doc.word, *table->GetCell(2, 1), text, true);
  auto after = doc.document->GetBody()->AppendTable(1, 1);
  doc.exporter.AppendCellText(*after->GetCell(1, 1), L"Calibri", 14, false, true, L"Question 2. ",
                              WordRgb(255, 255, 255), false, WordRgb(0, 0, 0), 0, false);
  doc.exporter.WriteFormattedText(*doc.word, *after->GetCell(1, 1), empty, true);
  const auto read = Probe({"read", doc.Save("paragraphs")});
  ASSERT_TRUE(read.is_object());
  EXPECT_EQ(read["tables"][0][0][0]["text"], "one\n\nthree");
  EXPECT_EQ(read["tables"][0][1][0]["text"], "Question 1. \none\n\nthree");
  EXPECT_EQ(read["tables"][1][0][0]["text"], "Question 2. \n");
}

TEST(WordExportRichText, BulletedListsContinueUnlessAPlainListStandsBetween)
{
  const std::string numbers = "//w:tc/w:p/w:pPr/w:numPr/w:numId/@w:val";
  WriteCases(
      {
          {"two bulleted lists: one list",
           L"<textformat><li><font>a</font><font>b</font></li></textformat><textformat><li><font>c</font></li>"
           L"</textformat>",
           "count(" + numbers + ") = 3 and count(//w:tc/w:p[w:pPr/w:numPr/w:numId/@w:val != (" + numbers + ")[1]]) = 0",
           {"True"}},
          {"a plain list between: two lists",
           L"<textformat><li><font>a</font></li><p><font>plain</font></p><li><font>c</font></li></textformat>",
           "concat(count(" + numbers + "), '|', count(//w:tc/w:p[2]/w:pPr/w:numPr), '|', (" + numbers + ")[1] != (" +
               numbers + ")[2])",
           {"2|0|true"}},
      },
      "bullets");
}

}  // namespace
