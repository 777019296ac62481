/*
 * Loads the every-kind test quiz and finds its slides by kind. The constructor parses the XML into
 * binding_ and fills quiz_ from it; FindSlide returns the first match in quiz order and throws
 * when there is none.
 */
#include "quiz_slides.h"

#include <stdexcept>

#include "libquizdom/quiz_reader.h"
#include "testsupport/quiz_fixtures.h"

namespace wordexport_tests {

CQuizSlides::CQuizSlides()
    : binding_(quizxml::ParseQuiz(testsupport::ReadEveryKindQuizXml())),
      quiz_(std::make_unique<libquizdom::CQuiz>(nullptr))
{
  libquizdom::ReadQuiz(*quiz_, *binding_);
}

libquizdom::IBasicSlide& CQuizSlides::FindSlide(int kind)
{
  auto& slides = quiz_->GetQuestions();
  for (std::uint32_t i = 0; i < slides.GetCount(); ++i)
    if (GetWordExportQuestionKind(slides.GetItem(i)) == kind)
      return slides.GetItem(i);
  throw std::runtime_error("the test quiz has no slide of kind " + std::to_string(kind));
}

}  // namespace wordexport_tests
