// Bodies of the ordering and matching kinds: the key's stored order, the blank test's numbered
// and shuffled tables, and the matching table's layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "body_test_support.h"
#include "kmtutils/clock.h"
#include "picture_files.h"
#include "quiz_slides.h"

namespace {

using namespace libquizdom;
using namespace wordexport_tests;
using wordexport::IWordTable;

using Rows = std::vector<std::vector<std::string>>;

// The inner table of the body row (python-docx's rows), or null JSON when it has none.
nlohmann::json InnerTable(const CWrittenBody& body)
{
  // Row 0 holds the question and row 1 the body. A table without a body row gives null just as a
  // cell without tables does, so callers need only ask is_array().
  if (!body.table.is_array() || body.table.size() < 2 || body.table[1].empty())
    return nullptr;
  const auto& tables = body.table[1][0]["tables"];
  return tables.empty() ? nlohmann::json() : tables[0];
}

Rows InnerRows(const CWrittenBody& body)
{
  // Null becomes an empty list, which lets a case expect {} for a body cell without a table.
  Rows rows;
  const auto table = InnerTable(body);
  if (table.is_array())
    for (const auto& row : table)
      rows.push_back(CellTexts(row));
  return rows;
}

// Fills the slide at once but writes only when the returned function is called. That function
// keeps a reference to the slide, so `slides` must outlive it; the same holds for the three
// builders below.
BodyWriter Sequence(CQuizSlides& slides, std::vector<std::wstring> items)
{
  auto& slide = slides.Slide<ISequenceQuestion>(kWordExportSequence);
  slide.GetAnswers().Clear();
  for (const auto& item : items)
    slide.GetAnswers().AddAnswer(item);
  return [&slide](CWordExporter& e, bool show, IWordTable& t) { e.WriteSequence(show, slide, t); };
}

// Differs from Sequence in the question kind and the exporter method it calls.
BodyWriter Ranking(CQuizSlides& slides, std::vector<std::wstring> items)
{
  auto& slide = slides.Slide<IRankingQuestion>(kWordExportRanking);
  slide.GetAnswers().Clear();
  for (const auto& item : items)
    slide.GetAnswers().AddAnswer(item);
  return [&slide](CWordExporter& e, bool show, IWordTable& t) { e.WriteRanking(show, slide, t); };
}

// Premises p1..pN and responses r1..rM; `pairs` joins premise i to response j (1-based).
BodyWriter Matching(CQuizSlides& slides, int premises, int responses, std::vector<std::pair<int, int>> pairs)
{
  auto& slide = slides.Slide<IMatchingQuestion>(kWordExportMatching);
  // Matches are made from pointers to premises and responses, so they are cleared before the items
  // they join.
  slide.GetMatches().Clear();
  slide.GetPremises().Clear();
  slide.GetResponses().Clear();
  // The two strings differ in case so that a test can tell them apart: the cases expect the
  // second, such as "p1", in the table.
  for (int i = 1; i <= premises; ++i)
    slide.GetPremises().AddPremise(L"P" + std::to_wstring(i), L"p" + std::to_wstring(i));
  for (int i = 1; i <= responses; ++i)
    slide.GetResponses().AddResponse(L"R" + std::to_wstring(i), L"r" + std::to_wstring(i));
  // Pairs count from 1 and the collections from 0: {2, 3} joins items 1 and 2, whose row reads
  // "p2", "r3". The items must exist before this loop.
  for (const auto& [p, r] : pairs)
    slide.GetMatches().AddMatch(&slide.GetPremises().GetItem(static_cast<std::uint32_t>(p - 1)),
                                &slide.GetResponses().GetItem(static_cast<std::uint32_t>(r - 1)));
  return [&slide](CWordExporter& e, bool show, IWordTable& t) { e.WriteMatching(show, slide, t); };
}

// There are no pairs to set here: the key puts premise i beside response i, and the blank test
// shuffles both.
BodyWriter MatchingSurvey(CQuizSlides& slides, int premises, int responses)
{
  auto& slide = slides.Slide<IMatchingSurveyQuestion>(kWordExportMatchingSurvey);
  slide.GetPremises().Clear();
  slide.GetResponses().Clear();
  for (int i = 1; i <= premises; ++i)
    slide.GetPremises().AddPremise(L"P" + std::to_wstring(i), L"p" + std::to_wstring(i));
  for (int i = 1; i <= responses; ++i)
    slide.GetResponses().AddResponse(L"R" + std::to_wstring(i), L"r" + std::to_wstring(i));
  return [&slide](CWordExporter& e, bool show, IWordTable& t) { e.WriteMatchingSurvey(show, slide, t); };
}

// Word's cell margins, 108 twips on each side of a cell's text.
constexpr double kCellPadding = 2 * 108 / 20.0;

// --- The key: stored order

struct KeyCase {
  const char* what;
  // A function and not a finished writer, because the case table is static while each test makes
  // its own slides.
  std::function<BodyWriter(CQuizSlides&)> prepare;
  Rows rows;  // the inner table; empty: the body cell holds no table
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.what; }

// Empty input differs by kind: a sequence keeps its header row, a ranking keeps one row with an
// empty cell, and matching without pairs writes no table. In the survey case the third response
// has no premise and is not listed.
const KeyCase kKeyCases[] = {
    {"sequence under its header", [](CQuizSlides& s) { return Sequence(s, {L"first", L"second", L"third"}); },
     {{"Correct order"}, {"first"}, {"second"}, {"third"}}},
    {"sequence without items", [](CQuizSlides& s) { return Sequence(s, {}); }, {{"Correct order"}}},
    {"ranking without header", [](CQuizSlides& s) { return Ranking(s, {L"best", L"good", L"fair"}); },
     {{"best"}, {"good"}, {"fair"}}},
    {"ranking without choices", [](CQuizSlides& s) { return Ranking(s, {}); }, {{""}}},
    {"matching lists only the pairs, in stored order",
     [](CQuizSlides& s) { return Matching(s, 3, 3, {{2, 3}, {1, 1}}); }, {{"p2", "r3"}, {"p1", "r1"}}},
    {"matching without pairs", [](CQuizSlides& s) { return Matching(s, 2, 2, {}); }, {}},
    {"matching survey, premise i beside response i", [](CQuizSlides& s) { return MatchingSurvey(s, 2, 3); },
     {{"p1", "r1"}, {"p2", "r2"}}},
};

using OrderKeys = CCasesWithLanguage<KeyCase>;

// Texts are compared without sorting, so a key that shuffled its items would fail here.
TEST_P(OrderKeys, ItemsInStoredOrder)
{
  const KeyCase& c = GetParam();
  CQuizSlides slides;
  CExportDocument doc;
  const auto body = WriteBody(doc, true, c.prepare(slides), "key");
  ASSERT_TRUE(body.table.is_array());
  // Also guards the access to table[1] in the next check.
  ASSERT_EQ(body.table.size(), 2u) << "no rows appended to the question table";
  ASSERT_EQ(body.table[1].size(), 1u) << "the body row is merged";
  EXPECT_EQ(InnerRows(body), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OrderKeys, testing::ValuesIn(kKeyCases),
                         [](const testing::TestParamInfo<KeyCase>& info) { return CaseName(info.param.what); });

TEST(SequenceKey, HeaderIsBoldOnLightGreyAndItemsBordered)
{
  CInstalledLanguage language;
  CQuizSlides slides;
  CExportDocument doc;
  const auto body = WriteBody(doc, true, Sequence(slides, {L"a", L"b"}), "key");
  const std::string grid = "/w:document/w:body/w:tbl/w:tr[2]/w:tc/w:tbl";
  // A path ending in an attribute yields one value per match, so two items must give "single"
  // twice; a count yields a single text.
  wordml_tests::ExpectXpaths(
      body.docx, {{"header shading", grid + "/w:tr[1]//w:r/w:rPr/w:shd/@w:fill", {"D9D9D9"}},
                  {"header bold", "count(" + grid + "/w:tr[1]//w:r/w:rPr/w:b)", {"1.0"}},
                  {"grid borders", "count(" + grid + "/w:tblPr/w:tblBorders)", {"1.0"}},
                  {"item cells bordered", grid + "/w:tr[position() > 1]/w:tc/w:tcPr/w:tcBorders/w:top/@w:val",
                   {"single", "single"}}});
}

// --- The blank test: numbered rows, shuffled items

struct BlankOrderCase {
  const char* what;
  std::function<BodyWriter(CQuizSlides&)> prepare;
  std::vector<std::string> header;
  // In stored order; the test sorts a copy before comparing, as the table comes shuffled.
  std::vector<std::string> items;
};

void PrintTo(const BlankOrderCase& c, std::ostream* os) { *os << c.what; }

const BlankOrderCase kBlankOrderCases[] = {
    {"sequence", [](CQuizSlides& s) { return Sequence(s, {L"first", L"second", L"third"}); },
     {"#", "Item", "Correct order"}, {"first", "second", "third"}},
    {"ranking", [](CQuizSlides& s) { return Ranking(s, {L"best", L"good", L"fair", L"poor"}); },
     {"#", "Item", "Your order"}, {"best", "good", "fair", "poor"}},
};

using OrderBlankTests = CCasesWithLanguage<BlankOrderCase>;

TEST_P(OrderBlankTests, HeaderThenNumberedRowsOfShuffledItems)
{
  const BlankOrderCase& c = GetParam();
  CQuizSlides slides;
  CExportDocument doc;
  const auto body = WriteBody(doc, false, c.prepare(slides), "blank");
  const Rows rows = InnerRows(body);
  // One row per item and the header. Ending here on a mismatch keeps rows[0] from being read out
  // of an empty list.
  ASSERT_EQ(rows.size(), c.items.size() + 1);
  EXPECT_EQ(rows[0], c.header);
  std::vector<std::string> items;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r].size(), 3u);
    // The numbers run 1, 2, 3 down the rows whatever order the items took, so they give nothing
    // away about the stored order.
    EXPECT_EQ(rows[r][0], std::to_string(r));
    EXPECT_EQ(rows[r][2], " ");
    items.push_back(rows[r][1]);
  }
  // Sorting both sides takes the shuffle out of the comparison, while a lost or doubled item still
  // shows up.
  std::sort(items.begin(), items.end());
  auto stored = c.items;
  std::sort(stored.begin(), stored.end());
  EXPECT_EQ(items, stored) << "every item once";

  const std::string grid = "/w:document/w:body/w:tbl/w:tr[2]/w:tc/w:tbl";
  const std::string numbers = grid + "/w:tr[position() > 1]/w:tc[1]//w:r";
  const std::string count = std::to_string(c.items.size()) + ".0";
  // Cell widths in twips, cut at the running sum of 40, (w - 40)/2, (w - 40)/2, where w is the
  // body cell's text area (Word's cell margins of 108 twips a side off the text width): the
  // grid ends inside the page margin.
  const double textWidth = doc.exporter.GetTextWidth() - kCellPadding;
  // The edges are rounded, not the widths, so the cells add up to the rounded total. A text area
  // of 440.04 points has edges 800, 4800 and 8801 and widths 800, 4000 and 4001; rounding each
  // width by itself would lose a twip.
  const long edges[3] = {std::lround(40 * 20.0), std::lround((40 + (textWidth - 40) / 2) * 20),
                         std::lround(textWidth * 20)};
  // The number column is expected to hold one run per cell, so each count equals the number of
  // items. The border count takes all three cells of a row: 9 for three items.
  wordml_tests::ExpectXpaths(
      body.docx,
      {{"numbers italic", "count(" + numbers + "[w:rPr/w:i])", {count}},
       {"numbers on light grey", "count(" + numbers + "[w:rPr/w:shd/@w:fill = 'D9D9D9'])", {count}},
       {"numbers not bold", "count(" + numbers + "[w:rPr/w:b])", {"0.0"}},
       {"every item cell bordered",
        "count(" + grid + "/w:tr[position() > 1]/w:tc[w:tcPr/w:tcBorders/w:top/@w:val = 'single'])",
        {std::to_string(3 * c.items.size()) + ".0"}},
       {"column widths", grid + "/w:tr[1]/w:tc/w:tcPr/w:tcW/@w:w",
        {std::to_string(edges[0]), std::to_string(edges[1] - edges[0]), std::to_string(edges[2] - edges[1])}}});
}

