#pragma once
// How assets are re-encoded when a quiz is published: audio bitrate, image compression,
// JPEG quality, video bitrate and frame rate. Kept in the settings file and the registry.

#include <string>

#include <boost/shared_ptr.hpp>

#include "kmtutils/reg_key.h"

namespace xmldoc {
class CXmlNode;
}

namespace libLumbrel {

// Image compression types and their text form.
constexpr int kImageCompressionPng = 0;
constexpr int kImageCompressionJpeg = 1;
constexpr int kImageCompressionSmart = 2;

// "png" 0, "jpeg" 1, "smart" 2, exact lower case; std::invalid_argument
// "Invalid image compression value" for anything else.
int ParseImageCompressionType(const std::wstring& text);
// std::invalid_argument "Invalid image compression type" for a value above 2.
std::wstring ImageCompressionTypeToString(int type);

class ICompressionSettings {
public:
  virtual int GetAudioBitrate() const = 0;
  // One of 32, 48, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320;
  // std::invalid_argument "Invalid bitrate" otherwise.
  virtual void SetAudioBitrate(int bitrate) = 0;
  virtual int GetImageCompressionType() const = 0;
  // std::invalid_argument "Invalid image compression type" above 2.
  virtual void SetImageCompressionType(int type) = 0;
  virtual int GetJpegQuality() const = 0;
  // std::out_of_range "Jpeg compression quality is out of range" above 100.
  virtual void SetJpegQuality(int quality) = 0;
  virtual int GetVideoQuality() const = 0;
  virtual void SetVideoQuality(int quality) = 0;
  virtual int GetFrameRate() const = 0;
  virtual void SetFrameRate(int frameRate) = 0;
  virtual ~ICompressionSettings() = default;
};

class CCompressionSettings : public ICompressionSettings {
public:
  CCompressionSettings() { ResetToDefaults(); }

  int GetAudioBitrate() const override { return audioBitrate_; }
  void SetAudioBitrate(int bitrate) override;
  int GetImageCompressionType() const override { return imageCompressionType_; }
  void SetImageCompressionType(int type) override;
  int GetJpegQuality() const override { return jpegQuality_; }
  void SetJpegQuality(int quality) override;
  int GetVideoQuality() const override { return videoQuality_; }
  void SetVideoQuality(int quality) override { videoQuality_ = quality; }
  int GetFrameRate() const override { return frameRate_; }
  void SetFrameRate(int frameRate) override { frameRate_ = frameRate; }

  // 96 kbit/s, JPEG quality 90, smart, 600, 24.
  void ResetToDefaults();

  // The attributes "audioBitrate", "imageCompressionType", "jpegQuality", "videoQuality",
  // "frameRate". Loading starts from the defaults; an absent or non-numeric attribute keeps
  // its default, an invalid value raises its setter's exception.
  void SaveToXml(xmldoc::CXmlNode& element) const;
  void LoadFromXml(const xmldoc::CXmlNode& element);

  // The values of the key parent\path. Saving: CRegistryException
  // "Unable to create registry key" or the failed value's text. Loading:
  // CRegistryException "Cannot open registry key"; missing values read as the defaults.
  void SaveToRegistry(const kmtutils::HKEY& parent, const std::wstring& path) const;
  void LoadFromRegistry(const kmtutils::HKEY& parent, const std::wstring& path);

private:
  int audioBitrate_ = 0;
  int jpegQuality_ = 0;
  int imageCompressionType_ = 0;
  int videoQuality_ = 0;
  int frameRate_ = 0;
};

}  // namespace libLumbrel
