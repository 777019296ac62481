// What the hosting window hears of the user's input inside the movie.
#include <gdk/gdkkeysyms.h>
#include <webkit2/webkit2.h>

#include "movie_host_fixture.h"

namespace moviehost::testing {
namespace {

// Writes down what the host reports as short texts, in order of arrival, so that a case can
// compare everything heard at once. A double click with button 1 becomes "down 1 double".
class CInputRecorder : public IMovieInputListener {
public:
  void OnMovieMouseDown(int button, bool doubleClick) override
  {
    heard.push_back("down " + std::to_string(button) + (doubleClick ? " double" : ""));
  }
  void OnMovieContextMenuKey() override { heard.push_back("menu"); }
  void OnMovieEscape() override { heard.push_back("escape"); }
  std::vector<std::string> heard;
};

// The cast relies on the native view being a GTK widget, which holds for the WebKit backend used
// here.
GtkWidget* WebViewOf(CMovieHost* host) { return static_cast<GtkWidget*>(host->GetNativeView()); }

// Delivers the event to the widget as the toolkit would; whether a handler took it.
bool Deliver(GtkWidget* widget, GdkEventType type, guint code)
{
  // The event starts out zeroed, so what the handlers need is filled in by hand below.
  GdkEvent* event = gdk_event_new(type);
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  if (type == GDK_KEY_PRESS || type == GDK_KEY_RELEASE) {
    // gdk_event_free drops a reference to the window, so the event has to own one; without the
    // extra reference the widget's window would lose one of its own.
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
    event->key.keyval = code;
    event->key.send_event = TRUE;
    gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
  } else {
    // Presses, double clicks and releases all come this way, with code as the button number
    // instead of a key value.
    event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
    event->button.button = code;
    event->button.send_event = TRUE;
    gdk_event_set_device(event, gdk_seat_get_pointer(seat));
  }
  // Handlers run before this returns, so the caller can look at the recorder straight away.
  const bool taken = gtk_widget_event(widget, event);
  gdk_event_free(event);
  return taken;
}

TEST_F(MovieHostTest, MouseDownsTheContextMenuKeyAndEscapeReachTheInputListener)
{
  ASSERT_NO_FATAL_FAILURE(Load(fs::path(TESSALY_TEST_MOVIES) / "echo.html"));
  CInputRecorder input;
  host_->SetInputListener(&input);
  GtkWidget* view = WebViewOf(host_);
  ASSERT_NE(view, nullptr);
  struct Case {
    const char* name;
    GdkEventType type;
    guint code;
    bool escapeReported;
    const char* heard;  // empty: nothing
    bool swallowed;
  };
  // The menu key is reported on release, yet its press must be swallowed too. Escape works the
  // other way round: it is reported on the press, only when asked for, and its release stays
  // silent.
  const Case cases[] = {
      {"left press", GDK_BUTTON_PRESS, 1, false, "down 1", false},
      {"right press", GDK_BUTTON_PRESS, 3, false, "down 3", false},
      {"double click", GDK_2BUTTON_PRESS, 1, false, "down 1 double", false},
      {"release", GDK_BUTTON_RELEASE, 1, false, "", false},
      {"menu key down", GDK_KEY_PRESS, GDK_KEY_Menu, false, "", true},
      {"menu key up", GDK_KEY_RELEASE, GDK_KEY_Menu, false, "menu", true},
      {"escape unasked", GDK_KEY_PRESS, GDK_KEY_Escape, false, "", false},
      {"escape asked", GDK_KEY_PRESS, GDK_KEY_Escape, true, "escape", false},
      {"escape up", GDK_KEY_RELEASE, GDK_KEY_Escape, true, "", false},
      {"a letter", GDK_KEY_PRESS, GDK_KEY_a, true, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    input.heard.clear();
    // Set anew for every case, so none depends on the one before it.
    host_->SetEscapeReported(c.escapeReported);
    const bool taken = Deliver(view, c.type, c.code);
    // The whole list is compared, so an event reported twice fails as well as one that is missing.
    EXPECT_EQ(input.heard, std::string(c.heard).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.heard});
    // Only a required swallow is checked. For the other events the result is left open, since the
    // web view may handle them itself.
    if (c.swallowed) {
      EXPECT_TRUE(taken);
    }
  }
  // Without a listener nothing is heard and nothing fails.
  host_->SetInputListener(nullptr);
  input.heard.clear();
  // Both events were reported in the cases above, so the silence now comes from the missing
  // listener.
  Deliver(view, GDK_BUTTON_PRESS, 1);
  Deliver(view, GDK_KEY_RELEASE, GDK_KEY_Menu);
  EXPECT_TRUE(input.heard.empty());
}

// Cut, Copy and Paste run the page's editing commands on the focused field (through the
// clipboard, as the user's would).
TEST_F(MovieHostTest, CutCopyAndPasteEditTheFocusedTextOfThePage)
{
  ASSERT_NO_FATAL_FAILURE(Load(fs::path(TESSALY_TEST_MOVIES) / "echo.html"));
  const std::wstring field = CFlashFunction(L"field").BuildRequest();
  // Editing commands need not have taken effect when they return, so the field is polled for up to
  // 5 seconds. The text goes into the XML unescaped and so must hold no markup characters.
  const auto fieldIs = [&](const std::wstring& text) {
    return ui::testing::PumpUntil([&] { return Call(field) == L"<string>" + text + L"</string>"; }, 5s);
  };
  // An empty field answers <string/>, which the comparison in fieldIs could never match.
  const auto fieldIsEmpty = [&] { return ui::testing::PumpUntil([&] { return Call(field) == L"<string/>"; }, 5s); };
  host_->SetFocus();

  Call(CFlashFunction(L"edit").BuildRequest(Text(L"cut 😀 text")));
  host_->Cut();
  // Pasting brings back the same text, so only this step in between proves that the cut removed
  // it.
  EXPECT_TRUE(fieldIsEmpty());
  host_->Paste();
  EXPECT_TRUE(fieldIs(L"cut 😀 text"));

  Call(CFlashFunction(L"edit").BuildRequest(Text(L"copied")));
  host_->Copy();
  EXPECT_TRUE(fieldIs(L"copied"));  // copying leaves the text
  // Different text goes in first, so that "copied" can return only from the clipboard.
  Call(CFlashFunction(L"edit").BuildRequest(Text(L"replaced")));
  host_->Paste();
  EXPECT_TRUE(fieldIs(L"copied"));
}

}  // namespace
}  // namespace moviehost::testing
