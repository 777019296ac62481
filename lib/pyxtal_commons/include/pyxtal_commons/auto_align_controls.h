#pragma once
// Fits buttons to their translated texts. A dialog names its buttons in a table of rules; each
// button becomes as wide as its text needs (at least 50 dialog units) and keeps its place
// against one edge or against a reference button, at the gap the dialog's layout gave them.

#include <map>
#include <span>

#include <customcontrols/geometry.h>
#include <ui/owner_window.h>

namespace pyxtal_commons {

using customcontrols::Rect;

// The narrowest a fitted button gets, in horizontal dialog units.
constexpr int kMinAlignedWidthDlu = 50;

enum AlignAnchor : int {
  kAlignLeft = 0,   // keeps its left edge
  kAlignRight = 1,  // keeps its right edge
};

// One row of a dialog's table: the control, the control it sits beside (0 for none) and,
// without a reference, the edge it keeps. With a reference the side comes from the layout.
struct AlignRule {
  int control;
  int reference;
  int anchor;
};

// A control as the layout sees it: its rectangle and the width its text asks for.
struct AlignBox {
  Rect rect;
  int width = 0;
};

// Gives the control its width. With a reference, the edge facing the reference first moves
// to the gap from it. A right-anchored control then keeps its right edge, any other its left
// edge. Top and height stay.
Rect PlaceControl(const Rect& rect, int width, bool anchorRight, const Rect* reference, int gap);

// The new rectangles of the table's controls. Anchors and gaps are measured on the rectangles
// as given; every control is placed once, after its reference. Rows naming a control absent
// from boxes are skipped, a reference absent from boxes counts as none, and a reference that
// is not itself placed (outside the table, or in a loop) stays where it is.
std::map<int, Rect> LayoutDialogControls(std::span<const AlignRule> rules, const std::map<int, AlignBox>& boxes);

// The mix-in of a dialog view: it measures the controls of the table, lays them out and moves
// them. Widths are kmtutils::GetTextFitWidth of each control (no extra), at least 50 dialog
// units converted by the view.
class CAutoAlignControls {
public:
  virtual ~CAutoAlignControls() = default;
  void AlignControls(std::span<const AlignRule> rules);

protected:
  // Null when the dialog has no such control.
  virtual ui::HWND GetAlignedControl(int id) = 0;
  virtual Rect GetAlignedControlRect(int id) = 0;
  virtual void MoveAlignedControl(int id, const Rect& rect) = 0;
  virtual int HorizontalDialogUnitsToPixels(int units) = 0;
};

}  // namespace pyxtal_commons
