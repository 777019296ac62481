// The export as its host sees it: the progress reports in order, one Finish on every path, one
// error box after a failure, and what is saved.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "body_test_support.h"
#include "export_fakes.h"
#include "kmtutils/encoding.h"
#include "libquizdom/quiz.h"
#include "picture_files.h"
#include "testsupport/ordinary_user.h"
#include "win32/constants.h"
#include "wordml/wordml.h"

namespace {

namespace fs = std::filesystem;
using namespace wordexport_tests;

// Slides whose bodies need nothing but the slide: an essay, a blank slide and a short answer.
std::unique_ptr<libquizdom::CQuiz> PlainQuiz(int slides)
{
  auto quiz = std::make_unique<libquizdom::CQuiz>(nullptr);
  auto& questions = quiz->GetQuestions();
  for (int i = 0; i < slides; ++i) {
    libquizdom::IBasicSlide* slide = nullptr;
    switch (i % 3) {
    case 0: slide = &questions.AddEssayQuestion(); break;
    case 1: slide = &questions.AddBlankSlide(); break;
    default: slide = &questions.AddShortAnswerQuestion(); break;
    }
    slide->GetDirection().SetText(L"Text of slide " + std::to_wstring(i + 1));
  }
  return quiz;
}

class ExportRun : public ::testing::Test, protected CRecordingHost {
protected:
  // Exports the quiz (null: a quiz that does not open) into `output`, Word from the factory.
  void Export(const libquizdom::IQuiz* quiz, wordexport::WordApplicationFactory factory = wordml::CreateApplication,
              const std::wstring& settingsText = L"Passing score####80%")
  {
    CModelQuizSource source(quiz);
    CWordExporter exporter(source, &manager, std::move(factory));
    exporter.SetParameters(true, output, L"Export test", settingsText, (folder.path() / "media").wstring() + L"/",
                           L"1####0");
    exporter.Export(owner, &listener);
  }

  fs::path Docx() const { return fs::path(output + L".docx"); }

  // The saved document's body blocks in order: "p:<text>" or "tbl:<first cell text>".
  std::vector<std::string> Blocks() const
  {
    std::vector<std::string> blocks;
    for (const auto& block : wordml_tests::Probe({"body", Docx().string()})) {
      if (block["kind"] == "p")
        blocks.push_back("p:" + block["text"].get<std::string>());
      else
        blocks.push_back("tbl:" + block["rows"][0][0]["text"].get<std::string>());
    }
    return blocks;
  }

