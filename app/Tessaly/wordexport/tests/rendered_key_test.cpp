// The answer key and the blank test as a reader sees them: laid out by LibreOffice and
// rendered, the key shows its correct answers in green and the blank test shows no green.

#include <gtest/gtest.h>

#include "body_test_support.h"
#include "picture_files.h"
#include "quiz_slides.h"

namespace {

using namespace libquizdom;
using namespace wordexport_tests;

// Every question table of the test quiz's gap and choice kinds, in one document.
void WriteQuiz(CExportDocument& doc, bool showAnswers)
{
  CQuizSlides slides;
  auto& exporter = doc.exporter;
  // The quiz's pictures, grey, in the media folder.
  const auto media = doc.folder.path() / "media";
  std::filesystem::create_directories(media);
  const auto& images = slides.Quiz().GetAssets().GetImages();
  for (std::uint32_t i = 0; i < images.GetCount(); ++i)
    wordml_tests::WritePicture(media / images.GetItem(i).GetSource(), 16, 16, 0xFF808080u);
  exporter.SetParameters(showAnswers, L"", L"", L"", media.wstring() + L"/", L"");
  exporter.WriteMultipleResponse(showAnswers, slides.Slide<IMultipleResponseQuestion>(kWordExportMultipleResponse),
                                 *doc.AddQuestionTable());
  exporter.WriteAcceptedAnswers(showAnswers, slides.Slide<ITypeInQuestion>(kWordExportTypeIn), *doc.AddQuestionTable());
  exporter.WriteNumericAnswers(showAnswers, slides.Slide<INumericQuestion>(kWordExportNumeric), *doc.AddQuestionTable());
  exporter.WriteFillInTheBlank(showAnswers, slides.Slide<IFillInTheBlankQuestion>(kWordExportFillInTheBlank),
                               *doc.AddQuestionTable());
  exporter.WriteMultipleChoiceText(showAnswers,
                                   slides.Slide<IMultipleChoiceTextQuestion>(kWordExportMultipleChoiceText),
                                   *doc.AddQuestionTable());
  exporter.WriteWhichWord(showAnswers, slides.Slide<IWhichWordQuestion>(kWordExportWhichWord), *doc.AddQuestionTable());
  exporter.WriteWordBank(showAnswers, slides.Slide<IWordBankQuestion>(kWordExportWordBank), *doc.AddQuestionTable());
}

int GreenPixels(const wordml_tests::CPage& page)
{
  static const int kGreen[3] = {0, 128, 0};
  int count = 0;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      count += page.Near(x, y, kGreen, 20) ? 1 : 0;
  return count;
}

TEST(RenderedKey, GreenAnswersInTheKeyNoneInTheBlankTest)
{
  CInstalledLanguage language;
  CExportDocument key, blank;
  WriteQuiz(key, true);
  WriteQuiz(blank, false);
  key.Save("key");
  blank.document->Save((key.folder.path() / "blank.docx").wstring());
  ASSERT_EQ(wordml_tests::ConvertWithLibreOffice(key.folder, "pdf", {"key.docx", "blank.docx"}), 0);

  wordml_tests::CPage keyPage, blankPage;
  ASSERT_TRUE(wordml_tests::RenderPage(key.folder.path() / "key.pdf", false, keyPage, 150));
  ASSERT_TRUE(wordml_tests::RenderPage(key.folder.path() / "blank.pdf", false, blankPage, 150));
  EXPECT_GT(GreenPixels(keyPage), 20);
  EXPECT_EQ(GreenPixels(blankPage), 0);
}

}  // namespace
