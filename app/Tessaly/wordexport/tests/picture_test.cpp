// Pictures in cells: fitted into their boxes, before the text, and only from the media folder.

#include <gtest/gtest.h>

#include "export_document.h"
#include "picture_files.h"

namespace {

using namespace wordexport;
using wordexport_tests::CExportDocument;
using wordml_tests::Probe;
using wordml_tests::WritePicture;

// Checks how the exporter puts pictures into table cells, first with FitPicture alone on a fake
// picture, then with real documents. The media tests share a fixture that creates a media folder
// inside the document's own folder and names it to the exporter before a cell is written.
// Placement is checked by saving the document and querying the saved file; sizes come back in EMU
// and are divided by kEmuPerPoint to compare them with points. The refusal tests expect an
// exception, and the one with the fixture also saves the document to show that the refused calls
// left nothing behind.
constexpr std::uint32_t kRed = 0xFFFF0000u;
// An inch is 914400 EMU and 72 points, which makes 12700 EMU a point.
constexpr double kEmuPerPoint = 12700;

// An inline picture that only keeps its size, as Word's does.
class CSizedPicture : public IWordInlinePicture {
public:
  CSizedPicture(float width, float height) : width_(width), height_(height) {}
  float GetWidth() const override { return width_; }
  float GetHeight() const override { return height_; }
  // The setters are independent: a new width leaves the height alone, so a proportional result
  // must come from FitPicture itself.
  void SetWidth(float points) override { width_ = points; }
  void SetHeight(float points) override { height_ = points; }

private:
  float width_, height_;
};

TEST(WordExportPictures, FitShrinksProportionallyIntoTheBoxAndNeverEnlarges)
{
  struct Case {
    const char* what;
    // The fitted size is the natural one times the smallest of 100 / width, 50 / height and 1. For
    // 60 x 150 that is 1/3, giving 20 x 50; for 400 x 100 it is 1/4, giving 100 x 25.
    float width, height, fittedWidth, fittedHeight;
  };
  // Box: 100 x 50 points.
  const Case cases[] = {
      {"inside its box", 80, 40, 80, 40},
      {"exactly the box", 100, 50, 100, 50},
      {"twice as wide, half as high", 200, 25, 100, 12.5f},
      {"three times as high", 60, 150, 20, 50},
      {"too wide and too high", 400, 100, 100, 25},
      {"small", 1, 1, 1, 1},
  };
  CWordExporter exporter(nullptr, nullptr);
  for (const Case& c : cases) {
    // FitPicture changes the picture in place, so each case starts from a new one.
    CSizedPicture picture(c.width, c.height);
    exporter.FitPicture(picture, 100, 50);
    EXPECT_FLOAT_EQ(picture.GetWidth(), c.fittedWidth) << c.what;
    EXPECT_FLOAT_EQ(picture.GetHeight(), c.fittedHeight) << c.what;
  }
}

class WordExportMediaPictures : public ::testing::Test {
protected:
  void SetUp() override
  {
    std::filesystem::create_directories(media_ / "a");
    // The trailing slash matches the one Media() puts between folder and name, so its paths begin
    // with exactly this string.
    doc_.exporter.SetParameters(false, L"", L"", L"", media_.wstring() + L"/", L"");
  }
  // Joins without any check, so that names such as "../x.png" or an empty one reach the exporter
  // as they are.
  std::wstring Media(const std::wstring& name) const { return media_.wstring() + L"/" + name; }

