// Bodies of the choice kinds and of the blank slide, in both modes.

#include <gtest/gtest.h>

#include "body_test_support.h"
#include "kmtutils/htmlparser/formatted_text_parser.h"
#include "picture_files.h"
#include "quiz_slides.h"

namespace {

using namespace libquizdom;
using namespace wordexport_tests;
using wordexport::IWordTable;

using Rows = std::vector<std::vector<std::string>>;

// A question of the choice kinds with its expected rows in both modes. `prepare` is called once
// for each mode, on new slides, so nothing from the first writing can reach the second.
struct ChoiceCase {
  const char* what;
  // Sets the slide's answers and writes its body.
  std::function<BodyWriter(CQuizSlides&)> prepare;
  Rows key, blank;  // rows from the body row on: marker, text
};

// True/false has no writer of its own here and goes through WriteMultipleChoice. The index counts
// from 0, so 1 marks "False" in the key.
BodyWriter TrueFalse(CQuizSlides& slides)
{
  auto& slide = slides.Slide<ITrueFalseQuestion>(kWordExportTrueFalse);
  auto& answers = slide.GetAnswers();
  answers.Clear();
  answers.AddAnswer(L"True");
  answers.AddAnswer(L"False");
  answers.SetCorrectAnswerIndex(1);
  return [&slide](CWordExporter& e, bool show, IWordTable& t) { e.WriteMultipleChoice(show, slide, t); };
}

// Without an index the key marks nothing, even though the third answer is flagged as correct. With
// index 1 the mark is on Bergen and not on the flagged Tromsø.
BodyWriter MultipleChoice(CQuizSlides& slides, bool withIndex)
{
  auto& slide = slides.Slide<IMultipleChoiceQuestion>(kWordExportMultipleChoice);
  auto& answers = slide.GetAnswers();
  answers.Clear();
  for (const wchar_t* text : {L"Oslo", L"Bergen", L"Tromsø"})
    answers.AddAnswer(text);
  // The answers' own flags are not what marks the choice.
  answers.GetItem(2).SetCorrect(true);
  if (withIndex)
    answers.SetCorrectAnswerIndex(1);
  else
    answers.ResetCorrectAnswerIndex();
  return [&slide](CWordExporter& e, bool show, IWordTable& t) { e.WriteMultipleChoice(show, slide, t); };
}

// Here each answer's own flag decides, so several can be marked at once: "2" and "3" get a plus in
// the key and "4" doesn't. The square markers tell the reader that more than one may be ticked.
BodyWriter MultipleResponse(CQuizSlides& slides)
{
  auto& slide = slides.Slide<IMultipleResponseQuestion>(kWordExportMultipleResponse);
  auto& answers = slide.GetAnswers();
  answers.Clear();
  answers.AddCorrectAnswer(L"2");
  answers.AddIncorrectAnswer(L"4");
  answers.AddCorrectAnswer(L"3");
  return [&slide](CWordExporter& e, bool show, IWordTable& t) { e.WriteMultipleResponse(show, slide, t); };
}

// No correct answer is set, so the key and the blank test have the same rows.
BodyWriter YesNo(CQuizSlides& slides)
{
  auto& slide = slides.Slide<IYesNoQuestion>(kWordExportYesNo);
  auto& answers = slide.GetAnswers();
  answers.Clear();
  answers.AddAnswer(L"Yes");
  answers.AddAnswer(L"No");
  return [&slide](CWordExporter& e, bool show, IWordTable& t) { e.WriteYesNo(show, slide, t); };
}

// A template because the two pick kinds are separate types that offer the same calls for their
// answers. The writers differ in the marker: round for pick one, square for pick many.
template <typename K>
void SetPickAnswers(K& slide)
{
  auto& answers = slide.GetAnswers();
  answers.Clear();
  answers.AddAnswer(L"Tea");
  // A type-in answer gets a line to write on after its text, so "Other" is expected as "Other
  // ________" in both modes.
  answers.AddAnswer(L"Other").SetTypeIn(true);
}

BodyWriter PickOne(CQuizSlides& slides)
{
  auto& slide = slides.Slide<IPickOneQuestion>(kWordExportPickOne);
  SetPickAnswers(slide);
  return [&slide](CWordExporter& e, bool show, IWordTable& t) { e.WritePickOne(show, slide, t); };
}

BodyWriter PickMany(CQuizSlides& slides)
{
  auto& slide = slides.Slide<IPickManyQuestion>(kWordExportPickMany);
  SetPickAnswers(slide);
  return [&slide](CWordExporter& e, bool show, IWordTable& t) { e.WritePickMany(show, slide, t); };
}

// With no choices to write, the body row of the question table stays as it was: two cells, both
// empty.
BodyWriter NoAnswers(CQuizSlides& slides)
{
  auto& slide = slides.Slide<IMultipleChoiceQuestion>(kWordExportMultipleChoice);
  slide.GetAnswers().Clear();
  return [&slide](CWordExporter& e, bool show, IWordTable& t) { e.WriteMultipleChoice(show, slide, t); };
}

const ChoiceCase kChoiceCases[] = {
    {"true/false", TrueFalse, {{"(  )", "True"}, {"(+)", "False"}}, {{"(  )", "True"}, {"(  )", "False"}}},
    {"multiple choice, index 1", [](CQuizSlides& s) { return MultipleChoice(s, true); },
     {{"(  )", "Oslo"}, {"(+)", "Bergen"}, {"(  )", "Tromsø"}},
     {{"(  )", "Oslo"}, {"(  )", "Bergen"}, {"(  )", "Tromsø"}}},
    {"multiple choice, no index", [](CQuizSlides& s) { return MultipleChoice(s, false); },
     {{"(  )", "Oslo"}, {"(  )", "Bergen"}, {"(  )", "Tromsø"}},
     {{"(  )", "Oslo"}, {"(  )", "Bergen"}, {"(  )", "Tromsø"}}},
    {"multiple response", MultipleResponse, {{"[+]", "2"}, {"[  ]", "4"}, {"[+]", "3"}},
     {{"[  ]", "2"}, {"[  ]", "4"}, {"[  ]", "3"}}},
    {"yes/no", YesNo, {{"(  )", "Yes"}, {"(  )", "No"}}, {{"(  )", "Yes"}, {"(  )", "No"}}},
    {"pick one", PickOne, {{"(  )", "Tea"}, {"(  )", "Other ________"}}, {{"(  )", "Tea"}, {"(  )", "Other ________"}}},
    {"pick many", PickMany, {{"[  ]", "Tea"}, {"[  ]", "Other ________"}},
     {{"[  ]", "Tea"}, {"[  ]", "Other ________"}}},
    {"no answers", NoAnswers, {{"", ""}}, {{"", ""}}},
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.what; }

class ChoiceBodies : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoiceBodies, OneRowPerChoiceWithItsMarker)
{
  const ChoiceCase& c = GetParam();
  // Each mode gets its own slides and document. `slides` has to outlive WriteBody, as the prepared
  // writer refers to a slide inside it.
  for (const bool show : {true, false}) {
    CQuizSlides slides;
    CExportDocument doc;
    const auto body = WriteBody(doc, show, c.prepare(slides), "choices");
    ASSERT_TRUE(body.table.is_array()) << c.what;
    Rows rows;
    // Row 0 is the question's. Whole rows are compared, so a choice whose two cells were merged
    // would fail as well.
    for (std::size_t r = 1; r < body.table.size(); ++r)
      rows.push_back(CellTexts(body.table[r]));
    EXPECT_EQ(rows, show ? c.key : c.blank) << c.what << (show ? ", key" : ", blank test");
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChoiceBodies, testing::ValuesIn(kChoiceCases),
                         [](const testing::TestParamInfo<ChoiceCase>& info) { return CaseName(info.param.what); });

// The picture has to be set up in three places before the writing: the answer points to an image
// of the quiz, a file of that name lies in the media folder, and the exporter is told where the
// folder is.
TEST(ChoiceBodyPictures, AnAnswerPictureStandsBeforeItsTextFittedInto5By2Centimetres)
{
  CQuizSlides slides;
  CExportDocument doc;
  auto& slide = slides.Slide<IMultipleResponseQuestion>(kWordExportMultipleResponse);
  auto& answers = slide.GetAnswers();
  answers.Clear();
  // An image the quiz already holds is used, so the answer's pointer stays valid as long as
  // `slides` lives.
  auto& image = slides.Quiz().GetAssets().GetImages().GetItem(0);
  answers.AddCorrectAnswer(L"Flag").SetImage(&image);
  const auto media = doc.folder.path() / "media";
  // The folder has to exist before the picture can be written into it.
  std::filesystem::create_directories(media);
  // 400 x 200 pixels: 300 x 150 points, too large for 5 x 2 cm in both directions.
  wordml_tests::WritePicture(media / image.GetSource(), 400, 200, 0xFF00FF00u);
  // The media path is passed with its closing slash. The call must come before WriteBody, since
  // the writer needs the path to find the file.
  doc.exporter.SetParameters(true, L"", L"", L"", media.wstring() + L"/", L"");

  const auto body = WriteBody(doc, true,
                              [&slide](CWordExporter& e, bool show, IWordTable& t) {
                                e.WriteMultipleResponse(show, slide, t);
                              },
                              "picture");
  // Cell 2 is looked at because cell 1 holds the marker. Picture and text are separate runs of one
  // paragraph, so their order in the line can be read from the run numbers.
  wordml_tests::ExpectXpaths(body.docx,
                             {
                                 {"picture first", "count(//w:tr[2]/w:tc[2]/w:p/w:r[1]/w:drawing)", {"1.0"}},
                                 {"then the text", "//w:tr[2]/w:tc[2]/w:p/w:r[2]/w:t/text()", {"Flag"}},
                             });
  const auto sizes = wordml_tests::Probe({"inline", body.docx});
  ASSERT_EQ(sizes.size(), 1u);
  // The height limits: 2 cm high, twice as wide.
  const double height = doc.word->CentimetersToPoints(2);
  // Inline sizes are stored in EMU, 12700 to the point, with the width first.
  EXPECT_NEAR(sizes[0][0].get<double>() / 12700, 2 * height, 0.01);
  EXPECT_NEAR(sizes[0][1].get<double>() / 12700, height, 0.01);
}

// The body row of each mode is kept, so that the two can be compared with each other after the
// loop.
TEST(BlankSlideBody, DescriptionFillsTheMergedBodyCellAlikeInBothModes)
{
  std::vector<nlohmann::json> rows;
  for (const bool show : {true, false}) {
    CQuizSlides slides;
    CExportDocument doc;
    auto& slide = slides.Slide<IBlankSlide>(kWordExportBlankSlide);
    kmtutils::htmlparser::CFormattedText text;
    kmtutils::htmlparser::CFormattedTextParser().Parse(
        L"<p><font>Read the map.</font></p><p><font><b>Then</b> answer.</font></p>", text);
    slide.GetDescription().SetFormattedText(text);
    const auto body = WriteBody(doc, show,
                                [&slide](CWordExporter& e, bool s, IWordTable& t) { e.WriteBlankSlide(s, slide, t); },
                                "blank");
    ASSERT_TRUE(body.table.is_array());
    rows.push_back(body.table[1]);
  }
  ASSERT_EQ(rows[0].size(), 1u) << "one merged cell";
  // The line break stands for the boundary between the two paragraphs. The bold word is a run of
  // its own, but the text joins it to the rest without a gap.
  EXPECT_EQ(rows[0][0]["text"], "Read the map.\nThen answer.");
  EXPECT_EQ(rows[0], rows[1]);
}

TEST(BlankSlideBody, APlainDescriptionIsWrittenAsPlainText)
{
  CQuizSlides slides;
  CExportDocument doc;
  auto& slide = slides.Slide<IBlankSlide>(kWordExportBlankSlide);
  // SetText gives the description no formatted text, so this takes the other way in than the test
  // above.
  slide.GetDescription().SetText(L"Plain words");
  const auto body = WriteBody(doc, false,
                              [&slide](CWordExporter& e, bool s, IWordTable& t) { e.WriteBlankSlide(s, slide, t); },
                              "plain");
  ASSERT_TRUE(body.table.is_array());
  // A list of exactly one text also shows that the row's cells were merged.
  EXPECT_EQ(CellTexts(body.table[1]), std::vector<std::string>{"Plain words"});
}

}  // namespace
