// The loader: every rule it enforces with its exact text, the kinds it reads from the binding's
// every-kind document, the strict and lenient media lookups, and the colour-scheme migration.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kmtutils/unicode.h"
#include "libquizdom/quiz_reader.h"
#include "libquizdom/slide_visitor.h"
#include "quizxml/quiz_document.h"
#include "testsupport/quiz_fixtures.h"
#include "testsupport/scratch_folder.h"
#include "recording_visitor.h"
#include "thrown.h"

namespace {

using namespace libquizdom;
using quizdom_test::Kind;
using quizdom_test::Thrown;
using quizdom_test::ThrownBy;

// The assets every snippet may refer to.
const char* const kAssets =
    R"(<assets><image id="img1" src="a.png"/><equation id="eq1" src="a.wmf"/><sound id="snd1" src="a.mp3"/>)"
    R"(<font id="font1" name="Arial" bold="false" italic="false" family="Arial"/></assets>)";

// Wraps a body in the quiz root element. The attributes text is pasted directly after the
// namespace declarations, so it must begin with a space, as the type attributes in the survey test
// do. An empty body is allowed and gives a quiz with no assets, questions or settings.
std::string QuizDocument(const std::string& inside, const std::string& attributes = "")
{
  // The xsi prefix is declared because a snippet can pick its slide kind with xsi:type, as the
  // valid variant of the first slide case does; without the declaration the prefix would be
  // unbound.
  return R"(<?xml version="1.0" encoding="UTF-8"?>)"
         R"(<quiz xmlns="http://www.torvane.com/lumbrel/quiz/1" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")" +
         attributes + ">" + inside + "</quiz>";
}

// The parentheses make the literal join the string first. Without them kAssets and the literal
// would be two character pointers, which cannot be added. The assets are put in each document so
// that ids such as img1 and snd1 resolve.
std::string WithSlides(const std::string& slides) { return QuizDocument(kAssets + ("<questions>" + slides + "</questions>")); }

// The loader repeats limits of the schema, so its own checks are reached only past the
// schema: the documents are parsed without validation.
std::unique_ptr<quizxml::quiz> Parse(const std::string& document)
{
  // Turning validation off leaves the well-formedness check in place, so a snippet with an
  // unclosed element throws here and not in ReadQuiz.
  return quizxml::ParseQuiz(document, xml_schema::flags::dont_validate);
}

// Reports how loading a document ended: the kind and text of the exception, or an empty Thrown
// when ReadQuiz returns normally. The model is local, so tests that want to look at it after a
// load use Loaded or call ReadQuiz themselves.
Thrown Load(const std::string& document)
{
  // The parse stays outside ThrownBy. A snippet that cannot be parsed then fails the test with its
  // own exception and is not mistaken for a rule of the loader.
  const auto parsed = Parse(document);
  CQuiz quiz(nullptr);
  return ThrownBy([&] { ReadQuiz(quiz, *parsed); });
}

// Builds one slide with the direction Q ahead of the body. Attributes go into the opening tag and
// need a leading space. Snippets that test the direction itself are written out in full, since
// this helper would add a second one.
std::string Slide(const std::string& element, const std::string& body, const std::string& attributes = "")
{
  return "<" + element + attributes + "><direction>Q</direction>" + body + "</" + element + ">";
}

// Numbers the answers from zero, so Answers(2) holds A0 and A1, and a test can tell by the text
// which one it got. The attributes belong to the answers element and not to the single answers;
// that is where correctAnswerIndex goes.
std::string Answers(int count, const std::string& attributes = "")
{
  std::string answers = "<answers" + attributes + ">";
  for (int i = 0; i < count; ++i) answers += "<answer>A" + std::to_string(i) + "</answer>";
  return answers + "</answers>";
}

// Fills a premises or responses element with items whose ids are the prefix and a zero-based
// number: a count of 2 and the prefix p give p0 and p1. The match snippets refer to these ids, so
// they depend on this numbering.
std::string Items(const std::string& element, int count, const std::string& prefix)
{
  std::string items = "<" + element + ">";
  for (int i = 0; i < count; ++i)
    items += R"(<item id=")" + prefix + std::to_string(i) + R"("><text>T</text></item>)";
  return items + "</" + element + ">";
}

// The matches text is inserted as given and is not checked against the counts, which lets a case
// name an item that does not exist.
std::string Matching(int premises, int responses, const std::string& matches)
{
  return Slide("matchingQuestion", Items("premises", premises, "p") + Items("responses", responses, "r") +
                                       "<matches>" + matches + "</matches>");
}

// Pairs p0 with r0 and p1 with r1, so it needs two premises and two responses to resolve. The
// cases with one premise or one response use it too and still expect the count error, which means
// the loader has to check the counts before it looks up the ids.
const std::string kTwoMatches = R"(<match premiseId="p0" responseId="r0"/><match premiseId="p1" responseId="r1"/>)";

// Brings the assets along, so that texts in the settings can name font1.
std::string Settings(const std::string& inside) { return QuizDocument(kAssets + ("<settings>" + inside + "</settings>")); }

// A document that breaks one rule, and a variant next to it that keeps the rule and loads.
struct InvalidCase {
  // Words separated by single spaces. The instantiation below joins them into the test's name, so
  // after joining they have to be unique and made of letters or digits, as GoogleTest requires.
  const char* name;
  // A bare slide element in SlideCases and a whole document in DocumentCases; InvalidCases brings
  // the first form up to the second.
  std::string invalid;
  std::string valid;
  Thrown thrown;
};

// GoogleTest finds this by the argument's type when it prints a parameter, so it has to stay in
// the same namespace as InvalidCase. Without it a failure would show a dump of the object's bytes
// instead of the case name.
void PrintTo(const InvalidCase& c, std::ostream* out) { *out << c.name; }

Thrown Runtime(const char* message) { return {Kind::RuntimeError, message}; }

// Slides within a quiz that has kAssets.
std::vector<InvalidCase> SlideCases()
{
  // One answer is the least this kind of blank can hold, since an empty blank element is refused.
  // The survey kinds are looser: an empty mctsBlank is part of a valid variant below.
  const std::string blank = "<blank><answer>x</answer></blank>";
  // Both values sit at their limit: a single answer is refused, and with two answers index 1 is
  // the highest that loads, while index 2 is too large.
  const std::string choice_blank = R"(<blank2 correctAnswerIndex="1"><answer>x</answer><answer>y</answer></blank2>)";
  // The texts are compared whole, so a reworded message fails here. Many pairs sit on either side
  // of a limit: with two answers a true/false question refuses index 2 and loads index 1. Ids are
  // matched within their own kind and letter case: img1 is an image but not an equation, and
  // premises a and A are different. In the unmatched premise case two matches satisfy the count,
  // but both name p0, so p1 is left over; its valid variant shows that two premises may share r0.
  return {
      {"question element of no kind", "<question><direction>Q</direction></question>",
       R"(<question xsi:type="CT_essayQuestion"><direction>Q</direction></question>)",
       Runtime("unsupported question type")},
      {"multiple choice with one answer", Slide("multipleChoiceQuestion", Answers(1, R"( correctAnswerIndex="0")")),
       Slide("multipleChoiceQuestion", Answers(2, R"( correctAnswerIndex="0")")),
       Runtime("Too few answers for multiple choice question in xml.")},
      {"multiple choice index past the answers",
       Slide("multipleChoiceQuestion", Answers(3, R"( correctAnswerIndex="3")")),
       Slide("multipleChoiceQuestion", Answers(3, R"( correctAnswerIndex="2")")),
       Runtime("correctAnswer index property is out of range")},
      {"true false with three answers", Slide("trueFalseQuestion", Answers(3, R"( correctAnswerIndex="0")")),
       Slide("trueFalseQuestion", Answers(2, R"( correctAnswerIndex="0")")),
       Runtime("Too many answers for multiple choice question in xml.")},
      {"true false with one answer", Slide("trueFalseQuestion", Answers(1, R"( correctAnswerIndex="0")")),
       Slide("trueFalseQuestion", Answers(2, R"( correctAnswerIndex="1")")),
       Runtime("Too few answers for multiple choice question in xml.")},
      {"true false index past the answers", Slide("trueFalseQuestion", Answers(2, R"( correctAnswerIndex="2")")),
       Slide("trueFalseQuestion", Answers(2, R"( correctAnswerIndex="1")")),
       Runtime("correctAnswer index property is out of range")},
      {"yes no with three answers", Slide("yesNoQuestion", Answers(3)), Slide("yesNoQuestion", Answers(2)),
       Runtime("Too many answers for multiple choice question in xml.")},
      {"sequence with one answer", Slide("sequenceQuestion", Answers(1)), Slide("sequenceQuestion", Answers(2)),
       Runtime("Too few answers for multiple choice question in xml.")},
      {"ranking with two answers", Slide("rankingQuestion", Answers(2)), Slide("rankingQuestion", Answers(3)),
       Runtime("Too few answers for multiple choice question in xml.")},
      {"type in without answers", Slide("fillInTheBlankQuestion", "<answers/>"),
       Slide("fillInTheBlankQuestion", Answers(1)), Runtime("empty type in answers are not allowed")},
      {"multiple response with one answer",
       Slide("multipleResponseQuestion", R"(<answers><answer correct="true">a</answer></answers>)"),
       Slide("multipleResponseQuestion",
             R"(<answers><answer correct="true">a</answer><answer correct="false">b</answer></answers>)"),
       Runtime("Too few answers for multiple response question in xml.")},
      {"pick one with one answer", Slide("pickOneQuestion", Answers(1)), Slide("pickOneQuestion", Answers(2)),
       Runtime("Too few answers for pick one question in xml.")},
      {"pick many with one answer", Slide("pickManyQuestion", Answers(1)), Slide("pickManyQuestion", Answers(2)),
       Runtime("Too few answers for pick one question in xml.")},
      {"numeric without conditions", Slide("numericQuestion", "<answers/>"),
       Slide("numericQuestion", R"(<answers><equal value="1"/></answers>)"), Runtime("not enough answers found")},
      {"numeric condition of no kind", Slide("numericQuestion", R"(<answers><numericAnswer/></answers>)"),
       Slide("numericQuestion", R"(<answers><lessThan value="1"/></answers>)"),
       Runtime("unsupported answer type occurred")},
      {"likert scale without statements",
       Slide("likertScaleQuestion",
             R"(<statements/><scaleLabels showNumbersOnScale="true"><label>a</label><label>b</label></scaleLabels>)"),
       Slide("likertScaleQuestion",
             R"(<statements><statement>s</statement></statements>)"
             R"(<scaleLabels showNumbersOnScale="true"><label>a</label><label>b</label></scaleLabels>)"),
       Runtime("Too few answers for likert scale question in xml.")},
      {"likert scale with one label",
       Slide("likertScaleQuestion", R"(<statements><statement>s</statement></statements>)"
                                    R"(<scaleLabels showNumbersOnScale="true"><label>a</label></scaleLabels>)"),
       Slide("likertScaleQuestion",
             R"(<statements><statement>s</statement></statements>)"
             R"(<scaleLabels showNumbersOnScale="false"><label>a</label><label>b</label></scaleLabels>)"),
       Runtime("Too few answers for likert scale labels in xml.")},
      {"fill in the blank with an empty blank",
       Slide("fillInTheBlankQuestionEx", R"(<details><text value="a"/><blank/></details>)"),
       Slide("fillInTheBlankQuestionEx", R"(<details><text value="a"/>)" + blank + "</details>"),
       Runtime("empty fill in the blank are not allowed")},
      {"fill in the blank without blanks",
       Slide("fillInTheBlankQuestionEx", R"(<details><text value="a"/></details>)"),
       Slide("fillInTheBlankQuestionEx", "<details>" + blank + "</details>"),
       Runtime("fill in the blank details without blanks are not allowed")},
      {"fill in the blank with an item of no kind",
       Slide("fillInTheBlankQuestionEx", "<details>" + blank + "<fillInTheBlankDetailsItem/></details>"),
       Slide("fillInTheBlankQuestionEx", "<details>" + blank + R"(<text value="b"/></details>)"),
       Runtime("unsupported fill in the blank details item type occurred")},
      {"multiple choice text blank with one answer",
       Slide("multipleChoiceTextQuestion",
             R"(<details><blank2 correctAnswerIndex="0"><answer>x</answer></blank2></details>)"),
       Slide("multipleChoiceTextQuestion", "<details>" + choice_blank + "</details>"),
       Runtime("Too few answers for multiple choice text details blank in xml.")},
      {"multiple choice text blank index past the answers",
       Slide("multipleChoiceTextQuestion",
             R"(<details><blank2 correctAnswerIndex="2"><answer>x</answer><answer>y</answer></blank2></details>)"),
       Slide("multipleChoiceTextQuestion", "<details>" + choice_blank + "</details>"),
       Runtime("Too large correct answer index in multiple choice text details blank tag")},
      {"multiple choice text without blanks",
       Slide("multipleChoiceTextQuestion", R"(<details shuffle="true"><text2 value="a"/></details>)"),
       Slide("multipleChoiceTextQuestion", R"(<details shuffle="true"><text2 value="a"/>)" + choice_blank +
                                               "</details>"),
       Runtime("multiple choice text details without blanks are not allowed")},
      {"multiple choice text with an item of no kind",
       Slide("multipleChoiceTextQuestion", "<details>" + choice_blank + "<multipleChoiceTextDetailsItem/></details>"),
       Slide("multipleChoiceTextQuestion", "<details>" + choice_blank + "</details>"),
       Runtime("unsupported multiple choice text details item type occurred")},
      {"fill in the blank survey without blanks",
       Slide("fillInTheBlankSurveyQuestion", R"(<details><fbsText value="a"/></details>)"),
       Slide("fillInTheBlankSurveyQuestion", R"(<details><fbsText value="a"/><fbsBlank/></details>)"),
       Runtime("fill in the blank survey details without blanks are not allowed")},
      {"fill in the blank survey with an item of no kind",
       Slide("fillInTheBlankSurveyQuestion", "<details><fbsBlank/><fillInTheBlankSurveyDetailsItem/></details>"),
       Slide("fillInTheBlankSurveyQuestion", "<details><fbsBlank/></details>"),
       Runtime("unsupported fill in the blank survey details item type occurred")},
      {"multiple choice text survey without blanks",
       Slide("multipleChoiceTextSurveyQuestion", "<details/>"),
       Slide("multipleChoiceTextSurveyQuestion", "<details><mctsBlank><answer>x</answer></mctsBlank></details>"),
       Runtime("multiple choice text survey details without blanks are not allowed")},
      {"multiple choice text survey with an item of no kind",
       Slide("multipleChoiceTextSurveyQuestion",
             "<details><mctsBlank/><multipleChoiceTextSurveyDetailsItem/></details>"),
       Slide("multipleChoiceTextSurveyQuestion", "<details><mctsBlank/></details>"),
       Runtime("unsupported multiple choice text survey details item type occurred")},
      {"word bank with an item of no kind", Slide("wordBankQuestion", "<details><wbDetailsItem/></details>"),
       Slide("wordBankQuestion", "<details/>"), Runtime("unsupported word bank details item type occurred")},
      {"which word with an item of no kind",
       Slide("whichWordQuestion", "<details><wwDetailsItem/></details><words><word>w</word></words>"),
       Slide("whichWordQuestion", "<details/><words/>"), Runtime("unsupported which word details item type occurred")},
      {"matching with one premise", Matching(1, 2, kTwoMatches), Matching(2, 2, kTwoMatches),
       Runtime("Too few premises for matching question in xml.")},
      {"matching with one response", Matching(2, 1, kTwoMatches), Matching(2, 2, kTwoMatches),
       Runtime("Too few responses for matching question in xml.")},
      {"matching with one match", Matching(2, 2, R"(<match premiseId="p0" responseId="r0"/>)"),
       Matching(2, 2, kTwoMatches), Runtime("Too few matches for matching question in xml.")},
      {"matching with a premise left unmatched",
       Matching(2, 2, R"(<match premiseId="p0" responseId="r0"/><match premiseId="p0" responseId="r1"/>)"),
       Matching(2, 2, R"(<match premiseId="p0" responseId="r0"/><match premiseId="p1" responseId="r0"/>)"),
       Runtime("least 1 response must match each premise")},
      {"matching survey with one premise",
       Slide("matchingSurveyQuestion", Items("premises", 1, "p") + Items("responses", 2, "r")),
       Slide("matchingSurveyQuestion", Items("premises", 2, "p") + Items("responses", 2, "r")),
       Runtime("Too few premises for matching survey question in xml.")},
      {"matching survey with one response",
       Slide("matchingSurveyQuestion", Items("premises", 2, "p") + Items("responses", 1, "r")),
       Slide("matchingSurveyQuestion", Items("premises", 2, "p") + Items("responses", 2, "r")),
       Runtime("Too few responses for matching survey question in xml.")},
      {"answer image that is no asset",
       Slide("sequenceQuestion", R"(<answers><answer imageId="img9">a</answer><answer>b</answer></answers>)"),
       Slide("sequenceQuestion", R"(<answers><answer imageId="img1">a</answer><answer>b</answer></answers>)"),
       Runtime("An asset was not found")},
      {"premise equation that is no asset",
       Slide("matchingSurveyQuestion", R"(<premises><item id="a" equationId="img1"><text>t</text></item>)"
                                       R"(<item id="b"><text>t</text></item></premises>)" +
                                           Items("responses", 2, "r")),
       Slide("matchingSurveyQuestion", R"(<premises><item id="a" equationId="eq1"><text>t</text></item>)"
                                       R"(<item id="b"><text>t</text></item></premises>)" +
                                           Items("responses", 2, "r")),
       Runtime("An asset was not found")},
      {"formatted direction that is not well formed",
       R"(<essayQuestion><direction html="true">&lt;p&gt;open</direction></essayQuestion>)",
       R"(<essayQuestion><direction html="true">&lt;p&gt;closed&lt;/p&gt;</direction></essayQuestion>)",
       Runtime("Error parsing text range")},
      {"formatted feedback that is not well formed",
       Slide("blankSlide", R"(<answerFeedback html="true">&lt;b&gt;</answerFeedback><description/>)"),
       Slide("blankSlide", R"(<answerFeedback html="true">&lt;b/&gt;</answerFeedback><description/>)"),
       Runtime("Error parsing text range")},
      {"repeated premise id",
       Slide("matchingSurveyQuestion",
             R"(<premises><item id="a"><text>t</text></item><item id="a"><text>u</text></item></premises>)" +
                 Items("responses", 2, "r")),
       Slide("matchingSurveyQuestion",
             R"(<premises><item id="a"><text>t</text></item><item id="A"><text>u</text></item></premises>)" +
                 Items("responses", 2, "r")),
       {Kind::InvalidArgument, "A premise with the specified id already exists"}},
      {"match naming no response",
       Matching(2, 2, R"(<match premiseId="p0" responseId="r0"/><match premiseId="p1" responseId="r7"/>)"),
       Matching(2, 2, kTwoMatches), {Kind::InvalidArgument, "item id is invalid"}},
      {"repeated match",
       Matching(2, 2, kTwoMatches + R"(<match premiseId="p0" responseId="r0"/>)"), Matching(2, 2, kTwoMatches),
       {Kind::InvalidArgument, "the match already exists"}},
      {"empty type in answer label",
       Slide("pickOneQuestion", R"(<answers typeInAnswerLabel=""><answer>a</answer><answer>b</answer></answers>)"),
       Slide("pickOneQuestion", R"(<answers typeInAnswerLabel="Other"><answer>a</answer><answer>b</answer></answers>)"),
       {Kind::LogicError, "the type in answer label must contain at least one symbol"}},
      {"reversed between",
       Slide("numericQuestion", R"(<answers><between leftHandOperand="2" rightHandOperand="1"/></answers>)"),
       Slide("numericQuestion", R"(<answers><between leftHandOperand="1" rightHandOperand="1"/></answers>)"),
       {Kind::InvalidArgument,
        "CNumericAnswerBetween: left hand operand must be less than or equal to right hand one"}},
  };
}

// Assets and settings.
std::vector<InvalidCase> DocumentCases()
{
  // Defines the single message id m. Quiz texts find their messages here; skin texts look here
  // after the skin's own messages, so the skin case uses the id s, which neither place has until
  // the valid variant adds it to the skin.
  const std::string environment = R"(<environment><messages><message id="m">M</message></messages></environment>)";
  // These entries are whole documents already. The asset cases bring their own assets element,
  // because the rule lies in its attributes. The static text case asks for Font1 while the asset
  // is font1, so the lookup depends on letter case. For a font an empty name loads and an empty
  // family does not.
  return {
      {"quiz message text naming no message",
       Settings(environment + R"(<quiz><texts><messageText fontId="font1" messageId="n"/></texts></quiz>)"),
       Settings(environment + R"(<quiz><texts><messageText fontId="font1" messageId="m"/></texts></quiz>)"),
       {Kind::InvalidArgument, "message with the specified id was not found"}},
      {"skin message text naming no message",
       Settings(environment + R"(<skin_v6><texts><messageText fontId="font1" messageId="s"/></texts></skin_v6>)"),
       Settings(environment + R"(<skin_v6><messages><message id="s">S</message></messages>)"
                              R"(<texts><messageText fontId="font1" messageId="s"/></texts></skin_v6>)"),
       {Kind::InvalidArgument, "message with the specified id was not found"}},
      {"quiz text naming no font",
       Settings(R"(<quiz><texts><quizText fontId="font2" type="quizTitle"/></texts></quiz>)"),
       Settings(R"(<quiz><texts><quizText fontId="font1" type="quizTitle"/></texts></quiz>)"),
       Runtime("An asset was not found")},
      {"static text naming no font", Settings(R"(<skin><texts><staticText fontId="Font1">x</staticText></texts></skin>)"),
       Settings(R"(<skin><texts><staticText fontId="font1">x</staticText></texts></skin>)"),
       Runtime("An asset was not found")},
      {"repeated message id",
       Settings(R"(<environment><messages><message id="m">1</message><message id="m">2</message></messages></environment>)"),
       Settings(R"(<environment><messages><message id="m">1</message><message id="n">2</message></messages></environment>)"),
       {Kind::LogicError, "message with the specified id already exist"}},
      {"empty message id", Settings(R"(<environment><messages><message id="">1</message></messages></environment>)"),
       Settings(R"(<environment><messages><message id="e">1</message></messages></environment>)"),
       {Kind::InvalidArgument, "message id must not be an empty string"}},
      {"image without source", QuizDocument(R"(<assets><image id="i" src=""/></assets>)"),
       QuizDocument(R"(<assets><image id="i" src="i.png"/></assets>)"),
       {Kind::InvalidArgument, "src must be a non empty string"}},
      {"sound without id", QuizDocument(R"(<assets><sound id="" src="s.mp3"/></assets>)"),
       QuizDocument(R"(<assets><sound id="s" src="s.mp3"/></assets>)"),
       {Kind::InvalidArgument, "id must be a non-empty string"}},
      {"font without family",
       QuizDocument(R"(<assets><font id="f" name="Arial" bold="true" italic="false" family=""/></assets>)"),
       QuizDocument(R"(<assets><font id="f" name="" bold="true" italic="false" family="Arial"/></assets>)"),
       {Kind::InvalidArgument, "font family must not be an empty string"}},
  };
}

std::vector<InvalidCase> InvalidCases()
{
  std::vector<InvalidCase> cases = SlideCases();
  // Changed in place through a reference. Wrapping has to finish before the document cases are
  // appended, or those would be put inside a questions element.
  for (InvalidCase& c : cases) {
    c.invalid = WithSlides(c.invalid);
    c.valid = WithSlides(c.valid);
  }
  for (InvalidCase& c : DocumentCases()) cases.push_back(c);
  return cases;
}

class InvalidSnippet : public testing::TestWithParam<InvalidCase> {};

// Names each test after its case instead of a number: "yes no with three answers" becomes
// YesNoWithThreeAnswers, so one rule can be run alone with a filter.
INSTANTIATE_TEST_SUITE_P(QuizReader, InvalidSnippet, testing::ValuesIn(InvalidCases()),
                         [](const testing::TestParamInfo<InvalidCase>& info) {
                           std::string name;
                           bool word_start = true;
                           for (const char* c = info.param.name; *c; ++c) {
                             if (*c == ' ') {
                               word_start = true;
                               continue;
                             }
                             // toupper returns an int, hence the cast back to the char that is
                             // appended. The flag starts out true, so the first letter of the name
                             // is raised as well.
                             name += word_start ? static_cast<char>(std::toupper(*c)) : *c;
                             word_start = false;
                           }
                           return name;
                         });

// The pair guards both directions. The invalid half shows that the rule fires with its text, and
// the valid half shows that nothing else in the shared part of the snippet was the cause.
TEST_P(InvalidSnippet, FailsWithItsTextWhileTheValidVariantLoads)
{
  EXPECT_EQ(Load(GetParam().invalid), GetParam().thrown);
  // An empty Thrown stands for a load that ended without an exception.
  EXPECT_EQ(Load(GetParam().valid), Thrown{});
}

}  // namespace

