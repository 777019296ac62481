// Hot-area shapes anchored in a table cell: their DrawingML as XPath finds it, and the
// requests that are refused.

#include <gtest/gtest.h>

#include "sample_documents.h"
#include "testsupport/scratch_folder.h"
#include "wordml/wordml.h"

namespace {

using namespace wordexport;
using nlohmann::json;
using wordml_tests::Probe;

// Reads the saved file back, so the expectations hold for the written XML and not for the objects
// in memory. Lengths come out in EMU, 12700 to a point: a left offset of 381000 is 30 pt, a width
// of 762000 is 60 pt and the 1.5 pt line is 19050.
TEST(DrawingShapes, XmlCarriesKindsFillLineAndPlacement)
{
  testsupport::ScratchFolder folder;
  auto word = wordml::CreateApplication();
  const auto picture = wordml_tests::WritePicture(folder.path() / "white.png", 400, 200, 0xFFFFFFFFu);
  const auto path = folder.path() / "shapes.docx";
  wordml_tests::BuildShapesDocument(*word, picture)->Save(path.wstring());

  // Queries that start here match only anchors inside a table cell; a shape anchored in the body
  // text would drop out of their counts and lists.
  const std::string anchors = "//w:tc//wp:anchor";
  // Values stand in document order, one per shape. The freeform has no prstGeom, so the presets
  // list two. XPath counts are floating-point numbers, hence "3.0". Alpha is opacity in
  // thousandths of a percent: a transparency of 0.7 leaves (1 - 0.7) * 100000 = 30000.
  const std::vector<wordml_tests::CXpathCase> cases = {
      {"three shapes anchored in the cell", "count(" + anchors + ")", {"3.0"}},
      {"presets", anchors + "//a:prstGeom/@prst", {"rect", "ellipse"}},
      {"one freeform", "count(" + anchors + "//a:custGeom)", {"1.0"}},
      {"its start", "count(//a:custGeom//a:moveTo)", {"1.0"}},
      {"its segments", "count(//a:custGeom//a:lnTo)", {"2.0"}},
      {"triangle points", "//a:custGeom//a:pt/@x", {"0", "100000", "50000"}},
      {"fill colour", anchors + "//wps:spPr/a:solidFill/a:srgbClr/@val", {"009900", "009900", "009900"}},
      {"transparency 0.7", anchors + "//wps:spPr/a:solidFill/a:srgbClr/a:alpha/@val", {"30000", "30000", "30000"}},
      {"line 1.5 pt", anchors + "//a:ln/@w", {"19050", "19050", "19050"}},
      {"line colour", anchors + "//a:ln/a:solidFill/a:srgbClr/@val", {"009900", "009900", "009900"}},
      {"left offsets", anchors + "/wp:positionH[@relativeFrom='column']/wp:posOffset/text()", {"381000", "1905000", "2667000"}},
      {"top offsets", anchors + "/wp:positionV[@relativeFrom='paragraph']/wp:posOffset/text()", {"190500", "381000", "1143000"}},
      {"sizes", anchors + "/wp:extent/@cx", {"762000", "762000", "762000"}},
      {"heights", anchors + "/wp:extent/@cy", {"571500", "762000", "571500"}},
      {"laid out in the cell", anchors + "/@layoutInCell", {"1", "1", "1"}},
      {"in front of the text", anchors + "/@behindDoc", {"0", "0", "0"}},
      {"not wrapped", "count(" + anchors + "/wp:wrapNone)", {"3.0"}},
      {"unique drawing ids", "count(//wp:docPr[@id = preceding::wp:docPr/@id])", {"0.0"}},
  };
  wordml_tests::ExpectXpaths(path.string(), cases);
}

// A paragraph from some other Word: the stand-in cannot anchor at it.
class CForeignParagraph : public IWordParagraph {
public:
  // The overrides do nothing, since the class has only to satisfy the interface; a refusal then
  // comes from what the paragraph is and not from its content.
  void SetAlignment(int) override {}
  void SetLeftIndent(float) override {}
  void SetSingleLineSpacing() override {}
  void SetSpaceAfter(float) override {}
  void SetTopBorder(bool) override {}
  void SetKeepWithNext(bool) override {}
  void AppendText(const std::wstring&, const CWordFont&) override {}
  void AppendHyperlink(const std::wstring&, const std::wstring&, const std::wstring&, const CWordFont&) override {}
  std::shared_ptr<IWordInlinePicture> AddPicture(const std::wstring&) override { return nullptr; }
  std::wstring GetText() const override { return {}; }
};

// Creating a shape refuses bad values by exception, whereas the setters of an existing shape
// ignore them. The document is saved at the end because a request that threw halfway could still
// have left a drawing behind.
TEST(DrawingShapes, RefusedRequestsThrowAndAddNothing)
{
  auto word = wordml::CreateApplication();
  auto document = word->AddDocument();
  auto anchor = document->GetBody()->GetLastParagraph();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    int type;
    float left, top, width, height;
    std::shared_ptr<IWordParagraph> anchor;
  };
  // Each row has one wrong argument and is otherwise acceptable, so a throw can be put down to
  // that argument. The height limit is 22 * 72 = 1584 pt, which 1600 exceeds.
  const Case cases[] = {
      {"a line, which is no hot area", 20, 0, 0, 10, 10, anchor},
      {"a negative width", kShapeRectangle, 0, 0, -1, 10, anchor},
      {"a height beyond 22 inches", kShapeOval, 0, 0, 10, 1600, anchor},
      {"a left that is not a number", kShapeRectangle, nan, 0, 10, 10, anchor},
      {"no anchor", kShapeRectangle, 0, 0, 10, 10, nullptr},
      {"another Word's paragraph", kShapeRectangle, 0, 0, 10, 10, std::make_shared<CForeignParagraph>()},
  };
  for (const auto& c : cases)
    EXPECT_THROW(document->AddShape(c.type, c.left, c.top, c.width, c.height, c.anchor), std::invalid_argument)
        << c.what;
  EXPECT_THROW(document->BuildFreeform(nan, 0), std::invalid_argument);
  // The start point is good, so the exception has to come from the conversion, where the anchor is
  // first given.
  auto builder = document->BuildFreeform(1, 1);
  EXPECT_THROW(builder->ConvertToShape(std::make_shared<CForeignParagraph>()), std::invalid_argument);

