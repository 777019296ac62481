// Every failure names the element, its line and the reason.

#include "engine_fixture.h"

namespace velloc_test {
namespace {

// One broken description and the pieces of text its error must hold. Pieces are looked up
// separately, so a case can leave open what stands between them, such as a full path.
struct ErrorCase {
  const char* name;
  std::string description;
  std::vector<std::string> expected;  // each must be in the text
};

// GoogleTest finds this by argument type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

// With its prefix the parameterised suite is called Engine/Errors, so the plain TEST(Errors, ...)
// cases further down can share the name without mixing fixtures.
class Errors : public testing::TestWithParam<ErrorCase> {};

TEST_P(Errors, TellElementLineAndReason)
{
  const ErrorCase& c = GetParam();
  testsupport::ScratchFolder folder;
  WritePng(folder, "good.png", 2, 2, {0xFF000000});
  // A PNG cut after its header and part of its data.
  std::string png = testsupport::ScratchFolder::read(folder.path() / WritePng(folder, "big.png", 64, 64, {0xFF00FF00}));
  // The PNG signature takes 8 bytes and the header chunk 25, so 60 bytes leave the picture's size
  // readable and 27 bytes of what follows. The failure then comes from decoding, not from an
  // unrecognised file.
  folder.write("truncated.png", png.substr(0, 60));
  // The four 0xFF bytes are the length field, 4294967295, in a file of 14 bytes.
  velloc::Bytes lying = {'F', 'W', 'S', 8, 0xFF, 0xFF, 0xFF, 0xFF, 0x08, 0, 0x0C, 1, 0, 0};
  folder.write("lying.swf", ToString(lying));
  const CompileResult compiled = CompileText(folder, c.description);
  // CompileText assigns the bytes after the engine returns, so a compile that threw must leave
  // them empty.
  EXPECT_TRUE(compiled.swf.empty());
  for (const std::string& part : c.expected) EXPECT_NE(compiled.error.find(part), std::string::npos) << compiled.error;
}

const char* const kShape = "\r\n<objects>\r\n<rectangle id=\"r\" x=\"0tw\" y=\"0tw\" width=\"20tw\" height=\"20tw\"/>\r\n</objects>";

INSTANTIATE_TEST_SUITE_P(
    Engine, Errors,
    testing::Values(
        ErrorCase{"MissingImage",
                  "<movie>\r\n<objects>\r\n<image id=\"i\" x=\"0tw\" y=\"0tw\" width=\"0\" height=\"0\" jpegQuality=\"0\" src=\"gone.png\" smoothing=\"0\"/>\r\n</objects>\r\n</movie>",
                  {"line 3, <image>: missing file", "gone.png"}},
        ErrorCase{"UndefinedObjectId",
                  std::string("<movie>") + kShape + "\r\n<layers><layer>\r\n<frame index=\"0\">\r\n<show id=\"s\" objectId=\"nothing\"/></frame></layer></layers></movie>",
                  {"line 7, <show>: undefined objectId \"nothing\""}},
        ErrorCase{"MalformedXml", "<movie>\r\n<objects>\r\n<rectangle id=\"r\"\r\n</objects></movie>", {"malformed XML: line 4"}},
        ErrorCase{"UnknownAttribute", "<movie>\r\n<styles><solidFillStyle id=\"f\" colour=\"#000000\"/></styles></movie>",
                  {"line 2, <solidFillStyle>: unknown attribute \"colour\""}},
        ErrorCase{"ActionsUnknownChild",
                  std::string("<movie>\r\n<layers><layer><frame index=\"0\">\r\n<actions><actionPlay/></actions></frame></layer></layers></movie>"),
                  {"line 3, <actionPlay>: unknown element"}},
        ErrorCase{"HtmlTextWithoutItsFont", "<movie><objects>\r\n<htmlText id=\"t\" x=\"0tw\" y=\"0tw\" fontId=\"gone\"/></objects>"
                  "<layers><layer><frame index=\"0\"><show id=\"s\" objectId=\"t\"/></frame></layer></layers></movie>",
                  {"line 2, <htmlText>: undefined fontId \"gone\""}},
        ErrorCase{"HtmlTextWithAnElement", "<movie><objects><htmlText id=\"t\">\r\n<b/></htmlText></objects></movie>",
                  {"line 2, <b>: the element is not allowed inside <htmlText>"}},
        ErrorCase{"PointOutsidePolygon", "<movie><objects>\r\n<point x=\"0tw\" y=\"0tw\"/></objects></movie>",
                  {"line 2, <point>: the element is only allowed inside <polygon>"}},
        ErrorCase{"ShapeInsideShape", "<movie><objects><shape id=\"s\">\r\n<shape id=\"t\"/></shape></objects></movie>",
                  {"line 2, <shape>: a shape cannot hold a shape"}},
        ErrorCase{"EmptyShape", "<movie><objects>\r\n<shape id=\"s\"></shape></objects></movie>",
                  {"line 2, <shape>: a shape needs at least one primitive"}},
        ErrorCase{"NegativeRadius", "<movie><objects>\r\n<circle id=\"c\" x=\"0tw\" y=\"0tw\" radius=\"-20tw\"/></objects></movie>",
                  {"line 2, <circle>: a negative radius"}},
        ErrorCase{"BadClosedFlag", "<movie><objects>\r\n<polygon id=\"p\" closed=\"maybe\"/></objects></movie>",
                  {"line 2, <polygon>:", "\"closed\""}},
        ErrorCase{"UndefinedStyleInShape",
                  "<movie><objects><shape id=\"s\">\r\n<circle id=\"c\" fillStyle=\"none\" x=\"0tw\" y=\"0tw\" radius=\"20tw\"/></shape></objects></movie>",
                  {"line 2, <circle>: undefined fillStyle \"none\""}},
        ErrorCase{"UnknownElement", "<movie>\r\n<stage/></movie>", {"line 2, <stage>: unknown element"}},
        ErrorCase{"TruncatedPng",
                  "<movie><objects>\r\n<image id=\"i\" x=\"0tw\" y=\"0tw\" width=\"0\" height=\"0\" jpegQuality=\"0\" src=\"truncated.png\" smoothing=\"0\"/></objects></movie>",
                  {"line 2, <image>: cannot decode image", "truncated.png"}},
        ErrorCase{"SwfHeaderClaims4GB", "<movie><objects>\r\n<sprite id=\"s\" src=\"lying.swf\"/></objects></movie>",
                  {"line 2, <sprite>:", "lying.swf", "claims 4294967295 bytes"}},
        ErrorCase{"DuplicateId", std::string("<movie>") + kShape + "<objects>\r\n<oval id=\"r\" x=\"0tw\" y=\"0tw\" width=\"2tw\" height=\"2tw\"/></objects></movie>",
                  {"line 5, <oval>: duplicate id \"r\""}},
        ErrorCase{"UndefinedStyle", "<movie><objects>\r\n<rectangle id=\"r\" fillStyle=\"none\" x=\"0tw\" y=\"0tw\" width=\"2tw\" height=\"2tw\"/></objects></movie>",
                  {"line 2, <rectangle>: undefined fillStyle \"none\""}},
        ErrorCase{"HideOfHiddenInstance",
                  std::string("<movie>") + kShape + "<layers><layer><frame index=\"0\"><show id=\"s\" objectId=\"r\"/></frame>\r\n<frame index=\"1\">"
                  "<hide showId=\"s\"/>\r\n<hide showId=\"s\"/></frame></layer></layers></movie>",
                  {"line 6, <hide>: instance \"s\" is not shown"}},
        ErrorCase{"FrameIndexTooLarge", "<movie><layers><layer>\r\n<frame index=\"65535\"/></layer></layers></movie>",
                  {"line 2, <frame>: a frame index over 65534"}},
        ErrorCase{"SpriteInsideItself",
                  "<movie><objects><sprite id=\"a\"><layers><layer><frame index=\"0\">\r\n<show id=\"s\" objectId=\"a\"/></frame></layer></layers></sprite></objects></movie>",
                  {"line 2, <show>: object \"a\" is used inside itself"}},
        ErrorCase{"LengthOutOfRange", "<movie><objects>\r\n<rectangle id=\"r\" width=\"600000000tw\" height=\"2tw\"/></objects></movie>",
                  {"line 2, <rectangle>: attribute \"width\" is out of range"}},
        ErrorCase{"DoctypeRefused", "<!DOCTYPE movie [<!ENTITY x \"y\">]>\r\n<movie/>", {"malformed XML", "DOCTYPE"}}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// Character ids are 16 bits: the 65536th definition fails, naming the element that needs it.
TEST(Errors, OverAllCharacterIds)
{
  // A movie of 65535 definitions of its own, embedded: the sprite itself needs one more id.
  velloc::Bytes movie = {'F', 'W', 'S', 8, 0, 0, 0, 0, 0x08, 0x00, 0x00, 0x0C, 0x01, 0x00};
  // The counter is 32 bits wide because a 16-bit one would wrap to 0 after 65535 and the loop
  // would not end. Each tag takes 8 bytes. The first two, read low byte first, are 0x15C6, which
  // is code 87 shifted left by 6 plus a length of 6.
  for (std::uint32_t id = 1; id <= 65535; ++id)
    for (std::uint8_t b : {0xC6, 0x15, static_cast<int>(id & 0xFF), static_cast<int>(id >> 8), 0, 0, 0, 0})
      movie.push_back(static_cast<std::uint8_t>(b));  // DefineBinaryData, 6 bytes: id and reserved
  // Two zero bytes are the End tag, code 0 with length 0, which closes the movie.
  movie.push_back(0);
  movie.push_back(0);
  // Taken last because the length counts the whole file, header and End tag included: 14 + 65535 *
  // 8 + 2 = 524296 bytes.
  const auto length = static_cast<std::uint32_t>(movie.size());
  // Stored low byte first over the zeros left at offsets 4 to 7. 524296 is 0x80008, so the bytes
  // become 08 00 08 00.
  for (int i = 0; i < 4; ++i) movie[4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
  testsupport::ScratchFolder folder;
  folder.write("many.swf", ToString(movie));
  const CompileResult compiled = CompileText(folder, "<movie>\n<objects>\n<sprite id=\"s\" src=\"many.swf\"/></objects></movie>");
  EXPECT_NE(compiled.error.find("line 3, <sprite>: the movie has over 65535 characters"), std::string::npos) << compiled.error;
}

// The description has an unknown attribute on the root and another on a shape, so both places have
// to honour the option.
TEST(Errors, UnknownAttributesPassWhenErrorsAreIgnored)
{
  testsupport::ScratchFolder folder;
  const std::string xml = "<movie compressed=\"0\" madeBy=\"someone\"><objects><rectangle id=\"r\" rounded=\"1\" width=\"20tw\" height=\"20tw\"/></objects></movie>";
  // The same text must fail with the default options, otherwise the tolerant run below would prove
  // nothing.
  EXPECT_NE(CompileText(folder, xml).error, "");
  const CompileResult tolerant = CompileText(folder, xml, true);
  ASSERT_EQ(tolerant.error, "");
  // The rectangle is still written as one shape, though no frame shows it.
  EXPECT_EQ(TagsNamed(ReadBack(folder, tolerant.swf)["tags"], "DefineShape3").size(), 1u);
}

}  // namespace
}  // namespace velloc_test
