#pragma once
// The toolkit views of the destination column and its buttons. A user's change of destination
// reaches the parent as wxEVT_DESTINATION_CHANGED (a command event with the panel's id); the
// parent then reads GetSelectedIndex and GetButtonId.

#include <wx/bitmap.h>
#include <wx/window.h>

#include <memory>
#include <vector>

#include <customcontrols/custom_button_view.h>

#include "pyxtal_commons/destination_panel.h"

namespace pyxtal_commons {

wxDECLARE_EVENT(wxEVT_DESTINATION_CHANGED, wxCommandEvent);

class CDestinationButtonView : public customcontrols::CCustomButtonView {
public:
  CDestinationButtonView(wxWindow* parent, std::shared_ptr<CDestinationButton> button, const wxBitmap* neighbourImage,
                         const wxBitmap* selectedImage);

  void SetId(int id) override { button_->SetId(id); }
  int GetDestinationId() const { return button_->GetId(); }
  void SetText(const std::wstring& text);
  // A PNG resource.
  void SetIcon(int iconId);
  // Moves the window to the rectangle of its state.
  void Place();
  CDestinationButton& Button() { return *button_; }

protected:
  void DrawButton(wxDC& dc) override;

private:
  std::shared_ptr<CDestinationButton> button_;
  const wxBitmap* neighbourImage_;
  const wxBitmap* selectedImage_;
  wxBitmap icon_;
};

class CDestinationPanelView : public wxWindow {
public:
  CDestinationPanelView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

  void SetBackgroundColor(COLORREF color) { panel_.SetBackgroundColor(color); }
  void SetTextColors(COLORREF normal, COLORREF selected) { panel_.SetTextColors(normal, selected); }
  void SetFrameColors(COLORREF first, COLORREF second) { panel_.SetFrameColors(first, second); }
  void SetButtonHeight(int pixels) { panel_.SetButtonHeight(pixels); }
  void SetButtonWidths(int normal, int selected);
  // PNG resources for buttons added later.
  void SetButtonImages(int normalId, int hotId);
  void SetNeighbourImage(int id);
  void SetSelectedImage(int id);

  CDestinationButtonView* AddButton();
  void SelectButton(int index);
  int GetButtonCount() const { return panel_.GetButtonCount(); }
  int GetSelectedIndex() const { return panel_.GetSelectedIndex(); }
  int GetButtonId(int index) const { return panel_.GetButtonId(index); }
  CDestinationButtonView* GetButtonView(int index) { return views_.at(static_cast<std::size_t>(index)); }
  CDestinationPanel& Panel() { return panel_; }
  void Render(wxDC& dc);

private:
  void Sync();
  void OnPaint(wxPaintEvent& event);
  void OnButton(wxCommandEvent& event);

  CDestinationPanel panel_;
  std::vector<CDestinationButtonView*> views_;
  wxBitmap normal_, hot_, neighbour_, selected_;
};

}  // namespace pyxtal_commons