  testsupport::ScratchFolder folder;
  const auto path = folder.path() / "none.docx";
  document->Save(path.wstring());
  EXPECT_EQ(Probe({"xpath", path.string(), "count(//w:drawing)"}), json::parse(R"([["0.0"]])"));
}

// The points (10, 20), (110, 20) and (60, 70) span x from 10 to 110 and y from 20 to 70. In EMU
// that is left 127000, top 254000, width 100 pt = 1270000 and height 50 pt = 635000.
TEST(DrawingShapes, FreeformTakesItsPointsBoundingBoxAndIgnoresBadValues)
{
  testsupport::ScratchFolder folder;
  auto word = wordml::CreateApplication();
  auto document = word->AddDocument();
  auto anchor = document->GetBody()->GetLastParagraph();
  auto builder = document->BuildFreeform(10, 20);
  // If this point were kept, the bounding box would be infinite and there would be no size to
  // write.
  builder->AddLineTo(std::numeric_limits<float>::infinity(), 0);
  builder->AddLineTo(110, 20);
  builder->AddLineTo(60, 70);
  auto shape = builder->ConvertToShape(anchor);
  // Values the setters refuse keep what the points gave.
  shape->SetLeft(2000);
  shape->SetWidth(-3);
  shape->SetFillTransparency(1.5f);
  shape->SetFillColor(kWordColorAutomatic);
  const auto path = folder.path() / "freeform.docx";
  document->Save(path.wstring());
  const json results = Probe({"xpath", path.string(), "//wp:positionH/wp:posOffset/text()", "//wp:positionV/wp:posOffset/text()",
                              "//wp:extent/@cx", "//wp:extent/@cy", "count(//a:lnTo)", "count(//a:close)",
                              "//a:path/@w", "//a:path/@h", "//wps:spPr/a:solidFill/a:srgbClr/@val",
                              "count(//wps:spPr/a:solidFill//a:alpha)", "//a:ln/@w"});
  // Checked before any index is used: a failed probe returns null, whose size is 0, and the
  // lookups below would then read past the end.
  ASSERT_EQ(results.size(), 11u);
  EXPECT_EQ(results[0], json::parse(R"(["127000"])")) << "left: the smallest x, in points";
  EXPECT_EQ(results[1], json::parse(R"(["254000"])"));
  EXPECT_EQ(results[2], json::parse(R"(["1270000"])")) << "width: 100 units";
  EXPECT_EQ(results[3], json::parse(R"(["635000"])"));
  EXPECT_EQ(results[4], json::parse(R"(["2.0"])")) << "the infinite point is dropped";
  // The last point, (60, 70), is not the start, so it is the close element that draws the third
  // side.
  EXPECT_EQ(results[5], json::parse(R"(["1.0"])"));
  // The path has coordinates of its own, 1000 to a unit: 100 units wide gives 100000 and 50 high
  // gives 50000, apart from the extent in EMU.
  EXPECT_EQ(results[6], json::parse(R"(["100000"])"));
  EXPECT_EQ(results[7], json::parse(R"(["50000"])"));
  EXPECT_EQ(results[8], json::parse(R"(["FFFFFF"])")) << "a new shape is white";
  EXPECT_EQ(results[9], json::parse(R"(["0.0"])"));
  EXPECT_EQ(results[10], json::parse(R"(["9525"])")) << "with a 0.75 pt line";
}

}  // namespace
