// The .docx files as other readers see them: python-docx, XPath over the XML, the package
// rules and unzip.

#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "kmtutils/unicode.h"
#include "sample_documents.h"
#include "testsupport/ordinary_user.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_folder.h"
#include "wordml/wordml.h"

namespace {

using namespace wordexport;
using wordml_tests::Probe;
using nlohmann::json;

// The sample is saved under a name without extension and read back with ".docx" added, so each
// test that uses it also relies on the rule for file names. The folder lives as long as the
// fixture, which keeps the returned path valid through the test.
class DocxWriter : public ::testing::Test {
protected:
  std::string SaveSample()
  {
    auto document = wordml_tests::BuildSampleDocument(*word_);
    document->Save((folder_.path() / "sample").wstring());
    return (folder_.path() / "sample.docx").string();
  }

  std::shared_ptr<IWordApplication> word_ = wordml::CreateApplication();
  testsupport::ScratchFolder folder_;
};

// Goes depth first: a cell's own text, then the texts of the tables inside it, then the next cell.
// Expected lists must be in that order. A cell without text still adds an empty string.
std::vector<std::string> CellTexts(const json& table)
{
  std::vector<std::string> texts;
  for (const auto& row : table)
    for (const auto& cell : row) {
      texts.push_back(cell["text"]);
      for (const auto& nested : cell["tables"]) {
        auto inner = CellTexts(nested);
        texts.insert(texts.end(), inner.begin(), inner.end());
      }
    }
  return texts;
}

TEST_F(DocxWriter, PythonDocxReadsPageMarginsCellsNestedCellsAndFooter)
{
  const json read = Probe({"read", SaveSample()});
  // A null result has nothing to index, so the test stops here and does not go on to confusing
  // failures below.
  ASSERT_FALSE(read.is_null());
  // The page width is stored as 11906 twips, and 11906 / 20 is 595.3 points.
  EXPECT_EQ(read["page_width"], 595.3);
  EXPECT_EQ(read["margins"], json::parse("[90.0, 45.0, 60.0, 60.0]"));
  EXPECT_EQ(read["paragraphs"][0], "Sample quiz");
  EXPECT_EQ(read["footer"], "Page footer");
  EXPECT_EQ(read["footer_alignment"], 2);

  ASSERT_EQ(read["tables"].size(), 3u);
  const json& question = read["tables"][0];
  ASSERT_EQ(question.size(), 3u);
  for (const auto& row : question)
    EXPECT_EQ(row.size(), 1u) << "every row of the question table is one merged cell";
  // The JSON arrays count from zero, unlike the document's own rows and cells: index 2 is the
  // third row.
  EXPECT_EQ(question[0][0]["text"], "Merged head");
  EXPECT_EQ(question[2][0]["text"], "Under the merge");
  // The nested table has a further table inside it, so its texts come out flattened, outer cells
  // and inner cells in reading order.
  const std::vector<std::string> nested = CellTexts(question[1][0]["tables"][0]);
  EXPECT_EQ(nested, (std::vector<std::string>{"Nested one", "Nested two", "Nr", "Item a", "Blank"}));
  // The table added at the body cell's empty paragraph takes its place; one paragraph follows.
  EXPECT_EQ(question[1][0]["text"], "");

  const json& list = read["tables"][1];
  ASSERT_EQ(list.size(), 1u) << "the first row was deleted";
  // Comparing the whole list also proves that no text of the deleted row is left anywhere in the
  // table.
  EXPECT_EQ(CellTexts(list), (std::vector<std::string>{"Kept row", "Up"}));
}

TEST_F(DocxWriter, TextsComeBackExactlyAndControlCharactersAreDropped)
{
  const json read = Probe({"read", SaveSample()});
  ASSERT_FALSE(read.is_null());
  std::vector<std::string> expected;
  // The expected texts come from the same constants the sample is built with, so a text added
  // there is checked here without further change.
  for (const auto& text : wordml_tests::kExactTexts)
    expected.push_back(kmtutils::EncodeUtf8(text));
  // What must be left of the last cell's text once its control characters are gone; XML 1.0 cannot
  // hold most of them.
  expected.push_back("xy");
  EXPECT_EQ(CellTexts(read["tables"][2]), expected);
}

TEST_F(DocxWriter, XmlCarriesSizesColoursSpacingAndCellProperties)
{
  const std::string path = SaveSample();
  // Finds a run by its exact text. The string stops after the opening quote, so each case goes on
  // with the text and closes both quote and bracket.
  const std::string run = "//w:r[w:t='";
  // Expected values are in the file's units: w:sz and w:kern in half points (14 pt is 28, 10.5 pt
  // is 21, 12 pt is 24), w:spacing and cell widths in twips (1.5 pt is 30, 200 pt is 4000). XPath
  // counts are floating point numbers, so they read "1.0". Cases that count zero check that an
  // element is absent, which reading a value could not show.
  const std::vector<wordml_tests::CXpathCase> cases = {
      {"14 pt", run + "Big']/w:rPr/w:sz/@w:val", {"28"}},
      {"10.5 pt", run + "Small']/w:rPr/w:sz/@w:val", {"21"}},
      {"title colour", run + "Sample quiz']/w:rPr/w:color/@w:val", {"365F91"}},
      {"automatic colour", run + "Small']/w:rPr/w:color/@w:val", {"auto"}},
      {"green", run + "Marked']/w:rPr/w:color/@w:val", {"009900"}},
      {"letter spacing 1.5 pt", run + "Small']/w:rPr/w:spacing/@w:val", {"30"}},
      {"kerning from 12 pt", run + "Small']/w:rPr/w:kern/@w:val", {"24"}},
      {"title font", run + "Sample quiz']/w:rPr/w:rFonts/@w:ascii", {"Cambria"}},
      {"bold", "count(" + run + "Sample quiz']/w:rPr/w:b)", {"1.0"}},
      {"underline when asked", run + "Marked']/w:rPr/w:u/@w:val", {"single"}},
      {"underline only when asked", "count(//w:u)", {"1.0"}},
      {"strike", "count(" + run + "Marked']/w:rPr/w:strike)", {"1.0"}},
      {"character border", run + "Marked']/w:rPr/w:bdr/@w:val", {"single"}},
      {"shading", run + "Nr']/w:rPr/w:shd/@w:fill", {"D9D9D9"}},
      {"italic", "count(" + run + "Nr']/w:rPr/w:i)", {"1.0"}},
      {"merged cells span the grid", "//w:tc[w:p/w:r/w:t='Merged head']/w:tcPr/w:gridSpan/@w:val", {"2"}},
      {"top alignment", "//w:tc[w:p/w:r/w:t='Merged head']/w:tcPr/w:vAlign/@w:val", {"top"}},
      {"upward text", "//w:tc[w:p/w:r/w:t='Up']/w:tcPr/w:textDirection/@w:val", {"btLr"}},
      {"split widths", "//w:tc[w:p/w:r/w:t='Item a']/../w:tc/w:tcPr/w:tcW/@w:w", {"800", "4000", "4000"}},
      {"line feed is a line break", "count(//w:r[w:t='a']/w:br)", {"1.0"}},
      {"edge spaces kept", "//w:t[.='   cat   ']/@xml:space", {"preserve"}},
      {"a table added at an empty cell takes its paragraph's place", "name(//w:tc[w:tbl]/*[2])", {"w:tbl"}},
      {"a cell ends with a paragraph", "count(//w:tc[not(*[last()][self::w:p])])", {"0.0"}},
      {"new tables have no borders", "count(//w:tbl[.//w:t='Kept row']//w:tblBorders)", {"0.0"}},
      {"bordered grid", "//w:tbl[.//w:t='Nested one']/w:tblPr/w:tblBorders/w:insideV/@w:val", {"single"}},
      {"footer reference", "//w:sectPr/w:footerReference/@w:type", {"default"}},
  };
  wordml_tests::ExpectXpaths(path, cases);
}

TEST_F(DocxWriter, RowsWithDifferentEdgesShareOneGrid)
{
  auto document = wordml_tests::BuildGridDocument(*word_);
  const std::string path = (folder_.path() / "grid.docx").string();
  document->Save(kmtutils::DecodeUtf8(path));
  // A cell in a single grid column has no gridSpan, so each row lists one value though it has two
  // cells. The counts of cells make sure the other cell is really there.
  const json results = Probe({"xpath", path, "//w:gridCol/@w:w", "//w:tr[1]/w:tc/w:tcPr/w:gridSpan/@w:val",
                              "//w:tr[2]/w:tc/w:tcPr/w:gridSpan/@w:val", "count(//w:tr[1]/w:tc)",
                              "count(//w:tr[2]/w:tc)", "count(//w:gridAfter)"});
  ASSERT_EQ(results.size(), 6u);
  // Edges at 40, 300 and 460.3 points: 800, 5200 and 3206 twips.
  EXPECT_EQ(results[0], json::parse(R"(["800", "5200", "3206"])"));
  // The grid has a column between each two neighbouring edges: 40, 260 and 160.3 points. Row 1 is
  // 300 = 40 + 260 and then 160.3; row 2 is 40 and then 420.3 = 260 + 160.3.
  EXPECT_EQ(results[1], json::parse(R"(["2"])")) << "300 pt spans the first two columns";
  EXPECT_EQ(results[2], json::parse(R"(["2"])")) << "420.3 pt spans the last two";
  EXPECT_EQ(results[3], json::parse(R"(["2.0"])"));
  EXPECT_EQ(results[4], json::parse(R"(["2.0"])"));
  // Both rows end at 460.3 points, so no grid columns are left over behind either of them.
  EXPECT_EQ(results[5], json::parse(R"(["0.0"])"));
}

TEST_F(DocxWriter, ShorterRowsLeaveTheRestOfTheGridFree)
{
  auto document = word_->AddDocument();
  auto table = document->GetBody()->AppendTable(2, 1);
  // The edges at 100 and 250 points make two grid columns of 100 and 150 points, 2000 and 3000
  // twips. The first row fills just one and must declare the other as free; the second fills both
  // and needs no row properties.
  table->GetCell(1, 1)->SetWidth(100);
  table->GetCell(2, 1)->SetWidth(250);
  const std::string path = (folder_.path() / "short.docx").string();
  document->Save(kmtutils::DecodeUtf8(path));
  const json results = Probe({"xpath", path, "//w:gridCol/@w:w", "//w:tr[1]/w:trPr/w:gridAfter/@w:val",
                              "count(//w:tr[2]/w:trPr)"});
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0], json::parse(R"(["2000", "3000"])"));
  EXPECT_EQ(results[1], json::parse(R"(["1"])"));
  EXPECT_EQ(results[2], json::parse(R"(["0.0"])"));
}

