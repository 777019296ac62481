#pragma once
// The General page of the publish dialog: the view's interface, which the controller drives
// control by control, and the controller, which reads and writes the live settings object on
// every change and validates before a publish. The page itself keeps no logic.

#include <cstdint>
#include <string>
#include <vector>

#include <ui/owner_window.h>

#include "publish/publish_controller_listener.h"
#include "publish/settings_standalone.h"

namespace publish {

// The only General page template of this build.
constexpr int kPublishGeneralTemplate = 20061;

enum PublishGeneralControl : int {
  kGeneralZipFiles = 225,
  kGeneralOutputGroup = 228,
  kGeneralFtpCombo = 232,
  kGeneralFolderCombo = 234,
  kGeneralMailCombo = 235,
  kGeneralWidth = 127,
  kGeneralHeight = 129,
  kGeneralFrameRate = 132,
  kGeneralQuizTitle = 195,
  kGeneralDestinationLabel = 706,
  kGeneralBrowseButton = 709,
  kGeneralFtpAccountsButton = 710,
  kGeneralSwatch = 718,
  kGeneralHtml = 759,
  kGeneralXhtml = 760,
  kGeneralAutoSize = 761,
  kGeneralGenerateHtml = 762,
  kGeneralGenerateExe = 763,
  kGeneralFileName = 765,
  kGeneralFileNameLabel = 768,
  kGeneralMyComputer = 962,
  kGeneralFtpRadio = 963,
  kGeneralMailRadio = 964,
  kGeneralTags = 972,
  kGeneralDescription = 973,
  kGeneralAccount = 974,
  kGeneralChangeAccount = 975,
  kGeneralTagsLabel = 976,
  kGeneralDescriptionLabel = 977,
  kGeneralAccountLabel = 985,
  kGeneralDestinationGroup = 987,
  kGeneralWidthLabel = 1053,
  kGeneralWidthUnit = 1054,
  kGeneralHeightLabel = 1055,
  kGeneralHeightUnit = 1056,
  kGeneralFrameRateLabel = 1057,
  kGeneralBackgroundLabel = 1058,
  kGeneralCorrectAnswers = 1059,
  kGeneralFlashVersion = 1060,
  kGeneralFlashVersionLabel = 1061,
  kGeneralMovieGroup = 38023,
};

// The controls each Show operation of the view acts on, besides the destination rows.
inline constexpr int kWebFieldControls[] = {kGeneralFileName,    kGeneralFileNameLabel, kGeneralDestinationGroup,
                                            kGeneralDestinationLabel, kGeneralMyComputer, kGeneralFtpRadio,
                                            kGeneralMailRadio};
inline constexpr int kOnlineFieldControls[] = {kGeneralTagsLabel,   kGeneralTags,    kGeneralDescriptionLabel,
                                               kGeneralDescription, kGeneralAccountLabel, kGeneralAccount,
                                               kGeneralChangeAccount};
inline constexpr int kOutputOptionControls[] = {
    kGeneralGenerateHtml, kGeneralHtml,         kGeneralXhtml,       kGeneralGenerateExe,   kGeneralZipFiles,
    kGeneralWidth,        kGeneralHeight,       kGeneralFrameRate,   kGeneralAutoSize,      kGeneralFlashVersion,
    kGeneralOutputGroup,  kGeneralMovieGroup,   kGeneralWidthLabel,  kGeneralWidthUnit,     kGeneralHeightLabel,
    kGeneralHeightUnit,   kGeneralFrameRateLabel, kGeneralFlashVersionLabel};

// Edit limits of the page's boxes, in characters.
constexpr int kGeneralTextLimit = 260;
constexpr int kGeneralFileNameLimit = 50;
constexpr int kGeneralSizeLimit = 4;
constexpr int kGeneralFrameRateLimit = 3;

// The bounds validation holds the movie to.
constexpr int kMinMovieSize = 4;
constexpr int kMaxMovieSize = 2560;
constexpr int kMinFrameRate = 1;
constexpr int kMaxFrameRate = 100;

// Grey of the tags hint while the tags are empty and the box has no focus.
constexpr std::uint32_t kTagsHintColor = 0x909090;

class IPublishGeneral {
public:
  virtual ~IPublishGeneral() = default;
  virtual void SetOutputFolderText(const std::wstring& text) = 0;
  // 1 FTP, 2 e-mail, anything else "My computer".
  virtual void SelectWebType(int kind) = 0;
  virtual void FillFtpAccounts(const std::vector<std::wstring>& texts) = 0;
  virtual void FillRecentFolders(const std::vector<std::wstring>& texts) = 0;
  virtual void FillMailRecipients(const std::vector<std::wstring>& texts) = 0;
  virtual void SetDestinationLabel(const std::wstring& text) = 0;
  virtual void ShowFolderRow(bool show) = 0;
  virtual void ShowFtpRow(bool show) = 0;
  virtual void ShowMailRow(bool show) = 0;
  virtual void ShowWebFields(bool show) = 0;
  virtual void ShowOnlineFields(bool show) = 0;
  // Shows the name made a valid file name.
  virtual void SetFileName(const std::wstring& text) = 0;
  virtual void SetQuizTitle(const std::wstring& text) = 0;
  virtual void EnableFileName(bool enable) = 0;
  virtual void SetAccountText(const std::wstring& text) = 0;
  // An empty text shows the tags hint.
  virtual void SetTags(const std::wstring& text) = 0;
  virtual void SetDescription(const std::wstring& text) = 0;
  virtual void CheckGenerateHtml(bool check) = 0;
  virtual void SelectXhtml(bool xhtml) = 0;
  virtual void CheckGenerateExe(bool check) = 0;
  virtual void CheckZipFiles(bool check) = 0;
  virtual void EnableGenerateHtml(bool enable) = 0;
  virtual void EnableHtmlKind(bool enable) = 0;
  virtual void EnableGenerateExe(bool enable) = 0;
  virtual void EnableZipFiles(bool enable) = 0;
  virtual void EnableAutoSize(bool enable) = 0;
  // 0x00BBGGRR.
  virtual void ShowBackgroundColor(std::uint32_t color) = 0;
  virtual void SetMovieWidth(int width) = 0;
  virtual void SetMovieHeight(int height) = 0;
  virtual void CheckAutoSize(bool check) = 0;
  virtual void SetFrameRate(int frameRate) = 0;
  virtual void FocusMovieWidth() = 0;
  virtual void FocusMovieHeight() = 0;
  virtual void FocusFrameRate() = 0;
  virtual void FocusFileName() = 0;
  virtual void FocusOutputFolder() = 0;
  virtual void FocusFtpAccounts() = 0;
  virtual void FillFlashVersions(const std::vector<std::wstring>& texts) = 0;
  // std::range_error "flash version index is greater than count of available versions" for
  // an index not below the item count.
  virtual void SelectFlashVersion(int index) = 0;
  // The owner of the page's message boxes and dialogs.
  virtual ui::HWND GetPageWindow() = 0;
  virtual void ShowCorrectAnswersBox(bool show) = 0;
  virtual void EnableCorrectAnswersBox(bool enable) = 0;
  virtual void CheckCorrectAnswersBox(bool check) = 0;
  // FTP and e-mail, and "My computer" too when withFirst is set.
  virtual void ShowWebTypeButtons(bool show, bool withFirst) = 0;
  // The output options and movie properties; the background label and swatch take the same
  // state when backgroundFollows is set, the opposite one otherwise.
  virtual void ShowOutputOptions(bool show, bool backgroundFollows) = 0;
};

class IPublishControllerGeneral {
public:
  virtual ~IPublishControllerGeneral() = default;
  virtual void SetView(IPublishGeneral* view) = 0;
  virtual void Initialize() = 0;
  virtual void Refresh() = 0;
  virtual void SetWebType(int kind) = 0;
  virtual void SetQuizTitle(const std::wstring& title) = 0;
  virtual void BrowseOutputFolder() = 0;
  virtual void SetOutputFolder(const std::wstring& folder) = 0;
  virtual void SetFileName(const std::wstring& name) = 0;
  virtual void SetMailRecipient(const std::wstring& recipient) = 0;
  virtual void EditFtpAccounts() = 0;
  virtual void SelectFtpAccount(int index) = 0;
  virtual void ChangeOnlineAccount() = 0;
  virtual void SetTags(const std::wstring& tags) = 0;
  virtual void SetDescription(const std::wstring& description) = 0;
  virtual bool AreTagsEmpty() = 0;
  virtual void SetGenerateHtml(bool generate) = 0;
  virtual void SetXhtml(bool xhtml) = 0;
  virtual void SetGenerateExe(bool generate) = 0;
  virtual void SetZipFiles(bool zip) = 0;
  virtual void SetMovieWidth(int width) = 0;
  virtual void SetMovieHeight(int height) = 0;
  virtual void SetAutoSize(bool autoSize) = 0;
  virtual void SetFrameRate(int frameRate) = 0;
  virtual void ChooseBackgroundColor() = 0;
  virtual void SetFlashVersionIndex(int index) = 0;
  virtual void SetShowCorrectAnswers(bool show) = 0;
  virtual bool Validate() = 0;
  virtual bool CanLeavePage() = 0;
  virtual void OnPageShown() = 0;
  virtual void UpdateDestinationControls() = 0;
};

class CPublishControllerGeneral : public IPublishControllerGeneral {
public:
  // The settings object is borrowed for the controller's lifetime.
  explicit CPublishControllerGeneral(ISettingsStandalone& settings);

