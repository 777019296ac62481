#pragma once
// The media engine of the toolkit's platform: a GStreamer player (playbin) drawing into a
// window of its own inside the host panel given at creation, placed there as the player asks.
// Files are examined first (GStreamer's discoverer), so a file that cannot be played fails
// when it is loaded and its video size is known at once; what goes wrong while it plays (a
// damaged stream, a decoder that gives up) reaches the player as an error event with
// GStreamer's text, as the end of the video does.

#include <cstdint>
#include <optional>
#include <string>

#include <wx/window.h>

#include "shell/media_backend.h"

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

class CWxMediaBackend : public IMediaBackend {
public:
  // Throws CDirectShowException "create filter graph manager" when the engine cannot start.
  explicit CWxMediaBackend(wxWindow* host);
  ~CWxMediaBackend() override;
  CWxMediaBackend(const CWxMediaBackend&) = delete;
  CWxMediaBackend& operator=(const CWxMediaBackend&) = delete;

  void SetEventHandler(EventHandler handler) override { handler_ = std::move(handler); }
  win32::HRESULT Load(const std::filesystem::path& file) override;
  void Unload() override;
  win32::HRESULT Run() override;
  win32::HRESULT Pause() override;
  win32::HRESULT Stop() override;
  win32::HRESULT Seek(std::int64_t milliseconds) override;
  std::optional<std::int64_t> GetDuration() override;
  std::optional<std::int64_t> GetPosition() override;
  VideoSize GetNativeVideoSize() override { return native_; }
  bool HasVideo() override { return hasVideo_; }
  bool HasAudio() override { return hasAudio_; }
  VideoSize GetHostSize(ui::HWND host) override;
  void PlaceVideo(ui::HWND host, std::optional<VideoRect> rect) override;
  std::wstring GetLastErrorText() override { return lastError_; }

  // The window the video is drawn in, and the player's pipeline (tests post to its bus).
  wxWindow* GetVideoWindow() const { return video_; }
  GstElement* GetPipeline() const { return playbin_; }

private:
  static int OnBusMessage(GstBus* bus, GstMessage* message, void* self);
  void OnBusMessage(GstMessage* message);
  // The state change, and the engine's text of the error that made it fail.
  win32::HRESULT ChangeState(int state, const wchar_t* failure);
  void AttachVideoWindow();
  void OnPaint(wxPaintEvent& event);

  wxWindow* video_ = nullptr;
  GstElement* playbin_ = nullptr;
  unsigned busWatch_ = 0;
  EventHandler handler_;
  bool loaded_ = false;
  // One error is told for each run: the engine often follows the first with its echoes.
  bool errorTold_ = false;
  VideoSize native_;
  bool hasVideo_ = false;
  bool hasAudio_ = false;
  std::optional<std::int64_t> discoveredDuration_;
  struct PendingSeek {
    std::int64_t to;
    std::int64_t from;
  };
  std::optional<PendingSeek> pendingSeek_;
  std::wstring lastError_;
};