namespace {

// The binding's every-kind document, parsed with validation as the publishing quiz does.
struct LoadedEveryKind {
  // Declared before quiz, so it is built first and destroyed last. Tests keep it to serialize it
  // again after the model is gone.
  std::unique_ptr<quizxml::quiz> binding = quizxml::ParseQuiz(testsupport::ReadEveryKindQuizXml());
  std::unique_ptr<CQuiz> quiz = std::make_unique<CQuiz>(nullptr);
  LoadedEveryKind() { ReadQuiz(*quiz, *binding); }

  // Gives the slide at a zero-based document position as the interface K. The cast is to a
  // reference, so a slide of another kind throws std::bad_cast and ends the test, where a pointer
  // cast would need a null check in each caller. The result points into the model and is valid
  // while that slide exists.
  template <typename K>
  const K& Slide(std::uint32_t index) const
  {
    return dynamic_cast<const K&>(quiz->GetQuestions().GetItem(index));
  }
  const IAssets& Assets() const { return quiz->GetAssets(); }
};

TEST(QuizReader, EveryKindDocumentLoadsEachSlideAsItsKind)
{
  const LoadedEveryKind loaded;
  const IQuestions& slides = loaded.quiz->GetQuestions();
  // Document order. Positions in this list are the indexes that other tests pass to Slide, for
  // example 6 for type-in, 10 for hotspot and 21 for the blank slide, so a slide inserted in the
  // middle of the document shifts those after it.
  const std::vector<std::type_index> expected = {
      typeid(IMultipleChoiceQuestion), typeid(ITrueFalseQuestion),       typeid(IMultipleResponseQuestion),
      typeid(IMatchingQuestion),       typeid(ISequenceQuestion),        typeid(INumericQuestion),
      typeid(ITypeInQuestion),         typeid(IFillInTheBlankQuestion),  typeid(IMultipleChoiceTextQuestion),
      typeid(IWordBankQuestion),       typeid(IHotspotQuestion),         typeid(IEssayQuestion),
      typeid(ILikertScaleQuestion),    typeid(IPickOneQuestion),         typeid(IYesNoQuestion),
      typeid(IPickManyQuestion),       typeid(IShortAnswerQuestion),     typeid(INumericSurveyQuestion),
      typeid(IRankingQuestion),        typeid(IMatchingSurveyQuestion),  typeid(IWhichWordQuestion),
      typeid(IBlankSlide),             typeid(IFillInTheBlankSurveyQuestion),
      typeid(IMultipleChoiceTextSurveyQuestion),
  };
  // Stops here on a mismatch, since the loops below use one number to index both lists.
  ASSERT_EQ(slides.GetCount(), expected.size());

  quizdom_test::CRecordingVisitor all;
  // One visitor goes over all slides and collects a record per visit, so the order of the calls
  // can be checked as well as the kind.
  for (std::uint32_t i = 0; i < slides.GetCount(); ++i) slides.GetItem(i).Accept(all);
  ASSERT_EQ(all.visits.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(all.visits[i].kind, expected[i]) << "slide " << i;
    // A dynamic_cast to a void pointer yields the start of the complete object. An interface
    // pointer may point at a subobject with a different address, so comparing those directly could
    // fail for the very same slide.
    EXPECT_EQ(all.visits[i].slide, dynamic_cast<const void*>(&slides.GetItem(static_cast<std::uint32_t>(i))));
  }
}

// Handles only the type-in, hotspot and blank kinds.
class CSomeKinds : public Loki::BaseVisitor,
                   public SlideVisitor<ITypeInQuestion>,
                   public SlideVisitor<IHotspotQuestion>,
                   public SlideVisitor<IBlankSlide> {
public:
  // The three overloads convert the pointer to the common base, so the visits end up in one list
  // in the order they came. The pointers are borrowed from the quiz.
  void Visit(const ITypeInQuestion& slide) override { seen.push_back(&slide); }
  void Visit(const IHotspotQuestion& slide) override { seen.push_back(&slide); }
  void Visit(const IBlankSlide& slide) override { seen.push_back(&slide); }
  std::vector<const IBasicSlide*> seen;
};

// Shows that Accept on a slide whose kind the visitor does not handle does nothing: it neither
// throws nor falls back to another handler. That lets a visitor list just the kinds it needs.
TEST(QuizReader, AVisitorOfSomeKindsSeesExactlyThoseSlides)
{
  const LoadedEveryKind loaded;
  CSomeKinds visitor;
  const IQuestions& slides = loaded.quiz->GetQuestions();
  for (std::uint32_t i = 0; i < slides.GetCount(); ++i) slides.GetItem(i).Accept(visitor);
  const std::vector<const IBasicSlide*> expected = {&slides.GetItem(6), &slides.GetItem(10), &slides.GetItem(21)};
  EXPECT_EQ(visitor.seen, expected);
}

// Goes through the slides in document order and checks what the model holds, so the numbers here
// have to be changed together with the every-kind document.
TEST(QuizReader, EveryKindDocumentKeepsItsValues)
{
  const LoadedEveryKind loaded;
  const IAssets& assets = loaded.Assets();
  EXPECT_EQ(loaded.quiz->GetTitle(), L"Every slide");
  EXPECT_FALSE(loaded.quiz->IsSurvey());
  EXPECT_EQ(assets.GetImages().GetCount(), 14u);
  EXPECT_EQ(assets.GetSounds().GetCount(), 3u);
  EXPECT_EQ(assets.GetFonts().GetCount(), 2u);
  EXPECT_EQ(assets.GetVideos().GetCount(), 2u);
  EXPECT_EQ(assets.GetEquations().GetCount(), 14u);
  EXPECT_EQ(assets.GetFlashes().GetCount(), 2u);
  EXPECT_EQ(assets.GetImages().GetItem(1).GetWidth(), 80u);
  EXPECT_DOUBLE_EQ(assets.GetFlashes().GetItem(1).GetWidth(), 550.5);
  EXPECT_EQ(assets.GetFonts().GetItem(0).GetUnicodeFamily(), L"");
  EXPECT_EQ(assets.GetFonts().GetItem(1).GetName(), L"Verdana Bold Italic");
  EXPECT_EQ(assets.GetFonts().GetItem(1).GetFamily(), L"Verdana");
  EXPECT_EQ(assets.GetFonts().GetItem(1).GetUnicodeFamily(), L"Arial Unicode MS");

  const auto& choice = loaded.Slide<IMultipleChoiceQuestion>(0);
  // Addresses are compared, here and in the media checks below: a slide has to refer to the asset
  // in the quiz's own list, not to a copy with equal fields.
  EXPECT_EQ(&choice.GetImage(), &assets.GetImages().GetItem(0));
  EXPECT_EQ(&choice.GetSound(), &assets.GetSounds().GetItem(0));
  EXPECT_EQ(&choice.GetVideo(), &assets.GetVideos().GetItem(0));
  EXPECT_EQ(&choice.GetEquation(), &assets.GetEquations().GetItem(0));
  EXPECT_EQ(&choice.GetMovie(), &assets.GetFlashes().GetItem(0));
  EXPECT_TRUE(choice.GetDirection().HasFormattedText());
  EXPECT_EQ(choice.GetDirection().GetText(), L"Which one?");
  EXPECT_EQ(choice.GetPoints(), 10u);
  EXPECT_EQ(choice.GetAttempts(), 2u);
  EXPECT_EQ(choice.GetFeedbackType(), kFeedbackTypeQuestion);
  // html="false" marks plain text, kept as written.
  EXPECT_FALSE(choice.GetCorrectFeedback().HasFormattedText());
  EXPECT_EQ(choice.GetCorrectFeedback().GetText(), L"Right");
  EXPECT_FALSE(choice.GetPartialFeedback().HasFormattedText());
  EXPECT_EQ(choice.GetPartialFeedback().GetText(), L"Partly");
  const IMultipleChoiceAnswersEx& choices = choice.GetAnswers();
  ASSERT_EQ(choices.GetCount(), 3u);
  EXPECT_EQ(choices.GetCorrectAnswerIndex(), 1u);
  EXPECT_TRUE(choices.GetShuffle());
  EXPECT_FALSE(choices.GetHasMultipleCorrectAnswers());
  EXPECT_EQ(&choices.GetItem(0).GetImage(), &assets.GetImages().GetItem(1));
  EXPECT_EQ(&choices.GetItem(0).GetEquation(), &assets.GetEquations().GetItem(1));
  EXPECT_FALSE(choices.GetItem(0).IsCorrect());
  EXPECT_EQ(choices.GetItem(0).GetPoints(), 0u);
  // The character after the space lies beyond the 16-bit range. Where wchar_t is 16 bits wide it
  // takes two units, so this also checks that decoding does not cut it.
  EXPECT_EQ(choices.GetItem(1).GetText(), L"Beta \U0001D11E");
  EXPECT_TRUE(choices.GetItem(1).IsCorrect());
  EXPECT_EQ(choices.GetItem(1).GetPercents(), 100u);
  // Having no points is a state of its own, apart from the zero points of the first answer.
  EXPECT_FALSE(choices.GetItem(2).HasPoints());

  const auto& true_false = loaded.Slide<ITrueFalseQuestion>(1);
  EXPECT_EQ(true_false.GetFeedbackType(), kFeedbackTypeNone);
  EXPECT_FALSE(true_false.GetDirection().HasFormattedText());
  EXPECT_EQ(true_false.GetDirection().GetText(), L"The sky is blue.");
  EXPECT_EQ(true_false.GetCorrectFeedback().GetText(), L"Yes");
  EXPECT_EQ(true_false.GetPartialFeedback().GetText(), L"Half");
  EXPECT_EQ(true_false.GetAnswers().GetCorrectAnswerIndex(), 0u);
  EXPECT_FALSE(true_false.GetAnswers().GetShuffle());

  const auto& response = loaded.Slide<IMultipleResponseQuestion>(2);
  EXPECT_TRUE(response.HasSound());
  EXPECT_FALSE(response.HasVideo());  // "vid3" is not among the assets
  // The acceptance attribute is not read.
  EXPECT_FALSE(response.HasAcceptCorrectAnswersOnly());
  ASSERT_EQ(response.GetAnswers().GetCount(), 3u);
  EXPECT_TRUE(response.GetAnswers().GetItem(0).IsCorrect());
  EXPECT_FALSE(response.GetAnswers().GetItem(1).IsCorrect());
  EXPECT_EQ(response.GetAnswers().GetItem(2).GetPercents(), 50u);

  const auto& matching = loaded.Slide<IMatchingQuestion>(3);
  EXPECT_EQ(matching.GetPremises().GetCount(), 2u);
  EXPECT_EQ(matching.GetResponses().GetCount(), 3u);
  // Three responses against two matches: a response may be left without a match, while each
  // premise needs at least one.
  ASSERT_EQ(matching.GetMatches().GetCount(), 2u);
  EXPECT_EQ(&matching.GetMatches().GetItem(1).GetPremise(), &matching.GetPremises().GetItemById(L"p2"));
  EXPECT_EQ(matching.GetResponses().GetItemById(L"r3").GetText(), L"Lisbon");
  EXPECT_EQ(&matching.GetPremises().GetItem(0).GetImage(), &assets.GetImages().GetItem(4));

  // The conditions keep their document order, and each kind has its own interface. Casts to a
  // reference check the kind and the value together; for the four inequality kinds the pointer
  // cast checks the kind alone.
  const INumericAnswers& conditions = loaded.Slide<INumericQuestion>(5).GetAnswers();
  ASSERT_EQ(conditions.GetCount(), 7u);
  EXPECT_DOUBLE_EQ(dynamic_cast<const INumericAnswerEqual&>(conditions.GetItem(0)).GetValue(), 3.14);
  EXPECT_DOUBLE_EQ(dynamic_cast<const INumericAnswerBetween&>(conditions.GetItem(1)).GetRightHandOperand(), 2.0);
  EXPECT_NE(dynamic_cast<const INumericAnswerGreaterThan*>(&conditions.GetItem(2)), nullptr);
  EXPECT_NE(dynamic_cast<const INumericAnswerGreaterThanOrEqual*>(&conditions.GetItem(3)), nullptr);
  EXPECT_NE(dynamic_cast<const INumericAnswerLessThan*>(&conditions.GetItem(4)), nullptr);
  EXPECT_NE(dynamic_cast<const INumericAnswerLessThanOrEqual*>(&conditions.GetItem(5)), nullptr);
  EXPECT_DOUBLE_EQ(dynamic_cast<const INumericAnswerNotEqual&>(conditions.GetItem(6)).GetValue(), 7.0);

  const ITypeInAnswers& typed = loaded.Slide<ITypeInQuestion>(6).GetAnswers();
  ASSERT_EQ(typed.GetCount(), 2u);
  EXPECT_EQ(typed.GetItem(1).GetText(), L"Red");

  const IFillInTheBlankDetails& fill = loaded.Slide<IFillInTheBlankQuestion>(7).GetDetails();
  ASSERT_EQ(fill.GetCount(), 4u);
  EXPECT_EQ(dynamic_cast<const IFillInTheBlankDetailsText&>(fill.GetItem(0)).GetText(), L"Roses are ");
  // Details mix text and blanks in one list, so each item has to be cast to its kind. A blank is
  // itself a list, made of its answers.
  const auto& first_blank = dynamic_cast<const IFillInTheBlankDetailsBlank&>(fill.GetItem(1));
  EXPECT_FLOAT_EQ(first_blank.GetWidth(), 80.5f);
  ASSERT_EQ(first_blank.GetCount(), 2u);
  EXPECT_EQ(first_blank.GetItem(1).GetText(), L"crimson");
  EXPECT_FLOAT_EQ(dynamic_cast<const IFillInTheBlankDetailsBlank&>(fill.GetItem(3)).GetWidth(), 0.0f);

  const IMultipleChoiceTextDetails& choice_text = loaded.Slide<IMultipleChoiceTextQuestion>(8).GetDetails();
  EXPECT_TRUE(choice_text.GetShuffle());
  const auto& drop_down = dynamic_cast<const IMultipleChoiceTextDetailsBlank&>(choice_text.GetItem(1));
  // Index 2 is the last of the three answers, the highest value the loader lets through.
  EXPECT_EQ(drop_down.GetCorrectAnswerIndex(), 2u);
  EXPECT_FLOAT_EQ(drop_down.GetWidth(), 60.0f);
  EXPECT_EQ(drop_down.GetCount(), 3u);

  const auto& word_bank = loaded.Slide<IWordBankQuestion>(9);
  // Words among the details carry a width and are items with an interface. The extra words are a
  // separate list of plain strings, which is why they compare directly with a literal.
  ASSERT_EQ(word_bank.GetDetails().GetCount(), 4u);
  EXPECT_FLOAT_EQ(dynamic_cast<const IWordBankDetailsWord&>(word_bank.GetDetails().GetItem(1)).GetWidth(), 1.5f);
  EXPECT_FLOAT_EQ(dynamic_cast<const IWordBankDetailsWord&>(word_bank.GetDetails().GetItem(3)).GetWidth(), 1.0f);
  ASSERT_EQ(word_bank.GetExtraWords().GetCount(), 2u);
  EXPECT_EQ(word_bank.GetExtraWords().GetItem(1), L"sleeps");

  const IHotspotAnswers& areas = loaded.Slide<IHotspotQuestion>(10).GetAnswers();
  EXPECT_EQ(&areas.GetImage(), &assets.GetImages().GetItem(7));
  EXPECT_DOUBLE_EQ(areas.GetImageWidth(), 640.0);
  ASSERT_EQ(areas.GetCount(), 3u);
  EXPECT_NE(dynamic_cast<const IHotspotAnswerRectangle*>(&areas.GetItem(0)), nullptr);
  EXPECT_NE(dynamic_cast<const IHotspotAnswerOval*>(&areas.GetItem(1)), nullptr);
  // The freeform area keeps its points as the text of the document, not split into numbers.
  EXPECT_EQ(dynamic_cast<const IHotspotAnswerFreeform&>(areas.GetItem(2)).GetPoints(), L"0,0 50,0 25,60");

  const auto& essay = loaded.Slide<IEssayQuestion>(11);
  EXPECT_TRUE(essay.IsSkippable());
  EXPECT_FALSE(essay.GetAnswerFeedback().HasFormattedText());
  EXPECT_EQ(essay.GetAnswerFeedback().GetText(), L"Thanks");

  const auto& likert = loaded.Slide<ILikertScaleQuestion>(12);
  EXPECT_FALSE(likert.IsSkippable());
  EXPECT_EQ(likert.GetAnswers().GetCount(), 2u);
  EXPECT_EQ(likert.GetScaleLabels().GetCount(), 3u);
  EXPECT_TRUE(likert.GetScaleLabels().GetShowNumbersOnScale());

  const IPickOneAnswers& pick_one = loaded.Slide<IPickOneQuestion>(13).GetAnswers();
  EXPECT_EQ(pick_one.GetTypeInAnswerLabel(), L"Other:");
  EXPECT_TRUE(pick_one.GetItem(2).IsTypeIn());
  EXPECT_FALSE(pick_one.GetItem(0).IsTypeIn());
  EXPECT_EQ(&pick_one.GetItem(0).GetImage(), &assets.GetImages().GetItem(9));
  // Slide media beyond the assets are left unset.
  EXPECT_TRUE(loaded.Slide<IPickOneQuestion>(13).HasImage());
  EXPECT_FALSE(loaded.Slide<IYesNoQuestion>(14).HasImage());
  EXPECT_EQ(loaded.Slide<IPickManyQuestion>(15).GetAnswers().GetTypeInAnswerLabel(), L"Something else");
  EXPECT_EQ(loaded.Slide<IRankingQuestion>(18).GetAnswers().GetCount(), 3u);
  EXPECT_EQ(loaded.Slide<IMatchingSurveyQuestion>(19).GetPremises().GetItemById(L"b").GetText(), L"Coffee");

  const auto& which_word = loaded.Slide<IWhichWordQuestion>(20);
  ASSERT_EQ(which_word.GetDetails().GetCount(), 4u);
  EXPECT_NE(dynamic_cast<const IWhichWordDetailsBlank*>(&which_word.GetDetails().GetItem(1)), nullptr);
  EXPECT_EQ(which_word.GetWords().GetCount(), 3u);

  const auto& blank = loaded.Slide<IBlankSlide>(21);
  EXPECT_EQ(blank.GetFeedbackType(), kFeedbackTypeNone);
  EXPECT_EQ(blank.GetDescription().GetText(), L"Read carefully & answer <now>.");
  EXPECT_EQ(blank.GetAnswerFeedback().GetText(), L"Go on");
  EXPECT_EQ(&blank.GetImage(), &assets.GetImages().GetItem(13));

  const IFillInTheBlankSurveyDetails& survey_fill = loaded.Slide<IFillInTheBlankSurveyQuestion>(22).GetDetails();
  ASSERT_EQ(survey_fill.GetCount(), 4u);
  EXPECT_FLOAT_EQ(dynamic_cast<const IFillInTheBlankSurveyDetailsBlank&>(survey_fill.GetItem(1)).GetWidth(), 120.0f);

  const IMultipleChoiceTextSurveyDetails& survey_choice =
      loaded.Slide<IMultipleChoiceTextSurveyQuestion>(23).GetDetails();
  EXPECT_FALSE(survey_choice.GetShuffle());
  EXPECT_EQ(dynamic_cast<const IMultipleChoiceTextSurveyDetailsBlank&>(survey_choice.GetItem(2)).GetCount(), 3u);
}

// Messages live in one branch of the settings and are referred to from others, so several checks
// here compare addresses and not texts: a copy of a message would have the same words and still
// fail.
TEST(QuizReader, EveryKindDocumentSettings)
{
  const LoadedEveryKind loaded;
  const ISettings& settings = loaded.quiz->GetSettings();
  const IMessages& environment = settings.GetEnvironmentSettings().GetMessages();
  ASSERT_EQ(environment.GetCount(), 2u);
  // Escaped twice in the file: the parse leaves "&amp;", the loader makes it "&".
  EXPECT_EQ(environment.GetMessage(L"envNext").GetText(), L"Next & go");

  const IQuizSettings& quiz = settings.GetQuizSettings();
  EXPECT_FALSE(quiz.GetShowAllQuestions());
  EXPECT_FALSE(quiz.GetAllowQuizInterruption());
  EXPECT_EQ(quiz.GetPassingScoreSettings().GetValue(), 80u);
  EXPECT_EQ(quiz.GetPassingScoreSettings().GetUnit(), kPassingScorePercent);
  EXPECT_EQ(quiz.GetVideoSettings().GetFormat(), kExternalFlvVideo);
  EXPECT_TRUE(quiz.GetNormalizeScore());
  EXPECT_EQ(quiz.GetMaximalScore(), 100u);
  ASSERT_EQ(quiz.GetTexts().GetMessageTexts().GetCount(), 1u);
  EXPECT_EQ(&quiz.GetTexts().GetMessageTexts().GetItem(0).GetMessage(), &environment.GetMessage(L"envNext"));
  ASSERT_EQ(quiz.GetTexts().GetQuizTexts().GetCount(), 2u);
  EXPECT_EQ(quiz.GetTexts().GetQuizTexts().GetItem(1).GetType(), kQuizTextAnswerText);
  EXPECT_EQ(&quiz.GetTexts().GetQuizTexts().GetItem(1).GetFont(), &loaded.Assets().GetFonts().GetItem(1));
  EXPECT_EQ(quiz.GetTexts().GetStaticTexts().GetItem(0).GetText(), L"Question <1>");

  const ISkinSettings& skin = settings.GetSkinSettings();
  EXPECT_EQ(skin.GetSkinId(), L"old");
  // With the skin id old the loader maps old scheme names to module ids and empties unknown ones,
  // so this value shows that the migration ran. In the ColourScheme table green1 is the name that
  // maps to it.
  EXPECT_EQ(skin.GetSkinModuleId(), L"examora.ui.salad");
  ASSERT_EQ(skin.GetTexts().GetMessageTexts().GetCount(), 2u);
  // The skin's own messages come first; an id only the environment has is found there.
  EXPECT_EQ(&skin.GetTexts().GetMessageTexts().GetItem(0).GetMessage(), &skin.GetMessages().GetMessage(L"skinTitle"));
  EXPECT_EQ(&skin.GetTexts().GetMessageTexts().GetItem(1).GetMessage(), &environment.GetMessage(L"envSubmit"));
  EXPECT_EQ(skin.GetTexts().GetQuizTexts().GetItem(0).GetType(), kQuizTextQuizTitle);

  const IQuestionSettings& defaults = settings.GetQuestionSettings();
  EXPECT_EQ(defaults.GetDefaultPoints(), 5u);
  EXPECT_TRUE(defaults.GetGradedQuestionFeedbackEnabled());
  EXPECT_FALSE(defaults.GetSurveyQuestionFeedbackEnabled());
}

TEST(QuizReader, DestroyingALoadedQuizReleasesEverything)
{
  // Run under the sanitizers: every reference between branches (matches to premises, texts to
  // fonts and messages, slides to assets) must be gone before its target.
  LoadedEveryKind loaded;
  // Destroys the model first and leaves the binding alive. A use of an object after its release
  // would be reported by the sanitizers at this point; there is no value left that an assertion
  // could check.
  loaded.quiz.reset();
  // The binding does not depend on the model.
  EXPECT_EQ(quizxml::ParseQuiz(quizxml::SerializeQuiz(*loaded.binding))->questions()->question().size(), 24u);
}

}  // namespace

