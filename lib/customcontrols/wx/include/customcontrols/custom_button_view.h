#pragma once
// The toolkit views of the picture button and the text button. They keep the pictures and
// fonts, turn mouse, keyboard and focus events into calls on the button's rules, and paint the
// face those choose. A click sends wxEVT_BUTTON with the view's id.

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/font.h>

#include <memory>

#include "customcontrols/custom_button.h"

namespace customcontrols {

class CCustomButtonView : public wxControl {
public:
  CCustomButtonView(wxWindow* parent, wxWindowID id, std::shared_ptr<CCustomButton> rules,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

  // Pictures drawn at width x height; invalid bitmaps are missing pictures.
  void SetImages(int width, int height, const wxBitmap& normal, const wxBitmap& hot, const wxBitmap& pressed,
                 const wxBitmap& disabled, bool redraw = true);
  // Paints the whole button; the paint handler draws through a buffer with it.
  void Render(wxDC& dc);
  CCustomButton& Rules() { return *rules_; }

protected:
  virtual void DrawBackground(wxDC&) {}
  virtual void DrawButton(wxDC& dc);
  void Apply(ButtonEffect effect);
  const wxBitmap& Picture(ButtonFace face) const;

private:
  wxSize DoGetBestClientSize() const override;
  bool AcceptsFocus() const override { return true; }
  void OnPaint(wxPaintEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeave(wxMouseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftDClick(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnFocus(wxFocusEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnKeyUp(wxKeyEvent& event);
  bool Inside(const wxPoint& p) const { return GetClientRect().Contains(p); }

  std::shared_ptr<CCustomButton> rules_;
  wxBitmap normal_, hot_, pressed_, disabled_;
};

class CCustomButtonExView : public CCustomButtonView {
public:
  CCustomButtonExView(wxWindow* parent, wxWindowID id, std::shared_ptr<CCustomButtonEx> rules,
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

  // Pictures from PNG resources; the disabled one is a grey copy of the normal one. Without a
  // normal picture the button has none.
  void LoadImages(int normalId, int hotId, int pressedId);
  void SetIcon(const wxBitmap& icon, const wxBitmap& disabledIcon = wxNullBitmap);
  void SetText(const std::wstring& text);
  CCustomButtonEx& RulesEx() { return *ex_; }

protected:
  void DrawButton(wxDC& dc) override;

private:
  void UpdateCursor();
  std::shared_ptr<CCustomButtonEx> ex_;
  wxBitmap icon_, disabledIcon_;
  wxFont regular_, underlined_;
};

}  // namespace customcontrols
