/*
 * Plays a media file through GStreamer's playbin, drawing into a child window of the host. Load
 * examines the file first and then brings the pipeline to paused; Run, Pause and Seek refuse to
 * work until that has succeeded. Messages on the player's bus are turned into handler events on
 * the UI thread. Failing calls return E_FAIL and leave their reason as text in lastError_.
 */
#include "shell/wx_media_backend.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>
#include <gst/video/videooverlay.h>
#include <gtk/gtk.h>

#include <wx/dcclient.h>

#include <kmtutils/unicode.h>
#include <ui/wx_window.h>

#include "shell/direct_show.h"

namespace {

// How long examining a file may take before it counts as unplayable.
constexpr GstClockTime kDiscoverTimeout = 10 * GST_SECOND;

// What Discover learns about a file before the player touches it; the other fields count only when
// error is empty.
struct Discovered {
  std::wstring error;  // empty when the file can be played
  VideoSize size;
  bool video = false;
  bool audio = false;
  std::optional<std::int64_t> durationMs;
};

// Takes over the GError: its text is decoded, then it is freed and the caller's pointer set to
// null, so the variable can be used again. The fallback serves when there is no error or it
// carries no message.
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
  // No info at all is handled like a file that cannot be played.
  const GstDiscovererResult result = info ? gst_discoverer_info_get_result(info) : GST_DISCOVERER_ERROR;
  if (result != GST_DISCOVERER_OK) {
    // These sentences are used only when the discoverer left no message of its own.
    const wchar_t* fallback = result == GST_DISCOVERER_MISSING_PLUGINS ? L"No decoder is installed for this file."
                              : result == GST_DISCOVERER_TIMEOUT       ? L"The file took too long to open."
                                                                       : L"The file cannot be played.";
    found.error = TakeError(error, fallback);
  } else {
    // An error may be set beside a good result; it is freed here, as TakeError is not reached on
    // this path.
    g_clear_error(&error);
    GList* videos = gst_discoverer_info_get_video_streams(info);
    for (GList* item = videos; item; item = item->next) {
      auto* stream = static_cast<GstDiscovererVideoInfo*>(item->data);
      // Still images, such as the cover picture in a music file, are listed as video streams too.
      // Skipping them keeps such a file audio only.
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
    // GStreamer counts in nanoseconds: 2500000000 becomes 2500 ms. An unknown or zero duration
    // leaves durationMs empty.
    const GstClockTime duration = gst_discoverer_info_get_duration(info);
    if (GST_CLOCK_TIME_IS_VALID(duration) && duration > 0)
      found.durationMs = static_cast<std::int64_t>(duration / GST_MSECOND);
  }
  if (info) g_object_unref(info);
  g_object_unref(discoverer);
  return found;
}

// The engine's own sentence of an error message.
std::wstring ErrorText(GstMessage* message)
{
  GError* error = nullptr;
  gchar* debug = nullptr;
  gst_message_parse_error(message, &error, &debug);
  g_free(debug);
  return TakeError(error, L"The video cannot be played.");
}

}  // namespace

CWxMediaBackend::CWxMediaBackend(wxWindow* host)
{
  if (!host) throw CDirectShowException(L"create filter graph manager", win32::E_POINTER, L"There is no video window.");
  GError* error = nullptr;
  if (!gst_init_check(nullptr, nullptr, &error))
    throw CDirectShowException(L"create filter graph manager", win32::E_FAIL,
                               TakeError(error, L"The media engine cannot start."));
  playbin_ = gst_element_factory_make("playbin", nullptr);
  if (!playbin_)
    throw CDirectShowException(L"create filter graph manager", win32::E_FAIL,
                               L"The media engine has no player (GStreamer's playbin is missing).");
  // A new element has a floating reference; sinking it makes this object an owner, which the
  // destructor's unref balances.
  gst_object_ref_sink(playbin_);
  GstBus* bus = gst_element_get_bus(playbin_);
  // The bus is watched from the toolkit's main loop, so its messages arrive on the UI thread.
  busWatch_ = gst_bus_add_watch(bus, &CWxMediaBackend::OnBusMessage, this);
  // The watch keeps its own reference to the bus, so this one can go.
  gst_object_unref(bus);

  // The engine draws into this window's own X window; the toolkit must not paint over it.
  video_ = new wxWindow(host, wxID_ANY, wxPoint(0, 0), host->GetClientSize(), wxBORDER_NONE);
  video_->SetBackgroundStyle(wxBG_STYLE_PAINT);
  video_->Bind(wxEVT_PAINT, &CWxMediaBackend::OnPaint, this);
  AttachVideoWindow();
}

