// The 24 slide kinds: their initial state, their optional values and media, the visitor that
// hands each slide over as its own kind, and the document root that owns them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "libquizdom/quiz.h"
#include "libquizdom/slide_impl.h"
#include "libquizdom/slide_visitor.h"
#include "recording_visitor.h"
#include "thrown.h"

namespace {

using namespace libquizdom;
using quizdom_test::CRecordingVisitor;
using quizdom_test::Kind;
using quizdom_test::Thrown;
using quizdom_test::ThrownBy;

// Selects which group of initial values a slide is checked for. The blank slide has a group of its
// own because it is read through IBlankSlide.
enum class Family { Graded, Survey, Blank };

// One factory of IQuestions with the interface its slide must show to a visitor.
struct SlideKind {
  // Also the source of the test name, so it must stay unique once its spaces are removed.
  const char* name;
  // Appends a slide to the given list and returns it by its basic interface. The list must outlive
  // the use of the reference.
  std::function<IBasicSlide&(IQuestions&)> add;
  // The type of the kind interface, not of the implementing class; CRecordingVisitor logs the same
  // value for the overload that ran.
  std::type_index kind;
  Family family;
};

// googletest finds this by argument-dependent lookup and prints the short name for a failing
// parameter.
void PrintTo(const SlideKind& kind, std::ostream* out) { *out << kind.name; }

// The factory is a template argument, so the lambda has nothing to capture. K fixes both the
// factory's return type and the recorded typeid, so pairing an interface with the wrong factory
// does not compile.
template <typename K, K& (IQuestions::*Factory)()>
SlideKind Make(const char* name, Family family)
{
  return {name, [](IQuestions& slides) -> IBasicSlide& { return (slides.*Factory)(); }, typeid(K), family};
}

// In the declaration order of the factories.
const std::vector<SlideKind>& AllKinds()
{
  // The order matters beyond readability: AVisitorSeesOnlyTheKindsItHandles adds the slides in
  // this order and picks them by position, counting from 0, with multiple choice at 4, true false
  // at 8 and essay at 10. A row inserted before these shifts them. The vector is built on the
  // first call and shared by later ones.
  static const std::vector<SlideKind> kinds = {
      Make<IMultipleChoiceTextQuestion, &IQuestions::AddMultipleChoiceTextQuestion>("multiple choice text",
                                                                                    Family::Graded),
      Make<IFillInTheBlankQuestion, &IQuestions::AddFillInTheBlankQuestion>("fill in the blank", Family::Graded),
      Make<ITypeInQuestion, &IQuestions::AddTypeInQuestion>("type in", Family::Graded),
      Make<IMatchingQuestion, &IQuestions::AddMatchingQuestion>("matching", Family::Graded),
      Make<IMultipleChoiceQuestion, &IQuestions::AddMultipleChoiceQuestion>("multiple choice", Family::Graded),
      Make<IMultipleResponseQuestion, &IQuestions::AddMultipleResponseQuestion>("multiple response",
                                                                                Family::Graded),
      Make<INumericQuestion, &IQuestions::AddNumericQuestion>("numeric", Family::Graded),
      Make<ISequenceQuestion, &IQuestions::AddSequenceQuestion>("sequence", Family::Graded),
      Make<ITrueFalseQuestion, &IQuestions::AddTrueFalseQuestion>("true false", Family::Graded),
      Make<IWordBankQuestion, &IQuestions::AddWordBankQuestion>("word bank", Family::Graded),
      Make<IEssayQuestion, &IQuestions::AddEssayQuestion>("essay", Family::Survey),
      Make<IHotspotQuestion, &IQuestions::AddHotspotQuestion>("hotspot", Family::Graded),
      Make<ILikertScaleQuestion, &IQuestions::AddLikertScaleQuestion>("likert scale", Family::Survey),
      Make<IPickOneQuestion, &IQuestions::AddPickOneQuestion>("pick one", Family::Survey),
      Make<IYesNoQuestion, &IQuestions::AddYesNoQuestion>("yes no", Family::Survey),
      Make<IPickManyQuestion, &IQuestions::AddPickManyQuestion>("pick many", Family::Survey),
      Make<IShortAnswerQuestion, &IQuestions::AddShortAnswerQuestion>("short answer", Family::Survey),
      Make<INumericSurveyQuestion, &IQuestions::AddNumericSurveyQuestion>("numeric survey", Family::Survey),
      Make<IRankingQuestion, &IQuestions::AddRankingQuestion>("ranking", Family::Survey),
      Make<IMatchingSurveyQuestion, &IQuestions::AddMatchingSurveyQuestion>("matching survey", Family::Survey),
      Make<IWhichWordQuestion, &IQuestions::AddWhichWordQuestion>("which word", Family::Survey),
      Make<IBlankSlide, &IQuestions::AddBlankSlide>("blank slide", Family::Blank),
      Make<IMultipleChoiceTextSurveyQuestion, &IQuestions::AddMultipleChoiceTextSurveyQuestion>(
          "multiple choice text survey", Family::Survey),
      Make<IFillInTheBlankSurveyQuestion, &IQuestions::AddFillInTheBlankSurveyQuestion>("fill in the blank survey",
                                                                                        Family::Survey),
  };
  return kinds;
}

// Handles two kinds, plus handlers that a slide must never reach: the family interfaces and
// the multiple choice kind that multiple response resembles.
class CPartialVisitor : public Loki::BaseVisitor,
                        public SlideVisitor<ITrueFalseQuestion>,
                        public SlideVisitor<IEssayQuestion>,
                        public SlideVisitor<IMultipleChoiceQuestion>,
                        public SlideVisitor<IGradedQuestion>,
                        public SlideVisitor<ISurveyQuestion>,
                        public SlideVisitor<IBasicSlide> {
public:
  void Visit(const ITrueFalseQuestion& slide) override { Seen("true false", slide); }
  void Visit(const IEssayQuestion& slide) override { Seen("essay", slide); }
  void Visit(const IMultipleChoiceQuestion& slide) override { Seen("multiple choice", slide); }
  // The three family overloads are there to catch a fallback: if Accept tried a base interface
  // when a kind has no handler, "graded", "survey" or "basic" would turn up in the log.
  void Visit(const IGradedQuestion& slide) override { Seen("graded", slide); }
  void Visit(const ISurveyQuestion& slide) override { Seen("survey", slide); }
  void Visit(const IBasicSlide& slide) override { Seen("basic", slide); }

  // The handler name and the whole slide's address, in the order of the calls.
  std::vector<std::pair<std::string, const void*>> seen;

private:
  // The cast to void pointer yields the address of the most derived object, so slides that arrive
  // through different base interfaces can still be compared by address.
  void Seen(const char* handler, const IBasicSlide& slide) { seen.emplace_back(handler, dynamic_cast<const void*>(&slide)); }
};

// Each test of this fixture runs once for every row of AllKinds.
class EveryKind : public testing::TestWithParam<SlideKind> {};

INSTANTIATE_TEST_SUITE_P(Slides, EveryKind, testing::ValuesIn(AllKinds()),
                         [](const testing::TestParamInfo<SlideKind>& info) {
                           // Spaces are not allowed in googletest names, so they are dropped:
                           // "true false" becomes "truefalse".
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             if (*c != ' ') name += *c;
                           return name;
                         });

TEST_P(EveryKind, StartsWithoutMediaWithQuestionFeedbackAndEmptyTexts)
{
  // The list owns the slide, so it is declared first and stays alive for the whole test.
  CQuestions slides;
  const IBasicSlide& slide = GetParam().add(slides);
  EXPECT_FALSE(slide.HasImage());
  EXPECT_FALSE(slide.HasSound());
  EXPECT_FALSE(slide.HasVideo());
  EXPECT_FALSE(slide.HasEquation());
  EXPECT_FALSE(slide.HasMovie());
  EXPECT_EQ(slide.GetFeedbackType(), kFeedbackTypeQuestion);
  EXPECT_EQ(slide.GetDirection().GetText(), L"");
  EXPECT_FALSE(slide.GetDirection().HasFormattedText());
  // Absence is reported by an exception, not by a null result. The spelling in the expected text
  // is compared exactly.
  EXPECT_EQ(ThrownBy([&] { slide.GetImage(); }), (Thrown{Kind::LogicError, "image asset doesnt't exist"}));

  switch (GetParam().family) {
  case Family::Graded: {
    // The reference cast throws std::bad_cast if the slide is not graded, so a wrong family in the
    // table fails the test here.
    const auto& graded = dynamic_cast<const IGradedQuestion&>(slide);
    EXPECT_FALSE(graded.HasPoints());
    EXPECT_TRUE(graded.IsAttemptsUndefined());
    EXPECT_EQ(graded.GetCorrectFeedback().GetText(), L"");
    EXPECT_EQ(graded.GetIncorrectFeedback().GetText(), L"");
    EXPECT_EQ(graded.GetPartialFeedback().GetText(), L"");
    // The pointer cast gives null instead of throwing, which lets the test assert that a graded
    // slide is not a survey question as well.
    EXPECT_EQ(dynamic_cast<const ISurveyQuestion*>(&slide), nullptr);
    break;
  }
  case Family::Survey: {
    const auto& survey = dynamic_cast<const ISurveyQuestion&>(slide);
    // Skippable starts as undefined, which is not the same as false; reading it in this state
    // throws.
    EXPECT_FALSE(survey.HasSkippable());
    EXPECT_EQ(survey.GetAnswerFeedback().GetText(), L"");
    EXPECT_EQ(dynamic_cast<const IGradedQuestion*>(&slide), nullptr);
    break;
  }
  case Family::Blank: {
    const auto& blank = dynamic_cast<const IBlankSlide&>(slide);
    EXPECT_EQ(blank.GetDescription().GetText(), L"");
    EXPECT_EQ(blank.GetAnswerFeedback().GetText(), L"");
    break;
  }
  }
}

TEST_P(EveryKind, IsVisitedOnceAsItsOwnKind)
{
  CQuestions slides;
  const IBasicSlide& slide = GetParam().add(slides);
  CRecordingVisitor visitor;
  slide.Accept(visitor);
  // This has to be an assertion that stops the test, because the next lines index the first visit.
  ASSERT_EQ(visitor.visits.size(), 1u);
  // The logged type is that of the overload that ran, so a slide that passed itself on as a
  // related kind would fail here.
  EXPECT_EQ(visitor.visits[0].kind, GetParam().kind);
  // The object handed over is the slide itself, seen through its kind interface.
  EXPECT_EQ(visitor.visits[0].slide, dynamic_cast<const void*>(&slide));
}

TEST(Slides, AVisitorSeesOnlyTheKindsItHandles)
{
  CQuiz quiz(nullptr);
  IQuestions& slides = quiz.GetQuestions();
  // One slide of each kind is added, so a slide's index equals its row in AllKinds.
  for (const SlideKind& kind : AllKinds()) kind.add(slides);
  // Rows 8 and 10 of AllKinds, counting from 0.
  const IBasicSlide& true_false = slides.GetItem(8);
  const IBasicSlide& essay = slides.GetItem(10);

  CPartialVisitor visitor;
  // One visitor goes over the whole list, so its log also shows that slides without a matching
  // handler were passed over silently.
  for (std::uint32_t i = 0; i < slides.GetCount(); ++i) slides.GetItem(i).Accept(visitor);

  // Neither the multiple response question nor any family handler is reached.
  const std::vector<std::pair<std::string, const void*>> expected = {
      {"multiple choice", dynamic_cast<const void*>(&slides.GetItem(4))},
      {"true false", dynamic_cast<const void*>(&true_false)},
      {"essay", dynamic_cast<const void*>(&essay)},
  };
  // The entries follow the slide positions 4, 8 and 10, not the order in which the visitor
  // declares its handlers. Comparing whole vectors also rules out extra calls.
  EXPECT_EQ(visitor.seen, expected);

  // A visitor that handles nothing is no error.
  Loki::BaseVisitor nobody;
  // A default Thrown has the kind Nothing and an empty message, which is what ThrownBy returns
  // when the action finishes normally.
  EXPECT_EQ(ThrownBy([&] { essay.Accept(nobody); }), Thrown{});
}

// Family interfaces and the answer lists the kinds expose.
static_assert(std::is_base_of_v<IFuzzyLogicQuestion<ISelectionQuestion<IGradedQuestion, IMultipleResponseAnswers>>,
                                IMultipleResponseQuestion>);
// The base is the complete template instance, so this pins the answer list type along with the
// graded family and the fuzzy logic layer.
static_assert(std::is_base_of_v<IFuzzyLogicQuestion<ISelectionQuestion<IGradedQuestion, IHotspotAnswers>>,
                                IHotspotQuestion>);
// A sequence question must not gain the fuzzy logic layer that multiple response and hotspot have.
static_assert(!std::is_base_of_v<IFuzzyLogicQuestion<ISelectionQuestion<IGradedQuestion, ISequenceAnswers>>,
                                 ISequenceQuestion>);
// Pick many and pick one expose one and the same answers type, so code written for one list
// accepts the other.
static_assert(std::is_same_v<IPickManyQuestion::AnswersType, IPickOneQuestion::AnswersType>);

// One medium with its failing read and its failing null set. Both actions take the basic
// interface, since that is where the media accessors can be reached for any kind.
struct MediaCase {
  const char* medium;
  std::function<void(IBasicSlide&)> get;
  std::function<void(IBasicSlide&)> set_null;
  // The messages differ in wording and capitals from medium to medium, so each row spells out its
  // own pair.
  Thrown get_thrown;
  Thrown set_null_thrown;
};

TEST(Slides, MediaThrowTheirOwnTexts)
{
  const MediaCase cases[] = {
      {"image", [](IBasicSlide& s) { s.GetImage(); }, [](IBasicSlide& s) { s.SetImage(nullptr); },
       {Kind::LogicError, "image asset doesnt't exist"},
       {Kind::InvalidArgument, "null pointer is passed to QuestionImpl::SetImage"}},
      {"sound", [](IBasicSlide& s) { s.GetSound(); }, [](IBasicSlide& s) { s.SetSound(nullptr); },
       {Kind::LogicError, "sound object doesn't exist"},
       {Kind::InvalidArgument, "Null pointer is passed to CQuestionImpl::SetSound"}},
      {"video", [](IBasicSlide& s) { s.GetVideo(); }, [](IBasicSlide& s) { s.SetVideo(nullptr); },
       {Kind::LogicError, "video object doesn't exist"},
       {Kind::InvalidArgument, "Null pointer is passed to CQuestionImpl::SetVideo"}},
      {"equation", [](IBasicSlide& s) { s.GetEquation(); }, [](IBasicSlide& s) { s.SetEquation(nullptr); },
       {Kind::LogicError, "equation asset doesn't exist"},
       {Kind::InvalidArgument, "null pointer is passed to QuestionImpl::SetEquation"}},
      {"movie", [](IBasicSlide& s) { s.GetMovie(); }, [](IBasicSlide& s) { s.SetMovie(nullptr); },
       {Kind::LogicError, "flash object doesn't exist"},
       {Kind::InvalidArgument, "Null pointer is passed to CQuestionImpl::SetMovie"}},
  };
  for (const MediaCase& c : cases) {
    // Adds the medium to any failure message, as all rows share the same two checks.
    SCOPED_TRACE(c.medium);
    // A fresh slide for each row starts with no media, which the failing read depends on.
    CBlankSlide slide;
    EXPECT_EQ(ThrownBy([&] { c.get(slide); }), c.get_thrown);
    EXPECT_EQ(ThrownBy([&] { c.set_null(slide); }), c.set_null_thrown);
  }
}

TEST(Slides, MediaAreReferencesThatANullSetKeeps)
{
  // Declared before the slide, so the assets are destroyed after it. The slide refers to them and
  // the test compares their addresses.
  CAssets assets(nullptr);
  const IImageAsset& picture = assets.GetImages().AddAsset(L"img", L"a.png", 0, 0);
  const ISoundAsset& sound = assets.GetSounds().AddAsset(L"snd", L"a.mp3");
  const IVideoAsset& video = assets.GetVideos().AddAsset(L"vid", L"a.flv");
  const IEquationAsset& equation = assets.GetEquations().AddAsset(L"eq", L"a.wmf");
  const IFlashAsset& movie = assets.GetFlashes().AddAsset(L"swf", L"a.swf", 10, 20);

  CEssayQuestion slide;
  slide.SetImage(&picture);
  slide.SetSound(&sound);
  slide.SetVideo(&video);
  slide.SetEquation(&equation);
  slide.SetMovie(&movie);
  // The null is refused before the stored reference changes, so the next line still finds the
  // picture.
  EXPECT_THROW(slide.SetImage(nullptr), std::invalid_argument);
  EXPECT_EQ(&slide.GetImage(), &picture);
  EXPECT_EQ(&slide.GetSound(), &sound);
  EXPECT_EQ(&slide.GetVideo(), &video);
  EXPECT_EQ(&slide.GetEquation(), &equation);
  EXPECT_EQ(&slide.GetMovie(), &movie);

  slide.RemoveMovie();
  // Removing a movie that is already gone is allowed and does nothing, and the other media stay in
  // place.
  slide.RemoveMovie();
  EXPECT_FALSE(slide.HasMovie());
  EXPECT_TRUE(slide.HasImage());
}

TEST(Slides, GradedOptionalValues)
{
  CTrueFalseQuestion question;
  EXPECT_EQ(ThrownBy([&] { question.GetPoints(); }),
            (Thrown{Kind::LogicError, "the number of question points is undefined"}));
  // Zero is a legal number of points. Whether points are defined is therefore a separate state
  // that can't be derived from the number.
  question.SetPoints(0);
  EXPECT_TRUE(question.HasPoints());
  EXPECT_EQ(question.GetPoints(), 0u);
  question.ResetPoints();
  EXPECT_FALSE(question.HasPoints());

  question.SetAttempts(3);
  EXPECT_FALSE(question.IsAttemptsUndefined());
  EXPECT_EQ(question.GetAttempts(), 3u);
  question.ResetAttempts();
  EXPECT_TRUE(question.IsAttemptsUndefined());
  EXPECT_EQ(ThrownBy([&] { question.GetAttempts(); }), (Thrown{Kind::LogicError, "Attempts number is not defined"}));
  // A reset of an undefined value must not throw, so callers need not check IsAttemptsUndefined
  // first.
  question.ResetAttempts();
  EXPECT_TRUE(question.IsAttemptsUndefined());
}

TEST(Slides, SurveyAndAcceptanceOptionalValues)
{
  CPickManyQuestion survey;
  EXPECT_EQ(ThrownBy([&] { survey.IsSkippable(); }),
            (Thrown{Kind::LogicError, "Question skippable value is not defined"}));
  // False is stored as a real answer: HasSkippable turns true while IsSkippable gives false. A
  // caller has to ask both to tell "no" from "not set".
  survey.SetSkippable(false);
  EXPECT_TRUE(survey.HasSkippable());
  EXPECT_FALSE(survey.IsSkippable());
  survey.ResetSkippable();
  EXPECT_FALSE(survey.HasSkippable());

  CHotspotQuestion hotspot;
  EXPECT_FALSE(hotspot.HasAcceptCorrectAnswersOnly());
  EXPECT_EQ(ThrownBy([&] { hotspot.GetAcceptCorrectAnswersOnly(); }),
            (Thrown{Kind::LogicError, "Answer acceptance is undefined"}));
  // Acceptance follows the same pattern as points and skippable: undefined at first, readable once
  // set, undefined again after the reset.
  hotspot.SetAcceptCorrectAnswersOnly(true);
  EXPECT_TRUE(hotspot.GetAcceptCorrectAnswersOnly());
  hotspot.ResetAcceptCorrectAnswersOnly();
  EXPECT_FALSE(hotspot.HasAcceptCorrectAnswersOnly());
}

TEST(Slides, TextsAreFilledInPlace)
{
  CMultipleChoiceQuestion question;
  // There is no setter for the texts as a whole; the non-const accessor gives the slide's own text
  // range, which is changed in place.
  question.GetDirection().SetText(L"Which?");
  question.GetCorrectFeedback().SetText(L"right");
  question.GetIncorrectFeedback().SetText(L"wrong");
  question.GetPartialFeedback().SetText(L"half");
  // Reading through the const interface shows that the changes reached the slide and not a
  // temporary copy.
  const IGradedQuestion& reader = question;
  EXPECT_EQ(reader.GetDirection().GetText(), L"Which?");
  EXPECT_EQ(reader.GetCorrectFeedback().GetText(), L"right");
  EXPECT_EQ(reader.GetIncorrectFeedback().GetText(), L"wrong");
  EXPECT_EQ(reader.GetPartialFeedback().GetText(), L"half");
  // The non-const and const accessors give the same object.
  EXPECT_EQ(&question.GetAnswers(), &static_cast<const CMultipleChoiceQuestion&>(question).GetAnswers());
}

TEST(Slides, AMatchingQuestionWithMatchesIsDestroyedWhole)
{
  // Held by pointer so that the test can destroy the question at a chosen point, while its matches
  // still exist.
  auto question = std::make_unique<CMatchingQuestion>();
  IPremise& a = question->GetPremises().AddPremise(L"a", L"A");
  IPremise& b = question->GetPremises().AddPremise(L"b", L"B");
  IResponse& one = question->GetResponses().AddResponse(L"1", L"One");
  question->GetMatches().AddMatch(&a, &one);
  // Both premises are paired with the same response, so a response may be used by more than one
  // match.
  question->GetMatches().AddMatch(&b, &one);
  // The matches check their pairs against this question's own lists.
  CPremises elsewhere;
  // The stranger has the same identifier and text as premise a, yet it is refused: membership is
  // decided by the object, not by its identifier.
  IPremise& stranger = elsewhere.AddPremise(L"a", L"A");
  EXPECT_EQ(ThrownBy([&] { question->GetMatches().AddMatch(&stranger, &one); }),
            (Thrown{Kind::InvalidArgument, "premise doesn't exist"}));
  // The refused pair is not added, so only the two valid matches remain.
  EXPECT_EQ(question->GetMatches().GetCount(), 2u);
  // The matches refer to premises and responses of the same question, so destruction has to cope
  // with these links in whatever order the parts go. The references a, b and one are not used
  // after this.
  question.reset();
}

TEST(QuizRoot, StartsEmptyWithDefaultSettings)
{
  const CQuiz quiz(nullptr);
  EXPECT_EQ(quiz.GetTitle(), L"");
  EXPECT_EQ(quiz.GetQuestions().GetCount(), 0u);
  const IAssets& assets = quiz.GetAssets();
  // Counts can't be negative, so a sum of zero is enough to show that each of the six lists is
  // empty.
  EXPECT_EQ(assets.GetImages().GetCount() + assets.GetSounds().GetCount() + assets.GetFonts().GetCount() +
                assets.GetVideos().GetCount() + assets.GetEquations().GetCount() + assets.GetFlashes().GetCount(),
            0u);
  EXPECT_EQ(quiz.GetSettings().GetQuestionSettings().GetDefaultPoints(), 10u);
  EXPECT_EQ(quiz.GetSettings().GetSkinSettings().GetSkinId(), L"");
}

TEST(QuizRoot, SlidesKeepTheOrderOfTheirFactories)
{
  CQuiz quiz(nullptr);
  ITrueFalseQuestion& first = quiz.GetQuestions().AddTrueFalseQuestion();
  IEssayQuestion& second = quiz.GetQuestions().AddEssayQuestion();
  const IQuestions& slides = quiz.GetQuestions();
  ASSERT_EQ(slides.GetCount(), 2u);
  // The list returns the basic interface. Casting back to the kind gives a pointer of the same
  // type as the factory's result, so the addresses can be compared directly.
  EXPECT_EQ(dynamic_cast<const ITrueFalseQuestion*>(&slides.GetItem(0)), &first);
  EXPECT_EQ(dynamic_cast<const IEssayQuestion*>(&slides.GetItem(1)), &second);
  // With two slides the valid indexes are 0 and 1, so 2 is the first one past the end.
  EXPECT_EQ(ThrownBy([&] { slides.GetItem(2); }), (Thrown{Kind::OutOfRange, "index is out of range"}));
}

TEST(QuizRoot, TitleAndKindAreValues)
{
  CQuiz quiz(nullptr);
  quiz.SetTitle(L"Capitals");
  std::wstring title = quiz.GetTitle();
  title += L" changed";
  EXPECT_EQ(quiz.GetTitle(), L"Capitals");
  // The flag is set both ways, so the check does not depend on its initial value.
  quiz.SetSurvey(true);
  EXPECT_TRUE(quiz.IsSurvey());
  quiz.SetSurvey(false);
  EXPECT_FALSE(quiz.IsSurvey());
}

}  // namespace
