#pragma once
// What an LMS package builder needs to know about the quiz being packaged: title, passing
// score and the highest reachable score, read once from the quiz file.

#include <cstdint>
#include <optional>
#include <string>

#include "libscorm/quiz_info.h"

namespace publish {

class CQuizInfo : public libscorm::IQuizInfo {
public:
  // Opens the quiz file in a core of its own; the process's core is not touched. Opening
  // errors pass through; a quiz without a passing score throws std::logic_error "passing
  // score must be defined".
  explicit CQuizInfo(const std::wstring& quizFilePath);

  // Only when every question is shown; a random subset has no fixed maximum.
  std::optional<double> GetMaxScore() const override;
  double GetPassingValue() const override { return passingScoreValue_; }
  bool IsPassingPercent() const override;
  const std::wstring& GetTitle() const override { return title_; }
  double GetWeight() const override { return 1.0; }

  unsigned char GetPassingScoreUnit() const { return passingScoreUnit_; }

private:
  void ReadQuiz();

  std::wstring title_;
  std::wstring quizFilePath_;
  std::uint32_t maxScore_ = 0;
  std::uint32_t passingScoreValue_ = 0;
  unsigned char passingScoreUnit_ = 0;
  bool showAllQuestions_ = false;
};

}  // namespace publish
