/*
 * Fits dialog controls to their texts while keeping each one's distance to a neighbour.
 * AlignControls measures the controls that exist, LayoutDialogControls works out new rectangles
 * from those measurements alone, and only then are the controls moved, so no move can disturb a
 * gap still to be read.
 */
#include "pyxtal_commons/auto_align_controls.h"

#include <algorithm>
#include <functional>
#include <set>

#include <kmtutils/text_measure.h>

namespace pyxtal_commons {

namespace {

struct Placement {
  int reference = 0;
  bool anchorRight = false;
  int gap = 0;
};

}  // namespace

Rect PlaceControl(const Rect& rect, int width, bool anchorRight, const Rect* reference, int gap)
{
  Rect placed = rect;
  if (reference != nullptr) {
    if (anchorRight)
      placed.right = reference->left - gap;
    else
      placed.left = reference->right + gap;
  }
  if (anchorRight)
    placed.left = placed.right - width;
  else
    placed.right = placed.left + width;
  return placed;
}

std::map<int, Rect> LayoutDialogControls(std::span<const AlignRule> rules, const std::map<int, AlignBox>& boxes)
{
  // Measured before anything moves: the layout's own anchors and gaps.
  std::map<int, Placement> placements;
  // The first rule for a control wins; later ones, and rules for unmeasured controls, are dropped.
  for (const AlignRule& rule : rules) {
    if (!boxes.contains(rule.control) || placements.contains(rule.control)) continue;
    Placement placement;
    if (rule.reference != 0 && rule.reference != rule.control && boxes.contains(rule.reference)) {
      const Rect& control = boxes.at(rule.control).rect;
      const Rect& reference = boxes.at(rule.reference).rect;
      placement.reference = rule.reference;
      // With a usable reference the measured positions choose the side, not the rule. A control at
      // 10..60 beside a reference at 70..150 anchors right with gap 10; if the reference's left
      // edge ends at 90 and the width is 80, the control lands at 0..80.
      placement.anchorRight = control.left < reference.left;
      placement.gap = placement.anchorRight ? reference.left - control.right : control.left - reference.right;
    } else {
      placement.anchorRight = rule.anchor == kAlignRight;
    }
    placements[rule.control] = placement;
  }

  std::map<int, Rect> placed;
  std::set<int> started;
  std::function<void(int)> place = [&](int id) {
    if (started.contains(id)) return;
    const auto found = placements.find(id);
    if (found == placements.end()) return;
    // Marked before the recursion, so rules that refer to each other in a circle still end; the
    // control met again counts at its measured rectangle, as does a reference without a rule.
    started.insert(id);
    const Placement& placement = found->second;
    const AlignBox& box = boxes.at(id);
    if (placement.reference == 0) {
      placed[id] = PlaceControl(box.rect, box.width, placement.anchorRight, nullptr, 0);
      return;
    }
    place(placement.reference);
    const auto final = placed.find(placement.reference);
    const Rect reference = final != placed.end() ? final->second : boxes.at(placement.reference).rect;
    placed[id] = PlaceControl(box.rect, box.width, placement.anchorRight, &reference, placement.gap);
  };
  for (const AlignRule& rule : rules) place(rule.control);
  return placed;
}

void CAutoAlignControls::AlignControls(std::span<const AlignRule> rules)
{
  const int minWidth = HorizontalDialogUnitsToPixels(kMinAlignedWidthDlu);
  std::map<int, AlignBox> boxes;
  for (const AlignRule& rule : rules) {
    for (const int id : {rule.control, rule.reference}) {
      // Identifier 0 means no reference. A control without a window gets no box: its own rule is
      // dropped, and a rule that refers to it falls back to the plain anchor.
      if (id == 0 || boxes.contains(id)) continue;
      const ui::HWND control = GetAlignedControl(id);
      if (control == nullptr) continue;
      boxes[id] = AlignBox{GetAlignedControlRect(id), std::max(kmtutils::GetTextFitWidth(control, 0), minWidth)};
    }
  }
  for (const auto& [id, rect] : LayoutDialogControls(rules, boxes)) MoveAlignedControl(id, rect);
}

}  // namespace pyxtal_commons
