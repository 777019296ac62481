#pragma once
// Slides for the body writers' tests: the every-kind test quiz, loaded from its quiz.xml, with
// each slide's answers set by the test where the case needs its own.

#include <memory>
#include <string>

#include "libquizdom/quiz.h"
#include "publish/word_export_kind.h"
#include "quizxml/quiz_document.h"

namespace wordexport_tests {

class CQuizSlides {
public:
  CQuizSlides();

  // The first slide of that kind, as its kind interface.
  template <typename K>
  K& Slide(int kind)
  {
    return dynamic_cast<K&>(FindSlide(kind));
  }
  libquizdom::CQuiz& Quiz() { return *quiz_; }

private:
  libquizdom::IBasicSlide& FindSlide(int kind);

  std::unique_ptr<quizxml::quiz> binding_;
  std::unique_ptr<libquizdom::CQuiz> quiz_;
};

}  // namespace wordexport_tests
