#pragma once
// Starts the toolkit once for a gui test binary and runs its event loop on demand.

#include <chrono>
#include <functional>

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/event.h>
#include <wx/image.h>
#include <wx/window.h>

namespace ui::testing {

// Starts wxWidgets with a plain application object (once per process); false without a display.
bool StartToolkit();

// Dispatches the toolkit's events until the condition holds or the time is up; returns the
// condition.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Paints into an off-screen bitmap of the window's client size and reads the picture back.
wxImage PaintOffscreen(wxWindow* window, const std::function<void(wxDC&)>& render);
wxColour PixelAt(const wxImage& image, int x, int y);
// What the screen shows in the rectangle (screen coordinates), as a screenshot takes it, once
// the windows' pending paints are done; an empty image when it cannot be read.
wxImage GrabScreen(const wxRect& rect);
int CountPixels(const wxImage& image, const wxColour& colour);
// Sends a key event of the type to the window, as the toolkit would.
void SendKey(wxWindow* window, int keyCode, wxEventType type);
// Presses the button: its click event goes to it as the toolkit would send it.
void Click(wxWindow* button);
// Picks the item of the list (a wxChoice) as the user does, with the notification its page
// listens to.
void Choose(wxWindow* list, int item);
// Runs the script shortly, inside whichever modal loop is running by then (a timer fires in
// nested loops too), so a test can act on a dialog it is about to show modally.
void WhenOpen(std::function<void()> script);

}  // namespace ui::testing
