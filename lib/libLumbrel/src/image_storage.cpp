#include "libLumbrel/image_storage.h"

#include <stdexcept>
#include <vector>

#include <image/codecs.h>

#include "kmtutils/file_data.h"
#include "kmtutils/image.h"

namespace libLumbrel {

image::CLSID FindImageEncoderClsid(const std::wstring& mimeType)
{
  image::CLSID clsid;
  if (kmtutils::FindImageEncoder(mimeType, &clsid) < 0) throw std::runtime_error("Unable to find codec clsid");
  return clsid;
}

bool IsPhotoLikePngSize(std::uint64_t pngBytes, std::uint32_t width, std::uint32_t height)
{
  // Wide arithmetic: the product of two 32-bit sides must not wrap into a small threshold.
  const std::uint64_t perPixel = std::uint64_t{3} * width * height / 5;
  return pngBytes >= 1500 && pngBytes >= perPixel;
}

bool IsPhotoLikeImage(const std::wstring& path)
{
  image::Bitmap bitmap;
  try {
    bitmap = image::Decode(kmtutils::LoadFileData(path));
  } catch (const std::exception&) {
    throw std::runtime_error("Cannot open image file");
  }
  std::vector<unsigned char> png;
  try {
    png = image::EncodeWith(FindImageEncoderClsid(L"image/png"), bitmap, 100);
  } catch (const image::image_error&) {
    throw std::runtime_error("Unable to Save PNG image");
  }
  return IsPhotoLikePngSize(png.size(), static_cast<std::uint32_t>(bitmap.width()),
                            static_cast<std::uint32_t>(bitmap.height()));
}

}  // namespace libLumbrel
