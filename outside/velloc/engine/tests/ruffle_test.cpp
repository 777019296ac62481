// The engine's movies played by an independent player: the pinned web build (deps/ruffle,
// fetched by scripts/fetch-ruffle) in Debian's headless Chromium, driven by ruffle_run.py. The
// conformance suite traces the same lines there as on the tests' own machine, and the
// primitives draw their colours on the stage.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine_fixture.h"
#include "generated_scripts.h"
#include "testsupport/run_program.h"

namespace velloc_test {
namespace {

namespace fs = std::filesystem;

// Why the player cannot run here, or empty when it can.
std::string Unavailable() { return testsupport::WebPlayerUnavailable(VELLOC_RUFFLE); }

// Writes the movie into the folder, runs the Python driver on it with the given options and parses
// what it prints as JSON. A non-zero exit is recorded as a failure and yields an empty object, so
// the caller's check of "loaded" falls back to false and ends the test there. Output that is not
// JSON makes the parser throw, which GoogleTest also reports as a failure.
Json Play(const testsupport::ScratchFolder& folder, const velloc::Bytes& swf, const std::vector<std::string>& options)
{
  const fs::path path = folder.write("ruffle.swf", ToString(swf));
  std::vector<std::string> argv{"/usr/bin/python3", VELLOC_RUFFLE_RUN, VELLOC_RUFFLE, path.string()};
  argv.insert(argv.end(), options.begin(), options.end());
  std::string output;
  const int code = testsupport::RunProgram(argv, &output);
  EXPECT_EQ(code, 0) << output;
  if (code != 0) return Json::object();
  return Json::parse(output);
}

// Reads in binary so that line ends reach the comparison as stored. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadText(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Lists the scripts directly in the suite's folder; those in subfolders are not topics, because
// the iterator does not descend. The result is called for while tests are registered, before any
// availability check, so the folder must exist even where the player cannot run.
std::vector<std::string> Topics()
{
  std::vector<std::string> topics;
  for (const auto& entry : fs::directory_iterator(VELLOC_CONFORMANCE))
    if (entry.path().extension() == ".as") topics.push_back(entry.path().stem().string());
  // Directory order is unspecified, and the tests below are numbered by position, so sorting keeps
  // a number tied to the same topic as long as the set of scripts stays the same.
  std::sort(topics.begin(), topics.end());
  return topics;
}

class RuffleConformance : public testing::TestWithParam<std::string> {};

// The parameter is a file stem: its .as file becomes the script of a one-frame movie, and its
// .expected file holds the lines the player has to trace.
TEST_P(RuffleConformance, TracesTheExpectedLines)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  testsupport::ScratchFolder folder;
  // The suite's folder is the movie's resource folder: its includes and classes are there.
  fs::copy(VELLOC_CONFORMANCE, folder.path(), fs::copy_options::recursive);
  const CompileResult compiled = CompileText(
      folder, Movie("<layers><layer><frame index=\"0\"><actions><actionScript id=\"a\" src=\"" + GetParam() +
                    ".as\"/><actionStop/></actions></frame></layer></layers>"));
  ASSERT_EQ(compiled.error, "");
  const std::string expected = ReadText(fs::path(VELLOC_CONFORMANCE) / (GetParam() + ".expected"));
  // Counts a last line that lacks its line feed: "a\nb" and "a\nb\n" both give 2, and an empty
  // text gives 0. The driver receives this number as --lines.
  const auto lines = std::count(expected.begin(), expected.end(), '\n') + (expected.empty() || expected.back() == '\n' ? 0 : 1);
  const Json played = Play(folder, compiled.swf, {"--lines", std::to_string(lines)});
  ASSERT_TRUE(played.value("loaded", false)) << played.dump();
  std::string traced;
  // Each trace gets a closing line feed and only the joined text is compared, so a single trace
  // containing line breaks can match several expected lines.
  for (const Json& line : played["traces"]) traced += line.get<std::string>() + "\n";
  EXPECT_EQ(traced, expected.back() == '\n' ? expected : expected + "\n");
}

// No name generator is given, so the tests are named by their index in the sorted list.
INSTANTIATE_TEST_SUITE_P(Engine, RuffleConformance, testing::ValuesIn(Topics()));

// The colour is a key into the table of RGB values in the test below; a name missing there makes
// the lookup throw.
struct StagePoint {
  int x, y;         // pixels
  const char* colour;
};

// Each primitive drawn on the stage: the colour at points inside and outside it.
TEST(RufflePrimitives, DrawTheirColoursOnTheStage)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  // The first member of a pair must equal the id inside its element, because the show elements are
  // built from it. The figures stand side by side from left to right, so no figure covers
  // another's sample points.
  const std::vector<std::pair<std::string, std::string>> primitives = {
      {"square", "<square id=\"square\" fillStyle=\"red\" x=\"10\" y=\"10\" size=\"80\"/>"},
      {"circle", "<circle id=\"circle\" fillStyle=\"blue\" x=\"150\" y=\"50\" radius=\"40\"/>"},
      {"arc", "<arc id=\"arc\" fillStyle=\"green\" x=\"250\" y=\"50\" radius=\"40\" startAngle=\"0\" endAngle=\"90\" closed=\"true\"/>"},
      {"polygon", "<polygon id=\"polygon\" fillStyle=\"red\"><point x=\"300\" y=\"10\"/><point x=\"340\" y=\"90\" control=\"true\"/>"
                  "<point x=\"380\" y=\"10\"/></polygon>"},
      {"shape", "<shape id=\"shape\"><rectangle id=\"back\" fillStyle=\"blue\" x=\"400\" y=\"10\" width=\"80\" height=\"80\"/>"
                "<circle id=\"dot\" fillStyle=\"red\" x=\"440\" y=\"50\" radius=\"15\"/></shape>"}};
  std::string objects, shows;
  for (const auto& [id, element] : primitives) {
    objects += element;
    shows += "<show id=\"show_" + id + "\" objectId=\"" + id + "\"/>";
  }
  testsupport::ScratchFolder folder;
  const CompileResult compiled = CompileText(
      folder, Movie("<styles><solidFillStyle id=\"red\" color=\"#ff0000\"/><solidFillStyle id=\"blue\" color=\"#0000ff\"/>"
                    "<solidFillStyle id=\"green\" color=\"#00ff00\"/></styles><objects>" + objects +
                    "</objects><layers><layer><frame index=\"0\">" + shows + "</frame></layer></layers>"));
  ASSERT_EQ(compiled.error, "");
  // Points outside are chosen to tell the true outline from a simpler one. At 180,80 the circle's
  // bounding box is filled but the circle is not: the distance from 150,50 is about 42 against a
  // radius of 40. The polygon's control point only pulls the curve, which turns at y = 0.25*10 +
  // 0.5*90 + 0.25*10 = 50, so 340,40 is red and 340,60 is white. The arc's quarter from 0 to 90
  // degrees lies right of and below its centre, as y grows downwards.
  const std::vector<StagePoint> points = {
      {50, 50, "red"},   {95, 95, "white"},   {150, 50, "blue"},   {180, 80, "white"},  {265, 65, "green"},
      {235, 35, "white"}, {265, 35, "white"}, {340, 40, "red"},    {340, 60, "white"},  {440, 50, "red"},
      {410, 20, "blue"},  {470, 80, "blue"},  {500, 50, "white"}};
  std::vector<std::string> options{"--seconds", "1"};
  // The points are passed in list order and the colours come back by index, which is why the two
  // sizes must agree before the loop compares them.
  for (const StagePoint& p : points) options.insert(options.end(), {"--point", std::to_string(p.x) + "," + std::to_string(p.y)});
  const Json played = Play(folder, compiled.swf, options);
  ASSERT_TRUE(played.value("loaded", false)) << played.dump();
  ASSERT_EQ(played["colours"].size(), points.size());
  const std::map<std::string, std::vector<int>> colours = {
      {"red", {255, 0, 0}}, {"green", {0, 255, 0}}, {"blue", {0, 0, 255}}, {"white", {255, 255, 255}}};
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::vector<int> seen = played["colours"][i].get<std::vector<int>>();
    const std::vector<int>& wanted = colours.at(points[i].colour);
    bool close = true;
    // Every channel may be off by up to 24, so 231 passes for 255 and 230 does not. The named
    // colours differ by 255 in at least one channel, so the tolerance cannot confuse them.
    for (int c = 0; c < 3; ++c) close = close && std::abs(seen[c] - wanted[c]) <= 24;
    EXPECT_TRUE(close) << points[i].colour << " expected at " << points[i].x << "," << points[i].y << ", found "
                       << played["colours"][i].dump();
  }
}

