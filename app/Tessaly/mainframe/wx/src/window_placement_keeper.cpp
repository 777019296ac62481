#include "mainframe/wx/window_placement_keeper.h"

#include <wx/display.h>

#include <algorithm>

namespace mainframe {

namespace {

ScreenRect ToScreenRect(const wxRect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

}  // namespace

std::vector<ScreenRect> GetScreenWorkAreas()
{
  std::vector<ScreenRect> areas;
  const unsigned count = wxDisplay::GetCount();
  for (unsigned i = 0; i < count; ++i) {
    const wxDisplay display(i);
    const wxRect area = display.GetClientArea();
    if (area.width <= 0 || area.height <= 0) continue;
    if (display.IsPrimary())
      areas.insert(areas.begin(), ToScreenRect(area));
    else
      areas.push_back(ToScreenRect(area));
  }
  return areas;
}

CWindowPlacementKeeper::CWindowPlacementKeeper(wxTopLevelWindow& window, std::wstring key,
                                               std::function<bool()> ribbonMinimized,
                                               std::function<void(bool)> setRibbonMinimized)
    : window_(window),
      key_(std::move(key)),
      ribbonMinimized_(std::move(ribbonMinimized)),
      setRibbonMinimized_(std::move(setRibbonMinimized)),
      timer_(this),
      settle_(this)
{
  window_.Bind(wxEVT_MOVE, &CWindowPlacementKeeper::OnChange, this);
  window_.Bind(wxEVT_SIZE, &CWindowPlacementKeeper::OnChange, this);
  window_.Bind(wxEVT_MAXIMIZE, &CWindowPlacementKeeper::OnChange, this);
  window_.Bind(wxEVT_ICONIZE, &CWindowPlacementKeeper::OnChange, this);
  Bind(wxEVT_TIMER, &CWindowPlacementKeeper::OnTimer, this, timer_.GetId());
  Bind(wxEVT_TIMER, &CWindowPlacementKeeper::OnSettle, this, settle_.GetId());
}

CWindowPlacementKeeper::~CWindowPlacementKeeper()
{
  timer_.Stop();
  settle_.Stop();
  window_.Unbind(wxEVT_MOVE, &CWindowPlacementKeeper::OnChange, this);
  window_.Unbind(wxEVT_SIZE, &CWindowPlacementKeeper::OnChange, this);
  window_.Unbind(wxEVT_MAXIMIZE, &CWindowPlacementKeeper::OnChange, this);
  window_.Unbind(wxEVT_ICONIZE, &CWindowPlacementKeeper::OnChange, this);
}

void CWindowPlacementKeeper::Restore()
{
  const std::optional<WindowPlacement> saved = LoadWindowPlacement(key_);
  const wxSize minimum = window_.GetMinSize();
  const int minimumWidth = std::max(minimum.x, 0);
  const int minimumHeight = std::max(minimum.y, 0);
  const std::vector<ScreenRect> areas = GetScreenWorkAreas();
  ScreenRect rect = ToScreenRect(window_.GetRect());
  if (saved)
    rect = FitToScreens(saved->normal, areas, minimumWidth, minimumHeight);
  else if (!areas.empty())
    rect = FirstStartRect(areas.front(), minimumWidth, minimumHeight);
  window_.SetSize(rect.x, rect.y, rect.width, rect.height);
  normal_ = rect;
  maximizeWhenShown_ = saved && saved->maximized;
  if (saved && setRibbonMinimized_) setRibbonMinimized_(saved->ribbonMinimized);
}

void CWindowPlacementKeeper::AfterShow()
{
  // A window manager places a new window where it likes (the toolkit asks for the place only
  // as the program's wish): once it has, the window goes where it belongs, and is maximised
  // after that, so the manager keeps that rectangle as the one it restores to.
  settleTries_ = 0;
  settle_.Start(kSettleStepMs);
}

void CWindowPlacementKeeper::OnSettle(wxTimerEvent&)
{
  const wxRect wanted(normal_.x, normal_.y, normal_.width, normal_.height);
  if (window_.GetRect() != wanted && ++settleTries_ <= kSettleTries) {
    window_.SetSize(wanted);
    return;
  }
  settle_.Stop();
  if (maximizeWhenShown_) window_.Maximize(true);
  maximizeWhenShown_ = false;
  // From now on changes are the user's; where it opened is kept too.
  restored_ = true;
  Changed();
}

void CWindowPlacementKeeper::TakeNormalRect()
{
  if (window_.IsShown() && !window_.IsMaximized() && !window_.IsIconized() && !window_.IsFullScreen())
    normal_ = ToScreenRect(window_.GetRect());
}

WindowPlacement CWindowPlacementKeeper::Current() const
{
  WindowPlacement placement;
  placement.normal = normal_;
  if (window_.IsShown() && !window_.IsMaximized() && !window_.IsIconized() && !window_.IsFullScreen())
    placement.normal = ToScreenRect(window_.GetRect());
  placement.maximized = window_.IsMaximized();
  placement.ribbonMinimized = ribbonMinimized_ && ribbonMinimized_();
  return placement;
}

void CWindowPlacementKeeper::Changed()
{
  // Changes before the window took its place are the toolkit's, not the user's.
  if (!restored_) return;
  timer_.StartOnce(kSaveDelayMs);
}

void CWindowPlacementKeeper::OnChange(wxEvent& event)
{
  event.Skip();
  Changed();
}

void CWindowPlacementKeeper::OnTimer(wxTimerEvent&)
{
  // Sampled once the toolkit has settled: a size event of maximising may come before the
  // window says it is maximised.
  TakeNormalRect();
  SaveWindowPlacement(Current(), key_);
}

void CWindowPlacementKeeper::SaveNow()
{
  timer_.Stop();
  if (!restored_) return;
  TakeNormalRect();
  SaveWindowPlacement(Current(), key_);
}

}  // namespace mainframe
