// Bodies of the kinds whose sentence has gaps, in both modes, and the shuffled word lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "body_test_support.h"
#include "kmtutils/clock.h"
#include "quiz_slides.h"

namespace {

using namespace libquizdom;
using namespace wordexport_tests;
using wordexport::IWordTable;
using wordml_tests::CXpathCase;

// XPath counts rows from 1 while the JSON read back counts from 0, so `w:tr[2]` here is the row
// found at `body.table[1]` in the tests below.
const std::string kBodyRow = "/w:document/w:body/w:tbl/w:tr[2]";
const std::string kWordRow = "/w:document/w:body/w:tbl/w:tr[3]";

// Texts of the body row's runs in that colour, or underlined, or struck through.
std::string RunsIn(const std::string& row, const std::string& condition)
{
  // The condition is pasted into the predicate as it stands, so its paths must be relative to a
  // `w:r`. Text of a nested table is not reached, because the path goes through the cell's own
  // paragraphs.
  return row + "/w:tc/w:p/w:r[" + condition + "]/w:t/text()";
}

// One question body, the mode it is written in and what must be found in the saved file. `rows` is
// compared as a whole, so a surplus row fails the case just as a missing one does. `checks` may
// stay empty, and then only the texts are compared.
struct BlankCase {
  const char* what;
  bool show;
  // Fills the slide and returns the function that writes it. That function keeps a reference to
  // the slide, so the `CQuizSlides` passed in has to live until the body is written.
  std::function<BodyWriter(CQuizSlides&)> prepare;
  std::vector<std::string> rows;  // python-docx's text of the first cell of rows 2, 3, ...
  std::vector<CXpathCase> checks;
};

// GoogleTest finds this overload by argument type and prints the description of a failing case in
// place of the bytes of the struct.
void PrintTo(const BlankCase& c, std::ostream* os) { *os << c.what; }

// All the answers belong to one blank. In the key the first stands in the gap and the others
// follow in parentheses, so a, b, c read "a  (b/c)"; a lone answer gets no parentheses.
BodyWriter FillInTheBlank(CQuizSlides& slides, std::vector<std::wstring> answers)
{
  auto& slide = slides.Slide<IFillInTheBlankQuestion>(kWordExportFillInTheBlank);
  auto& details = slide.GetDetails();
  // The slide's own sentence is dropped first, so the expected text consists of just the pieces
  // added here.
  details.Clear();
  details.AddText(L"The river");
  auto& blank = details.AddBlank(50);
  for (const auto& answer : answers)
    blank.AddAnswer(answer);
  details.AddText(L"flows.");
  return [&slide](CWordExporter& e, bool show, IWordTable& t) { e.WriteFillInTheBlank(show, slide, t); };
}

// The key cases expect x, the first choice, in the gap and y and z struck through after it. The
// blank test lists all three behind the underscores, in one colour, so that nothing tells them
// apart.
BodyWriter MultipleChoiceText(CQuizSlides& slides)
{
  auto& slide = slides.Slide<IMultipleChoiceTextQuestion>(kWordExportMultipleChoiceText);
  auto& details = slide.GetDetails();
  details.Clear();
  details.AddText(L"Pick");
  auto& blank = details.AddBlank(0, 50);
  for (const wchar_t* choice : {L"x", L"y", L"z"})
    blank.AddAnswer(choice);
  return [&slide](CWordExporter& e, bool show, IWordTable& t) { e.WriteMultipleChoiceText(show, slide, t); };
}

BodyWriter MultipleChoiceTextSurvey(CQuizSlides& slides)
{
  auto& slide = slides.Slide<IMultipleChoiceTextSurveyQuestion>(kWordExportMultipleChoiceTextSurvey);
  auto& details = slide.GetDetails();
  details.Clear();
  // With the flag set, a blank test would mix the choices, and the expected "(x/y)" would no
  // longer be certain. SurveyChoiceShuffle covers the mixed order.
  details.ResetShuffle();
  details.AddText(L"Choose");
  auto& blank = details.AddBlank();
  blank.AddAnswer(L"x");
  blank.AddAnswer(L"y");
  return [&slide](CWordExporter& e, bool show, IWordTable& t) { e.WriteMultipleChoiceTextSurvey(show, slide, t); };
}

// A survey has no correct answer, so the gap stays a line of underscores even in the key.
BodyWriter FillInTheBlankSurvey(CQuizSlides& slides)
{
  auto& slide = slides.Slide<IFillInTheBlankSurveyQuestion>(kWordExportFillInTheBlankSurvey);
  auto& details = slide.GetDetails();
  details.Clear();
  details.AddText(L"I live in");
  details.AddBlank(50);
  return [&slide](CWordExporter& e, bool show, IWordTable& t) { e.WriteFillInTheBlankSurvey(show, slide, t); };
}

// The words are added out of alphabetical order, so the check on the boxed words also shows that
// they are written as stored and not sorted. The gap stays underscores even though answers are
// shown.
BodyWriter WhichWord(CQuizSlides& slides)
{
  auto& slide = slides.Slide<IWhichWordQuestion>(kWordExportWhichWord);
  auto& details = slide.GetDetails();
  details.Clear();
  details.AddText(L"Find");
  details.AddBlank(L"gamma");
  slide.GetWords().Clear();
  for (const wchar_t* word : {L"gamma", L"alpha", L"beta"})
    slide.GetWords().AddWord(word);
  return [&slide](CWordExporter& e, bool show, IWordTable& t) { e.WriteWhichWord(show, slide, t); };
}

// The gap word and the extra words are kept in two separate lists. The key puts "purr" into its
// gap and the extra words into a table of their own; a blank test puts them all into the word row,
// as BankOrder relies on.
BodyWriter WordBank(CQuizSlides& slides, std::vector<std::wstring> extra)
{
  auto& slide = slides.Slide<IWordBankQuestion>(kWordExportWordBank);
  auto& details = slide.GetDetails();
  details.Clear();
  details.AddText(L"Cats");
  details.AddWord(L"purr", 50);
  slide.GetExtraWords().Clear();
  for (const auto& word : extra)
    slide.GetExtraWords().AddWord(word);
  return [&slide](CWordExporter& e, bool show, IWordTable& t) { e.WriteWordBank(show, slide, t); };
}

// Predicates for RunsIn. The colour is the hexadecimal form of red 0, green 128, blue 0.
const std::string kGreen = "w:rPr/w:color/@w:val = '008000'";
const std::string kUnderlined = "w:rPr/w:u/@w:val = 'single'";

// A row's text is its runs joined together. The first case is "The river", " a ", " ", "(", "b",
// "/", "c", ")", "flows.", which explains the two spaces before the parenthesis. A bank word is a
// space and then the word with three spaces on each side, of which the outermost stay outside the
// box: "   purr   " is framed as "  purr  ". The bank row of a key reads "" because its words sit
// in a nested table, which the cell's own text leaves out. Counts are written "0.0" since XPath
// numbers are floating point.
const BlankCase kBlankCases[] = {
    {"fill in the blank, key", true, [](CQuizSlides& s) { return FillInTheBlank(s, {L"a", L"b", L"c"}); },
     {"The river a  (b/c)flows."},
     {{"green", RunsIn(kBodyRow, kGreen), {" a ", "b", "c"}},
      {"underlined", RunsIn(kBodyRow, kUnderlined), {" a "}},
      {"plain", RunsIn(kBodyRow, "w:rPr/w:color/@w:val = '000000'"), {"The river", " ", "(", "/", ")", "flows."}}}},
    {"fill in the blank, key, one answer", true, [](CQuizSlides& s) { return FillInTheBlank(s, {L"a"}); },
     {"The river a  flows."},
     {{"green", RunsIn(kBodyRow, kGreen), {" a "}}}},
    {"fill in the blank, blank test", false, [](CQuizSlides& s) { return FillInTheBlank(s, {L"a", L"b"}); },
     {"The river___________flows."},
     {{"nothing green", RunsIn(kBodyRow, kGreen), {}}}},
    {"multiple choice text, blank test", false, MultipleChoiceText, {"Pick___________ (x/y/z)"},
     {{"automatic colour", RunsIn(kBodyRow, "w:rPr/w:color/@w:val = 'auto'"), {"x", "y", "z"}},
      {"nothing struck", "count(" + kBodyRow + "//w:strike)", {"0.0"}}}},
    {"multiple choice text, key", true, MultipleChoiceText, {"Pick x  (y/z)"},
     {{"green", RunsIn(kBodyRow, kGreen), {" x "}},
      {"underlined", RunsIn(kBodyRow, kUnderlined), {" x "}},
      {"red-orange and struck", RunsIn(kBodyRow, "w:rPr/w:color/@w:val = 'CC3300' and w:rPr/w:strike"), {"y", "z"}}}},
    {"multiple choice text survey", false, MultipleChoiceTextSurvey, {"Choose___________ (x/y)"},
     {{"all plain", "count(" + kBodyRow + "//w:r[not(w:rPr/w:color/@w:val = '000000')])", {"0.0"}}}},
    {"multiple choice text survey, key", true, MultipleChoiceTextSurvey, {"Choose___________ (x/y)"}, {}},
    {"fill in the blank survey, key", true, FillInTheBlankSurvey, {"I live in___________"}, {}},
    {"which word", true, WhichWord, {" Find ___________", "    gamma       alpha       beta   "},
     {{"boxed words", RunsIn(kWordRow, "w:rPr/w:bdr"), {"  gamma  ", "  alpha  ", "  beta  "}}}},
    {"word bank, key", true, [](CQuizSlides& s) { return WordBank(s, {L"bark", L"moo"}); },
     {" Cats    purr   ", ""},
     {{"gap word boxed", RunsIn(kBodyRow, "w:rPr/w:bdr"), {"  purr  "}},
      {"extra words under a header", kWordRow + "/w:tc/w:tbl/w:tr/w:tc/w:p/w:r/w:t/text()",
       {"Extra words", "bark", "moo"}}}},
    {"word bank, key, no extra words", true, [](CQuizSlides& s) { return WordBank(s, {}); },
     {" Cats    purr   ", ""},
     {{"empty row", "count(" + kWordRow + "//w:r)", {"0.0"}}}},
};

class BlankBodies : public testing::TestWithParam<BlankCase> {
protected:
  // Built before the test body and destroyed after it, so the language file is in place for the
  // whole of the writing.
  CInstalledLanguage language_;
};

// Checks the joined text of each row first and the format of single runs afterwards, because the
// text alone can't show colour, underline or boxes.
TEST_P(BlankBodies, SentenceRebuiltInTheBodyCell)
{
  const BlankCase& c = GetParam();
  CQuizSlides slides;
  CExportDocument doc;
  const auto body = WriteBody(doc, c.show, c.prepare(slides), "blanks");
  // The table stays null when the document could not be read, and the loop below would then find
  // nothing to compare.
  ASSERT_TRUE(body.table.is_array());
  std::vector<std::string> rows;
  // Index 0 is the question's own row. Each later row must be a single cell, since a sentence or a
  // word list takes the full width; the message adds 1 to give the row as Word counts it.
  for (std::size_t r = 1; r < body.table.size(); ++r) {
    ASSERT_EQ(body.table[r].size(), 1u) << "row " << r + 1 << " is merged";
    rows.push_back(body.table[r][0]["text"].get<std::string>());
  }
  EXPECT_EQ(rows, c.rows);
  if (!c.checks.empty())
    wordml_tests::ExpectXpaths(body.docx, c.checks);
}

// The names keep just letters and digits, as GoogleTest demands, so two descriptions that differ
// merely in punctuation or spaces would collide.
INSTANTIATE_TEST_SUITE_P(Kinds, BlankBodies, testing::ValuesIn(kBlankCases),
                         [](const testing::TestParamInfo<BlankCase>& info) { return CaseName(info.param.what); });

// The words of the word bank's row in a blank test, in their written order.
std::vector<std::string> BankOrder(std::int64_t second)
{
  // Stops the clock at the given second, which makes the order depend on the argument alone. It
  // has to be in place before the body is written, because the words are mixed during the writing.
  kmtutils::ScopedWallClockSource clock(
      [second] { return std::chrono::system_clock::time_point(std::chrono::seconds(second)); });
  CQuizSlides slides;
  CExportDocument doc;
  // Answers are hidden here, so "purr" joins the six extra words and the row holds seven.
  const auto body = WriteBody(
      doc, false, [&](CWordExporter& e, bool s, IWordTable& t) { WordBank(slides, {L"bark", L"moo", L"hiss", L"neigh", L"oink", L"quack"})(e, s, t); },
      "bank");
  // The box marks the words and leaves out the spaces between them. The probe answers with one
  // list for each expression, hence `words[0]` below.
  const auto words = wordml_tests::Probe({"xpath", body.docx, RunsIn(kWordRow, "w:rPr/w:bdr")});
  // A failed probe gives an empty list instead of an error, so callers have to notice it: one test
  // compares the full set of words, the other asserts that the list isn't empty.
  return words.is_array() && !words.empty() ? words[0].get<std::vector<std::string>>() : std::vector<std::string>();
}

TEST(WordBankShuffle, GapAndExtraWordsMixedTheSameWayWithinOneSecond)
{
  const auto first = BankOrder(1800000000);
  const auto again = BankOrder(1800000000);
  const auto other = BankOrder(1800000001);
  // Sorting a copy separates the two questions: whether each word is there exactly once, and in
  // which order they stand.
  auto sorted = first;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"  bark  ", "  hiss  ", "  moo  ", "  neigh  ", "  oink  ",
                                              "  purr  ", "  quack  "}));
  EXPECT_EQ(again, first);
  // Seven words have 5040 orders, so an even shuffle would rarely give the same one for two
  // different seconds. Both seconds are fixed, so this doesn't vary from run to run.
  EXPECT_NE(other, first);
}

