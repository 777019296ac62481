// MATRIX and CXFORMWITHALPHA as the engine packs them, read back by yaswfp.

#include "engine_fixture.h"

#include "bit_writer.h"
#include "swf_records.h"

namespace velloc_test {
namespace {

// An n-bit signed field holds -2^(n-1) to 2^(n-1)-1, so the cases sit on both sides of such
// limits: -256 still fits 9 bits while 65536 needs 18, because 17 bits end at 65535. Zero is the
// exception and takes no bits at all, whereas -1 takes one.
TEST(BitCounts, AreTheFewestThatHoldTheValue)
{
  struct Case {
    std::int64_t value;
    int bits;
  } const cases[] = {{0, 0}, {1, 2}, {-1, 1}, {-2, 2}, {2, 3}, {255, 9}, {-256, 9}, {65536, 18}, {-65537, 18}};
  for (const Case& c : cases) EXPECT_EQ(velloc::SignedBitCount(c.value), c.bits) << c.value;
}

struct TransformCase {
  const char* name;
  const char* attributes;
  std::int64_t scaleX, scaleY, rotateSkew0, rotateSkew1, translateX, translateY;
};

// GoogleTest finds this overload through the type's namespace and prints the case by name; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.name; }

class MatrixTable : public testing::TestWithParam<TransformCase> {};

TEST_P(MatrixTable, DecodesToTheWrittenValues)
{
  const TransformCase& c = GetParam();
  testsupport::ScratchFolder folder;
  // The identity case passes an empty attribute string, so the show element then has no transform
  // attributes and the defaults are what gets tested.
  const std::string xml = Movie(
      "<styles><solidFillStyle id=\"f\" color=\"#ff0000\" alpha=\"255\"/></styles>"
      "<objects><rectangle id=\"r\" fillStyle=\"f\" x=\"0tw\" y=\"0tw\" width=\"200tw\" height=\"200tw\"/></objects>"
      "<layers><layer><frame index=\"0\"><show " +
      std::string(c.attributes) + " id=\"s\" objectId=\"r\"/></frame></layer></layers>");
  const CompileResult compiled = CompileText(folder, xml);
  // A fatal check, since there is no movie worth reading back once the compiler has reported an
  // error.
  ASSERT_EQ(compiled.error, "");
  const Json report = ReadBack(folder, compiled.swf);
  const auto places = TagsNamed(report["tags"], "PlaceObject2");
  ASSERT_EQ(places.size(), 1u);
  const Json& m = places[0]["matrix"];
  EXPECT_EQ(m["scaleX"], c.scaleX);
  EXPECT_EQ(m["scaleY"], c.scaleY);
  EXPECT_EQ(m["rotateSkew0"], c.rotateSkew0);
  EXPECT_EQ(m["rotateSkew1"], c.rotateSkew1);
  EXPECT_EQ(m["translateX"], c.translateX);
  EXPECT_EQ(m["translateY"], c.translateY);
  // The fewest bits: a translation of 0 takes none, and one bit less would not hold it.
  const int bits = std::max(velloc::SignedBitCount(c.translateX), velloc::SignedBitCount(c.translateY));
  // Both translations share one width, so the wider value decides: for -15 and -4000 the needs are
  // 5 and 13 bits, and 13 is expected.
  EXPECT_EQ(m["translateBits"], bits);
  EXPECT_FALSE(places[0].contains("cxform")) << "an identity colour transform is left out";
}

// The lambda turns the case name into the last part of the test name, so names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Engine, MatrixTable,
    testing::Values(TransformCase{"identity", "", 65536, 65536, 0, 0, 0, 0},
                    TransformCase{"scale", "scaleX=\"2.500000\" scaleY=\"0.500000\"", 163840, 32768, 0, 0, 0, 0},
                    TransformCase{"skew", "skewX=\"0.250000\" skewY=\"-1.000000\"", 65536, 65536, 16384, -65536, 0, 0},
                    TransformCase{"negativeTranslate", "moveX=\"-15tw\" moveY=\"-4000tw\"", 65536, 65536, 0, 0, -15, -4000},
                    TransformCase{"all", "moveX=\"250tw\" moveY=\"-1tw\" scaleX=\"-1.000000\" scaleY=\"3.000000\" skewX=\"0.500000\" skewY=\"0.125000\"",
                                  -65536, 196608, 32768, 8192, 250, -1}),
    [](const testing::TestParamInfo<TransformCase>& info) { return std::string(info.param.name); });

// Multipliers are 8.8 fixed point, where 256 stands for 1.0 and 0.5 becomes 128; the add terms are
// plain signed channel offsets. Both arrays run red, green, blue, alpha, the order of the channel
// names used to look up the decoded fields.
struct ColorCase {
  const char* name;
  const char* attributes;
  std::int64_t mult[4], add[4];
};

void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.name; }

