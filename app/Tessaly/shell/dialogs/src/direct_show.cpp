/*
 * Drives a media engine through IMediaBackend, turning failing codes into CDirectShowException and
 * milliseconds into seconds. Engine events may come from any thread: they are queued under a lock,
 * a notification is posted to the UI thread, and the owner then calls HandleEvents to drain the
 * queue. On top of that, the video is fitted into a host window, and the player opens only files
 * that resolve to a place inside the work folder. The queue is shared with the engine's callback
 * through weak pointers, so late events find nothing once the object is gone.
 */
#include "shell/direct_show.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <system_error>

#include <kmtutils/unicode.h>
#include <ui/timers.h>

namespace {

// The longest exception text, as the system's fixed buffer allowed.
constexpr std::size_t kMaxExceptionText = 1023;
// A side this close to the host's takes the host's.
constexpr int kSnapPixels = 3;
constexpr const wchar_t* kAccessDeniedText = L"Access is denied.";

// A refused file reads "render file 0x80070005 Access is denied." The length limit applies to the
// whole text, so a long system text loses its end.
std::wstring FormatException(const std::wstring& step, win32::HRESULT code, const std::wstring& systemText)
{
  wchar_t hex[16];
  std::swprintf(hex, 16, L"0x%.8x", static_cast<unsigned>(code));
  std::wstring text = step + L" " + hex + L" " + systemText;
  if (text.size() > kMaxExceptionText) text.resize(kMaxExceptionText);
  return text;
}

int RoundHalfUp(double value) { return static_cast<int>(std::floor(value + 0.5)); }

// Hides thin bars left by rounding or nearly equal shapes: in a host 640 wide, 638 becomes 640
// while 636 stays.
int Snap(int size, int hostSize) { return std::abs(hostSize - size) <= kSnapPixels ? hostSize : size; }

// Compares whole path parts, so a folder "work" does not match "work2". Both paths must already be
// canonical, as links and ".." are not resolved here. The folder itself does not count as inside.
bool IsInside(const std::filesystem::path& file, const std::filesystem::path& folder)
{
  auto f = file.begin();
  for (const auto& part : folder) {
    if (part.empty()) continue;  // a trailing separator
    if (f == file.end() || *f != part) return false;
    ++f;
  }
  return f != file.end();
}

}  // namespace

// The later members read step_, since the parameter has been moved from by then.
CDirectShowException::CDirectShowException(std::wstring step, win32::HRESULT code, const std::wstring& systemText)
    : step_(std::move(step)), code_(code), text_(FormatException(step_, code, systemText)),
      what_(kmtutils::EncodeUtf8(text_))
{
}

// --- CDirectShow ---

CDirectShow::CDirectShow(std::unique_ptr<IMediaBackend> backend)
    : backend_(std::move(backend)), events_(std::make_shared<Events>())
{
  if (!backend_) throw CDirectShowException(L"create filter graph manager", win32::E_FAIL, L"");
  std::weak_ptr<Events> weak = events_;
  backend_->SetEventHandler([weak](const MediaEvent& event) {
    const auto events = weak.lock();
    if (!events) return;
    {
      // The event is stored before the UI thread is told, so it is there when the owner looks.
      // Without timers it simply waits for the next HandleEvents.
      std::lock_guard lock(events->mutex);
      events->queue.push_back(event);
    }
    ui::ITimers* timers = ui::GetTimers();
    if (!timers) return;
    // The owner hears of it on the UI thread, once it is back in its message loop.
    timers->PostToUiThread([weak] {
      const auto alive = weak.lock();
      if (!alive) return;
      // The handler is copied under the lock but called outside it, so that it can call
      // HandleEvents, which takes the same lock.
      GraphNotifyHandler handler;
      long instance = 0;
      {
        std::lock_guard lock(alive->mutex);
        handler = alive->handler;
        instance = alive->instance;
      }
      if (handler) handler(instance);
    });
  });
}

CDirectShow::~CDirectShow()
{
  // The handler goes first so that stopping raises no further event here. Stop is called on the
  // engine directly and its code ignored, because the throwing Stop has no place in a destructor.
  backend_->SetEventHandler(nullptr);
  backend_->Stop();
}

// Does not return. The text is the engine's for its last failure, so no other engine call should
// come between the failing one and this.
void CDirectShow::Fail(const wchar_t* step, win32::HRESULT code)
{
  throw CDirectShowException(step, code, backend_->GetLastErrorText());
}

void CDirectShow::SetNotifyWindow(GraphNotifyHandler handler, long instance)
{
  std::lock_guard lock(events_->mutex);
  events_->handler = std::move(handler);
  events_->instance = instance;
}

// Takes events until the queue is empty. An error is removed before it is thrown, so it is
// reported once; events behind it stay queued for the next call, and completed may already be
// true.
void CDirectShow::HandleEvents(bool* completed)
{
  if (completed) *completed = false;
  for (;;) {
    MediaEvent event;
    {
      std::lock_guard lock(events_->mutex);
      if (events_->queue.empty()) return;
      event = std::move(events_->queue.front());
      events_->queue.pop_front();
    }
    if (event.kind == MediaEvent::Kind::kCompleted) {
      if (completed) *completed = true;
    } else {
      throw CDirectShowException(L"error abort", event.code, event.text);
    }
  }
}

void CDirectShow::Run()
{
  if (const auto hr = backend_->Run(); win32::FAILED(hr)) Fail(L"run graph", hr);
}

