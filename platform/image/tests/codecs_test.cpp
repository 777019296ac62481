/*
 * Checks decoding, encoding and their failures on images built in memory. The decode tests compare
 * pixels with values worked out by hand, and the encode tests feed the result back through Decode.
 * Files with damaged or false headers are made by patching small valid ones. Two tests also reset
 * an allocation counter just before the call and read it right after, so nothing large may be
 * allocated between those two steps.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "fixtures.h"
#include "image/codecs.h"
#include "largest_allocation.h"

using image_test::Bytes;
using image_test::JpegKind;
using image_test::PngLayout;

namespace {

// Flattens the bitmap row by row, the order in which the expected values are listed.
std::vector<std::uint32_t> Pixels(const image::Bitmap& bitmap)
{
  std::vector<std::uint32_t> out;
  for (int y = 0; y < bitmap.height(); ++y)
    for (int x = 0; x < bitmap.width(); ++x) out.push_back(bitmap.GetPixel(x, y));
  return out;
}

// One image description for BuildPng together with the pixels that Decode must give for it.
struct PngCase {
  const char* name;
  PngLayout layout;
  std::vector<std::uint32_t> expected;  // ARGB, row-major
};

// A 9 x 9 image reaches every one of the seven interlace passes with more than one pixel.
PngCase Interlaced(const char* name, int color_type, int depth)
{
  // The samples and the expected pixels start empty and are filled side by side in the loop, so
  // the two cannot get out of step.
  PngCase c{name, {color_type, depth, 9, 9, true, {}, {}, {}}, {}};
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 9; ++x) {
      // The factors keep every value within a byte for coordinates up to 8: red and green end at
      // 224, blue at 224, and alpha falls from 255 to 63.
      const auto r = static_cast<std::uint8_t>(x * 28), g = static_cast<std::uint8_t>(y * 28);
      const auto b = static_cast<std::uint8_t>((x + y) * 14), a = static_cast<std::uint8_t>(255 - x * y * 3);
      if (color_type == 6) {
        c.layout.samples.insert(c.layout.samples.end(), {r, g, b, a});
        c.expected.push_back(std::uint32_t{a} << 24 | std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b);
      } else {  // grey, 2 bits
        const std::uint16_t v = static_cast<std::uint16_t>((x + y) % 4);
        c.layout.samples.push_back(v);
        // Spreads a 2-bit level over the full byte range: 0, 1, 2 and 3 become 0x00, 0x55, 0xAA
        // and 0xFF.
        const std::uint32_t grey = v * 0x55u;
        c.expected.push_back(0xFF000000u | grey << 16 | grey << 8 | grey);
      }
    }
  }
  return c;
}

std::vector<PngCase> PngCases()
{
  // Each layout gives colour type, depth, width, height, interlacing, samples, palette and
  // transparency. A grey or RGB transparency key only clears the alpha of matching pixels: grey
  // 0x40 with key 0x0040 gives 0x00404040. For a palette it lists alphas by index, and entries
  // past its end stay opaque, as index 2 of palette2_trns shows. Low depths are scaled up, so the
  // 4-bit level 7 becomes 7 * 17 = 0x77.
  return {
      {"grey1", {0, 1, 10, 1, false, {1, 0, 1, 1, 0, 0, 0, 1, 0, 1}, {}, {}},
       {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFF000000,
        0xFFFFFFFF}},
      {"grey2", {0, 2, 4, 1, false, {0, 1, 2, 3}, {}, {}}, {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}},
      {"grey4", {0, 4, 3, 1, false, {0, 7, 15}, {}, {}}, {0xFF000000, 0xFF777777, 0xFFFFFFFF}},
      {"grey8_trns", {0, 8, 3, 1, false, {0x40, 0x41, 0xFF}, {}, {0x00, 0x40}},
       {0x00404040, 0xFF414141, 0xFFFFFFFF}},
      {"grey16", {0, 16, 2, 1, false, {0xABAB, 0x0101}, {}, {}}, {0xFFABABAB, 0xFF010101}},
      {"grey_alpha8", {4, 8, 2, 1, false, {0x10, 0x80, 0xF0, 0xFF}, {}, {}}, {0x80101010, 0xFFF0F0F0}},
      {"grey_alpha16", {4, 16, 1, 1, false, {0x2222, 0x9999}, {}, {}}, {0x99222222}},
      {"rgb8", {2, 8, 2, 1, false, {255, 0, 0, 1, 2, 3}, {}, {}}, {0xFFFF0000, 0xFF010203}},
      {"rgb8_trns", {2, 8, 2, 1, false, {1, 2, 3, 1, 2, 4}, {}, {0, 1, 0, 2, 0, 3}}, {0x00010203, 0xFF010204}},
      {"rgb16", {2, 16, 1, 2, false, {0x1212, 0x3434, 0x5656, 0xFFFF, 0, 0x8080}, {}, {}},
       {0xFF123456, 0xFFFF0080}},
      {"palette1", {3, 1, 3, 1, false, {1, 0, 1}, {10, 20, 30, 40, 50, 60}, {}}, {0xFF28323C, 0xFF0A141E, 0xFF28323C}},
      {"palette2_trns", {3, 2, 3, 1, false, {0, 1, 2}, {1, 1, 1, 2, 2, 2, 3, 3, 3}, {0, 128}},
       {0x00010101, 0x80020202, 0xFF030303}},
      {"palette4", {3, 4, 2, 1, false, {15, 0}, std::vector<std::uint8_t>(48, 7), {}}, {0xFF070707, 0xFF070707}},
      {"palette8", {3, 8, 2, 2, false, {0, 1, 1, 0}, {255, 0, 0, 0, 0, 255}, {}},
       {0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFFFF0000}},
      {"rgba8", {6, 8, 2, 1, false, {1, 2, 3, 4, 250, 251, 252, 253}, {}, {}}, {0x04010203, 0xFDFAFBFC}},
      {"rgba16", {6, 16, 1, 1, false, {0x0101, 0x7F7F, 0xFEFE, 0x3333}, {}, {}}, {0x33017FFE}},
      Interlaced("rgba8_interlaced", 6, 8),
      Interlaced("grey2_interlaced", 0, 2),
  };
}

}  // namespace

// Compares exactly, since PNG is lossless and the conversion to 8-bit RGBA has one right answer
// for each case.
TEST(ImageDecode, EveryPngColourTypeGivesTheExpectedPixels)
{
  for (const auto& c : PngCases()) {
    SCOPED_TRACE(c.name);
    const auto bitmap = image::Decode(Bytes(image_test::BuildPng(c.layout)));
    // Asserted before the pixels, because a wrong size would make the list comparison hard to
    // read.
    ASSERT_EQ(bitmap.width(), c.layout.width);
    ASSERT_EQ(bitmap.height(), c.layout.height);
    EXPECT_EQ(Pixels(bitmap), c.expected);
  }
}

TEST(ImageDecode, JpegColourSpacesGiveTheExpectedColours)
{
  // Flat 16 x 16 blocks survive JPEG nearly unchanged, so each block has one expected colour.
  struct Case {
    const char* name;
    JpegKind kind;
    std::vector<std::uint8_t> left, right;  // samples of the two blocks
    std::uint32_t expected_left, expected_right;
    bool progressive;
  };
  // The CMYK cases cover both ink conventions and should meet at the same colours. The Adobe black
  // value 128 is used directly and gives (255 * 128 + 127) / 255 = 128; the plain value 127 is
  // first turned into 255 - 127 = 128. Both expect 0x80 in each channel.
  const Case cases[] = {
      {"grey", JpegKind::Grey, {0x20}, {0xE0}, 0xFF202020, 0xFFE0E0E0, false},
      {"rgb", JpegKind::Rgb, {200, 30, 40}, {20, 90, 220}, 0xFFC81E28, 0xFF145ADC, false},
      {"rgb_progressive", JpegKind::Rgb, {200, 30, 40}, {20, 90, 220}, 0xFFC81E28, 0xFF145ADC, true},
      // Adobe stores the inks inverted: 255 means no ink.
      {"cmyk_adobe", JpegKind::CmykAdobe, {255, 0, 0, 255}, {255, 255, 255, 128}, 0xFFFF0000, 0xFF808080, false},
      {"cmyk_plain", JpegKind::CmykPlain, {0, 255, 255, 0}, {0, 0, 0, 127}, 0xFFFF0000, 0xFF808080, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Two blocks of 16 x 16 side by side, so the border between the colours falls on a multiple of
    // 16.
    const int width = 32, height = 16;
    std::vector<std::uint8_t> samples;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const auto& block = x < 16 ? c.left : c.right;
        samples.insert(samples.end(), block.begin(), block.end());
      }
    // Quality 100 keeps the quantisation loss small enough for the tolerance of 3 below.
    const auto bitmap = image::Decode(Bytes(image_test::BuildJpeg(c.kind, width, height, samples, 100, c.progressive)));
    ASSERT_EQ(bitmap.width(), width);
    ASSERT_EQ(bitmap.height(), height);
    // Chroma upsampling blends the two blocks next to their border; the rest is flat.
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (x >= 12 && x < 20) continue;
        const std::uint32_t want = x < 16 ? c.expected_left : c.expected_right;
        const std::uint32_t got = bitmap.GetPixel(x, y);
        // JPEG has no alpha, so every decoded pixel must be fully opaque, with no tolerance.
        ASSERT_EQ(got >> 24, 0xFFu) << x << "," << y;
        // The shifts pick blue, green and red out of the ARGB value in turn.
        for (int shift : {0, 8, 16}) {
          ASSERT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((want >> shift) & 0xFF), 3)
              << x << "," << y << " shift " << shift;
        }
      }
    }
  }
}

namespace {

// Noise from a fixed seed: it compresses badly, yet each run and each call of the same size gives
// the same picture.
image::Bitmap Pattern(int width, int height, bool with_alpha)
{
  image::Bitmap bitmap(width, height);
  std::uint32_t state = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The unsigned arithmetic wraps modulo 2^32, which is well defined and keeps the sequence
      // repeatable.
      state = state * 1664525u + 1013904223u;
      // With alpha, the top byte of the state serves as is, so transparent and half-transparent
      // pixels occur along with their colours.
      const std::uint32_t alpha = with_alpha ? (state >> 24) : 0xFF;
      bitmap.SetPixel(x, y, alpha << 24 | (state & 0xFFFFFF));
    }
  }
  return bitmap;
}

// Smooth content, as in a photograph, for the lossy codec.
image::Bitmap Gradient(int width, int height)
{
  // Both sides must be at least 2, since the ramps divide by width - 1 and height - 1.
  image::Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The ramp covers the whole range: at a width of 96, column 0 gives 0 and column 95 gives
      // 255.
      const std::uint32_t r = static_cast<std::uint32_t>(x * 255 / (width - 1));
      const std::uint32_t g = static_cast<std::uint32_t>(y * 255 / (height - 1));
      const std::uint32_t b = static_cast<std::uint32_t>((x + y) * 255 / (width + height - 2));
      bitmap.SetPixel(x, y, 0xFF000000u | r << 16 | g << 8 | b);
    }
  return bitmap;
}

}  // namespace

TEST(ImageEncode, PngRoundTripIsLossless)
{
  // Runs once opaque and once with varying alpha, which would expose any premultiplication or loss
  // of colour under low alpha.
  for (const bool alpha : {false, true}) {
    const auto original = Pattern(37, 23, alpha);
    const auto png = image::EncodePng(original);
    ASSERT_EQ(image::DetectFormat(png.data(), png.size()), image::Format::Png);
    EXPECT_EQ(image::Decode(png), original);
  }
}

// The answer at and around the full encoding's size, for pictures that compress badly and well,
// and no copy of the encoding made on the way.
TEST(ImageEncode, EncodedPngReachesAgreesWithTheWholeEncoding)
{
  // The three pictures give a large encoding, a smooth one and one that is little more than the
  // fixed chunks.
  const struct {
    const char* name;
    image::Bitmap bitmap;
  } pictures[] = {{"noise", Pattern(300, 200, false)}, {"gradient", Gradient(300, 200)}, {"one pixel", Pattern(1, 1, true)}};
  for (const auto& picture : pictures) {
    SCOPED_TRACE(picture.name);
    // The complete encoding provides the reference size. Both functions run the same writer with
    // the same settings, so their byte counts must agree exactly.
    const std::uint64_t size = image::EncodePng(picture.bitmap).size();
    // The threshold is inclusive: size itself is reached and size + 1 is not. The values above the
    // size make the encoder run to its end without stopping early.
    const struct {
      std::uint64_t bytes;
      bool reaches;
    } cases[] = {{0, true}, {1, true}, {size / 4, true}, {size - 1, true}, {size, true}, {size + 1, false}, {size * 2, false}};
    for (const auto& c : cases) {
      // Reset for each case, so that neither the reference encoding nor an earlier case counts.
      image_test::ResetLargestAllocation();
      EXPECT_EQ(image::EncodedPngReaches(picture.bitmap, c.bytes), c.reaches) << c.bytes << " of " << size;
      // The noise picture holds 180000 bytes of random colour, so collecting its output in a
      // vector would go far past this bound.
      EXPECT_LT(image_test::LargestAllocation(), std::size_t{4096}) << c.bytes << " of " << size;
    }
  }
  // An empty bitmap is an error and not an encoding of size zero.
  EXPECT_THROW(image::EncodedPngReaches(image::Bitmap(), 10), image::image_error);
}

TEST(ImageEncode, JpegAtQuality90StaysClose)
{
  const auto original = Gradient(96, 64);
  const auto jpeg = image::EncodeJpeg(original, 90);
  ASSERT_EQ(image::DetectFormat(jpeg.data(), jpeg.size()), image::Format::Jpeg);
  const auto decoded = image::Decode(jpeg);
  ASSERT_EQ(decoded.width(), 96);
  ASSERT_EQ(decoded.height(), 64);
  long total = 0;
  int worst = 0;
  // Walks the raw bytes of all 64 rows, alpha included.
  for (std::size_t i = 0; i < original.stride() * 64; ++i) {
    const int difference = std::abs(original.data()[i] - decoded.data()[i]);
    total += difference;
    worst = std::max(worst, difference);
  }
  // Alpha is 255 on both sides and adds nothing, so a mean of 1.5 over four channels permits a
  // mean of 2 over the three colours.
  EXPECT_LT(static_cast<double>(total) / static_cast<double>(original.stride() * 64), 1.5);
  // The mean alone could hide a few badly wrong pixels, so the largest single difference is
  // bounded too.
  EXPECT_LE(worst, 12);
}

TEST(ImageEncode, JpegQualityChangesSizeAndAlphaIsDropped)
{
  // Noise with varying alpha serves both checks: it makes the quality visible in the size, and the
  // alpha has something to lose.
  auto bitmap = Pattern(64, 64, true);
  const auto low = image::EncodeJpeg(bitmap, 10);
  const auto high = image::EncodeJpeg(bitmap, 100);
  EXPECT_LT(low.size(), high.size());
  const auto decoded = image::Decode(high);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(decoded.GetPixel(x, y) >> 24, 0xFFu);
  // 0 is the lowest accepted quality and 101 the first one refused.
  EXPECT_NO_THROW(image::EncodeJpeg(bitmap, 0));
  EXPECT_THROW(image::EncodeJpeg(bitmap, 101), image::image_error);
  EXPECT_THROW(image::EncodeJpeg(image::Bitmap(), 90), image::image_error);
  EXPECT_THROW(image::EncodePng(image::Bitmap()), image::image_error);
}

namespace {

// A 4 x 4 RGBA image needs 4 * 4 * 4 = 64 samples. Its small size keeps the byte-by-byte test
// below quick.
std::string SmallPng() { return image_test::BuildPng({6, 8, 4, 4, false, std::vector<std::uint16_t>(64, 200), {}, {}}); }

std::string SmallJpeg()
{
  return image_test::BuildJpeg(JpegKind::Rgb, 24, 24, std::vector<std::uint8_t>(24 * 24 * 3, 90), 90);
}

// The IHDR chunk of a PNG whose header claims the size, with a correct checksum.
std::string PngClaiming(std::uint32_t width, std::uint32_t height)
{
  std::string header;
  // PNG stores its integers with the most significant byte first, hence the shifts from 24 down to
  // 0.
  for (std::uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<char>((v >> shift) & 0xFF));
  // Depth 8, colour type 6, then compression, filter and interlace methods of 0. The length is
  // passed explicitly because the text constructor would stop at the first zero byte.
  header += std::string("\x08\x06\x00\x00\x00", 5);
  const std::string png = SmallPng();
  // Signature, then the real IHDR (25 bytes) replaced by the claiming one.
  return png.substr(0, 8) + image_test::PngChunk("IHDR", header) + png.substr(33);
}

// A JPEG whose frame header claims the size.
std::string JpegClaiming(std::uint16_t width, std::uint16_t height)
{
  std::string jpeg = SmallJpeg();
  // Finds the baseline frame header. After the two marker bytes come a two-byte length and one
  // byte of precision, so the height starts at offset 5 and the width at offset 7, each with its
  // high byte first.
  const auto sof = jpeg.find("\xFF\xC0");
  jpeg[sof + 5] = static_cast<char>(height >> 8);
  jpeg[sof + 6] = static_cast<char>(height & 0xFF);
  jpeg[sof + 7] = static_cast<char>(width >> 8);
  jpeg[sof + 8] = static_cast<char>(width & 0xFF);
  return jpeg;
}

}  // namespace

// Every kind of damage must surface as image_error, whether our own checks or the codec libraries
// notice it.
TEST(ImageDecode, DamagedDataFailsWithAnError)
{
  const std::string png = SmallPng();
  const std::string jpeg = SmallJpeg();
  std::string png_bad_crc = png;
  // Offset 6 from the chunk name is the third data byte. The stored checksum stays as it was and
  // no longer matches.
  png_bad_crc[png.find("IDAT") + 6] ^= 0x55;
  // Cuts 4 bytes before the name to drop the length field as well. The new chunk is built by
  // PngChunk, so the failure has to come from the compressed data.
  std::string png_bad_zlib = png.substr(0, png.find("IDAT") - 4) + image_test::PngChunk("IDAT", "not deflate data") +
                             image_test::PngChunk("IEND", "");
  std::string jpeg_no_frame = jpeg;
  // The component count follows the width, at offset 9 from the marker.
  jpeg_no_frame[jpeg.find("\xFF\xC0") + 9] = 0;  // zero components
  // The cuts rely on fixed sizes: an end chunk without data takes 12 bytes, and the JPEG end
  // marker takes 2.
  const struct {
    const char* name;
    std::string data;
  } cases[] = {
      {"empty", ""},
      {"unknown format", "GIF89a\x01\x00\x01\x00"},
      {"png signature only", png.substr(0, 8)},
      {"png without IEND", png.substr(0, png.size() - 12)},
      {"png cut in IDAT", png.substr(0, png.find("IDAT") + 10)},
      {"png bad checksum", png_bad_crc},
      {"png bad deflate data", png_bad_zlib},
      {"png zero width", PngClaiming(0, 4)},
      {"jpeg start marker only", std::string("\xFF\xD8\xFF", 3)},
      {"jpeg cut in half", jpeg.substr(0, jpeg.size() / 2)},
      {"jpeg without end marker", jpeg.substr(0, jpeg.size() - 2)},
      {"jpeg no components", jpeg_no_frame},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(image::Decode(Bytes(c.data)), image::image_error);
  }
}

// The files are tiny and only their headers claim a huge size, so a decoder that believed the
// header would show up in the allocation counter.
TEST(ImageDecode, OversizedHeadersFailBeforeAnyLargeAllocation)
{
  // The expected text tells who refused the image. A width of 0xFFFFFFFF is above the 31 bits PNG
  // allows, so libpng stops it while reading the header, before CheckSize can run. The 30000 x
  // 30000 case passes the side limit and fails on its 900 million pixels.
  const struct {
    const char* name;
    std::string data;
    const char* message;
  } cases[] = {
      {"png 100000 x 100000", PngClaiming(100000, 100000), "too large"},
      {"png 30000 x 30000 (each side allowed)", PngClaiming(30000, 30000), "too large"},
      {"png wider than the format allows", PngClaiming(0xFFFFFFFF, 1), "out of range"},
      {"jpeg 60000 x 60000", JpegClaiming(60000, 60000), "too large"},
      {"jpeg 65000 x 30000", JpegClaiming(65000, 30000), "too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = Bytes(c.data);
    // The input bytes are prepared beforehand, so the counter covers only the decoding.
    image_test::ResetLargestAllocation();
    try {
      image::Decode(bytes);
      // Reached only when Decode returned normally; without it a missing exception would go
      // unnoticed.
      ADD_FAILURE() << "decoded";
    } catch (const image::image_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // Checked after the catch, so the bound of 1 MiB covers the error path too.
    EXPECT_LT(image_test::LargestAllocation(), std::size_t{1} << 20);
  }
}

TEST(ImageDecode, CallerLimitsAreHonoured)
{
  // At most 16 pixels on a side and 100 in all.
  const image::Limits limits{16, 100};
  // Exactly 10 * 10 = 100 pixels, so the limit itself must be accepted. The next two images break
  // one limit each: 16 * 7 = 112 pixels, and a side of 17.
  const auto fits = image_test::BuildPng({0, 8, 10, 10, false, std::vector<std::uint16_t>(100, 1), {}, {}});
  const auto too_many = image_test::BuildPng({0, 8, 16, 7, false, std::vector<std::uint16_t>(112, 1), {}, {}});
  const auto too_wide = image_test::BuildPng({0, 8, 17, 1, false, std::vector<std::uint16_t>(17, 1), {}, {}});
  EXPECT_EQ(image::Decode(Bytes(fits), limits).width(), 10);
  EXPECT_THROW(image::Decode(Bytes(too_many), limits), image::image_error);
  EXPECT_THROW(image::Decode(Bytes(too_wide), limits), image::image_error);
  // The same limits must hold on the JPEG path and for a bitmap created directly.
  const auto jpeg = Bytes(image_test::BuildJpeg(JpegKind::Grey, 17, 1, std::vector<std::uint8_t>(17, 1), 90));
  EXPECT_THROW(image::Decode(jpeg, limits), image::image_error);
  EXPECT_THROW(image::Bitmap(16, 7, limits), image::image_error);
}

TEST(ImageDecode, EveryTruncationAndStrayByteIsHandled)
{
  // Each cut fails; each changed byte either decodes or fails with image_error.
  for (const std::string& file : {SmallPng(), SmallJpeg()}) {
    // Stops one short of the full size, since the complete file is valid. Length 0 covers empty
    // input.
    for (std::size_t length = 0; length < file.size(); ++length) {
      EXPECT_THROW(image::Decode(Bytes(file.substr(0, length))), image::image_error) << length;
    }
    for (std::size_t i = 0; i < file.size(); ++i) {
      std::string changed = file;
      // The mask changes with the position, so different bits are flipped along the file.
      changed[i] = static_cast<char>(changed[i] ^ (0x5A + i));
      try {
        const auto bitmap = image::Decode(Bytes(changed));
        // A changed byte may leave a decodable file, for instance when it only alters a colour,
        // but a successful decode must still yield pixels. Any exception other than image_error
        // would fail the test.
        EXPECT_FALSE(bitmap.empty());
      } catch (const image::image_error&) {
      }
    }
  }
}
