/*
 * Makes a resized copy of an image in memory and writes it as the last step. ReadSource loads the
 * whole file, the picture is decoded and resampled if its size changes, and GetEncoderClsid picks
 * the encoder from the destination's extension. A failure in these steps ends the call before the
 * destination is touched.
 */
#include "libimageresampler/image_resampler.h"

#include <image/codecs.h>
#include <image/resample.h>
#include <kmtutils/file_data.h>
#include <kmtutils/paths.h>
#include <kmtutils/text.h>

#include <new>
#include <optional>
#include <vector>

namespace libimageresampler {

namespace {

// Larger files are no pictures an author adds to a question; they are refused unread.
constexpr std::uint64_t kMaxSourceBytes = std::uint64_t{256} << 20;

std::optional<std::vector<unsigned char>> ReadSource(const std::wstring& path)
{
  kmtutils::CFileHandle file;
  if (!file.Open(path.c_str(), kmtutils::GENERIC_READ, kmtutils::FILE_SHARE_READ, kmtutils::OPEN_EXISTING,
                 kmtutils::FILE_ATTRIBUTE_NORMAL)) {
    return std::nullopt;
  }
  std::uint64_t size = 0;
  // The limit is 256 MiB and is checked before the vector is allocated. An empty file is refused
  // here as well.
  if (!file.GetSize(size) || size == 0 || size > kMaxSourceBytes) return std::nullopt;
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  if (!file.Read(bytes.data(), bytes.size())) return std::nullopt;
  return bytes;
}

}  // namespace

bool CImageResampler::Resample(const std::wstring& destination, const std::wstring& source, int width, int height,
                               std::uint32_t quality)
{
  try {
    const auto bytes = ReadSource(source);
    if (!bytes) return false;
    const image::Bitmap picture = image::Decode(*bytes);
    // Only the pair 0 and 0 takes the source's size; a single 0 goes on to image::Resample
    // unchanged.
    if (width == 0 && height == 0) {
      width = picture.width();
      height = picture.height();
    }
    // At the source's own size nearest-neighbour sampling is the picture itself, so the
    // decoded bitmap is encoded as it is.
    const bool same_size = width == picture.width() && height == picture.height();
    image::Bitmap resized;
    if (!same_size) resized = image::Resample(picture, width, height, image::Interpolation::HighQualityBicubic);

    image::CLSID encoder;
    if (GetEncoderClsid(kmtutils::GetExtension(destination), &encoder) < 0) return false;
    // EncodeWith finishes before WriteFileData is entered, so an encoder that throws leaves an
    // existing destination alone.
    return kmtutils::WriteFileData(destination, image::EncodeWith(encoder, same_size ? picture : resized, quality));
  } catch (const image::image_error&) {
  } catch (const std::bad_alloc&) {
  }
  return false;
}

int CImageResampler::GetEncoderClsid(const std::wstring& extension, image::CLSID* clsid)
{
  // The extension jp gives "*.jp", which is found inside "*.jpg"; an empty extension gives "*.",
  // which fits the first encoder that lists such a pattern.
  const std::wstring pattern = L"*." + kmtutils::ToLower(extension);
  const auto& encoders = image::GetImageEncoders();
  for (std::size_t i = 0; i < encoders.size(); ++i) {
    if (kmtutils::ToLower(encoders[i].filename_extension).find(pattern) != std::wstring::npos) {
      if (clsid) *clsid = encoders[i].clsid;
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace libimageresampler
