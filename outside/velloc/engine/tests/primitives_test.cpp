// The primitives of the description (square, circle, arc, polygon with its points, and shapes
// made of them) compiled and read back with yaswfp; the outlines are then filled by the
// even-odd rule here, and points of the stage must get the colour the primitive gives them.

#include "engine_fixture.h"

namespace velloc_test {
namespace {

// Pure colours with full alpha, so that ColourAt can tell red and blue by exact comparison.
const char* const kColourStyles =
    "<styles><solidFillStyle id=\"red\" color=\"#ff0000\" alpha=\"255\"/>"
    "<solidFillStyle id=\"blue\" color=\"#0000ff\" alpha=\"255\"/>"
    "<lineStyle id=\"green\" color=\"#00ff00\" alpha=\"255\" width=\"20tw\"/></styles>";

// Sends a ray from the point towards larger x and flips the answer at each side it crosses. In a
// square from 100 to 300, the ray from 200, 200 crosses the side at x 300 but not the one at x
// 100: one crossing, inside. From 50, 200 it crosses both: outside.
bool Inside(const Json& points, double x, double y)
{
  bool inside = false;
  // j trails i by one and starts at the last point, so the side that closes the outline is tested
  // too. With no points the loop does not run.
  for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const double xi = points[i][0], yi = points[i][1], xj = points[j][0], yj = points[j][1];
    // The first test passes only when the ends lie on different sides of y, which also keeps level
    // sides, and with them a division by zero, out of the second.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// The colour at the point ("none" outside every filled outline); later outlines lie on top.
std::string ColourAt(const Json& shape, double x, double y)
{
  std::string colour = "none";
  for (const Json& path : shape["paths"]) {
    const int fill = path["fill"];
    // Fill 0 means no fill; other numbers count from 1, hence the index fill - 1. Lines are not
    // looked at, so a point on a stroke outside the fill still gives none.
    if (fill == 0 || !Inside(path["points"], x, y)) continue;
    const Json& c = shape["fills"].at(static_cast<std::size_t>(fill - 1))["color"];
    // Another colour is returned as its JSON text, so that a failed comparison shows it.
    colour = c == Json::array({255, 0, 0, 255}) ? "red" : c == Json::array({0, 0, 255, 255}) ? "blue" : c.dump();
  }
  return colour;
}

struct Probe {
  double x, y;  // twips
  const char* colour;
};

// The element must carry id p, which the test's show command refers to.
struct PrimitiveCase {
  const char* name;
  std::string element;
  std::vector<Probe> probes;
  int curves;  // curved edges in the outline
};

void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }

class Primitives : public testing::TestWithParam<PrimitiveCase> {};

TEST_P(Primitives, FillWhatTheyDescribe)
{
  testsupport::ScratchFolder folder;
  const CompileResult compiled = CompileText(
      folder, Movie(std::string(kColourStyles) + "<objects>" + GetParam().element +
                    "</objects><layers><layer><frame index=\"0\"><show id=\"s\" objectId=\"p\"/></frame></layer></layers>"));
  ASSERT_EQ(compiled.error, "");
  const Json back = ReadBack(folder, compiled.swf);
  EXPECT_EQ(back["errors"], Json::array());
  const auto shapes = TagsNamed(back["tags"], "DefineShape3");
  // A shape element made of several parts must still come out as a single shape tag.
  ASSERT_EQ(shapes.size(), 1u);
  // An arc takes one curve for each 45 degrees: 2 for a quarter, 4 for a half and 8 for a full
  // circle. Straight sides do not count.
  EXPECT_EQ(shapes[0]["curves"], GetParam().curves);
  for (const Probe& probe : GetParam().probes)
    EXPECT_EQ(ColourAt(shapes[0], probe.x, probe.y), probe.colour) << "at " << probe.x << "," << probe.y;
}

// The circle has its centre at 50 * 20 = 1000 and a radius of 300 twips; 1250, 1250 lies inside
// its box but 354 from the centre, so outside. A control point at y 400 between ends at y 0 pulls
// the curve to 200, half way. Two control points in a row have an implied point midway, here 200,
// 400, through which the outline passes. The closed arc includes its centre, so 150, 150 is filled
// although it lies on the centre's side of the chord.
INSTANTIATE_TEST_SUITE_P(
    Engine, Primitives,
    testing::Values(
        PrimitiveCase{"Square", "<square id=\"p\" fillStyle=\"red\" lineStyle=\"green\" x=\"100tw\" y=\"100tw\" size=\"200tw\"/>",
                      {{200, 200, "red"}, {290, 290, "red"}, {50, 50, "none"}, {310, 200, "none"}, {200, 310, "none"}}, 0},
        // x and y are the centre; pixels are 20 twips.
        PrimitiveCase{"Circle", "<circle id=\"p\" fillStyle=\"red\" x=\"50\" y=\"50\" radius=\"15\"/>",
                      {{1000, 1000, "red"}, {1280, 1000, "red"}, {1000, 720, "red"}, {1250, 1250, "none"}, {1320, 1000, "none"}}, 8},
        PrimitiveCase{"ClosedArcIsASlice",
                      "<arc id=\"p\" fillStyle=\"red\" x=\"0tw\" y=\"0tw\" radius=\"400tw\" secondRadius=\"400tw\" startAngle=\"0\" "
                      "endAngle=\"90\" closed=\"true\"/>",
                      {{150, 150, "red"}, {380, 20, "red"}, {-150, -150, "none"}, {150, -150, "none"}, {-150, 150, "none"}, {300, 300, "none"}},
                      2},
        PrimitiveCase{"OpenArcFillsToItsChord",
                      "<arc id=\"p\" fillStyle=\"red\" x=\"0tw\" y=\"0tw\" radius=\"400tw\" secondRadius=\"200tw\" startAngle=\"0\" endAngle=\"180\"/>",
                      {{0, 150, "red"}, {0, 250, "none"}, {0, -100, "none"}, {350, 50, "red"}}, 4},
        PrimitiveCase{"ArcAcrossZeroDegrees",
                      "<arc id=\"p\" fillStyle=\"red\" x=\"0tw\" y=\"0tw\" radius=\"400tw\" startAngle=\"-45\" endAngle=\"45\" closed=\"true\"/>",
                      {{300, 0, "red"}, {300, 100, "red"}, {300, -100, "red"}, {-300, 0, "none"}, {0, 300, "none"}}, 2},
        PrimitiveCase{"Triangle",
                      "<polygon id=\"p\" fillStyle=\"red\"><point x=\"0tw\" y=\"0tw\"/><point x=\"400tw\" y=\"0tw\"/>"
                      "<point x=\"0tw\" y=\"400tw\"/></polygon>",
                      {{100, 100, "red"}, {300, 300, "none"}, {-10, 100, "none"}}, 0},
        PrimitiveCase{"ControlPointBendsTheEdge",
                      "<polygon id=\"p\" fillStyle=\"red\"><point x=\"0tw\" y=\"0tw\"/><point x=\"200tw\" y=\"400tw\" control=\"true\"/>"
                      "<point x=\"400tw\" y=\"0tw\"/></polygon>",
                      {{200, 150, "red"}, {200, 250, "none"}, {200, -10, "none"}}, 1},
        PrimitiveCase{"TwoControlPointsMeetHalfway",
                      "<polygon id=\"p\" fillStyle=\"red\"><point x=\"0tw\" y=\"0tw\"/><point x=\"0tw\" y=\"400tw\" control=\"true\"/>"
                      "<point x=\"400tw\" y=\"400tw\" control=\"true\"/><point x=\"400tw\" y=\"0tw\"/></polygon>",
                      {{200, 250, "red"}, {200, 390, "red"}, {200, 410, "none"}, {20, 380, "none"}}, 2},
        PrimitiveCase{"ShapeDrawsItsPartsInOrder",
                      "<shape id=\"p\"><rectangle id=\"a\" fillStyle=\"blue\" x=\"0tw\" y=\"0tw\" width=\"400tw\" height=\"400tw\"/>"
                      "<circle id=\"b\" fillStyle=\"red\" lineStyle=\"green\" x=\"200tw\" y=\"200tw\" radius=\"100tw\"/>"
                      "<polygon id=\"c\" closed=\"false\" lineStyle=\"green\"><point x=\"0tw\" y=\"0tw\"/><point x=\"400tw\" y=\"400tw\"/></polygon>"
                      "</shape>",
                      {{200, 200, "red"}, {50, 350, "blue"}, {500, 500, "none"}, {320, 200, "blue"}}, 8}),
    [](const testing::TestParamInfo<PrimitiveCase>& info) { return std::string(info.param.name); });

TEST(Primitives, ShapeKeepsEachPartsStyles)
{
  testsupport::ScratchFolder folder;
  // No layer shows the shape here; its definition must be written all the same.
  const CompileResult compiled = CompileText(
      folder, Movie(std::string(kColourStyles) +
                    "<objects><shape id=\"p\"><square id=\"a\" fillStyle=\"blue\" x=\"0tw\" y=\"0tw\" size=\"10tw\"/>"
                    "<square id=\"b\" lineStyle=\"green\" x=\"20tw\" y=\"0tw\" size=\"10tw\"/>"
                    "<square id=\"c\" fillStyle=\"red\" lineStyle=\"green\" x=\"40tw\" y=\"0tw\" size=\"10tw\"/></shape></objects>"));
  ASSERT_EQ(compiled.error, "");
  const Json shape = TagsNamed(ReadBack(folder, compiled.swf)["tags"], "DefineShape3").at(0);
  ASSERT_EQ(shape["paths"].size(), 3u);
  EXPECT_EQ(shape["fills"].size(), 2u);
  // Squares b and c both use the green line, yet each has an entry of its own: equal styles of
  // different parts are not merged.
  EXPECT_EQ(shape["lines"].size(), 2u);
  EXPECT_EQ(shape["paths"][0]["fill"], 1);
  EXPECT_EQ(shape["paths"][0]["line"], 0);
  EXPECT_EQ(shape["paths"][1]["fill"], 0);
  EXPECT_EQ(shape["paths"][1]["line"], 1);
  // The third square takes the second entry of both lists, as the first square added a fill and
  // the second a line.
  EXPECT_EQ(shape["paths"][2]["fill"], 2);
  EXPECT_EQ(shape["paths"][2]["line"], 2);
}

}  // namespace
}  // namespace velloc_test
