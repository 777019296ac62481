#pragma once
// A text that is a web link: blue, purple once visited, underlined while the pointer is over
// it, activated by a click or the space bar. Its toolkit view (CHyperLinkView) feeds it
// events and paints as it answers. Derived links replace OnActivate.

#include <string>

#include <ui/owner_window.h>

#include "customcontrols/geometry.h"

namespace customcontrols {

class CHyperLink {
public:
  static constexpr COLORREF kUnvisitedColor = 0xFF0000;  // blue
  static constexpr COLORREF kVisitedColor = 0x800080;  // purple

  // forwardMouseMoves: mouse moves also reach the view's own handling.
  explicit CHyperLink(bool forwardMouseMoves = false) : forwardMouseMoves_(forwardMouseMoves) {}
  virtual ~CHyperLink() = default;
  CHyperLink(const CHyperLink&) = delete;
  CHyperLink& operator=(const CHyperLink&) = delete;

  bool SetUrl(const std::wstring& url);
  const std::wstring& GetUrl() const { return url_; }
  // Makes the control a link to the URL.
  bool Attach(ui::HWND control, const std::wstring& url);
  bool IsAttached() const { return attached_; }
  ui::HWND GetControl() const { return control_; }

  bool IsVisited() const { return visited_; }
  bool IsHovering() const { return hovering_; }
  bool HasFocus() const { return focused_; }
  COLORREF GetTextColor() const { return visited_ ? kVisitedColor : kUnvisitedColor; }
  bool IsUnderlined() const { return hovering_; }
  bool ShowsHandCursor() const { return attached_; }

  // What a mouse move asks of the view.
  struct MouseEffect {
    bool capture = false;  // take the mouse: the pointer entered
    bool release = false;  // let it go: the pointer left (OnCaptureChanged follows)
    bool repaint = false;
    bool forward = false;  // the move also goes to the view's own handling
    bool operator==(const MouseEffect&) const = default;
  };
  // inside: the point lies in the client rectangle.
  MouseEffect OnMouseMove(bool inside);
  // Ends hovering; the view repaints.
  void OnCaptureChanged();
  // The view draws or removes the focus rectangle after these.
  void OnSetFocus();
  void OnKillFocus();
  void OnLButtonUp();
  void OnKeyUp(unsigned key);

  virtual void OnHighlight() {}
  virtual void OnUnhighlight() {}
  // Opens the URL through the desktop's opener; the link counts as visited once one opened.
  virtual void OnActivate();

protected:
  void MarkVisited() { visited_ = true; }

private:
  bool forwardMouseMoves_;
  std::wstring url_;
  bool visited_ = false;
  ui::HWND control_ = nullptr;
  bool attached_ = false;
  bool hovering_ = false;
  bool focused_ = false;
};

}  // namespace customcontrols
