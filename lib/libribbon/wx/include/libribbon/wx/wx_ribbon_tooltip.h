#pragma once

#include <map>
#include <string>
#include <utility>

#include <wx/dc.h>
#include <wx/popupwin.h>

#include <ui/wx_ui.h>

#include "libribbon/ribbon_backend.h"
#include "libribbon/tooltip_geometry.h"

namespace libribbon {

// The rich tooltip of a ribbon button: a bold title, a description and the element's own
// picture (left of the text or above it), sized by MeasureTooltip and placed by PlaceTooltip
// inside the client area of the display under the pointer, with a rounded border.
class CWxRibbonTooltip : public wxPopupWindow, public ITooltipFonts {
 public:
  explicit CWxRibbonTooltip(wxWindow* parent);

  // Sizes, places and shows the tip for the pointer (screen coordinates). `settings` may be
  // null (no picture or overrides); `icon` is the toolkit's picture of the element, or empty.
  void ShowTip(const std::wstring& title, const std::wstring& description, const CMFCTooltipControl* settings,
               const RibbonImage& icon, wxPoint pointer);
  void HideTip();

  TooltipParams& Params() { return m_params; }
  const TooltipSize& GetTipSize() const { return m_size; }
  // The tip as it is painted, for the paint handler and tests.
  void Render(wxDC& dc);

  ui::HWND Font(bool bold, bool hasHeight, int height) override;
  ui::ITextMetrics& Metrics() { return m_metrics; }

 protected:
  // The usable part of the display under the point; tests give a screen of their own.
  virtual wxRect WorkAreaAt(wxPoint point) const;

 private:
  ui::CWxTextMetrics m_metrics;
  TooltipParams m_params;
  TooltipSize m_size;
  std::wstring m_title, m_description;
  CMFCTooltipControl m_settings;
  RibbonImage m_icon;
  // One hidden window a font, which the text-metrics seam measures in.
  std::map<std::pair<bool, int>, wxWindow*> m_fonts;
};

}  // namespace libribbon