namespace {

// The counterpart of LoadedEveryKind for snippets: it parses without validation. An exception from
// ReadQuiz leaves the constructor, so this is for documents that are expected to load.
struct Loaded {
  // Declared ahead of quiz, since members are initialised in this order. It stays available after
  // the load because ReadQuiz can write into it: the ColourScheme test reads the migrated module
  // id back from here.
  std::unique_ptr<quizxml::quiz> binding;
  std::unique_ptr<CQuiz> quiz = std::make_unique<CQuiz>(nullptr);
  explicit Loaded(const std::string& document) : binding(Parse(document)) { ReadQuiz(*quiz, *binding); }
  const IBasicSlide& Slide(std::uint32_t index) const { return quiz->GetQuestions().GetItem(index); }
};

TEST(QuizReader, SlideMediaThatAreNoAssetsAreLeftOutButAnswerMediaAreNot)
{
  // The essay mixes ids that resolve with ids that do not: snd1 is a sound, img9 and swf1 are
  // nowhere in kAssets, and img1 exists, but as an image where an equation is asked for. The
  // hotspot names an unknown image and has one rectangle followed by an area of no kind.
  const Loaded loaded(WithSlides(
      R"(<essayQuestion imageId="img9" soundId="snd1" equationId="img1" feedbackType="none" flashId="swf1">)"
      R"(<direction>Q</direction></essayQuestion>)" +
      Slide("hotspotQuestion", R"(<hotAreas imageId="nope" imageWidth="10"><rectangle x="1" y="2" width="3" height="4"/>)"
                               R"(<hotArea x="0" y="0" width="1" height="1"/></hotAreas>)")));
  const IBasicSlide& essay = loaded.Slide(0);
  EXPECT_FALSE(essay.HasImage());
  EXPECT_TRUE(essay.HasSound());
  EXPECT_FALSE(essay.HasEquation());  // an image's id does not name an equation
  EXPECT_FALSE(essay.HasMovie());
  // Each medium has its own guard: the feedback type after the missing ones is still read.
  EXPECT_EQ(essay.GetFeedbackType(), kFeedbackTypeNone);

  const IHotspotAnswers& areas = dynamic_cast<const IHotspotQuestion&>(loaded.Slide(1)).GetAnswers();
  // The missing image is left unset, yet the width of 10 given next to it is kept.
  EXPECT_FALSE(areas.HasImage());
  EXPECT_DOUBLE_EQ(areas.GetImageWidth(), 10.0);
  // An area of no kind is skipped.
  ASSERT_EQ(areas.GetCount(), 1u);
  // Height 4 belongs to the rectangle, so the area that was skipped is the other one, of height 1.
  EXPECT_DOUBLE_EQ(areas.GetItem(0).GetHeight(), 4.0);

  EXPECT_EQ(Load(WithSlides(Slide("yesNoQuestion", R"(<answers><answer>y</answer><answer imageId="img9">n</answer></answers>)"))),
            Runtime("An asset was not found"));
}

// The loader does not roll back. Code that catches the exception is left with a model filled up to
// the point of failure and must not take it for a complete quiz.
TEST(QuizReader, SlidesReadBeforeAFailureStayInTheModel)
{
  const auto parsed = Parse(WithSlides(Slide("essayQuestion", "") + Slide("sequenceQuestion", Answers(1)) +
                                       Slide("shortAnswerQuestion", "")));
  // Made here and not through Loaded, whose constructor would throw and take the half-read model
  // with it.
  CQuiz quiz(nullptr);
  EXPECT_EQ(ThrownBy([&] { ReadQuiz(quiz, *parsed); }), Runtime("Too few answers for multiple choice question in xml."));
  // The count is 2 and not 1: a slide joins the list before its answers are checked, so the
  // failing sequence is there as well. The short answer slide after it is not reached.
  ASSERT_EQ(quiz.GetQuestions().GetCount(), 2u);
  EXPECT_NE(dynamic_cast<const ISequenceQuestion*>(&quiz.GetQuestions().GetItem(1)), nullptr);
}

// One row of the migration: the skin id decides whether the module name is mapped at all, and the
// module name decides the result. The strings are UTF-8, since they are used both inside the XML
// and, decoded, against the model.
struct SchemeCase {
  const char* skin_id;
  const char* module_id;
  const char* migrated;
};

class ColourScheme : public testing::TestWithParam<SchemeCase> {};

// Mapping applies to the empty skin id and to old; OLD in capitals already counts as another skin.
// Names can share a result: orange, pink and brown give examora.ui.orange, blue and grey give
// examora.ui.blue. A name that already has the new form is unknown too and is dropped, so applying
// the mapping twice under one of these skin ids gives an empty module id.
INSTANTIATE_TEST_SUITE_P(QuizReader, ColourScheme,
                         testing::Values(SchemeCase{"", "orange", "examora.ui.orange"},
                                         SchemeCase{"old", "pink", "examora.ui.orange"},
                                         SchemeCase{"old", "brown", "examora.ui.orange"},
                                         SchemeCase{"old", "green1", "examora.ui.salad"},
                                         SchemeCase{"", "green2", "examora.ui.green"},
                                         SchemeCase{"old", "blue", "examora.ui.blue"},
                                         SchemeCase{"old", "grey", "examora.ui.blue"},
                                         SchemeCase{"", "purple", "examora.ui.violet"},
                                         // Names are compared exactly, and unknown ones are dropped.
                                         SchemeCase{"old", "Pink", ""}, SchemeCase{"", "examora.ui.blue", ""},
                                         SchemeCase{"old", "", ""},
                                         // Any other skin keeps its module.
                                         SchemeCase{"examora.skin.classic", "pink", "pink"},
                                         SchemeCase{"OLD", "pink", "pink"}));

// Checks the mapping in the function itself, in the loaded model, and in the binding with its
// serialized text. The last matters when the binding is saved after a load, because it then
// carries the migrated id and not the one from the document.
TEST_P(ColourScheme, MigratesTheModuleIdAndWritesItBackIntoTheBinding)
{
  const SchemeCase& c = GetParam();
  std::wstring module_id = kmtutils::DecodeUtf8(c.module_id);
  MigrateColorScheme(kmtutils::DecodeUtf8(c.skin_id), module_id);
  EXPECT_EQ(module_id, kmtutils::DecodeUtf8(c.migrated));

  // Both schema versions of the skin element.
  for (const std::string element : {"skin_v6", "skin"}) {
    SCOPED_TRACE(element);
    // The ids go into the attributes without escaping, so a table row must not contain quotes,
    // ampersands or angle brackets.
    const Loaded loaded(Settings("<" + element + R"( skinId=")" + c.skin_id + R"(" skinModuleId=")" + c.module_id +
                                 R"("/>)"));
    const ISkinSettings& skin = loaded.quiz->GetSettings().GetSkinSettings();
    EXPECT_EQ(skin.GetSkinId(), kmtutils::DecodeUtf8(c.skin_id));
    EXPECT_EQ(skin.GetSkinModuleId(), kmtutils::DecodeUtf8(c.migrated));
    const quizxml::CT_settings& settings = loaded.binding->settings().get();
    // The two schema versions have separate accessors in the binding, and just the element written
    // by this snippet is present, so the other one must not be read.
    const std::wstring written = element == "skin" ? std::wstring(settings.skin()->skinModuleId())
                                                   : std::wstring(settings.skin_v6()->skinModuleId());
    EXPECT_EQ(written, kmtutils::DecodeUtf8(c.migrated));
    // Searches the saved text for the whole attribute. For a dropped name this looks for
    // skinModuleId with an empty value, so the attribute has to be written even then.
    EXPECT_NE(quizxml::SerializeQuiz(*loaded.binding).find(std::string("skinModuleId=\"") + c.migrated + "\""),
              std::string::npos);
  }
}

TEST(QuizReader, TheQuizKindIsSurveyOnlyForExactlySurvey)
{
  // Just the lower-case word survey turns the flag on; a missing type, a capital letter and other
  // words give false.
  const std::pair<const char*, bool> cases[] = {
      {"", false}, {R"( type="survey")", true}, {R"( type="Survey")", false}, {R"( type="graded")", false},
      {R"( type="exam")", false}};
  for (const auto& [attribute, survey] : cases) {
    SCOPED_TRACE(attribute);
    const auto parsed = Parse(QuizDocument("", attribute));
    CQuiz quiz(nullptr);
    // Starts from the opposite of the expected result. Without this a loader that left the flag
    // alone could still pass the rows that expect the default value.
    quiz.SetSurvey(!survey);
    ReadQuiz(quiz, *parsed);
    EXPECT_EQ(quiz.IsSurvey(), survey);
  }
}

// Loads four documents in turn into one model: the full one, a bare one, one with a single slide,
// and one with an empty environment. What a step leaves behind is the input of the next, so the
// order of the steps matters.
TEST(QuizReader, ReadingAgainClearsAssetsAndSlidesButKeepsWhatIsAbsent)
{
  const LoadedEveryKind loaded;
  // A const unique_ptr still gives access to a mutable quiz, which is why the model can be changed
  // through the const holder.
  CQuiz& quiz = *loaded.quiz;
  // Differs from the 5 in the document, so the check near the end can tell a kept value from one
  // that was read.
  quiz.GetSettings().GetQuestionSettings().SetDefaultPoints(7);
  // Without assets the lists are still emptied; without questions or settings those stay.
  const auto bare = Parse(QuizDocument("", R"( title="Bare")"));
  ReadQuiz(quiz, *bare);
  EXPECT_EQ(quiz.GetTitle(), L"Bare");
  EXPECT_EQ(quiz.GetAssets().GetImages().GetCount() + quiz.GetAssets().GetFonts().GetCount(), 0u);

  // Slides are replaced, not appended.
  const auto one = Parse(WithSlides(Slide("essayQuestion", "")));
  ReadQuiz(quiz, *one);
  // Appending to the 24 slides of the first document would give 25.
  EXPECT_EQ(quiz.GetQuestions().GetCount(), 1u);
  // Settings without question defaults keep the model's.
  const auto settings = Parse(Settings("<environment/>"));
  ReadQuiz(quiz, *settings);
  EXPECT_EQ(quiz.GetSettings().GetQuestionSettings().GetDefaultPoints(), 7u);
  // The environment element is present but empty, and that clears the two messages loaded at the
  // start. An empty element and a missing one are thus different: the question defaults are
  // missing and stay.
  EXPECT_EQ(quiz.GetSettings().GetEnvironmentSettings().GetMessages().GetCount(), 0u);
}

TEST(QuizReader, OptionalSlideValuesAreResetWhenAbsent)
{
  const Loaded loaded(WithSlides(Slide("sequenceQuestion", Answers(2)) + Slide("rankingQuestion", Answers(3))));
  const auto& sequence = dynamic_cast<const ISequenceQuestion&>(loaded.Slide(0));
  // Points, attempts and the skippable flag have a separate state for not set. Feedback has none
  // here: its type falls back to the question kind and its text to an empty string.
  EXPECT_FALSE(sequence.HasPoints());
  EXPECT_TRUE(sequence.IsAttemptsUndefined());
  EXPECT_EQ(sequence.GetFeedbackType(), kFeedbackTypeQuestion);
  EXPECT_EQ(sequence.GetCorrectFeedback().GetText(), L"");
  const auto& ranking = dynamic_cast<const IRankingQuestion&>(loaded.Slide(1));
  EXPECT_FALSE(ranking.HasSkippable());
}

TEST(QuizReader, TextsAreUnescapedOnceMoreButIdentifiersAndWordsAreNot)
{
  // After parsing, these texts still carry entities; the loader turns them into characters.
  const Loaded loaded(WithSlides(
      R"(<multipleChoiceQuestion><direction>1 &amp;lt; 2 &amp;amp;&amp;amp; &amp;quot;x&amp;quot;</direction>)"
      R"(<answers correctAnswerIndex="0"><answer>&amp;lt;b&amp;gt;</answer><answer>&lt;i&gt;</answer></answers>)"
      R"(</multipleChoiceQuestion>)" +
      Slide("wordBankQuestion", R"(<details><wbWord value="a&amp;amp;b"/></details>)"
                                R"(<extraWords><word>c&amp;amp;d</word></extraWords>)") +
      Slide("pickOneQuestion", R"(<answers typeInAnswerLabel="&amp;amp;"><answer>a</answer><answer>b</answer></answers>)")));
  const auto& choice = dynamic_cast<const IMultipleChoiceQuestion&>(loaded.Slide(0));
  EXPECT_FALSE(choice.GetDirection().HasFormattedText());
  // The parser resolves one level of entities and the loader a second one. For the first sign the
  // file has &amp;lt; which the parser turns into &lt; and the loader into a less-than character.
  // The range still counts as plain, so unescaping does not turn text into markup.
  EXPECT_EQ(choice.GetDirection().GetText(), L"1 < 2 && \"x\"");
  EXPECT_EQ(choice.GetAnswers().GetItem(0).GetText(), L"<b>");
  // Escaped once in the file, this text already has its angle brackets after parsing, and the
  // loader leaves them as they are.
  EXPECT_EQ(choice.GetAnswers().GetItem(1).GetText(), L"<i>");
  const auto& word_bank = dynamic_cast<const IWordBankQuestion&>(loaded.Slide(1));
  EXPECT_EQ(word_bank.GetDetails().GetItem(0).GetText(), L"a&b");
  // An extra word and the type-in label below are kept as the parser gave them, so one level of
  // escaping remains, while the word among the details above was unescaped. Code that handles both
  // kinds of word has to expect the difference.
  EXPECT_EQ(word_bank.GetExtraWords().GetItem(0), L"c&amp;d");
  EXPECT_EQ(dynamic_cast<const IPickOneQuestion&>(loaded.Slide(2)).GetAnswers().GetTypeInAnswerLabel(), L"&amp;");
}

// Each text of a slide, plain or formatted, read back as the characters a learner sees.
TEST(QuizReader, PlainAndFormattedTextsKeepTheirCharacters)
{
  // One row puts one text into one place of a slide. The attribute says whether the content is
  // markup, and the last two fields are what the model must report.
  struct TextCase {
    const char* element;  // the text's element in a graded slide, or in a blank slide
    bool blank;
    const char* attribute;
    const char* content;  // as the binding stores it, escaped once more
    const wchar_t* text;
    bool formatted;
  };
  // Escaped once, so that after parsing it is real markup, which the loader reads as a formatted
  // range. The closing tags are added in formattedRight.
  const char* const kFont = "&lt;P&gt;&lt;FONT FACE=&quot;Arial&quot;&gt;";
  // Must outlive cases, whose rows keep the pointer from c_str and not a copy.
  const std::string formattedRight = kFont + std::string("Right&lt;/FONT&gt;&lt;/P&gt;");
  // The html attribute is an XML boolean, so 0 and 1 are tried next to false and true, and a
  // missing attribute means plain text. Special characters in plain rows are escaped twice, so the
  // tags in the bold row come out as visible characters and the range is not formatted.
  const std::vector<TextCase> cases = {
      {"direction", false, "", "Which one?", L"Which one?", false},
      {"direction", false, R"( html="false")", "Which one?", L"Which one?", false},
      {"direction", false, R"( html="0")", "x &amp;lt; y", L"x < y", false},
      {"direction", false, R"( html="false")", "&amp;lt;b&amp;gt;bold&amp;lt;/b&amp;gt;", L"<b>bold</b>", false},
      {"direction", false, R"( html="true")", formattedRight.c_str(), L"Right", true},
      {"direction", false, R"( html="1")", formattedRight.c_str(), L"Right", true},
      {"correctAnswerFeedback", false, R"( html="false")", "Right", L"Right", false},
      {"incorrectAnswerFeedback", false, R"( html="false")", "Wrong", L"Wrong", false},
      {"partialAnswerFeedback", false, R"( html="false")", "Tom &amp;amp; Jerry", L"Tom & Jerry", false},
      {"correctAnswerFeedback", false, R"( html="true")", formattedRight.c_str(), L"Right", true},
      {"answerFeedback", true, R"( html="false")", "Thanks", L"Thanks", false},
      {"answerFeedback", true, "", "Thanks", L"Thanks", false},
      {"description", true, R"( html="false")", "Read this first.", L"Read this first.", false},
      {"description", true, R"( html="true")", formattedRight.c_str(), L"Right", true},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(std::string(c.element) + c.attribute + " " + c.content);
    const std::string text = std::string("<") + c.element + c.attribute + ">" + c.content + "</" + c.element + ">";
    // Places the text where its element belongs. A direction row replaces the usual direction, the
    // others follow a direction of Q, and a blank slide gets an empty description when the row
    // tests its feedback.
    const std::string slide =
        c.blank ? (std::string(c.element) == "description" ? "<blankSlide><direction>Q</direction>" + text + "</blankSlide>"
                                                           : "<blankSlide><direction>Q</direction>" + text +
                                                                 "<description/></blankSlide>")
        : std::string(c.element) == "direction"
            ? "<multipleChoiceQuestion>" + text + Answers(2, R"( correctAnswerIndex="0")") + "</multipleChoiceQuestion>"
            : "<multipleChoiceQuestion><direction>Q</direction>" + text + Answers(2, R"( correctAnswerIndex="0")") +
                  "</multipleChoiceQuestion>";
    const Loaded loaded(WithSlides(slide));
    const ITextRange* range = nullptr;
    const std::string element = c.element;
    if (c.blank) {
      const auto& blank = dynamic_cast<const IBlankSlide&>(loaded.Slide(0));
      range = element == "description" ? &blank.GetDescription() : &blank.GetAnswerFeedback();
    } else {
      const auto& choice = dynamic_cast<const IMultipleChoiceQuestion&>(loaded.Slide(0));
      // The answers come after the tested text, so finding A1 shows that the rest of the slide was
      // still read.
      EXPECT_EQ(choice.GetAnswers().GetItem(1).GetText(), L"A1");
      // The last branch takes whatever is not named before it, so a row with a new element would
      // be compared with the partial feedback until a branch is added here. The blank slide above
      // treats its answer feedback the same way.
      range = element == "direction"               ? &choice.GetDirection()
              : element == "correctAnswerFeedback" ? &choice.GetCorrectFeedback()
              : element == "incorrectAnswerFeedback" ? &choice.GetIncorrectFeedback()
                                                     : &choice.GetPartialFeedback();
    }
    EXPECT_EQ(range->HasFormattedText(), c.formatted);
    EXPECT_EQ(range->GetText(), c.text);
  }
}

// The binding's test quizzes mark a slide's direction html="false": it loads with its words.
TEST(QuizReader, TheBindingsTestQuizzesKeepTheirPlainDirections)
{
  // Each file is paired with the direction text of one slide, by which the loop below finds it, so
  // the slide's position in the file does not matter.
  const std::pair<const char*, const wchar_t*> quizzes[] = {{"quiz-v5.xml", L"Thank you for taking part."},
                                                            {"quiz-v6.xml", L"Welcome"}};
  for (const auto& [name, direction] : quizzes) {
    SCOPED_TRACE(name);
    // Parsed with the default flags and not through Parse, so the files also have to satisfy the
    // schema.
    const auto binding = quizxml::ParseQuiz(testsupport::ScratchFolder::read(
        std::string(TESSALY_SOURCE_ROOT) + "/lib/quizxml/tests/data/" + name));
    CQuiz quiz(nullptr);
    ReadQuiz(quiz, *binding);
    // Stays null when no direction matches, which the assertion after the loop catches before the
    // pointer is followed. When several match, the last one is taken.
    const IBasicSlide* found = nullptr;
    for (std::uint32_t i = 0; i < quiz.GetQuestions().GetCount(); ++i)
      if (quiz.GetQuestions().GetItem(i).GetDirection().GetText() == direction)
        found = &quiz.GetQuestions().GetItem(i);
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(found->GetDirection().HasFormattedText());
    EXPECT_NE(dynamic_cast<const IBlankSlide*>(found), nullptr);
  }
}

TEST(QuizReader, AssetsAreReadKindByKindAndFoundByExactId)
{
  // The images are interleaved with a sound, and the id a occurs twice. Each kind goes into its
  // own list in document order, so 1.png, 2.png and 3.png are at 0, 1 and 2, and the sound does
  // not take up a position.
  const Loaded loaded(QuizDocument(
      R"(<assets><image id="a" src="1.png"/><sound id="s" src="s.mp3"/><image id="b" src="2.png" width="5"/>)"
      R"(<image id="a" src="3.png"/></assets>)"));
  const IImageAssets& images = loaded.quiz->GetAssets().GetImages();
  // A repeated id is accepted for assets, unlike premise and message ids, which are refused when
  // repeated.
  ASSERT_EQ(images.GetCount(), 3u);
  EXPECT_EQ(images.GetItem(1).GetSource(), L"2.png");
  EXPECT_EQ(images.GetItem(1).GetWidth(), 5u);
  // The element gives no height, and that reads as 0.
  EXPECT_EQ(images.GetItem(1).GetHeight(), 0u);
  // The first of two assets with one id wins; another letter case finds nothing.
  EXPECT_EQ(FindAsset(images, L"a"), 0u);
  EXPECT_EQ(FindAsset(images, L"b"), 1u);
  EXPECT_EQ(ThrownBy([&] { FindAsset(images, L"A"); }), Runtime("An asset was not found"));
  // The id a exists among the images, but each list is searched on its own, and this document has
  // no flash assets.
  EXPECT_EQ(ThrownBy([&] { FindAsset(loaded.quiz->GetAssets().GetFlashes(), L"a"); }),
            Runtime("An asset was not found"));
}

TEST(QuizReader, QuizSettingsDefaults)
{
  const Loaded absent(Settings("<quiz/>"));
  const IQuizSettings& defaults = absent.quiz->GetSettings().GetQuizSettings();
  EXPECT_TRUE(defaults.GetShowAllQuestions());
  // A missing passing score is undefined and not zero, so IsDefined is what tells whether a quiz
  // has one.
  EXPECT_FALSE(defaults.GetPassingScoreSettings().IsDefined());
  EXPECT_EQ(defaults.GetVideoSettings().GetFormat(), kEmbeddedSwfVideo);

  const Loaded points(Settings(R"(<quiz><showAllQuestions>false</showAllQuestions><passingScore value="7" unit="point"/></quiz>)"
                               "<question><defaultPointsCount>3</defaultPointsCount></question>"));
  const ISettings& settings = points.quiz->GetSettings();
  EXPECT_FALSE(settings.GetQuizSettings().GetShowAllQuestions());
  // The unit is written as point in the document; the every-kind document covers percent.
  EXPECT_EQ(settings.GetQuizSettings().GetPassingScoreSettings().GetUnit(), kPassingScorePoints);
  EXPECT_EQ(settings.GetQuizSettings().GetPassingScoreSettings().GetValue(), 7u);
  EXPECT_EQ(settings.GetQuestionSettings().GetDefaultPoints(), 3u);
  // The question element is present but gives just the default points, and the feedback flag it
  // leaves out is false.
  EXPECT_FALSE(settings.GetQuestionSettings().GetGradedQuestionFeedbackEnabled());
}

}  // namespace
