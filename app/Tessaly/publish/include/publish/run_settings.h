#pragma once
// The settings one publish runs with: the author's settings object, with the output options
// the destination forces (no page or EXE for an LMS package, a ZIP for e-mail) set on a copy
// of its own. The author's choices stay as they were for the next publish of the session.

#include <string>

#include "publish/output_settings.h"
#include "publish/settings_standalone.h"

namespace publish {

// A copy of every output option, read through the interface.
COutputSettings CopyOutputSettings(const IOutputSettings& from);

class CRunSettings : public ISettingsStandalone {
public:
  // Not owned; everything but the output options is the live object's.
  explicit CRunSettings(ISettingsStandalone& live) : live_(live) {}

  // From here on the output options are a copy taken now; before, they are the live ones.
  void TakeOutputCopy();
  ISettingsStandalone& Live() const { return live_; }

  const IDestinationSettings& GetDestinationSettings() const override { return live_.GetDestinationSettings(); }
  IDestinationSettings& GetDestinationSettings() override { return live_.GetDestinationSettings(); }
  const IOutputSettings& GetOutputSettings() const override;
  IOutputSettings& GetOutputSettings() override;
  const IUploadingSettings& GetUploadingSettings() const override { return live_.GetUploadingSettings(); }
  IUploadingSettings& GetUploadingSettings() override { return live_.GetUploadingSettings(); }
  const IOnlineSettings& GetOnlineSettings() const override { return live_.GetOnlineSettings(); }
  IOnlineSettings& GetOnlineSettings() override { return live_.GetOnlineSettings(); }
  const ICompressionSettingsStandalone& GetCompressionSettings() const override { return live_.GetCompressionSettings(); }
  ICompressionSettingsStandalone& GetCompressionSettings() override { return live_.GetCompressionSettings(); }
  const IQuizSpecificSettings& GetQuizSpecificSettings() const override { return live_.GetQuizSpecificSettings(); }
  IQuizSpecificSettings& GetQuizSpecificSettings() override { return live_.GetQuizSpecificSettings(); }
  void Save() override { live_.Save(); }
  void Load() override { live_.Load(); }
  void ResetQuizSpecificSettings() override { live_.ResetQuizSpecificSettings(); }
  IPathSettings* GetPathSettings() const override { return live_.GetPathSettings(); }
  bool IsDebugMode() const override { return live_.IsDebugMode(); }
  bool GetConfirmFolderClearing() const override { return live_.GetConfirmFolderClearing(); }
  void SetConfirmFolderClearing(bool confirm) override { live_.SetConfirmFolderClearing(confirm); }
  std::wstring GetOutputFilePath() const override { return live_.GetOutputFilePath(); }

private:
  ISettingsStandalone& live_;
  COutputSettings output_;
  bool copied_ = false;
};

}  // namespace publish
