/*
 * Asks CAxWindowEx for the frame and content rectangles of the current client size, fills the
 * frame and moves the hosted child to the content. Render leaves the interior untouched. Until
 * SetHosted is called there is no child, and a resize then just repaints.
 */
#include "customcontrols/ax_window_ex_view.h"

#include <wx/dcbuffer.h>

#include "customcontrols/wx_colour.h"

namespace customcontrols {

CAxWindowExView::CAxWindowExView(wxWindow* parent, wxWindowID id, COLORREF frameColor, const wxPoint& pos,
                                 const wxSize& size)
    : rules_(frameColor)
{
  // wxAutoBufferedPaintDC in OnPaint requires this style, which also stops the toolkit from
  // erasing the background first.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, id, pos, size, wxBORDER_NONE);
  Bind(wxEVT_PAINT, &CAxWindowExView::OnPaint, this);
  Bind(wxEVT_SIZE, &CAxWindowExView::OnSize, this);
}

void CAxWindowExView::SetHosted(wxWindow* hosted)
{
  hosted_ = hosted;
  FitHosted();
}

void CAxWindowExView::Render(wxDC& dc)
{
  const wxSize size = GetClientSize();
  const Rect frame = CAxWindowEx::GetFrameRect(size.x, size.y);
  // Four filled strips: a pen-drawn rectangle may leave its corners out.
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(ColourOfColorref(rules_.GetFrameColor())));
  dc.DrawRectangle(frame.left, frame.top, frame.Width(), 1);
  // Right and bottom are exclusive, hence the - 1: at 80 x 50 the far strips cover row 49 and
  // column 79.
  dc.DrawRectangle(frame.left, frame.bottom - 1, frame.Width(), 1);
  dc.DrawRectangle(frame.left, frame.top, 1, frame.Height());
  dc.DrawRectangle(frame.right - 1, frame.top, 1, frame.Height());
}

void CAxWindowExView::OnPaint(wxPaintEvent&)
{
  wxAutoBufferedPaintDC dc(this);
  Render(dc);
}

void CAxWindowExView::OnSize(wxSizeEvent& event)
{
  FitHosted();
  Refresh(false);
  event.Skip();
}

void CAxWindowExView::FitHosted()
{
  if (hosted_ == nullptr) return;
  const wxSize size = GetClientSize();
  const Rect inside = CAxWindowEx::GetContentRect(size.x, size.y);
  hosted_->SetSize(inside.left, inside.top, inside.Width(), inside.Height());
}

}  // namespace customcontrols
