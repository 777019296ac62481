#pragma once
// Positions and rectangles written as texts in the string table: comma-separated integers,
// each read with kmtutils::ToInt (leading blanks allowed).

#include <string>

#include <customcontrols/geometry.h>

namespace pyxtal_commons {

// "x,y"; anything but exactly two pieces gives (0, 0).
customcontrols::Point ParsePoint(const std::wstring& text);
// "x,y,width,height" gives (x, y, x + width, y + height); anything but exactly four pieces
// gives the empty rectangle at (0, 0).
customcontrols::Rect ParseRect(const std::wstring& text);

}  // namespace pyxtal_commons
