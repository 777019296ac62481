#include "libquizdom/quiz.h"

namespace libquizdom {

// Members are destroyed bottom up: settings (whose texts refer to fonts and messages), then the
// slides (which refer to assets), then the assets themselves.
struct CQuiz::Record {
  explicit Record(IAssetExtractor* extractor) : assets(extractor) {}

  std::wstring title;
  CAssets assets;
  CQuestions slides;
  CSettings settings;
  bool survey = false;
};

CQuiz::CQuiz(IAssetExtractor* extractor) : record_(std::make_unique<Record>(extractor)) {}

CQuiz::~CQuiz() = default;

std::wstring CQuiz::GetTitle() const { return record_->title; }
void CQuiz::SetTitle(const std::wstring& title) { record_->title = title; }
bool CQuiz::IsSurvey() const { return record_->survey; }
void CQuiz::SetSurvey(bool survey) { record_->survey = survey; }
IAssets& CQuiz::GetAssets() { return record_->assets; }
const IAssets& CQuiz::GetAssets() const { return record_->assets; }
IQuestions& CQuiz::GetQuestions() { return record_->slides; }
const IQuestions& CQuiz::GetQuestions() const { return record_->slides; }
ISettings& CQuiz::GetSettings() { return record_->settings; }
const ISettings& CQuiz::GetSettings() const { return record_->settings; }

}  // namespace libquizdom
