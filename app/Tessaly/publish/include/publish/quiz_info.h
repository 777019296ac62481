#pragma once
// What an LMS package builder needs to know about the quiz being packaged: title, passing
// score and the highest reachable score, read once from the quiz file.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "libscorm/quiz_info.h"

namespace publish {

// A graded quiz without a passing score cannot be packaged.
class CNoPassingScoreError : public std::logic_error {
public:
  CNoPassingScoreError() : std::logic_error("passing score must be defined") {}
};

class CQuizInfo : public libscorm::IQuizInfo {
public:
  // Opens the quiz file in a core of its own; the process's core is not touched. Opening
  // errors pass through; a graded quiz without a passing score throws CNoPassingScoreError.
  // A survey has none: it is reported on completion alone, as passing at 0 percent.
  explicit CQuizInfo(const std::wstring& quizFilePath);

  // Only when every question is shown; a random subset has no fixed maximum.
  std::optional<double> GetMaxScore() const override;
  double GetPassingValue() const override { return passingScoreValue_; }
  bool IsPassingPercent() const override;
  const std::wstring& GetTitle() const override { return title_; }
  double GetWeight() const override { return 1.0; }

  unsigned char GetPassingScoreUnit() const { return passingScoreUnit_; }
  // False for a survey.
  bool HasPassingScore() const { return hasPassingScore_; }

private:
  void ReadQuiz();

  std::wstring title_;
  std::wstring quizFilePath_;
  std::uint32_t maxScore_ = 0;
  std::uint32_t passingScoreValue_ = 0;
  unsigned char passingScoreUnit_ = 0;
  bool hasPassingScore_ = false;
  bool showAllQuestions_ = false;
};

}  // namespace publish
