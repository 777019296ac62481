#pragma once
// The Compression page of the publish dialog: the view's interface, the controller that writes
// the compression settings on every change, the author's named presets kept in the registry
// beside the four built-in ones, and the rules of the dialog that names a new preset.

#include <string>
#include <vector>

#include "publish/compression_settings_standalone.h"
#include "publish/publish_controller_listener.h"

namespace publish {

constexpr int kPublishCompressionTemplate = 2080;
constexpr int kSavePresetTemplate = 38010;

enum PublishCompressionControl : int {
  kCompressionImageQuality = 148,
  kCompressionAudio = 150,
  kCompressionImageQualityText = 152,
  kCompressionAudioText = 153,
  kCompressionVideoText = 155,
  kCompressionImageSmallLabel = 174,
  kCompressionImageHighLabel = 175,
  kCompressionAudioSmallLabel = 176,
  kCompressionAudioHighLabel = 177,
  kCompressionVideoSmallLabel = 178,
  kCompressionVideoHighLabel = 179,
  kCompressionVideo = 722,
  kCompressionPresetList = 769,
  kCompressionSavePreset = 770,
  kCompressionSmart = 771,
  kCompressionJpeg = 772,
  kCompressionPng = 773,
  kCompressionPresetLabel = 1062,
  kSavePresetName = 781,
};

// The JPEG quality slider's range, in percent.
constexpr int kMinJpegQuality = 50;
constexpr int kMaxJpegQuality = 100;
// How many of the author's presets are kept.
constexpr std::size_t kMaxUserPresets = 5;

struct CompressionPreset {
  int imageQuality = 0;
  int audioBitrate = 0;
  int videoQuality = 0;
  int imageCompressionType = 0;
  std::wstring name;
};

class IPresetNameChecker {
public:
  virtual ~IPresetNameChecker() = default;
  // Whether the name is, exactly, the translated name of a built-in preset.
  virtual bool IsReservedName(const std::wstring& name) const = 0;
};

class IPublishCompression {
public:
  virtual ~IPublishCompression() = default;
  virtual void SetAudioControlsDisabled(bool disabled) = 0;
  virtual void SetImageCompressionType(int type) = 0;
  virtual void FillPresets(const std::vector<std::wstring>& names) = 0;
  virtual void SelectPreset(int data) = 0;
  virtual void SetImageQualityText(const std::wstring& text) = 0;
  virtual void SetAudioText(const std::wstring& text) = 0;
  virtual void SetVideoText(const std::wstring& text) = 0;
  virtual void SetImageQualityRange(int minimum, int maximum) = 0;
  virtual void SetAudioRange(int minimum, int maximum) = 0;
  virtual void SetVideoRange(int minimum, int maximum) = 0;
  virtual void SetImageQualityPosition(int position) = 0;
  virtual void SetAudioPosition(int position) = 0;
  virtual void SetVideoPosition(int position) = 0;
};

class IPublishControllerCompression {
public:
  virtual ~IPublishControllerCompression() = default;
  virtual void SetView(IPublishCompression* view) = 0;
  virtual void SetImageCompressionType(int type) = 0;
  virtual void SetJpegQuality(int quality) = 0;
  virtual void SetAudioIndex(int index) = 0;
  virtual void SetVideoIndex(int index) = 0;
  virtual void Initialize() = 0;
  virtual void OnPresetSelected(int data) = 0;
  virtual void OnSavePreset() = 0;
  virtual int GetPresetCount() const = 0;
  virtual std::wstring GetPresetName(int index) const = 0;
  virtual void AddUserPreset(const std::wstring& name) = 0;
  virtual void ApplyPreset(int index) = 0;
};

class CPublishControllerCompression : public IPublishControllerCompression, public IPresetNameChecker {
public:
  // The settings outlive the controller. Reads the presets at once.
  explicit CPublishControllerCompression(ICompressionSettingsStandalone& settings);

  void SetView(IPublishCompression* view) override { view_ = view; }
  void SetImageCompressionType(int type) override;
  void SetJpegQuality(int quality) override;
  void SetAudioIndex(int index) override;
  void SetVideoIndex(int index) override;
  void Initialize() override;
  void OnPresetSelected(int data) override;
  void OnSavePreset() override;
  int GetPresetCount() const override { return static_cast<int>(presets_.size()); }
  std::wstring GetPresetName(int index) const override { return GetPreset(index).name; }
  void AddUserPreset(const std::wstring& name) override;
  void ApplyPreset(int index) override;

  bool IsReservedName(const std::wstring& name) const override;

  // A copy of the preset; std::out_of_range for an index at or beyond GetPresetCount.
  CompressionPreset GetPreset(int index) const;
  // Rewrites the author's presets (at most five, the built-in ones never) under the presets key.
  bool SavePresets() const;
  void SetListener(IPublishControllerListener* listener, int cookie)
  {
    listener_ = listener;
    cookie_ = cookie;
  }

private:
  void LoadPresets();
  void FillPresetList();
  void Refresh();
  void SelectCustom();
  std::wstring AudioText() const;
  std::wstring VideoText() const;

  ICompressionSettingsStandalone& settings_;
  IPublishCompression* view_ = nullptr;
  IPublishControllerListener* listener_ = nullptr;
  int cookie_ = 1;
  std::vector<CompressionPreset> presets_;
  bool loaded_ = false;
};

// The name dialog's rules, without its window: OK is on only for a name that is not empty and
// not reserved, taken untrimmed.
class CSavePresetDlg {
public:
  explicit CSavePresetDlg(const IPresetNameChecker& checker) : checker_(checker) {}
  void OnNameChanged(const std::wstring& text) { name_ = text; }
  bool IsOkEnabled() const { return !name_.empty() && !checker_.IsReservedName(name_); }
  const std::wstring& GetName() const { return name_; }

private:
  const IPresetNameChecker& checker_;
  std::wstring name_;
};

}  // namespace publish
