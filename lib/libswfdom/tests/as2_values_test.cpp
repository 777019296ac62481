// The AS2 description's value formats and omission rules, one small movie per case.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "fastxml/xml_exception.h"
#include "fastxml/xml_node.h"
#include "description_writers.h"
#include "libswfdom/actions.h"
#include "libswfdom/collections.h"
#include "libswfdom/commands.h"
#include "libswfdom/graphic_objects.h"
#include "libswfdom/layer.h"
#include "libswfdom/styles.h"
#include "libswfdom/timeline.h"
#include "libswfdom/visitor_primitives.h"

namespace {

using namespace libswfdom;
using libswfdom_test::Track;
using libswfdom_test::WriteAs2;

// One row of the table: build fills a fresh movie, and the written text is then searched for
// fragments that must or must not occur.
struct ValueCase {
  const char* what;
  std::function<void(CMovieObject&)> build;
  std::vector<std::string> present;  // each appears in the description
  std::vector<std::string> absent;   // none appears
};

class As2Values : public testing::TestWithParam<ValueCase> {};

// Each case gets its own movie without id suffixes, so the expected fragments can name ids such as
// rect0 outright.
TEST_P(As2Values, AreWrittenAsTheEngineReadsThem)
{
  const ValueCase& c = GetParam();
  const auto movie = CMovieObject::Create(false);
  c.build(*movie);
  const std::string xml = WriteAs2(*movie);
  // This is a plain substring search: the order of the fragments is not checked, and an absent
  // fragment must be specific enough not to turn up by chance elsewhere. The whole description is
  // printed on failure.
  for (const auto& text : c.present) EXPECT_NE(xml.find(text), std::string::npos) << text << "\n" << xml;
  for (const auto& text : c.absent) EXPECT_EQ(xml.find(text), std::string::npos) << text << "\n" << xml;
}

// In the first case 12.5 pixels become 250 twips and -0.75 become -15, while 0.024 gives 0.48 and
// rounds to 0. The height of 1e10 exceeds a 32-bit integer and is held at 2147483647.
const ValueCase kValueCases[] = {
    {"twips round half up in single precision",
     [](CMovieObject& m) { m.GetObjects()->CreateRectangle(12.5f, -0.75f, 0.024f, 1e10f); },
     {"<rectangle id=\"rect0\" x=\"250tw\" y=\"-15tw\" width=\"0tw\" height=\"2147483647tw\"/>"},
     {}},
    {"stage and frame rate",
     [](CMovieObject& m) { m.SetFrameRate(12); },
     {"<movie frameRate=\"12.000000\" width=\"11000tw\" height=\"8000tw\" compressed=\"1\" saveObjectsFirst=\"1\" "
      "bgColor=\"#ffffff\" useNetwork=\"0\"/>"},
     {}},
    {"colour is written red, green, blue",
     [](CMovieObject& m) {
       // Red 255 sits in the low byte and green 16 in the next, which gives ff, 10 and 00 in the
       // text.
       m.SetBackgroundColor(255 | (16 << 8));
       m.SetSaveObjectsFirst(false);
     },
     {"saveObjectsFirst=\"0\" bgColor=\"#ff1000\""},
     {}},
    {"no SWF version for 0", [](CMovieObject& m) { m.SetSwfVersion(0); }, {}, {"SWFVersion"}},
    {"no SWF version for -1", [](CMovieObject& m) { m.SetSwfVersion(-1); }, {}, {"SWFVersion"}},
    {"SWF version 8", [](CMovieObject& m) { m.SetSwfVersion(8); }, {"useNetwork=\"0\" SWFVersion=\"8\"/>"}, {}},
    {"an image side above 2880 zeroes both",
     [](CMovieObject& m) {
       // A side of exactly 2880 is still accepted, which pins the limit from below.
       m.GetObjects()->CreateImage(1, 2, 2880, 100, L"kept.png");
       // Only the width is too large, yet the height of 100 is written as 0 as well.
       m.GetObjects()->CreateImage(0, 0, 3000, 100, L"big.png")->SetJpegQuality(80);
     },
     {"<image id=\"img1\" x=\"0tw\" y=\"0tw\" width=\"0\" height=\"0\" jpegQuality=\"80\" src=\"big.png\" smoothing=\"0\"/>",
      "<image id=\"img0\" x=\"20tw\" y=\"40tw\" width=\"2880\" height=\"100\" jpegQuality=\"0\" src=\"kept.png\" smoothing=\"0\"/>"},
     {}},
    {"a text field gets whole pixels rounded up",
     [](CMovieObject& m) {
       boost::shared_ptr<CTextPrimitive> text(new CTextPrimitive(&m, L"txt"));
       // The width of 100.2 goes up to 101 whole pixels before conversion, hence 2020 twips;
       // converting it directly would give 2004. The height is whole already and gives 400.
       text->width = 100.2f;
       text->height = 20;
       text->htmlText = L"<p>Hi</p>";
       m.GetObjects()->AddObject(text);
     },
     {"width=\"2020tw\" height=\"400tw\" color=\"#000000\" multiline=\"0\""},
     {"fontId", "fontSize"}},
    {"frame numbers above 65535",
     [](CMovieObject& m) { Track(m)->AddActions(70000)->AddAction(boost::shared_ptr<CAction>(new CStopAction)); },
     {"<frame index=\"65535\">"},
     {"70000"}},
    {"only frames with commands",
     [](CMovieObject& m) {
       const auto track = Track(m);
       // Frame 5 is filled before frame 2 to show that the output is sorted by frame number, with
       // nothing written for the gap between them.
       track->AddCommand(5, CHideCommand::Create(L"b"));
       track->AddCommand(2, CHideCommand::Create(L"a"));
     },
     {"\t\t<layer>\r\n\t\t\t<frame index=\"2\">\r\n\t\t\t\t<hide showId=\"a\"/>\r\n\t\t\t</frame>\r\n"
      "\t\t\t<frame index=\"5\">\r\n\t\t\t\t<hide showId=\"b\"/>\r\n\t\t\t</frame>\r\n\t\t</layer>"},
     {"index=\"3\"", "index=\"4\""}},
    {"negative and extreme frames",
     [](CMovieObject& m) {
       // Only the upper end is limited: the largest int becomes 65535, while -1 and the smallest
       // int are written as they are.
       const auto track = Track(m);
       track->AddCommand(2, CHideCommand::Create(L"b"));
       track->AddCommand(-1, CHideCommand::Create(L"a"));
       track->AddCommand(std::numeric_limits<int>::max(), CHideCommand::Create(L"c"));
       track->AddCommand(std::numeric_limits<int>::min(), CHideCommand::Create(L"d"));
     },
     {"<frame index=\"-2147483648\">", "<frame index=\"-1\">\r\n\t\t\t\t<hide showId=\"a\"/>",
      "<frame index=\"2\">\r\n\t\t\t\t<hide showId=\"b\"/>", "<frame index=\"65535\">\r\n\t\t\t\t<hide showId=\"c\"/>"},
     {}},
    {"a layer without commands leaves no trace",
     [](CMovieObject& m) {
       // The empty actions command still marks frame 3 as used, so the frame is written without
       // content. The second layer's track holds no command at all, and that layer is left out.
       m.GetLayers()->AddLayer()->AddFrame()->AddActions(3);
       m.GetLayers()->AddLayer()->AddFrame();
     },
     {"\t<layers>\r\n\t\t<layer>\r\n\t\t\t<frame index=\"3\"/>\r\n\t\t</layer>\r\n\t</layers>"},
     {"<actions"}},
    {"AS3-only elements leave no trace",
     [](CMovieObject& m) {
       // Export type 2 keeps an element out of the AS2 text, whereas the sound with type 1 is
       // still written. The later lines repeat the check for styles and for commands on a track.
       m.GetObjects()->CreateSprite()->SetExportType(2);
       m.GetObjects()->CreateSound(L"s.mp3")->SetExportType(1);
       m.GetStyles()->AddSolidFillStyle(0, 1)->SetExportType(2);
       const auto track = Track(m);
       track->ShowObject(0, L"spr0", kIdentityMatrix)->SetExportType(2);
       track->AddExport(0, L"spr0")->SetExportType(2);
       track->AddFontExport(0, L"fnt0")->SetExportType(2);
     },
     {"<sound id=\"snd0\""},
     {"<sprite", "<solidFillStyle", "<show", "<export"}},
    {"an identity show writes only the colour transform",
     [](CMovieObject& m) { Track(m)->ShowObject(0, L"spr0", kIdentityMatrix); },
     {"<show shiftRed=\"0\" shiftGreen=\"0\" shiftBlue=\"0\" shiftAlpha=\"0\" multRed=\"1.000000\" "
      "multGreen=\"1.000000\" multBlue=\"1.000000\" multAlpha=\"1.000000\" id=\"show0\" objectId=\"spr0\"/>"},
     {}},
    {"transform values beyond the tolerance",
     [](CMovieObject& m) {
       // The scale of 1.000001 and the move of 0.000001 are close enough to identity to be left
       // out. The other four values are written, the move of -3 pixels as -60 twips.
       Track(m)->ShowObject(0, L"spr0", {1.000001f, 0.5f, -0.25f, 2.0f, 0.000001f, -3.0f});
     },
     {"<show moveY=\"-60tw\" scaleY=\"2.000000\" skewX=\"-0.250000\" skewY=\"0.500000\" shiftRed=\"0\""},
     {"moveX", "scaleX"}},
    {"a font without substitutes but with a mode",
     [](CMovieObject& m) {
       const auto font = m.GetObjects()->CreateFont();
       font->SetSourceFile(L"f.ttf");
       // With a mode but no substitute fonts the substitution element still appears, though
       // without an actionOnFailure attribute.
       font->SetMissingCharactersMode(2);
     },
     {"<font id=\"fnt0\" src=\"f.ttf\" kerning=\"0\" autoFillChars=\"0\">\r\n\t\t\t<missingCharactersSubstitution/>"},
     {"actionOnFailure", "style="}},
    {"empty actions are not written",
     [](CMovieObject& m) { Track(m)->AddActions(0); },
     {"<frame index=\"0\"/>"},
     {"<actions"}},
};

// Turns each row into a test of its own, so a new rule needs only a new entry in the table.
INSTANTIATE_TEST_SUITE_P(Cases, As2Values, testing::ValuesIn(kValueCases));

// Pins the defaults of a new movie: a stage of 11000 by 8000 twips is 550 by 400 pixels. Empty
// collections must add no child elements.
TEST(As2Writer, AnEmptyMovieIsOneElement)
{
  const auto movie = CMovieObject::Create(false);
  EXPECT_EQ(WriteAs2(*movie),
            "<movie frameRate=\"10.000000\" width=\"11000tw\" height=\"8000tw\" compressed=\"1\" "
            "saveObjectsFirst=\"1\" bgColor=\"#ffffff\" useNetwork=\"0\"/>");
}

TEST(As2Writer, RefusesElementsOutsideAMovie)
{
  // The writer needs a document to be constructed, but its output is of no interest here, so it
  // goes to the null device.
  fastxml::CXmlFileDocument document(L"/dev/null");
  // The visitor is called directly, without the movie being visited first, so no enclosing element
  // is open when the calls below arrive.
  CFastSwfDomToXmlVisitorAS2 writer(document);
  const auto movie = CMovieObject::Create(false);
  // The sprite and the style come from a real movie and have ids, which leaves the missing parent
  // element as the reason for the exception.
  const auto sprite = movie->GetObjects()->CreateSprite();
  const auto style = movie->GetStyles()->AddLineStyle(0, 255, 1);
  const auto hide = CHideCommand::Create(L"show0");
  CStopAction stop;
  // The five calls cover an object, a style, a command, an action and a whole collection. EXPECT
  // rather than ASSERT lets the rest run after one fails.
  EXPECT_THROW(writer.VisitSprite(*sprite), fastxml::CXmlException);
  EXPECT_THROW(writer.VisitLineStyle(*style), fastxml::CXmlException);
  EXPECT_THROW(writer.VisitHideCommand(*hide), fastxml::CXmlException);
  EXPECT_THROW(writer.VisitStopAction(stop), fastxml::CXmlException);
  EXPECT_THROW(writer.VisitObjects(*movie->GetObjects()), fastxml::CXmlException);
}

}  // namespace