  void SetListener(IPublishControllerListener* listener, int cookie);

  void SetView(IPublishGeneral* view) override { view_ = view; }
  void Initialize() override;
  void Refresh() override;
  void SetWebType(int kind) override;
  void SetQuizTitle(const std::wstring& title) override;
  void BrowseOutputFolder() override;
  void SetOutputFolder(const std::wstring& folder) override;
  void SetFileName(const std::wstring& name) override;
  void SetMailRecipient(const std::wstring& recipient) override;
  void EditFtpAccounts() override;
  void SelectFtpAccount(int index) override;
  void ChangeOnlineAccount() override;
  void SetTags(const std::wstring& tags) override;
  void SetDescription(const std::wstring& description) override;
  bool AreTagsEmpty() override;
  void SetGenerateHtml(bool generate) override;
  void SetXhtml(bool xhtml) override;
  void SetGenerateExe(bool generate) override;
  void SetZipFiles(bool zip) override;
  void SetMovieWidth(int width) override;
  void SetMovieHeight(int height) override;
  void SetAutoSize(bool autoSize) override;
  void SetFrameRate(int frameRate) override;
  void ChooseBackgroundColor() override;
  void SetFlashVersionIndex(int index) override;
  void SetShowCorrectAnswers(bool show) override;
  bool Validate() override;
  bool CanLeavePage() override { return true; }
  void OnPageShown() override;
  void UpdateDestinationControls() override;

  // std::range_error "flash version index out of range" for an index outside the table.
  static int GetFlashVersionAt(int index);
  void UpdateAccountText();
  void UpdateDestinationRows();
  // Whether the publish may write into the output folder. Nothing is deleted here: the
  // publish replaces an earlier output of ours only once the new one is complete.
  bool ConfirmNonEmptyFolder();

protected:
  int GetDestination() const;
  ISettingsStandalone& settings_;
  IPublishGeneral* view_ = nullptr;

private:
  void ApplyOutputRules();
  void FillFtpAccountList();
  // ShowPage first, so the message is seen over this page.
  void ShowPageForMessage();
  void NotifySettingChanged();

  IPublishControllerListener* listener_ = nullptr;
  int cookie_ = 0;
};

// This edition's controller: no web-type radio and no output option or movie property is
// shown, so the web type keeps what the settings object holds.
class CPublishControllerGeneralFree : public CPublishControllerGeneral {
public:
  using CPublishControllerGeneral::CPublishControllerGeneral;
  void UpdateDestinationControls() override;
};

}  // namespace publish
