/*
 * Opens a quiz file once, in the constructor, and copies its title, passing score and total points
 * into members that the getters then answer from. A quiz that is not a survey and defines no
 * passing score makes the constructor throw, so no such object ever exists.
 */
#include "publish/quiz_info.h"

#include <stdexcept>

#include "libLumbrel/core.h"
#include "libquizdom/questions.h"
#include "libquizdom/quiz.h"
#include "libquizdom/settings.h"
#include "libquizdom/slides.h"

namespace publish {

CQuizInfo::CQuizInfo(const std::wstring& quizFilePath) : quizFilePath_(quizFilePath) { ReadQuiz(); }

// The stored total covers the whole quiz, so it is withheld when a run shows only some of the
// questions and its real maximum may be lower.
std::optional<double> CQuizInfo::GetMaxScore() const
{
  if (!showAllQuestions_) return std::nullopt;
  return static_cast<double>(maxScore_);
}

bool CQuizInfo::IsPassingPercent() const { return passingScoreUnit_ == libquizdom::kPassingScorePercent; }

void CQuizInfo::ReadQuiz()
{
  // The core lives only as long as this call, so results are copied out and no reference into the
  // document is kept.
  libLumbrel::CCore core;
  const libquizdom::IQuiz& document = core.OpenQuiz(quizFilePath_).GetQuizDocument();
  const libquizdom::ISettings& settings = document.GetSettings();
  const std::uint32_t defaultPoints = settings.GetQuestionSettings().GetDefaultPoints();

  const libquizdom::IQuizSettings& quizSettings = settings.GetQuizSettings();
  const libquizdom::IPassingScoreSettings& passingScore = quizSettings.GetPassingScoreSettings();
  // A survey has no score to pass with, whatever its settings hold: it is reported on
  // completion, and an LMS that wants a passing mark reads 0 percent.
  hasPassingScore_ = !document.IsSurvey() && passingScore.IsDefined();
  if (hasPassingScore_) {
    passingScoreValue_ = passingScore.GetValue();
    passingScoreUnit_ = passingScore.GetUnit();
  } else if (document.IsSurvey()) {
    passingScoreValue_ = 0;
    passingScoreUnit_ = libquizdom::kPassingScorePercent;
  } else {
    throw CNoPassingScoreError();
  }

  title_ = document.GetTitle();
  showAllQuestions_ = quizSettings.GetShowAllQuestions();

  maxScore_ = 0;
  const libquizdom::IQuestions& slides = document.GetQuestions();
  for (std::uint32_t i = 0; i < slides.GetCount(); ++i) {
    const auto* graded = dynamic_cast<const libquizdom::IGradedQuestion*>(&slides.GetItem(i));
    if (graded == nullptr) continue;
    // A question's own points win over the quiz default: with a default of 10, one question set to
    // 5 and one unset add up to 15. Slides that are not graded questions were skipped above.
    maxScore_ += graded->HasPoints() ? graded->GetPoints() : defaultPoints;
  }
}

}  // namespace publish
