/*
 * Computes where a header panel's image, text and background slices go, and opens the panel's link
 * on a click.
 */
#include "pyxtal_commons/header_panel.h"

#include <vector>

#include <kmtutils/desktop_opener.h>
#include <kmtutils/encoding.h>
#include <kmtutils/text.h>

#include "pyxtal_commons/positions.h"

namespace pyxtal_commons {

Point CHeaderPanel::ParsePoint(const std::wstring& text) { return pyxtal_commons::ParsePoint(text); }

Point CHeaderPanel::LeftImagePosition(const Rect& client, int imageHeight)
{
  return {client.left + kLeftMargin, (client.Height() - imageHeight) / 2};
}

Point CHeaderPanel::TextPosition(const Rect& client, int textWidth, int textHeight)
{
  // The gap that centres the text vertically also serves as its right margin: text 80 by 20 in a
  // client 200 by 60 gives v = 20 and the point {100, 20}.
  const int v = (client.Height() - textHeight) / 2;
  return {client.right - (textWidth + v), v};
}

std::array<CHeaderPanel::Slice, 3> CHeaderPanel::BackgroundSlices(int imageWidth, int imageHeight, const Rect& client)
{
  const int w = client.Width();
  const int h = client.Height();
  // Pairs of source and destination: the outer 2 rows stretch only sideways, the middle one both
  // ways.
  return {{
      {{0, 0, imageWidth, 2}, {0, 0, w, 2}},
      {{0, imageHeight - 2, imageWidth, imageHeight}, {0, h - 2, w, h}},
      {{0, 2, imageWidth, imageHeight - 2}, {0, 2, w, h - 2}},
  }};
}

bool CHeaderPanel::OnLinkClicked(ui::HWND panel) const { return kmtutils::OpenWithDesktop(linkUrl_, panel); }

}  // namespace pyxtal_commons