void CDirectShow::Pause()
{
  if (const auto hr = backend_->Pause(); win32::FAILED(hr)) Fail(L"pause graph", hr);
}

void CDirectShow::Stop()
{
  if (const auto hr = backend_->Stop(); win32::FAILED(hr)) Fail(L"stop graph", hr);
}

bool CDirectShow::HasVideo() { return backend_->HasVideo(); }
bool CDirectShow::HasAudio() { return backend_->HasAudio(); }

bool CDirectShow::GetDuration(double& seconds)
{
  const auto duration = backend_->GetDuration();
  // Zero counts as unknown, so a successful answer can be divided by. For a position, zero is
  // valid: it is the start.
  if (!duration || *duration <= 0) return false;
  seconds = static_cast<double>(*duration) / 1000.0;
  return true;
}

bool CDirectShow::GetCurrentPosition(double& seconds)
{
  const auto position = backend_->GetPosition();
  if (!position || *position < 0) return false;
  seconds = static_cast<double>(*position) / 1000.0;
  return true;
}

bool CDirectShow::SetCurrentPosition(double seconds)
{
  // A position that is no number (or out of range) would make the conversion undefined.
  if (!std::isfinite(seconds) || std::abs(seconds) > 9.0e12) return false;
  // Fractions of a millisecond are cut off: 1.2345 seconds seeks to 1234.
  const auto milliseconds = static_cast<std::int64_t>(seconds * 1000.0);
  return win32::SUCCEEDED(backend_->Seek(milliseconds));
}

// --- CDirectShowCommon ---

CDirectShowCommon::CDirectShowCommon(std::unique_ptr<IMediaBackend> backend) : CDirectShow(std::move(backend)) {}

// The larger of the two ratios is the scale, so the picture fits both ways and keeps its shape. A
// 640x480 video in a 440x300 host has ratios 1.45 and 1.6; 1.6 gives 400x300, centred at 20,0.
std::optional<VideoRect> CDirectShowCommon::ComputeVideoRect(VideoSize host, VideoSize native)
{
  if (native.width <= 0 || native.height <= 0) return std::nullopt;
  const int W = std::max(host.width, 0);
  const int H = std::max(host.height, 0);
  // An empty host would mean dividing by zero, so it gets an empty rectangle at its middle.
  if (W == 0 || H == 0) return VideoRect{W / 2, H / 2, 0, 0};
  const double scale = std::max(static_cast<double>(native.height) / H, static_cast<double>(native.width) / W);
  const int width = Snap(RoundHalfUp(native.width / scale), W);
  const int height = Snap(RoundHalfUp(native.height / scale), H);
  return VideoRect{(W - width) / 2, (H - height) / 2, width, height};
}

void CDirectShowCommon::AttachVideoWindow(ui::HWND host)
{
  // Another host, or none, first takes the surface out of the old one. The same host falls through
  // and is placed again, which picks up a changed size.
  if (host_ && host_ != host) {
    Backend().PlaceVideo(host_, std::nullopt);
    host_ = nullptr;
  }
  if (!host) return;
  const auto rect = ComputeVideoRect(Backend().GetHostSize(host), Backend().GetNativeVideoSize());
  if (!rect) return;
  Backend().PlaceVideo(host, rect);
  host_ = host;
}

// --- CDirectShowPlayer ---

CDirectShowPlayer::CDirectShowPlayer(std::unique_ptr<IMediaBackend> backend)
    : CDirectShowCommon(std::move(backend))
{
}

// Runs before the base destructor, while the engine still exists to take the surface out of the
// host.
CDirectShowPlayer::~CDirectShowPlayer() { AttachVideoWindow(nullptr); }

void CDirectShowPlayer::Open(ui::HWND host, const std::filesystem::path& file, const std::filesystem::path& workFolder,
                             bool startPaused)
{
  // Checked before anything is touched, so a refused file leaves the current video as it was. The
  // resolved path, not the given one, is what gets loaded.
  const auto resolved = ResolveVideoInWorkFolder(file, workFolder);
  if (!resolved) throw CDirectShowException(L"render file", win32::E_ACCESSDENIED, kAccessDeniedText);
  // Stays false until every step has succeeded, so an exception on the way leaves the player
  // marked as not open.
  open_ = false;
  Stop();
  Backend().Unload();
  if (const auto hr = Backend().Load(*resolved); win32::FAILED(hr)) Fail(L"render file", hr);
  // Has to follow Load, because the placement needs the new file's native size.
  AttachVideoWindow(host);
  if (startPaused)
    Pause();
  else
    Run();
  open_ = true;
}

void CDirectShowPlayer::Close()
{
  Stop();
  Backend().Unload();
  open_ = false;
  AttachVideoWindow(nullptr);
}

std::optional<std::filesystem::path> ResolveVideoInWorkFolder(const std::filesystem::path& file,
                                                              const std::filesystem::path& workFolder)
{
  if (!file.is_absolute() || workFolder.empty()) return std::nullopt;
  std::error_code error;
  // Resolves links and "..", so a link in the work folder that leads elsewhere is judged by its
  // target. A missing file fails here and gives no path.
  const auto real = std::filesystem::canonical(file, error);
  if (error) return std::nullopt;
  const auto folder = std::filesystem::canonical(workFolder, error);
  if (error) return std::nullopt;
  if (!std::filesystem::is_regular_file(std::filesystem::status(real, error)) || error) return std::nullopt;
  if (!IsInside(real, folder)) return std::nullopt;
  return real;
}
