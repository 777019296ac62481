#pragma once
// Where the Word export gets the quiz it writes. In the program that is the publishing core's
// current quiz, opened once more from its file, so the document shows what the editor saved;
// tests hand over a model of their own.

#include "libquizdom/quiz.h"

namespace wordexport {

class IQuizSource {
public:
  virtual ~IQuizSource() = default;
  // The quiz's model, valid until the next call or the source's end. Throws when the quiz
  // cannot be opened.
  virtual const libquizdom::IQuiz& OpenQuiz() = 0;
};

}  // namespace wordexport