// An HTML text field's bold and italic runs in their own embedded faces. The faces of the name
// are told apart by their weight: the regular face is extra light, the italic one of book
// weight, the bold one bold; a run drawn with another face than its own puts that face's ink.
TEST(RuffleHtmlText, RunsUseTheFacesOfTheirStyle)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
  // A row of one narrow upright letter makes the amount of ink follow the stroke weight, and it
  // lets each font embed just that glyph.
  const std::string letters = "lllllllllllllllllllll";
  // The three fonts share the name "ink" and differ in style, so a run in the text has to find its
  // face by name and style together.
  std::string objects = "<font id=\"regular\" src=\"" + dejavu + "DejaVuSans-ExtraLight.ttf\" chars=\"l\" name=\"ink\" style=\"regular\"/>"
                        "<font id=\"bold\" src=\"" + dejavu + "DejaVuSans-Bold.ttf\" chars=\"l\" name=\"ink\" style=\"bold\"/>"
                        "<font id=\"italic\" src=\"" + dejavu + "DejaVuSans-Oblique.ttf\" chars=\"l\" name=\"ink\" style=\"italic\"/>";
  std::string shows = "<export objectId=\"regular\"/><export objectId=\"bold\"/><export objectId=\"italic\"/>";
  const std::vector<std::string> runs = {letters, "<b>" + letters + "</b>", "<i>" + letters + "</i>"};
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::string id = "field" + std::to_string(i);
    // The fields start at y 40, 120 and 200 and are 60 high. All of them name the regular font,
    // which leaves the b and i tags as the only cause for a different face.
    objects += "<htmlText id=\"" + id + "\" x=\"20\" y=\"" + std::to_string(40 + 80 * i) +
               "\" width=\"500\" height=\"60\" color=\"#000000\" fontId=\"regular\" fontSize=\"40\" multiline=\"0\" wordWrap=\"0\" "
               "selectable=\"0\" autoSize=\"1\"><![CDATA[<p><font face=\"ink\" size=\"40\">" + runs[i] + "</font></p>]]></htmlText>";
    shows += "<show id=\"show_" + id + "\" objectId=\"" + id + "\"/>";
  }
  testsupport::ScratchFolder folder;
  const CompileResult compiled =
      CompileText(folder, Movie("<objects>" + objects + "</objects><layers><layer><frame index=\"0\">" + shows + "</frame></layer></layers>"));
  ASSERT_EQ(compiled.error, "");
  // Each --ink box is x, y, width and height around one field: the boxes span y 30 to 105, 110 to
  // 185 and 190 to 265, so no field's ink is counted in another's box. Moving the fields means
  // moving these boxes.
  const Json played = Play(folder, compiled.swf, {"--seconds", "1", "--ink", "10,30,520,75", "--ink", "10,110,520,75", "--ink", "10,190,520,75"});
  ASSERT_TRUE(played.value("loaded", false)) << played.dump();
  const int regular = played["ink"][0], bold = played["ink"][1], italic = played["ink"][2];
  // Guards the ratios that follow: with no regular ink at all, a single italic pixel would pass
  // the next check.
  EXPECT_GT(regular, 100) << "the regular run draws nothing";
  // The steps have to be clear ones: with 1000 for the regular run, the italic run must exceed
  // 1300 and the bold run more than 1.3 times the italic count. Multiplying before dividing
  // matters in integers, since 13 / 10 alone is 1.
  EXPECT_GT(italic, regular * 13 / 10) << "the italic run is not drawn with the italic face: " << played["ink"].dump();
  EXPECT_GT(bold, italic * 13 / 10) << "the bold run is not drawn with the bold face: " << played["ink"].dump();
}

