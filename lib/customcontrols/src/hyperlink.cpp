/*
 * Keeps a link's hover, focus and visited state and calls OnActivate on a click or the space bar.
 * Hovering ends in two steps: OnMouseMove asks the view to release the mouse, and the
 * OnCaptureChanged that follows clears the flag.
 */
#include "customcontrols/hyperlink.h"

#include <kmtutils/desktop_opener.h>

#include "customcontrols/custom_button.h"

namespace customcontrols {

bool CHyperLink::SetUrl(const std::wstring& url)
{
  url_ = url;
  return true;
}

bool CHyperLink::Attach(ui::HWND control, const std::wstring& url)
{
  if (!SetUrl(url))
    return false;
  control_ = control;
  attached_ = true;
  return true;
}

CHyperLink::MouseEffect CHyperLink::OnMouseMove(bool inside)
{
  if (!attached_)
    return {};
  MouseEffect effect;
  effect.forward = forwardMouseMoves_;
  if (hovering_) {
    // hovering_ stays set until OnCaptureChanged, so a further move outside before that asks for
    // the release again.
    if (!inside)
      effect.release = true;
  } else {
    hovering_ = true;
    OnHighlight();
    effect.capture = true;
    effect.repaint = true;
  }
  return effect;
}

void CHyperLink::OnCaptureChanged()
{
  hovering_ = false;
  OnUnhighlight();
}

void CHyperLink::OnSetFocus()
{
  focused_ = true;
  // Focus shares the hover hooks but leaves hovering_ alone, so the text is not underlined.
  OnHighlight();
}

void CHyperLink::OnKillFocus()
{
  focused_ = false;
  OnUnhighlight();
}

void CHyperLink::OnLButtonUp()
{
  if (attached_)
    OnActivate();
}

void CHyperLink::OnKeyUp(unsigned key)
{
  if (attached_ && key == VK_SPACE)
    OnActivate();
}

void CHyperLink::OnActivate()
{
  if (url_.empty())
    return;
  // Only a link that really opened turns purple; a failed opener leaves it unvisited.
  if (kmtutils::OpenWithDesktop(url_, nullptr))
    MarkVisited();
}

}  // namespace customcontrols
