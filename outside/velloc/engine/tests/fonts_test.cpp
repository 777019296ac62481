// Embedded fonts read back with yaswfp and compared with python3-fonttools' reading of the
// same font files.

#include "engine_fixture.h"
#include "testsupport/run_program.h"

namespace velloc_test {
namespace {

// Constants in one file are initialised from top to bottom, so kFonts must stay above the paths
// built from it.
const std::string kFonts = "/usr/share/fonts/truetype/dejavu/";
const std::string kSans = kFonts + "DejaVuSans.ttf";
const std::string kSerif = kFonts + "DejaVuSerif.ttf";  // has no U+2603, which DejaVu Sans has
// A collection file. The cases give no faceIndex and expect the face named WenQuanYi Micro Hei.
const std::string kWenQuanYi = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Runs a script that reads the same font files independently, so the engine's numbers are not
// checked against its own code. Codes are passed as one comma-separated argument: {97, 98} becomes
// "97,98", and an empty list becomes an empty argument. em sets the scale of the advances and must
// match the font tag being checked.
Json FontToolsAdvances(double em, const std::vector<int>& codes, const std::vector<std::string>& fonts)
{
  std::string list;
  for (int code : codes) list += (list.empty() ? "" : ",") + std::to_string(code);
  std::vector<std::string> argv{"/usr/bin/python3", VELLOC_FONT_ADVANCES, std::to_string(em), list};
  argv.insert(argv.end(), fonts.begin(), fonts.end());
  std::string output;
  // A failed run is recorded but not stopped here; output that is not JSON then makes the parse
  // throw, which also fails the test.
  EXPECT_EQ(testsupport::RunProgram(argv, &output), 0) << output;
  return Json::parse(output);
}

// One <font> element, put together from its parts, and what must be read back. codes is in
// ascending order whatever the order in chars. bold and italic follow the style attribute, not the
// face in the file.
struct FontCase {
  const char* name;
  int version;
  std::string attributes;    // besides id and src
  std::string substitution;  // the missingCharactersSubstitution element, if any
  std::string src;
  std::vector<int> codes;    // the code table expected
  std::vector<std::string> advanceFonts;  // where fonttools looks the advances up
  std::string fontName;
  bool bold, italic;
};

// Prints the case name in place of the struct's contents.
void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }

class Fonts : public testing::TestWithParam<FontCase> {};

TEST_P(Fonts, GlyphsCodesAdvancesAndStyle)
{
  const FontCase& c = GetParam();
  testsupport::ScratchFolder folder;
  // The attributes and the substitution element are pasted in as raw XML, so a case must escape
  // them itself, as in &#x2603;.
  const std::string font = "<font id=\"f1\" src=\"" + c.src + "\" " + c.attributes + ">" + c.substitution + "</font>";
  const CompileResult compiled =
      CompileText(folder, "<movie compressed=\"0\" SWFVersion=\"" + std::to_string(c.version) + "\"><objects>" + font +
                              "</objects><layers><layer><frame index=\"0\"><export objectId=\"f1\"/></frame></layer></layers></movie>");
  ASSERT_EQ(compiled.error, "");
  const Json back = ReadBack(folder, compiled.swf);
  EXPECT_EQ(back["errors"], Json::array());
  // The version decides the tag: 8 and above write DefineFont3, 7 writes DefineFont2. The scale
  // below depends on the same limit.
  const std::string tagName = c.version >= 8 ? "DefineFont3" : "DefineFont2";
  const auto fonts = TagsNamed(back["tags"], tagName);
  ASSERT_EQ(fonts.size(), 1u);
  const Json& f = fonts[0];
  // "cba" must come back as 97, 98, 99. The advances are compared by position, so both lists have
  // to be in this order.
  EXPECT_EQ(f["codeTable"].get<std::vector<int>>(), c.codes);
  EXPECT_EQ(f["numGlyphs"], c.codes.size());
  EXPECT_EQ(f["fontName"], c.fontName);
  EXPECT_EQ(f["bold"], c.bold ? 1 : 0);
  EXPECT_EQ(f["italic"], c.italic ? 1 : 0);
  EXPECT_EQ(f["wideCodes"], 1);
  for (const Json& records : f["glyphRecords"]) EXPECT_GT(records.get<int>(), 1);  // an outline, not an empty shape

  // DefineFont3 measures glyphs in units twenty times finer: 1024 * 20 = 20480.
  const double em = c.version >= 8 ? 20480 : 1024;
  const Json expected = FontToolsAdvances(em, c.codes, c.advanceFonts);
  EXPECT_EQ(f["advances"], expected["advances"]);
  // The reference must hold pairs before the two are compared, otherwise two empty lists would
  // pass. Without the attribute no pairs may be written.
  if (c.attributes.find("kerning=\"1\"") != std::string::npos) {
    EXPECT_FALSE(expected["kerning"].empty());
    EXPECT_EQ(f["kerning"], expected["kerning"]);
  } else {
    EXPECT_EQ(f["kerning"], Json::array());
  }
  // A loose bound that still catches a wrong scale: an ascent left near 1024 would be far below
  // 10240.
  EXPECT_GT(f["ascent"].get<int>(), em / 2);

  const auto names = TagsNamed(back["tags"], "DefineFontName");
  // The separate name tag is expected from version 9 on and must carry the font's own id.
  if (c.version >= 9) {
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0]["fontName"], c.fontName);
    EXPECT_EQ(names[0]["id"], f["id"]);
  } else {
    EXPECT_TRUE(names.empty());
  }
}

