/*
 * Answers the current colours for a window kind whose bit is in the mask, and nothing otherwise,
 * so kinds combine with bitwise or.
 */
#include "pyxtal_commons/ctl_colored.h"

namespace pyxtal_commons {

CCtlColored::CCtlColored(std::uint8_t messageSet, COLORREF windowText, COLORREF window)
    : textColor(windowText), backgroundColor(window), brushColor(window), messages(messageSet)
{
}

std::optional<CtlColors> CCtlColored::OnCtlColor(CtlColorKind kind) const
{
  if ((messages & kind) == 0) return std::nullopt;
  return CtlColors{textColor, backgroundColor, brushColor};
}

}  // namespace pyxtal_commons
