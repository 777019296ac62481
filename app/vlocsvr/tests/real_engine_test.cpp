// The whole AS2 path with nothing faked: a movie model written by the converter, compiled by the
// stand-in engine libvelloc.so loaded in VlocSvr's own process, and the SWF file read back by
// Debian's yaswfp and by kmtutils' SWF reader.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <image/bitmap.h>
#include <image/codecs.h>
#include <kmtutils/swf_content.h>
#include <kmtutils/unicode.h>
#include <localserver/activation.h>

#include "real_engine_install.h"
#include "libswfdom/Xml2SwfConverter.h"
#include "libswfdom/collections.h"
#include "libswfdom/commands.h"
#include "libswfdom/graphic_objects.h"
#include "libswfdom/layer.h"
#include "libswfdom/movie_object.h"
#include "libswfdom/styles.h"
#include "libswfdom/timeline.h"
#include "testsupport/environment_guard.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_hives.h"
#include "vlocsvr/server_registration.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Json = nlohmann::json;

// Copies keep the order of the file, so an index into the answer is also the order in which the
// movie holds those tags.
std::vector<Json> TagsNamed(const Json& tags, const std::string& name)
{
  std::vector<Json> found;
  for (const Json& tag : tags)
    if (tag["name"] == name) found.push_back(tag);
  return found;
}

TEST(RealEngineTest, ShapesAndImagesCompileThroughVlocSvrIntoAMovieBothReadersAccept)
{
  // The hives come first because the install registers the engine and the server in them, and the
  // folder comes before it because the engine copy lives there.
  testsupport::ScratchHives hives;
  testsupport::ScratchFolder folder;
  const CRealEngineInstall install(folder.path());

  const fs::path work = folder.path() / "work";
  fs::create_directories(work);
  image::Bitmap pixels(2, 2);
  // i = 3 lands on (1, 1), the one pixel with another colour and with 0x80 instead of 0xFF in its
  // top byte, so the picture is neither uniform nor fully opaque.
  for (int i = 0; i < 4; ++i) pixels.SetPixel(i % 2, i / 2, i == 3 ? 0x80FF0000u : 0xFF00FF00u);
  const auto png = image::EncodePng(pixels);
  folder.write("work/pixels.png", std::string(png.begin(), png.end()));

  const auto movie = libswfdom::CMovieObject::Create(false);
  movie->SetWidth(550);
  movie->SetHeight(400);
  movie->SetFrameRate(12);
  const auto fill = movie->GetStyles()->AddSolidFillStyle(0x0000FF, 200);
  const auto line = movie->GetStyles()->AddLineStyle(0x000000, 255, 1.5f);
  const auto rectangle = movie->GetObjects()->CreateRectangle(10, 10, 100, 50);
  rectangle->SetFillStyle(fill->GetId());
  rectangle->SetLineStyle(line->GetId());
  const auto oval = libswfdom::COvalPrimitive::Create(movie.get(), 0, 0, 40, 20);
  oval->SetFillStyle(fill->GetId());
  movie->GetObjects()->AddObject(oval);
  const auto picture = movie->GetObjects()->CreateImage(5, 5, 0, 0, (work / "pixels.png").wstring());
  // With quality 0 the picture is expected as a lossless tag, which the DefineBitsLossless2 count
  // below checks.
  picture->SetJpegQuality(0);
  const auto frames = movie->GetLayers()->AddLayer()->AddFrame();
  // The first argument counts frames from 0. The highest one used here is 2, so the movie must
  // come out with three frames.
  frames->ShowObject(0, rectangle->GetId(), libswfdom::kIdentityMatrix);
  frames->ShowObject(0, picture->GetId(), libswfdom::kIdentityMatrix);
  // The last two numbers move the oval by 20 and 30 pixels. SWF stores twips, 20 to a pixel, so
  // the matrix read back holds 400 and 600.
  frames->ShowObject(2, oval->GetId(), {1, 0, 0, 1, 20, 30});

  // This process serves no engine class of its own, so the bytes can only come from VlocSvr.
  const fs::path swf = folder.path() / "out/quiz.swf";
  fs::create_directories(swf.parent_path());
  libswfdom::ConvertMovieToSwfFile(*movie, (work / "movie.xml").wstring(), swf.wstring(), 0);

  std::string output;
  // A hard stop, because the output is parsed as JSON next.
  ASSERT_EQ(testsupport::RunProgram({"/usr/bin/python3", VELLOC_SWF_CHECK, swf.string()}, &output), 0)
      << "yaswfp could not read the movie";
  const Json report = Json::parse(output);
  EXPECT_EQ(report["errors"], Json::array());
  EXPECT_EQ(report["header"]["signature"], "CWS");
  EXPECT_EQ(report["header"]["frameCount"], 3);
  // CWS marks a compressed body. The length in the header counts the uncompressed file, so it is
  // not the size on disk.
  EXPECT_EQ(report["header"]["fileLength"], report["actualLength"]);
  // The order is left, right, top, bottom in twips: 550 * 20 = 11000 and 400 * 20 = 8000.
  EXPECT_EQ(report["header"]["frameSize"], Json::array({0, 11000, 0, 8000}));
  const Json& tags = report["tags"];
  EXPECT_EQ(TagsNamed(tags, "DefineBitsLossless2").size(), 1u);
  // The rectangle, the oval and the bitmap's own shape.
  EXPECT_EQ(TagsNamed(tags, "DefineShape3").size(), 3u);
  const auto places = TagsNamed(tags, "PlaceObject2");
  // The size must hold before places[2] is read. That entry is the oval, the only object first
  // shown in a later frame.
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[2]["matrix"]["translateX"], 400);
  EXPECT_EQ(places[2]["matrix"]["translateY"], 600);
  EXPECT_EQ(TagsNamed(tags, "ShowFrame").size(), 3u);

  // The second reader answers in pixels, so the numbers are those given to the movie.
  const auto content = kmtutils::swf_content::CreateFromFile(swf.wstring());
  ASSERT_TRUE(content->IsValid());
  EXPECT_EQ(content->GetWidth(), 550);
  EXPECT_EQ(content->GetHeight(), 400);
  EXPECT_EQ(content->GetFrameRate(), 12);
  EXPECT_EQ(content->GetFrameCount(), 3);
  // The parameters are one object for the whole process, so the path is cleared to keep it from
  // later tests.
  libswfdom::CXml2SwfParamsSingleton::Instance().VellocDllPath.clear();
}

}  // namespace