  CExportDocument doc_;
  // Initialised from doc_, so it must stay declared after it.
  std::filesystem::path media_ = doc_.folder.path() / "media";
};

TEST_F(WordExportMediaPictures, ItemPictureStandsBeforeTheTextFittedIntoItsBox)
{
  // 400 x 100 pixels: 300 x 75 points, too wide for 5 x 2 cm.
  WritePicture(media_ / "wide.png", 400, 100, kRed);
  auto table = doc_.AddQuestionTable();
  doc_.exporter.AppendCellItem(*table->GetCell(1, 1), Media(L"wide.png"), L"Danube", 5, 2);
  doc_.exporter.AppendCellItem(*table->GetCell(1, 2), L"", L"No picture", 5, 2);
  const std::string docx = doc_.Save("item");
  wordml_tests::ExpectXpaths(docx, {
                                       {"picture first", "count(//w:tr[1]/w:tc[1]/w:p/w:r[1]/w:drawing)", {"1.0"}},
                                       {"then the text", "//w:tr[1]/w:tc[1]/w:p/w:r[2]/w:t/text()", {"Danube"}},
                                       {"text only", "count(//w:tr[1]/w:tc[2]//w:drawing)", {"0.0"}},
                                   });
  const auto sizes = Probe({"inline", docx});
  // Stops the test here when the count is wrong, since sizes[0] is read next.
  ASSERT_EQ(sizes.size(), 1u);
  // 5 cm are about 141.7 points. At 4 to 1 the height becomes about 35.4 points, below the 56.7 of
  // the 2 cm box, so the width alone decides the scale.
  const double box = doc_.word->CentimetersToPoints(5);
  EXPECT_NEAR(sizes[0][0].get<double>() / kEmuPerPoint, box, 0.01);
  EXPECT_NEAR(sizes[0][1].get<double>() / kEmuPerPoint, box / 4, 0.01);
}

TEST_F(WordExportMediaPictures, ChoicePictureStandsBeforeTheChoiceText)
{
  WritePicture(media_ / "small.png", 40, 20, kRed);
  auto table = doc_.AddQuestionTable();
  doc_.exporter.WriteChoiceRow(true, *table, L"Rhine", Media(L"small.png"), true, false, true);
  const std::string docx = doc_.Save("choice");
  wordml_tests::ExpectXpaths(docx, {
                                       {"marker", "//w:tr[2]/w:tc[1]//w:t/text()", {"(+)"}},
                                       {"picture first", "count(//w:tr[2]/w:tc[2]/w:p/w:r[1]/w:drawing)", {"1.0"}},
                                       {"then the text", "//w:tr[2]/w:tc[2]/w:p/w:r[2]/w:t/text()", {"Rhine"}},
                                   });
  // Small enough for its box: the natural size, 30 x 15 points.
  const auto sizes = Probe({"inline", docx});
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_NEAR(sizes[0][0].get<double>() / kEmuPerPoint, 30, 0.01);
  EXPECT_NEAR(sizes[0][1].get<double>() / kEmuPerPoint, 15, 0.01);
}

TEST_F(WordExportMediaPictures, SourceNamesOutsideTheMediaFolderReadNothingAndThrow)
{
  // Real pictures where each name would lead if it were followed.
  WritePicture(doc_.folder.path() / "x.png", 10, 10, kRed);
  WritePicture(media_ / "a" / "b.png", 10, 10, kRed);
  auto table = doc_.AddQuestionTable();
  // The first name climbs out, the second is an absolute path once the folder is cut off, and the
  // empty one leaves the bare folder. "a/b.png" stays below the media folder and is refused too,
  // so being inside a subfolder is not enough.
  for (const std::wstring name : {L"../x.png", L"/etc/hosts", L"a/b.png", L""}) {
    const std::wstring path = Media(name);
    const std::string shown = testing::PrintToString(name);
    // Operation 0 writes an item cell and 1 a choice row, so both ways in are held to the same
    // rule.
    for (int operation = 0; operation < 2; ++operation) {
      try {
        if (operation == 0)
          doc_.exporter.AppendCellItem(*table->GetCell(1, 1), path, L"item", 5, 2);
        else
          doc_.exporter.WriteChoiceRow(true, *table, L"choice", path, true, false, false);
        ADD_FAILURE() << shown << " was accepted";
      } catch (const std::runtime_error& e) {
        // The message has to contain the refused path, so that a failed export tells which picture
        // it was.
        EXPECT_NE(std::string(e.what()).find(std::filesystem::path(path).string()), std::string::npos)
            << e.what();
      }
    }
  }
  // A path that does not start with the media folder is refused as well.
  EXPECT_THROW(doc_.exporter.AppendCellItem(*table->GetCell(1, 1), (doc_.folder.path() / "x.png").wstring(), L"", 5, 2),
               std::runtime_error);
  const std::string docx = doc_.Save("refused");
  const auto media = Probe({"media", docx});
  ASSERT_TRUE(media.is_object());
  EXPECT_TRUE(media["parts"].empty()) << media.dump();
  const auto read = Probe({"read", docx});
  ASSERT_TRUE(read.is_object());
  // The two rows are those of the new table. The texts "item" and "choice" must be missing as
  // well, so a refused call may not leave half of its work in the table.
  EXPECT_EQ(read["tables"][0].size(), 2u) << "no row was appended";
  for (const auto& row : read["tables"][0])
    for (const auto& cell : row)
      EXPECT_EQ(cell["text"], "");
}

// SetParameters is not called here, so no media folder is set. The full path of an existing
// picture and a bare file name must both be refused.
TEST(WordExportPicturesWithoutMediaFolder, EveryPictureIsRefused)
{
  CExportDocument doc;
  const auto picture = WritePicture(doc.folder.path() / "p.png", 10, 10, kRed);
  auto table = doc.AddQuestionTable();
  EXPECT_THROW(doc.exporter.AppendCellItem(*table->GetCell(1, 1), picture.wstring(), L"", 5, 2), std::runtime_error);
  EXPECT_THROW(doc.exporter.AppendCellItem(*table->GetCell(1, 1), L"p.png", L"", 5, 2), std::runtime_error);
}

}  // namespace
