/*
 * Keeps the quiz's settings as plain in-memory values behind abstract interfaces. CSettings embeds
 * its four groups by value and hands out references to them, so a group lives as long as its root
 * and is changed in place, not replaced. The paired getters carry constness down the tree: a const
 * root yields only const groups. Order matters because quiz and skin texts may refer to messages
 * of the environment: ReadSettings clears skin, quiz and environment, then fills the environment
 * before the texts that need it.
 */
#pragma once
// The quiz's settings: quiz-wide rules, the player's environment messages, the skin with its
// messages and texts, and the defaults of new questions.

#include <cstdint>
#include <string>

#include "libquizdom/messages.h"
#include "libquizdom/texts.h"

namespace libquizdom {

// Video formats, in the order of the quiz XML's enumeration.
constexpr std::int32_t kExternalFlvVideo = 0;
// The format of a new CVideoSettings, and the one IQuizSettings::Clear goes back to.
constexpr std::int32_t kEmbeddedSwfVideo = 1;

// Units of the passing score.
constexpr unsigned char kPassingScorePoints = 0;
constexpr unsigned char kPassingScorePercent = 1;

class IVideoSettings {
public:
  virtual std::int32_t GetFormat() const = 0;
  // Any value is stored as it is.
  virtual void SetFormat(std::int32_t format) = 0;
  virtual ~IVideoSettings() = default;
};

// An optional pair of value and unit.
class IPassingScoreSettings {
public:
  virtual ~IPassingScoreSettings() = default;
  // Ask this before GetValue or GetUnit, since an undefined pair has no fallback value to return.
  virtual bool IsDefined() const = 0;
  virtual void Reset() = 0;
  // std::logic_error "passing score undefined" for both.
  virtual std::uint32_t GetValue() const = 0;
  virtual unsigned char GetUnit() const = 0;
  // Value and unit are passed together, so a score can't be defined while its unit is missing.
  virtual void Set(std::uint32_t value, unsigned char unit) = 0;
};

class IQuizSettings {
public:
  virtual ITexts& GetTexts() = 0;
  virtual const ITexts& GetTexts() const = 0;
  virtual IVideoSettings& GetVideoSettings() = 0;
  virtual const IVideoSettings& GetVideoSettings() const = 0;
  virtual IPassingScoreSettings& GetPassingScoreSettings() = 0;
  virtual const IPassingScoreSettings& GetPassingScoreSettings() const = 0;
  // Every question of the quiz is shown.
  virtual bool GetShowAllQuestions() const = 0;
  virtual void SetShowAllQuestions(bool show) = 0;
  // The score is normalised to the maximal score.
  virtual bool GetNormalizeScore() const = 0;
  virtual void SetNormalizeScore(bool normalize) = 0;
  // Independent of the normalise flag: the setters of the two don't touch each other, so a caller
  // that turns normalisation on has to set this score as well.
  virtual std::uint32_t GetMaximalScore() const = 0;
  virtual void SetMaximalScore(std::uint32_t score) = 0;
  virtual bool GetAllowQuizInterruption() const = 0;
  virtual void SetAllowQuizInterruption(bool allow) = 0;
  // Clears the message, static and quiz texts, sets the video format to embedded SWF, resets
  // the passing score, turns normalisation off with a maximal score of 0. Showing all
  // questions and allowing interruption keep their values.
  virtual void Clear() = 0;
  virtual ~IQuizSettings() = default;
};

// The messages held here are targets of references from the quiz and skin texts, which don't own
// them.
class IEnvironmentSettings {
public:
  virtual IMessages& GetMessages() = 0;
  virtual const IMessages& GetMessages() const = 0;
  // Clear the texts that refer to these messages first. ReadSettings does so by clearing the skin
  // and quiz settings before this group.
  virtual void Clear() = 0;
  virtual ~IEnvironmentSettings() = default;
};

class ISkinSettings {
public:
  // The skin publishing picks by this identifier.
  virtual std::wstring GetSkinId() const = 0;
  virtual void SetSkinId(const std::wstring& id) = 0;
  // May be empty after a load: when the skin id is empty or "old", MigrateColorScheme empties this
  // id if it names no known old colour.
  virtual std::wstring GetSkinModuleId() const = 0;
  virtual void SetSkinModuleId(const std::wstring& id) = 0;
  virtual IMessages& GetMessages() = 0;
  virtual const IMessages& GetMessages() const = 0;
  virtual ITexts& GetTexts() = 0;
  virtual const ITexts& GetTexts() const = 0;
  virtual ~ISkinSettings() = default;
  // Clears the message, static and quiz texts, then the messages they may refer to. The two
  // identifiers keep their values.
  virtual void Clear() = 0;
};

// The defaults of new questions.
class IQuestionSettings {
public:
  // This group has no Clear, and ReadSettings does not reset it before reading, so earlier
  // defaults stay until a setter overwrites them.
  virtual ~IQuestionSettings() = default;
  virtual std::uint32_t GetDefaultPoints() const = 0;
  virtual void SetDefaultPoints(std::uint32_t points) = 0;
  virtual bool GetGradedQuestionFeedbackEnabled() const = 0;
  virtual void SetGradedQuestionFeedbackEnabled(bool enabled) = 0;
  virtual bool GetSurveyQuestionFeedbackEnabled() const = 0;
  virtual void SetSurveyQuestionFeedbackEnabled(bool enabled) = 0;
};

// There is no Clear for the whole tree. A caller that wants an empty one clears the skin, quiz and
// environment groups one by one and sets the question defaults itself.
class ISettings {
public:
  virtual ISkinSettings& GetSkinSettings() = 0;
  virtual const ISkinSettings& GetSkinSettings() const = 0;
  virtual IEnvironmentSettings& GetEnvironmentSettings() = 0;
  virtual const IEnvironmentSettings& GetEnvironmentSettings() const = 0;
  virtual IQuizSettings& GetQuizSettings() = 0;
  virtual const IQuizSettings& GetQuizSettings() const = 0;
  virtual IQuestionSettings& GetQuestionSettings() = 0;
  virtual const IQuestionSettings& GetQuestionSettings() const = 0;
  virtual ~ISettings() = default;
};

// --- Implementations

class CVideoSettings : public IVideoSettings {
public:
  std::int32_t GetFormat() const override { return format_; }
  void SetFormat(std::int32_t format) override { format_ = format; }

private:
  std::int32_t format_ = kEmbeddedSwfVideo;
};

// The flag defined_ alone decides whether the pair counts, so a score of 0 can be told from no
// score.
class CPassingScoreSettings : public IPassingScoreSettings {
public:
  bool IsDefined() const override { return defined_; }
  // Drops only the flag. The old value and unit stay in their members but can't be read, because
  // both getters throw while the pair is undefined.
  void Reset() override { defined_ = false; }
  std::uint32_t GetValue() const override;
  unsigned char GetUnit() const override;
  void Set(std::uint32_t value, unsigned char unit) override;

private:
  std::uint32_t value_ = 0;
  unsigned char unit_ = kPassingScorePoints;
  bool defined_ = false;
};

// Showing all questions starts false; the loader always sets it.
class CQuizSettings : public IQuizSettings {
public:
  ITexts& GetTexts() override { return texts_; }
  const ITexts& GetTexts() const override { return texts_; }
  IVideoSettings& GetVideoSettings() override { return video_; }
  const IVideoSettings& GetVideoSettings() const override { return video_; }
  IPassingScoreSettings& GetPassingScoreSettings() override { return passing_score_; }
  const IPassingScoreSettings& GetPassingScoreSettings() const override { return passing_score_; }
  bool GetShowAllQuestions() const override { return show_all_questions_; }
  void SetShowAllQuestions(bool show) override { show_all_questions_ = show; }
  bool GetNormalizeScore() const override { return normalize_score_; }
  void SetNormalizeScore(bool normalize) override { normalize_score_ = normalize; }
  std::uint32_t GetMaximalScore() const override { return maximal_score_; }
  void SetMaximalScore(std::uint32_t score) override { maximal_score_ = score; }
  bool GetAllowQuizInterruption() const override { return allow_quiz_interruption_; }
  void SetAllowQuizInterruption(bool allow) override { allow_quiz_interruption_ = allow; }
  void Clear() override;

private:
  // These texts may refer to messages of the environment group, which is a separate member of
  // CSettings.
  CTexts texts_;
  CVideoSettings video_;
  CPassingScoreSettings passing_score_;
  bool show_all_questions_ = false;
  bool normalize_score_ = false;
  // Starts at 0 with normalisation off, the same state that Clear restores.
  std::uint32_t maximal_score_ = 0;
  // Interruption is allowed until someone forbids it. Clear leaves this member alone, so a false
  // set earlier survives it.
  bool allow_quiz_interruption_ = true;
};

class CEnvironmentSettings : public IEnvironmentSettings {
public:
  IMessages& GetMessages() override { return messages_; }
  const IMessages& GetMessages() const override { return messages_; }
  void Clear() override { messages_.Clear(); }

private:
  CMessages messages_;
};

class CSkinSettings : public ISkinSettings {
public:
  // Returns a copy, so a string obtained earlier does not follow a later SetSkinId.
  std::wstring GetSkinId() const override { return skin_id_; }
  void SetSkinId(const std::wstring& id) override { skin_id_ = id; }
  std::wstring GetSkinModuleId() const override { return skin_module_id_; }
  void SetSkinModuleId(const std::wstring& id) override { skin_module_id_ = id; }
  IMessages& GetMessages() override { return messages_; }
  const IMessages& GetMessages() const override { return messages_; }
  ITexts& GetTexts() override { return texts_; }
  const ITexts& GetTexts() const override { return texts_; }
  void Clear() override;

private:
  std::wstring skin_id_;
  std::wstring skin_module_id_;
  CMessages messages_;
  // Declared after messages_, so it is destroyed first and no text outlives a message of the same
  // skin that it refers to. Keep this order; Clear empties the two in the same sequence.
  CTexts texts_;
};

// Feedback flags start false.
class CQuestionSettings : public IQuestionSettings {
public:
  std::uint32_t GetDefaultPoints() const override { return default_points_; }
  void SetDefaultPoints(std::uint32_t points) override { default_points_ = points; }
  bool GetGradedQuestionFeedbackEnabled() const override { return graded_feedback_; }
  void SetGradedQuestionFeedbackEnabled(bool enabled) override { graded_feedback_ = enabled; }
  bool GetSurveyQuestionFeedbackEnabled() const override { return survey_feedback_; }
  void SetSurveyQuestionFeedbackEnabled(bool enabled) override { survey_feedback_ = enabled; }

private:
  // CGradedQuestionImpl does not read this default. Its own points start undefined, so whoever
  // creates a question has to pass the number on through SetPoints.
  std::uint32_t default_points_ = 10;
  bool graded_feedback_ = false;
  bool survey_feedback_ = false;
};

class CSettings : public ISettings {
public:
  ISkinSettings& GetSkinSettings() override { return skin_; }
  const ISkinSettings& GetSkinSettings() const override { return skin_; }
  IEnvironmentSettings& GetEnvironmentSettings() override { return environment_; }
  const IEnvironmentSettings& GetEnvironmentSettings() const override { return environment_; }
  IQuizSettings& GetQuizSettings() override { return quiz_; }
  const IQuizSettings& GetQuizSettings() const override { return quiz_; }
  IQuestionSettings& GetQuestionSettings() override { return question_; }
  const IQuestionSettings& GetQuestionSettings() const override { return question_; }

private:
  // The groups don't hold references to one another through CSettings; links between them arise
  // only from texts that refer to messages.
  CQuizSettings quiz_;
  CEnvironmentSettings environment_;
  CSkinSettings skin_;
  CQuestionSettings question_;
};

}  // namespace libquizdom
