#pragma once

#include <cstdint>
#include <string>

#include <image/encoders.h>

namespace libimageresampler {

// Writes a resized copy of an image file in the format that the copy's extension names.
class CImageResampler {
public:
  virtual ~CImageResampler() = default;

  // Width and height both 0 keep the source's size; the same size as the source copies the
  // pixels (nearest neighbour), any other size is filtered bicubically. The quality (0 to
  // 100) goes to every encoder. True when the file was written; on any failure nothing is
  // written and an existing destination stays as it was.
  bool Resample(const std::wstring& destination, const std::wstring& source, int width, int height,
                std::uint32_t quality);

  // The position in the encoder list of the first encoder whose extensions contain "*."
  // and the extension, compared in lower case as a substring; -1 when none does.
  int GetEncoderClsid(const std::wstring& extension, image::CLSID* clsid);
};

}  // namespace libimageresampler
