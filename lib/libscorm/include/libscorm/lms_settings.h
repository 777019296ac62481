#pragma once
// The user's LMS choices for one quiz, kept by the publisher (through its subclass) and read
// by every package builder.

#include <cstdint>
#include <string>

namespace libscorm {

// The LMS kinds, as stored.
enum LmsVersion : std::int32_t {
  kLmsScorm12 = 0,
  kLmsScorm2004 = 1,
  kLmsAicc = 2,
  kLmsBlackboard = 3,
};

// Report options that are worked out from the package (see CScormSettings::IsReporting).
constexpr std::uint32_t kReportOptionsDerive = 255;

class CLmsSettings {
public:
  CLmsSettings() = default;
  virtual ~CLmsSettings() = default;

  std::int32_t GetLmsVersion() const { return lmsVersion_; }
  void SetLmsVersion(std::int32_t value) { lmsVersion_ = value; }
  const std::wstring& GetCourseTitle() const { return courseTitle_; }
  void SetCourseTitle(const std::wstring& value) { courseTitle_ = value; }
  const std::wstring& GetLessonTitle() const { return lessonTitle_; }
  void SetLessonTitle(const std::wstring& value) { lessonTitle_ = value; }
  const std::wstring& GetDescription() const { return description_; }
  void SetDescription(const std::wstring& value) { description_ = value; }
  // Separated by ";".
  const std::wstring& GetKeywords() const { return keywords_; }
  void SetKeywords(const std::wstring& value) { keywords_ = value; }
  // Slides a learner must view in a slide package.
  std::uint32_t GetViewSlideCount() const { return viewSlideCount_; }
  void SetViewSlideCount(std::uint32_t value) { viewSlideCount_ = value; }
  // Seconds.
  std::uint32_t GetTimeLimit() const { return timeLimit_; }
  void SetTimeLimit(std::uint32_t value) { timeLimit_ = value; }
  bool GetTimeLimitExit() const { return timeLimitExit_; }
  void SetTimeLimitExit(bool value) { timeLimitExit_ = value; }
  bool GetTimeLimitMessage() const { return timeLimitMessage_; }
  void SetTimeLimitMessage(bool value) { timeLimitMessage_ = value; }
  const std::wstring& GetCourseId() const { return courseId_; }
  void SetCourseId(const std::wstring& value) { courseId_ = value; }
  const std::wstring& GetCourseCreator() const { return courseCreator_; }
  void SetCourseCreator(const std::wstring& value) { courseCreator_ = value; }
  // SCORM 2004 only: 0 the 2nd, 1 the 3rd, 2 the 4th Edition.
  std::int32_t GetScormEdition() const { return scormEdition_; }
  void SetScormEdition(std::int32_t value) { scormEdition_ = value; }
  bool GetReportSlideViews() const { return reportSlideViews_; }
  void SetReportSlideViews(bool value) { reportSlideViews_ = value; }
  bool GetReportQuiz() const { return reportQuiz_; }
  void SetReportQuiz(bool value) { reportQuiz_ = value; }
  double GetSlidesMaxScore() const { return slidesMaxScore_; }
  void SetSlidesMaxScore(double value) { slidesMaxScore_ = value; }
  double GetSlidesWeight() const { return slidesWeight_; }
  void SetSlidesWeight(double value) { slidesWeight_ = value; }
  bool GetUseTotalGrade() const { return useTotalGrade_; }
  void SetUseTotalGrade(bool value) { useTotalGrade_ = value; }
  double GetTotalScore() const { return totalScore_; }
  void SetTotalScore(double value) { totalScore_ = value; }
  double GetPassingScore() const { return passingScore_; }
  void SetPassingScore(double value) { passingScore_ = value; }
  // Two flags (1, 2) that the package's player reads, or kReportOptionsDerive.
  std::uint32_t GetReportOptions() const { return reportOptions_; }
  void SetReportOptions(std::uint32_t value) { reportOptions_ = value; }

private:
  std::int32_t lmsVersion_ = kLmsScorm2004;
  std::wstring courseTitle_;
  std::wstring lessonTitle_;
  std::wstring description_;
  std::wstring keywords_;
  std::uint32_t viewSlideCount_ = 0;
  std::uint32_t timeLimit_ = 3600;
  bool timeLimitExit_ = false;
  bool timeLimitMessage_ = false;
  std::wstring courseId_;
  std::wstring courseCreator_;
  std::int32_t scormEdition_ = 0;
  bool reportSlideViews_ = false;
  bool reportQuiz_ = false;
  double slidesMaxScore_ = 0;
  double slidesWeight_ = 1.0;
  bool useTotalGrade_ = false;
  double totalScore_ = 0;
  double passingScore_ = 0;
  std::uint32_t reportOptions_ = kReportOptionsDerive;
};

// Stored numbers read back from the registry: a value out of range becomes 0.
std::uint32_t ValidateLmsVersion(std::uint32_t value);
std::uint32_t ValidateScormEdition(std::uint32_t value);

}  // namespace libscorm
