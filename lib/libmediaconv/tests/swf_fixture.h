#pragma once
// An uncompressed 550x400 movie (a 21-byte header) of 1100 bytes with "video" at a chosen
// offset, for the SWF head patch.

#include <cstdint>
#include <string>

namespace libmediaconv::test {

inline std::string SwfHeader550x400(char signature = 'F')
{
  std::string bytes = {signature, 'W', 'S', 6, 0, 0, 0, 0};
  // The frame rectangle: 15 bits per field, 0..11000 by 0..8000 twips.
  std::uint64_t bits = 0;
  int count = 0;
  auto put = [&](std::uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i) {
      bits = (bits << 1) | ((value >> i) & 1u);
      if (++count % 8 == 0) {
        bytes.push_back(static_cast<char>(bits & 0xFF));
        bits = 0;
      }
    }
  };
  put(15, 5);
  for (std::uint32_t v : {0u, 11000u, 0u, 8000u}) put(v, 15);
  while (count % 8 != 0) put(0, 1);
  bytes += std::string{0, 12, 1, 0};  // 12 frames a second, one frame
  return bytes;
}

inline std::string SwfWithVideoAt(std::size_t offset, char signature = 'F', std::size_t size = 1100)
{
  std::string bytes = SwfHeader550x400(signature);
  bytes.resize(size, '\x20');
  bytes.replace(offset, 5, "video");
  const auto length = static_cast<std::uint32_t>(bytes.size());
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
  return bytes;
}

}  // namespace libmediaconv::test