// Spells out the path held in kSans, so the two must be changed together.
const char* const kSubstituteSans = "<missingCharactersSubstitution><substituteFont src=\"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\"/></missingCharactersSubstitution>";

// The three cases with U+2603 differ in what happens to a character the font lacks. With a
// substitute its code stays and the advance comes from DejaVu Sans; with embedNothing the code is
// dropped from the table; with neither, the code stays and takes its advance from DejaVu Serif.
// KerningPairs shows the sorting: "ToVA" becomes 65, 84, 86, 111.
INSTANTIATE_TEST_SUITE_P(
    Engine, Fonts,
    testing::Values(
        FontCase{"Abc", 8, "chars=\"abc\"", "", kSans, {97, 98, 99}, {kSans}, "DejaVu Sans", false, false},
        FontCase{"KerningPairs", 8, "chars=\"ToVA\" kerning=\"1\"", "", kSans, {65, 84, 86, 111}, {kSans}, "DejaVu Sans", false, false},
        FontCase{"NamedBoldItalicWithFontName", 9, "chars=\"cba\" name=\"Quiz Font\" style=\"boldItalic\"", "", kSans,
                 {97, 98, 99}, {kSans}, "Quiz Font", true, true},
        FontCase{"DefineFont2BeforeVersion8", 7, "chars=\"ab\" style=\"bold\"", "", kSans, {97, 98}, {kSans}, "DejaVu Sans", true, false},
        FontCase{"MissingFromSubstitute", 8, "chars=\"a&#x2603;\" style=\"italic\"", kSubstituteSans, kSerif, {97, 0x2603},
                 {kSerif, kSans}, "DejaVu Serif", false, true},
        FontCase{"MissingLeftOut", 8, "chars=\"a&#x2603;\"",
                 "<missingCharactersSubstitution actionOnFailure=\"embedNothing\"/>", kSerif, {97}, {kSerif}, "DejaVu Serif", false, false},
        // The missing-glyph shape of the font stands in.
        FontCase{"MissingDrawnAsMissing", 8, "chars=\"a&#x2603;\"", "", kSerif, {97, 0x2603}, {kSerif}, "DejaVu Serif", false, false},
        // The two fallback faces fill each other's gaps glyph by glyph: the smile WenQuanYi
        // Micro Hei lacks comes from DejaVu Sans, the CJK text DejaVu Sans lacks from WenQuanYi.
        FontCase{"SmileForWenQuanYiFromDejaVu", 8, "chars=\"&#x4E2D;&#x263A;\"", kSubstituteSans, kWenQuanYi, {0x263A, 0x4E2D},
                 {kWenQuanYi, kSans}, "WenQuanYi Micro Hei", false, false},
        FontCase{"CjkForDejaVuFromWenQuanYi", 8, "chars=\"a&#x6587;&#x4E2D;\"",
                 "<missingCharactersSubstitution><substituteFont src=\"" + kWenQuanYi + "\"/></missingCharactersSubstitution>", kSans,
                 {97, 0x4E2D, 0x6587}, {kSans, kWenQuanYi}, "DejaVu Sans", false, false},
        // The code table is 16-bit: a character above U+FFFF is left out.
        FontCase{"NonBmpLeftOut", 8, "chars=\"b&#x1F600;a\" style=\"regular\"", "", kSans, {97, 98}, {kSans}, "DejaVu Sans", false, false}),
    [](const testing::TestParamInfo<FontCase>& info) { return std::string(info.param.name); });

// With no chars attribute, the code table must equal the list of mapped characters that the script
// reports for the font.
TEST(Fonts, WithoutCharsTheWholeFont)
{
  testsupport::ScratchFolder folder;
  const CompileResult compiled =
      CompileText(folder, Movie("<objects><font id=\"f\" src=\"" + kSerif + "\"/></objects>"));
  ASSERT_EQ(compiled.error, "");
  const Json back = ReadBack(folder, compiled.swf);
  EXPECT_EQ(back["errors"], Json::array());
  const auto fonts = TagsNamed(back["tags"], "DefineFont3");
  ASSERT_EQ(fonts.size(), 1u);
  // The empty code list asks for no particular characters; what counts here is "mapped".
  const Json expected = FontToolsAdvances(20480, {}, {kSerif});
  EXPECT_EQ(fonts[0]["codeTable"], expected["mapped"]);
}

