/*
 * Checks the kind numbers and the graded flag on slides made by the library's own factories. A
 * single table pairs each factory with the expected number and flag, and the tests walk it to fill
 * collections. Slides outside the table and a null pointer cover the error path, and mixed
 * collections cover the search for a graded question.
 */
#include "shell/question_types.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include <libquizdom/slide_impl.h>

namespace {

using libquizdom::CQuestions;
using libquizdom::IBasicSlide;

struct Kind {
  const char* name;
  // Adds a slide to the collection and returns a reference to it; the collection is passed in, so
  // each test decides what the slide joins.
  std::function<IBasicSlide&(CQuestions&)> add;
  int code;
  bool graded;
};

// Every slide kind through its factory, with its number and whether it is graded.
const Kind kKinds[] = {
    {"true/false", [](CQuestions& q) -> IBasicSlide& { return q.AddTrueFalseQuestion(); }, 1, true},
    {"multiple choice text", [](CQuestions& q) -> IBasicSlide& { return q.AddMultipleChoiceTextQuestion(); }, 2, true},
    {"fill in the blank", [](CQuestions& q) -> IBasicSlide& { return q.AddFillInTheBlankQuestion(); }, 3, true},
    {"type in", [](CQuestions& q) -> IBasicSlide& { return q.AddTypeInQuestion(); }, 4, true},
    {"matching", [](CQuestions& q) -> IBasicSlide& { return q.AddMatchingQuestion(); }, 5, true},
    {"multiple choice", [](CQuestions& q) -> IBasicSlide& { return q.AddMultipleChoiceQuestion(); }, 6, true},
    {"multiple response", [](CQuestions& q) -> IBasicSlide& { return q.AddMultipleResponseQuestion(); }, 7, true},
    {"numeric", [](CQuestions& q) -> IBasicSlide& { return q.AddNumericQuestion(); }, 8, true},
    {"sequence", [](CQuestions& q) -> IBasicSlide& { return q.AddSequenceQuestion(); }, 9, true},
    {"word bank", [](CQuestions& q) -> IBasicSlide& { return q.AddWordBankQuestion(); }, 10, true},
    {"essay", [](CQuestions& q) -> IBasicSlide& { return q.AddEssayQuestion(); }, 11, false},
    {"hotspot", [](CQuestions& q) -> IBasicSlide& { return q.AddHotspotQuestion(); }, 12, true},
    {"Likert scale", [](CQuestions& q) -> IBasicSlide& { return q.AddLikertScaleQuestion(); }, 13, false},
    {"pick one", [](CQuestions& q) -> IBasicSlide& { return q.AddPickOneQuestion(); }, 14, false},
    {"yes/no", [](CQuestions& q) -> IBasicSlide& { return q.AddYesNoQuestion(); }, 15, false},
    {"pick many", [](CQuestions& q) -> IBasicSlide& { return q.AddPickManyQuestion(); }, 16, false},
    {"short answer", [](CQuestions& q) -> IBasicSlide& { return q.AddShortAnswerQuestion(); }, 17, false},
    {"numeric survey", [](CQuestions& q) -> IBasicSlide& { return q.AddNumericSurveyQuestion(); }, 18, false},
    {"ranking", [](CQuestions& q) -> IBasicSlide& { return q.AddRankingQuestion(); }, 19, false},
    {"matching survey", [](CQuestions& q) -> IBasicSlide& { return q.AddMatchingSurveyQuestion(); }, 20, false},
    {"which word", [](CQuestions& q) -> IBasicSlide& { return q.AddWhichWordQuestion(); }, 21, false},
    {"blank slide", [](CQuestions& q) -> IBasicSlide& { return q.AddBlankSlide(); }, 0, false},
    {"multiple choice text survey",
     [](CQuestions& q) -> IBasicSlide& { return q.AddMultipleChoiceTextSurveyQuestion(); }, 22, false},
    {"fill in the blank survey",
     [](CQuestions& q) -> IBasicSlide& { return q.AddFillInTheBlankSurveyQuestion(); }, 23, false},
};

TEST(QuestionTypes, EveryKindHasItsNumberAndGradedFlag)
{
  CQuestions questions;
  // One slot for each number from 0 to 23. With 24 kinds and no number repeated, every slot is
  // taken, so the numbers have no gaps. A number outside the range makes at() throw.
  std::vector<bool> seen(24, false);
  for (const auto& kind : kKinds) {
    const IBasicSlide& slide = kind.add(questions);
    EXPECT_EQ(GetQuestionTypeCode(&slide), kind.code) << kind.name;
    EXPECT_EQ(IsGradedQuestion(&slide), kind.graded) << kind.name;
    ASSERT_FALSE(seen.at(kind.code)) << kind.name << " repeats a number";
    seen[kind.code] = true;
  }
  EXPECT_EQ(questions.GetCount(), 24u);
}

// Slides of a family but of no kind of the table.
class CUnlistedSurvey : public libquizdom::CSurveyQuestionImpl<libquizdom::ISurveyQuestion> {};
// It derives from the graded family and still counts as ungraded below, because the test looks for
// the listed kinds and not for the common base.
class CUnlistedGraded : public libquizdom::CGradedQuestionImpl<libquizdom::IGradedQuestion> {};

TEST(QuestionTypes, ASlideOfNoKnownKindThrows)
{
  const CUnlistedSurvey survey;
  const CUnlistedGraded graded;
  // The casts give the three entries one common type, which the braced list needs for its element
  // type to be deduced. The null pointer must behave like an unknown kind.
  for (const IBasicSlide* slide : {static_cast<const IBasicSlide*>(&survey), static_cast<const IBasicSlide*>(&graded),
                                   static_cast<const IBasicSlide*>(nullptr)}) {
    try {
      GetQuestionTypeCode(slide);
      // Reached only when the call returns normally; without it a missing exception would pass
      // unnoticed.
      ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), "unknown question type");
    }
    // The same slides that make GetQuestionTypeCode throw get a plain false here.
    EXPECT_FALSE(IsGradedQuestion(slide));
  }
}

TEST(QuestionTypes, HasGradedQuestionLooksForAnyGradedSlide)
{
  CQuestions questions;
  // With no slides the loop does not run and the answer is false.
  EXPECT_FALSE(HasGradedQuestion(questions)) << "empty";

  // Every survey kind and a blank slide.
  for (const auto& kind : kKinds)
    if (!kind.graded) kind.add(questions);
  // The 24 kinds less the eleven graded ones: twelve survey kinds and the blank slide. The count
  // makes sure that the false below comes from a filled collection.
  ASSERT_EQ(questions.GetCount(), 13u);
  EXPECT_FALSE(HasGradedQuestion(questions));

  // The hotspot question lands at index 13, behind all the ungraded slides, so the search has to
  // go on to the very last item.
  questions.AddHotspotQuestion();
  EXPECT_TRUE(HasGradedQuestion(questions));

  // A graded question anywhere counts, the first slide included.
  for (const auto& graded : kKinds) {
    if (!graded.graded) continue;
    // A fresh collection for each kind, so that the one graded slide in it, at index 0, must be
    // what gives true. The blank slide and the essay after it must not change the answer.
    CQuestions first;
    graded.add(first);
    first.AddBlankSlide();
    first.AddEssayQuestion();
    EXPECT_TRUE(HasGradedQuestion(first)) << graded.name;
  }
}

}  // namespace
