/*
 * Walks SWF data with one position shared by byte and bit reads. Each read checks the remaining
 * size before it moves on and ends in Overrun if there is too little. The record skippers decode
 * just the width fields and flags they need to find the record's end.
 */
#include "byte_reader.h"

#include "engine_error.h"

namespace velloc {

void CByteReader::Overrun() { throw CResourceError("the movie is damaged: a tag ends early"); }

std::uint8_t CByteReader::U8()
{
  Align();
  if (position_ >= size_) Overrun();
  return data_[position_++];
}

std::uint16_t CByteReader::U16()
{
  const std::uint16_t low = U8();
  return static_cast<std::uint16_t>(low | (U8() << 8));
}

std::uint32_t CByteReader::U32()
{
  const std::uint32_t low = U16();
  return low | (static_cast<std::uint32_t>(U16()) << 16);
}

void CByteReader::Skip(std::size_t count)
{
  Align();
  // Compared with what remains, since position_ + count could overflow for a huge count.
  if (count > size_ - position_) Overrun();
  position_ += count;
}

void CByteReader::SkipString()
{
  while (U8() != 0) {
  }
}

std::uint32_t CByteReader::UBits(int count)
{
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) {
    // A new byte is entered only when a bit is needed, so position_ already points past it and
    // Align only has to clear bits_.
    if (bits_ == 0) {
      if (position_ >= size_) Overrun();
      ++position_;
    }
    const std::uint8_t byte = data_[position_ - 1];
    value = (value << 1) | ((byte >> (7 - bits_)) & 1u);
    bits_ = (bits_ + 1) % 8;
  }
  return value;
}

void CByteReader::SkipRect()
{
  Align();
  // The width covers all four fields: at 15 bits the record takes 5 + 60 = 65 bits, which Align
  // rounds up to 9 bytes.
  const int bits = static_cast<int>(UBits(5));
  UBits(bits);
  UBits(bits);
  UBits(bits);
  UBits(bits);
  Align();
}

void CByteReader::SkipMatrix()
{
  Align();
  if (UBits(1)) {
    const int bits = static_cast<int>(UBits(5));
    UBits(bits);
    UBits(bits);
  }
  if (UBits(1)) {
    const int bits = static_cast<int>(UBits(5));
    UBits(bits);
    UBits(bits);
  }
  // Unlike the two optional pairs above, the translation has no flag and is always present.
  const int bits = static_cast<int>(UBits(5));
  UBits(bits);
  UBits(bits);
  Align();
}

void CByteReader::SkipColorTransform(bool withAlpha)
{
  Align();
  const bool add = UBits(1);
  const bool mult = UBits(1);
  const int bits = static_cast<int>(UBits(4));
  const int terms = withAlpha ? 4 : 3;
  for (int i = 0; i < terms * ((add ? 1 : 0) + (mult ? 1 : 0)); ++i) UBits(bits);
  Align();
}

}  // namespace velloc
