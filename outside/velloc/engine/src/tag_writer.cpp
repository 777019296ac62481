/*
 * Puts the SWF tag header, short or long, in front of a body and appends both to the output.
 */
#include "tag_writer.h"

#include <stdexcept>

namespace velloc {

namespace {

bool AlwaysLong(std::uint16_t code)
{
  switch (code) {
    case kDefineBits:
    case kDefineBitsJpeg2:
    case kDefineBitsJpeg3:
    case kDefineBitsLossless:
    case kDefineBitsLossless2:
      return true;
    default:
      return false;
  }
}

}  // namespace

void WriteTag(Bytes& out, std::uint16_t code, const std::uint8_t* body, std::size_t size)
{
  if (size > 0x7FFFFFFFu) throw std::length_error("tag too long");
  const bool isLong = size >= 0x3F || AlwaysLong(code);
  // Code 26 with 10 bytes gives 26 * 64 + 10 = 0x068A, stored low byte first. Length 63 marks the
  // long form, so a 63-byte body cannot be short.
  const std::uint16_t head = static_cast<std::uint16_t>((code << 6) | (isLong ? 0x3F : size));
  out.push_back(static_cast<std::uint8_t>(head));
  out.push_back(static_cast<std::uint8_t>(head >> 8));
  if (isLong)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
  out.insert(out.end(), body, body + size);
}

}  // namespace velloc
