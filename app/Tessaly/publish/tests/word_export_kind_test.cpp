/*
 * Checks the index that the Word export gives to each kind of slide. A quiz holding every kind is
 * parsed from XML, read into a CQuiz and mapped slide by slide, then two classes defined here
 * stand in for kinds the mapping does not list. The indexes must be distinct and without gaps, and
 * an unlisted slide must still get a valid one.
 */
#include "publish/word_export_kind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "libquizdom/quiz.h"
#include "libquizdom/quiz_reader.h"
#include "libquizdom/slide_impl.h"
#include "quizxml/quiz_document.h"
#include "testsupport/quiz_fixtures.h"

namespace {

TEST(WordExportQuestionKind, EveryKindOfTheTestQuizHasItsOwnIndex)
{
  const auto binding = quizxml::ParseQuiz(testsupport::ReadEveryKindQuizXml());
  libquizdom::CQuiz quiz(nullptr);
  libquizdom::ReadQuiz(quiz, *binding);

  // The slides of the test quiz, in its order.
  const std::vector<int> expected = {
      kWordExportMultipleChoice,  kWordExportTrueFalse,        kWordExportMultipleResponse, kWordExportMatching,
      kWordExportSequence,        kWordExportNumeric,          kWordExportTypeIn,           kWordExportFillInTheBlank,
      kWordExportMultipleChoiceText, kWordExportWordBank,      kWordExportHotspot,          kWordExportEssay,
      kWordExportLikertScale,     kWordExportPickOne,          kWordExportYesNo,            kWordExportPickMany,
      kWordExportShortAnswer,     kWordExportNumericSurvey,    kWordExportRanking,          kWordExportMatchingSurvey,
      kWordExportWhichWord,       kWordExportBlankSlide,       kWordExportFillInTheBlankSurvey,
      kWordExportMultipleChoiceTextSurvey,
  };
  const auto& slides = quiz.GetQuestions();
  // Fatal, so that a slide added to the test quiz is reported as a wrong count before the kinds
  // are compared.
  ASSERT_EQ(slides.GetCount(), expected.size());
  std::vector<int> kinds;
  for (std::uint32_t i = 0; i < slides.GetCount(); ++i)
    kinds.push_back(GetWordExportQuestionKind(slides.GetItem(i)));
  EXPECT_EQ(kinds, expected);

  // Together they are exactly the indexes 0 to 23.
  std::sort(kinds.begin(), kinds.end());
  // The comparison above uses the same constants on both sides, so two constants with equal values
  // would pass it. Sorted against 0 to 23, a duplicate or a gap shows.
  std::vector<int> all(24);
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(kinds, all);
}

// Slides of a family but of no listed kind.
class CUnlistedSurvey : public libquizdom::CSurveyQuestionImpl<libquizdom::ISurveyQuestion> {};
class CUnlistedGraded : public libquizdom::CGradedQuestionImpl<libquizdom::IGradedQuestion> {};

TEST(WordExportQuestionKind, ASlideOfNoListedKindCountsAsABlankSlide)
{
  const CUnlistedSurvey survey;
  const CUnlistedGraded graded;
  // The plain number also pins the blank slide's index, so renumbering the constants fails here.
  // An answer of 21 therefore does not prove that a slide is blank.
  EXPECT_EQ(GetWordExportQuestionKind(survey), 21);
  EXPECT_EQ(GetWordExportQuestionKind(graded), 21);
}

}  // namespace