// What keeps a printed table readable across a page end: heading rows that repeat and do not
// split, rows kept whole, paragraphs kept with the next one. Rows appended after the heading
// are plain rows, and a heading row below a plain one repeats nothing.
TEST_F(DocxWriter, HeadingRowsWholeRowsAndKeptParagraphs)
{
  auto document = word_->AddDocument();
  auto table = document->GetBody()->AppendTable(3, 2);
  // The table has three rows: heading counts of 0 and 4 are refused, and the refusal must leave no
  // mark that the later count of 2 would miss.
  EXPECT_FALSE(table->SetHeadingRows(0));
  EXPECT_FALSE(table->SetHeadingRows(4));
  EXPECT_TRUE(table->SetHeadingRows(2));
  // The table has four rows from here on, so row 5 is refused below and row 4 accepted. With the
  // two heading rows, which are kept whole too, that gives the three unsplit rows expected.
  table->AppendRow();
  EXPECT_FALSE(table->SetAllowBreakAcrossPages(5, false));
  EXPECT_TRUE(table->SetAllowBreakAcrossPages(4, false));
  // Set before the next paragraph is appended, so that one takes the setting over; the two of them
  // are the kept paragraphs counted below.
  auto kept = table->GetCell(1, 1)->GetLastParagraph();
  kept->SetKeepWithNext(true);
  kept->AppendText(L"Question 1.", CWordFont{});
  // A new paragraph takes the format of the one before, as in Word.
  table->GetCell(1, 1)->AppendParagraph()->AppendText(L"text", CWordFont{});
  // Switched on and off again, this paragraph must not be counted among the kept ones.
  auto loose = table->GetCell(2, 1)->GetLastParagraph();
  loose->SetKeepWithNext(true);
  loose->SetKeepWithNext(false);
  auto second = document->GetBody()->AppendTable(2, 1);
  // The second call widens the heading from one row to two, the whole table, and both rows must
  // then carry the mark.
  second->SetHeadingRows(1);
  second->SetHeadingRows(2);
  auto third = document->GetBody()->AppendTable(2, 1);
  // Allowing the break again must take the mark away, and with it the row properties, which would
  // otherwise be written empty.
  ASSERT_TRUE(third->SetAllowBreakAcrossPages(1, false));
  ASSERT_TRUE(third->SetAllowBreakAcrossPages(1, true));
  const std::string path = (folder_.path() / "kept.docx").string();
  document->Save(kmtutils::DecodeUtf8(path));
  wordml_tests::ExpectXpaths(
      path, {{"heading rows", "//w:tbl[1]/w:tr[w:trPr/w:tblHeader]/w:tc[1]/w:p[1]/w:r/w:t/text()", {"Question 1."}},
             {"heading rows count", "count(//w:tbl[1]/w:tr[w:trPr/w:tblHeader])", {"2.0"}},
             {"whole rows", "count(//w:tbl[1]/w:tr[w:trPr/w:cantSplit])", {"3.0"}},
             {"the appended row is no heading", "count(//w:tbl[1]/w:tr[4]/w:trPr/w:tblHeader)", {"0.0"}},
             {"a plain row has no properties", "count(//w:tbl[1]/w:tr[3]/w:trPr)", {"0.0"}},
             {"kept paragraphs", "count(//w:p[w:pPr/w:keepNext])", {"2.0"}},
             {"keepNext first in its properties", "count(//w:pPr/w:keepNext[preceding-sibling::*])", {"0.0"}},
             {"every row of a wholly heading table", "count(//w:tbl[2]/w:tr[w:trPr/w:tblHeader])", {"2.0"}},
             {"a row allowed to break again", "count(//w:tbl[3]//w:trPr)", {"0.0"}}});
}