TEST(Fonts, BadFilesFailAtTheElement)
{
  testsupport::ScratchFolder folder;
  WritePng(folder, "picture.png", 2, 2, {0xFF000000});
  // A missing file and a file of the wrong kind are separate cases, since picture.png exists but
  // is no font. The expected text for the face number leaves out the line because it only has to
  // name the face.
  const struct {
    std::string font;
    std::string expected;
  } cases[] = {
      {"<font id=\"f\" src=\"gone.ttf\"/>", "line 3, <font>: missing file"},
      {"<font id=\"f\" src=\"picture.png\"/>", "line 3, <font>: not a font file"},
      {"<font id=\"f\" src=\"" + kSans + "\" faceIndex=\"3\"/>", "no face 3"},
      {"<font id=\"f\" src=\"" + kSans + "\"><missingCharactersSubstitution><substituteFont src=\"gone.ttf\"/></missingCharactersSubstitution></font>",
       "line 3, <font>: missing file"},
      {"<font id=\"f\" src=\"" + kSans + "\" style=\"heavy\"/>", "line 3, <font>: attribute \"style\" has a bad value"},
  };
  // For the substitute case, chars is inserted before the first " src" in the text. That one
  // belongs to the outer <font>; the substitute's own src comes later and stays as it is.
  for (const auto& c : cases) {
    // The missing substitute is only opened for a character the font lacks.
    const std::string font = c.font.find("substituteFont") != std::string::npos
                                 ? std::string(c.font).insert(c.font.find(" src"), " chars=\"&#xE000;\"")
                                 : c.font;
    const CompileResult compiled = CompileText(folder, Movie("<objects>\r\n" + font + "</objects>"));
    // A font that fails must not leave a partial movie behind.
    EXPECT_TRUE(compiled.swf.empty()) << c.font;
    EXPECT_NE(compiled.error.find(c.expected), std::string::npos) << compiled.error;
  }
}

// The four faces share one name and differ only in style, so exporting them under the bare name
// would make them collide.
TEST(Fonts, EachFaceOfAFamilyIsExportedUnderItsOwnName)
{
  testsupport::ScratchFolder folder;
  std::string objects, exports;
  // Style and file. The style also serves as the object id, which ties each export to its font.
  const std::vector<std::pair<std::string, std::string>> faces = {
      {"regular", "DejaVuSans.ttf"}, {"bold", "DejaVuSans-Bold.ttf"}, {"italic", "DejaVuSans-Oblique.ttf"}, {"boldItalic", "DejaVuSans-BoldOblique.ttf"}};
  for (const auto& [style, file] : faces) {
    objects += "<font id=\"" + style + "\" src=\"" + kFonts + file + "\" chars=\"Ab\" name=\"fnt__1_0\" style=\"" + style + "\"/>";
    exports += "<export objectId=\"" + style + "\"/>";
  }
  const CompileResult compiled = CompileText(
      folder, "<movie compressed=\"0\"><objects>" + objects + "</objects><layers><layer><frame index=\"0\">" + exports +
                  "</frame></layer></layers></movie>");
  ASSERT_EQ(compiled.error, "");
  const Json back = ReadBack(folder, compiled.swf);
  const auto fonts = TagsNamed(back["tags"], "DefineFont3");
  ASSERT_EQ(fonts.size(), 4u);
  // An export carries just a name and an id, so the flags are collected by id here to tell which
  // face an export points to.
  std::map<int, std::pair<int, int>> styleOf;  // id: bold, italic
  for (const Json& f : fonts) {
    EXPECT_EQ(f["fontName"], "fnt__1_0") << "text asks for the family's name with a style";
    styleOf[f["id"]] = {f["bold"], f["italic"]};
  }
  const auto assets = TagsNamed(back["tags"], "ExportAssets").at(0)["assets"];
  std::map<std::string, std::pair<int, int>> exported;
  // at() throws when an exported id belongs to none of the four fonts, so a wrong id cannot pass
  // as an empty entry.
  for (const Json& a : assets) exported[a["name"]] = styleOf.at(a["id"]);
  // The regular face keeps the bare name and the others add an underscore and their style, as in
  // fnt__1_0_bold.
  EXPECT_EQ(exported, (std::map<std::string, std::pair<int, int>>{
                          {"fnt__1_0", {0, 0}}, {"fnt__1_0_bold", {1, 0}}, {"fnt__1_0_italic", {0, 1}}, {"fnt__1_0_boldItalic", {1, 1}}}));
}

