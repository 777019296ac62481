#pragma once
// The quiz facts a package needs, supplied by the caller.

#include <memory>
#include <optional>
#include <string>

namespace libscorm {

// One quiz.
class IQuizInfo {
public:
  virtual ~IQuizInfo() = default;
  // Absent when the quiz reports no maximum score.
  virtual std::optional<double> GetMaxScore() const = 0;
  // The passing score, or the passing percent when IsPassingPercent.
  virtual double GetPassingValue() const = 0;
  virtual bool IsPassingPercent() const = 0;
  virtual const std::wstring& GetTitle() const = 0;
  // The quiz's weight in the course result.
  virtual double GetWeight() const = 0;
};

// The slides of a slide package, by index from 0 to the slide count - 1.
class IQuizzesInfo {
public:
  virtual ~IQuizzesInfo() = default;
  virtual bool IsQuiz(unsigned index) const = 0;
  virtual std::shared_ptr<IQuizInfo> GetQuizInfo(unsigned index) const = 0;
};

}  // namespace libscorm
