// The AS3 description's value formats, omission rules and script safety, one small movie per
// case.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "description_writers.h"
#include "fastxml/xml_exception.h"
#include "kmtutils/error.h"
#include "libswfdom/actions.h"
#include "libswfdom/collections.h"
#include "libswfdom/commands.h"
#include "libswfdom/graphic_objects.h"
#include "libswfdom/layer.h"
#include "libswfdom/styles.h"
#include "libswfdom/tarn_action_script.h"
#include "libswfdom/timeline.h"
#include "libswfdom/visitor_primitives.h"

namespace {

using namespace libswfdom;
using libswfdom_test::Track;
using libswfdom_test::WriteAs3;
using testsupport::ScratchFolder;

// The description without line breaks and indentation, so cases can name whole elements.
std::string Compact(std::string xml)
{
  // Spaces stay, since they separate attributes. Tabs and line breaks inside text content go as
  // well, so a case cannot check for them.
  xml.erase(std::remove_if(xml.begin(), xml.end(), [](char c) { return c == '\r' || c == '\n' || c == '\t'; }),
            xml.end());
  return xml;
}

// One movie and the fragments its description must and must not hold. The order of the fragments
// and how often they occur are not checked, so a case that depends on order puts the neighbours
// into one fragment.
struct As3ValueCase {
  const char* what;
  std::function<void(CMovieObject&)> build;
  std::vector<std::string> present;  // each appears in the compact description
  std::vector<std::string> absent;   // none appears
};

// Found by googletest through the parameter's namespace, so it has to stay next to the struct;
// failures then show the case's text instead of raw bytes.
void PrintTo(const As3ValueCase& c, std::ostream* os) { *os << c.what; }

class As3Values : public testing::TestWithParam<As3ValueCase> {};

TEST_P(As3Values, AreWrittenAsTheCompilerReadsThem)
{
  const As3ValueCase& c = GetParam();
  // A new movie for each case, so ids start from 0 again and the expected texts can name rect0 or
  // spr0 outright.
  const auto movie = CMovieObject::Create(false);
  c.build(*movie);
  const std::string xml = Compact(WriteAs3(*movie));
  for (const auto& text : c.present) EXPECT_NE(xml.find(text), std::string::npos) << text << "\n" << xml;
  for (const auto& text : c.absent) EXPECT_EQ(xml.find(text), std::string::npos) << text << "\n" << xml;
}

// Lengths marked tw are twentieths of a unit, so the untouched size of 11000tw by 8000tw is 550 by
// 400. Frame indexes start at 0 and the duration counts frames: a command at frame 20000 moves to
// index 15999, the last one of a duration of 16000. Content that ends in frame 0 needs neither a
// duration nor a timeline.
const As3ValueCase kAs3ValueCases[] = {
    {"version 8 is raised to 9",
     [](CMovieObject& m) { m.SetSwfVersion(8); },
     {"<movie width=\"11000tw\" height=\"8000tw\" frameRate=\"10.000000\" backgroundColor=\"#ffffff\" "
      "isCompressed=\"1\" useNetwork=\"0\" version=\"9\">"},
     {}},
    {"version 10 stays", [](CMovieObject& m) { m.SetSwfVersion(10); }, {" version=\"10\">"}, {}},
    {"content ending in frame 0 has no duration",
     [](CMovieObject& m) { Track(m)->ShowObject(0, m.GetObjects()->CreateRectangle(0, 0, 1, 1)->GetId(), kIdentityMatrix); },
     {"<stage><visibleInstance objectId=\"rect0\" id=\"show0\" name=\"show0\"><properties placedOnDisplay=\"1\"/>"
      "</visibleInstance></stage>"},
     {"duration", "<timeline", "changeVisible", "zIndex"}},
    {"the last frame is capped",
     [](CMovieObject& m) { Track(m)->AddCommand(20000, CHideCommand::Create(L"a")); },
     {" duration=\"16000\"", "<frame index=\"15999\"><changeVisible instanceId=\"a\">"},
     {"20000", "20001"}},
    {"a fill of black at alpha 0 and a red half-transparent fill",
     [](CMovieObject& m) {
       // Colours are written as red, green, blue and alpha. Black at alpha 0 gets a red of 1,
       // giving 01000000, while 0x0000FF has its red in the low byte and an alpha of 128, which is
       // hex 80, giving ff000080.
       m.GetStyles()->AddSolidFillStyle(0, 0);
       m.GetStyles()->AddSolidFillStyle(0x0000FF, 128);
     },
     {"<resources scope=\"global\"><solidFillStyle id=\"style0\" color=\"#01000000\"/>"
      "<solidFillStyle id=\"style1\" color=\"#ff000080\"/></resources>"},
     {}},
    {"a text without a font writes nothing",
     [](CMovieObject& m) {
       // With no font set, the whole element is dropped, its text included.
       const boost::shared_ptr<CTextPrimitive> text(new CTextPrimitive(&m, L"txt0"));
       text->htmlText = L"<b>lost</b>";
       m.GetObjects()->AddObject(text);
     },
     {"<resources scope=\"global\"/>"},
     {"txt0", "lost"}},
    {"a sized external movie is wrapped in a clip",
     [](CMovieObject& m) {
       // The wrapping clip keeps the sprite's id, so references to spr0 still hold, and the file
       // inside gets the suffix _swf. The extension is recognised in capitals, and the path is
       // written as given.
       const auto sprite = m.GetObjects()->CreateSprite();
       sprite->SetSourceFile(L"clip.SWF");
       sprite->SetWidth(100);
       sprite->SetHeight(50);
     },
     {"<movieClip id=\"spr0\"><scalingGrid width=\"100\" height=\"50\" x=\"0\" y=\"0\"/><resources>"
      "<swfClip id=\"spr0_swf\" source=\"clip.SWF\"/></resources><stage><visibleInstance objectId=\"spr0_swf\"/>"
      "</stage></movieClip>"},
     {}},
    {"an external movie without a size is a bare clip",
     [](CMovieObject& m) {
       // The height is left unset, and a width alone does not count as a size, so no wrapper is
       // made.
       const auto sprite = m.GetObjects()->CreateSprite();
       sprite->SetSourceFile(L"clip.swf");
       sprite->SetWidth(100);
     },
     {"<resources scope=\"global\"><swfClip id=\"spr0\" source=\"clip.swf\"/></resources>"},
     {"movieClip", "scalingGrid"}},
    {"an external image is a clip holding the image",
     [](CMovieObject& m) {
       // The dot in the folder's name must not be taken for the start of the extension. Unlike an
       // external movie, an image is wrapped with one dimension alone: the width of 30.5 is
       // written as 31 and the unset height as 0.
       const auto sprite = m.GetObjects()->CreateSprite();
       sprite->SetSourceFile(L"pictures.v2/photo.PNG");
       sprite->SetWidth(30.5f);
     },
     {"<movieClip id=\"spr0\"><resources><image id=\"img0\" x=\"0tw\" y=\"0tw\" pivotX=\"0tw\" pivotY=\"0tw\" "
      "width=\"31\" height=\"0\" smoothed=\"0\"><bitmap source=\"pictures.v2/photo.PNG\"><embedSettings width=\"31\" "
      "height=\"0\" formatSelectionMode=\"usePreferredFormat\" preferredFormat=\"losslessPng\" format=\"losslessPng\"/>"
      "</bitmap></image></resources><stage><visibleInstance objectId=\"img0\"/></stage></movieClip>"},
     {"swfClip"}},
    {"no scripts, exports or libraries: no actionScript",
     [](CMovieObject& m) {
       // A sound without a name asks for no export, and an AS2 script does not count as a script
       // here, so the movie ends right after its stage.
       m.GetObjects()->CreateSound(L"a.mp3");
       Track(m)->AddActions(2)->AddActionScript(L"stop();");  // AS2 only
     },
     {"<stage/></movie>"},
     {"actionScript", "exports"}},
    {"only a main class interface makes the main class",
     [](CMovieObject& m) { m.SetMainClassInterface(L"quiz.IMain"); },
     {"<stage/><actionScript mainClass=\"torvane.resources.MainMovie\"/></movie>"},
     {}},
    {"a font export without the objects saved first",
     [](CMovieObject& m) {
       // The export is written even with the option off, and without a script there is no
       // mainClass attribute.
       m.SetSaveObjectsFirst(false);
       const auto font = m.GetObjects()->CreateFont();
       Track(m)->AddFontExport(2, font->GetId());
     },
     {"<actionScript><exports><fontExport frameIndex=\"2\" fontId=\"fnt0\"/></exports></actionScript>"},
     {}},
    {"an AS2-only element leaves no trace, an AS3-only one is written",
     [](CMovieObject& m) {
       // Export type 1 keeps an element to AS2 and 2 to AS3. The skipped rectangle still uses up
       // an id, so the one that is written is rect1, and its side of 2 becomes 40tw.
       m.GetObjects()->CreateRectangle(0, 0, 1, 1)->SetExportType(1);
       m.GetObjects()->CreateRectangle(0, 0, 2, 2)->SetExportType(2);
       m.GetStyles()->AddLineStyle(0, 255, 1)->SetExportType(1);
       const auto track = Track(m);
       track->ShowObject(0, L"rect0", kIdentityMatrix)->SetExportType(1);
       // Even in frame 3, a skipped command must not bring about a timeline.
       track->ShowObject(3, L"rect1", kIdentityMatrix)->SetExportType(1);
     },
     {"<graphics pivotX=\"0tw\" pivotY=\"0tw\" id=\"rect1\"><rectangleShape x=\"0tw\" y=\"0tw\" width=\"40tw\" "
      "height=\"40tw\"/></graphics>"},
     {"rect0", "lineStyle", "visibleInstance", "<timeline"}},
    {"an instance shown twice is declared once",
     [](CMovieObject& m) {
       // The declaration comes from the first show, with object a. The second show, in frame 2,
       // becomes a changeVisible of the same instance, and its object b is not written.
       const auto track = Track(m);
       track->ShowObject(0, L"a", kIdentityMatrix)->SetInstanceId(L"same");
       track->ShowObject(2, L"b", kIdentityMatrix)->SetInstanceId(L"same");
     },
     {"<stage><visibleInstance objectId=\"a\" id=\"same\" name=\"same\"><properties placedOnDisplay=\"1\"/>"
      "</visibleInstance><timeline><frame index=\"2\"><changeVisible instanceId=\"same\">"},
     {"objectId=\"b\""}},
    {"a negative frame is walked like any other",
     [](CMovieObject& m) {
       // The frames come out in ascending order, -1 before 2, so a walk that started at 0 would
       // lose the first command.
       const auto track = Track(m);
       track->AddCommand(-1, CHideCommand::Create(L"a"));
       track->AddCommand(2, CHideCommand::Create(L"b"));
     },
     {"<timeline><frame index=\"-1\"><changeVisible instanceId=\"a\"><properties placedOnDisplay=\"0\"/>"
      "</changeVisible></frame><frame index=\"2\"><changeVisible instanceId=\"b\">"},
     {}},
};

// No name generator is given, so the tests are numbered in table order and inserting a case shifts
// the numbers after it.
INSTANTIATE_TEST_SUITE_P(Cases, As3Values, testing::ValuesIn(kAs3ValueCases));

struct SegmentCase {
  const char* what;
  // The third number is a flag: anything but 0 makes the point a control point of a curve.
  std::vector<std::vector<float>> points;  // x, y, control
  std::string segments;                    // the compact content of pathShape
};

void PrintTo(const SegmentCase& c, std::ostream* os) { *os << c.what; }

class As3PolygonSegments : public testing::TestWithParam<SegmentCase> {};

// Matches the element from its opening to its closing tag, so a segment too many fails just like a
// missing one.
TEST_P(As3PolygonSegments, FollowThePoints)
{
  const SegmentCase& c = GetParam();
  const auto movie = CMovieObject::Create(false);
  const boost::shared_ptr<CPolygonPrimitive> polygon(new CPolygonPrimitive(movie.get(), L"poly0"));
  for (const auto& p : c.points) polygon->points.push_back(CPointPrimitive::Create(p[0], p[1], p[2] != 0));
  movie->GetObjects()->AddObject(polygon);
  const std::string xml = Compact(WriteAs3(*movie));
  EXPECT_NE(xml.find("<graphics id=\"poly0\"><pathShape>" + c.segments + "</pathShape></graphics>"), std::string::npos)
      << xml;
}

// Takes twips, while the table's points are in whole units: a point at 1, 2 is expected as 20, 40.
std::string Point(const char* name, int x, int y)
{
  return "<" + std::string(name) + " x=\"" + std::to_string(x) + "tw\" y=\"" + std::to_string(y) + "tw\"/>";
}

// Only the first segment names its start; each later one goes on from the end before it. Between
// two control points in a row an end point is put half-way: 2, 4 and 6, 8 meet at 4, 6, which is
// 80tw, 120tw. The outline is not closed by itself, and with no points or one point a line of no
// length is written.
const SegmentCase kSegmentCases[] = {
    {"no points", {}, "<line>" + Point("startPoint", 0, 0) + Point("endPoint", 0, 0) + "</line>"},
    {"one point", {{1, 2, 0}}, "<line>" + Point("startPoint", 20, 40) + Point("endPoint", 20, 40) + "</line>"},
    {"lines only",
     {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
     "<line>" + Point("startPoint", 0, 0) + Point("endPoint", 20, 0) + "</line><line>" + Point("endPoint", 20, 20) +
         "</line>"},
    {"a single control point",
     {{0, 0, 0}, {5, 5, 1}, {10, 0, 0}, {10, 10, 0}},
     "<quadraticBezier>" + Point("startPoint", 0, 0) + Point("controlPoint", 100, 100) + Point("endPoint", 200, 0) +
         "</quadraticBezier><line>" + Point("endPoint", 200, 200) + "</line>"},
    {"two control points in a row meet half-way",
     {{0, 0, 0}, {2, 4, 1}, {6, 8, 1}, {10, 0, 0}},
     "<quadraticBezier>" + Point("startPoint", 0, 0) + Point("controlPoint", 40, 80) + Point("endPoint", 80, 120) +
         "</quadraticBezier><quadraticBezier>" + Point("controlPoint", 120, 160) + Point("endPoint", 200, 0) +
         "</quadraticBezier>"},
    {"a control point at the end is a corner",
     {{0, 0, 0}, {5, 5, 1}},
     "<line>" + Point("startPoint", 0, 0) + Point("endPoint", 100, 100) + "</line>"},
};

INSTANTIATE_TEST_SUITE_P(Polygons, As3PolygonSegments, testing::ValuesIn(kSegmentCases));

// Puts text that would close a string literal into a URL, a target and a class name, then looks
// for the escaped form in the class files. The expected strings are escaped twice, once for this
// source and once for the script.
TEST(As3Scripts, ValuesInsideScriptLiteralsCannotEndTheLiteral)
{
  const auto movie = CMovieObject::Create(false);
  const auto actions = Track(*movie)->AddActions(0);
  // U+2028 counts as a line end in ECMAScript and would break the literal as a newline does. The
  // text in braces has to come out unchanged.
  actions->AddAction(boost::shared_ptr<CAction>(
      new CGetUrlAction(L"a\");evil();(\"\\\n\u2028{TARGET}", L"_self\"\r\x01")));
  const auto image = movie->GetObjects()->CreateImage(1.5f, 0, 10, 10, L"unused.png");
  const boost::shared_ptr<CRuntimeImport> reference(new CRuntimeImport);
  reference->className = L"lib.Pic\"),evil(\"";
  image->SetRuntimeImport(reference);

  ScratchFolder folder;
  // Writing the description also writes the class files, so the reads below depend on this call.
  const std::string xml = Compact(WriteAs3(*movie, folder));
  const std::string main = ScratchFolder::read(folder.path() / "torvane/resources/MainMovie.as");
  EXPECT_NE(main.find("\t\t\ttry {navigateToURL(new URLRequest(\"a\\\");evil();(\\\"\\\\\\n\\u2028{TARGET}\"), "
                      "\"_self\\\"\\r\\u0001\");} catch(e:Error){}\t\t}\n"),
            std::string::npos)
      << main;
  // The script did not ask for this import; it comes with the URL action, whose navigateToURL
  // needs it.
  EXPECT_NE(main.find("\timport flash.net.*;\n"), std::string::npos) << main;

  // The imported image is a clip of its own, named by the image's id, whose class creates it.
  EXPECT_NE(xml.find("<resources scope=\"global\"><movieClip id=\"img0\"><stage/></movieClip></resources>"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<resourceExport className=\"torvane.resources.img0\" frameIndex=\"0\" resourceId=\"img0\"/>"),
            std::string::npos)
      << xml;
  // The clip's class file is named after the image's id. Its code places the picture at 1.500 and
  // 0.000, in units with three decimals and not in twips.
  const std::string clip = ScratchFolder::read(folder.path() / "torvane/resources/img0.as");
  EXPECT_NE(clip.find("\t\t\timport flash.utils.*\nvar img:DisplayObject = new (getDefinitionByName("
                      "\"lib.Pic\\\"),evil(\\\"\") as Class);\naddChild(img);\nimg.x = 1.500;\nimg.y = 0.000;\n\t\t}\n"),
            std::string::npos)
      << clip;
}

// The sprite's name becomes part of a file path. The folder bad does not exist, so opening the
// file fails, and the error must reach the caller instead of leaving a description without its
// class.
TEST(As3Scripts, AClassFileThatCannotBeWrittenEndsTheDescription)
{
  const auto movie = CMovieObject::Create(false);
  const auto sprite = movie->GetObjects()->CreateSprite();
  sprite->SetName(L"bad/../../name");
  // The action is what gives the sprite a class file to write; a sprite without scripts has none.
  sprite->GetLayers()->AddLayer()->AddFrame()->AddActions(0)->AddAction(boost::shared_ptr<CAction>(new CStopAction));
  ScratchFolder folder;
  try {
    WriteAs3(*movie, folder);
    FAIL() << "no error";
  } catch (const kmtutils::error& e) {
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the message and leaves its end open.
    EXPECT_EQ(e.message().rfind(L"Error creating file " + folder.wpath() + L"/torvane/resources/bad/", 0), 0u)
        << kmtutils::EncodeUtf8(e.message());
  }
  // With the dots resolved, the path would be torvane/name.as, so no file may turn up there, nor
  // beside the scratch folder.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "torvane/name.as"));
  EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "name.as"));
}