TEST_F(DocxWriter, PackageIsCompleteAndZipTestPasses)
{
  const std::string path = SaveSample();
  const json package = Probe({"package", path});
  ASSERT_FALSE(package.is_null());
  // The content types part comes first in the package, ahead of the parts it describes.
  EXPECT_EQ(package["first"], "[Content_Types].xml");
  // Both lists must be empty: one would name what the package lacks, the other parts without a
  // content type.
  EXPECT_EQ(package["missing"], json::array());
  EXPECT_EQ(package["untyped"], json::array());
  EXPECT_EQ(package["relationships"], 2);
  // Unzip reads each entry and compares its checksum without extracting anything; exit code 0
  // means it found no error.
  EXPECT_EQ(testsupport::RunProgram({"unzip", "-tq", path}), 0);
}

TEST_F(DocxWriter, SaveAddsTheExtensionUnlessThePathHasIt)
{
  struct Case {
    const char* given;
    const char* written;
  };
  // The given and written names cover an extension to add, one already there, one in capitals, a
  // different one, and ".docx" in the middle of a name, which does not count.
  const Case cases[] = {{"plain", "plain.docx"}, {"done.docx", "done.docx"}, {"upper.DOCX", "upper.DOCX"},
                        {"old.doc", "old.doc.docx"}, {"dotted.docx.bak", "dotted.docx.bak.docx"}};
  for (const auto& c : cases) {
    auto document = word_->AddDocument();
    document->Save((folder_.path() / c.given).wstring());
    EXPECT_TRUE(std::filesystem::is_regular_file(folder_.path() / c.written)) << c.given;
  }
}