INSTANTIATE_TEST_SUITE_P(Kinds, OrderBlankTests, testing::ValuesIn(kBlankOrderCases),
                         [](const testing::TestParamInfo<BlankOrderCase>& info) { return CaseName(info.param.what); });

// --- Shuffling

kmtutils::ScopedWallClockSource AtSecond(std::int64_t second)
{
  // The set time holds only while the returned object lives, so callers keep it in a local
  // variable until the document is written.
  return kmtutils::ScopedWallClockSource(
      [second] { return std::chrono::system_clock::time_point(std::chrono::seconds(second)); });
}

// The item column of a sequence blank test written in that second.
std::vector<std::string> SequenceOrder(std::int64_t second, const std::vector<std::wstring>& items)
{
  // Must be in place before the body is written, since the order of the items follows the clock's
  // second.
  auto clock = AtSecond(second);
  CQuizSlides slides;
  CExportDocument doc;
  std::vector<std::string> order;
  for (const auto& row : InnerRows(WriteBody(doc, false, Sequence(slides, items), "order")))
    if (row.size() == 3)
      order.push_back(row[1]);
  // The header row has three cells too, so its "Item" was collected first and has to go.
  if (!order.empty())
    order.erase(order.begin());  // the header
  return order;
}

TEST(OrderShuffle, SameSecondSameOrderAndTheOrderChangesWithTheSecond)
{
  CInstalledLanguage language;
  const std::vector<std::wstring> items = {L"a", L"b", L"c", L"d", L"e", L"f"};
  const std::vector<std::string> stored = {"a", "b", "c", "d", "e", "f"};
  // Each call makes new slides and a new document, so the second alone can make two orders agree.
  const auto first = SequenceOrder(1800000000, items);
  EXPECT_EQ(SequenceOrder(1800000000, items), first);
  std::set<std::vector<std::string>> orders;
  // Four successive seconds need not give four different orders; two different ones among them are
  // enough.
  for (std::int64_t second = 1800000000; second < 1800000004; ++second)
    orders.insert(SequenceOrder(second, items));
  EXPECT_GT(orders.size(), 1u) << "the shuffle follows the second";
  EXPECT_NE(orders, std::set<std::vector<std::string>>{stored}) << "items are shuffled";
}

