#pragma once
// What video playback needs of a media engine: open a file, run, pause, stop, seek, the
// duration and position, the native video size and whether there is video or audio, and a
// video surface placed inside a host window. Positions are milliseconds here.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <ui/owner_window.h>
#include <win32/constants.h>

struct VideoSize {
  int width = 0;
  int height = 0;
  bool operator==(const VideoSize&) const = default;
};

struct VideoRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const VideoRect&) const = default;
};

struct MediaEvent {
  enum class Kind { kCompleted, kError };
  Kind kind = Kind::kCompleted;
  // For errors: the failure's code and the engine's text for it.
  win32::HRESULT code = win32::S_OK;
  std::wstring text;

  static MediaEvent Completed() { return {Kind::kCompleted, win32::S_OK, {}}; }
  static MediaEvent Error(win32::HRESULT code, std::wstring text) { return {Kind::kError, code, std::move(text)}; }
};

class IMediaBackend {
public:
  using EventHandler = std::function<void(const MediaEvent&)>;

  virtual ~IMediaBackend() = default;

  // Called for every event as it happens, from whichever thread the engine uses.
  virtual void SetEventHandler(EventHandler handler) = 0;

  // Opens the file (a local path, never an address). Failures answer a failing code; the
  // engine's text for the last failure is GetLastErrorText.
  virtual win32::HRESULT Load(const std::filesystem::path& file) = 0;
  // Drops the file, if any.
  virtual void Unload() = 0;
  virtual win32::HRESULT Run() = 0;
  virtual win32::HRESULT Pause() = 0;
  virtual win32::HRESULT Stop() = 0;
  virtual win32::HRESULT Seek(std::int64_t milliseconds) = 0;
  // Nothing while unknown.
  virtual std::optional<std::int64_t> GetDuration() = 0;
  virtual std::optional<std::int64_t> GetPosition() = 0;

  // 0 x 0 without video.
  virtual VideoSize GetNativeVideoSize() = 0;
  virtual bool HasVideo() = 0;
  virtual bool HasAudio() = 0;

  // The host's client size, and the video surface placed at rect inside it, or taken out of
  // it (no rect).
  virtual VideoSize GetHostSize(ui::HWND host) = 0;
  virtual void PlaceVideo(ui::HWND host, std::optional<VideoRect> rect) = 0;

  virtual std::wstring GetLastErrorText() = 0;
};
