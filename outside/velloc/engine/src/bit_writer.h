#pragma once
// The byte and bit layer of SWF: little-endian integers, and bit fields written most
// significant bit first, as RECT, MATRIX, CXFORM and shape records are.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace velloc {

using Bytes = std::vector<std::uint8_t>;

// The fewest bits that hold value as a signed field (0 for 0).
int SignedBitCount(std::int64_t value);
// The fewest bits that hold value as an unsigned field (0 for 0).
int UnsignedBitCount(std::uint64_t value);

class CBitWriter {
public:
  void U8(std::uint8_t value);
  void U16(std::uint16_t value);
  void U32(std::uint32_t value);
  void Append(const std::uint8_t* data, std::size_t size);
  void Append(const Bytes& data) { Append(data.data(), data.size()); }
  // A zero-terminated UTF-8 string.
  void String(std::string_view utf8);

  // Bit fields; the next byte-sized write aligns first, leaving the rest of the byte zero.
  void UBits(std::uint32_t value, int count);
  void SBits(std::int32_t value, int count);
  void Align();

  std::size_t Size() const { return bytes_.size(); }
  const Bytes& Data() const { return bytes_; }
  Bytes Take();

private:
  Bytes bytes_;
  int bitsUsed_ = 8;  // of the last byte; 8 means aligned
};

}  // namespace velloc