// --- Matching in a blank test

struct BlankMatchCase {
  const char* what;
  std::function<BodyWriter(CQuizSlides&)> prepare;
  // Both lists must be written sorted, because the test sorts only what it read. The empty text
  // sorts first, so empty cells lead the list. Both are as long as the table has rows, which is
  // the larger of the two counts.
  std::vector<std::string> premises, responses;  // the texts each column must hold, "" for a cell left empty
};

void PrintTo(const BlankMatchCase& c, std::ostream* os) { *os << c.what; }

// Two premises and five responses make five rows with three empty premise cells; three premises
// and two responses make three rows with one empty response cell.
const BlankMatchCase kBlankMatchCases[] = {
    {"matching: every premise and response, unpaired ones too",
     [](CQuizSlides& s) { return Matching(s, 4, 4, {{1, 2}, {2, 1}, {3, 4}}); },
     {"p1", "p2", "p3", "p4"}, {"r1", "r2", "r3", "r4"}},
    {"matching: distractor responses beyond the premises",
     [](CQuizSlides& s) { return Matching(s, 2, 5, {{1, 2}, {2, 1}}); },
     {"", "", "", "p1", "p2"}, {"r1", "r2", "r3", "r4", "r5"}},
    {"matching survey: every response", [](CQuizSlides& s) { return MatchingSurvey(s, 3, 5); },
     {"", "", "p1", "p2", "p3"}, {"r1", "r2", "r3", "r4", "r5"}},
    {"matching survey: fewer responses than premises", [](CQuizSlides& s) { return MatchingSurvey(s, 3, 2); },
     {"p1", "p2", "p3"}, {"", "r1", "r2"}},
};

