// Image extraction: a plain copy when nothing needs resizing or converting, else the picture
// decoded, drawn at the target size and encoded by the destination's format.

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <image/codecs.h>
#include <image/resample.h>

#include "image_fit.h"
#include "kmtutils/error.h"
#include "kmtutils/file_data.h"
#include "kmtutils/image.h"
#include "kmtutils/paths.h"
#include "kmtutils/temporary_folder.h"
#include "kmtutils/text.h"
#include "libquizdom/assets.h"

namespace libquizdom {

namespace detail {

namespace {

std::uint32_t Saturated(std::uint64_t value) { return value > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(value); }

}  // namespace

ImageSize FitSize(ImageSize requested, ImageSize reference)
{
  if (requested.width == 0 && requested.height == 0) return reference;
  if (requested.width == 0) {
    const std::uint32_t width =
        reference.height == 0 ? 0 : Saturated(std::uint64_t{requested.height} * reference.width / reference.height);
    return {width, requested.height};
  }
  if (requested.height == 0) {
    const std::uint32_t height =
        reference.width == 0 ? 0 : Saturated(std::uint64_t{requested.width} * reference.height / reference.width);
    return {requested.width, height};
  }
  return requested;
}

}  // namespace detail

namespace {

using detail::ImageSize;

constexpr std::uint32_t kFolderTries = 10000;
// What the platform's JPEG encoder uses when it is given no parameters.
constexpr std::uint32_t kDefaultJpegQuality = 75;
// The picture is extracted under this name, whatever its source: sources are names from the
// quiz file, and one with separators or ".." must not choose where the file is written.
constexpr wchar_t kExtractedName[] = L"picture";

// A fresh folder below the temporary folder for one extracted picture, deleted with it.
class CExtractedPicture {
public:
  CExtractedPicture(IAssetExtractor* extractor, const std::wstring& source)
  {
    const std::wstring temp = kmtutils::GetTempFolder();
    // Without a temporary folder the base stays empty and CreateUnique refuses it, rather than
    // making a folder at the root.
    const std::wstring base = temp.empty() ? std::wstring() : kmtutils::AddTrailingSlash(temp) + L"lumbrel";
    folder_.CreateUnique(base, L"tmpimg", L".tmp", kFolderTries);
    path_ = kmtutils::AddTrailingSlash(folder_.GetPath()) + kExtractedName;
    detail::ExtractThrough(extractor, source, path_);
  }

  // The decoded picture; image::image_error or kmtutils::error when it cannot be read.
  image::Bitmap Decode() const { return image::Decode(kmtutils::LoadFileData(path_)); }

private:
  kmtutils::temporary_folder folder_;
  std::wstring path_;
};

// The size at which the quiz shows the image: its own, completed from the picture's.
ImageSize GetDisplaySize(IAssetExtractor* extractor, const std::wstring& source, ImageSize own)
{
  const CExtractedPicture picture(extractor, source);
  ImageSize loaded;
  try {
    const image::Bitmap bitmap = picture.Decode();
    loaded = {static_cast<std::uint32_t>(bitmap.width()), static_cast<std::uint32_t>(bitmap.height())};
  } catch (const image::image_error&) {
    // An unreadable picture has no size; the check below reports it.
  } catch (const kmtutils::error&) {
  }
  const ImageSize display = detail::FitSize(own, loaded);
  if (display.width == 0 || display.height == 0) throw std::runtime_error("can't assign image size");
  return display;
}

ImageSize GetTargetSize(IAssetExtractor* extractor, const std::wstring& source, ImageSize own, ImageSize requested)
{
  const ImageSize base =
      own.width != 0 && own.height != 0 ? own : GetDisplaySize(extractor, source, own);
  ImageSize target = detail::FitSize(requested, base);
  if (target.width == 0) target.width = 1;
  if (target.height == 0) target.height = 1;
  return target;
}

image::Bitmap Draw(const CExtractedPicture& picture, ImageSize target)
{
  // Sizes come from quiz files; a bitmap beyond the image layer's limits is never allocated.
  try {
    if (target.width > INT_MAX || target.height > INT_MAX) throw image::image_error("too large");
    image::CheckSize(static_cast<int>(target.width), static_cast<int>(target.height));
  } catch (const image::image_error&) {
    throw std::runtime_error("can't create graphics for image");
  }
  try {
    return image::Resample(picture.Decode(), static_cast<int>(target.width), static_cast<int>(target.height),
                           image::Interpolation::HighQualityBicubic);
  } catch (const image::image_error&) {
    throw std::runtime_error("can't draw img to bitmap");
  } catch (const kmtutils::error&) {
    throw std::runtime_error("can't draw img to bitmap");
  }
}

}  // namespace

CImageAsset::CImageAsset(const std::wstring& id, const std::wstring& source, std::uint32_t width,
                         std::uint32_t height, IAssetExtractor* extractor)
    : CAssetWithSourceImpl(id, source), width_(width), height_(height), extractor_(extractor)
{
}

void CImageAsset::Extract(const std::wstring& destination, std::uint32_t width, std::uint32_t height) const
{
  const std::wstring source_format = kmtutils::ToLower(kmtutils::GetExtension(source_));
  const std::wstring destination_format = kmtutils::ToLower(kmtutils::GetExtension(destination));
  if (width_ == 0 && height_ == 0 && width == 0 && height == 0 && source_format == destination_format) {
    detail::ExtractThrough(extractor_, source_, destination);
    return;
  }

  const ImageSize target = GetTargetSize(extractor_, source_, {width_, height_}, {width, height});
  const CExtractedPicture picture(extractor_, source_);
  const image::Bitmap bitmap = Draw(picture, target);

  std::wstring format = destination_format.empty() ? source_format : destination_format;
  if (format == L"jpg") format = L"jpeg";
  kmtutils::CLSID encoder;
  if (kmtutils::FindImageEncoder(L"image/" + format, &encoder) < 0)
    throw std::runtime_error("unknown image extension");

  std::vector<unsigned char> bytes;
  try {
    bytes = image::EncodeWith(encoder, bitmap, kDefaultJpegQuality);
  } catch (const image::image_error&) {
    throw std::runtime_error("cannot save image");
  }
  if (!kmtutils::WriteFileData(destination, bytes)) throw std::runtime_error("cannot save image");
}

}  // namespace libquizdom
