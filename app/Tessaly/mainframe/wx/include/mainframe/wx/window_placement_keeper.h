#pragma once
// Keeps the main window's placement (mainframe/window_placement.h) for the window: it opens the
// window where the user left it, fitted to the screens present, or at a first start's place,
// and saves the placement a moment after each change (moving, resizing, maximising, the
// ribbon's minimise button) and when the window closes, so a program that is killed keeps
// what was saved before.

#include <functional>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <mainframe/window_placement.h>

namespace mainframe {

// The work areas of the screens present, the first the primary one's.
std::vector<ScreenRect> GetScreenWorkAreas();

class CWindowPlacementKeeper : public wxEvtHandler {
public:
  // How long after the last change the placement is saved.
  static constexpr int kSaveDelayMs = 400;
  // After the first show: how often, and how many times, the window is put back where it
  // belongs while a window manager moves it elsewhere.
  static constexpr int kSettleStepMs = 100;
  static constexpr int kSettleTries = 5;

  // `ribbonMinimized` tells whether the ribbon shows its tabs alone, `setRibbonMinimized`
  // changes it; both may be empty for a window without a ribbon.
  CWindowPlacementKeeper(wxTopLevelWindow& window, std::wstring key, std::function<bool()> ribbonMinimized,
                         std::function<void(bool)> setRibbonMinimized);
  ~CWindowPlacementKeeper() override;
  CWindowPlacementKeeper(const CWindowPlacementKeeper&) = delete;
  CWindowPlacementKeeper& operator=(const CWindowPlacementKeeper&) = delete;

  // Before the window is first shown: its rectangle, and the ribbon's state. The window's
  // minimum size counts when the rectangle is fitted.
  void Restore();
  // Once it is shown: moved back where it belongs if a window manager placed it elsewhere,
  // then maximised again when it was. Changes are saved from then on.
  void AfterShow();
  // True once the window has settled where it belongs.
  bool IsSettled() const { return restored_; }
  // Saves at once (the window is closing).
  void SaveNow();
  // A change that the window's own events do not report (the ribbon's minimise button).
  void Changed();

  // What would be saved now.
  WindowPlacement Current() const;

private:
  void OnChange(wxEvent& event);
  void OnTimer(wxTimerEvent& event);
  void OnSettle(wxTimerEvent& event);
  // The window's rectangle when it is in its normal state; kept from the last time it was.
  void TakeNormalRect();

  wxTopLevelWindow& window_;
  std::wstring key_;
  std::function<bool()> ribbonMinimized_;
  std::function<void(bool)> setRibbonMinimized_;
  wxTimer timer_;
  wxTimer settle_;
  int settleTries_ = 0;
  ScreenRect normal_;
  bool maximizeWhenShown_ = false;
  bool restored_ = false;
};

}  // namespace mainframe
