/*
 * Builds SWF data in one growing vector shared by byte and bit writes. Whole-byte writes mark the
 * last byte as full first, while UBits goes on filling it until its eight bits are used.
 */
#include "bit_writer.h"

#include <utility>

namespace velloc {

int SignedBitCount(std::int64_t value)
{
  if (value == 0) return 0;
  // Widens until the two's complement range holds value: 4 needs 4 bits (-8 to 7), but -4 fits in
  // 3 (-4 to 3).
  int bits = 1;
  while (value < -(std::int64_t{1} << (bits - 1)) || value > (std::int64_t{1} << (bits - 1)) - 1) ++bits;
  return bits;
}

int UnsignedBitCount(std::uint64_t value)
{
  int bits = 0;
  while (value != 0) {
    ++bits;
    value >>= 1;
  }
  return bits;
}

void CBitWriter::U8(std::uint8_t value)
{
  Align();
  bytes_.push_back(value);
}

void CBitWriter::U16(std::uint16_t value)
{
  Align();
  bytes_.push_back(static_cast<std::uint8_t>(value));
  bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
}

void CBitWriter::U32(std::uint32_t value)
{
  Align();
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void CBitWriter::Append(const std::uint8_t* data, std::size_t size)
{
  Align();
  bytes_.insert(bytes_.end(), data, data + size);
}

void CBitWriter::String(std::string_view utf8)
{
  Align();
  bytes_.insert(bytes_.end(), utf8.begin(), utf8.end());
  bytes_.push_back(0);
}

void CBitWriter::UBits(std::uint32_t value, int count)
{
  for (int i = count - 1; i >= 0; --i) {
    if (bitsUsed_ == 8) {
      bytes_.push_back(0);
      bitsUsed_ = 0;
    }
    if ((value >> i) & 1u) bytes_.back() |= static_cast<std::uint8_t>(0x80u >> bitsUsed_);
    ++bitsUsed_;
  }
}

void CBitWriter::SBits(std::int32_t value, int count) { UBits(static_cast<std::uint32_t>(value), count); }

void CBitWriter::Align() { bitsUsed_ = 8; }

Bytes CBitWriter::Take()
{
  // The buffer is about to be empty, so the next UBits must push a new byte before it touches
  // back().
  bitsUsed_ = 8;
  return std::exchange(bytes_, {});
}

}  // namespace velloc
