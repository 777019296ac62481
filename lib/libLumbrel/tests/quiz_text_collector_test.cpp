/*
 * Tests the pass that gathers, font by font, which characters a quiz needs, and the set classes
 * that hold the result. The fixture tests build a small quiz, run the collector over it and
 * compare a font's set as an exact string, so both the content and its order are pinned. Fonts are
 * told apart by object address: the fixture keeps references to the assets it added and looks
 * their sets up afterwards. A table of slide kinds drives the broadest test, a hand-made question
 * covers the failure path, and the last test reads a whole quiz from XML.
 */
#include "libLumbrel/quiz_text_collector.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "kmtutils/text.h"
#include "libLumbrel/quiz_charsets.h"
#include "libquizdom/questions.h"
#include "libquizdom/quiz.h"
#include "libquizdom/quiz_reader.h"
#include "libquizdom/slide_impl.h"
#include "quizxml/quiz_document.h"
#include "testsupport/quiz_fixtures.h"

namespace {

using namespace libquizdom;
using libLumbrel::CQuizCharsets;
using libLumbrel::CQuizTextCollector;

// A quiz whose quiz settings give each quiz-text type a font of its own; the skin settings
// name no fonts unless a test adds them.
class TextCollectorTest : public testing::Test {
protected:
  // Must stay the first member: the references below are initialised in declaration order from
  // this object and point into it.
  libquizdom::CQuiz quiz{nullptr};
  IFontAssets& fonts = quiz.GetAssets().GetFonts();
  IFontAsset& directionFont = fonts.AddAsset(L"f0", L"Serif", false, false, L"", L"");
  IFontAsset& answerFont = fonts.AddAsset(L"f1", L"Sans", false, false, L"", L"");
  IFontAsset& titleFont = fonts.AddAsset(L"f2", L"Mono", true, false, L"", L"");
  ITexts& quizTexts = quiz.GetSettings().GetQuizSettings().GetTexts();
  ITexts& skinTexts = quiz.GetSettings().GetSkinSettings().GetTexts();
  IQuestions& slides = quiz.GetQuestions();
  CQuizCharsets charsets;

  void SetUp() override
  {
    quizTexts.GetQuizTexts().AddText(directionFont, kQuizTextQuestionDirection);
    quizTexts.GetQuizTexts().AddText(answerFont, kQuizTextAnswerText);
    quizTexts.GetQuizTexts().AddText(titleFont, kQuizTextQuizTitle);
  }

  void Collect()
  {
    CQuizTextCollector collector;
    collector.Collect(quiz, charsets);
  }

