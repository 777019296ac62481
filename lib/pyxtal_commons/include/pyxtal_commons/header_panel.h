#pragma once
// The header strip across the top of the publish dialog: a background stretched to the strip,
// a picture at the left, a right-aligned text, and optionally a link button that opens a web
// page. This holds its settings and geometry; the view is CHeaderPanelView.

#include <array>
#include <string>

#include <customcontrols/geometry.h>
#include <ui/owner_window.h>

namespace pyxtal_commons {

using customcontrols::ARGB;
using customcontrols::COLORREF;
using customcontrols::Point;
using customcontrols::Rect;

class CHeaderPanel {
public:
  static constexpr int kLeftMargin = 10;
  static constexpr const wchar_t* kFontFace = L"Arial";

  void SetTextColor(COLORREF color) { textColor_ = customcontrols::ToArgb(color); }
  ARGB GetTextColor() const { return textColor_; }
  // The strip's vertical gradient under the background picture: the top colour is the
  // dialog's, the bottom one the panel's own.
  void SetFirstGradientColor(COLORREF first) { gradientFirst_ = customcontrols::ToArgb(first); }
  ARGB GetFirstGradientColor() const { return gradientFirst_; }
  ARGB GetSecondGradientColor() const { return gradientSecond_; }
  void SetText(const std::wstring& text) { text_ = text; }
  const std::wstring& GetText() const { return text_; }
  void SetLinkUrl(const std::wstring& url) { linkUrl_ = url; }
  const std::wstring& GetLinkUrl() const { return linkUrl_; }

  // "x,y" read with ToInt; anything but exactly two pieces gives (0, 0).
  static Point ParsePoint(const std::wstring& text);

  // The text's pixel size: a quarter of the strip's height.
  static double FontSize(int clientHeight) { return 0.25 * clientHeight; }
  // The left picture: 10 pixels in, centred vertically.
  static Point LeftImagePosition(const Rect& client, int imageHeight);
  // The text: right-aligned with a right margin equal to its vertical margin.
  static Point TextPosition(const Rect& client, int textWidth, int textHeight);

  struct Slice {
    Rect source;  // in the background picture
    Rect target;  // in the strip
    bool operator==(const Slice&) const = default;
  };
  // The background in three slices: its top and bottom two rows stay two rows high, the rows
  // between stretch over the rest; all stretch to the strip's width.
  static std::array<Slice, 3> BackgroundSlices(int imageWidth, int imageHeight, const Rect& client);

  // The link button's command: opens the link through the desktop, owned by the panel.
  bool OnLinkClicked(ui::HWND panel) const;

private:
  ARGB textColor_ = 0xFFFFFFFF;
  ARGB gradientFirst_ = 0xFF6E7B8C;
  ARGB gradientSecond_ = 0xFF3C4450;
  std::wstring text_;
  std::wstring linkUrl_;
};

}  // namespace pyxtal_commons
