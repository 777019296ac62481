#pragma once
// The application's compression settings: the quiz builder's five values with the program's
// defaults, the audio bitrates and video qualities the Compression page offers, and their
// place in the registry.

#include <array>
#include <string>

#include <kmtutils/reg_key.h>
#include <libLumbrel/compression_settings.h>

namespace publish {

class ICompressionSettingsStandalone {
public:
  virtual ~ICompressionSettingsStandalone() = default;
  virtual unsigned GetJpegQuality() const = 0;
  // The quiz builder checks the value and throws for one above 100.
  virtual void SetJpegQuality(unsigned quality) = 0;
  virtual int GetImageCompressionType() const = 0;
  // Checked by the quiz builder: 0 PNG, 1 JPEG, 2 smart.
  virtual void SetImageCompressionType(int type) = 0;
  virtual unsigned GetAudioBitrateCount() const = 0;
  // The index of the current bitrate in the audio table, 0 when it is not there.
  virtual unsigned GetAudioBitrateIndex() const = 0;
  virtual unsigned GetAudioBitrateAt(unsigned index) const = 0;
  virtual unsigned GetAudioBitrate() const = 0;
  virtual void SetAudioBitrateIndex(unsigned index) = 0;
  virtual unsigned GetVideoQualityCount() const = 0;
  virtual unsigned GetVideoQualityIndex() const = 0;
  virtual unsigned GetVideoQualityAt(unsigned index) const = 0;
  virtual unsigned GetVideoQuality() const = 0;
  virtual void SetVideoQualityIndex(unsigned index) = 0;
  virtual void ResetAudioBitrate() = 0;
  virtual void ResetVideoQuality() = 0;
  virtual libLumbrel::ICompressionSettings& GetCompressionSettings() = 0;
  virtual const libLumbrel::ICompressionSettings& GetCompressionSettings() const = 0;
  virtual void SetFrameRate(unsigned frameRate) = 0;
};

// kbit/s, in the order the Compression page lists them.
inline constexpr std::array<unsigned, 9> kAudioBitrates = {32, 48, 64, 96, 128, 160, 192, 256, 320};
inline constexpr std::array<unsigned, 21> kVideoQualities = {50,  100, 150, 200,  250,  300,  350,
                                                             400, 450, 500, 600,  700,  800,  900,
                                                             1000, 1200, 1500, 2000, 2500, 3000, 4000};
inline constexpr unsigned kDefaultAudioBitrate = 96;
inline constexpr unsigned kDefaultVideoQuality = 600;
inline constexpr unsigned kDefaultJpegQuality = 90;
inline constexpr int kDefaultImageCompressionType = libLumbrel::kImageCompressionSmart;
inline constexpr unsigned kDefaultVideoFrameRate = 24;

class CCompressionSettingsStandalone : public ICompressionSettingsStandalone {
public:
  CCompressionSettingsStandalone();

  unsigned GetJpegQuality() const override;
  void SetJpegQuality(unsigned quality) override;
  int GetImageCompressionType() const override;
  void SetImageCompressionType(int type) override;
  unsigned GetAudioBitrateCount() const override { return kAudioBitrates.size(); }
  unsigned GetAudioBitrateIndex() const override;
  // Index arguments must be below the table's count; std::out_of_range otherwise.
  unsigned GetAudioBitrateAt(unsigned index) const override { return kAudioBitrates.at(index); }
  unsigned GetAudioBitrate() const override;
  void SetAudioBitrateIndex(unsigned index) override;
  unsigned GetVideoQualityCount() const override { return kVideoQualities.size(); }
  unsigned GetVideoQualityIndex() const override;
  unsigned GetVideoQualityAt(unsigned index) const override { return kVideoQualities.at(index); }
  unsigned GetVideoQuality() const override;
  void SetVideoQualityIndex(unsigned index) override;
  void ResetAudioBitrate() override;
  void ResetVideoQuality() override;
  libLumbrel::ICompressionSettings& GetCompressionSettings() override { return settings_; }
  const libLumbrel::ICompressionSettings& GetCompressionSettings() const override { return settings_; }
  void SetFrameRate(unsigned frameRate) override;

  // The five values under root\path. Failures are ignored: a key that cannot be written is
  // left as it is, and one that cannot be read, or holds a value the quiz builder refuses,
  // leaves every value as it was.
  void SaveToRegistry(const kmtutils::HKEY& root, const std::wstring& path) const;
  void LoadFromRegistry(const kmtutils::HKEY& root, const std::wstring& path);

private:
  libLumbrel::CCompressionSettings settings_;
};

// A stored image compression type made valid: 0, 1 and 2 stay, anything else is 2 (smart).
unsigned ClampImageCompressionType(unsigned value);

}  // namespace publish
