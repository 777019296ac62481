#pragma once
// How an exported image is stored in the movie: lossless, or as JPEG when the compression
// settings ask for it or when the "smart" choice finds the picture photo-like.

#include <cstdint>
#include <string>

#include <image/encoders.h>

namespace libLumbrel {

// The class identifier of the first image encoder whose MIME type equals the text exactly.
// std::runtime_error "Unable to find codec clsid" when there is none.
image::CLSID FindImageEncoderClsid(const std::wstring& mimeType);

// The size rule of the smart choice: a picture whose lossless PNG takes at least 1500 bytes
// and at least 3/5 of a byte a pixel compresses badly without loss, so it is photo-like.
bool IsPhotoLikePngSize(std::uint64_t pngBytes, std::uint32_t width, std::uint32_t height);

// Decodes the image file and counts its PNG encoding against IsPhotoLikePngSize's rule, up to
// the size that rule asks for (nothing of the encoding is kept).
// std::runtime_error "Cannot open image file" when the file cannot be read or decoded,
// "Unable to Save PNG image" when it cannot be encoded.
bool IsPhotoLikeImage(const std::wstring& path);

}  // namespace libLumbrel