// Installs no language, since a matching table holds only the case's own texts.
class MatchingBlankTests : public testing::TestWithParam<BlankMatchCase> {};

TEST_P(MatchingBlankTests, TwoColumnsApartByABorderlessGap)
{
  const BlankMatchCase& c = GetParam();
  CQuizSlides slides;
  CExportDocument doc;
  const auto body = WriteBody(doc, false, c.prepare(slides), "matching");
  const Rows rows = InnerRows(body);
  ASSERT_EQ(rows.size(), c.premises.size()) << "no empty first row";
  // Cells left empty get no border, so the expected number of bordered cells counts only the
  // texts: 2 + 5 = 7 for the distractor case.
  const auto filled = [](const std::vector<std::string>& texts) {
    return std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return !t.empty(); });
  };
  std::vector<std::string> premises, responses;
  for (const auto& row : rows) {
    // Ends the test on a row of another width, as the lines below read cells 0 to 2.
    ASSERT_EQ(row.size(), 3u);
    premises.push_back(row[0]);
    EXPECT_EQ(row[1], "");
    responses.push_back(row[2]);
  }
  // Each column is sorted by itself, because the two are shuffled apart and the rows carry no
  // pairing to check.
  std::sort(premises.begin(), premises.end());
  std::sort(responses.begin(), responses.end());
  EXPECT_EQ(premises, c.premises);
  EXPECT_EQ(responses, c.responses);

  const std::string table = "/w:document/w:body/w:tbl/w:tr[2]/w:tc/w:tbl";
  const std::string n = std::to_string(c.premises.size()) + ".0";
  wordml_tests::ExpectXpaths(
      body.docx, {{"no table borders", "count(" + table + "/w:tblPr/w:tblBorders)", {"0.0"}},
                  {"gap borderless", "count(" + table + "/w:tr/w:tc[2]/w:tcPr/w:tcBorders)", {"0.0"}},
                  {"sides bordered",
                   "count(" + table + "/w:tr/w:tc[position() != 2][w:tcPr/w:tcBorders/w:left/@w:val = 'single'])",
                   {std::to_string(filled(c.premises) + filled(c.responses)) + ".0"}}});

  // Widths (tw - 90)/2, 90, (tw - 90)/2, in twips, each row.
  const auto widths = wordml_tests::Probe({"xpath", body.docx, table + "/w:tr/w:tc/w:tcPr/w:tcW/@w:w"});
  ASSERT_TRUE(widths.is_array() && widths.size() == 1);
  // Within the body cell's text area, so the table ends inside the page margin.
  const double side = (doc.exporter.GetTextWidth() - kCellPadding - 90) / 2;
  const double expected[3] = {side * 20, 90 * 20, side * 20};
  ASSERT_EQ(widths[0].size(), 3 * c.premises.size());
  // The query lists the cells row by row, so i % 3 gives the column. A difference of one twip is
  // allowed for rounding.
  for (std::size_t i = 0; i < widths[0].size(); ++i)
    EXPECT_NEAR(std::stod(widths[0][i].get<std::string>()), expected[i % 3], 1.0) << "cell " << i;
}