// The same seed replays the same numbers, so three values drawn before serve as the reference. A
// call to `srand` or `rand` during the export would shift or replace the three drawn afterwards.
TEST(WordBankShuffle, LeavesTheCLibraryGeneratorAlone)
{
  std::srand(4242);
  const int expected[] = {std::rand(), std::rand(), std::rand()};
  std::srand(4242);
  const auto order = BankOrder(1800000000);
  // Without a written bank there was no shuffle, and the comparison below would pass without
  // having tested anything.
  ASSERT_FALSE(order.empty());
  const int after[] = {std::rand(), std::rand(), std::rand()};
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), std::begin(after)));
}

TEST(SurveyChoiceShuffle, OnlyWhenTheFlagIsSetAndAnswersAreHidden)
{
  struct Case {
    bool show;
    bool flagSet;
    bool shuffled;
  };
  const std::vector<std::string> stored = {"c1", "c2", "c3", "c4", "c5", "c6", "c7"};
  // Each of the two conditions is switched off once while the other pair shows the mixing. Answers
  // shown with the flag unset is the one combination not run.
  for (const Case c : {Case{false, true, true}, Case{true, true, false}, Case{false, false, false}}) {
    // The fixed second keeps the mixed order the same on each run. With the real clock the shuffle
    // could now and then return the stored order and fail the first case.
    kmtutils::ScopedWallClockSource clock(
        [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1800000000)); });
    CQuizSlides slides;
    CExportDocument doc;
    auto& slide = slides.Slide<IMultipleChoiceTextSurveyQuestion>(kWordExportMultipleChoiceTextSurvey);
    auto& details = slide.GetDetails();
    details.Clear();
    if (c.flagSet)
      details.SetShuffle(true);
    else
      details.ResetShuffle();
    auto& blank = details.AddBlank();
    // Widening byte by byte is enough because the choices are plain ASCII.
    for (const auto& choice : stored)
      blank.AddAnswer(std::wstring(choice.begin(), choice.end()));
    const auto body = WriteBody(doc, c.show,
                                [&slide](CWordExporter& e, bool s, IWordTable& t) {
                                  e.WriteMultipleChoiceTextSurvey(s, slide, t);
                                },
                                "survey");
    // The choices are the runs that begin with "c"; this drops the underscores, the parentheses
    // and the slashes around them.
    const auto words = wordml_tests::Probe({"xpath", body.docx, kBodyRow + "/w:tc/w:p/w:r/w:t[starts-with(., 'c')]/text()"});
    ASSERT_TRUE(words.is_array() && !words.empty());
    const auto order = words[0].get<std::vector<std::string>>();
    auto sorted = order;
    std::sort(sorted.begin(), sorted.end());
    // `stored` is already in ascending order, so it also serves as the expected sorted list.
    EXPECT_EQ(sorted, stored);
    EXPECT_EQ(order != stored, c.shuffled) << "show " << c.show << ", flag " << c.flagSet;
  }
}

}  // namespace
