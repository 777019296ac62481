/*
 * Converts pictures between the ribbon's RGBA byte buffers and wxWidgets bitmaps, and makes the
 * disabled look of a picture. wxImage keeps colour and alpha in two separate planes, so both
 * directions walk the pixels one by one: pixel i starts at byte 4i in the ribbon's buffer, at 3i
 * in the colour plane and at i in the alpha plane.
 */
#include "libribbon/wx/wx_ribbon_images.h"

#include <wx/image.h>

#include "libribbon/control_impl.h"

namespace libribbon {

wxBitmap ToWxBitmap(const RibbonImage& image, int fallbackSize)
{
  // A picture without area, or with fewer bytes than its size needs, becomes a fully transparent
  // square of the fallback size. A 16 by 16 picture needs 16 * 16 * 4 = 1024 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4) {
    wxImage empty(fallbackSize, fallbackSize);
    empty.InitAlpha();
    std::fill(empty.GetAlpha(), empty.GetAlpha() + fallbackSize * fallbackSize, 0);
    return wxBitmap(empty);
  }
  wxImage picture(image.width, image.height);
  picture.InitAlpha();
  unsigned char* rgb = picture.GetData();
  unsigned char* alpha = picture.GetAlpha();
  const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
  for (std::size_t i = 0; i < count; ++i) {
    rgb[i * 3] = image.rgba[i * 4];
    rgb[i * 3 + 1] = image.rgba[i * 4 + 1];
    rgb[i * 3 + 2] = image.rgba[i * 4 + 2];
    alpha[i] = image.rgba[i * 4 + 3];
  }
  return wxBitmap(picture);
}

RibbonImage DisabledLook(const RibbonImage& image)
{
  if (image.width <= 0 || image.height <= 0)
    return {};
  CRibbonBitmap bitmap;
  bitmap.pixels = image::Bitmap(image.width, image.height);
  std::copy(image.rgba.begin(), image.rgba.begin() + static_cast<std::ptrdiff_t>(bitmap.pixels.stride() * image.height),
            bitmap.pixels.data());
  return ToDisabledRibbonImage(&bitmap);
}

RibbonImage FromWxBitmap(const wxBitmap& bitmap)
{
  RibbonImage image;
  if (!bitmap.IsOk())
    return image;
  const wxImage picture = bitmap.ConvertToImage();
  image.width = picture.GetWidth();
  image.height = picture.GetHeight();
  const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
  image.rgba.resize(count * 4);
  for (std::size_t i = 0; i < count; ++i) {
    image.rgba[i * 4] = picture.GetData()[i * 3];
    image.rgba[i * 4 + 1] = picture.GetData()[i * 3 + 1];
    image.rgba[i * 4 + 2] = picture.GetData()[i * 3 + 2];
    // A bitmap without an alpha plane counts as opaque.
    image.rgba[i * 4 + 3] = picture.HasAlpha() ? picture.GetAlpha()[i] : 255;
  }
  return image;
}

}  // namespace libribbon