INSTANTIATE_TEST_SUITE_P(Kinds, MatchingBlankTests, testing::ValuesIn(kBlankMatchCases),
                         [](const testing::TestParamInfo<BlankMatchCase>& info) { return CaseName(info.param.what); });

TEST(MatchingShuffle, PremisesAndResponsesShuffledApart)
{
  // A set second makes the shuffle the same on every run, so the outcome cannot vary with the time
  // of day.
  auto clock = AtSecond(1800000000);
  CQuizSlides slides;
  CExportDocument doc;
  std::vector<std::pair<int, int>> pairs;
  for (int i = 1; i <= 7; ++i)
    pairs.emplace_back(i, i);
  const auto rows = InnerRows(WriteBody(doc, false, Matching(slides, 7, 7, pairs), "shuffle"));
  ASSERT_EQ(rows.size(), 7u);
  int paired = 0;
  // Drops the leading letter and compares the numbers: "p3" beside "r3" counts as a pair, "p3"
  // beside "r5" does not.
  for (const auto& row : rows)
    paired += row[0].substr(1) == row[2].substr(1) ? 1 : 0;
  // Seven would mean that both columns took the same order, which would give the answers away; one
  // row out of step is enough to pass.
  EXPECT_LT(paired, 7) << "rows are not the pairs";
}

