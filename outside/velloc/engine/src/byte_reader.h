#pragma once
// Bounds-checked reading of SWF data: bytes, little-endian integers and bit fields. Reading
// past the end throws CResourceError, so a damaged movie fails instead of being read beyond.

#include <cstddef>
#include <cstdint>

namespace velloc {

class CByteReader {
public:
  CByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  void Skip(std::size_t count);
  void SkipString();
  std::uint32_t UBits(int count);
  void Align() { bits_ = 0; }

  std::size_t Position() const { return position_; }
  std::size_t Remaining() const { return size_ - position_; }
  const std::uint8_t* Here() const { return data_ + position_; }

  // Skips a RECT, a MATRIX or a CXFORM (with or without alpha).
  void SkipRect();
  void SkipMatrix();
  void SkipColorTransform(bool withAlpha);

private:
  [[noreturn]] static void Overrun();

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
  int bits_ = 0;  // bits of data_[position_ - 1] already used; 0 when aligned
};

}  // namespace velloc