// An HTML text field: its text exactly as written, drawn with the embedded font it names, and
// the bold and italic faces of that font's name in the movie for the runs that ask for them.
TEST(HtmlText, KeepsItsTextAndUsesTheEmbeddedFaces)
{
  testsupport::ScratchFolder folder;
  // Mixes markup, an escaped ampersand, quotes and characters outside ASCII, all of which must
  // come back unchanged.
  const std::string html = "<p align=\"left\"><font face=\"fnt__1_0\" size=\"14\">Plain <b>bold</b> <i>italic</i> \u263A \u4E2D\u6587 &amp; \"q\"</font></p>";
  // None of the fonts lists the smile or the two Chinese characters in chars, so the text has to
  // be kept even where no glyph was requested for it.
  const std::string fonts = "<font id=\"r\" src=\"" + kSans + "\" chars=\"Plainbodtc\" name=\"fnt__1_0\" style=\"regular\"/>"
                            "<font id=\"b\" src=\"" + kFonts + "DejaVuSans-Bold.ttf\" chars=\"bold\" name=\"fnt__1_0\" style=\"bold\"/>"
                            "<font id=\"i\" src=\"" + kFonts + "DejaVuSans-Oblique.ttf\" chars=\"italic\" name=\"fnt__1_0\" style=\"italic\"/>";
  // CDATA stops the XML reader from treating the HTML as elements or resolving &amp;. The bold and
  // italic faces are exported, while the regular one is referred to only through fontId.
  const CompileResult compiled = CompileText(
      folder, "<movie compressed=\"0\"><objects>" + fonts +
                  "<htmlText id=\"t\" x=\"10\" y=\"20\" width=\"201\" height=\"40\" color=\"#102030\" fontId=\"r\" fontSize=\"14\" "
                  "multiline=\"1\" wordWrap=\"1\" selectable=\"0\" autoSize=\"1\"><![CDATA[" + html + "]]></htmlText></objects>"
                  "<layers><layer><frame index=\"0\"><export objectId=\"b\"/><export objectId=\"i\"/><show id=\"s\" objectId=\"t\"/>"
                  "</frame></layer></layers></movie>");
  ASSERT_EQ(compiled.error, "");
  const Json back = ReadBack(folder, compiled.swf);
  EXPECT_EQ(back["errors"], Json::array());
  const auto fields = TagsNamed(back["tags"], "DefineEditText");
  ASSERT_EQ(fields.size(), 1u);
  const Json& field = fields[0];
  EXPECT_EQ(field["text"], html);
  EXPECT_EQ(field["HTML"], 1);
  EXPECT_EQ(field["UseOutlines"], 1);
  // The description has no attribute for this, so a field is read-only without asking. NoSelect
  // below is the reverse of selectable="0".
  EXPECT_EQ(field["ReadOnly"], 1);
  EXPECT_EQ(field["NoSelect"], 1);
  EXPECT_EQ(field["Multiline"], 1);
  EXPECT_EQ(field["WordWrap"], 1);
  EXPECT_EQ(field["AutoSize"], 1);
  // Twentieths of a pixel: 14 * 20 = 280.
  EXPECT_EQ(field["fontHeight"], 280);
  // #102030 in decimal is 16, 32, 48, and 255 makes it opaque.
  EXPECT_EQ(field["color"], Json::array({16, 32, 48, 255}));
  // Left, right, top, bottom in twentieths: 10 * 20 = 200, (10 + 201) * 20 = 4220, 20 * 20 = 400,
  // (20 + 40) * 20 = 1200.
  EXPECT_EQ(field["bounds"], Json::array({200, 4220, 400, 1200}));
  // The field's font and the faces its runs ask for, all under the name the HTML uses.
  std::map<std::pair<int, int>, std::string> faces;  // bold, italic: name
  // Stays -1 when no font has the field's id. Otherwise it is bold * 2 + italic: 0 regular, 1
  // italic, 2 bold, 3 both.
  int fieldFont = -1;
  for (const Json& f : TagsNamed(back["tags"], "DefineFont3")) {
    faces[{f["bold"], f["italic"]}] = f["fontName"];
    if (f["id"] == field["fontId"]) fieldFont = f["bold"].get<int>() * 2 + f["italic"].get<int>();
  }
  EXPECT_EQ(fieldFont, 0) << "the field's own font is the regular face";
  // The map is keyed by style, so it shows which styles are present under the name but would not
  // reveal the same style written twice.
  EXPECT_EQ(faces, (std::map<std::pair<int, int>, std::string>{{{0, 0}, "fnt__1_0"}, {{1, 0}, "fnt__1_0"}, {{0, 1}, "fnt__1_0"}}));
}

}  // namespace
}  // namespace velloc_test
