// A movie with every kind of element the AS2 description knows, written byte for byte as the
// golden file holds it, and accepted by an independent XML parser.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>

#include "description_writers.h"
#include "libswfdom/actions.h"
#include "libswfdom/collections.h"
#include "libswfdom/commands.h"
#include "libswfdom/graphic_objects.h"
#include "libswfdom/layer.h"
#include "libswfdom/styles.h"
#include "libswfdom/timeline.h"
#include "libswfdom/unique_value.h"
#include "libswfdom/visitor_primitives.h"
#include "testsupport/locale_guard.h"
#include "testsupport/run_program.h"

namespace {

using namespace libswfdom;

const std::filesystem::path kGolden = std::filesystem::path(TESSALY_TEST_DATA) / "as2_movie.xml";

// Ids come from counters that follow creation order, so moving a create call can change ids
// throughout the output and break the match with the golden file, even if the movie is otherwise
// the same.
boost::shared_ptr<CMovieObject> BuildMovie()
{
  // Unique ids stay off because their suffix comes from the tick count and would differ on every
  // run.
  const auto movie = CMovieObject::Create(false);
  movie->SetFrameRate(24);
  // Fractional sizes exercise the conversion to twips, 20 to a pixel: 640.5 becomes 12810.
  movie->SetWidth(640.5f);
  movie->SetHeight(480);
  // The lowest byte is red, so this value is written as #996633.
  movie->SetBackgroundColor(0x336699);
  movie->SetSwfVersion(8);
  movie->SetSaveObjectsFirst(false);

  const auto styles = movie->GetStyles();
  const auto fill = styles->AddSolidFillStyle(0x0000FF, 128);
  const auto line = styles->AddLineStyle(0x00FF00, 255, 1.5f);

  const auto objects = movie->GetObjects();
  const auto image = objects->CreateImage(10, 20.25f, 320, 240.4f, L"media/photo 1.jpg");
  image->SetJpegQuality(85);
  image->SetSmoothing(true);

  const auto font = objects->CreateFont();
  font->SetSourceFile(L"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  // Quotes, an ampersand, angle brackets and the euro sign cover both XML escaping and text
  // outside ASCII.
  font->SetChars(L"ABC \"q\" & <x> \x20AC");
  font->SetAlternateName(L"Quiz Font");
  font->SetFaceIndex(1);
  font->SetStyle(true, true);
  font->SetMissingCharactersMode(1);
  font->AddSubstituteFont(L"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
  font->AddSubstituteFont(L"sub2.ttf");

  const auto built = objects->CreateSprite();
  built->SetName(L"player");
  built->SetWidth(100.5f);
  built->SetHeight(50);
  // The sprite has styles, objects and layers of its own. The fill is made first because the
  // rectangle refers to it by id, and the track then shows the rectangle by id in turn.
  const auto inner = built->GetStyles()->AddSolidFillStyle(0xFFFFFF, 255);
  const auto innerRectangle = built->GetObjects()->CreateRectangle(0, 0, 100, 50);
  innerRectangle->SetFillStyle(inner->GetId());
  const auto innerTrack = built->GetLayers()->AddLayer()->AddFrame();
  innerTrack->ShowObject(0, innerRectangle->GetId(), kIdentityMatrix);
  innerTrack->AddActions(0)->AddAction(boost::shared_ptr<CAction>(new CStopAction));

  // This sprite takes its content from a file, in contrast to the one built in place above.
  const auto external = objects->CreateSprite();
  external->SetSourceFile(L"modules/skin.swf");
  external->SetWidth(200.5f);
  external->SetHeight(99.4f);

  objects->CreateSound(L"sounds/click.wav");
  const auto music = objects->CreateSound(L"sounds/theme.mp3");
  music->SetName(L"Bell & \"Whistle\"");
  music->SetMp3Bitrate(128);

  // Covers a negative position and a size that needs rounding: 3.33 pixels are 66.6 twips, written
  // as 67.
  const auto rectangle = objects->CreateRectangle(-5, 0, 12.5f, 3.33f);
  rectangle->SetFillStyle(fill->GetId());
  rectangle->SetLineStyle(line->GetId());
  const auto oval = objects->CreateRectangle(0, 0, 0, 0);
  oval->SetExportType(2);  // AS3 only: written by the other writer
  // The ellipse is created on its own, so it joins the movie only through the AddObject call
  // below.
  const auto ellipse = COvalPrimitive::Create(movie.get(), 1, 2, 30, 40);
  ellipse->SetLineStyle(line->GetId());
  objects->AddObject(ellipse);

  const auto primitives = libswfdom_test::AddVisitorOnlyPrimitives(*movie, fill->GetId(), font->GetId());

  const auto layers = movie->GetLayers();
  const auto main = layers->AddLayer()->AddFrame();
  // The matrix runs scaleX, skewY, skewX, scaleY, moveX, moveY. This one scales by 1.5 and 0.5 and
  // moves by 200 and -405 twips.
  const auto show = main->ShowObject(0, built->GetId(), {1.5f, 0, 0, 0.5f, 10, -20.25f});
  CColorTransform tint;
  tint.multRed = 0.5f;
  tint.addBlue = -16;
  tint.addAlpha = 255;
  show->SetColorTransform(tint);
  // The chosen name takes the place of the generated show id, and the replace, modify and hide
  // commands on frames 1 to 3 must use the same text to address this object.
  show->SetInstanceId(L"sprPreloader");
  main->AddExport(0, built->GetId());
  main->AddFontExport(0, font->GetId());
  const auto actions = main->AddActions(0);
  // The script holds the CDATA end marker, a less-than sign, ampersands, quotes and a line break,
  // all of which must come through without breaking the XML.
  actions->AddActionScript(L"var s = \"a]]>b\";\nif (x < 1 && y > 2) { stop(); }");
  actions->AddActionScriptFile(L"scripts/player.as");
  actions->AddAction(boost::shared_ptr<CAction>(new CGetUrlAction(L"https://example.org/?a=1&b=2", L"_blank")));
  actions->AddAction(boost::shared_ptr<CAction>(new CGetUrlAction(L"page.html", L"")));
  main->AddCommand(1, CReplaceCommand::Create(L"sprPreloader", external->GetId(), kIdentityMatrix));
  main->AddCommand(2, CModifyCommand::Create(L"sprPreloader", {1, 0, 0.125f, 1, 0, 0}));
  main->AddCommand(3, CHideCommand::Create(L"sprPreloader"));
  // CLayerObject::GetFrameLabel looks only at frames with commands; the hide command above makes
  // frame 3 one of them.
  main->SetFrameLabel(3, L"end & out");

  const auto masks = layers->AddLayer();
  const auto maskTrack = masks->AddFrame();
  maskTrack->AddCommand(1, boost::shared_ptr<CAnimationCommand>(
                               new CShowObjectMaskCommand(L"m1", primitives.mask->GetId(), {1, 0, 0, 1, 5, 5})));
  // Frame 2 gets two mask commands, which stay in the order they are added here.
  maskTrack->AddCommand(2, boost::shared_ptr<CAnimationCommand>(new CReplaceObjectMaskCommand(L"m1", L"sq0", kIdentityMatrix)));
  maskTrack->AddCommand(2, boost::shared_ptr<CAnimationCommand>(new CModifyObjectMaskCommand(L"m1", {2, 0, 0, 2, 0, 0})));
  maskTrack->AddCommand(3, boost::shared_ptr<CAnimationCommand>(new CHideObjectMaskCommand(L"m1")));
  // A second track of the same layer merges into its frames.
  masks->AddFrame()->AddCommand(2, CHideCommand::Create(L"other"));
  return movie;
}

TEST(As2Golden, MovieMatchesTheGoldenDescription)
{
  // Restarts the unique values at a fixed number, so any drawn while building or writing are the
  // same on each run. It has to stand before BuildMovie.
  ScopedUniqueValues values(0xabc0);
  const auto movie = BuildMovie();
  testsupport::ScratchFolder folder;
  const std::string xml = libswfdom_test::WriteAs2(*movie, folder);
  EXPECT_EQ(xml, testsupport::ScratchFolder::read(kGolden));
  // The parser reads the file that WriteAs2 left in the scratch folder, so the folder must still
  // exist here. Exit code 0 means well-formed XML, which the byte comparison alone would not show
  // if the golden file were wrong too.
  EXPECT_EQ(testsupport::RunProgram({"/usr/bin/xmllint", "--noout", (folder.path() / "movie.xml").string()}), 0);
}

TEST(As2Golden, DescriptionDoesNotDependOnTheLocale)
{
  ScopedUniqueValues values(0xabc0);
  const auto movie = BuildMovie();
  // The locale changes only after the movie is built, so the writer alone runs under it. A number
  // formatted by the C locale would come out as 0,500000 and fail the comparison.
  testsupport::LocaleGuard comma(LC_NUMERIC, TESSALY_COMMA_LOCALES);
  // Stops the test when no comma locale could be set; otherwise it would pass without having tried
  // one.
  ASSERT_TRUE(comma.active());
  EXPECT_EQ(libswfdom_test::WriteAs2(*movie), testsupport::ScratchFolder::read(kGolden));
}

}  // namespace
