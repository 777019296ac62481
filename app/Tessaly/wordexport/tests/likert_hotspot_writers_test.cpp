// The Likert scale grid (alike in both modes) and the hotspot body: its count line, its picture
// and the hot areas scaled onto the picture in a key.

#include <gtest/gtest.h>

#include <optional>

#include "body_test_support.h"
#include "kmtutils/encoding.h"
#include "picture_files.h"
#include "quiz_slides.h"

namespace {

using namespace libquizdom;
using namespace wordexport_tests;
using wordexport::IWordTable;
using nlohmann::json;

// Each parameterised test builds a slide from a row of its case table, has the exporter write it
// into a Word document, and compares the saved table's texts and XPath results with the row. The
// Likert half writes each case as key and as blank test and demands equal results; the hotspot
// half writes in the mode its case names. For hotspots the picture file, the image and the media
// folder must all be in place before the write. Rows and cells count from 1 in these XPaths, so
// the body row, tr[2], is index 1 in the JSON table.
const std::string kGrid = "/w:document/w:body/w:tbl/w:tr[2]/w:tc/w:tbl";

// --- Likert scale

struct LikertCase {
  const char* what;
  std::vector<std::wstring> labels;
  std::optional<bool> showNumbers;  // unset: the flag is undefined
  std::vector<std::wstring> statements;
  // Starts with the "Statement" cell, so it is one longer than the labels.
  std::vector<std::string> header;
  int upward;  // header cells whose text reads upward
};

// GoogleTest finds this by argument lookup and prints the case's name on a failure; without it the
// struct would be printed as raw bytes.
void PrintTo(const LikertCase& c, std::ostream* os) { *os << c.what; }

// Five and six labels stand on either side of the turn: the cases expect five horizontal headers
// but six upward ones, while six numbers stay horizontal.
const std::vector<std::wstring> kFive = {L"never", L"rarely", L"sometimes", L"often", L"always"};
const std::vector<std::wstring> kSix = {L"none", L"little", L"some", L"much", L"most", L"all"};

// Six upward cells against a header of seven: the "Statement" cell stays horizontal. The unset
// flag must give the same grid as false.
const LikertCase kLikertCases[] = {
    {"five labels horizontal", kFive, false, {L"I read", L"I write"},
     {"Statement", "never", "rarely", "sometimes", "often", "always"}, 0},
    {"six labels upward", kSix, false, {L"I read"}, {"Statement", "none", "little", "some", "much", "most", "all"}, 6},
    {"six numbers horizontal", kSix, true, {L"I read"}, {"Statement", "1", "2", "3", "4", "5", "6"}, 0},
    {"undefined flag shows the labels", kSix, std::nullopt, {L"I read"},
     {"Statement", "none", "little", "some", "much", "most", "all"}, 6},
    {"no statements: the header row only", {L"no", L"yes"}, true, {}, {"Statement", "1", "2"}, 0},
    {"no labels", {}, false, {L"I read"}, {"Statement"}, 0},
};

// What a reader can tell of the grid: its rows' texts, upward cells, bold marks, widths.
struct LikertView {
  std::vector<std::vector<std::string>> rows;
  // The five query results in the order asked; the test reads them by index and also compares the
  // whole list between the modes.
  json xpaths;
};

LikertView WriteLikert(const LikertCase& c, bool show)
{
  // Slides and document are new in each call, so the key and the blank test cannot influence each
  // other.
  CQuizSlides slides;
  CExportDocument doc;
  auto& slide = slides.Slide<ILikertScaleQuestion>(kWordExportLikertScale);
  auto& labels = slide.GetScaleLabels();
  labels.Clear();
  for (const auto& label : c.labels)
    labels.AddLabel(label);
  // Undefined is a state of its own, reached only through the reset; setting false would not cover
  // that case.
  if (c.showNumbers)
    labels.SetShowNumbersOnScale(*c.showNumbers);
  else
    labels.ResetShowNumbersOnScale();
  slide.GetAnswers().Clear();
  for (const auto& statement : c.statements)
    slide.GetAnswers().AddAnswer(statement);
  const auto body = WriteBody(
      doc, show, [&slide](CWordExporter& e, bool s, IWordTable& t) { e.WriteLikertScale(s, slide, t); }, "likert");
  LikertView view;
  // Without an inner table the rows stay empty, and the caller's row count assertion then fails
  // with a clear message.
  if (body.table.is_array() && body.table.size() > 1 && !body.table[1][0]["tables"].empty())
    for (const auto& row : body.table[1][0]["tables"][0])
      view.rows.push_back(CellTexts(row));
  // In order: upward header cells, header widths, bold spaces below the labels, bordered statement
  // cells, and bold header runs on grey. A count comes back as text with a decimal, such as "6.0".
  view.xpaths = wordml_tests::Probe(
      {"xpath", body.docx, "count(" + kGrid + "/w:tr[1]/w:tc[w:tcPr/w:textDirection/@w:val = 'btLr'])",
       kGrid + "/w:tr[1]/w:tc/w:tcPr/w:tcW/@w:w",
       "count(" + kGrid + "/w:tr[position() > 1]/w:tc[position() > 1]//w:r[w:rPr/w:b and w:t = ' '])",
       "count(" + kGrid + "/w:tr[position() > 1]/w:tc[1][w:tcPr/w:tcBorders/w:top/@w:val = 'single'])",
       "count(" + kGrid + "/w:tr[1]//w:r[w:rPr/w:b and w:rPr/w:shd/@w:fill = 'D9D9D9'])"});
  return view;
}

using LikertGrids = CCasesWithLanguage<LikertCase>;

TEST_P(LikertGrids, HeaderOfLabelsThenARowPerStatementAlikeInBothModes)
{
  const LikertCase& c = GetParam();
  const LikertView key = WriteLikert(c, true);
  const LikertView blank = WriteLikert(c, false);
  // Must end the test on a mismatch, because the loop below indexes rows[s + 1].
  ASSERT_EQ(key.rows.size(), c.statements.size() + 1);
  EXPECT_EQ(key.rows[0], c.header);
  for (std::size_t s = 0; s < c.statements.size(); ++s) {
    std::vector<std::string> expected(c.labels.size() + 1, " ");
    // Copies each wide character into one char, which holds only while the statements are plain
    // ASCII.
    expected[0] = std::string(c.statements[s].begin(), c.statements[s].end());
    EXPECT_EQ(key.rows[s + 1], expected);
  }
  ASSERT_TRUE(key.xpaths.is_array() && key.xpaths.size() == 5);
  EXPECT_EQ(key.xpaths[0], json::array({std::to_string(c.upward) + ".0"}));
  // Equal widths: each cell within a twip of the others.
  const auto& widths = key.xpaths[1];
  ASSERT_EQ(widths.size(), c.labels.size() + 1);
  for (const auto& width : widths)
    EXPECT_NEAR(std::stod(width.get<std::string>()), std::stod(widths[0].get<std::string>()), 1.0);
  // Two statements under five labels give 10 marks, so "10.0" is expected; without statements or
  // labels it is "0.0".
  const std::size_t marks = c.statements.size() * c.labels.size();
  EXPECT_EQ(key.xpaths[2], json::array({std::to_string(marks) + ".0"})) << "bold spaces under the labels";
  EXPECT_EQ(key.xpaths[3], json::array({std::to_string(c.statements.size()) + ".0"})) << "statements bordered";
  EXPECT_EQ(key.xpaths[4], json::array({std::to_string(c.labels.size() + 1) + ".0"})) << "headers";

  // The key has been checked in full by now, so equality carries all those checks over to the
  // blank test.
  EXPECT_EQ(blank.rows, key.rows);
  EXPECT_EQ(blank.xpaths, key.xpaths);
}

// The test names come from the cases' texts, and GoogleTest wants them unique within a suite, so
// two cases must not share a text.
INSTANTIATE_TEST_SUITE_P(Scales, LikertGrids, testing::ValuesIn(kLikertCases),
                         [](const testing::TestParamInfo<LikertCase>& info) { return CaseName(info.param.what); });

// --- Hotspots

constexpr double kEmuPerPoint = 12700;
// An inch is 72 points or 2.54 cm, which makes about 28.35 points to the centimetre.
constexpr double kPointsPerCm = 72 / 2.54;

struct Box {
  double left, top, width, height;  // points
};

struct HotspotCase {
  const char* what;
  bool show;
  int pictureWidth, pictureHeight;  // pixels; 0: no picture
  // Width of the coordinate space the areas are given in. The scale is the drawn picture width
  // over this: 400 pixels are drawn 300 points wide, so a space of 400 gives 0.75 and one of 200
  // gives 1.5. Unset leaves the width undefined.
  std::optional<double> areaSpaceWidth;
  std::function<void(IHotspotAnswers&)> addAreas;
  // Counts every stored area, also those that are not drawn: five areas with three unreadable
  // outlines still read 5.
  const char* countLine;
  std::vector<Box> shapes;     // where each drawn shape lands, in stored order
  std::vector<std::string> presets;  // of the rectangles and ovals
  // The first point is only the start, so an outline of three points adds two segments; the
  // closing side is not counted.
  int freeformSegments;        // straight segments of all freeforms
  std::size_t leftOut;         // areas reported as not drawn
};

void PrintTo(const HotspotCase& c, std::ostream* os) { *os << c.what; }

// At the scale of 0.75 this lands at left 30, top 15, width 60, height 45.
void Rectangle4020(IHotspotAnswers& areas) { areas.AddRectangle(40, 20, 80, 60); }

// The 1600-pixel picture is fitted to 16 cm: its areas scale by 16 cm / 1600.
constexpr double kFitted = 16 * kPointsPerCm / 1600;

const HotspotCase kHotspotCases[] = {
    {"rectangle scaled by 0.75", true, 400, 300, 400.0, Rectangle4020, "Number of hot areas: 1",
     {{30, 15, 60, 45}}, {"rect"}, 0, 0},
    {"picture fitted to 16 by 9 cm, areas with it", true, 1600, 900, 1600.0,
     [](IHotspotAnswers& a) { a.AddOval(160, 90, 800, 450); }, "Number of hot areas: 1",
     {{160 * kFitted, 90 * kFitted, 800 * kFitted, 450 * kFitted}}, {"ellipse"}, 0, 0},
    {"freeform: its box places it", true, 400, 300, 200.0,
     [](IHotspotAnswers& a) { a.AddFreeform(100, 50, 40, 20, L"0,0;10,0;5,10;"); }, "Number of hot areas: 1",
     {{150, 75, 60, 30}}, {}, 2, 0},
    {"freeforms in every written form, one shape each", true, 400, 300, 400.0,
     [](IHotspotAnswers& a) {
       // The same triangle with points parted by spaces, semicolons, semicolons with spaces and a
       // trailing one, and line breaks. Each gives two segments, hence 8, and a box of 50 x 60
       // scaled to 37.5 x 45.
       a.AddFreeform(0, 0, 50, 60, L"0,0 50,0 25,60");
       a.AddFreeform(0, 0, 50, 60, L"0,0;50,0;25,60");
       a.AddFreeform(0, 0, 50, 60, L"0,0; 50,0; 25,60;");
       a.AddFreeform(0, 0, 50, 60, L"0, 0\n50, 0\n25, 60");
     },
     "Number of hot areas: 4", {{0, 0, 37.5, 45}, {0, 0, 37.5, 45}, {0, 0, 37.5, 45}, {0, 0, 37.5, 45}}, {}, 8, 0},
    {"freeform of one point: only its start", true, 400, 300, 400.0,
     [](IHotspotAnswers& a) { a.AddFreeform(8, 4, 4, 4, L"5,5;"); }, "Number of hot areas: 1", {{6, 3, 3, 3}}, {}, 0,
     0},
    {"unreadable outlines are reported, not drawn", true, 400, 300, 400.0,
     [](IHotspotAnswers& a) {
       // The readable rectangle and oval enclose the unreadable outlines, which shows that drawing
       // goes on after them.
       a.AddRectangle(0, 0, 40, 40);
       a.AddFreeform(0, 0, 10, 10, L"");
       a.AddFreeform(0, 0, 10, 10, L";abc;1,");
       // Two good points do not save an outline whose third cannot be read; the whole area is left
       // out.
       a.AddFreeform(0, 0, 10, 10, L"0,0;10,0;x,3");
       a.AddOval(100, 100, 20, 20);
     },
     "Number of hot areas: 5", {{0, 0, 30, 30}, {75, 75, 15, 15}}, {"rect", "ellipse"}, 0, 3},
    {"blank test draws no shapes", false, 400, 300, 400.0, Rectangle4020, "Number of hot areas: 1", {}, {}, 0, 0},
    {"blank test needs no width", false, 400, 300, std::nullopt, Rectangle4020, "Number of hot areas: 1", {}, {}, 0,
     0},
    {"no picture: no shapes", true, 0, 0, 400.0, Rectangle4020, "Number of hot areas: 1", {}, {}, 0, 0},
    {"picture width 0: no shapes", true, 400, 300, 0.0, Rectangle4020, "Number of hot areas: 1", {}, {}, 0, 0},
    {"negative picture width: no shapes", true, 400, 300, -400.0, Rectangle4020, "Number of hot areas: 1", {}, {},
     0, 0},
};

using HotspotBodies = CCasesWithLanguage<HotspotCase>;

// A new hotspot question of the quiz with the case's picture, width and areas.
IHotspotQuestion& MakeHotspot(CQuizSlides& slides, CExportDocument& doc, int width, int height,
                              std::optional<double> areaSpaceWidth, const std::function<void(IHotspotAnswers&)>& add)
{
  auto& slide = slides.Quiz().GetQuestions().AddHotspotQuestion();
  auto& areas = slide.GetAnswers();
  const auto media = doc.folder.path() / "media";
  std::filesystem::create_directories(media);
  // A width of 0 writes no file and sets no image, which is how a case asks for a question without
  // a picture.
  if (width > 0) {
    // The file is written under the image's own source name, since that is the name the exporter
    // looks up in the media folder.
    auto& image = slides.Quiz().GetAssets().GetImages().GetItem(0);
    wordml_tests::WritePicture(media / image.GetSource(), width, height, 0xFF3060C0u);
    areas.SetImage(&image);
  }
  // Skipping the call leaves the width undefined, which the error test below depends on.
  if (areaSpaceWidth)
    areas.SetImageWidth(*areaSpaceWidth);
  add(areas);
  // The question belongs to the quiz in `slides`, so `slides` must outlive the returned reference.
  return slide;
}

TEST_P(HotspotBodies, CountLinePictureAndScaledAreas)
{
  const HotspotCase& c = GetParam();
  CQuizSlides slides;
  CExportDocument doc;
  auto& slide = MakeHotspot(slides, doc, c.pictureWidth, c.pictureHeight, c.areaSpaceWidth, c.addAreas);
  doc.exporter.SetParameters(c.show, L"", L"", L"", (doc.folder.path() / "media").wstring() + L"/", L"");
  const auto body = WriteBody(
      doc, c.show, [&slide](CWordExporter& e, bool s, IWordTable& t) { e.WriteHotspots(s, slide, t); }, "hotspot");

  ASSERT_TRUE(body.table.is_array());
  // The question row comes first; the hotspot writer adds the other two.
  ASSERT_EQ(body.table.size(), 3u) << "count line row and picture row";
  EXPECT_EQ(CellTexts(body.table[1]), std::vector<std::string>{c.countLine});
  // Empty text means the picture itself went in; an unreadable one would leave its name in
  // brackets here.
  EXPECT_EQ(CellTexts(body.table[2]), std::vector<std::string>{""});

  const std::string anchorCell = "/w:document/w:body/w:tbl/w:tr[3]/w:tc/w:p";
  const std::string anchors = anchorCell + "//wp:anchor";
  // Results 3 to 6 hold left, top, width and height, one value per shape in document order, so the
  // loop below can read them as 3 + k.
  const json found = wordml_tests::Probe(
      {"xpath", body.docx, "count(" + anchorCell + "//wp:inline)", anchorCell + "//wp:inline/wp:extent/@cx",
       "count(" + anchors + ")", anchors + "/wp:positionH/wp:posOffset/text()",
       anchors + "/wp:positionV/wp:posOffset/text()", anchors + "/wp:extent/@cx", anchors + "/wp:extent/@cy",
       anchors + "//a:prstGeom/@prst", "count(" + anchors + "//a:lnTo)",
       "count(/w:document/w:body/w:tbl/w:tr[2]//w:r[w:rPr/w:b and w:rPr/w:shd/@w:fill = 'FFFFFF'])"});
  ASSERT_TRUE(found.is_array() && found.size() == 10);
  EXPECT_EQ(found[0], json::array({c.pictureWidth > 0 ? "1.0" : "0.0"})) << "the picture";
  if (c.pictureWidth > 0) {
    // At its natural 0.75 pt a pixel, or fitted into 16 by 9 cm.
    const double natural = c.pictureWidth * 0.75;
    // The smallest of the natural width, the width at a height of 9 cm, and 16 cm. For 400 x 300
    // pixels these are 300, about 340 and about 454 points, so the picture keeps its natural size.
    const double fitted = std::min({natural, natural * 9 * kPointsPerCm / (c.pictureHeight * 0.75), 16 * kPointsPerCm});
    EXPECT_NEAR(std::stod(found[1][0].get<std::string>()), fitted * kEmuPerPoint, 2 * kEmuPerPoint);
  }
  // Must hold before the loop, which reads one value per expected shape from each list.
  ASSERT_EQ(found[2], json::array({std::to_string(c.shapes.size()) + ".0"}));
  for (std::size_t i = 0; i < c.shapes.size(); ++i) {
    const Box& box = c.shapes[i];
    const double expected[4] = {box.left, box.top, box.width, box.height};
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(std::stod(found[3 + k][i].get<std::string>()), expected[k] * kEmuPerPoint, 0.01 * kEmuPerPoint)
          << "shape " << i << ", value " << k;
  }
  // Freeforms carry no preset geometry, so they add nothing to this list.
  EXPECT_EQ(found[7].get<std::vector<std::string>>(), c.presets);
  EXPECT_EQ(found[8], json::array({std::to_string(c.freeformSegments) + ".0"}));
  EXPECT_EQ(found[9], json::array({"1.0"})) << "the count line is bold on white";
  // Only unreadable outlines count here. Shapes omitted for a blank test, an absent picture or an
  // unusable width are not reported, so those cases expect 0.
  EXPECT_EQ(doc.exporter.GetLeftOut().size(), c.leftOut);
}

INSTANTIATE_TEST_SUITE_P(Areas, HotspotBodies, testing::ValuesIn(kHotspotCases),
                         [](const testing::TestParamInfo<HotspotCase>& info) { return CaseName(info.param.what); });

// The width is needed only to scale shapes, which come last, so the rows written before the
// exception must survive in a document that can still be saved. A blank test with the same
// undefined width does not throw.
TEST(HotspotErrors, UndefinedWidthInAKeyEndsTheWriterAfterTheCountLineAndPicture)
{
  // Lives through the write, because the count line is compared with its English text.
  CInstalledLanguage language;
  CQuizSlides slides;
  CExportDocument doc;
  auto& slide = MakeHotspot(slides, doc, 40, 30, std::nullopt, Rectangle4020);
  doc.exporter.SetParameters(true, L"", L"", L"", (doc.folder.path() / "media").wstring() + L"/", L"");
  // The table is made by hand here, so that the exception can be caught around the writer alone
  // and the document saved afterwards.
  auto table = doc.AddQuestionTable();
  EXPECT_THROW(doc.exporter.WriteHotspots(true, slide, *table), std::logic_error);
  const auto docx = doc.Save("partial");
  wordml_tests::ExpectXpaths(docx, {{"count line", "/w:document/w:body/w:tbl/w:tr[2]//w:t/text()",
                                     {"Number of hot areas: 1"}},
                                    {"picture", "count(/w:document/w:body/w:tbl/w:tr[3]//wp:inline)", {"1.0"}},
                                    {"no shapes", "count(//wp:anchor)", {"0.0"}}});
}

TEST(HotspotPictures, AMissingOrBrokenPictureIsNamedInItsPlaceAndLeftOut)
{
  CInstalledLanguage language;
  // First no file at all, then a file that starts with the PNG signature but holds no image, so a
  // look at the signature alone would not find it out.
  for (const bool broken : {false, true}) {
    CQuizSlides slides;
    CExportDocument doc;
    auto& slide = slides.Quiz().GetQuestions().AddHotspotQuestion();
    auto& image = slides.Quiz().GetAssets().GetImages().GetItem(0);
    slide.GetAnswers().SetImage(&image);
    // With a valid width and an area a shape would be due, so the count of no drawings below
    // really tests that none is made without its picture.
    slide.GetAnswers().SetImageWidth(10);
    slide.GetAnswers().AddRectangle(1, 1, 2, 2);
    const auto media = doc.folder.path() / "media";
    std::filesystem::create_directories(media);
    const std::string name = kmtutils::WStringToUtf8(image.GetSource());
    if (broken)
      doc.folder.write("media/" + name, "\x89PNG\r\n\x1a\n not really");
    doc.exporter.SetParameters(true, L"", L"", L"", media.wstring() + L"/", L"");
    auto table = doc.AddQuestionTable();
    EXPECT_NO_THROW(doc.exporter.WriteHotspots(true, slide, *table)) << broken;
    // Exactly one entry: the picture is reported, and the area that went undrawn with it is not.
    EXPECT_EQ(doc.exporter.GetLeftOut(), std::vector<std::wstring>{image.GetSource()});
    // Inline pictures and anchored shapes both sit in w:drawing, so one count covers both.
    wordml_tests::ExpectXpaths(doc.Save("named"),
                               {{"count line", "/w:document/w:body/w:tbl/w:tr[2]//w:t/text()",
                                 {"Number of hot areas: 1"}},
                                {"the name in the picture's place", "/w:document/w:body/w:tbl/w:tr[3]//w:t/text()",
                                 {"[" + name + "] "}},
                                {"no picture, no shapes", "count(//w:drawing)", {"0.0"}}});
  }
}

}  // namespace