// The two documents are built separately, not saved twice from one object, so a value that depends
// on object addresses, random numbers or the like would show as a difference in the bytes.
TEST_F(DocxWriter, SameDocumentGivesTheSameBytes)
{
  auto first = wordml_tests::BuildSampleDocument(*word_);
  auto second = wordml_tests::BuildSampleDocument(*word_);
  first->Save((folder_.path() / "first").wstring());
  second->Save((folder_.path() / "second").wstring());
  EXPECT_EQ(folder_.read(folder_.path() / "first.docx"), folder_.read(folder_.path() / "second.docx"));
}

TEST_F(DocxWriter, FailedSaveNamesThePathAndKeepsTheEarlierFile)
{
  // The ordinary user may pass through the scratch folder; only "locked" is read-only, and
  // "open" shows that the same user can save where it may write.
  ASSERT_EQ(::chmod(folder_.path().c_str(), 0711), 0);
  // Two folders are needed: a failure in "locked" means something only if the same user can save
  // in "open".
  const auto locked = folder_.path() / "locked";
  const auto open = folder_.path() / "open";
  std::filesystem::create_directory(locked);
  std::filesystem::create_directory(open);
  ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
  // The path already ends in ".docx", so the file written and the name in the message are both
  // exactly this string.
  const auto target = locked / "kept.docx";
  auto document = word_->AddDocument();
  document->GetBody()->GetLastParagraph()->AppendText(L"first", CWordFont());
  document->Save(target.wstring());
  const std::string before = folder_.read(target);
  // The file itself may be written: only the folder stands in the way.
  ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
  // Without write permission on the folder no file can be created or renamed in it. An overwrite
  // in place would still succeed, since the file itself is writable, and the test would notice.
  ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);

  // Changes the content after the first save, so that a second save that got through would alter
  // the bytes compared below.
  document->GetBody()->GetLastParagraph()->AppendText(L" second", CWordFont());
  // Runs as another user because permission bits do not hold back root. The outcome must come back
  // as a number: 3 if the save into "open" fails, 1 if the one into "locked" succeeds, 2 if the
  // message lacks the path, 0 when it went as expected.
  const int result = testsupport::RunAsOrdinaryUser([&] {
    try {
      document->Save((open / "saved").wstring());
    } catch (const std::runtime_error&) {
      return 3;
    }
    try {
      document->Save(target.wstring());
      return 1;
    } catch (const std::runtime_error& e) {
      return std::string(e.what()).find(target.string()) != std::string::npos ? 0 : 2;
    }
  });
  ::chmod(locked.c_str(), 0755);
  EXPECT_EQ(result, 0) << "1: saved anyway, 2: message without the path, 3: no save at all";
  EXPECT_TRUE(folder_.read(target) == before) << "the earlier file changed";
  EXPECT_EQ(std::filesystem::directory_iterator(locked)->path(), target) << "no temporary file left";
}

