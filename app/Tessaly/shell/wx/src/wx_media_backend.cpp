#include "shell/wx_media_backend.h"

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

#include <kmtutils/unicode.h>
#include <ui/wx_window.h>

#include "shell/direct_show.h"

namespace {

// How long examining a file may take before it counts as unplayable.
constexpr GstClockTime kDiscoverTimeout = 10 * GST_SECOND;

struct Discovered {
  std::wstring error;  // empty when the file can be played
  VideoSize size;
  bool video = false;
  bool audio = false;
  std::optional<std::int64_t> durationMs;
};

std::wstring TakeError(GError*& error, const wchar_t* fallback)
{
  std::wstring text = error && error->message ? kmtutils::DecodeUtf8(error->message) : fallback;
  g_clear_error(&error);
  return text;
}

Discovered Discover(const std::filesystem::path& file)
{
  Discovered found;
  GError* error = nullptr;
  if (!gst_init_check(nullptr, nullptr, &error)) {
    found.error = TakeError(error, L"The media engine cannot start.");
    return found;
  }
  gchar* uri = gst_filename_to_uri(file.c_str(), &error);
  if (!uri) {
    found.error = TakeError(error, L"The file name is not valid.");
    return found;
  }
  GstDiscoverer* discoverer = gst_discoverer_new(kDiscoverTimeout, &error);
  if (!discoverer) {
    g_free(uri);
    found.error = TakeError(error, L"The media engine cannot start.");
    return found;
  }
  GstDiscovererInfo* info = gst_discoverer_discover_uri(discoverer, uri, &error);
  g_free(uri);
  const GstDiscovererResult result = info ? gst_discoverer_info_get_result(info) : GST_DISCOVERER_ERROR;
  if (result != GST_DISCOVERER_OK) {
    const wchar_t* fallback = result == GST_DISCOVERER_MISSING_PLUGINS ? L"No decoder is installed for this file."
                              : result == GST_DISCOVERER_TIMEOUT       ? L"The file took too long to open."
                                                                       : L"The file cannot be played.";
    found.error = TakeError(error, fallback);
  } else {
    g_clear_error(&error);
    GList* videos = gst_discoverer_info_get_video_streams(info);
    for (GList* item = videos; item; item = item->next) {
      auto* stream = static_cast<GstDiscovererVideoInfo*>(item->data);
      if (gst_discoverer_video_info_is_image(stream)) continue;
      found.video = true;
      found.size = {static_cast<int>(gst_discoverer_video_info_get_width(stream)),
                    static_cast<int>(gst_discoverer_video_info_get_height(stream))};
      break;
    }
    gst_discoverer_stream_info_list_free(videos);
    GList* audios = gst_discoverer_info_get_audio_streams(info);
    found.audio = audios != nullptr;
    gst_discoverer_stream_info_list_free(audios);
    const GstClockTime duration = gst_discoverer_info_get_duration(info);
    if (GST_CLOCK_TIME_IS_VALID(duration) && duration > 0)
      found.durationMs = static_cast<std::int64_t>(duration / GST_MSECOND);
  }
  if (info) g_object_unref(info);
  g_object_unref(discoverer);
  return found;
}

}  // namespace

CWxMediaBackend::CWxMediaBackend(wxWindow* host)
{
  if (!host) throw CDirectShowException(L"create filter graph manager", win32::E_POINTER, L"There is no video window.");
  auto* control = new wxMediaCtrl();
  // Shown from the start, so that the toolkit gives it its own window before the video needs it.
  if (!control->Create(host, wxID_ANY, wxEmptyString, wxPoint(0, 0), host->GetClientSize(), 0,
                       wxMEDIABACKEND_GSTREAMER)) {
    delete control;
    throw CDirectShowException(L"create filter graph manager", win32::E_FAIL, L"The media engine cannot start.");
  }
  control_ = control;
  control_->SetBackgroundColour(*wxBLACK);
  control_->Bind(wxEVT_MEDIA_FINISHED, &CWxMediaBackend::OnFinished, this);
}