TEST(As3Writer, WritingLeavesAMovieWithoutLayersAsItIs)
{
  const auto movie = CMovieObject::Create(false);
  const auto sprite = movie->GetObjects()->CreateSprite();
  const std::string xml = Compact(WriteAs3(*movie));
  EXPECT_NE(xml.find("<movieClip id=\"spr0\"><stage/></movieClip></resources><stage/></movie>"), std::string::npos)
      << xml;
  // Counted after the writing: the writer must cope with missing layers without adding any to the
  // movie or the sprite.
  EXPECT_EQ(movie->GetLayers()->GetCount(), 0u);
  EXPECT_EQ(sprite->GetLayers()->GetCount(), 0u);
}

// VisitMovie is not called, so there is no open element to write into, and each of the visits has
// to throw instead of writing at the top level.
TEST(As3Writer, OperationsOutsideTheMovieHaveNoParent)
{
  testsupport::ScratchFolder folder;
  fastxml::CXmlFileDocument document((folder.path() / "movie.xml").wstring());
  CFastSwfDomToXmlVisitorAS3 writer(document, folder.wpath());
  const auto movie = CMovieObject::Create(false);
  const auto layers = movie->GetLayers();
  EXPECT_THROW(writer.VisitLayers(*layers), fastxml::CXmlException);
  const auto hide = CHideCommand::Create(L"a");
  EXPECT_THROW(writer.VisitHideCommand(*hide), fastxml::CXmlException);
  EXPECT_THROW(writer.VisitSound(*movie->GetObjects()->CreateSound(L"a.mp3")), fastxml::CXmlException);
}

// Index 1 is the first one past the end in both lists. The lists throw unrelated types,
// std::runtime_error and std::out_of_range, so one handler would not catch both.
TEST(As3Writer, ExportAndLibraryListsRefuseIndexesPastTheirEnd)
{
  CTarnExports exports;
  exports.AddExport(CTarnExportInfo{});
  EXPECT_NO_THROW(exports.GetExport(0));
  try {
    exports.GetExport(1);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "CTarnExports::GetExport - index out of range");
  }

  CTarnActionScript script;
  // Equal components are kept once, so after two calls the count is 1.
  script.AddComponent({L"a.swc", 0, 0});
  script.AddComponent({L"a.swc", 0, 0});
  EXPECT_EQ(script.GetComponentCount(), 1u);
  try {
    script.GetComponent(1);
    FAIL() << "no error";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "CTarnActionScript::GetComponent - index out of range");
  }
}

}  // namespace
