/*
 * Fades the highlight of ribbon panels with timers, lays out the main panel, and lists the tabs
 * and commands that can be customized. A fade begins in Highlight or ResetHighlight, which set a
 * direction and start a timer; its ticks go through OnFadeTimer to Step, which moves the level
 * until it passes an end and then stops the timer. The map behind FadeTimers ties timer ids to
 * panels, so a tick finds its panel only while that panel is registered.
 */
#include "libribbon/panel_extensions.h"

#include <algorithm>
#include <map>
#include <memory>

#include "libribbon/element_extensions.h"

namespace libribbon {

namespace {

// Every running fade timer and its panel; UI thread only.
std::map<ui::TimerId, CMFCRibbonPanelEx*>& FadeTimers()
{
  static std::map<ui::TimerId, CMFCRibbonPanelEx*> timers;
  return timers;
}

// The map entry goes even when no timer service is left, so the panel can no longer be reached
// through this id.
void KillFadeTimer(ui::TimerId id)
{
  FadeTimers().erase(id);
  if (ui::ITimers* timers = ui::GetTimers())
    timers->StopTimer(id);
}

constexpr int kFadeStep = 17;

}  // namespace

// The ids are collected first because KillFadeTimer erases from the map, which would invalidate
// the iterator of a loop running over it. After this no map entry points to the dead panel.
CMFCRibbonPanelEx::~CMFCRibbonPanelEx()
{
  std::vector<ui::TimerId> mine;
  for (const auto& [id, panel] : FadeTimers())
    if (panel == this)
      mine.push_back(id);
  for (ui::TimerId id : mine)
    KillFadeTimer(id);
}

void CMFCRibbonPanelEx::Highlight(bool highlight)
{
  if (m_animated) {
    // Repeating the current state starts no further timer. A change in the middle of a fade turns
    // it around from the level reached so far.
    if (highlight != m_highlighted) {
      m_direction = highlight ? FadingIn : FadingOut;
      StartFade();
    }
  } else {
    m_level = highlight ? 255 : 0;
  }
  m_highlighted = highlight;
}

void CMFCRibbonPanelEx::ResetHighlight()
{
  if (m_animated) {
    // Runs whatever m_highlighted says. A panel already at level 0 drops below it on the first
    // tick and ends the fade there.
    m_direction = FadingOut;
    StartFade();
  } else {
    m_level = 0;
  }
}

unsigned char CMFCRibbonPanelEx::GetHighlightLevel() const
{
  return static_cast<unsigned char>(std::clamp(m_level, 0, 255));
}

void CMFCRibbonPanelEx::StartFade()
{
  ui::ITimers* timers = ui::GetTimers();
  if (timers == nullptr)
    return;
  // The id is known only after StartTimer returns, yet the callback needs it. Both share this
  // cell, which is filled right after the call and read at each tick.
  auto self = std::make_shared<ui::TimerId>(0);
  const ui::TimerId id =
      timers->StartTimer(std::chrono::milliseconds(20), true, [self] { CMFCRibbonPanelEx::OnFadeTimer(*self); });
  *self = id;
  // If the map cannot take the entry, the timer is stopped before the exception goes on; otherwise
  // it would keep ticking with no panel to step.
  try {
    FadeTimers()[id] = this;
  } catch (...) {
    timers->StopTimer(id);
    throw;
  }
}

void CMFCRibbonPanelEx::OnFadeTimer(ui::TimerId id)
{
  // A tick whose id has left the map is dropped, so it cannot touch a panel that has been
  // destroyed.
  const auto it = FadeTimers().find(id);
  if (it == FadeTimers().end())
    return;
  it->second->Step(id);
}

std::size_t CMFCRibbonPanelEx::RunningFadeTimers() { return FadeTimers().size(); }

void CMFCRibbonPanelEx::Step(ui::TimerId id)
{
  // From level 0, fifteen steps of 17 reach exactly 255, which is not yet past the end; the
  // sixteenth gives 272, is cut back to 255 and stops the timer.
  if (m_direction == FadingIn) {
    m_level += kFadeStep;
    if (m_level > 255) {
      m_level = 255;
      m_direction = None;
      Redraw();
      KillFadeTimer(id);
      return;
    }
    Redraw();
  } else if (m_direction == FadingOut) {
    m_level -= kFadeStep;
    if (m_level < 0) {
      m_level = 0;
      m_direction = None;
      Redraw();
      KillFadeTimer(id);
      return;
    }
    Redraw();
  }
  // Reached when another timer of the same panel has already finished the fade: this one ends
  // without moving the level.
  if (m_direction == None)
    KillFadeTimer(id);
}

void CMFCRibbonPanelEx::Redraw()
{
  // Redraws are counted only while the panel belongs to a category that is shown.
  if (m_category != nullptr && m_category->IsShown())
    ++m_redraws;
}

void CMFCRibbonCategoryEx::OnCancelMode()
{
  for (CMFCRibbonPanelEx* panel : m_panels)
    panel->ResetHighlight();
}

// Uses the same arithmetic as LayoutMainPanel, with its input gathered in one structure. The first
// pass stacks the menu and finds the widest element, the second stretches the rows to the column
// width, and the last places the bottom buttons from right to left.
MainPanelLayout LayOutMainPanel(const MainPanelLayoutInput& in)
{
  MainPanelLayout out;
  const int X = in.marginX;
  const int Y = in.marginY;
  int y = in.topMargin;
  out.menuRect = RibbonRect{in.area.left + X, in.area.top + Y + in.topMargin, in.area.right - X, in.area.bottom - Y};

  int widest = 0;
  for (const MainPanelElement& element : in.menu) {
    if (element.size == RibbonSize{}) {
      // The empty rectangle keeps out.menu in step with in.menu, which the later loop reads by the
      // same index.
      out.menu.push_back(RibbonRect{});
      continue;
    }
    const int left = in.area.left + X;
    const int top = in.area.top + Y + y;
    out.menu.push_back(RibbonRect{left, top, left + element.size.cx, top + element.size.cy});
    widest = std::max(widest, element.size.cx);
    y += element.size.cy;
  }

  int column = widest + 2 * X;
  int bottomRow = 2 * X + 8;
  for (const RibbonSize& size : in.bottom)
    bottomRow += size.cx + 3;
  if (bottomRow >= column)
    column = bottomRow;

  out.menuRect.right = out.menuRect.left + column;
  out.menuRect.bottom = Y + y;
  out.menuRect = RibbonRect{out.menuRect.left - 1, out.menuRect.top - 1, out.menuRect.right + 1,
                            out.menuRect.bottom + 1};
  out.fullWidth = column + 2 * X;

  for (std::size_t i = 0; i < out.menu.size(); ++i) {
    RibbonRect& rect = out.menu[i];
    if (rect.Width() == 0 && rect.Height() == 0)
      continue;
    rect.right = rect.left + column;
    if (in.imageWidth > 0 && in.menu[i].separator)
      rect.left += in.imageWidth + 4;
  }

  out.bottom.resize(in.bottom.size());
  int x = in.area.left + out.fullWidth - X;
  int rowTop = Y + out.menuRect.bottom;
  int rowHeight = 0;
  for (std::size_t k = in.bottom.size(); k-- > 0;) {
    const RibbonSize& size = in.bottom[k];
    if (size == RibbonSize{})
      continue;
    const int w = size.cx + 3;
    // A row holds buttons until the next one would cross the left margin; the next row then starts
    // below the tallest button so far.
    if (x - w < in.area.left + X) {
      x = in.area.left + out.fullWidth - X;
      rowTop += rowHeight;
      rowHeight = 0;
    }
    x -= w;
    out.bottom[k] = RibbonRect{x, rowTop, x + w, rowTop + size.cy};
    rowHeight = std::max(rowHeight, size.cy);
    x -= 4;
  }

  const int contentBottom = in.bottom.empty() ? y : rowTop + rowHeight;
  out.panel = RibbonRect{in.area.left, in.area.top, in.area.left + X + out.fullWidth, in.area.top + Y + contentBottom};
  return out;
}

std::vector<const CMFCRibbonCategoryEx*> CustomizableTabs(const std::vector<const CMFCRibbonCategoryEx*>& tabs)
{
  std::vector<const CMFCRibbonCategoryEx*> offered;
  // Tabs with a nonzero context id are left out; the others keep their order.
  for (const CMFCRibbonCategoryEx* tab : tabs)
    if (tab->GetContextID() == 0)
      offered.push_back(tab);
  return offered;
}

std::vector<const CRibbonBaseElement*> CustomizableCommands(const CMFCRibbonCategoryEx& tab)
{
  std::vector<const CRibbonBaseElement*> commands;
  auto add = [&](const CRibbonBaseElement* element) {
    if (dynamic_cast<const CRibbonSeparatorElement*>(element) == nullptr)
      commands.push_back(element);
  };
  // An element that is not customizable is skipped together with its sub-items. Sub-items of an
  // accepted button are added without that test and only one level deep; separators are dropped in
  // both cases.
  for (const CRibbonBaseElement* element : tab.elements) {
    const auto* common = dynamic_cast<const IMFCCommonControl*>(element);
    if (common == nullptr || !common->IsCustomizable())
      continue;
    add(element);
    if (const auto* button = dynamic_cast<const CRibbonButtonElement*>(element))
      for (const auto& item : button->GetSubItems())
        add(item.get());
  }
  return commands;
}

}  // namespace libribbon
