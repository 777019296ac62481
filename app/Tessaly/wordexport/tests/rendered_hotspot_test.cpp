// The hot areas as a reader sees them: laid out by LibreOffice and rendered at a pixel a
// point, the key's tint lies on the picture where the area lies, and the blank test has none.

#include <gtest/gtest.h>

#include "body_test_support.h"
#include "picture_files.h"
#include "quiz_slides.h"

namespace {

using namespace libquizdom;
using namespace wordexport_tests;
using wordml_tests::CPage;
using wordml_tests::FindBox;

// The picture's colour, and the hot-area green at 70 % transparency over it.
constexpr int kPicture[3] = {48, 96, 192};
constexpr int kTint[3] = {34, 113, 134};

void WriteHotspotDocument(CExportDocument& doc, CQuizSlides& slides, bool showAnswers)
{
  const auto media = doc.folder.path() / "media";
  std::filesystem::create_directories(media);
  auto& image = slides.Quiz().GetAssets().GetImages().GetItem(0);
  wordml_tests::WritePicture(media / image.GetSource(), 400, 300, 0xFF3060C0u);
  auto& slide = slides.Quiz().GetQuestions().AddHotspotQuestion();
  slide.GetAnswers().SetImage(&image);
  slide.GetAnswers().SetImageWidth(400);
  // 0.75 pt a picture unit: 30, 15, 60 x 45 pt.
  slide.GetAnswers().AddRectangle(40, 20, 80, 60);
  doc.exporter.SetParameters(showAnswers, L"", L"", L"", media.wstring() + L"/", L"");
  doc.exporter.WriteHotspots(showAnswers, slide, *doc.AddQuestionTable());
}

TEST(RenderedHotspot, TintLiesOnThePictureAtTheScaledBox)
{
  CInstalledLanguage language;
  CQuizSlides keySlides, blankSlides;
  CExportDocument key, blank;
  WriteHotspotDocument(key, keySlides, true);
  WriteHotspotDocument(blank, blankSlides, false);
  key.Save("key");
  blank.document->Save((key.folder.path() / "blank.docx").wstring());
  ASSERT_EQ(wordml_tests::ConvertWithLibreOffice(key.folder, "pdf", {"key.docx", "blank.docx"}), 0);

  CPage keyPage, blankPage;
  ASSERT_TRUE(wordml_tests::RenderPage(key.folder.path() / "key.pdf", false, keyPage));
  ASSERT_TRUE(wordml_tests::RenderPage(key.folder.path() / "blank.pdf", false, blankPage));

  const auto picture = FindBox(keyPage, [&](int x, int y) { return keyPage.Near(x, y, kPicture, 20); });
  ASSERT_FALSE(picture.Empty()) << "the picture is on the page";
  EXPECT_NEAR(picture.Width(), 300, 2);
  EXPECT_NEAR(picture.Height(), 225, 2);

  const auto tint = FindBox(keyPage, [&](int x, int y) { return keyPage.Near(x, y, kTint, 20); });
  ASSERT_FALSE(tint.Empty()) << "the area is tinted";
  EXPECT_NEAR(tint.left - picture.left, 30, 2);
  EXPECT_NEAR(tint.top - picture.top, 15, 2);
  EXPECT_NEAR(tint.right + 1 - picture.left, 90, 2);
  EXPECT_NEAR(tint.bottom + 1 - picture.top, 60, 2);

  const auto blankPicture = FindBox(blankPage, [&](int x, int y) { return blankPage.Near(x, y, kPicture, 20); });
  EXPECT_FALSE(blankPicture.Empty()) << "the blank test shows the picture";
  const auto blankTint = FindBox(blankPage, [&](int x, int y) { return blankPage.Near(x, y, kTint, 20); });
  EXPECT_TRUE(blankTint.Empty()) << "and no tint";
}

}  // namespace
