// A movie with the kinds of element the AS3 description knows, written byte for byte as the
// golden files hold it, with its class files, and accepted by an independent XML parser.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <map>
#include <string>

#include "description_writers.h"
#include "libswfdom/actions.h"
#include "libswfdom/collections.h"
#include "libswfdom/commands.h"
#include "libswfdom/graphic_objects.h"
#include "libswfdom/instances.h"
#include "libswfdom/layer.h"
#include "libswfdom/styles.h"
#include "libswfdom/timeline.h"
#include "libswfdom/visitor_primitives.h"
#include "testsupport/locale_guard.h"
#include "testsupport/run_program.h"

namespace {

using namespace libswfdom;
using testsupport::ScratchFolder;

// The folder comes from the build as a macro.
const std::filesystem::path kData = TESSALY_TEST_DATA;

// Builds the one movie behind both golden descriptions; the argument is the only difference
// between them. Ids are handed out in the order of creation for each kind of element, as in rect0
// and rect1, so adding or moving a Create or Add call in the middle renumbers what follows and
// changes the golden files. Append new elements after the existing ones of their kind.
boost::shared_ptr<CMovieObject> BuildMovie(bool saveObjectsFirst)
{
  const auto movie = CMovieObject::Create(false);
  movie->SetFrameRate(24);
  movie->SetWidth(640.5f);
  movie->SetHeight(480);
  movie->SetBackgroundColor(0x336699);
  // Below the lowest version the AS3 description writes, so it comes out as 9.
  movie->SetSwfVersion(8);
  movie->SetSaveObjectsFirst(saveObjectsFirst);
  movie->SetMainClassInterface(L"quiz.api.IMain");
  // The first and third entries are equal and the fourth differs from them in one number, which
  // pins down how exact and near repeats are treated. The ampersand in the second path needs
  // escaping in XML.
  movie->AddSwcLibrary({L"libs/ui.swc", 0, 0});
  movie->AddSwcLibrary({L"libs/net & co.swc", 1, 2});
  movie->AddSwcLibrary({L"libs/ui.swc", 0, 0});
  movie->AddSwcLibrary({L"libs/ui.swc", 2, 0});
  movie->AddSwcLibrary({L"libs/odd.swc", 7, 1});
  movie->AddAs3Export(L"data/questions.xml", L"QuizData", 3);

  const auto styles = movie->GetStyles();
  // The low byte of the colour is red, so this is red at alpha 128, written as ff000080.
  const auto fill = styles->AddSolidFillStyle(0x0000FF, 128);
  const auto line = styles->AddLineStyle(0x00FF00, 255, 1.5f);
  // Black at alpha 0 is a case of its own: the fill is written as 01000000, not as all zeros.
  styles->AddSolidFillStyle(0, 0);
  styles->AddLineStyle(0x000000, 0, 0.5f);

  const auto objects = movie->GetObjects();
  const auto image = objects->CreateImage(10, 20.25f, 320, 240.4f, L"media/photo 1.jpg");
  image->SetJpegQuality(85);
  image->SetSmoothing(true);

  const auto font = objects->CreateFont();
  font->SetSourceFile(L"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  // Quotes, an ampersand and angle brackets test the escaping, the euro sign the encoding. The hex
  // escape takes in every hex digit that follows, so a letter such as A added behind it would
  // change the character.
  font->SetChars(L"ABC \"q\" & <x> \x20AC");
  font->SetAlternateName(L"Quiz Font");
  font->SetFaceIndex(1);
  font->SetStyle(true, false);
  font->SetMissingCharactersMode(1);
  font->AddSubstituteFont(L"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
  const auto wholeFont = objects->CreateFont();
  wholeFont->SetSourceFile(L"fonts/Serif.ttf");
  wholeFont->SetKerning(true);

  // A named sprite with frame scripts: exported under its name, with a class of that name.
  const auto player = objects->CreateSprite();
  player->SetName(L"player");
  player->SetWidth(100.5f);
  player->SetHeight(50);
  const auto inner = player->GetStyles()->AddSolidFillStyle(0xFFFFFF, 255);
  // The sprite has its own styles, objects and layers; the rectangle takes its fill from the
  // sprite's collection, not from the movie's.
  const auto innerRectangle = player->GetObjects()->CreateRectangle(0, 0, 100, 50);
  innerRectangle->SetFillStyle(inner->GetId());
  const auto innerTrack = player->GetLayers()->AddLayer()->AddFrame();
  innerTrack->ShowObject(0, innerRectangle->GetId(), kIdentityMatrix);
  innerTrack->AddActions(0)->AddAction(boost::shared_ptr<CAction>(new CStopAction));
  const auto script = innerTrack->AddActions(2)->AddActionScript3(L"trace(\"two\");\n");
  script->AddImport(L"flash.events.*");
  // A private variable can be declared in a class but not inside a function, so this text has to
  // land outside the frame's code. The script added next uses the variable.
  script->AppendCode(L"\t\tprivate var clicks:int = 0;");
  // Asks for frame 2 a second time, so that frame carries two scripts.
  innerTrack->AddActions(2)->AddActionScript3(L"clicks++;\n");

  // A sprite without a name whose script gives it a class under its id.
  const auto counter = objects->CreateSprite();
  counter->GetLayers()->AddLayer()->AddFrame()->AddActions(0)->AddActionScript3(L"gotoAndPlay(1);\n");
  // A sprite without scripts has no class.
  const auto plain = objects->CreateSprite();
  plain->GetLayers()->AddLayer()->AddFrame()->ShowObject(3, image->GetId(), kIdentityMatrix);

  // Three sprites taken from files, one for each way of writing them: a movie with a size is
  // wrapped in a clip, one without a size is written bare, and an image becomes a clip that holds
  // the image.
  const auto skin = objects->CreateSprite();
  skin->SetSourceFile(L"modules/skin.SWF");
  skin->SetWidth(100);
  skin->SetHeight(50);
  const auto intro = objects->CreateSprite();
  intro->SetSourceFile(L"modules/intro.swf");
  intro->SetName(L"intro");
  const auto logo = objects->CreateSprite();
  logo->SetSourceFile(L"art/logo.png");
  logo->SetWidth(64.4f);
  logo->SetHeight(32);

  objects->CreateSound(L"sounds/click.wav");
  const auto theme = objects->CreateSound(L"sounds/theme.mp3");
  theme->SetName(L"theme");
  theme->SetMp3Bitrate(128);

  const auto rectangle = objects->CreateRectangle(-5, 0, 12.5f, 3.33f);
  rectangle->SetFillStyle(fill->GetId());
  rectangle->SetLineStyle(line->GetId());
  objects->CreateRectangle(1, 1, 1, 1)->SetExportType(1);  // AS2 only: written by the other writer
  // Created directly and not through the collection, so it is part of the movie only once
  // AddObject is called.
  const auto ellipse = COvalPrimitive::Create(movie.get(), 1, 2, 30, 40);
  ellipse->SetLineStyle(line->GetId());
  objects->AddObject(ellipse);

  const boost::shared_ptr<CBitmapPrimitive> bitmap(new CBitmapPrimitive(movie.get(), 16, 16.5f, L"icons/tick.png"));
  objects->AddObject(bitmap);

  // The primitives are changed further down, after this call has set them up. That works because
  // nothing is written until the finished movie is handed to the writer.
  const auto primitives = libswfdom_test::AddVisitorOnlyPrimitives(*movie, fill->GetId(), font->GetId());
  primitives.circle->SetLineStyle(line->GetId());
  primitives.arc->x = 20;
  primitives.arc->y = 20;
  primitives.arc->SetFillStyle(fill->GetId());
  // The polygon also stands on its own, with its styles and a corner after the curve.
  primitives.polygon->points.push_back(CPointPrimitive::Create(20, 20, false));
  primitives.polygon->SetFillStyle(fill->GetId());
  primitives.polygon->SetLineStyle(line->GetId());
  objects->AddObject(primitives.polygon);
  // A shape without content and, below, a text without a font, which writes nothing.
  objects->AddObject(libswfdom_test::Make<CShapePrimitive>(*movie, L"emptyShape"));
  primitives.text->fontSize = 0;  // the default size
  objects->AddObject(libswfdom_test::Make<CTextPrimitive>(*movie, L"noFont"));

  const auto layers = movie->GetLayers();
  const auto main = layers->AddLayer()->AddFrame();
  const auto show = main->ShowObject(0, player->GetId(), {1.5f, 0, 0, 0.5f, 10, -20.25f});
  CColorTransform tint;
  tint.multRed = 0.5f;
  tint.addBlue = -16;
  tint.addAlpha = 255;
  show->SetColorTransform(tint);
  // The replace, modify and hide commands and the mask below find the instance by this name, so
  // all of them have to change together.
  show->SetInstanceId(L"sprPreloader");
  main->ShowObject(3, ellipse->GetId(), kIdentityMatrix);
  main->ShowObject(5, rectangle->GetId(), {1, 0, 0, 1, 2, 3});
  main->ShowObject(0, intro->GetId(), kIdentityMatrix)->SetExportType(1);  // AS2 only
  const auto actions = main->AddActions(1);
  // The quotes and the backslash have to be escaped inside the script's string literal, or they
  // would end it early.
  actions->AddAction(boost::shared_ptr<CAction>(new CGetUrlAction(L"https://example.org/?q=\"a\"&b=\\", L"_blank")));
  actions->AddActionScript(L"// AS2 only");
  const auto frameScript = actions->AddActionScript3(L"var n:int = 1;\n");
  frameScript->AddImport(L"flash.utils.*");
  actions->AddAction(boost::shared_ptr<CAction>(new CStopAction));
  main->AddExport(4, player->GetId());
  main->AddExport(4, plain->GetId());  // no name: never exported by a command
  main->AddFontExport(4, font->GetId());
  main->AddCommand(6, CReplaceCommand::Create(L"sprPreloader", skin->GetId(), kIdentityMatrix));
  main->AddCommand(7, CModifyCommand::Create(L"sprPreloader", {1, 0, 0.125f, 1, 0, 0}));
  main->AddCommand(8, CHideCommand::Create(L"sprPreloader"));
  main->AddActions(9);  // an empty frame leaves no element

  const auto second = layers->AddLayer();
  const auto top = second->AddFrame();
  top->ShowObject(0, primitives.text->GetId(), kIdentityMatrix);
  // The mask instance is put into the second layer's list by hand. The commands at frames 2 to 4
  // refer to it as m1, and it masks an instance that lives on the first layer.
  const boost::shared_ptr<CObjectMaskInstance> maskInstance(new CObjectMaskInstance(L"m1", 0));
  maskInstance->objectId = primitives.mask->GetId();
  maskInstance->maskedInstanceId = L"sprPreloader";
  second->GetInstances().AddInstance(maskInstance);
  top->AddCommand(2, boost::shared_ptr<CAnimationCommand>(new CShowObjectMaskCommand(L"m1", primitives.mask->GetId(), {1, 0, 0, 1, 5, 5})));
  top->AddCommand(3, boost::shared_ptr<CAnimationCommand>(new CReplaceObjectMaskCommand(L"m1", L"sq0", kIdentityMatrix)));
  top->AddCommand(3, boost::shared_ptr<CAnimationCommand>(new CModifyObjectMaskCommand(L"m1", {2, 0, 0, 2, 0, 0})));
  top->AddCommand(4, boost::shared_ptr<CAnimationCommand>(new CHideObjectMaskCommand(L"m1")));
  return movie;
}

// Every file below the folder but the description, by its path relative to the folder.
std::map<std::string, std::string> ClassFiles(const std::filesystem::path& folder)
{
  // The map sorts by path, so the unspecified order of the directory walk does not matter, and
  // comparing two maps finds missing and extra files as well as changed ones.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().filename() == "movie.xml") continue;
    // The generic form has forward slashes on every platform, which keeps the keys comparable.
    files[std::filesystem::relative(entry.path(), folder).generic_string()] = ScratchFolder::read(entry.path());
  }
  return files;
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct GoldenMovie {
  const char* name;
  bool saveObjectsFirst;
  const char* golden;
};

class As3Golden : public testing::TestWithParam<GoldenMovie> {};

TEST_P(As3Golden, MovieAndClassesMatchTheGoldenFiles)
{
  const GoldenMovie& c = GetParam();
  const auto movie = BuildMovie(c.saveObjectsFirst);
  ScratchFolder folder;
  const std::string xml = libswfdom_test::WriteAs3(*movie, folder);
  EXPECT_EQ(xml, ScratchFolder::read(kData / c.golden));
  // Reads the file that WriteAs3 left in the folder, so it has to come after that call. It needs
  // xmllint at this very path.
  EXPECT_EQ(testsupport::RunProgram({"/usr/bin/xmllint", "--noout", (folder.path() / "movie.xml").string()}), 0);
  // Where the classes are exported does not change them.
  EXPECT_EQ(ClassFiles(folder.path()), ClassFiles(kData / "as3_movie_classes"));
}

const GoldenMovie kGoldenMovies[] = {
    {"ExportedByCommands", false, "as3_movie.xml"},
    {"ObjectsSavedFirst", true, "as3_movie_saved_first.xml"},
};

INSTANTIATE_TEST_SUITE_P(Movies, As3Golden, testing::ValuesIn(kGoldenMovies),
                         [](const testing::TestParamInfo<GoldenMovie>& info) { return std::string(info.param.name); });

TEST(As3Golden, DescriptionAndClassesDoNotDependOnTheLocale)
{
  const auto movie = BuildMovie(false);
  // Takes effect after the movie is built, so just the writing runs under a locale whose decimal
  // separator is a comma. Number formatting that followed the locale would turn 1.500 into 1,500.
  testsupport::LocaleGuard comma(LC_NUMERIC, TESSALY_COMMA_LOCALES);
  // Without such a locale the comparison would pass and prove nothing, so its absence is a failure
  // and not a skip.
  ASSERT_TRUE(comma.active());
  ScratchFolder folder;
  EXPECT_EQ(libswfdom_test::WriteAs3(*movie, folder), ScratchFolder::read(kData / "as3_movie.xml"));
  EXPECT_EQ(ClassFiles(folder.path()), ClassFiles(kData / "as3_movie_classes"));
}

}  // namespace
