#pragma once
// The client of the media conversion server: converts a sound or video file into SWF, FLV, MP3
// or WAV, passing the server's progress to listeners and its failures on as CMediaConvError.

#include <cstdint>
#include <memory>
#include <string>

#include "libmediaconv/MediaConvError.h"

namespace libmediaconv {

// Output formats.
enum : int { kFormatSwf = 0, kFormatFlv = 1, kFormatMp3 = 2, kFormatWav = 3 };

class IMediaEncoderEventListener {
public:
  virtual ~IMediaEncoderEventListener() = default;
  virtual void OnProgress(double progress) = 0;
};

class IMediaEncoder {
public:
  virtual ~IMediaEncoder() = default;
  virtual void RemoveListener(IMediaEncoderEventListener* listener) = 0;
  virtual void AddListener(IMediaEncoderEventListener* listener) = 0;
  virtual void Convert() = 0;
  virtual void SetSourceFile(const std::wstring& path) = 0;
  virtual void SetDestinationFile(const std::wstring& path) = 0;
  virtual void SetAudioBitrate(unsigned value) = 0;
  virtual void SetVideoBitrate(unsigned value) = 0;
  virtual void SetVideoFrameRate(float value) = 0;
  virtual void SetVideoSize(unsigned width, unsigned height) = 0;
  virtual void SetOutputFormat(int format) = 0;
  virtual std::wstring GetSourceFile() = 0;
  virtual std::wstring GetDestinationFile() = 0;
  virtual std::uint16_t GetAudioBitrate() = 0;
  virtual std::uint16_t GetVideoBitrate() = 0;
  virtual float GetVideoFrameRate() = 0;
  virtual std::uint16_t GetVideoWidth() = 0;
  virtual std::uint16_t GetVideoHeight() = 0;
  virtual int GetOutputFormat() = 0;
  virtual void Cancel() = 0;
};

// One server object and one event connection for its whole life; any number of conversions
// in sequence. Throws CMediaConvError "Cannot create MediaEncoder instance" when the server
// cannot be created.
class CMediaEncoder : public IMediaEncoder {
public:
  CMediaEncoder();
  ~CMediaEncoder() override;
  CMediaEncoder(const CMediaEncoder&) = delete;
  CMediaEncoder& operator=(const CMediaEncoder&) = delete;

  void RemoveListener(IMediaEncoderEventListener* listener) override;
  void AddListener(IMediaEncoderEventListener* listener) override;
  void Convert() override;
  void SetSourceFile(const std::wstring& path) override;
  void SetDestinationFile(const std::wstring& path) override;
  void SetAudioBitrate(unsigned value) override;
  void SetVideoBitrate(unsigned value) override;
  void SetVideoFrameRate(float value) override;
  void SetVideoSize(unsigned width, unsigned height) override;
  void SetOutputFormat(int format) override;
  std::wstring GetSourceFile() override;
  std::wstring GetDestinationFile() override;
  std::uint16_t GetAudioBitrate() override;
  std::uint16_t GetVideoBitrate() override;
  float GetVideoFrameRate() override;
  std::uint16_t GetVideoWidth() override;
  std::uint16_t GetVideoHeight() override;
  int GetOutputFormat() override;
  void Cancel() override;

  class CExeImpl;

private:
  CExeImpl* impl_;
};

// Sets the byte 19 before the first "video" in the first 1024 bytes of a SWF output to 1.
// Only for output format 0 and an uncompressed ("FWS") file, and only when that byte lies
// past the movie header; anything else, a missing file included, leaves the file as it is.
void PatchSwfVideoHeader(const std::wstring& path, int outputFormat);

}  // namespace libmediaconv
