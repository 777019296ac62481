#pragma once

namespace ui {

// A window of the UI toolkit as the system's code passes it around (the owner of a box or
// dialog). Opaque here; the toolkit layer maps its windows to and from it. Null is no window.
struct HWND__;
using HWND = HWND__*;

}  // namespace ui