// Encodes UTF-16 as UTF-8 so that the text can be compared with the player's output byte by byte.
// The units D83D DE00 combine to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is written as F0
// 9F 98 80.
std::string Utf8(const std::u16string& units)
{
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::uint32_t c = units[i];
    // Consumes the second half of the pair as well, so that the loop does not encode it again as a
    // character of its own.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size()) c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
      out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    } else {
      out += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
              static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
  }
  return out;
}

// The quiz code the system generates hands the player the quiz text exactly: CJK text over
// 64 KiB in constants of several functions joined in one, "☺", and a pair.
TEST(RuffleQuizCode, HandsOverTheQuizTextExactly)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  std::u16string xml = u"<quiz title=\"Caf\u00e9 \u263A\">\t\"quoted\" \\ &amp;\r\n";
  while (xml.size() < 1023) xml += u"<q>text \u263A</q>";
  // The loop may overshoot, so the text is cut to exactly 1023 units; the emoji's two units then
  // lie on either side of the 1024 mark. A tag cut in half does no harm, as the harness stores the
  // text without parsing it.
  xml.resize(1023);
  xml += u"\U0001F600";
  // Adds one unit at a time up to 44032 units. These 43007 characters take three bytes each in
  // UTF-8, about 129000 bytes, and the cycle of 2000 different ones makes a lost or shifted
  // stretch visible.
  for (std::size_t i = 0; xml.size() < 43 * 1024; ++i) xml += static_cast<char16_t>(0x4E00 + i % 2000);
  xml += u"</quiz>";
  // A stand-in XML class and player core take the text as the quiz code hands it over.
  const std::string harness =
      "_global.XML = function () {};\n"
      "_global.XML.prototype.parseXML = function (text) { this.text = text; };\n"
      "function hash(t) {\n"
      "\tvar h = 0;\n"
      "\tfor (var i = 0; i < t.length; i++) h = (h * 31 + t.charCodeAt(i)) % 1000003;\n"
      "\treturn h;\n"
      "}\n"
      "var core = {initializeQuiz: function (parent, quiz) {\n"
      "\ttrace(quiz.text.length + \" \" + hash(quiz.text));\n"
      "\ttrace(quiz.text);\n"
      "\treturn null;\n"
      "}};\n"
      "initQuiz(core, this, 800, 600, \"id\", true, false, 24, false);\n";
  testsupport::ScratchFolder folder;
  folder.write("quiz.as", QuizScript(xml));
  folder.write("harness.as", harness);
  // The quiz script comes first because the harness calls initQuiz, which it does not define
  // itself. The harness replaces the XML class before that call, so the quiz code already meets
  // the replacement.
  const CompileResult compiled = CompileText(
      folder, Movie("<layers><layer><frame index=\"0\"><actions><actionScript id=\"quiz\" src=\"quiz.as\"/>"
                    "<actionScript id=\"harness\" src=\"harness.as\"/><actionStop/></actions></frame></layer></layers>"));
  ASSERT_EQ(compiled.error, "");
  // The trace shows a carriage return as a line feed; the length and a hash of the UTF-16
  // units, worked out by the script, tell the units themselves.
  std::string text = Utf8(xml);
  std::replace(text.begin(), text.end(), '\r', '\n');
  const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
  std::uint64_t hash = 0;
  // Must stay the same recurrence as the script's hash function, over the original units and not
  // the text with its carriage returns replaced. For "<q" it gives 60, then 60 * 31 + 113 = 1973.
  // Reducing at each step keeps the values small enough to be exact in the script's floating-point
  // numbers too.
  for (char16_t unit : xml) hash = (hash * 31 + unit) % 1000003;
  const Json played = Play(folder, compiled.swf, {"--lines", std::to_string(lines), "--seconds", "5"});
  // The report contains the whole quiz text, so the message is cut to its first 400 bytes.
  ASSERT_TRUE(played.value("loaded", false)) << played.dump().substr(0, 400);
  ASSERT_EQ(played["traces"].size(), 2u);
  EXPECT_EQ(played["traces"][0], std::to_string(xml.size()) + " " + std::to_string(hash));
  const std::string traced = played["traces"][1].get<std::string>();
  // The form with both ends stops at the shorter text, so a truncated trace is reported at the
  // byte where it breaks off. Comparing with EXPECT_TRUE and printing 12 bytes from each side
  // keeps two very long strings out of the failure message.
  const auto differ = std::mismatch(traced.begin(), traced.end(), text.begin(), text.end());
  EXPECT_TRUE(traced == text) << "the quiz text differs at byte " << (differ.first - traced.begin()) << ": "
                              << testing::PrintToString(traced.substr(static_cast<std::size_t>(differ.first - traced.begin()), 12)) << " for "
                              << testing::PrintToString(text.substr(static_cast<std::size_t>(differ.second - text.begin()), 12));
}

}  // namespace
}  // namespace velloc_test
