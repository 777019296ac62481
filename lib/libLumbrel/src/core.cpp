#include "libLumbrel/core.h"

namespace libLumbrel {

CCore::CCore() : settings_(std::make_unique<CSettings>()), quiz_(std::make_unique<CQuiz>()) {}

CCore::~CCore() = default;

IQuiz& CCore::OpenQuiz(const std::wstring& path) { return ReplaceQuiz(path, false); }

IQuiz& CCore::CreateNewQuiz(const std::wstring& path) { return ReplaceQuiz(path, true); }

// The new quiz is opened in full before it takes the place of the current one, so a quiz
// that fails to open leaves the current one usable. Reopening a quiz never saved (from the
// temporary archive it was saved into) keeps that file for the reopened quiz.
IQuiz& CCore::ReplaceQuiz(const std::wstring& path, bool create)
{
  auto quiz = std::make_unique<CQuiz>(path, create);
  quiz->TakeTemporaryArchive(*quiz_);
  quiz_ = std::move(quiz);
  if (quizReplaced_) quizReplaced_();
  return *quiz_;
}

}  // namespace libLumbrel
