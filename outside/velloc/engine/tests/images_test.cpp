// Each image form: lossless with premultiplied alpha, JPEG with and without an alpha
// channel, and the bitmap-filled shape that shows it.

#include "engine_fixture.h"

#include "image/codecs.h"
#include "kmtutils/base64.h"

namespace velloc_test {
namespace {

// The frame shows the picture through objectId i, so the element passed in must carry id i.
std::string ImageMovie(const std::string& image)
{
  return Movie("<objects>" + image + "</objects><layers><layer><frame index=\"0\"><show id=\"s\" objectId=\"i\"/></frame></layer></layers>");
}

TEST(Images, LosslessKeepsPremultipliedPixels)
{
  testsupport::ScratchFolder folder;
  // The last pixel needs rounding: grey 0x80 at alpha 0x40 is 128 * 64 / 255 = 32.1, read back as
  // 0x20.
  WritePng(folder, "alpha.png", 2, 2, {0xFF102030, 0x80FF0000, 0x00FFFFFF, 0x40808080});
  const CompileResult compiled = CompileText(
      folder, ImageMovie("<image id=\"i\" x=\"0tw\" y=\"0tw\" width=\"0\" height=\"0\" jpegQuality=\"0\" src=\"alpha.png\" smoothing=\"1\"/>"));
  ASSERT_EQ(compiled.error, "");
  const Json report = ReadBack(folder, compiled.swf);
  EXPECT_EQ(report["errors"], Json::array());
  const auto bitmaps = TagsNamed(report["tags"], "DefineBitsLossless2");
  ASSERT_EQ(bitmaps.size(), 1u);
  EXPECT_EQ(bitmaps[0]["format"], 5);
  EXPECT_EQ(bitmaps[0]["width"], 2);
  EXPECT_EQ(bitmaps[0]["height"], 2);
  // A R G B, colours multiplied by alpha: half red is 0x80 red, clear white is all zero.
  EXPECT_EQ(bitmaps[0]["argb"], "ff102030808000000000000040202020");
}

// One way to size the picture. The attributes are pasted into the image element; the bounds are in
// twips and the scales in 16.16 fixed point, as twips per bitmap pixel.
struct ShapeCase {
  const char* name;
  const char* attributes;
  int fillType;
  std::int64_t boundsWidth, boundsHeight, scaleX, scaleY;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ImageShapes : public testing::TestWithParam<ShapeCase> {};

// A 0 side takes the bitmap's own; smoothing picks the clipped fill with or without it.
TEST_P(ImageShapes, FillTheBoxWithTheBitmap)
{
  const ShapeCase& c = GetParam();
  testsupport::ScratchFolder folder;
  WritePng(folder, "pic.png", 4, 2, {0xFF00FF00});
  const CompileResult compiled =
      CompileText(folder, ImageMovie("<image id=\"i\" x=\"100tw\" y=\"60tw\" " + std::string(c.attributes) + " src=\"pic.png\"/>"));
  ASSERT_EQ(compiled.error, "");
  const Json report = ReadBack(folder, compiled.swf);
  EXPECT_EQ(report["errors"], Json::array());
  const auto shapes = TagsNamed(report["tags"], "DefineShape3");
  ASSERT_EQ(shapes.size(), 1u);
  // The order is left, right, top, bottom. The box of StretchedRough starts at 100, 60 and is 160
  // by 20, so it reads 100, 260, 60, 80.
  EXPECT_EQ(shapes[0]["bounds"], Json::array({100, 100 + c.boundsWidth, 60, 60 + c.boundsHeight}));
  const Json& fill = shapes[0]["fills"][0];
  EXPECT_EQ(fill["type"], c.fillType);
  // The fill must point at the bitmap's own character id.
  EXPECT_EQ(fill["bitmapId"], TagsNamed(report["tags"], "DefineBitsLossless2").at(0)["id"]);
  EXPECT_EQ(fill["matrix"]["scaleX"], c.scaleX);
  EXPECT_EQ(fill["matrix"]["scaleY"], c.scaleY);
  EXPECT_EQ(fill["matrix"]["translateX"], 100);
  EXPECT_EQ(fill["matrix"]["translateY"], 60);
}

// The picture is 4 by 2 pixels and a pixel is 20 twips. Width 8 gives 160 twips, or 40 for each
// bitmap pixel, and height 1 gives 20 twips, or 10. With width 0 and height 4 the width stays 4 *
// 20 = 80 and the height becomes 80, so the vertical scale alone doubles.
INSTANTIATE_TEST_SUITE_P(
    Engine, ImageShapes,
    testing::Values(ShapeCase{"OwnSizeSmoothed", "width=\"0\" height=\"0\" jpegQuality=\"0\" smoothing=\"1\"", 0x41, 80, 40, 20 << 16, 20 << 16},
                    ShapeCase{"StretchedRough", "width=\"8\" height=\"1\" jpegQuality=\"0\" smoothing=\"0\"", 0x43, 160, 20, 40 << 16, 10 << 16},
                    ShapeCase{"OneSideGiven", "width=\"0\" height=\"4\" jpegQuality=\"0\" smoothing=\"1\"", 0x41, 80, 80, 20 << 16, 40 << 16}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// The same colour once opaque and once at alpha 0x80: the alpha decides whether the tag has a
// separate alpha channel.
TEST(Images, Quality80GivesJpegTagsWhoseJpegDecodes)
{
  struct Case {
    std::uint32_t pixel;
    const char* tag;
  } const cases[] = {{0xFF336699, "DefineBitsJPEG2"}, {0x80336699, "DefineBitsJPEG3"}};
  for (const Case& c : cases) {
    testsupport::ScratchFolder folder;
    WritePng(folder, "photo.png", 16, 8, {c.pixel});
    const CompileResult compiled = CompileText(
        folder, ImageMovie("<image id=\"i\" x=\"0tw\" y=\"0tw\" width=\"16\" height=\"8\" jpegQuality=\"80\" src=\"photo.png\" smoothing=\"1\"/>"));
    ASSERT_EQ(compiled.error, "");
    const Json report = ReadBack(folder, compiled.swf);
    EXPECT_EQ(report["errors"], Json::array()) << c.tag;
    const auto tags = TagsNamed(report["tags"], c.tag);
    ASSERT_EQ(tags.size(), 1u) << c.tag;
    const std::string jpeg = kmtutils::Base64Decode(tags[0]["jpeg"].get<std::string>());
    const image::Bitmap decoded = image::Decode(reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
    EXPECT_EQ(decoded.width(), 16);
    EXPECT_EQ(decoded.height(), 8);
    const std::uint32_t got = decoded.GetPixel(8, 4);
    // JPEG is lossy, so each colour channel may be off by 4. The expected colour is the plain one
    // for the half clear picture too: its red must stay near 0x33 and not be multiplied down to
    // 0x1A.
    for (int shift : {0, 8, 16}) EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((c.pixel >> shift) & 0xFF), 4) << c.tag;
    if (std::string(c.tag) == "DefineBitsJPEG3") {
      std::string alpha;
      // The alpha values must come back exactly: 16 * 8 = 128 bytes, read as 256 hex digits.
      for (int i = 0; i < 16 * 8; ++i) alpha += "80";
      EXPECT_EQ(tags[0]["alpha"], alpha);
    }
  }
}

}  // namespace
}  // namespace velloc_test
