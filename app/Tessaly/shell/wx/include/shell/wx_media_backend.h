#pragma once
// The media engine over the toolkit's media control (GStreamer on GTK). The control lives in
// the host panel given at creation and is placed inside it as the player asks. Files are
// examined first (GStreamer's discoverer), so a file that cannot be played fails when it is
// loaded, and its video size is known at once.

#include <wx/mediactrl.h>

#include "shell/media_backend.h"

class CWxMediaBackend : public IMediaBackend {
public:
  // Throws CDirectShowException "create filter graph manager" when the control cannot start.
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

  wxMediaCtrl* GetControl() const { return control_; }

private:
  win32::HRESULT Result(bool ok, const wchar_t* failure);
  void OnFinished(wxMediaEvent& event);

  wxMediaCtrl* control_ = nullptr;
  EventHandler handler_;
  bool loaded_ = false;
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
