#pragma once
// The document root: one quiz with its title, kind, assets, slides and settings.

#include <memory>
#include <string>

#include "libquizdom/asset_extractor.h"
#include "libquizdom/assets.h"
#include "libquizdom/questions.h"
#include "libquizdom/settings.h"

namespace libquizdom {

class IQuiz {
public:
  virtual ~IQuiz() = default;
  // A copy of the title.
  virtual std::wstring GetTitle() const = 0;
  virtual void SetTitle(const std::wstring& title) = 0;
  // True for a survey, false for a graded quiz.
  virtual bool IsSurvey() const = 0;
  virtual void SetSurvey(bool survey) = 0;
  virtual IAssets& GetAssets() = 0;
  virtual const IAssets& GetAssets() const = 0;
  virtual IQuestions& GetQuestions() = 0;
  virtual const IQuestions& GetQuestions() const = 0;
  virtual ISettings& GetSettings() = 0;
  virtual const ISettings& GetSettings() const = 0;
};

// Slides, answers and text items refer to assets, fonts and messages without owning them; the
// root destroys its settings and slides before its assets, so no reference outlives its target.
class CQuiz : public IQuiz {
public:
  // An empty graded quiz with default settings. The extractor is not owned: its creator keeps it
  // alive for the root's whole life. Null is allowed for a model that never extracts a file.
  explicit CQuiz(IAssetExtractor* extractor);
  ~CQuiz() override;
  CQuiz(const CQuiz&) = delete;
  CQuiz& operator=(const CQuiz&) = delete;

  std::wstring GetTitle() const override;
  void SetTitle(const std::wstring& title) override;
  bool IsSurvey() const override;
  void SetSurvey(bool survey) override;
  IAssets& GetAssets() override;
  const IAssets& GetAssets() const override;
  IQuestions& GetQuestions() override;
  const IQuestions& GetQuestions() const override;
  ISettings& GetSettings() override;
  const ISettings& GetSettings() const override;

private:
  struct Record;
  std::unique_ptr<Record> record_;
};

}  // namespace libquizdom
