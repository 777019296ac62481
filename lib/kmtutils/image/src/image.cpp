/*
 * Loads a bitmap from a module's resources, makes a greyed copy of a bitmap and looks up an image
 * encoder by MIME type.
 */
#include "kmtutils/image.h"

#include <image/codecs.h>

#include "kmtutils/color_adjustment.h"
#include "kmtutils/error.h"

namespace kmtutils {

std::unique_ptr<image::Bitmap> LoadBitmapFromResource(std::uint16_t id, HMODULE module, const ResourceName& type)
{
  // Failed loading and failed decoding both end in the null return; exceptions of other types
  // reach the caller.
  try {
    const std::vector<unsigned char> bytes = LoadResourceData(module, type, ResourceName(int{id}), kLangNeutral);
    if (bytes.empty()) return nullptr;
    return std::make_unique<image::Bitmap>(image::Decode(bytes));
  } catch (const error&) {
  } catch (const image::image_error&) {
  }
  return nullptr;
}

std::shared_ptr<image::Bitmap> CreateGrayedBitmap(const std::shared_ptr<image::Bitmap>& source)
{
  if (!source) return nullptr;
  auto copy = std::make_shared<image::Bitmap>(*source);
  CColorAdjustment adjustment;
  // Black becomes 0x888888 and white stays white, so the copy looks washed out.
  adjustment.SetToneColors(0x888888, 0xFFFFFF);
  adjustment.Apply(*copy);
  return copy;
}

int FindImageEncoder(const std::wstring& mime_type, CLSID* clsid)
{
  const auto& encoders = image::GetImageEncoders();
  for (std::size_t i = 0; i < encoders.size(); ++i) {
    if (encoders[i].mime_type == mime_type) {
      // The caller may pass null to get only the index; without a match the target stays
      // untouched.
      if (clsid) *clsid = encoders[i].clsid;
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace kmtutils
