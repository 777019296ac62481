#pragma once
// Little-endian integers appended to a byte string, for the file formats tests build by hand.

#include <cstdint>
#include <string>

namespace testsupport {

inline void Put16(std::string& out, std::uint32_t value)
{
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

inline void Put32(std::string& out, std::uint32_t value)
{
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

}  // namespace testsupport
