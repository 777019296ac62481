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
int CountPixels(const wxImage& image, const wxColour& colour);
// Sends a key event of the type to the window, as the toolkit would.
void SendKey(wxWindow* window, int keyCode, wxEventType type);

}  // namespace ui::testing