// The order matters: no paint handler may reach the player while it goes away, and the pipeline
// must have stopped drawing before its window is destroyed.
CWxMediaBackend::~CWxMediaBackend()
{
  video_->Unbind(wxEVT_PAINT, &CWxMediaBackend::OnPaint, this);
  // Stopped to the end, so the file is let go now, not with the window.
  gst_element_set_state(playbin_, GST_STATE_NULL);
  // A message still waiting on the bus would otherwise call back into a destroyed object.
  if (busWatch_ != 0) g_source_remove(busWatch_);
  gst_object_unref(playbin_);
  video_->Destroy();
}

// Gives the X window of video_ to playbin as the place to draw. It has to run again whenever
// video_ gets another parent, as PlaceVideo does. The widget is realized first because it has no
// GdkWindow, and so no X id, before that.
void CWxMediaBackend::AttachVideoWindow()
{
  auto* widget = static_cast<GtkWidget*>(video_->GetHandle());
  if (!widget) return;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_widget_set_double_buffered(widget, FALSE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_widget_realize(widget);
  GdkWindow* window = gtk_widget_get_window(widget);
  // Elsewhere than on X the sink opens a window of its own.
  if (!window || !GDK_IS_X11_WINDOW(window)) return;
  gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(playbin_),
                                      static_cast<guintptr>(gdk_x11_window_get_xid(window)));
}

void CWxMediaBackend::OnPaint(wxPaintEvent&)
{
  // wx wants a wxPaintDC created in every paint handler, also when the engine does the drawing.
  wxPaintDC dc(video_);
  if (loaded_ && hasVideo_) {
    // The engine does not draw again by itself while paused.
    gst_video_overlay_expose(GST_VIDEO_OVERLAY(playbin_));
    return;
  }
  dc.SetBackground(*wxBLACK_BRUSH);
  dc.Clear();
}

int CWxMediaBackend::OnBusMessage(GstBus*, GstMessage* message, void* self)
{
  static_cast<CWxMediaBackend*>(self)->OnBusMessage(message);
  // TRUE keeps the watch installed; FALSE would remove it after the first message.
  return TRUE;
}

void CWxMediaBackend::OnBusMessage(GstMessage* message)
{
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
      if (handler_) handler_(MediaEvent::Completed());
      break;
    case GST_MESSAGE_ERROR: {
      lastError_ = ErrorText(message);
      // While Load is still running the caller learns of the error from its result, not from an
      // event. Afterwards one failure often posts several errors, and only the first is passed on
      // until Load or Run clears errorTold_.
      if (errorTold_ || !loaded_) break;
      errorTold_ = true;
      if (handler_) handler_(MediaEvent::Error(win32::E_FAIL, lastError_));
      break;
    }
    default:
      break;
  }
}

// Only an outright failure counts. A change that GStreamer completes in the background also
// returns S_OK, and an error during it arrives later through OnBusMessage.
win32::HRESULT CWxMediaBackend::ChangeState(int state, const wchar_t* failure)
{
  if (gst_element_set_state(playbin_, static_cast<GstState>(state)) != GST_STATE_CHANGE_FAILURE) return win32::S_OK;
  // The failure's reason is the error the engine has just posted, if any.
  GstBus* bus = gst_element_get_bus(playbin_);
  // Taking the error off the bus here also keeps the watch from delivering it a second time.
  GstMessage* error = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
  lastError_ = error ? ErrorText(error) : failure;
  if (error) gst_message_unref(error);
  gst_object_unref(bus);
  return win32::E_FAIL;
}

win32::HRESULT CWxMediaBackend::Load(const std::filesystem::path& file)
{
  // The old file is closed first, so a failed Load leaves nothing open.
  Unload();
  const Discovered found = Discover(file);
  if (!found.error.empty()) {
    lastError_ = found.error;
    return win32::E_FAIL;
  }
  GError* error = nullptr;
  gchar* uri = gst_filename_to_uri(file.c_str(), &error);
  if (!uri) {
    lastError_ = TakeError(error, L"The file name is not valid.");
    return win32::E_FAIL;
  }
  g_object_set(playbin_, "uri", uri, nullptr);
  g_free(uri);
  // A file without video gets the size 0 x 0, and OnPaint then paints black.
  native_ = found.video ? found.size : VideoSize{};
  hasVideo_ = found.video;
  hasAudio_ = found.audio;
  discoveredDuration_ = found.durationMs;
  errorTold_ = false;
  // Paused, the engine opens the file and shows its first picture.
  if (const win32::HRESULT result = ChangeState(GST_STATE_PAUSED, L"The file cannot be opened."); result != win32::S_OK) {
    gst_element_set_state(playbin_, GST_STATE_NULL);
    return result;
  }
  // Set last: the other methods and the error events depend on it.
  loaded_ = true;
  return win32::S_OK;
}

