#pragma once
// Video playback inside a host window over a media engine (IMediaBackend). Failures throw
// CDirectShowException with the failing step's name, the code and the engine's text. Engine
// events are queued and announced on the UI thread; the owner drains them with HandleEvents.
// Positions are seconds here.

#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "shell/media_backend.h"

class CDirectShowException : public std::exception {
public:
  CDirectShowException(std::wstring step, win32::HRESULT code, const std::wstring& systemText);

  const std::wstring& GetStep() const { return step_; }
  win32::HRESULT GetCode() const { return code_; }
  // "<step> 0x<8 lower-case hex digits> <system text>", at most 1023 characters.
  const std::wstring& GetText() const { return text_; }
  const char* what() const noexcept override { return what_.c_str(); }

private:
  std::wstring step_;
  win32::HRESULT code_;
  std::wstring text_;
  std::string what_;
};

// Called on the UI thread with the instance value whenever events are queued.
using GraphNotifyHandler = std::function<void(long instance)>;

class IDirectShow {
public:
  virtual ~IDirectShow() = default;
  virtual void SetNotifyWindow(GraphNotifyHandler handler, long instance) = 0;
  // Drains the queued events: a completion sets *completed (cleared first); an error throws
  // "error abort" with its code and leaves the later events queued.
  virtual void HandleEvents(bool* completed) = 0;
  virtual void Run() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual bool HasVideo() = 0;
  virtual bool HasAudio() = 0;
};

class CDirectShow : public IDirectShow {
public:
  // Throws "create filter graph manager" without an engine.
  explicit CDirectShow(std::unique_ptr<IMediaBackend> backend);
  ~CDirectShow() override;
  CDirectShow(const CDirectShow&) = delete;
  CDirectShow& operator=(const CDirectShow&) = delete;

  void SetNotifyWindow(GraphNotifyHandler handler, long instance) override;
  void HandleEvents(bool* completed) override;
  void Run() override;
  void Pause() override;
  void Stop() override;
  bool HasVideo() override;
  bool HasAudio() override;

  // True only for a known duration greater than 0.
  virtual bool GetDuration(double& seconds);
  // True for a known position of 0 or more.
  virtual bool GetCurrentPosition(double& seconds);
  // Seeks to the absolute position (milliseconds, truncated); false when the engine refuses.
  virtual bool SetCurrentPosition(double seconds);

protected:
  IMediaBackend& Backend() { return *backend_; }
  [[noreturn]] void Fail(const wchar_t* step, win32::HRESULT code);

private:
  // Shared with the engine's handler and the posted announcements, which may outlive us.
  struct Events {
    std::mutex mutex;
    std::deque<MediaEvent> queue;
    GraphNotifyHandler handler;
    long instance = 0;
  };

  std::unique_ptr<IMediaBackend> backend_;
  std::shared_ptr<Events> events_;
};

class CDirectShowCommon : public CDirectShow {
public:
  explicit CDirectShowCommon(std::unique_ptr<IMediaBackend> backend);

  // Where a video of the native size is shown in a host of the given client size: as large
  // as fits with its aspect ratio, centred, a side within 3 pixels of the host's taking the
  // host's. Nothing for a native size of 0.
  static std::optional<VideoRect> ComputeVideoRect(VideoSize host, VideoSize native);

  // Places the video in the host (none takes it out of its host). Without video the host is
  // left alone.
  void AttachVideoWindow(ui::HWND host);
  ui::HWND GetVideoHost() const { return host_; }

private:
  ui::HWND host_ = nullptr;
};

class IDirectShowPlayer {
public:
  virtual ~IDirectShowPlayer() = default;
  virtual bool IsOpen() = 0;
  virtual void Open(ui::HWND host, const std::filesystem::path& file, const std::filesystem::path& workFolder,
                    bool startPaused) = 0;
  virtual void Close() = 0;
};

class CDirectShowPlayer : public CDirectShowCommon, public IDirectShowPlayer {
public:
  explicit CDirectShowPlayer(std::unique_ptr<IMediaBackend> backend);
  ~CDirectShowPlayer() override;

  bool IsOpen() override { return open_; }
  // Only an absolute path that is, links resolved, a regular file inside the work folder is
  // opened; anything else throws "render file" with E_ACCESSDENIED and nothing is loaded.
  void Open(ui::HWND host, const std::filesystem::path& file, const std::filesystem::path& workFolder,
            bool startPaused) override;
  void Close() override;

private:
  bool open_ = false;
};

// The file as the engine should load it: the real path of file when it is absolute and a
// regular file inside workFolder (links resolved); nothing otherwise.
std::optional<std::filesystem::path> ResolveVideoInWorkFolder(const std::filesystem::path& file,
                                                              const std::filesystem::path& workFolder);
