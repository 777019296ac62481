#pragma once
// The colours a dialog gives the child windows of chosen kinds: a text colour, a background
// colour behind the text (or none, to leave it as it is) and the colour the control's area
// is filled with. The view asks for each window's kind and applies what it gets.

#include <cstdint>
#include <optional>

#include <customcontrols/geometry.h>

namespace pyxtal_commons {

using customcontrols::COLORREF;

// The kinds of window, as the bits of the set a dialog colours.
enum CtlColorKind : std::uint8_t {
  kCtlColorDlg = 1,
  kCtlColorStatic = 2,
  kCtlColorEdit = 4,
  kCtlColorBtn = 8,
  kCtlColorListBox = 16,
  kCtlColorScrollBar = 32,
};

// The system's colours of window text and window background where the toolkit tells none.
constexpr COLORREF kDefaultWindowTextColor = 0x000000;
constexpr COLORREF kDefaultWindowColor = 0xFFFFFF;

struct CtlColors {
  COLORREF text;
  std::optional<COLORREF> background;  // none: the text background stays as it is
  COLORREF brush;
};

class CCtlColored {
public:
  // Text in the window-text colour, background and brush in the window colour.
  explicit CCtlColored(std::uint8_t messages, COLORREF windowText = kDefaultWindowTextColor,
                       COLORREF window = kDefaultWindowColor);

  // The colours for a window of the kind; none when the set leaves the kind out.
  std::optional<CtlColors> OnCtlColor(CtlColorKind kind) const;

  COLORREF textColor;
  std::optional<COLORREF> backgroundColor;
  COLORREF brushColor;
  std::uint8_t messages;
};

}  // namespace pyxtal_commons
