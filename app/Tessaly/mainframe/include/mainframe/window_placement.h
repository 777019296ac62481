#pragma once
// Where the main window opens: the size, position and maximised state it had when the user
// last left it, and whether the ribbon was minimised, kept in the user's registry as the
// framework kept its workspace. The rectangle is fitted to the screens present when it is
// restored, and a first start opens at a size that fits the screen, centred.

#include <optional>
#include <string>
#include <vector>

namespace mainframe {

// A rectangle in screen pixels: the window's outer frame, or a screen's work area.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ScreenRect&) const = default;
};

struct WindowPlacement {
  // The window's rectangle when it is neither maximised nor minimised.
  ScreenRect normal;
  bool maximized = false;
  bool ribbonMinimized = false;
  bool operator==(const WindowPlacement&) const = default;
};

// The product key followed by "\Preferences\Workspace\WindowPlacement", under
// HKEY_CURRENT_USER.
std::wstring GetWindowPlacementKey();
// The one value that holds the placement: "x,y,width,height,maximized,ribbonMinimized". One
// value, so that a program ended at any moment leaves either the old placement or the new.
inline constexpr const wchar_t* kWindowPlacementValue = L"MainWindow";

// The placement as text, and back; nothing for a text that is not six numbers or holds no
// usable size.
std::wstring FormatWindowPlacement(const WindowPlacement& placement);
std::optional<WindowPlacement> ParseWindowPlacement(const std::wstring& text);

// The saved placement; nothing when none was saved or it cannot be read.
std::optional<WindowPlacement> LoadWindowPlacement(const std::wstring& key = GetWindowPlacementKey());
bool SaveWindowPlacement(const WindowPlacement& placement, const std::wstring& key = GetWindowPlacementKey());

// The size a first start asks for, before it is fitted to the screen.
inline constexpr int kPreferredWidth = 1024;
inline constexpr int kPreferredHeight = 720;

// The rectangle of a window that has none saved: the preferred size, made smaller where the
// work area is smaller (never below the minimum), centred on the work area.
ScreenRect FirstStartRect(const ScreenRect& workArea, int minimumWidth = 0, int minimumHeight = 0);

// A saved rectangle fitted to the work areas present: it goes to the work area it overlaps
// most (else the one nearest to it, else the first), shrinks to that area where it is larger
// (never below the minimum) and moves inside it. With no work area it stays as it is.
ScreenRect FitToScreens(const ScreenRect& saved, const std::vector<ScreenRect>& workAreas, int minimumWidth = 0,
                        int minimumHeight = 0);

}  // namespace mainframe
