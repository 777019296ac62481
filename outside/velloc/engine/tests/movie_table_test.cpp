// A table of descriptions, each compiled and read back with yaswfp: no tag fails, the header
// says what the description asked, and every character is defined once, before its use.

#include "engine_fixture.h"

#include <filesystem>
#include <functional>

namespace velloc_test {
namespace {

// The cases that draw refer to these styles by the ids line and fill. Colours are read back as
// red, green, blue, alpha, so #102030 with alpha 128 becomes 16, 32, 48, 128.
const char* const kStyles =
    "<styles>\r\n\t<lineStyle id=\"line\" color=\"#102030\" alpha=\"128\" width=\"40tw\"/>\r\n"
    "\t<solidFillStyle id=\"fill\" color=\"#ff1000\" alpha=\"255\"/>\r\n</styles>";

// One description and what its compiled movie must read back as. The fields from signature to
// height are compared with the file header for every case; check looks at the tags of this one.
struct MovieCase {
  const char* name;
  // A function rather than a string, because a case may first have to put files into the scratch
  // folder that its src attributes name, as External does.
  std::function<std::string(const testsupport::ScratchFolder&)> description;
  const char* signature;
  int version;
  int frameRate;  // 8.8
  int frameCount;
  int width, height;  // twips
  std::function<void(const Json& tags)> check;
};

// For a case whose header says enough; an empty std::function would throw when called.
void NoCheck(const Json&) {}

// Copies the video movie into the folder and names it in src by its bare file name. The copy
// throws if the source is missing or the target exists, so the folder has to be a fresh one.
std::string External(const testsupport::ScratchFolder& folder)
{
  std::filesystem::copy_file(std::filesystem::path(TESSALY_TEST_DATA) / "ffmpeg_video.swf", folder.path() / "video.swf");
  return Movie("<objects><sprite id=\"v\" name=\"quizvideo_1\" lockroot=\"1\" width=\"32\" height=\"24\" src=\"video.swf\"/></objects>"
               "<layers><layer><frame index=\"0\"><show id=\"s\" objectId=\"v\"/><export objectId=\"v\"/></frame></layer></layers>");
}

// The frame count is the highest frame index of the main layers plus one, or 1 without frames.
// Sizes are in twips, 20 to a pixel, so 550 by 400 reads 11000 by 8000. The first row has no
// attributes at all and so pins the defaults: compressed, version 8, 10 frames a second and that
// stage.
const MovieCase kCases[] = {
    {"EmptyMovie", [](const auto&) { return std::string("<movie/>"); }, "CWS", 8, 10 * 256, 1, 11000, 8000,
     [](const Json& tags) {
       EXPECT_EQ(TagsNamed(tags, "ShowFrame").size(), 1u);
       EXPECT_EQ(TagsNamed(tags, "FileAttributes").at(0)["useNetwork"], 0);
     }},
    {"Stage550x400At12Uncompressed", [](const auto&) { return Movie(""); }, "FWS", 8, 12 * 256, 1, 11000, 8000,
     [](const Json& tags) { EXPECT_EQ(TagsNamed(tags, "SetBackgroundColor").at(0)["color"], Json::array({255, 255, 255})); }},
    {"Stage550x400At12Compressed",
     [](const auto&) { return Movie("", "compressed=\"1\""); }, "CWS", 8, 12 * 256, 1, 11000, 8000, NoCheck},
    {"VersionAndNetwork",
     [](const auto&) {
       // A rate of 24.5 in 8.8 fixed point is 24 * 256 + 128 = 6272: the half goes into the low
       // byte.
       return std::string("<movie frameRate=\"24.500000\" width=\"100tw\" height=\"60tw\" compressed=\"0\" useNetwork=\"1\" SWFVersion=\"6\"/>");
     },
     "FWS", 6, 24 * 256 + 128, 1, 100, 60,
     [](const Json& tags) { EXPECT_EQ(TagsNamed(tags, "FileAttributes").at(0)["useNetwork"], 1); }},
    {"StylesAndShapes",
     [](const auto&) {
       return Movie(std::string(kStyles) +
                    "<objects><rectangle id=\"r\" fillStyle=\"fill\" lineStyle=\"line\" x=\"20tw\" y=\"40tw\" width=\"200tw\" height=\"100tw\"/>"
                    "<oval id=\"o\" fillStyle=\"fill\" x=\"0tw\" y=\"0tw\" width=\"400tw\" height=\"200tw\"/>"
                    "<rectangle id=\"bare\" lineStyle=\"line\" x=\"-20tw\" y=\"0tw\" width=\"70000tw\" height=\"10tw\"/></objects>");
     },
     "FWS", 8, 12 * 256, 1, 11000, 8000,
     [](const Json& tags) {
       // The shapes come in the order of the objects. An edge record holds a signed distance of at
       // most 17 bits, up to 65535, so the 70000 twip side of the third rectangle needs more than
       // one, and its outline must still end where it began.
       const auto shapes = TagsNamed(tags, "DefineShape3");
       ASSERT_EQ(shapes.size(), 3u);
       EXPECT_EQ(shapes[0]["fills"][0]["color"], Json::array({255, 16, 0, 255}));
       EXPECT_EQ(shapes[0]["lines"][0]["width"], 40);
       EXPECT_EQ(shapes[0]["lines"][0]["color"], Json::array({16, 32, 48, 128}));
       EXPECT_EQ(shapes[0]["edges"], 4);
       EXPECT_EQ(shapes[1]["curves"], 8);
       EXPECT_TRUE(shapes[0]["closed"]);
       EXPECT_TRUE(shapes[1]["closed"]);
       EXPECT_TRUE(shapes[2]["closed"]) << "a side longer than one edge record is split";
       EXPECT_EQ(shapes[2]["fills"].size(), 0u);
     }},
    {"NestedBuiltSprites",
     [](const auto&) {
       // The inner sprite has its last command at frame 3, which makes it 4 frames long, while the
       // movie around it has one.
       return Movie(std::string(kStyles) +
                    "<objects><sprite id=\"outer\" lockroot=\"1\"><objects><sprite id=\"inner\" lockroot=\"0\" width=\"100tw\">"
                    "<objects><rectangle id=\"r\" fillStyle=\"fill\" x=\"0tw\" y=\"0tw\" width=\"20tw\" height=\"20tw\"/></objects>"
                    "<layers><layer><frame index=\"0\"><show id=\"s1\" objectId=\"r\"/></frame><frame index=\"3\"><hide showId=\"s1\"/></frame></layer></layers>"
                    "</sprite></objects><layers><layer><frame index=\"0\"><show id=\"s2\" objectId=\"inner\"/></frame></layer></layers></sprite></objects>"
                    "<layers><layer><frame index=\"0\"><show id=\"s3\" objectId=\"outer\"/></frame></layer></layers>");
     },
     "FWS", 8, 12 * 256, 1, 11000, 8000,
     [](const Json& tags) {
       // A DefineSprite tag cannot hold another definition, so both sprites stand at the top
       // level, and the inner one must come first because the outer one places it by id.
       const auto sprites = TagsNamed(tags, "DefineSprite");
       ASSERT_EQ(sprites.size(), 2u);
       EXPECT_EQ(sprites[0]["frameCount"], 4) << "the inner sprite, hoisted before the outer";
       EXPECT_TRUE(TagsNamed(sprites[0]["tags"], "DoAction").empty()) << "lockroot 0";
       const auto lock = TagsNamed(sprites[1]["tags"], "DoAction");
       ASSERT_EQ(lock.size(), 1u);
       EXPECT_EQ(lock[0]["pushed"], Json::array({"this", "_lockroot", 1}));
       EXPECT_EQ(TagsNamed(sprites[1]["tags"], "PlaceObject2").at(0)["characterId"], sprites[0]["id"]);
     }},
    {"ExternalSprite", External, "FWS", 8, 12 * 256, 1, 11000, 8000,
     [](const Json& tags) {
       const auto sprites = TagsNamed(tags, "DefineSprite");
       ASSERT_EQ(sprites.size(), 1u);
       EXPECT_EQ(sprites[0]["frameCount"], 3);
       EXPECT_EQ(TagsNamed(sprites[0]["tags"], "VideoFrame").size(), 3u);
       EXPECT_EQ(TagsNamed(sprites[0]["tags"], "SoundStreamBlock").size(), 3u);
       // The export uses the sprite's name, not the id v by which the description refers to it.
       EXPECT_EQ(TagsNamed(tags, "ExportAssets").at(0)["assets"][0]["name"], "quizvideo_1");
     }},
    {"Exports",
     [](const auto&) {
       return Movie("<objects><sprite id=\"spr0\" name=\"img_2026125_9_4_31_84210_0\"/><sprite id=\"spr1\"/>"
                    "<sprite id=\"self\" name=\"itself\"><layers><layer><frame index=\"0\"><export objectId=\"self\"/></frame></layer></layers></sprite></objects>"
                    "<layers><layer><frame index=\"0\"><export objectId=\"spr0\"/><export objectId=\"spr1\"/></frame></layer></layers>");
     },
     "FWS", 8, 12 * 256, 1, 11000, 8000,
     [](const Json& tags) {
       const auto exports = TagsNamed(tags, "ExportAssets");
       ASSERT_EQ(exports.size(), 2u);
       const auto sprites = TagsNamed(tags, "DefineSprite");
       // An export inside a sprite follows the sprite's definition at the top level.
       EXPECT_EQ(exports[0]["assets"], Json::parse("[{\"id\":" + sprites[2]["id"].dump() + ",\"name\":\"itself\"}]"));
       // Two exports in the same frame share one tag, in the order they were written. The sprite
       // without a name is exported under its id, spr1.
       EXPECT_EQ(exports[1]["assets"], Json::parse("[{\"id\":" + sprites[0]["id"].dump() + ",\"name\":\"img_2026125_9_4_31_84210_0\"},{\"id\":" +
                                                   sprites[1]["id"].dump() + ",\"name\":\"spr1\"}]"));
     }},
    {"CommandsAtFrames0To5",
     [](const auto&) {
       // The first layer shows s0 at frame 0, swaps its object at frame 2 and changes it at frame
       // 5; the second shows s1 at frame 0 and hides it at frame 5. The last index, 5, gives six
       // frames.
       return Movie(std::string(kStyles) +
                    "<objects><rectangle id=\"a\" fillStyle=\"fill\" x=\"0tw\" y=\"0tw\" width=\"20tw\" height=\"20tw\"/>"
                    "<oval id=\"b\" fillStyle=\"fill\" x=\"0tw\" y=\"0tw\" width=\"20tw\" height=\"20tw\"/></objects><layers>"
                    "<layer><frame index=\"0\" label=\"start\"><show id=\"s0\" objectId=\"a\"/></frame>"
                    "<frame index=\"2\" label=\"middle\"><replace moveX=\"100tw\" showId=\"s0\" objectId=\"b\"/></frame>"
                    "<frame index=\"5\"><modify scaleX=\"2.000000\" shiftRed=\"0\" multAlpha=\"0.500000\" showId=\"s0\"/></frame></layer>"
                    "<layer><frame index=\"0\"><show id=\"s1\" objectId=\"b\"/></frame><frame index=\"5\" label=\"end\"><hide showId=\"s1\"/></frame></layer>"
                    "</layers>",
                    "compressed=\"1\"");
     },
     "CWS", 8, 12 * 256, 6, 11000, 8000,
     [](const Json& tags) {
       EXPECT_EQ(TagsNamed(tags, "ShowFrame").size(), 6u) << "empty frames 1, 3 and 4 too";
       const auto labels = TagsNamed(tags, "FrameLabel");
       ASSERT_EQ(labels.size(), 3u);
       EXPECT_EQ(labels[0]["label"], "start");
       EXPECT_EQ(labels[2]["label"], "end");
       const auto places = TagsNamed(tags, "PlaceObject2");
       ASSERT_EQ(places.size(), 4u);
       EXPECT_EQ(places[0]["instanceName"], "s0");
       EXPECT_EQ(places[0]["depth"], 1);
       EXPECT_EQ(places[1]["depth"], 2) << "the later layer lies above";
       EXPECT_EQ(places[2]["move"], 1);
       EXPECT_EQ(places[2]["depth"], 1);
       EXPECT_EQ(places[2]["matrix"]["translateX"], 100);
       EXPECT_EQ(places[3]["move"], 1);
       // A modify keeps the character already at that depth, so its tag carries no id.
       EXPECT_FALSE(places[3].contains("characterId"));
       // The multiplier is 8.8 fixed point: 0.5 * 256 = 128.
       EXPECT_EQ(places[3]["cxform"]["multAlpha"], 128);
       EXPECT_EQ(TagsNamed(tags, "RemoveObject2").at(0)["depth"], 2);
     }},
};

// googletest finds this by the type and prints the name; otherwise it would dump the bytes of the
// struct.
void PrintTo(const MovieCase& c, std::ostream* os) { *os << c.name; }

class MovieTable : public testing::TestWithParam<MovieCase> {};

TEST_P(MovieTable, ReadsBackWithHeaderAndIdsInOrder)
{
  const MovieCase& c = GetParam();
  testsupport::ScratchFolder folder;
  const CompileResult compiled = CompileText(folder, c.description(folder));
  ASSERT_EQ(compiled.error, "");
  const Json report = ReadBack(folder, compiled.swf);
  EXPECT_EQ(report["errors"], Json::array());
  const Json& header = report["header"];
  EXPECT_EQ(header["signature"], c.signature);
  EXPECT_EQ(header["version"], c.version);
  EXPECT_EQ(header["frameRate"], c.frameRate);
  EXPECT_EQ(header["frameCount"], c.frameCount);
  EXPECT_EQ(header["frameSize"], Json::array({0, c.width, 0, c.height}));
  EXPECT_EQ(header["fileLength"], report["actualLength"]) << "the header declares the uncompressed length";
  // In a compressed file the bytes behind the length field are packed, so the file size is not the
  // declared length; an FWS file can be compared directly.
  if (std::string(c.signature) == "FWS") {
    EXPECT_EQ(header["fileLength"], compiled.swf.size());
  }
  // An ASSERT inside a check returns from the check alone, so code that relies on it must not
  // follow here.
  c.check(report["tags"]);
}

INSTANTIATE_TEST_SUITE_P(Engine, MovieTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MovieCase>& info) { return std::string(info.param.name); });

// saveObjectsFirst 1 puts every definition before the first ShowFrame; 0 puts each just
// before the first frame that uses it.
TEST(MovieOrder, SaveObjectsFirstDecidesWhereDefinitionsGo)
{
  for (const bool first : {true, false}) {
    testsupport::ScratchFolder folder;
    const std::string xml =
        "<movie compressed=\"0\" saveObjectsFirst=\"" + std::string(first ? "1" : "0") +
        "\"><objects><rectangle id=\"a\" x=\"0tw\" y=\"0tw\" width=\"20tw\" height=\"20tw\"/>"
        "<rectangle id=\"b\" x=\"0tw\" y=\"0tw\" width=\"40tw\" height=\"20tw\"/></objects>"
        "<layers><layer><frame index=\"0\"><show id=\"s0\" objectId=\"a\"/></frame><frame index=\"2\"><show id=\"s1\" objectId=\"b\"/></frame></layer></layers></movie>";
    const CompileResult compiled = CompileText(folder, xml);
    ASSERT_EQ(compiled.error, "");
    const Json report = ReadBack(folder, compiled.swf);
    EXPECT_EQ(report["errors"], Json::array());
    // One count for each frame, as 2 is the highest index used. A definition behind the last
    // ShowFrame would make at() throw.
    std::vector<int> shapesPerFrame(3, 0);
    int frame = 0;
    for (const Json& tag : report["tags"]) {
      // The number of ShowFrame tags seen so far is the index of the frame being built, so
      // definitions before the first one count for frame 0.
      if (tag["name"] == "ShowFrame") ++frame;
      if (tag["name"] == "DefineShape3") ++shapesPerFrame.at(static_cast<std::size_t>(frame));
    }
    // Shape a is used in frame 0 and b in frame 2. With the attribute set both count for frame 0;
    // without it b waits until after the empty frame 1.
    EXPECT_EQ(shapesPerFrame, (first ? std::vector<int>{2, 0, 0} : std::vector<int>{1, 0, 1})) << first;
  }
}

}  // namespace
}  // namespace velloc_test