  CInstalledLanguage language;
  testsupport::ScratchFolder folder;
  std::wstring output = (folder.path() / "out" / "quiz").wstring();
};

TEST_F(ExportRun, ThreeSlidesReportEveryStepThenFinishWithoutABox)
{
  const auto quiz = PlainQuiz(3);
  Export(quiz.get());

  const EventLog expected = {"operation Exporting quiz settings...",
                             "progress 0.05",
                             "operation Exporting questions...",
                             "progress 0.1",
                             "operation Exporting question 1 of 3",
                             "progress 0.366667",
                             "operation Exporting question 2 of 3",
                             "progress 0.633333",
                             "operation Exporting question 3 of 3",
                             "progress 0.9",
                             "operation Saving the document...",
                             "progress 0.9",
                             "progress 1",
                             "operation Export complete",
                             "finish"};
  EXPECT_EQ(log, expected);
  const std::vector<float> fractions = {0.05f,
                                        0.1f,
                                        static_cast<float>(0.1 + 0.8 * 1 / 3.0),
                                        static_cast<float>(0.1 + 0.8 * 2 / 3.0),
                                        static_cast<float>(0.1 + 0.8 * 3 / 3.0),
                                        0.9f,
                                        1.0f};
  EXPECT_EQ(listener.fractions, fractions);
  EXPECT_TRUE(box.Calls().empty());
  ASSERT_TRUE(fs::exists(Docx())) << "the output folder is made and the document saved with .docx";
}

TEST_F(ExportRun, AQuizWithoutSlidesGoesFromQuestionsToTheSave)
{
  const auto quiz = PlainQuiz(0);
  Export(quiz.get());
  EXPECT_TRUE(EventsStartingWith(log, "operation Exporting question ").empty());
  EXPECT_EQ(listener.fractions, (std::vector<float>{0.05f, 0.1f, 0.9f, 1.0f}));
  EXPECT_EQ(log.back(), "finish");
  // Title, the settings table, the empty paragraphs, nothing else.
  const std::vector<std::string> blocks = {"p:Export test", "tbl:Setting", "p:", "p:", "p:"};
  EXPECT_EQ(Blocks(), blocks);
  EXPECT_EQ(wordml_tests::Probe({"read", Docx().string()})["footer"], "Created with Free Examora");
}

TEST_F(ExportRun, OnlyPairsOfSettingItemsMakeASettingsTable)
{
  struct Case {
    const wchar_t* text;
    std::vector<std::vector<std::string>> rows;  // empty: no table
  } const cases[] = {
      {L"", {}},
      {L"Passing score", {}},
      {L"Passing score####80%####Time limit", {}},
      {L"Passing score####80%", {{"Setting", "Value"}, {"Passing score", "80%"}}},
      {L"Passing score####80%####Time limit####none",
       {{"Setting", "Value"}, {"Passing score", "80%"}, {"Time limit", "none"}}},
  };
  const auto quiz = PlainQuiz(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "settings text \"" << kmtutils::WStringToUtf8(c.text) << "\"");
    Export(quiz.get(), wordml::CreateApplication, c.text);
    const auto read = wordml_tests::Probe({"read", Docx().string()});
    ASSERT_TRUE(read.is_object());
    if (c.rows.empty()) {
      EXPECT_TRUE(read["tables"].empty());
      continue;
    }
    ASSERT_EQ(read["tables"].size(), 1u);
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : read["tables"][0])
      rows.push_back(CellTexts(row));
    EXPECT_EQ(rows, c.rows);
    // Bold labels on light grey over plain pairs on white, every border on.
    const std::string header = "//w:body/w:tbl[1]/w:tr[1]/w:tc/w:p/w:r/w:rPr";
    const std::string pairs = "//w:body/w:tbl[1]/w:tr[position() > 1]/w:tc/w:p/w:r/w:rPr";
    wordml_tests::ExpectXpaths(Docx().string(),
                               {{"header background", header + "/w:shd/@w:fill", {"D9D9D9", "D9D9D9"}},
                                {"header bold", "count(" + header + "/w:b)", {"2.0"}},
                                {"pairs not bold", "count(" + pairs + "/w:b)", {"0.0"}},
                                {"table borders", "//w:body/w:tbl[1]/w:tblPr/w:tblBorders/w:top/@w:val", {"single"}}});
  }
}

