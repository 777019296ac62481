#pragma once
// The About dialog's window: the picture with the version line painted over it, the link
// areas, the Close button on the picture's colour and, for this edition, the follow-us row.

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/font.h>

#include <array>
#include <memory>

#include <customcontrols/custom_button_view.h>
#include <pyxtal_commons/auto_align_controls.h>
#include <pyxtal_commons/auto_translate_dlg.h>
#include <pyxtal_commons/ctl_colored.h>

#include "shell/about_dlg.h"

class CAboutDlgView : public pyxtal_commons::CAutoTranslateDlg, public pyxtal_commons::CAutoAlignControls {
public:
  CAboutDlgView(wxWindow* parent, CAboutDlgFree& rules, const pyxtal_commons::IDlgTranslator* translator);

  // Paints the picture, the version line and the follow-us text.
  void Render(wxDC& dc);
  wxButton* GetCloseButton() const { return close_; }
  customcontrols::CCustomButtonExView* GetFollowUsButton(std::size_t index) const { return followUs_.at(index); }
  const pyxtal_commons::CCtlColored& GetColors() const { return colors_; }
  const wxFont& GetRegularFont() const { return regular_; }
  // The window point of a point of the picture.
  wxPoint Scaled(Point point) const { return FromDIP(wxPoint(point.x, point.y)); }
  // What assistive tools read of the dialog: the version line and the company's address.
  std::wstring GetAccessibleDescription() const;

private:
  void OnInitDialog() override;
  void InitControls();
  void DescribeForAssistiveTools();
  void OnPaint(wxPaintEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnButton(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void Command(int id);
  Point PicturePoint(const wxPoint& window) const;

  ui::HWND GetAlignedControl(int id) override;
  Rect GetAlignedControlRect(int id) override;
  void MoveAlignedControl(int id, const Rect& rect) override;
  int HorizontalDialogUnitsToPixels(int units) override;

  CAboutDlgFree& rules_;
  wxBitmap background_;
  wxFont regular_;
  wxFont followUsFont_;
  wxButton* close_ = nullptr;
  std::array<customcontrols::CCustomButtonExView*, 3> followUs_{};
  pyxtal_commons::CCtlColored colors_{pyxtal_commons::kCtlColorBtn};
};

// Runs the About dialog of this edition modally over the owner; 1 for Close and Enter, 2 for
// Escape and the close box.
int RunAboutDlg(ui::HWND owner, const pyxtal_commons::IDlgTranslator* translator);
