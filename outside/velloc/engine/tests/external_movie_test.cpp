// Movies embedded as sprites: an ffmpeg video and the engine's own output keep their tags and
// exports under new ids; movies the engine cannot take are refused naming the file.

#include "engine_fixture.h"

#include <filesystem>

#include "image/codecs.h"
#include "kmtutils/base64.h"
#include "bitmaps.h"
#include "external_movie.h"
#include "tag_writer.h"

namespace velloc_test {
namespace {

// Builds one complete record, header and body, in a buffer of its own, so that HandMadeMovie can
// join records end to end.
velloc::Bytes Tag(std::uint16_t code, const velloc::Bytes& body)
{
  velloc::Bytes out;
  velloc::WriteTag(out, code, body);
  return out;
}

// An uncompressed movie of the given tags (End added), 1x1 pixel.
velloc::Bytes HandMadeMovie(int version, const std::vector<velloc::Bytes>& tags, std::uint32_t declared = 0)
{
  velloc::CBitWriter rect;
  // The first five bits give the width of the four numbers that follow. Six bits are needed
  // because 20 does not fit a signed five-bit number, which ends at 15. That makes 5 + 4 * 6 = 29
  // bits, padded to 4 bytes.
  rect.UBits(6, 5);
  for (int v : {0, 20, 0, 20}) rect.SBits(v, 6);
  velloc::Bytes body = rect.Take();
  for (std::uint8_t b : {0x00, 0x0C, 0x01, 0x00}) body.push_back(b);  // 12 fps, 1 frame
  for (const auto& tag : tags) body.insert(body.end(), tag.begin(), tag.end());
  for (std::uint8_t b : {0x00, 0x00}) body.push_back(b);
  // The 8 bytes added are the signature, the version and the length field itself, which are not in
  // body yet. A nonzero declared replaces the true length, which lets a case claim a size the file
  // does not have; 0 cannot be claimed this way.
  const std::uint32_t length = declared ? declared : static_cast<std::uint32_t>(body.size() + 8);
  velloc::Bytes movie = {'F', 'W', 'S', static_cast<std::uint8_t>(version)};
  for (int i = 0; i < 4; ++i) movie.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
  movie.insert(movie.end(), body.begin(), body.end());
  return movie;
}

// Builds a movie that defines one sprite per (id, file) pair and shows them all in frame 0.
// Definitions keep the order of the list, which the tests rely on when they pick sprites by
// position. The show ids are numbered s0, s1 and so on, so they stay distinct whatever the object
// ids are.
std::string Embedding(const std::vector<std::pair<std::string, std::string>>& movies)
{
  std::string objects, frame;
  int n = 0;
  for (const auto& [id, file] : movies) {
    objects += "<sprite id=\"" + id + "\" lockroot=\"1\" width=\"10\" height=\"10\" src=\"" + file + "\"/>";
    frame += "<show id=\"s" + std::to_string(n++) + "\" objectId=\"" + id + "\"/>";
  }
  return Movie("<objects>" + objects + "</objects><layers><layer><frame index=\"0\">" + frame + "</frame></layer></layers>");
}

TEST(ExternalMovies, VideoAndOwnOutputKeepTheirTagsAndExportsUnderNewIds)
{
  testsupport::ScratchFolder folder;
  // The engine's own output first: an image sprite exported under its name.
  WritePng(folder, "pic.png", 3, 3, {0xFF0000FF});
  // Compiled with compressed="1", so importing it below also covers inflating an embedded movie.
  // The outer movie keeps the uncompressed default.
  const CompileResult inner = CompileText(
      folder, Movie("<objects><sprite id=\"spr0\" name=\"img_export\"><objects><image id=\"i\" x=\"0tw\" y=\"0tw\" width=\"0\" height=\"0\" "
                    "jpegQuality=\"0\" src=\"pic.png\" smoothing=\"1\"/></objects><layers><layer><frame index=\"0\"><show id=\"s\" objectId=\"i\"/>"
                    "</frame></layer></layers></sprite></objects><layers><layer><frame index=\"0\"><export objectId=\"spr0\"/></frame></layer></layers>",
                    "compressed=\"1\""));
  ASSERT_EQ(inner.error, "");
  folder.write("own.swf", ToString(inner.swf));
  std::filesystem::copy_file(std::filesystem::path(TESSALY_TEST_DATA) / "ffmpeg_video.swf", folder.path() / "video.swf");

  // The video comes first in the list, so its sprite is sprites[0] below.
  const CompileResult outer = CompileText(folder, Embedding({{"video", "video.swf"}, {"own", "own.swf"}}));
  ASSERT_EQ(outer.error, "");
  const Json report = ReadBack(folder, outer.swf);
  EXPECT_EQ(report["errors"], Json::array()) << "every renumbered id is defined once, before its use";
  const Json& tags = report["tags"];

  const auto streams = TagsNamed(tags, "DefineVideoStream");
  ASSERT_EQ(streams.size(), 1u);
  const auto sprites = TagsNamed(tags, "DefineSprite");
  // An embedded movie's own definitions precede the sprite that wraps it, which is why the image
  // sprite is at index 1 and its wrapper at index 2.
  ASSERT_EQ(sprites.size(), 3u);  // the video, the image sprite of the own movie, the own movie
  const Json& video = sprites[0];
  EXPECT_EQ(video["frameCount"], 3);
  // The frames stay inside the sprite while the stream they belong to is defined at the top level,
  // so both sides must have been given the same new id.
  const auto frames = TagsNamed(video["tags"], "VideoFrame");
  ASSERT_EQ(frames.size(), 3u);
  for (const Json& frame : frames) EXPECT_EQ(frame["streamId"], streams[0]["id"]);
  EXPECT_EQ(TagsNamed(video["tags"], "SoundStreamHead2").size(), 1u);
  EXPECT_EQ(TagsNamed(video["tags"], "PlaceObject2").at(0)["characterId"], streams[0]["id"]);
  EXPECT_EQ(TagsNamed(video["tags"], "DoAction").size(), 1u) << "lockroot";

  const auto exports = TagsNamed(tags, "ExportAssets");
  ASSERT_EQ(exports.size(), 1u);
  EXPECT_EQ(exports[0]["assets"][0]["name"], "img_export");
  EXPECT_EQ(exports[0]["assets"][0]["id"], sprites[1]["id"]) << "the export follows the new id";
  const auto shapes = TagsNamed(tags, "DefineShape3");
  ASSERT_EQ(shapes.size(), 1u);
  // Three links are checked by now: frame to stream, export to sprite and, here, shape fill to
  // bitmap. Comparing ids within the report avoids fixing the numbers the engine hands out.
  EXPECT_EQ(shapes[0]["fills"][0]["bitmapId"], TagsNamed(tags, "DefineBitsLossless2").at(0)["id"]);
}

// DefineBits leans on JPEGTables; embedded, it becomes one DefineBitsJPEG2 that decodes.
TEST(ExternalMovies, JpegTablesAreFoldedIntoTheImage)
{
  // A single flat colour survives lossy compression almost unchanged, so one pixel is enough to
  // judge the result.
  image::Bitmap bitmap(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) bitmap.SetPixel(x, y, 0xFF204080);
  const auto jpeg = image::EncodeJpeg(bitmap, 90);
  // Tables: everything before the frame header; the image: the rest.
  std::size_t at = 2;
  while (!(jpeg[at] == 0xFF && jpeg[at + 1] == 0xC0)) at += 2 + static_cast<std::size_t>((jpeg[at + 2] << 8) | jpeg[at + 3]);
  // The scan starts after the two-byte start marker and hops from segment to segment: 2 marker
  // bytes plus a big-endian length that counts its own two bytes. It stops at FF C0, so tables
  // gets the start marker and the segments before the frame header. It has no end check and relies
  // on the encoder writing a baseline frame header.
  velloc::Bytes tables(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(at));
  // FF D9, the end marker, makes the tables a complete stream of their own.
  tables.push_back(0xFF);
  tables.push_back(0xD9);
  // Character id 1, low byte first, then a new start marker, since the original one went into
  // tables. The end marker is still at the tail of the encoded picture.
  velloc::Bytes bits = {0x01, 0x00, 0xFF, 0xD8};
  bits.insert(bits.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(at), jpeg.end());

  testsupport::ScratchFolder folder;
  folder.write("tables.swf", ToString(HandMadeMovie(6, {Tag(velloc::kJpegTables, tables), Tag(velloc::kDefineBits, bits)})));
  const CompileResult compiled = CompileText(folder, Embedding({{"m", "tables.swf"}}));
  ASSERT_EQ(compiled.error, "");
  const Json report = ReadBack(folder, compiled.swf);
  EXPECT_EQ(report["errors"], Json::array());
  // Nothing may be left behind as a separate table tag; the image has to decode alone, which the
  // steps below try.
  EXPECT_TRUE(TagsNamed(report["tags"], "JPEGTables").empty());
  const auto images = TagsNamed(report["tags"], "DefineBitsJPEG2");
  ASSERT_EQ(images.size(), 1u);
  const std::string data = kmtutils::Base64Decode(images[0]["jpeg"].get<std::string>());
  const image::Bitmap decoded = image::Decode(reinterpret_cast<const unsigned char*>(data.data()), data.size());
  EXPECT_EQ(decoded.width(), 8);
  // The low byte is the blue channel, 0x80 in 0xFF204080. The margin of 4 allows for the loss in
  // JPEG coding.
  EXPECT_NEAR(static_cast<int>(decoded.GetPixel(4, 4) & 0xFF), 0x80, 4);
}

// Bitmap fills inside a morph shape follow the bitmap's new id; the walk reads the tags the
// import writes.
TEST(ExternalMovies, MorphShapeFillsFollowTheirBitmap)
{
  // The first two bytes are the bitmap's id, 5, which the morph shape's fill refers to.
  velloc::Bytes lossless = {0x05, 0x00, 0x05, 0x01, 0x00, 0x01, 0x00};
  const std::uint8_t pixel[4] = {0xFF, 0x10, 0x20, 0x30};
  const velloc::Bytes packed = velloc::Deflate(pixel, 4);
  lossless.insert(lossless.end(), packed.begin(), packed.end());
  // id 6; empty bounds; offset; one clipped bitmap fill of bitmap 5 with two identity matrices;
  // no line styles; empty start and end edges.
  const velloc::Bytes morph = {0x06, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0x01, 0x41, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  const velloc::Bytes movie =
      HandMadeMovie(8, {Tag(velloc::kDefineBitsLossless2, lossless), Tag(velloc::kDefineMorphShape, morph)});
  // ImportMovie is called directly so that the test chooses the ids. The callback gives 100 to the
  // first definition and 101 to the second, far from the original 5 and 6, so an id left unchanged
  // would show.
  std::uint16_t next = 100;
  const velloc::ImportedMovie imported = velloc::ImportMovie(movie, [&] { return next++; });

  std::vector<std::pair<std::uint16_t, velloc::Bytes>> tags;
  for (std::size_t at = 0; at < imported.definitions.size();) {
    // Tag header, low byte first: the upper ten bits are the code and the lower six the length. A
    // 19-byte body such as the morph shape's fits in those six bits.
    const std::uint16_t head = static_cast<std::uint16_t>(imported.definitions[at] | (imported.definitions[at + 1] << 8));
    std::size_t size = head & 0x3F, start = at + 2;
    // A length of 0x3F means that the real one follows in four bytes, so the body starts 6 bytes
    // after the header instead of 2. The fourth byte is not read, which limits this walk to bodies
    // under 16777216 bytes.
    if (size == 0x3F) {
      size = imported.definitions[at + 2] | (imported.definitions[at + 3] << 8) | (imported.definitions[at + 4] << 16);
      start = at + 6;
    }
    tags.emplace_back(head >> 6, velloc::Bytes(imported.definitions.begin() + static_cast<std::ptrdiff_t>(start),
                                               imported.definitions.begin() + static_cast<std::ptrdiff_t>(start + size)));
    at = start + size;
  }
  // Exactly two also means that the source movie's End tag was not copied among the definitions.
  ASSERT_EQ(tags.size(), 2u);
  EXPECT_EQ(tags[0].first, velloc::kDefineBitsLossless2);
  // Ids are stored low byte first and 100 is below 256, so the first byte is enough to tell.
  EXPECT_EQ(tags[0].second[0], 100);
  EXPECT_EQ(tags[1].first, velloc::kDefineMorphShape);
  EXPECT_EQ(tags[1].second[0], 101);
  // Offset 10 is 2 bytes of id, 2 of bounds, 4 of offset, 1 fill count and 1 fill type, the place
  // where bitmap 5 stood.
  EXPECT_EQ(tags[1].second[10], 100) << "the fill's bitmap";
  // Renumbering replaces ids in place, so the size must not change.
  EXPECT_EQ(tags[1].second.size(), morph.size());
}

// A whole file's bytes and a piece of the message that must explain its refusal.
struct RefusedCase {
  const char* name;
  velloc::Bytes movie;
  const char* reason;
};

// Keeps failure output to the case name instead of dumping the movie's bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedMovies : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedMovies, FailNamingTheFile)
{
  const RefusedCase& c = GetParam();
  testsupport::ScratchFolder folder;
  const auto path = folder.write("refused.swf", ToString(c.movie));
  const CompileResult compiled = CompileText(folder, Embedding({{"m", "refused.swf"}}));
  // The full path is expected, although the description names the file relative to the folder.
  EXPECT_NE(compiled.error.find(path.string()), std::string::npos) << compiled.error;
  EXPECT_NE(compiled.error.find(c.reason), std::string::npos) << compiled.error;
  EXPECT_NE(compiled.error.find("<sprite>"), std::string::npos) << compiled.error;
}

// Each movie is wrong in one respect so that the reason is unambiguous. ActionScript 3 has two
// cases because it can show either in the file attributes or as a code tag. In UndefinedCharacter
// the bytes 07 00 are the character placed, id 7, which no tag in that movie defines.
INSTANTIATE_TEST_SUITE_P(
    Engine, RefusedMovies,
    testing::Values(
        RefusedCase{"As3FileAttributes", HandMadeMovie(9, {Tag(velloc::kFileAttributes, {0x08, 0, 0, 0})}), "ActionScript 3"},
        RefusedCase{"As3Code", HandMadeMovie(9, {Tag(velloc::kDoAbc, {0, 0, 0, 0, 0})}), "ActionScript 3"},
        RefusedCase{"UnknownTag", HandMadeMovie(8, {Tag(200, {1, 2, 3})}), "tag the engine does not know (200)"},
        RefusedCase{"HeaderClaims4GB", HandMadeMovie(8, {}, 0xFFFFFFFFu), "claims 4294967295 bytes"},
        RefusedCase{"CompressedClaims4GB",
                    [] {
                      velloc::Bytes m = HandMadeMovie(8, {});
                      // Only the signature changes and the body is not really deflated, so the
                      // claimed length has to be refused before inflating can fail.
                      m[0] = 'C';
                      m[4] = m[5] = m[6] = m[7] = 0xFF;
                      return m;
                    }(),
                    "claims 4294967295 bytes"},
        RefusedCase{"UndefinedCharacter", HandMadeMovie(8, {Tag(velloc::kPlaceObject2, {0x02, 0x01, 0x00, 0x07, 0x00})}),
                    "character 7 is used before it is defined"},
        RefusedCase{"NotAMovie", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "not a SWF movie"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velloc_test
