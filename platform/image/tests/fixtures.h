#pragma once
// Image files made in the tests. PNGs are assembled chunk by chunk with zlib, so the decoder
// is checked against files that libpng did not write; JPEGs come from libjpeg, since only an
// encoder can make them.

#include <cstdint>
#include <string>
#include <vector>

namespace image_test {

struct PngLayout {
  int color_type = 6;  // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
  int depth = 8;
  int width = 1;
  int height = 1;
  bool interlaced = false;
  std::vector<std::uint16_t> samples;  // row-major, channels per pixel (palette: indices)
  std::vector<std::uint8_t> palette;   // RGB triples
  std::vector<std::uint8_t> trns;      // raw tRNS chunk data
};

std::string BuildPng(const PngLayout& layout);
// A chunk with its length and checksum.
std::string PngChunk(const std::string& type, const std::string& data);

enum class JpegKind { Grey, Rgb, CmykAdobe, CmykPlain };
// samples: 1 (grey), 3 (RGB) or 4 (CMYK) bytes a pixel, row-major.
std::string BuildJpeg(JpegKind kind, int width, int height, const std::vector<std::uint8_t>& samples, int quality,
                      bool progressive = false);

std::vector<unsigned char> Bytes(const std::string& text);

}  // namespace image_test
