#include "libLumbrel/image_storage.h"

#include <algorithm>
#include <stdexcept>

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

namespace {

// The smallest PNG size that makes a picture of that size photo-like.
std::uint64_t PhotoLikePngBytes(std::uint32_t width, std::uint32_t height)
{
  // Wide arithmetic: the product of two 32-bit sides must not wrap into a small threshold.
  const std::uint64_t perPixel = std::uint64_t{3} * width * height / 5;
  return std::max<std::uint64_t>(1500, perPixel);
}

}  // namespace

bool IsPhotoLikePngSize(std::uint64_t pngBytes, std::uint32_t width, std::uint32_t height)
{
  return pngBytes >= PhotoLikePngBytes(width, height);
}

bool IsPhotoLikeImage(const std::wstring& path)
{
  image::Bitmap bitmap;
  try {
    bitmap = image::Decode(kmtutils::LoadFileData(path));
  } catch (const std::exception&) {
    throw std::runtime_error("Cannot open image file");
  }
  // Only whether the PNG gets that large matters: a photo's encoding stops part of the way.
  try {
    return image::EncodedPngReaches(bitmap, PhotoLikePngBytes(static_cast<std::uint32_t>(bitmap.width()),
                                                              static_cast<std::uint32_t>(bitmap.height())));
  } catch (const image::image_error&) {
    throw std::runtime_error("Unable to Save PNG image");
  }
}

}  // namespace libLumbrel
