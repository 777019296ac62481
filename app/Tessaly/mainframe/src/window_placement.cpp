/*
 * Turns the main window's placement into one registry text and back, and works out where the
 * window may open. Loading rejects a text that is damaged or out of range, and FitToScreens then
 * moves a saved rectangle onto the screens present now. FirstStartRect gives a centred rectangle
 * that needs no saved one. Both rectangle functions fit the length first and the start second,
 * because the start depends on the final length.
 */
#include "mainframe/window_placement.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include <kmtutils/encoding.h>
#include <kmtutils/product_registry.h>
#include <kmtutils/reg_key.h>
#include <kmtutils/text.h>

namespace mainframe {

namespace {

// No window of the program is wider or higher than this; a larger saved size is damage.
constexpr int kLargestSide = 100000;

std::int64_t Overlap(const ScreenRect& a, const ScreenRect& b)
{
  // Rectangles that merely touch give a width or height of 0 and so no overlap. The area is
  // multiplied in 64 bits, since 100000 by 100000 does not fit an int.
  const std::int64_t w = std::min<std::int64_t>(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const std::int64_t h = std::min<std::int64_t>(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

// Squared distance between the rectangles' centres.
std::int64_t CentreDistance(const ScreenRect& a, const ScreenRect& b)
{
  // Works with doubled centres, so odd sizes need no halves. The result is four times the true
  // squared distance, which leaves the order of two distances unchanged.
  const std::int64_t dx = (std::int64_t{a.x} * 2 + a.width) - (std::int64_t{b.x} * 2 + b.width);
  const std::int64_t dy = (std::int64_t{a.y} * 2 + a.height) - (std::int64_t{b.y} * 2 + b.height);
  return dx * dx + dy * dy;
}

// The length fitted to the area's: no longer than it, unless the minimum asks for more.
int FitLength(int length, int area, int minimum) { return std::max(std::min(length, area), minimum); }

// The start fitted into [areaStart, areaStart + area); a window longer than its area keeps
// its top or left edge on it, so its title bar stays reachable.
int FitStart(int start, int length, int areaStart, int area)
{
  // Must come before the clamp, whose upper bound would otherwise fall below its lower one. With
  // start 1800, length 400 and an area from 0 to 1920, the clamp gives 1520.
  if (length >= area) return areaStart;
  return std::clamp(start, areaStart, areaStart + area - length);
}

}  // namespace

std::wstring GetWindowPlacementKey()
{
  return kmtutils::GetProductRegistryKey(kmtutils::kEditionProductType, L"6") +
         L"\\Preferences\\Workspace\\WindowPlacement";
}

std::wstring FormatWindowPlacement(const WindowPlacement& placement)
{
  // The order is x, y, width, height, maximized, ribbon minimized, and the parser reads by
  // position. A window of 800 by 600 at 100,50, maximized, becomes "100,50,800,600,1,0".
  const ScreenRect& r = placement.normal;
  return std::to_wstring(r.x) + L',' + std::to_wstring(r.y) + L',' + std::to_wstring(r.width) + L',' +
         std::to_wstring(r.height) + L',' + (placement.maximized ? L'1' : L'0') + L',' +
         (placement.ribbonMinimized ? L'1' : L'0');
}

std::optional<WindowPlacement> ParseWindowPlacement(const std::wstring& text)
{
  std::vector<std::wstring> pieces;
  if (kmtutils::Split(text, L",", pieces) != 6) return std::nullopt;
  int numbers[6];
  for (std::size_t i = 0; i < 6; ++i) {
    bool rest = false;
    // A piece must be a whole number: "12px" or "" is not one.
    if (pieces[i].find_first_of(L"0123456789") == std::wstring::npos) return std::nullopt;
    numbers[i] = kmtutils::ToInt(pieces[i], &rest);
    if (rest) return std::nullopt;
  }
  WindowPlacement placement;
  placement.normal = {numbers[0], numbers[1], numbers[2], numbers[3]};
  // An empty size or a value beyond the limit rejects the whole text. Negative x and y are
  // accepted, because a screen left of or above the main one has such coordinates.
  if (placement.normal.width <= 0 || placement.normal.height <= 0 || placement.normal.width > kLargestSide ||
      placement.normal.height > kLargestSide || std::abs(placement.normal.x) > kLargestSide ||
      std::abs(placement.normal.y) > kLargestSide)
    return std::nullopt;
  // Any number but 0 counts as set, though the writer puts just 0 or 1.
  placement.maximized = numbers[4] != 0;
  placement.ribbonMinimized = numbers[5] != 0;
  return placement;
}

std::optional<WindowPlacement> LoadWindowPlacement(const std::wstring& key)
{
  kmtutils::reg_key registry;
  // A key that cannot be opened gives the same empty result as a text that does not parse, so
  // callers treat both as no saved placement.
  if (registry.Open(kmtutils::HKEY_CURRENT_USER, key, kmtutils::KEY_READ) != 0) return std::nullopt;
  return ParseWindowPlacement(registry.GetStringValue(kWindowPlacementValue, L""));
}

bool SaveWindowPlacement(const WindowPlacement& placement, const std::wstring& key)
{
  kmtutils::reg_key registry;
  if (registry.Create(kmtutils::HKEY_CURRENT_USER, key, kmtutils::KEY_WRITE) != 0) return false;
  return registry.SetStringValue(FormatWindowPlacement(placement), kWindowPlacementValue);
}

ScreenRect FirstStartRect(const ScreenRect& workArea, int minimumWidth, int minimumHeight)
{
  // A little room around the window, so the desktop stays visible on a small screen.
  const int roomWidth = workArea.width * 9 / 10;
  // Whole-number division rounds down: a height of 768 leaves room for 691.
  const int roomHeight = workArea.height * 9 / 10;
  ScreenRect rect;
  rect.width = FitLength(kPreferredWidth, roomWidth, minimumWidth);
  rect.height = FitLength(kPreferredHeight, roomHeight, minimumHeight);
  rect.x = workArea.x + (workArea.width - rect.width) / 2;
  rect.y = workArea.y + (workArea.height - rect.height) / 2;
  // Matters when the minimum is larger than the work area. With 800 available and a minimum of
  // 1000, centring gives -100 and this brings the window back to the area's edge.
  rect.x = FitStart(rect.x, rect.width, workArea.x, workArea.width);
  rect.y = FitStart(rect.y, rect.height, workArea.y, workArea.height);
  return rect;
}

ScreenRect FitToScreens(const ScreenRect& saved, const std::vector<ScreenRect>& workAreas, int minimumWidth,
                        int minimumHeight)
{
  // With no screens known there is nothing to fit to, and front() below needs at least one.
  if (workAreas.empty()) return saved;
  const ScreenRect* target = &workAreas.front();
  // The largest overlap wins; on a tie the earlier area stays, as the comparison is strict.
  std::int64_t best = 0;
  for (const ScreenRect& area : workAreas)
    if (const std::int64_t overlap = Overlap(saved, area); overlap > best) {
      best = overlap;
      target = &area;
    }
  // The window lies on no present screen, for example after a monitor was unplugged, so the area
  // with the nearest centre takes it. A window 800 wide saved at x 2500 lands at 1120 on a screen
  // from 0 to 1920.
  if (best == 0) {
    std::int64_t nearest = INT64_MAX;
    for (const ScreenRect& area : workAreas)
      if (const std::int64_t distance = CentreDistance(saved, area); distance < nearest) {
        nearest = distance;
        target = &area;
      }
  }
  ScreenRect fitted;
  fitted.width = FitLength(saved.width, target->width, minimumWidth);
  fitted.height = FitLength(saved.height, target->height, minimumHeight);
  fitted.x = FitStart(saved.x, fitted.width, target->x, target->width);
  fitted.y = FitStart(saved.y, fitted.height, target->y, target->height);
  return fitted;
}

}  // namespace mainframe
