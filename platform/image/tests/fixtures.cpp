/*
 * Builds PNG and JPEG files in memory from raw samples. For a PNG, the samples become filtered
 * scanlines, in seven passes when interlaced; these are deflated as one stream and wrapped in
 * checksummed chunks behind the signature. For a JPEG, the samples go row by row through libjpeg
 * into a memory buffer that is copied into the returned string. Neither builder checks that its
 * settings make a valid image, so callers must pass consistent sizes, depths and samples.
 */
#include "fixtures.h"

#include <stdexcept>

#include <cstdlib>
#include <jpeglib.h>
#include <zlib.h>

namespace image_test {

namespace {

void Put32(std::string& out, std::uint32_t value)
{
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

int Channels(int color_type)
{
  switch (color_type) {
  case 0: return 1;
  case 2: return 3;
  case 3: return 1;
  case 4: return 2;
  case 6: return 4;
  }
  throw std::invalid_argument("colour type");
}

// One scanline of the given pixels (filter byte 0, samples packed big-endian and MSB first).
void AppendRow(std::string& out, const PngLayout& layout, const std::vector<int>& columns, int y)
{
  const int channels = Channels(layout.color_type);
  out.push_back(0);
  unsigned bits = 0;
  int filled = 0;
  for (int x : columns) {
    for (int c = 0; c < channels; ++c) {
      // A sample array that is too short throws std::out_of_range here.
      const std::uint16_t v = layout.samples.at(static_cast<std::size_t>((y * layout.width + x) * channels + c));
      if (layout.depth == 16) {
        out.push_back(static_cast<char>(v >> 8));
        out.push_back(static_cast<char>(v & 0xFF));
      } else if (layout.depth == 8) {
        out.push_back(static_cast<char>(v));
      } else {
        // Depths 1, 2 and 4 divide 8, so a byte fills exactly: at depth 4, samples 1 and 2 give
        // 0x12. The value is not masked, so it must fit in the depth or it spills into its
        // neighbour's bits.
        bits = (bits << layout.depth) | v;
        filled += layout.depth;
        if (filled == 8) {
          out.push_back(static_cast<char>(bits));
          bits = 0;
          filled = 0;
        }
      }
    }
  }
  // Each row ends on a byte boundary, with the unused low bits zero: three 1-bit samples 1, 0, 1
  // are shifted left by 5 and give 0xA0.
  if (filled > 0) out.push_back(static_cast<char>(bits << (8 - filled)));
}

}  // namespace

std::string PngChunk(const std::string& type, const std::string& data)
{
  std::string out;
  // The length counts the data alone, while the checksum below covers type and data, so an empty
  // IEND has length 0 but still a checksum over its four letters.
  Put32(out, static_cast<std::uint32_t>(data.size()));
  const std::string body = type + data;
  out += body;
  Put32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  return out;
}

std::string BuildPng(const PngLayout& layout)
{
  std::string raw;
  if (!layout.interlaced) {
    std::vector<int> columns;
    for (int x = 0; x < layout.width; ++x) columns.push_back(x);
    for (int y = 0; y < layout.height; ++y) AppendRow(raw, layout, columns, y);
  } else {
    // Adam7 start offsets and steps for each pass. In a 4x4 image, pass 0 takes only pixel (0,0),
    // pass 1 starts at column 4 and takes nothing, and pass 3 takes column 2 of row 0.
    static const int x0[7] = {0, 4, 0, 2, 0, 1, 0}, y0[7] = {0, 0, 4, 0, 2, 0, 1};
    static const int dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    for (int pass = 0; pass < 7; ++pass) {
      std::vector<int> columns;
      for (int x = x0[pass]; x < layout.width; x += dx[pass]) columns.push_back(x);
      // A pass without columns must add no rows at all, or AppendRow would still write a filter
      // byte for each.
      if (columns.empty()) continue;
      for (int y = y0[pass]; y < layout.height; y += dy[pass]) AppendRow(raw, layout, columns, y);
    }
  }
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packed_size, '\0');
  if (compress(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(raw.data()),
               static_cast<uLong>(raw.size())) != Z_OK) {
    throw std::runtime_error("compress");
  }
  // compress has replaced the upper bound in packed_size with the real length; the spare zero
  // bytes must not end up in IDAT.
  packed.resize(packed_size);

  std::string header;
  Put32(header, static_cast<std::uint32_t>(layout.width));
  Put32(header, static_cast<std::uint32_t>(layout.height));
  header.push_back(static_cast<char>(layout.depth));
  header.push_back(static_cast<char>(layout.color_type));
  header.push_back(0);
  header.push_back(0);
  header.push_back(layout.interlaced ? 1 : 0);

  std::string png("\x89PNG\r\n\x1a\n", 8);
  png += PngChunk("IHDR", header);
  // PNG wants PLTE before tRNS and both before IDAT.
  if (!layout.palette.empty()) png += PngChunk("PLTE", std::string(layout.palette.begin(), layout.palette.end()));
  if (!layout.trns.empty()) png += PngChunk("tRNS", std::string(layout.trns.begin(), layout.trns.end()));
  png += PngChunk("IDAT", packed);
  png += PngChunk("IEND", "");
  return png;
}

std::string BuildJpeg(JpegKind kind, int width, int height, const std::vector<std::uint8_t>& samples, int quality,
                      bool progressive)
{
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);  // a fixture that cannot be written aborts the test
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  switch (kind) {
  case JpegKind::Grey:
    info.in_color_space = JCS_GRAYSCALE;
    info.input_components = 1;
    break;
  case JpegKind::Rgb:
    info.in_color_space = JCS_RGB;
    info.input_components = 3;
    break;
  case JpegKind::CmykAdobe:
  case JpegKind::CmykPlain:
    info.in_color_space = JCS_CMYK;
    info.input_components = 4;
    break;
  }
  jpeg_set_defaults(&info);
  if (kind == JpegKind::CmykAdobe || kind == JpegKind::CmykPlain) {
    jpeg_set_colorspace(&info, JCS_CMYK);
    // jpeg_set_colorspace turns the Adobe marker on for CMYK, so the choice has to come after it.
    // The samples are written unchanged for both kinds; only the marker differs.
    info.write_Adobe_marker = kind == JpegKind::CmykAdobe;
  }
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  const int stride = width * info.input_components;
  std::vector<std::uint8_t> row;
  // libjpeg advances next_scanline itself. The samples must hold width * height * components
  // bytes, as these iterators are not checked.
  while (info.next_scanline < info.image_height) {
    row.assign(samples.begin() + static_cast<std::ptrdiff_t>(info.next_scanline) * stride,
               samples.begin() + static_cast<std::ptrdiff_t>(info.next_scanline + 1) * stride);
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&info, &pointer, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The buffer and size are final only after jpeg_finish_compress. jpeg_mem_dest took the memory
  // with malloc and destroying the compressor does not release it, so it is freed here.
  std::string out(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return out;
}

std::vector<unsigned char> Bytes(const std::string& text) { return std::vector<unsigned char>(text.begin(), text.end()); }

}  // namespace image_test