  // The characters of the font's set; nullopt when the font got no set.
  std::optional<std::wstring> CharactersOf(const IFontAsset& font) const
  {
    // Searches by index instead of asking for the font's set, since the const lookup throws for a
    // font without one and the non-const lookup would create it.
    for (std::uint32_t i = 0; i < charsets.GetCount(); ++i) {
      if (&charsets.GetItem(i).GetFont() == &font) return charsets.GetItem(i).GetCharacters();
    }
    return std::nullopt;
  }
};

// Fills every feedback the slide has with one character per text, so that the question-text
// font shows which feedback was read in which order.
void SetFeedback(IBasicSlide& slide)
{
  // The casts pick the feedback by interface, so a slide gets only what its kind offers. A graded
  // question yields c, i, p after its question text q, hence qcip in the table; a survey question
  // or blank slide yields qf.
  if (auto* graded = dynamic_cast<IGradedQuestion*>(&slide)) {
    graded->GetCorrectFeedback().SetText(L"c");
    graded->GetIncorrectFeedback().SetText(L"i");
    graded->GetPartialFeedback().SetText(L"p");
  }
  if (auto* survey = dynamic_cast<ISurveyQuestion*>(&slide)) survey->GetAnswerFeedback().SetText(L"f");
  if (auto* blank = dynamic_cast<IBlankSlide*>(&slide)) blank->GetAnswerFeedback().SetText(L"f");
}

struct KindCase {
  const char* name;
  // Adds the slide and its answer texts; the question text and feedback are set by the test.
  std::function<IBasicSlide&(IQuestions&)> build;
  std::wstring direction;
  // nullopt means the answer font must have no set at all, which differs from a set that is empty.
  std::optional<std::wstring> answers;
};

// Sets of one string arrive in ascending order; separate sets keep their own order, so
// "bz" then "ac" gives "bzac" while one set of both would give "abcz".
const KindCase kKindCases[] = {
    {"true/false",
     [](IQuestions& s) -> IBasicSlide& {
       // The letters come from two answers but arrive as fstu, so the answers are merged before
       // sorting. Sorting each answer alone would give tufs.
       auto& q = s.AddTrueFalseQuestion();
       q.GetAnswers().AddAnswer(L"ut");
       q.GetAnswers().AddAnswer(L"sf");
       return q;
     },
     L"qcip", L"fstu"},
    {"type-in",
     [](IQuestions& s) -> IBasicSlide& {
       auto& q = s.AddTypeInQuestion();
       q.GetAnswers().AddAnswer(L"zy");
       q.GetAnswers().AddAnswer(L"x");
       return q;
     },
     L"qcip", L"xyz"},
    {"sequence",
     [](IQuestions& s) -> IBasicSlide& {
       auto& q = s.AddSequenceQuestion();
       q.GetAnswers().AddAnswer(L"21");
       q.GetAnswers().AddAnswer(L"3");
       return q;
     },
     L"qcip", L"123"},
    {"multiple choice",
     [](IQuestions& s) -> IBasicSlide& {
       auto& q = s.AddMultipleChoiceQuestion();
       q.GetAnswers().AddAnswer(L"ba");
       q.GetAnswers().AddAnswer(L"ab");
       return q;
     },
     L"qcip", L"ab"},
    {"multiple response",
     [](IQuestions& s) -> IBasicSlide& {
       auto& q = s.AddMultipleResponseQuestion();
       q.GetAnswers().AddCorrectAnswer(L"m");
       q.GetAnswers().AddIncorrectAnswer(L"k");
       return q;
     },
     L"qcip", L"km"},
    {"numeric with a condition",
     [](IQuestions& s) -> IBasicSlide& {
       // The bounds 1 and 2 do not limit the result: a condition brings in the comma, the point
       // and all ten digits, while the next row shows that without conditions nothing is added.
       auto& q = s.AddNumericQuestion();
       q.GetAnswers().AddBetween(1, 2);
       return q;
     },
     L"qcip", L",.0123456789"},
    {"numeric without conditions", [](IQuestions& s) -> IBasicSlide& { return s.AddNumericQuestion(); }, L"qcip",
     std::nullopt},
    {"matching",
     [](IQuestions& s) -> IBasicSlide& {
       // Premises and responses are two sets: z and b sort to bz, ca sorts to ac, together bzac.
       // The names p1, p2 and r1 are not collected.
       auto& q = s.AddMatchingQuestion();
       q.GetPremises().AddPremise(L"p1", L"z");
       q.GetPremises().AddPremise(L"p2", L"b");
       q.GetResponses().AddResponse(L"r1", L"ca");
       return q;
     },
     L"qcip", L"bzac"},
    {"fill in the blanks",
     [](IQuestions& s) -> IBasicSlide& {
       // Details are walked in order, sorting within each item: te gives et, the blank's x and b
       // give bx, then s follows. The asterisk comes after the last item because the details hold
       // a blank.
       auto& q = s.AddFillInTheBlankQuestion();
       q.GetDetails().AddText(L"te");
       auto& blank = q.GetDetails().AddBlank(10);
       blank.AddAnswer(L"x");
       blank.AddAnswer(L"b");
       q.GetDetails().AddText(L"s");
       return q;
     },
     L"qcip", L"etbxs*"},
    {"multiple choice text",
     [](IQuestions& s) -> IBasicSlide& {
       auto& q = s.AddMultipleChoiceTextQuestion();
       q.GetDetails().AddText(L"n");
       auto& blank = q.GetDetails().AddBlank(0, 10);
       blank.AddAnswer(L"zy");
       blank.AddAnswer(L"a");
       return q;
     },
     L"qcip", L"nayz*"},
    {"word bank",
     [](IQuestions& s) -> IBasicSlide& {
       // The details give ab, cd and the asterisk, and the extra words follow. Their a is already
       // present, so fe and ag add only efg.
       auto& q = s.AddWordBankQuestion();
       q.GetDetails().AddText(L"ba");
       q.GetDetails().AddWord(L"dc", 10);
       q.GetExtraWords().AddWord(L"fe");
       q.GetExtraWords().AddWord(L"ag");
       return q;
     },
     L"qcip", L"abcd*efg"},
    {"essay", [](IQuestions& s) -> IBasicSlide& { return s.AddEssayQuestion(); }, L"qf", std::nullopt},
    {"hotspot",
     [](IQuestions& s) -> IBasicSlide& {
       auto& q = s.AddHotspotQuestion();
       q.GetAnswers().AddRectangle(0, 0, 5, 5);
       return q;
     },
     L"qcip", std::nullopt},
    {"Likert scale",
     [](IQuestions& s) -> IBasicSlide& {
       auto& q = s.AddLikertScaleQuestion();
       q.GetAnswers().AddAnswer(L"zb");
       q.GetScaleLabels().AddLabel(L"ca");
       return q;
     },
     L"qf", L"bzac"},
    {"pick one with a type-in label",
     [](IQuestions& s) -> IBasicSlide& {
       // The type-in label is a set of its own after the answers: bz, then ac.
       auto& q = s.AddPickOneQuestion();
       q.GetAnswers().AddAnswer(L"zb");
       q.GetAnswers().SetTypeInAnswerLabel(L"ca");
       return q;
     },
     L"qf", L"bzac"},
    {"yes/no",
     [](IQuestions& s) -> IBasicSlide& {
       auto& q = s.AddYesNoQuestion();
       q.GetAnswers().AddAnswer(L"on");
       q.GetAnswers().AddAnswer(L"y");
       return q;
     },
     L"qf", L"noy"},
    {"pick many with a type-in label",
     [](IQuestions& s) -> IBasicSlide& {
       auto& q = s.AddPickManyQuestion();
       q.GetAnswers().AddAnswer(L"ba");
       q.GetAnswers().SetTypeInAnswerLabel(L"dc");
       return q;
     },
     L"qf", L"abcd"},
    {"pick many without a label",
     [](IQuestions& s) -> IBasicSlide& {
       auto& q = s.AddPickManyQuestion();
       q.GetAnswers().AddAnswer(L"ba");
       return q;
     },
     L"qf", L"ab"},
    {"short answer", [](IQuestions& s) -> IBasicSlide& { return s.AddShortAnswerQuestion(); }, L"qf", std::nullopt},
    {"numeric survey", [](IQuestions& s) -> IBasicSlide& { return s.AddNumericSurveyQuestion(); }, L"qf",
     std::nullopt},
    {"ranking",
     [](IQuestions& s) -> IBasicSlide& {
       auto& q = s.AddRankingQuestion();
       q.GetAnswers().AddAnswer(L"cb");
       q.GetAnswers().AddAnswer(L"a");
       return q;
     },
     L"qf", L"abc"},
    {"matching survey",
     [](IQuestions& s) -> IBasicSlide& {
       auto& q = s.AddMatchingSurveyQuestion();
       q.GetPremises().AddPremise(L"p1", L"zb");
       q.GetResponses().AddResponse(L"r1", L"ca");
       return q;
     },
     L"qf", L"bzac"},
    {"which word",
     [](IQuestions& s) -> IBasicSlide& {
       // The blank's own text is read with the details, so it precedes the asterisk; the separate
       // word list comes after it.
       auto& q = s.AddWhichWordQuestion();
       q.GetDetails().AddText(L"ba");
       q.GetDetails().AddBlank(L"dc");
       q.GetWords().AddWord(L"fe");
       q.GetWords().AddWord(L"hg");
       return q;
     },
     L"qf", L"abcd*efgh"},
    {"blank slide",
     [](IQuestions& s) -> IBasicSlide& {
       // The description goes to the question-text font, behind the feedback, and its entity is
       // unescaped to a single less-than sign.
       auto& q = s.AddBlankSlide();
       q.GetDescription().SetText(L"d&lt;");
       return q;
     },
     L"qfd<", std::nullopt},
    {"fill in the blanks survey",
     [](IQuestions& s) -> IBasicSlide& {
       // These blanks carry no answers, yet their presence alone brings in the asterisk.
       auto& q = s.AddFillInTheBlankSurveyQuestion();
       q.GetDetails().AddText(L"ba");
       q.GetDetails().AddBlank(10);
       q.GetDetails().AddBlank(10);
       return q;
     },
     L"qf", L"ab*"},
    {"multiple choice text survey",
     [](IQuestions& s) -> IBasicSlide& {
       auto& q = s.AddMultipleChoiceTextSurveyQuestion();
       q.GetDetails().AddText(L"b");
       q.GetDetails().AddBlank().AddAnswer(L"zy");
       return q;
     },
     L"qf", L"byz*"},
    {"fill in the blanks of text only",
     [](IQuestions& s) -> IBasicSlide& {
       // The counterpart without a blank: no asterisk is added.
       auto& q = s.AddFillInTheBlankQuestion();
       q.GetDetails().AddText(L"ba");
       return q;
     },
     L"qcip", L"ab"},
};

TEST_F(TextCollectorTest, EachKindAddsItsTextsToTheFontsOfTheirType)
{
  for (const KindCase& c : kKindCases) {
    SCOPED_TRACE(c.name);
    // Both must be emptied for each row: a slide left from the row before would be collected
    // again, and characters left in a set would stand ahead of the new ones.
    slides.Clear();
    charsets.Clear();
    IBasicSlide& slide = c.build(slides);
    slide.GetDirection().SetText(L"q");
    SetFeedback(slide);
    Collect();
    EXPECT_EQ(CharactersOf(directionFont), c.direction);
    EXPECT_EQ(CharactersOf(answerFont), c.answers);
    // No title is set here, so the title font must stay without a set even though the settings
    // name it.
    EXPECT_EQ(CharactersOf(titleFont), std::nullopt);
  }
}

// Slide texts are unescaped; static, message and title texts are taken as they are.
TEST_F(TextCollectorTest, OnlySlideTextsAreUnescaped)
{
  IFontAsset& staticFont = fonts.AddAsset(L"f3", L"Static", false, false, L"", L"");
  IFontAsset& messageFont = fonts.AddAsset(L"f4", L"Message", false, false, L"", L"");
  quizTexts.GetStaticTexts().AddText(staticFont, L"a&amp;b");
  const IMessage& message = quiz.GetSettings().GetEnvironmentSettings().GetMessages().AddMessage(L"m1", L"&lt;x");
  quizTexts.GetMessageTexts().AddText(messageFont, message);
  quiz.SetTitle(L"&quot;");
  auto& question = slides.AddEssayQuestion();
  question.GetDirection().SetText(L"a&amp;b");
  // The question text has already supplied an ampersand, so the one left over from the last entity
  // is a repeat and only lt; is appended.
  question.GetAnswerFeedback().SetText(L"&quot;&apos;&gt;&amp;lt;");
  Collect();
  // "&amp;lt;" becomes "&lt;", not "<": each entity is replaced once.
  EXPECT_EQ(CharactersOf(directionFont), L"a&b\"'>lt;");
  // The text is taken letter by letter: the a inside the entity repeats the first letter and is
  // dropped, which leaves a&mp;b.
  EXPECT_EQ(CharactersOf(staticFont), L"a&mp;b");
  EXPECT_EQ(CharactersOf(messageFont), L"&lt;x");
  EXPECT_EQ(CharactersOf(titleFont), L"&quot;");
}

// Steps: quiz settings' static, message and slide texts, the same of the skin settings, the
// title to the skin's title fonts, then to the quiz settings' title fonts.
TEST_F(TextCollectorTest, WalksBothTextsCollectionsThenTheTitle)
{
  // This font is listed for six texts, each a letter of its own, so its final string spells out
  // the order of the walk.
  IFontAsset& shared = fonts.AddAsset(L"f3", L"Shared", false, false, L"", L"");
  IFontAsset& skinTitleFont = fonts.AddAsset(L"f4", L"SkinTitle", false, false, L"", L"");
  IMessages& messages = quiz.GetSettings().GetSkinSettings().GetMessages();
  quizTexts.GetStaticTexts().AddText(shared, L"S");
  quizTexts.GetMessageTexts().AddText(shared, messages.AddMessage(L"m1", L"M"));
  quizTexts.GetQuizTexts().AddText(shared, kQuizTextQuestionDirection);
  skinTexts.GetStaticTexts().AddText(shared, L"s");
  skinTexts.GetMessageTexts().AddText(shared, messages.AddMessage(L"m2", L"m"));
  skinTexts.GetQuizTexts().AddText(shared, kQuizTextAnswerText);
  skinTexts.GetQuizTexts().AddText(skinTitleFont, kQuizTextQuizTitle);
  quiz.SetTitle(L"T");
  auto& question = slides.AddMultipleChoiceQuestion();
  question.GetDirection().SetText(L"D");
  question.GetAnswers().AddAnswer(L"A");
  Collect();

  // Quiz settings: the answer goes to answerFont only; the skin pass sends it to the shared font.
  EXPECT_EQ(CharactersOf(shared), L"SMDsmA");
  EXPECT_EQ(CharactersOf(directionFont), L"D");
  EXPECT_EQ(CharactersOf(answerFont), L"A");
  ASSERT_EQ(charsets.GetCount(), 5u);
  // Sets are listed in the order they were first needed. The shared font leads through the static
  // text S, and the skin's title font comes before that of the quiz settings.
  const IFontAsset* expectedOrder[] = {&shared, &directionFont, &answerFont, &skinTitleFont, &titleFont};
  for (std::uint32_t i = 0; i < 5; ++i) EXPECT_EQ(&charsets.GetItem(i).GetFont(), expectedOrder[i]) << i;
}

// Question texts are not sorted as answers are: ba is kept as b, a, and the second slide only
// appends its c.
TEST_F(TextCollectorTest, CharactersKeepTheOrderFirstSeenAcrossTexts)
{
  slides.AddEssayQuestion().GetDirection().SetText(L"ba");
  slides.AddEssayQuestion().GetDirection().SetText(L"abc");
  Collect();
  EXPECT_EQ(CharactersOf(directionFont), L"bac");
}

// Collecting adds to a set that already exists and does not reorder it: q is a repeat, so only a
// is appended to zq.
TEST_F(TextCollectorTest, ExistingSetsKeepTheirCharacters)
{
  charsets.GetCharset(directionFont).AddText(L"zq");
  slides.AddEssayQuestion().GetDirection().SetText(L"aq");
  Collect();
  EXPECT_EQ(CharactersOf(directionFont), L"zqa");
}

// A set is made as soon as a text is not empty, whatever is filtered out of it later. Hence an
// empty text leaves no trace, while a text of control characters alone leaves a set without
// characters.
TEST_F(TextCollectorTest, EmptyTextsMakeNoSetAndControlTextsAnEmptyOne)
{
  quizTexts.GetStaticTexts().AddText(answerFont, L"");
  quizTexts.GetMessageTexts().AddText(answerFont,
                                      quiz.GetSettings().GetSkinSettings().GetMessages().AddMessage(L"m", L""));
  slides.AddEssayQuestion();
  slides.AddMultipleChoiceQuestion().GetAnswers().AddAnswer(L"");
  Collect();
  EXPECT_EQ(charsets.GetCount(), 0u);

  // The second run walks the earlier slides again; they still add nothing, so the one set comes
  // from this slide.
  slides.AddEssayQuestion().GetDirection().SetText(L"\t\r\n");
  Collect();
  ASSERT_EQ(charsets.GetCount(), 1u);
  EXPECT_EQ(CharactersOf(directionFont), L"");
}

// Built without the fixture, whose SetUp would list fonts. With no font named for any text type,
// the title and the question have nowhere to go.
TEST(TextCollector, QuizWithoutTextStylesCollectsNothing)
{
  libquizdom::CQuiz quiz(nullptr);
  quiz.SetTitle(L"Title");
  quiz.GetQuestions().AddEssayQuestion().GetDirection().SetText(L"Why?");
  CQuizCharsets charsets;
  CQuizTextCollector().Collect(quiz, charsets);
  EXPECT_EQ(charsets.GetCount(), 0u);
}

// Sets are kept per font asset object: a second asset of the same family and style has its
// own set, and a font named twice in one list gets each text once.
TEST_F(TextCollectorTest, SetsBelongToFontAssetsNotFamilies)
{
  IFontAsset& twin = fonts.AddAsset(L"f3", L"Serif", false, false, L"", L"");
  quizTexts.GetQuizTexts().AddText(twin, kQuizTextQuestionDirection);
  // Names the font a second time; its set still reads xy, since repeats are dropped, and it keeps
  // its first place.
  quizTexts.GetQuizTexts().AddText(directionFont, kQuizTextQuestionDirection);
  slides.AddEssayQuestion().GetDirection().SetText(L"xy");
  Collect();
  ASSERT_EQ(charsets.GetCount(), 2u);
  EXPECT_EQ(&charsets.GetItem(0).GetFont(), &directionFont);
  EXPECT_EQ(&charsets.GetItem(1).GetFont(), &twin);
  EXPECT_EQ(CharactersOf(directionFont), L"xy");
  EXPECT_EQ(CharactersOf(twin), L"xy");
}

// Two emoji share their first UTF-16 unit; each stays a whole pair, and a lone half is dropped.
TEST_F(TextCollectorTest, SurrogatePairsStayWhole)
{
  // The two are D83D DE00 and D83D DE01. Dropping repeats unit by unit would discard the second
  // D83D and leave DE01 without its first half.
  slides.AddEssayQuestion().GetDirection().SetText(L"\U0001F600");
  slides.AddEssayQuestion().GetDirection().SetText(L"\U0001F601");
  auto& choice = slides.AddMultipleChoiceQuestion();
  choice.GetAnswers().AddAnswer(std::wstring(L"\U0001F601") + static_cast<wchar_t>(0xDC00));
  // By code point U+FFFD would come before both emoji; by first unit, D83D against FFFD, it comes
  // last.
  choice.GetAnswers().AddAnswer(L"\uFFFD\U0001F600");
  Collect();
  EXPECT_EQ(CharactersOf(directionFont), L"\U0001F600\U0001F601");
  // In UTF-16 order a pair sorts before U+E000..U+FFFF.
  EXPECT_EQ(CharactersOf(answerFont), L"\U0001F600\U0001F601\uFFFD");
}

// A which-word details item that is neither a text nor a blank.
class CStrayWhichWordItem : public CAnswerImpl<IWhichWordDetailsItem> {
public:
  using CAnswerImpl::CAnswerImpl;
};

class CWhichWordDetailsWithStray : public CWhichWordDetails {
public:
  void AddStray(const std::wstring& text) { Add(std::make_shared<CStrayWhichWordItem>(text)); }
};

// A which-word question that hands out its own details object. The members are public so that the
// test can call AddStray, which the class above adds to the details.
class CWhichWordWithStray : public CSurveyQuestionImpl<IWhichWordQuestion> {
public:
  IWhichWordDetails& GetDetails() override { return details; }
  const IWhichWordDetails& GetDetails() const override { return details; }
  IWhichWordWords& GetWords() override { return words; }
  const IWhichWordWords& GetWords() const override { return words; }