void CWxMediaBackend::Unload()
{
  gst_element_set_state(playbin_, GST_STATE_NULL);
  loaded_ = false;
  native_ = {};
  hasVideo_ = hasAudio_ = false;
  discoveredDuration_.reset();
  pendingSeek_.reset();
  // With loaded_ now false the repaint clears the last picture to black.
  video_->Refresh();
}

win32::HRESULT CWxMediaBackend::Run()
{
  if (!loaded_) {
    lastError_ = L"No file is open.";
    return win32::E_FAIL;
  }
  errorTold_ = false;
  return ChangeState(GST_STATE_PLAYING, L"The video cannot be played.");
}

win32::HRESULT CWxMediaBackend::Pause()
{
  if (!loaded_) {
    lastError_ = L"No file is open.";
    return win32::E_FAIL;
  }
  return ChangeState(GST_STATE_PAUSED, L"The video cannot be paused.");
}

win32::HRESULT CWxMediaBackend::Stop()
{
  // Stopping with nothing open is already done.
  if (!loaded_) return win32::S_OK;
  // The file stays open and the position is not rewound; only the memory of an unfinished seek is
  // dropped.
  pendingSeek_.reset();
  return ChangeState(GST_STATE_PAUSED, L"The video cannot be stopped.");
}

// Starts a seek and remembers it for GetPosition. Playing at 4000 ms, Seek(1000) asks the engine
// for 1000000000 ns and stores from 4000 and to 1000. An unknown old position is stored as -1.
win32::HRESULT CWxMediaBackend::Seek(std::int64_t milliseconds)
{
  if (!loaded_) {
    lastError_ = L"No file is open.";
    return win32::E_FAIL;
  }
  gint64 before = 0;
  if (!gst_element_query_position(playbin_, GST_FORMAT_TIME, &before)) before = -1;
  // Flushing discards what is already queued, so the jump takes effect at once; the accurate flag
  // asks for the exact position instead of the nearest key frame.
  if (!gst_element_seek_simple(playbin_, GST_FORMAT_TIME,
                               static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                               milliseconds * GST_MSECOND)) {
    lastError_ = L"The position cannot be set.";
    return win32::E_FAIL;
  }
  pendingSeek_ = PendingSeek{milliseconds, before < 0 ? -1 : static_cast<std::int64_t>(before / GST_MSECOND)};
  return win32::S_OK;
}

std::optional<std::int64_t> CWxMediaBackend::GetDuration()
{
  if (!loaded_) return std::nullopt;
  gint64 duration = 0;
  // The player's own answer comes first; the value found by Discover fills in while the player
  // cannot tell yet.
  if (gst_element_query_duration(playbin_, GST_FORMAT_TIME, &duration) && duration > 0)
    return static_cast<std::int64_t>(duration / GST_MSECOND);
  return discoveredDuration_;
}

std::optional<std::int64_t> CWxMediaBackend::GetPosition()
{
  if (!loaded_) return std::nullopt;
  gint64 nanoseconds = 0;
  if (!gst_element_query_position(playbin_, GST_FORMAT_TIME, &nanoseconds)) nanoseconds = -1;
  const std::int64_t position = nanoseconds < 0 ? -1 : static_cast<std::int64_t>(nanoseconds / GST_MSECOND);
  // After the seek from 4000 to 1000 an answer of 4000, or none, is reported as 1000. The first
  // different answer, say 1040, ends the pending seek and is returned itself.
  if (pendingSeek_) {
    // The engine seeks in the background and answers the old position until it is done.
    if (position == pendingSeek_->from || position < 0) return pendingSeek_->to;
    pendingSeek_.reset();
  }
  if (position < 0) return std::nullopt;
  return position;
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
  // No rectangle means there is no place for a picture, so the window is hidden but kept.
  if (!rect) {
    video_->Hide();
    return;
  }
  wxWindow* window = ui::ToWindow(host);
  // A new parent can mean a new X window, so the player is told the handle again.
  if (window && video_->GetParent() != window) {
    video_->Reparent(window);
    AttachVideoWindow();
  }
  video_->SetSize(rect->x, rect->y, rect->width, rect->height);
  video_->Show();
  video_->Refresh();
}