// The key asks for a response at every premise's index, so the third premise asks for index 2 of
// two responses. The same input is valid in a blank test, where the cell stays empty.
TEST(MatchingSurveyErrors, FewerResponsesThanPremisesEndsTheKeyWithTheIndexError)
{
  CQuizSlides slides;
  CExportDocument doc;
  auto write = MatchingSurvey(slides, 3, 2);
  auto table = doc.AddQuestionTable();
  EXPECT_THROW(write(doc.exporter, true, *table), std::out_of_range);
}

TEST(OrderItemPictures, AnItemPictureStandsBeforeItsTextWithin5By2Centimetres)
{
  CInstalledLanguage language;
  CQuizSlides slides;
  CExportDocument doc;
  // Fills the slide by hand and not through Sequence, because the new answer is needed to set its
  // picture.
  auto& slide = slides.Slide<ISequenceQuestion>(kWordExportSequence);
  slide.GetAnswers().Clear();
  auto& image = slides.Quiz().GetAssets().GetImages().GetItem(0);
  slide.GetAnswers().AddAnswer(L"Flag").SetImage(&image);
  const auto media = doc.folder.path() / "media";
  std::filesystem::create_directories(media);
  // 400 x 200 px: 300 x 150 pt, fitted into 5 x 2 cm (141.7 x 56.7 pt) by its height.
  wordml_tests::WritePicture(media / image.GetSource(), 400, 200, 0xFF00FF00u);
  // The media folder must be known before the body is written, or the picture would not be found.
  doc.exporter.SetParameters(true, L"", L"", L"", media.wstring() + L"/", L"");
  const auto body = WriteBody(
      doc, true, [&slide](CWordExporter& e, bool show, IWordTable& t) { e.WriteSequence(show, slide, t); }, "pic");
  // The inner tr[2] is the first item, below the "Correct order" header.
  const std::string cell = "/w:document/w:body/w:tbl/w:tr[2]/w:tc/w:tbl/w:tr[2]/w:tc/w:p";
  const auto found = wordml_tests::Probe({"xpath", body.docx, cell + "/w:r/w:drawing/wp:inline/wp:extent/@cx",
                                          cell + "/w:r/w:drawing/wp:inline/wp:extent/@cy",
                                          "count(" + cell + "/w:r[w:drawing]/following-sibling::w:r[w:t = 'Flag'])"});
  ASSERT_TRUE(found.is_array() && found.size() == 3);
  ASSERT_EQ(found[0].size(), 1u);
  const double emuPerCm = 360000;
  // The picture is twice as wide as high, so the height limit of 2 cm gives a width of 4 cm, below
  // the limit of 5. The tolerance of 12700 EMU is one point.
  EXPECT_NEAR(std::stod(found[0][0].get<std::string>()), 4 * emuPerCm, 12700);
  EXPECT_NEAR(std::stod(found[1][0].get<std::string>()), 2 * emuPerCm, 12700);
  // The query counts runs reading "Flag" that follow a drawing in the same paragraph, so a picture
  // placed after its text would give "0.0".
  EXPECT_EQ(found[2], nlohmann::json::parse(R"(["1.0"])")) << "the picture before the text";
}

}  // namespace