class ColorTransformTable : public testing::TestWithParam<ColorCase> {};

TEST_P(ColorTransformTable, DecodesToTheWrittenValues)
{
  const ColorCase& c = GetParam();
  testsupport::ScratchFolder folder;
  const std::string xml = Movie(
      "<objects><rectangle id=\"r\" x=\"0tw\" y=\"0tw\" width=\"20tw\" height=\"20tw\"/></objects>"
      "<layers><layer><frame index=\"0\"><show " +
      std::string(c.attributes) + " id=\"s\" objectId=\"r\"/></frame></layer></layers>");
  const CompileResult compiled = CompileText(folder, xml);
  ASSERT_EQ(compiled.error, "");
  const auto places = TagsNamed(ReadBack(folder, compiled.swf)["tags"], "PlaceObject2");
  ASSERT_EQ(places.size(), 1u);
  ASSERT_TRUE(places[0].contains("cxform"));
  const Json& x = places[0]["cxform"];
  const char* channels[] = {"Red", "Green", "Blue", "Alpha"};
  // All the terms present share one field width, so the expected width grows to the largest need
  // among them.
  int bits = 0;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(x[std::string("mult") + channels[i]], c.mult[i]) << channels[i];
    EXPECT_EQ(x[std::string("add") + channels[i]], c.add[i]) << channels[i];
    // Multipliers count towards the width as a group, and only when one of them differs from 1.0.
    // In addOnly the offsets 255 and -255 need 9 bits; counting the unused 256 would wrongly ask
    // for 10. In multOnly the green 256 does count and gives 10, and in both the 512 gives 11.
    if (c.mult[0] != 256 || c.mult[1] != 256 || c.mult[2] != 256 || c.mult[3] != 256)
      bits = std::max(bits, velloc::SignedBitCount(c.mult[i]));
    if (c.add[0] || c.add[1] || c.add[2] || c.add[3]) bits = std::max(bits, velloc::SignedBitCount(c.add[i]));
  }
  EXPECT_EQ(x["nbits"], bits);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, ColorTransformTable,
    testing::Values(
        ColorCase{"addOnly", "shiftRed=\"255\" shiftGreen=\"-255\" shiftBlue=\"0\" shiftAlpha=\"1\"", {256, 256, 256, 256}, {255, -255, 0, 1}},
        ColorCase{"multOnly", "multRed=\"0.500000\" multGreen=\"1.000000\" multBlue=\"0.000000\" multAlpha=\"-1.000000\"", {128, 256, 0, -256}, {0, 0, 0, 0}},
        ColorCase{"both", "shiftRed=\"10\" shiftGreen=\"20\" shiftBlue=\"30\" shiftAlpha=\"-40\" multRed=\"2.000000\" multGreen=\"1.000000\" multBlue=\"1.000000\" multAlpha=\"0.250000\"",
                  {512, 256, 256, 64}, {10, 20, 30, -40}}),
    [](const testing::TestParamInfo<ColorCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velloc_test
