/*
 * Converts between the image layer's interleaved RGBA bytes and wxImage, which keeps RGB and alpha
 * in two arrays. Loading decodes and converts once; greying converts to the image layer and back.
 * A null result from that layer becomes wxNullBitmap.
 */
#include "customcontrols/resource_picture.h"

#include <wx/image.h>

#include <kmtutils/image.h>
#include <kmtutils/resources.h>

namespace customcontrols {

namespace {

wxBitmap ToWx(const image::Bitmap& bitmap)
{
  // Passing false skips clearing the pixels, since the loop overwrites them all.
  wxImage image(bitmap.width(), bitmap.height(), false);
  // A new wxImage has no alpha array, and GetAlpha would return null without this call.
  image.InitAlpha();
  unsigned char* rgb = image.GetData();
  unsigned char* alpha = image.GetAlpha();
  const unsigned char* rgba = bitmap.data();
  const std::size_t pixels = static_cast<std::size_t>(bitmap.width()) * static_cast<std::size_t>(bitmap.height());
  for (std::size_t i = 0; i < pixels; ++i, rgba += 4) {
    *rgb++ = rgba[0];
    *rgb++ = rgba[1];
    *rgb++ = rgba[2];
    *alpha++ = rgba[3];
  }
  return wxBitmap(image);
}

std::shared_ptr<image::Bitmap> FromWx(const wxBitmap& picture)
{
  const wxImage image = picture.ConvertToImage();
  auto bitmap = std::make_shared<image::Bitmap>(image.GetWidth(), image.GetHeight());
  const unsigned char* rgb = image.GetData();
  unsigned char* rgba = bitmap->data();
  const std::size_t pixels = static_cast<std::size_t>(image.GetWidth()) * static_cast<std::size_t>(image.GetHeight());
  for (std::size_t i = 0; i < pixels; ++i, rgb += 3, rgba += 4) {
    rgba[0] = rgb[0];
    rgba[1] = rgb[1];
    rgba[2] = rgb[2];
    // A picture without alpha becomes fully opaque.
    rgba[3] = image.HasAlpha() ? image.GetAlpha()[i] : 0xFF;
  }
  return bitmap;
}

}  // namespace

wxBitmap LoadResourcePicture(int id)
{
  // Resource ids have 16 bits. Without this check the cast below would turn -1 into 65535 and look
  // up another resource.
  if (id < 0 || id > 0xFFFF)
    return wxNullBitmap;
  const std::unique_ptr<image::Bitmap> bitmap =
      kmtutils::LoadBitmapFromResource(static_cast<std::uint16_t>(id), kmtutils::GetProgramModule(), kmtutils::RT_RCDATA);
  return bitmap ? ToWx(*bitmap) : wxNullBitmap;
}

wxBitmap CreateGrayedPicture(const wxBitmap& picture)
{
  if (!picture.IsOk())
    return wxNullBitmap;
  const std::shared_ptr<image::Bitmap> grey = kmtutils::CreateGrayedBitmap(FromWx(picture));
  return grey ? ToWx(*grey) : wxNullBitmap;
}

}  // namespace customcontrols
