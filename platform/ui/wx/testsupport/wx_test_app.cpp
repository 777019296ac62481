/*
 * Drives wxWidgets from tests without handing control to its main loop. StartToolkit must succeed
 * before anything else here is used; PumpUntil then runs events in short turns on the test's own
 * thread. Click, Choose and SendKey call the window's handlers directly, so their effects are
 * there on return, while WhenOpen relies on a running loop to fire its timer. The painting helpers
 * turn a drawing or the screen into a wxImage whose pixels can be compared.
 */
#include "wx_test_app.h"

#include <gdk/gdk.h>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/toplevel.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

namespace ui::testing {

bool StartToolkit()
{
  // The initialiser runs on the first call only; later calls get the same answer, a failed start
  // included.
  static const bool started = [] {
    // Static, so that the argument pointers given to the toolkit stay valid after this call.
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    // A failed toolkit check fails the test instead of opening a dialog nobody answers.
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
      ADD_FAILURE_AT(file.utf8_str(), line) << "toolkit check failed in " << func.utf8_str() << ": " << cond.utf8_str()
                                            << " " << msg.utf8_str();
    });
    wxApp::SetInstance(new wxApp());
    return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
  }();
  return started;
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
  wxEventLoop loop;
  wxEventLoopActivator active(&loop);
  const auto end = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the clock, so it is evaluated at least once even with a zero
  // timeout.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    while (loop.Pending())
      loop.Dispatch();
    // Queued events and CallAfter calls are handled here because the loop is stepped by hand, not
    // run.
    wxTheApp->ProcessPendingEvents();
    if (!condition())
      wxMilliSleep(2);
  }
  return true;
}

wxImage PaintOffscreen(wxWindow* window, const std::function<void(wxDC&)>& render)
{
  wxBitmap bitmap(window->GetClientSize(), 24);
  {
    // The inner block ends the DC's hold on the bitmap before the picture is read from it.
    wxMemoryDC dc(bitmap);
    render(dc);
  }
  return bitmap.ConvertToImage();
}

wxColour PixelAt(const wxImage& image, int x, int y)
{
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

wxImage GrabScreen(const wxRect& rect)
{
  // Whatever is waiting to be painted paints first.
  PumpUntil([] { return false; }, std::chrono::milliseconds(60));
  for (wxWindow* window : wxTopLevelWindows)
    window->Update();
  // Waits until the display server has handled the drawing requests sent so far; otherwise the
  // grab could miss them.
  gdk_display_sync(gdk_display_get_default());
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), rect.x, rect.y, rect.width, rect.height);
  if (shot == nullptr)
    return wxImage();
  wxImage image(gdk_pixbuf_get_width(shot), gdk_pixbuf_get_height(shot));
  const int channels = gdk_pixbuf_get_n_channels(shot);
  const int stride = gdk_pixbuf_get_rowstride(shot);
  const guchar* pixels = gdk_pixbuf_get_pixels(shot);
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      // Rows may be padded, so the stride is used instead of width times channels. With 3 channels
      // and a stride of 16, pixel (2, 1) starts at byte 16 + 6 = 22.
      const guchar* p = pixels + y * stride + x * channels;
      image.SetRGB(x, y, p[0], p[1], p[2]);
    }
  g_object_unref(shot);
  return image;
}

int CountPixels(const wxImage& image, const wxColour& colour)
{
  int n = 0;
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x)
      n += PixelAt(image, x, y) == colour;
  }
  return n;
}

void SendKey(wxWindow* window, int keyCode, wxEventType type)
{
  wxKeyEvent key(type);
  key.m_keyCode = keyCode;
  key.SetEventObject(window);
  window->ProcessWindowEvent(key);
}

void Click(wxWindow* button)
{
  ASSERT_NE(button, nullptr);
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  button->ProcessWindowEvent(event);
}

void Choose(wxWindow* list, int item)
{
  auto* choice = dynamic_cast<wxChoice*>(list);
  ASSERT_NE(choice, nullptr);
  // SetSelection sends no event itself, so the notification is built below.
  choice->SetSelection(item);
  wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
  event.SetEventObject(choice);
  event.SetInt(item);
  choice->ProcessWindowEvent(event);
}

void WhenOpen(std::function<void()> script)
{
  auto* timer = new wxTimer();
  timer->Bind(wxEVT_TIMER, [timer, script = std::move(script)](wxTimerEvent&) {
    script();
    // The script runs inside this timer's own notification, so the deletion waits until that has
    // returned.
    wxTheApp->CallAfter([timer] { delete timer; });
  });
  timer->StartOnce(20);
}

}  // namespace ui::testing
