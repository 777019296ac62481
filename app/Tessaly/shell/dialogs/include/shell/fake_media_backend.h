#pragma once
// A media engine for tests: records every call as a line ("Load <path>", "Run", "Seek 1500",
// "Place 440x330 at 35,0", ...), answers from what the test set and raises the events the
// test asks for.

#include <map>
#include <memory>
#include <vector>

#include "shell/media_backend.h"

class CFakeMediaBackend : public IMediaBackend {
public:
  // The answers; a failure is set per call name ("Load", "Run", "Pause", "Stop", "Seek").
  void FailWith(const std::wstring& call, win32::HRESULT code) { failures_[call] = code; }
  void SetErrorText(std::wstring text) { errorText_ = std::move(text); }
  void SetDuration(std::optional<std::int64_t> milliseconds) { duration_ = milliseconds; }
  void SetPosition(std::optional<std::int64_t> milliseconds) { position_ = milliseconds; }
  void SetNativeVideoSize(VideoSize size) { native_ = size; }
  void SetHasVideo(bool has) { hasVideo_ = has; }
  void SetHasAudio(bool has) { hasAudio_ = has; }
  void SetHostSize(VideoSize size) { host_ = size; }

  // Sends the event to the handler, as the engine would.
  void Raise(const MediaEvent& event);

  const std::vector<std::wstring>& Calls() const { return *calls_; }
  void ClearCalls() { calls_->clear(); }
  // The same record, readable after the engine is gone.
  std::shared_ptr<const std::vector<std::wstring>> CallLog() const { return calls_; }
  bool HasHandler() const { return static_cast<bool>(handler_); }

  void SetEventHandler(EventHandler handler) override { handler_ = std::move(handler); }
  win32::HRESULT Load(const std::filesystem::path& file) override;
  void Unload() override { calls_->push_back(L"Unload"); }
  win32::HRESULT Run() override { return Record(L"Run"); }
  win32::HRESULT Pause() override { return Record(L"Pause"); }
  win32::HRESULT Stop() override { return Record(L"Stop"); }
  win32::HRESULT Seek(std::int64_t milliseconds) override;
  std::optional<std::int64_t> GetDuration() override { return duration_; }
  std::optional<std::int64_t> GetPosition() override { return position_; }
  VideoSize GetNativeVideoSize() override { return native_; }
  bool HasVideo() override { return hasVideo_; }
  bool HasAudio() override { return hasAudio_; }
  VideoSize GetHostSize(ui::HWND) override { return host_; }
  void PlaceVideo(ui::HWND host, std::optional<VideoRect> rect) override;
  std::wstring GetLastErrorText() override { return errorText_; }

private:
  win32::HRESULT Record(const std::wstring& call, const std::wstring& line = {});

  EventHandler handler_;
  std::map<std::wstring, win32::HRESULT> failures_;
  std::wstring errorText_;
  std::optional<std::int64_t> duration_;
  std::optional<std::int64_t> position_;
  VideoSize native_;
  bool hasVideo_ = false;
  bool hasAudio_ = false;
  VideoSize host_;
  std::shared_ptr<std::vector<std::wstring>> calls_ = std::make_shared<std::vector<std::wstring>>();
};
