// The whole export of a real quiz file: the all-kinds quiz opened by the publishing core, as
// the editor leaves it, exported as an answer key and as a blank test, and read back by
// python-docx and LibreOffice.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>

#include "body_test_support.h"
#include "export_fakes.h"
#include "kmtutils/encoding.h"
#include "libLumbrel/core.h"
#include "libLumbrel/temp_base_folder.h"
#include "libzip/unzipper.h"
#include "publish/word_export_kind.h"
#include "testsupport/quiz_archive_builder.h"
#include "testsupport/run_program.h"
#include "wordml/wordml.h"

namespace {

namespace fs = std::filesystem;
using namespace libquizdom;
using namespace wordexport_tests;

// Rows of the feedback table of an answer key by kind, with graded feedback on and survey
// feedback off, as the quiz sets them; 0: no table.
constexpr int kFeedbackRows[kWordExportKindCount] = {
    2, 2, 3, 2, 3, 3, 2, 3, 3, 3,  // true/false .. word bank
    0, 3,                          // essay, hotspot
    0, 0, 0, 0, 0, 0, 0, 0, 0,     // Likert scale .. which word
    1,                             // blank slide, when its feedback text is not empty
    0, 0};

class AllKindsExport : public ::testing::Test, protected CRecordingHost {
protected:
  // ffmpeg runs once for the suite.
  static void SetUpTestSuite()
  {
    folder_ = std::make_unique<testsupport::ScratchFolder>();
    archive_ = testsupport::BuildAllKindsQuizArchive(folder_->path());
  }
  static void TearDownTestSuite() { folder_.reset(); }

  AllKindsExport()
  {
    libLumbrel::TempBaseFolder() = (scratch.path() / "base").wstring();
    core = std::make_unique<libLumbrel::CCore>();
    // The editor's work folder: the quiz's files, its media among them.
    fs::copy_file(archive_.file, quizFile);
    libzip::CUnzipper unzipper(quizFile.wstring());
    if (!unzipper.ExtractAll(work.wstring(), 0))
      throw std::runtime_error("the quiz does not extract");
    core->OpenQuiz(quizFile.wstring());
  }
  ~AllKindsExport() override
  {
    core.reset();
    libLumbrel::TempBaseFolder() = savedBase_;
  }

  // Exports in the mode to "<out>/<name>.docx".
  fs::path Export(bool showAnswers, const std::string& name)
  {
    CWordExporter exporter(core.get(), &manager, wordml::CreateApplication);
    const fs::path output = scratch.path() / "out" / name;
    exporter.SetParameters(showAnswers, output.wstring(), L"All kinds", L"Passing score####80%####Time limit####none",
                           work.wstring() + L"/", L"1####3");
    exporter.Export(owner, &listener);
    return fs::path(output.string() + ".docx");
  }

  static std::unique_ptr<testsupport::ScratchFolder> folder_;
  static testsupport::AllKindsQuizArchive archive_;

