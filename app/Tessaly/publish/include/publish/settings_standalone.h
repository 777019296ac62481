#pragma once
// The one settings object of the program: where and how a quiz is published, the player
// movie's options, the upload lists, the online account, the compression settings, the open
// quiz's own settings and the installation paths. The application owns it; everything else
// holds a plain pointer.

#include <string>

#include <kmtutils/reg_key.h>

#include "publish/compression_settings_standalone.h"
#include "publish/destination_settings.h"
#include "publish/online_settings.h"
#include "publish/output_settings.h"
#include "publish/path_settings.h"
#include "publish/quiz_specific_settings.h"
#include "publish/uploading_settings.h"

namespace publish {

class ISettingsStandalone {
public:
  virtual ~ISettingsStandalone() = default;
  virtual const IDestinationSettings& GetDestinationSettings() const = 0;
  virtual IDestinationSettings& GetDestinationSettings() = 0;
  virtual const IOutputSettings& GetOutputSettings() const = 0;
  virtual IOutputSettings& GetOutputSettings() = 0;
  virtual const IUploadingSettings& GetUploadingSettings() const = 0;
  virtual IUploadingSettings& GetUploadingSettings() = 0;
  virtual const IOnlineSettings& GetOnlineSettings() const = 0;
  virtual IOnlineSettings& GetOnlineSettings() = 0;
  virtual const ICompressionSettingsStandalone& GetCompressionSettings() const = 0;
  virtual ICompressionSettingsStandalone& GetCompressionSettings() = 0;
  virtual const IQuizSpecificSettings& GetQuizSpecificSettings() const = 0;
  virtual IQuizSpecificSettings& GetQuizSpecificSettings() = 0;
  // Writes the values under "\Publish"; a key that cannot be made writes nothing.
  virtual void Save() = 0;
  // Reads the machine's debug flag and the values under "\Publish"; without that key every
  // value keeps what it holds.
  virtual void Load() = 0;
  // A fresh per-quiz record, then Load, so the stored LMS defaults apply to it.
  virtual void ResetQuizSpecificSettings() = 0;
  virtual IPathSettings* GetPathSettings() const = 0;
  // Set, the publisher keeps its work folder for a look afterwards.
  virtual bool IsDebugMode() const = 0;
  // For the run only; true until a value is set.
  virtual bool GetConfirmFolderClearing() const = 0;
  virtual void SetConfirmFolderClearing(bool confirm) = 0;
  // The output folder joined with the publish file name: the folder that receives a
  // publish's outputs. Empty text when the name is not one plain name or there is no output
  // folder, which the General page and the publisher refuse.
  virtual std::wstring GetOutputFilePath() const = 0;
};

class CSettingsStandalone : public ISettingsStandalone {
public:
  CSettingsStandalone();

  const IDestinationSettings& GetDestinationSettings() const override { return destination_; }
  IDestinationSettings& GetDestinationSettings() override { return destination_; }
  const IOutputSettings& GetOutputSettings() const override { return output_; }
  IOutputSettings& GetOutputSettings() override { return output_; }
  const IUploadingSettings& GetUploadingSettings() const override { return uploading_; }
  IUploadingSettings& GetUploadingSettings() override { return uploading_; }
  const IOnlineSettings& GetOnlineSettings() const override { return online_; }
  IOnlineSettings& GetOnlineSettings() override { return online_; }
  const ICompressionSettingsStandalone& GetCompressionSettings() const override { return compression_; }
  ICompressionSettingsStandalone& GetCompressionSettings() override { return compression_; }
  const IQuizSpecificSettings& GetQuizSpecificSettings() const override { return quiz_; }
  IQuizSpecificSettings& GetQuizSpecificSettings() override { return quiz_; }
  void Save() override;
  void Load() override;
  void ResetQuizSpecificSettings() override;
  IPathSettings* GetPathSettings() const override { return paths_; }
  bool IsDebugMode() const override { return debugMode_; }
  bool GetConfirmFolderClearing() const override { return confirmFolderClearingSet_ ? confirmFolderClearing_ : true; }
  void SetConfirmFolderClearing(bool confirm) override;
  std::wstring GetOutputFilePath() const override;

protected:
  // Each gets the open "\Publish" key. The common values are the output folder, the
  // destination kind, the web type and the background colour; the output values are the
  // rest, with the lists, the online account and the compression settings.
  virtual void SaveCommonValues(kmtutils::reg_key& key);
  virtual void SaveOutputValues(kmtutils::reg_key& key);
  virtual void LoadCommonValues(kmtutils::reg_key& key);
  virtual void LoadOutputValues(kmtutils::reg_key& key);

private:
  bool debugMode_ = false;
  CDestinationSettings destination_;
  COutputSettings output_;
  CUploadingSettings uploading_;
  COnlineSettings online_;
  CCompressionSettingsStandalone compression_;
  CQuizSpecificSettings quiz_;
  bool confirmFolderClearing_ = true;
  bool confirmFolderClearingSet_ = false;
  IPathSettings* paths_;
};

// The settings object of this edition. Its publish dialog offers only the common values, so
// only those are stored; the rest start from their defaults in every run, with Flash 8 once
// a save has made the key, and the web type always a folder on this computer.
class CSettingsStandaloneFree : public CSettingsStandalone {
protected:
  void SaveOutputValues(kmtutils::reg_key& key) override;
  void LoadCommonValues(kmtutils::reg_key& key) override;
  void LoadOutputValues(kmtutils::reg_key& key) override;
};

}  // namespace publish