TEST_F(DocxWriter, SaveIntoAMissingFolderThrows)
{
  auto document = word_->AddDocument();
  // Given without an extension, because the message must name the file that would have been
  // written, "out.docx", and not the path as passed in.
  const auto target = folder_.path() / "missing" / "out";
  try {
    document->Save(target.wstring());
    // FAIL records the failure and leaves the test by returning, not by throwing, so the handler
    // below does not catch it.
    FAIL() << "saved into a missing folder";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(target.string() + ".docx"), std::string::npos) << e.what();
  }
}

TEST_F(DocxWriter, ADocumentTooDeepToWriteThrowsAndKeepsTheEarlierFile)
{
  const auto target = folder_.path() / "deep.docx";
  // Puts a good file at the target first, so there is something the failed save could damage.
  word_->AddDocument()->Save(target.wstring());
  const std::string before = folder_.read(target);
  auto document = word_->AddDocument();
  // Cells are stories too, so one pointer can walk inward, each table going into the only cell of
  // the one before. A hundred levels of three elements make 300, well over the limit of 256.
  std::shared_ptr<IWordStory> story = document->GetBody();
  // Each nested table adds three element levels; the XML writer refuses more than 256.
  for (int level = 0; level < 100; ++level)
    story = story->AppendTable(1, 1)->GetCell(1, 1);
  try {
    document->Save(target.wstring());
    FAIL() << "a document nested 100 tables deep was saved";
  } catch (const std::runtime_error& e) {
    // The XML writer knows nothing of the file, so the path in the message shows that the save
    // caught its error and threw it again with the name.
    EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
  }
  EXPECT_TRUE(folder_.read(target) == before) << "the earlier file changed";
}

TEST_F(DocxWriter, QuitDropsUnsavedWork)
{
  // Made while the application still runs, so the later failure comes from the quit and not from a
  // missing document.
  auto document = word_->AddDocument();
  word_->Quit();
  // After quitting, a new document is refused with null, whereas saving an existing one throws.
  EXPECT_EQ(word_->AddDocument(), nullptr);
  EXPECT_THROW(document->Save((folder_.path() / "late").wstring()), std::runtime_error);
  // The refusal comes before any file is written, so not even an empty one may be left behind.
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "late.docx"));
}

}  // namespace