// A Word that cannot be started, a document that cannot be made, a question that cannot be
// written, a folder that cannot be made and a quiz that does not open: each ends with one
// Finish and one error box over the owner window.
TEST_F(ExportRun, EveryFailureFinishesOnceAndShowsOneBox)
{
  auto wordWithoutDocuments = std::make_shared<CWordWithoutDocuments>();
  // Slide 2 offers a choice whose picture names a file outside the media folder.
  auto badPictureQuiz = PlainQuiz(1);
  {
    auto& picture = badPictureQuiz->GetAssets().GetImages().AddAsset(L"img1", L"../fake.png", 16, 16);
    auto& question = badPictureQuiz->GetQuestions().AddTrueFalseQuestion();
    question.GetDirection().SetText(L"Text of slide 2");
    question.GetAnswers().AddAnswer(L"True").SetImage(&picture);
    badPictureQuiz->GetQuestions().AddEssayQuestion().GetDirection().SetText(L"Text of slide 3");
  }
  const auto goodQuiz = PlainQuiz(2);

  struct Case {
    const char* what;
    std::function<void()> run;
    EventLog expected;  // the log without the progress reports
    std::vector<std::string> blocks;  // of the saved document; empty: nothing saved
  } const cases[] = {
      {"no Word", [&] { Export(goodQuiz.get(), [] { return nullptr; }); }, {"box", "finish"}, {}},
      {"no Word factory", [&] { Export(goodQuiz.get(), {}); }, {"box", "finish"}, {}},
      {"no document", [&] { Export(goodQuiz.get(), [&] { return wordWithoutDocuments; }); }, {"box", "finish"}, {}},
      {"a writer throws at slide 2",
       [&] { Export(badPictureQuiz.get()); },
       {"finish", "box"},
       {"p:Export test", "tbl:Setting", "p:", "p:", "p:", "p:", "tbl:Question 1. ", "p:", "p:", "p:",
        "tbl:Question 2. ", "p:"}},
      {"the output folder cannot be made",
       [&] {
         folder.write("file", "not a folder");
         output = (folder.path() / "file" / "out" / "quiz").wstring();
         Export(goodQuiz.get());
       },
       {"finish", "box"},
       {}},
      {"the quiz does not open",
       [&] { Export(nullptr); },
       {"finish", "box"},
       {"p:Export test", "tbl:Setting", "p:", "p:", "p:"}},
  };
  fs::create_directories(folder.path() / "media");
  folder.write("fake.png", "a file beside the media folder");
  const std::wstring defaultOutput = output;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    box.Clear();
    output = defaultOutput;
    fs::remove_all(folder.path() / "out");
    c.run();

    EXPECT_EQ(Ends(), c.expected);
    ASSERT_EQ(box.Calls().size(), 1u);
    EXPECT_EQ(box.Calls()[0].owner, owner);
    EXPECT_EQ(box.Calls()[0].text, L"The quiz could not be exported to a Word document.");
    EXPECT_EQ(box.Calls()[0].caption, L"Export to Word");
    EXPECT_EQ(box.Calls()[0].type, win32::MB_OK | win32::MB_ICONERROR);
    if (c.blocks.empty()) {
      EXPECT_FALSE(fs::exists(Docx()));
      EXPECT_FALSE(fs::exists(folder.path() / "out"));
      continue;
    }
    // What was written before the failure is saved, with its footer; the first cell of the
    // failed question holds its title and text.
    ASSERT_TRUE(fs::exists(Docx()));
    const auto blocks = Blocks();
    ASSERT_EQ(blocks.size(), c.blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i)
      EXPECT_EQ(blocks[i].substr(0, c.blocks[i].size()), c.blocks[i]) << "block " << i;
    EXPECT_EQ(wordml_tests::Probe({"read", Docx().string()})["footer"], "Created with Free Examora");
  }
  EXPECT_EQ(wordWithoutDocuments->quits, 1) << "Word is quit when it gives no document";
}