  CWhichWordDetailsWithStray details;
  CWhichWordWords words;
};

// Calls CollectSlide directly on a question that belongs to no quiz, passing the list of fonts to
// fill, so that this one slide is a pass of its own.
TEST_F(TextCollectorTest, StrayDetailsItemStopsTheCollection)
{
  CWhichWordWithStray question;
  question.GetDirection().SetText(L"q");
  question.details.AddText(L"ba");
  // Sits between two texts to show where the walk stops: ba before it is kept as ab, while cd, the
  // asterisk and w are missing.
  question.details.AddStray(L"zz");
  question.details.AddText(L"cd");
  question.words.AddWord(L"w");
  CQuizTextCollector collector;
  try {
    collector.CollectSlide(question, quizTexts.GetQuizTexts(), charsets);
    FAIL() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Invalid question details item in xml!");
  }
  // What came before the item stays; nothing after it was added.
  EXPECT_EQ(CharactersOf(directionFont), L"q");
  EXPECT_EQ(CharactersOf(answerFont), L"ab");
  // The pass context is gone: a visit outside a pass is refused.
  EXPECT_THROW(question.Accept(collector), std::logic_error);
}

// The two lookups differ: on const sets a font without a set throws, otherwise the set is created
// on request.
TEST(QuizCharsets, OneSetPerFontInTheOrderOfCreation)
{
  libquizdom::CQuiz quiz(nullptr);
  IFontAssets& fonts = quiz.GetAssets().GetFonts();
  const IFontAsset& a = fonts.AddAsset(L"a", L"Serif", false, false, L"", L"");
  const IFontAsset& b = fonts.AddAsset(L"b", L"Serif", false, false, L"", L"");
  CQuizCharsets charsets;
  const CQuizCharsets& constSets = charsets;
  EXPECT_THROW(constSets.GetCharset(a), std::out_of_range);

  libLumbrel::IQuizFontCharset& first = charsets.GetCharset(b);
  first.AddText(L"ba");
  charsets.GetCharset(a).AddText(L"x");
  // Still the same object after another font's set was added, so a held reference survives that
  // growth.
  EXPECT_EQ(&charsets.GetCharset(b), &first);
  EXPECT_EQ(&constSets.GetCharset(b), &first);
  charsets.GetCharset(b).AddText(L"abc");
  ASSERT_EQ(charsets.GetCount(), 2u);
  EXPECT_EQ(&charsets.GetItem(0).GetFont(), &b);
  EXPECT_EQ(charsets.GetItem(0).GetCharacters(), L"bac");
  EXPECT_EQ(&charsets.GetItem(1).GetFont(), &a);
  EXPECT_EQ(charsets.GetItem(1).GetCharacters(), L"x");

  // Forgets the sets altogether: b is unknown to the const lookup again, and the next non-const
  // one starts it empty.
  charsets.Clear();
  EXPECT_EQ(charsets.GetCount(), 0u);
  EXPECT_THROW(constSets.GetCharset(b), std::out_of_range);
  EXPECT_EQ(charsets.GetCharset(b).GetCharacters(), L"");
  EXPECT_EQ(charsets.GetCount(), 1u);
}

TEST(QuizFontCharset, DropsControlCharactersAndRepeats)
{
  libquizdom::CQuiz quiz(nullptr);
  const IFontAsset& font = quiz.GetAssets().GetFonts().AddAsset(L"a", L"Serif", false, false, L"", L"");
  libLumbrel::CQuizFontCharset set(font);
  EXPECT_EQ(&set.GetFont(), &font);
  set.AddText(L"b\ta");
  // The literal is split because b and c are hex digits and would extend the \x20 escape. 0x1F is
  // the last control character dropped and 0x20 the first character kept, so a space appears
  // between ba and c.
  set.AddText(L"a\x1F\x20" L"bc\n");
  EXPECT_EQ(set.GetCharacters(), L"ba c");
}

// The every-kind quiz: each slide's question text lands, unescaped and without control
// characters, in every question-text font of both texts collections, and the title in every
// title font; no set repeats a character or holds a control one.
TEST(TextCollector, EveryKindQuizFillsTheFontsOfEachType)
{
  const auto binding = quizxml::ParseQuiz(testsupport::ReadEveryKindQuizXml());
  libquizdom::CQuiz quiz(nullptr);
  ReadQuiz(quiz, *binding);
  CQuizCharsets charsets;
  CQuizTextCollector().Collect(quiz, charsets);
  ASSERT_GT(charsets.GetCount(), 0u);

  for (std::uint32_t i = 0; i < charsets.GetCount(); ++i) {
    const std::wstring characters = charsets.GetItem(i).GetCharacters();
    const std::set<wchar_t> distinct(characters.begin(), characters.end());
    EXPECT_EQ(distinct.size(), characters.size()) << i;
    for (wchar_t c : characters) EXPECT_GE(static_cast<unsigned>(c), 0x20u) << i;
  }

  // Checks one text against the fonts listed for a type in both texts collections and returns how
  // many such entries it met, so that the caller can tell a real check from none.
  const auto expectContained = [&](const std::wstring& text, std::int32_t type) {
    std::size_t fontsOfType = 0;
    for (const ITexts* texts : {&quiz.GetSettings().GetQuizSettings().GetTexts(),
                                &quiz.GetSettings().GetSkinSettings().GetTexts()}) {
      const IQuizTexts& list = texts->GetQuizTexts();
      for (std::uint32_t i = 0; i < list.GetCount(); ++i) {
        if (list.GetItem(i).GetType() != type) continue;
        ++fontsOfType;
        // For a font without a set this creates an empty one, so a text that was missed fails on
        // its first kept character.
        const std::wstring characters = charsets.GetCharset(list.GetItem(i).GetFont()).GetCharacters();
        for (wchar_t c : text) {
          if (c < 0x20) continue;
          EXPECT_NE(characters.find(c), std::wstring::npos) << static_cast<unsigned>(c);
        }
      }
    }
    return fontsOfType;
  };
  // Stays zero when there are no questions or no font for their texts, and then the loop would
  // have proved nothing.
  std::size_t checked = 0;
  for (std::uint32_t i = 0; i < quiz.GetQuestions().GetCount(); ++i) {
    // Unescaped here as the collector does it; the title below is passed as it is.
    checked += expectContained(kmtutils::UnescapeXml(quiz.GetQuestions().GetItem(i).GetDirection().GetText()),
                               kQuizTextQuestionDirection);
  }
  EXPECT_GT(checked, 0u);
  expectContained(quiz.GetTitle(), kQuizTextQuizTitle);
}

}  // namespace
