#pragma once
// The LMS page of the publish dialog: the view's interface, driven control by control, and the
// controller, which edits the quiz's LMS record in place and validates it before a publish.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <ui/owner_window.h>

#include "publish/publish_controller_listener.h"
#include "publish/quiz_specific_settings.h"

namespace publish {

constexpr int kPublishLmsTemplate = 34014;

enum PublishLmsControl : int {
  kLmsEditionList = 960,
  kLmsLessonLabel = 948,
  kLmsKeywordsLabel = 949,
  kLmsDescriptionLabel = 1009,
  kLmsCourseGroup = 1010,
  kLmsReportGroup = 1011,
  kLmsSuccessList = 1012,
  kLmsFailureList = 1014,
  kLmsSuccessLabel = 1015,
  kLmsFailureLabel = 1016,
  kLmsBlackboardLink = 1027,
  kLmsCourseTypeText = 1029,
  kLmsCourseTitle = 34001,
  kLmsLessonTitle = 34002,
  kLmsDescription = 34003,
  kLmsKeywords = 34004,
  kLmsCourseTypeList = 38018,
  kLmsCourseCreator = 38019,
  kLmsCourseIdentifier = 38022,
};

// The status lists' items: fixed words, never translated, with their item data.
struct LmsStatusItem {
  const wchar_t* text;
  int data;
};
inline constexpr LmsStatusItem kLmsSuccessItems[] = {{L"Complete", 2}, {L"Passed", 0}};
inline constexpr LmsStatusItem kLmsFailureItems[] = {{L"Incomplete", 3}, {L"Failed", 1}};

// The LMS kinds (shown untranslated) and the SCORM 2004 editions (translation keys).
struct LmsTableEntry {
  std::int32_t value;
  const wchar_t* name;
};
inline constexpr LmsTableEntry kLmsKinds[] = {
    {0, L"SCORM 1.2"}, {1, L"SCORM 2004"}, {2, L"AICC"}, {3, L"BlackBoard 9.x"}};
inline constexpr LmsTableEntry kScormEditions[] = {{0, L"2nd Edition"}, {1, L"3rd Edition"}, {2, L"4th Edition"}};

class IPublishLms {
public:
  virtual ~IPublishLms() = default;
  virtual void SetCourseTitle(const std::wstring& text) = 0;
  virtual void SetLessonTitle(const std::wstring& text) = 0;
  virtual void SetDescription(const std::wstring& text) = 0;
  virtual void SetKeywords(const std::wstring& text) = 0;
  virtual void SetCourseIdentifier(const std::wstring& text) = 0;
  virtual void SetCourseCreator(const std::wstring& text) = 0;
  virtual void FillCourseTypes(const std::vector<std::wstring>& texts) = 0;
  virtual void FillEditions(const std::vector<std::wstring>& texts) = 0;
  virtual void SelectCourseType(int value) = 0;
  virtual void ShowCourseTypeList(bool show) = 0;
  virtual void SelectEdition(int value) = 0;
  virtual void ShowEditionList(bool show) = 0;
  virtual void SetCourseTypeText(const std::wstring& text) = 0;
  virtual void ShowCourseTypeText(bool show) = 0;
  virtual void ShowScorm12Fields(bool show) = 0;
  virtual void ShowScorm2004Fields(bool show) = 0;
  virtual void ShowAiccFields(bool show) = 0;
  virtual void ShowBlackboardLayout(bool flag) = 0;
  virtual void FocusCourseTitle() = 0;
  virtual void FocusLessonTitle() = 0;
  virtual ui::HWND GetPageWindow() = 0;
  virtual void SelectSuccessStatus(int value) = 0;
  virtual void SelectFailureStatus(int value) = 0;
};

class IPublishControllerLms {
public:
  virtual ~IPublishControllerLms() = default;
  virtual void SetCourseTitle(const std::wstring& text) = 0;
  virtual void SetLessonTitle(const std::wstring& text) = 0;
  virtual void SetDescription(const std::wstring& text) = 0;
  virtual void SetKeywords(const std::wstring& text) = 0;
  virtual void SetCourseIdentifier(const std::wstring& text) = 0;
  virtual void SetCourseCreator(const std::wstring& text) = 0;
  virtual void SetCourseTypeIndex(int index) = 0;
  virtual void SetEditionIndex(int index) = 0;
  virtual void Initialize() = 0;
  virtual void SetView(IPublishLms* view) = 0;
  virtual void SetReportStatus(int success, int failure) = 0;
  virtual bool Validate() = 0;
};

// The name of a stored kind, and the text shown for the course type in this edition.
std::wstring LmsKindName(std::int32_t version);
std::wstring ScormEditionName(std::int32_t edition);
std::wstring LmsCourseTypeText(std::int32_t version, std::int32_t edition);
// The stored report options for a pair of status items' data.
std::uint32_t ReportOptionsFor(int success, int failure);

template <class TInterface, class TListener>
class CPublishControllerLms : public TInterface {
public:
  CPublishControllerLms(std::shared_ptr<CLmsSettingsEx> record, std::uint8_t editionFlag)
      : record_(std::move(record)), editionFlag_(editionFlag)
  {
  }

  void SetCourseTitle(const std::wstring& text) override { record_->SetCourseTitle(text); Notify(); }
  void SetLessonTitle(const std::wstring& text) override { record_->SetLessonTitle(text); Notify(); }
  void SetDescription(const std::wstring& text) override { record_->SetDescription(text); }
  void SetKeywords(const std::wstring& text) override { record_->SetKeywords(text); }
  void SetCourseIdentifier(const std::wstring& text) override { record_->SetCourseId(text); Notify(); }
  void SetCourseCreator(const std::wstring& text) override { record_->SetCourseCreator(text); Notify(); }
  void SetCourseTypeIndex(int index) override;
  void SetEditionIndex(int index) override;
  void Initialize() override;
  void SetView(IPublishLms* view) override { view_ = view; }
  void SetReportStatus(int success, int failure) override { record_->SetReportOptions(ReportOptionsFor(success, failure)); }
  bool Validate() override;

  // Fills a report options value of 255 with what the quiz implies; the template keeps it.
  virtual void DeriveReportStatus(std::uint32_t& value) { (void)value; }

  // Written by the publish controller right after construction.
  TListener* listener_ = nullptr;
  int cookie_ = 0;

protected:
  const std::shared_ptr<CLmsSettingsEx>& Record() const { return record_; }

private:
  void Notify()
  {
    if (listener_ != nullptr) listener_->OnSettingChanged();
  }
  void ApplyKindRules();
  void ApplyEditionRule();

  std::shared_ptr<CLmsSettingsEx> record_;
  std::uint8_t editionFlag_;
  IPublishLms* view_ = nullptr;
};

extern template class CPublishControllerLms<IPublishControllerLms, IPublishControllerListener>;

class CPublishControllerLmsLumbrel : public CPublishControllerLms<IPublishControllerLms, IPublishControllerListener> {
public:
  // The settings outlive the controller; the record is shared with them.
  CPublishControllerLmsLumbrel(IQuizSpecificSettings& quizSettings, std::uint8_t editionFlag);
  void DeriveReportStatus(std::uint32_t& value) override;

private:
  IQuizSpecificSettings* quizSettings_;
};

}  // namespace publish