// A picture that is gone or broken loses nothing else: every question is written, the file's
// name stands where the picture would, and after the one Finish a box lists what is missing.
TEST_F(ExportRun, APictureThatCannotBeUsedIsNamedInItsPlaceAndReported)
{
  struct Case {
    const char* what;
    bool corrupt;  // the second picture's file: broken, or missing
  } const cases[] = {{"second picture missing", false}, {"second picture corrupt", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    box.Clear();
    fs::remove_all(folder.path() / "media");
    fs::create_directories(folder.path() / "media");
    wordml_tests::WritePicture(folder.path() / "media" / "good.png", 40, 30, 0xFF3060C0u);
    if (c.corrupt)
      folder.write("media/second.png", "\x89PNG\r\n\x1a\n cut short");
    auto quiz = PlainQuiz(3);
    auto& images = quiz->GetAssets().GetImages();
    auto& good = images.AddAsset(L"img1", L"good.png", 40, 30);
    auto& second = images.AddAsset(L"img2", L"second.png", 40, 30);
    auto& questions = quiz->GetQuestions();
    questions.GetItem(0).SetImage(&good);
    questions.GetItem(1).SetImage(&second);
    // The same picture once more, as a choice's: each use is named.
    auto& choice = questions.AddTrueFalseQuestion();
    choice.GetDirection().SetText(L"Text of slide 4");
    choice.GetAnswers().AddAnswer(L"True").SetImage(&second);
    choice.GetAnswers().AddAnswer(L"False").SetImage(&good);
    Export(quiz.get());

    EXPECT_EQ(Ends(), (EventLog{"finish", "box"}));
    ASSERT_EQ(box.Calls().size(), 1u);
    EXPECT_EQ(box.Calls()[0].type, win32::MB_OK | win32::MB_ICONWARNING);
    EXPECT_EQ(box.Calls()[0].text,
              L"The document was saved without these parts of the quiz:\nsecond.png\nsecond.png");
    ASSERT_TRUE(fs::exists(Docx()));
    std::vector<std::string> titles;
    for (const std::string& block : Blocks())
      if (block.rfind("tbl:Question ", 0) == 0)
        titles.push_back(block.substr(4, 11));
    EXPECT_EQ(titles, (std::vector<std::string>{"Question 1.", "Question 2.", "Question 3.", "Question 4."}));
    wordml_tests::ExpectXpaths(
        Docx().string(),
        {{"the names in the pictures' places", "//w:tc//w:t[starts-with(., '[')]/text()",
          {"[second.png] ", "[second.png] "}},
         {"the pictures that open", "count(//wp:inline)", {"2.0"}}});
    // The second question keeps its picture column, the name in it.
    const auto tables = wordml_tests::Probe({"read", Docx().string()})["tables"];
    ASSERT_GE(tables.size(), 3u);
    const auto secondRow = CellTexts(tables[2][0]);
    ASSERT_EQ(secondRow.size(), 2u);
    EXPECT_EQ(secondRow[0].rfind("Question 2. ", 0), 0u) << secondRow[0];
    EXPECT_EQ(secondRow[1], "[second.png] ");
    // The choice reads its name, then its text.
    std::vector<std::string> choices;
    for (const auto& table : tables)
      for (const auto& row : table) {
        const auto cells = CellTexts(row);
        if (cells.size() == 2 && cells[1].find("True") != std::string::npos)
          choices.push_back(cells[1]);
      }
    EXPECT_EQ(choices, std::vector<std::string>{"[second.png] True"});
  }
}

TEST_F(ExportRun, TheProgressStopsAtTheQuestionThatFails)
{
  auto quiz = PlainQuiz(1);
  auto& hostile = quiz->GetAssets().GetImages().AddAsset(L"img1", L"../../etc/passwd", 16, 16);
  quiz->GetQuestions().AddEssayQuestion().SetImage(&hostile);
  quiz->GetQuestions().AddEssayQuestion();
  Export(quiz.get());
  EXPECT_EQ(EventsStartingWith(log, "operation Exporting question "),
            (std::vector<std::string>{"operation Exporting question 1 of 3", "operation Exporting question 2 of 3"}));
  EXPECT_EQ(listener.fractions.back(), 1.0f);
  EXPECT_EQ(box.Calls().size(), 1u);
}

// A folder the user may not write to: the save fails and the document saved there before is
// left as it was. As root the export runs with an ordinary user's rights.
TEST_F(ExportRun, ARefusedSaveKeepsTheEarlierFile)
{
  const fs::path readOnly = folder.path() / "out";
  const std::string earlier = "the earlier export";
  folder.write("out/quiz.docx", earlier);
  ASSERT_EQ(chmod(readOnly.c_str(), 0555), 0);
  ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
  const auto quiz = PlainQuiz(2);

  const int step = testsupport::RunAsOrdinaryUser([&] {
    Export(quiz.get());
    if (EventsStartingWith(log, "finish").size() != 1) return 3;
    if (log.back() != "box" || box.Calls().size() != 1) return 4;
    if (testsupport::ScratchFolder::read(Docx()) != earlier) return 5;
    for (const auto& entry : fs::directory_iterator(readOnly))
      if (entry.path().filename() != "quiz.docx") return 6;
    return 0;
  });
  chmod(readOnly.c_str(), 0755);
  EXPECT_EQ(step, 0) << "the child failed at step " << step;
  EXPECT_EQ(testsupport::ScratchFolder::read(Docx()), earlier);
}

}  // namespace