CWxMediaBackend::~CWxMediaBackend()
{
  control_->Unbind(wxEVT_MEDIA_FINISHED, &CWxMediaBackend::OnFinished, this);
  if (loaded_) control_->Stop();
  // The control holds the file; it goes now, not with its parent.
  control_->Destroy();
}

void CWxMediaBackend::OnFinished(wxMediaEvent& event)
{
  event.Skip();
  if (handler_) handler_(MediaEvent::Completed());
}

win32::HRESULT CWxMediaBackend::Result(bool ok, const wchar_t* failure)
{
  if (ok) return win32::S_OK;
  lastError_ = failure;
  return win32::E_FAIL;
}

win32::HRESULT CWxMediaBackend::Load(const std::filesystem::path& file)
{
  Unload();
  const Discovered found = Discover(file);
  if (!found.error.empty()) {
    lastError_ = found.error;
    return win32::E_FAIL;
  }
  if (!control_->Load(ui::ToWx(file.wstring()))) return Result(false, L"The file cannot be opened.");
  loaded_ = true;
  native_ = found.video ? found.size : VideoSize{};
  hasVideo_ = found.video;
  hasAudio_ = found.audio;
  discoveredDuration_ = found.durationMs;
  return win32::S_OK;
}

void CWxMediaBackend::Unload()
{
  if (loaded_) control_->Stop();
  loaded_ = false;
  native_ = {};
  hasVideo_ = hasAudio_ = false;
  discoveredDuration_.reset();
  pendingSeek_.reset();
}

win32::HRESULT CWxMediaBackend::Run()
{
  if (!loaded_) return Result(false, L"No file is open.");
  return Result(control_->Play(), L"The video cannot be played.");
}

win32::HRESULT CWxMediaBackend::Pause()
{
  if (!loaded_) return Result(false, L"No file is open.");
  return Result(control_->Pause(), L"The video cannot be paused.");
}

win32::HRESULT CWxMediaBackend::Stop()
{
  // Stopping with nothing open is already done.
  if (!loaded_) return win32::S_OK;
  return Result(control_->Stop(), L"The video cannot be stopped.");
}

win32::HRESULT CWxMediaBackend::Seek(std::int64_t milliseconds)
{
  if (!loaded_) return Result(false, L"No file is open.");
  const wxFileOffset before = control_->Tell();
  if (control_->Seek(milliseconds, wxFromStart) == wxInvalidOffset) return Result(false, L"The position cannot be set.");
  pendingSeek_ = PendingSeek{milliseconds, static_cast<std::int64_t>(before)};
  return win32::S_OK;
}

std::optional<std::int64_t> CWxMediaBackend::GetDuration()
{
  if (!loaded_) return std::nullopt;
  const wxFileOffset length = control_->Length();
  if (length > 0) return static_cast<std::int64_t>(length);
  return discoveredDuration_;
}

std::optional<std::int64_t> CWxMediaBackend::GetPosition()
{
  if (!loaded_) return std::nullopt;
  const wxFileOffset position = control_->Tell();
  if (pendingSeek_) {
    // The engine seeks in the background and answers the old position until it is done.
    if (position == pendingSeek_->from) return pendingSeek_->to;
    pendingSeek_.reset();
  }
  if (position < 0) return std::nullopt;
  return static_cast<std::int64_t>(position);
}

VideoSize CWxMediaBackend::GetHostSize(ui::HWND host)
{
  wxWindow* window = ui::ToWindow(host);
  if (!window) return {};
  const wxSize size = window->GetClientSize();
  return {size.x, size.y};
}

void CWxMediaBackend::PlaceVideo(ui::HWND host, std::optional<VideoRect> rect)
{
  if (!rect) {
    control_->Hide();
    return;
  }
  wxWindow* window = ui::ToWindow(host);
  if (window && control_->GetParent() != window) control_->Reparent(window);
  control_->SetSize(rect->x, rect->y, rect->width, rect->height);
  control_->Show();
}