  CInstalledLanguage language;
  testsupport::ScratchFolder scratch;
  const fs::path quizFile = scratch.path() / "quiz.quiz";
  const fs::path work = scratch.path() / "work";
  std::unique_ptr<libLumbrel::CCore> core;

private:
  std::wstring savedBase_ = libLumbrel::TempBaseFolder();
};

std::unique_ptr<testsupport::ScratchFolder> AllKindsExport::folder_;
testsupport::AllKindsQuizArchive AllKindsExport::archive_;

// Checks the body of one document: title, settings, then every slide's question table in
// quiz order with its information line, followed in the key by its feedback table.
void ExpectDocumentOrder(const nlohmann::json& blocks, const IQuiz& quiz, bool showAnswers)
{
  std::vector<const nlohmann::json*> tables;
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(blocks[0]["text"], "All kinds");
  for (const auto& block : blocks)
    if (block["kind"] == "tbl")
      tables.push_back(&block["rows"]);
  ASSERT_FALSE(tables.empty());
  EXPECT_EQ(CellTexts((*tables[0])[0]), (std::vector<std::string>{"Setting", "Value"}));
  EXPECT_EQ(tables[0]->size(), 3u);

  const auto& slides = quiz.GetQuestions();
  std::size_t t = 1;
  for (std::uint32_t i = 0; i < slides.GetCount(); ++i) {
    const IBasicSlide& slide = slides.GetItem(i);
    const int kind = GetWordExportQuestionKind(slide);
    SCOPED_TRACE(testing::Message() << "slide " << i + 1 << ", " << TypeName(kind));
    ASSERT_LT(t, tables.size());
    const std::string title = (*tables[t])[0][0]["text"];
    ++t;
    EXPECT_EQ(title.rfind("Question " + std::to_string(i + 1) + ". ", 0), 0u) << title;
    const bool graded = dynamic_cast<const IGradedQuestion*>(&slide) != nullptr;
    // The type's own words ("Numeric" of "Numeric (survey)"), and no parentheses nested.
    const std::string type = TypeName(kind);
    const std::string info = "\n(Type: " + type.substr(0, type.find(" ("));
    const std::size_t at = title.find(info);
    ASSERT_NE(at, std::string::npos) << title;
    const std::string line = title.substr(at + 1);
    EXPECT_EQ(line.find('(', 1), std::string::npos) << line;
    EXPECT_EQ(line.back(), ')') << line;
    EXPECT_EQ(line.find(", points: ") != std::string::npos, graded) << line;

    int rows = showAnswers && slide.GetFeedbackType() != kFeedbackTypeNone ? kFeedbackRows[kind] : 0;
    if (const auto* blank = dynamic_cast<const IBlankSlide*>(&slide); blank && blank->GetAnswerFeedback().GetText().empty())
      rows = 0;
    if (rows == 0)
      continue;
    ASSERT_LT(t, tables.size());
    EXPECT_EQ(tables[t]->size(), static_cast<std::size_t>(rows));
    const std::string label = (*tables[t])[0][0]["text"];
    EXPECT_EQ(label, rows == 1 ? "Feedback" : "Correct");
    ++t;
  }
  EXPECT_EQ(t, tables.size()) << "tables after the last question";
}

TEST_F(AllKindsExport, KeyAndBlankTestOpenInPythonDocxAndLibreOfficeWithTheFooterOnEveryPage)
{
  const fs::path key = Export(true, "key");
  const fs::path blank = Export(false, "blank");
  EXPECT_TRUE(box.Calls().empty()) << kmtutils::WStringToUtf8(box.Calls().empty() ? L"" : box.Calls()[0].text);
  EXPECT_EQ(EventsStartingWith(log, "finish").size(), 2u);
  ASSERT_TRUE(fs::exists(key));
  ASSERT_TRUE(fs::exists(blank));

  const IQuiz& quiz = core->GetCurrentQuiz().GetQuizDocument();
  ASSERT_EQ(quiz.GetQuestions().GetCount(), static_cast<std::uint32_t>(kWordExportKindCount));
  for (const auto& [docx, showAnswers] : {std::pair{key, true}, std::pair{blank, false}}) {
    SCOPED_TRACE(docx.filename().string());
    const auto read = wordml_tests::Probe({"read", docx.string()});
    ASSERT_TRUE(read.is_object()) << "python-docx opens it";
    EXPECT_EQ(read["footer"], "Created with Free Examora");
    ExpectDocumentOrder(wordml_tests::Probe({"body", docx.string()}), quiz, showAnswers);
  }

  // The first slide's own points and attempts.
  const auto keyTables = wordml_tests::Probe({"read", key.string()})["tables"];
  EXPECT_NE(keyTables[1][0][0]["text"].get<std::string>().find("(Type: Multiple choice, points: 10, attempts: 2)"),
            std::string::npos);
  // Its feedbacks are marked plain in the quiz file: the teacher reads them as written.
  ASSERT_GE(keyTables.size(), 3u);
  EXPECT_EQ(CellTexts(keyTables[2][0]), (std::vector<std::string>{"Correct", "Right"}));
  EXPECT_EQ(CellTexts(keyTables[2][1]), (std::vector<std::string>{"Incorrect", "Wrong"}));

  // LibreOffice lays both out; every page carries the footer.
  fs::copy_file(key, scratch.path() / "key.docx");
  fs::copy_file(blank, scratch.path() / "blank.docx");
  ASSERT_EQ(wordml_tests::ConvertWithLibreOffice(scratch, "pdf", {"key.docx", "blank.docx"}), 0);
  for (const char* pdf : {"key.pdf", "blank.pdf"}) {
    SCOPED_TRACE(pdf);
    std::string text;
    ASSERT_EQ(testsupport::RunProgram({"pdftotext", "-layout", (scratch.path() / pdf).string(), "-"}, &text), 0);
    std::vector<std::string> pages;
    std::size_t start = 0;
    for (std::size_t feed; (feed = text.find('\f', start)) != std::string::npos; start = feed + 1)
      pages.push_back(text.substr(start, feed - start));
    EXPECT_GT(pages.size(), 1u);
    for (std::size_t p = 0; p < pages.size(); ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      EXPECT_NE(pages[p].find("Created with Free Examora"), std::string::npos);
      // A question's heading never ends a page apart from its question.
      std::istringstream lines(pages[p]);
      std::string line, last;
      for (std::string text; std::getline(lines, text);)
        if (text.find_first_not_of(" \t") != std::string::npos && text.find("Created with Free Examora") == std::string::npos)
          last = text;
      EXPECT_FALSE(std::regex_match(last, std::regex(R"(\s*Question \d+\.\s*)"))) << last;

      // Nothing is drawn right of the right margin (45 pt from the page's edge), a point
      // of anti-aliasing allowed.
      wordml_tests::CPage page;
      ASSERT_TRUE(wordml_tests::RenderPage(scratch.path() / pdf, true, page, 72, static_cast<int>(p) + 1));
      const wordml_tests::CBox margin{page.width - 45 + 2, 0, page.width - 1, page.height - 1};
      const auto overhang = wordml_tests::FindBox(page, margin, [&](int x, int y) { return page.Dark(x, y); });
      EXPECT_TRUE(overhang.Empty()) << "dark pixels from x " << overhang.left << ", y " << overhang.top << " to y "
                                    << overhang.bottom;
    }
  }
}

// The quiz file is no longer a quiz when the export opens it again: the export fails with its
// box after the one Finish, and the file is left as it is.
TEST_F(AllKindsExport, AQuizFileThatNoLongerOpensEndsInTheErrorBox)
{
  const std::string damaged = "no longer a quiz";
  scratch.write("quiz.quiz", damaged);
  Export(true, "damaged");
  EXPECT_EQ(Ends(), (EventLog{"finish", "box"}));
  EXPECT_TRUE(EventsStartingWith(log, "operation Exporting question ").empty());
  EXPECT_EQ(testsupport::ScratchFolder::read(quizFile), damaged);
  // The core keeps the quiz it had.
  EXPECT_EQ(core->GetCurrentQuiz().GetQuizDocument().GetQuestions().GetCount(),
            static_cast<std::uint32_t>(kWordExportKindCount));
}

}  // namespace
