#pragma once
// The host window of an embedded page view with a thin frame of its own colour instead of the
// toolkit's border: the frame is one pixel wide around the whole window, and the hosted view
// fills what is inside it.

#include "customcontrols/geometry.h"

namespace customcontrols {

class CAxWindowEx {
public:
  explicit CAxWindowEx(COLORREF frameColor = 0) : frameColor_(frameColor) {}
  void SetFrameColor(COLORREF color) { frameColor_ = color; }
  COLORREF GetFrameColor() const { return frameColor_; }

  // The frame: the window's whole area, `width` × `height`.
  static Rect GetFrameRect(int width, int height) { return Rect{0, 0, width, height}; }
  // Where the hosted view goes: one pixel in from every side; empty, never negative, for a
  // window too small to hold anything inside its frame.
  static Rect GetContentRect(int width, int height);

private:
  COLORREF frameColor_;
};

}  // namespace customcontrols
