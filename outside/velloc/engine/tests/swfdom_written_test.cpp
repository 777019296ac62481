// Descriptions written by libswfdom's AS2 writer, the way the publishing code builds its
// movies, compile to movies that read back whole.

#include "engine_fixture.h"

#include <filesystem>

#include "fastxml/xml_document.h"
#include "kmtutils/unicode.h"
#include "libswfdom/commands.h"
#include "libswfdom/as2_xml_visitor.h"
#include "libswfdom/collections.h"
#include "libswfdom/graphic_objects.h"
#include "libswfdom/layer.h"
#include "libswfdom/movie_object.h"
#include "libswfdom/styles.h"
#include "libswfdom/timeline.h"

namespace velloc_test {
namespace {

// Turns the object model into the XML text that the compiler takes, by way of a file in a scratch
// folder of its own.
std::string WriteAs2(libswfdom::CMovieObject& movie)
{
  testsupport::ScratchFolder folder;
  const auto path = folder.path() / "movie.xml";
  {
    // The scopes set the order: the writer ends before the document is closed, and the document is
    // gone before the file is read, so anything either of them does on destruction is already in
    // the text.
    fastxml::CXmlFileDocument document(path.wstring());
    {
      libswfdom::CFastSwfDomToXmlVisitorAS2 writer(document);
      writer.VisitMovie(movie);
    }
    document.Close();
  }
  return testsupport::ScratchFolder::read(path);
}

// An image asset as the asset serializer makes it: a sprite named with the export name, the
// image shown in its frame 0, the sprite exported.
boost::shared_ptr<libswfdom::CSpritePrimitive> ImageAsset(libswfdom::CMovieObject& movie, libswfdom::CTimeLine& exports,
                                                          const std::wstring& file, const std::wstring& name, int quality)
{
  auto sprite = movie.GetObjects()->CreateSprite();
  sprite->SetName(name);
  // The image belongs to the sprite's own object list and is shown on the sprite's own timeline;
  // the movie sees just the sprite.
  auto image = sprite->GetObjects()->CreateImage(0, 0, 0, 0, file);
  image->SetSmoothing(true);
  image->SetJpegQuality(quality);
  sprite->GetLayers()->AddLayer()->AddFrame()->ShowObject(0, image->GetId(), libswfdom::kIdentityMatrix);
  // The export goes to the frame passed in, so the order of calls decides the order of the
  // exported names checked later.
  exports.AddExport(0, sprite->GetId());
  return sprite;
}

TEST(SwfdomWritten, PlayerMovieCompilesAndReadsBack)
{
  testsupport::ScratchFolder folder;
  WritePng(folder, "photo.png", 6, 4, {0xFF336699});
  WritePng(folder, "icon.png", 3, 3, {0x80FF0000});
  // The video is referred to by bare file name, so it has to lie in the folder the movie is
  // compiled in; the two images are given by full path.
  std::filesystem::copy_file(std::filesystem::path(TESSALY_TEST_DATA) / "ffmpeg_video.swf", folder.path() / "video.swf");

  const auto movie = libswfdom::CMovieObject::Create(true);
  movie->SetSwfVersion(8);
  movie->SetFrameRate(12);
  movie->SetSaveObjectsFirst(false);
  movie->SetBackgroundColor(0x00FF10);  // COLORREF: red 0x10, green 0xFF
  // The low byte is red here as well, so 0x0000FF is expected back as 255, 0, 0 with alpha 200.
  const auto fill = movie->GetStyles()->AddSolidFillStyle(0x0000FF, 200);
  const auto line = movie->GetStyles()->AddLineStyle(0x000000, 255, 1.5f);
  auto exports = movie->GetLayers()->AddLayer()->AddFrame();
  const auto photo = ImageAsset(*movie, *exports, (folder.path() / "photo.png").wstring(), L"img_1", 80);
  const auto icon = ImageAsset(*movie, *exports, (folder.path() / "icon.png").wstring(), L"img_2", 0);
  auto video = movie->GetObjects()->CreateSprite();
  video->SetName(L"quizvideo_1");
  video->SetSourceFile(L"video.swf");
  exports->AddExport(0, video->GetId());
  auto rectangle = movie->GetObjects()->CreateRectangle(10, 10, 100.5f, 50);
  rectangle->SetFillStyle(fill->GetId());
  rectangle->SetLineStyle(line->GetId());
  // Created on its own, the oval belongs to no list until AddObject puts it among the movie's
  // objects; the Create methods of the list used for the rectangle need no such step.
  auto oval = libswfdom::COvalPrimitive::Create(movie.get(), 0, 0, 40, 20);
  oval->SetFillStyle(fill->GetId());
  movie->GetObjects()->AddObject(oval);
  auto stage = movie->GetLayers()->AddLayer()->AddFrame();
  // The first argument is a zero-based frame index. The six matrix values end with the translation
  // in pixels, and the third, 0.5, is the one expected back as rotateSkew0.
  auto shown = stage->ShowObject(2, rectangle->GetId(), {2.0f, 0.0f, 0.5f, 1.0f, 12.5f, -0.75f});
  stage->ShowObject(2, photo->GetId(), libswfdom::kIdentityMatrix);
  stage->ShowObject(4, oval->GetId(), libswfdom::kIdentityMatrix);

  // The description was written in another folder, but it is compiled in this one, where video.swf
  // lies.
  const CompileResult compiled = CompileText(folder, WriteAs2(*movie));
  ASSERT_EQ(compiled.error, "");
  const Json report = ReadBack(folder, compiled.swf);
  EXPECT_EQ(report["errors"], Json::array());
  EXPECT_EQ(report["header"]["signature"], "CWS");
  // The last object is shown at frame index 4, so the movie must run to five frames even though
  // the layer was given a single frame object.
  EXPECT_EQ(report["header"]["frameCount"], 5);
  const Json& tags = report["tags"];
  EXPECT_EQ(TagsNamed(tags, "SetBackgroundColor").at(0)["color"], Json::array({0x10, 0xFF, 0x00}));
  // One image each way: photo.png, with quality 80, is expected as JPEG, and icon.png, with
  // quality 0, as lossless data with alpha.
  EXPECT_EQ(TagsNamed(tags, "DefineBitsJPEG2").size(), 1u);
  EXPECT_EQ(TagsNamed(tags, "DefineBitsLossless2").size(), 1u);
  EXPECT_EQ(TagsNamed(tags, "DefineVideoStream").size(), 1u);

  std::vector<std::string> names;
  // The names are gathered across tags, so one tag with three assets and three tags with one each
  // both pass; the order has to hold.
  for (const Json& tag : TagsNamed(tags, "ExportAssets"))
    for (const Json& asset : tag["assets"]) names.push_back(asset["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"img_1", "img_2", "quizvideo_1"}));

  const auto places = TagsNamed(tags, "PlaceObject2");
  // Three objects are shown on the main timeline. The images placed inside the two sprites are not
  // part of this count.
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[0]["instanceName"], kmtutils::EncodeUtf8(shown->GetInstanceId()));
  EXPECT_EQ(places[0]["matrix"]["scaleX"], 2 << 16);
  EXPECT_EQ(places[0]["matrix"]["rotateSkew0"], 1 << 15);
  // Translations come back in twips, 20 to the pixel: 12.5 becomes 250 and -0.75 becomes -15.
  EXPECT_EQ(places[0]["matrix"]["translateX"], 250);
  EXPECT_EQ(places[0]["matrix"]["translateY"], -15);
  const auto shapes = TagsNamed(tags, "DefineShape3");
  // The rectangle's line of 1.5 px is 30 twips; its fill is blue at alpha 200.
  bool found = false;
  // The oval has no line style, so a shape with lines is the rectangle. The flag makes the test
  // fail if no such shape exists, as the checks in the loop would then never run.
  for (const Json& shape : shapes)
    if (!shape["lines"].empty()) {
      found = true;
      EXPECT_EQ(shape["lines"][0]["width"], 30);
      EXPECT_EQ(shape["fills"][0]["color"], Json::array({255, 0, 0, 200}));
    }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace velloc_test
