// The installed editor page in the real editor window: the author's clicks and typing are
// played in the page, the ribbon's calls go through the window, quizzes are saved and opened
// through the window's own paths with fake file dialogs and message boxes.
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <kmtutils/archive.h>
#include <kmtutils/base64.h>
#include <kmtutils/encoding.h>
#include <kmtutils/guid.h>
#include <libLumbrel/core.h>
#include <libflashplayer/flash_function.h>
#include <libflashplayer/flash_xml.h>
#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <mainframe/toolbar_event_listener.h>
#include <publish/path_settings.h>
#include <publish/quiz_info.h>
#include <publish/settings_standalone.h>
#include <testsupport/environment_guard.h>
#include <testsupport/quiz_archive_builder.h>
#include <testsupport/scratch_folder.h>
#include <ui/fake_file_dialogs.h>
#include <ui/fake_message_box.h>
#include <ui/wx_ui.h>
#include <win32/constants.h>

#include "editor/edit_quiz_wnd.h"
#include "editor/quiz_assets.h"
#include "editor/flash_dialog.h"
#include "editor/wx_flash_dialog_view.h"
#include "editor/wx_edit_quiz_wnd_view.h"
#include "fake_path_settings.h"
#include "page_script.h"
#include "press_escape.h"
#include "wx_test_app.h"

namespace editor_movie_gui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The language file, the quiz schema and the pages' own sources are read from the source tree,
// while the running page comes from the staged copy.
const fs::path kSource = fs::path(TESSALY_SOURCE_ROOT);

// Every add command with the element the quiz loader reads for it.
const std::pair<const char*, const char*> kKinds[] = {
    {"addTrueFalse", "trueFalseQuestion"},
    {"addMultipleChoice", "multipleChoiceQuestion"},
    {"addMultipleResponce", "multipleResponseQuestion"},
    {"addTypeIn", "fillInTheBlankQuestion"},
    {"addMatching", "matchingQuestion"},
    {"addSequence", "sequenceQuestion"},
    {"addNumeric", "numericQuestion"},
    {"addFillInTheBlank", "fillInTheBlankQuestionEx"},
    {"addMultiplceChoiceText", "multipleChoiceTextQuestion"},
    {"addWordBank", "wordBankQuestion"},
    {"addEssay", "essayQuestion"},
    {"addHotspot", "hotspotQuestion"},
    {"addLikertScale", "likertScaleQuestion"},
    {"addYesNo", "yesNoQuestion"},
    {"addPickOne", "pickOneQuestion"},
    {"addPickMany", "pickManyQuestion"},
    {"addShortAnswer", "shortAnswerQuestion"},
    {"addNumericSurvey", "numericSurveyQuestion"},
    {"addRanking", "rankingQuestion"},
    {"addMatchingSurvey", "matchingSurveyQuestion"},
    {"addWhichWord", "whichWordQuestion"},
    {"addFillInTheBlankSurvey", "fillInTheBlankSurveyQuestion"},
    {"addMultiplceChoiceTextSurvey", "multipleChoiceTextSurveyQuestion"},
    {"addBlankSlide", "blankSlide"},
};

// The window's interface takes wide strings, while page scripts, XML and file contents are handled
// here as UTF-8. These two convert between them.
std::wstring Wide(const std::string& text) { return kmtutils::Utf8ToWString(text); }
std::string Narrow(const std::wstring& text) { return kmtutils::WStringToUtf8(text); }

using editor_test::Js;

// The editor window with the movie's requests noted and its finished saves recorded.
class CEditorMovieWindow : public CEditQuizWndFree {
public:
  using CEditQuizWndFree::CEditQuizWndFree;
  std::vector<unsigned> fired;
  std::vector<boost::shared_ptr<libflashplayer::CExternalInterfaceCall>> requests;
  std::vector<bool> saves;

  // The request is noted before the window handles it, so a request that the handling itself
  // provokes lands after it in the list. One that cannot be read fails the test but is still
  // handed to the window.
  void OnFlashCall(const std::wstring& request) override
  {
    try {
      requests.push_back(libflashplayer::CFlashRequestParser::ParseRequest(request));
    } catch (...) {
      ADD_FAILURE() << "the page sent a request that does not read";
    }
    CEditQuizWndFree::OnFlashCall(request);
  }

  // Gives the first argument of each request with this name, in the order they came. A request
  // without arguments adds an empty string, so the size of the result is the number of requests.
  // Callers that use back() need at least one to have come.
  std::vector<std::wstring> Sent(const std::wstring& name) const
  {
    std::vector<std::wstring> texts;
    for (const auto& call : requests)
      if (call->GetFunctionName() == name)
        texts.push_back(call->GetArgumentCount() > 0 ? call->GetArgument(0).ToString() : std::wstring());
    return texts;
  }

protected:
  // The window's own actions run; a finished save is recorded as done when the quiz is its
  // file's content now (a refused save leaves the movie's quiz changed).
  void OnTimer(unsigned id) override
  {
    fired.push_back(id);
    // The window's action has to run before the test below, because the result of a save is read
    // from the state it leaves behind.
    CEditQuizWndFree::OnTimer(id);
    if (id == kTimerRunSaveQuiz || id == kTimerRunSaveQuizAs)
      saves.push_back(IsQuizSaved() && !IsQuizModified());
  }
};

// Starts the editor page in a real window over a scratch installation, so that a test begins with
// a running page and no quiz open for editing. Tests act on the page through scripts and on the
// window through its methods. Answers for file dialogs and message boxes are queued before the
// action that needs them, and the event loop is then pumped until the effect can be seen.
class EditorMovieGui : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }

  void SetUp() override
  {
    // The installation: the staged editor page and dialog shell, and a preview player.
    const fs::path movies = scratch_.path() / "install" / "movies";
    // The movies are copied into the scratch folder, so that whatever a test does to the
    // installation leaves the staged files alone.
    fs::create_directories(movies);
    for (const char* movie : {"Lumbrel", "DialogShell"})
      fs::copy(fs::path(TESSALY_STAGE_MOVIES) / movie, movies / movie, fs::copy_options::recursive);
    scratch_.write("install/movies/quizplayer_preview.swf", "FWS");
    fs::create_directories(scratch_.path() / "temp");
    fs::create_directories(scratch_.path() / "quizzes");
    // The permissions are replaced and not added to, which leaves the temporary folder to its
    // owner alone, whatever the process's default mask gave it.
    fs::permissions(scratch_.path() / "temp", fs::perms::owner_all, fs::perm_options::replace);
    paths_.installation = (scratch_.path() / "install").wstring();
    paths_.temp = (scratch_.path() / "temp").wstring() + L"/";
    core_.CreateNewQuiz((scratch_.path() / "temp" / "current.quiz").wstring());

    frame_ = new wxFrame(nullptr, wxID_ANY, "editor", wxPoint(40, 40), wxSize(900, 640));
    view_ = std::make_unique<CWxEditQuizWndView>(frame_, TESSALY_STAGE_HOST);
    window_ = std::make_unique<CEditorMovieWindow>(nullptr, &settings_);
    // The info and the core are handed over before Create, since the start that Create sets off
    // already works with them and reports its result through the info.
    window_->SetEditWndInfo(&info_);
    window_->SetCore(&core_);
    frame_->Show();
    ASSERT_TRUE(window_->Create(view_.get())) << "result " << info_.GetResult();
    window_->LoadI18n((kSource / "lng" / "language.xml").wstring());
    // The page loads on its own time. Until it has reported its start it cannot answer calls, so
    // nothing in a test may come before this.
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return !window_->Sent(L"OnApplicationLoaded").empty(); }, 60s))
        << "the page never reported its start";
    // The quick start's timer comes at the end of the start sequence. Waiting for it keeps the
    // start's own requests out of the counts that tests take.
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return Fired(kTimerQuickStart); }, 10s));
    web_ = editor_test::FindWebView(view_->GetPanel()->GetHandle());
    ASSERT_NE(web_, nullptr);
    // The clipboard needs the native window and the player, and both exist only once Create has
    // succeeded.
    window_->GetQuizClipboard().Initialize(view_->GetHandle(), window_->GetPlayer());
  }

  // Runs even when SetUp stopped half way, hence the null tests. The clipboard is shut down first
  // because it uses the window's player; the window goes before the view it was created on, and
  // the frame, which holds the view's panel, goes last.
  void TearDown() override
  {
    if (window_) {
      window_->GetQuizClipboard().Shutdown();
      window_->Destroy();
    }
    window_.reset();
    view_.reset();
    if (frame_)
      frame_->Destroy();
    // The frame is deleted from the event loop and not inside Destroy, so the loop runs briefly to
    // let that happen before the next test.
    ui::testing::PumpUntil([] { return false; }, 50ms);
  }

  // Runs the body of a function in the page, as the author's hand would act; its result as text.
  std::string Page(const std::string& body) { return PageIn(web_, body); }

  // Takes the web view as a parameter so that a dialog's page can be scripted in the same way as
  // the editor's.
  static std::string PageIn(WebKitWebView* web, const std::string& body) { return editor_test::RunInPage(web, body); }

  // What the slide list shows: each slide's text, and each slide's kind.
  std::string SlideTexts() { return Page("return Array.from(document.querySelectorAll('#slides li .text'), (e) => e.textContent).join('|');"); }
  std::string SlideKinds() { return Page("return Array.from(document.querySelectorAll('#slides li .kind'), (e) => e.textContent).join('|');"); }
  // The page answers with text. An answer that is no number makes the conversion throw, which
  // fails the test and does not pass as zero slides.
  std::size_t SlideCount() { return std::stoul(Page("return document.querySelectorAll('#slides li').length;")); }

  // The index counts from 0. The event is built by hand because an element's click() cannot carry
  // the Ctrl key, which adds a slide to the selection where a plain click replaces it.
  void ClickSlide(int index, bool ctrl = false)
  {
    Page("document.querySelectorAll('#slides li')[" + std::to_string(index) +
         "].dispatchEvent(new MouseEvent('click', {bubbles: true, ctrlKey: " + (ctrl ? "true" : "false") + "}));");
  }
  void Click(const std::string& id) { Page("document.getElementById(" + Js(id) + ").click();"); }
  bool Enabled(const std::string& id) { return Page("return !document.getElementById(" + Js(id) + ").disabled;") == "true"; }
  // Follows a whole visit to the field: focus, new value, input event, blur. The blur matters, as
  // leaving the field is what closes the typing as one step of the history.
  void TypeDirection(const std::string& text)
  {
    Page("const field = document.getElementById('direction'); field.focus(); field.value = " + Js(text) +
         "; field.dispatchEvent(new Event('input', {bubbles: true})); field.blur();");
  }
  std::string Direction() { return Page("return document.getElementById('direction').value;"); }

  // True from the first time the timer fired and from then on. A test that waits for another
  // firing has to count the entries itself.
  bool Fired(unsigned id) const { return std::find(window_->fired.begin(), window_->fired.end(), id) != window_->fired.end(); }

  // A new quiz of the type, as the ribbon makes it: the page answers with "NewQuiz".
  void NewQuiz(const std::wstring& type)
  {
    // Earlier quizzes have left requests of the same name, so the wait below is for one more than
    // there were, and not for the first.
    const std::size_t before = window_->Sent(L"NewQuiz").size();
    window_->CallNewQuiz(type);
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return window_->Sent(L"NewQuiz").size() > before && window_->IsQuizOpen(); }, 10s));
  }

  void AddSlides(const std::vector<std::string>& commands)
  {
    // The calls are answered before they return, so the new count can be checked at once without
    // pumping the loop. A command the page does not know would add nothing and fail the
    // comparison.
    const std::size_t before = SlideCount();
    for (const std::string& command : commands)
      window_->AddNewQuestion(Wide(command));
    ASSERT_EQ(SlideCount(), before + commands.size());
  }

  // The author's Save: the page's "SaveQuiz" runs the window's save, which asks for the file.
  void Save(const fs::path& file)
  {
    // The fake dialog takes its answer from the queue when the save asks for a file, so the answer
    // has to be there before the click.
    dialogs_.QueueFiles(std::vector<std::wstring>{file.wstring()});
    const std::size_t before = window_->saves.size();
    Click("save");
    // Three things can go wrong and are told apart: no save ran, a save ran but was refused, or it
    // claimed success without leaving a file.
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return window_->saves.size() > before; }, 20s)) << "no save came";
    ASSERT_TRUE(window_->saves.back()) << "the save failed";
    ASSERT_TRUE(fs::is_regular_file(file));
  }

  void Open(const fs::path& file)
  {
    ASSERT_TRUE(window_->OpenQuizByPath(file.wstring()));
    // The quiz is open when the call returns, but requests the page sent meanwhile may still be
    // waiting. This pause lets them through before a test starts counting.
    ui::testing::PumpUntil([] { return false; }, 100ms);
  }

  static std::string SavedQuizXml(const fs::path& file)
  {
    // The text comes from the archive on disk, so it shows what was really written and not what
    // the window holds in memory.
    std::string xml;
    EXPECT_TRUE(kmtutils::ReadFileFromZip(file.wstring(), L"quiz.xml", xml)) << file;
    return xml;
  }

  // The quiz.xml text is one the quiz schema accepts.
  void ExpectSchemaValid(const std::string& xml)
  {
    // The same scratch file is written over at each call, so a test may check several quizzes in
    // turn.
    const fs::path file = scratch_.write("saved.xml", xml);
    const std::string lint = "xmllint --noout --schema '" + (kSource / "lib/quizxml/schema/quiz.xsd").string() + "' '" +
                             file.string() + "' 2>" + (scratch_.path() / "lint.txt").string();
    // xmllint ends with 0 when the document is valid. Its complaints go to lint.txt, whose text
    // becomes the failure message.
    EXPECT_EQ(std::system(lint.c_str()), 0) << testsupport::ScratchFolder::read(scratch_.path() / "lint.txt");
  }

  // The order of these members counts. The scratch folder comes first because the guards below
  // build their paths from it, and each installed fake is declared before the guard that installs
  // it. Destruction runs the other way, so a guard is undone while the object it points to still
  // exists.
  testsupport::ScratchFolder scratch_;
  // With both folders redirected, settings a test stores land in the scratch folder and not among
  // those of whoever runs the tests.
  testsupport::EnvironmentGuard dataHome_{"XDG_DATA_HOME", (scratch_.path() / "data").c_str()};
  testsupport::EnvironmentGuard configHome_{"XDG_CONFIG_HOME", (scratch_.path() / "config").c_str()};
  editor_test::CFakePathSettings paths_;
  publish::CScopedPathSettings scopedPaths_{paths_};
  publish::CSettingsStandalone settings_;
  ui::CWxTimers timers_;
  ui::CScopedInstall<ui::ITimers> installTimers_{timers_};
  ui::CFakeFileDialogs dialogs_;
  ui::CScopedInstall<ui::IFileDialogs> installDialogs_{dialogs_};
  // The desktop's clipboard, which the question clipboard copies onto and pastes from.
  ui::CWxClipboard desktop_;
  ui::CScopedInstall<ui::IClipboard> installClipboard_{desktop_};
  ui::CFakeMessageBox boxes_;
  ui::CScopedMessageBox installBoxes_{boxes_};
  libLumbrel::CCore core_;
  CEditWndInfo info_;
  // A plain pointer, because top-level windows belong to the toolkit: TearDown calls Destroy on it
  // and does not delete it.
  wxFrame* frame_ = nullptr;
  std::unique_ptr<CWxEditQuizWndView> view_;
  std::unique_ptr<CEditorMovieWindow> window_;
  // Borrowed from the view's panel and valid as long as the panel is there; the fixture does not
  // release it.
  WebKitWebView* web_ = nullptr;
};

TEST_F(EditorMovieGui, EveryKindOfSlideSavesAQuizTheSchemaAndTheLoaderAccept)
{
  // The commands come from the same table as the expected elements, so slide i of the saved quiz
  // must match row i.
  std::vector<std::string> commands;
  for (const auto& kind : kKinds)
    commands.push_back(kind.first);
  // Both quiz types take the full list of kinds. The page does not refuse a survey kind in a
  // graded quiz, nor the other way round.
  for (const std::wstring type : {L"graded", L"survey"}) {
    SCOPED_TRACE(Narrow(type));
    ASSERT_NO_FATAL_FAILURE(NewQuiz(type));
    EXPECT_EQ(window_->Sent(L"OnQuizTypeChanged").back(), type);
    ASSERT_NO_FATAL_FAILURE(AddSlides(commands));
    // The author sees each new slide under its kind's name from the language file.
    const std::string kinds = SlideKinds();
    // The kinds are joined by "|", so the text before the first bar belongs to the first slide and
    // the text after the last bar to the last one.
    EXPECT_EQ(kinds.substr(0, kinds.find('|')), "True/False");
    EXPECT_NE(kinds.find("|Type In|"), std::string::npos) << kinds;
    EXPECT_EQ(kinds.substr(kinds.rfind('|') + 1), "Blank Slide");

    const fs::path file = scratch_.path() / "quizzes" / (Narrow(type) + ".quiz");
    ASSERT_NO_FATAL_FAILURE(Save(file));
    const std::string xml = SavedQuizXml(file);
    ExpectSchemaValid(xml);
    EXPECT_NE(xml.find("type=\"" + Narrow(type) + "\""), std::string::npos);

    // The slides stand in the order they were added, as the elements the loader reads.
    const std::vector<std::string> slides = testsupport::QuizSlideElements(xml);
    // The sizes must agree before the loop, which uses the slide's index to look into the table.
    ASSERT_EQ(slides.size(), std::size(kKinds));
    std::set<std::string> ids;
    for (std::size_t i = 0; i < slides.size(); ++i) {
      const std::string& slide = slides[i];
      // The extracted text is cut to its first "<", so that the name can be read from a fixed
      // place.
      const std::string open = slide.substr(slide.find('<'));
      // The element's name runs from after "<" to the first blank or ">". In <essayQuestion
      // id="s1"> the blank is at 14, so 13 characters from position 1 give "essayQuestion".
      EXPECT_EQ(open.substr(1, open.find_first_of(" >") - 1), kKinds[i].second) << kKinds[i].first;
      std::smatch id;
      ASSERT_TRUE(std::regex_search(open, id, std::regex(" id=\"([^\"]+)\""))) << open;
      // A set drops repeated ids, so two slides with the same id make it smaller than the list of
      // slides.
      ids.insert(id[1].str());
    }
    EXPECT_EQ(ids.size(), slides.size()) << "slide ids are unique";

    // A fresh core reads the file from nothing, so the check does not lean on what the window
    // already has in memory.
    libLumbrel::CCore reader;
    EXPECT_NO_THROW(reader.OpenQuiz(file.wstring()));
  }
}

// A new quiz publishes for an LMS before its settings dialog was ever opened: a graded one
// carries the passing score that dialog offers, a survey is reported on completion.
TEST_F(EditorMovieGui, ANewQuizIsReadyForAnLmsWithoutItsSettingsDialog)
{
  const struct {
    const char* type;
    bool passing;
  } cases[] = {{"graded", true}, {"survey", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_NO_FATAL_FAILURE(NewQuiz(Wide(c.type)));
    // Each type gets a slide that suits it: a graded question where a passing score applies, a
    // survey question where none does.
    ASSERT_NO_FATAL_FAILURE(AddSlides({c.passing ? "addTrueFalse" : "addYesNo"}));
    const fs::path file = scratch_.path() / "quizzes" / (std::string("new ") + c.type + ".quiz");
    ASSERT_NO_FATAL_FAILURE(Save(file));
    const std::string xml = SavedQuizXml(file);
    ExpectSchemaValid(xml);
    // One comparison covers both directions: the element must be there for the graded quiz and
    // must be missing for the survey.
    EXPECT_EQ(xml.find("<passingScore value=\"80\" unit=\"percent\"/>") != std::string::npos, c.passing) << xml;
    // Reading the quiz for publishing reports trouble by throwing. Catching it here puts the
    // reason into the failure and lets the loop go on to the other type.
    try {
      const publish::CQuizInfo info(file.wstring());
      EXPECT_EQ(info.HasPassingScore(), c.passing);
      // Without a passing score the value reads as 0, yet the unit is still a percentage, as the
      // next line expects for both types.
      EXPECT_EQ(info.GetPassingValue(), c.passing ? 80.0 : 0.0);
      EXPECT_TRUE(info.IsPassingPercent());
    } catch (const std::exception& e) {
      ADD_FAILURE() << "an LMS package could not be made: " << e.what();
    }
  }
}

TEST_F(EditorMovieGui, DeleteDuplicateAndMoveKeepTheirOrderAndTextsSurviveSaveAndReopen)
{
  ASSERT_NO_FATAL_FAILURE(NewQuiz(L"graded"));
  ASSERT_NO_FATAL_FAILURE(AddSlides({"addTrueFalse", "addMultipleChoice", "addEssay", "addNumeric"}));
  // Each slide gets a letter as its text, which makes the order of the list readable as one string
  // after every step.
  const std::string texts[] = {"A", "B", "C", "D"};
  for (int i = 0; i < 4; ++i) {
    ClickSlide(i);
    TypeDirection(texts[i]);
  }
  ASSERT_EQ(SlideTexts(), "A|B|C|D");

  // The steps build on one another: each starts from the order the one before it left. Inserting
  // or reordering a step therefore changes what the later ones must expect.
  struct Step {
    const char* what;
    std::vector<int> select;
    std::string button;
    std::string order;
  };
  const Step steps[] = {
      {"duplicate B", {1}, "duplicate", "A|B|B|C|D"},
      {"delete C", {3}, "delete", "A|B|B|D"},
      {"move D up", {3}, "up", "A|B|D|B"},
      {"move A down", {0}, "down", "B|A|D|B"},
      {"move two up together", {2, 3}, "up", "B|D|B|A"},
      {"the first cannot go up", {0}, "up", "B|D|B|A"},
      {"delete two", {0, 2}, "delete", "D|A"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The first click is a plain one and clears the earlier selection; the following ones hold
    // Ctrl and add to it. In "move two up together" the list B|A|D|B with slides 2 and 3 chosen
    // becomes B|D|B|A.
    for (std::size_t i = 0; i < step.select.size(); ++i)
      ClickSlide(step.select[i], i > 0);
    Click(step.button);
    EXPECT_EQ(SlideTexts(), step.order);
  }
  // The ribbon's Duplicate does what the button does.
  ClickSlide(1);
  // The slide at 1 is the A, so its copy lands right after it.
  window_->DuplicateQuestions();
  EXPECT_EQ(SlideTexts(), "D|A|A");

  ClickSlide(0);
  // The text holds backslashes followed by letters, not control characters. They must come back as
  // typed, while the next text has real line breaks, an empty line among them.
  const std::string backslash = "Save to C:\\new\\table and \\n stays";
  const std::string lines = "first line\nsecond line\n\nlast";
  TypeDirection(backslash);
  ClickSlide(2);
  TypeDirection(lines);
  EXPECT_TRUE(window_->IsQuizModified());

  const fs::path file = scratch_.path() / "quizzes" / "order.quiz";
  ASSERT_NO_FATAL_FAILURE(Save(file));
  EXPECT_FALSE(window_->QuizChanged()) << "the page heard that the quiz was saved";
  // A different quiz is made in between, so that what the reopened quiz shows can come from the
  // file alone.
  ASSERT_NO_FATAL_FAILURE(NewQuiz(L"survey"));
  EXPECT_EQ(SlideCount(), 0u);
  ASSERT_NO_FATAL_FAILURE(Open(file));
  EXPECT_EQ(SlideCount(), 3u);
  ClickSlide(0);
  EXPECT_EQ(Direction(), backslash);
  ClickSlide(1);
  EXPECT_EQ(Direction(), "A");
  ClickSlide(2);
  EXPECT_EQ(Direction(), lines);
  // The kinds have travelled with the texts: D was added as the numeric slide, and both A slides
  // come from the true/false one.
  EXPECT_EQ(SlideKinds(), "Numeric|True/False|True/False");
  EXPECT_FALSE(window_->QuizChanged()) << "an opened quiz is unchanged";
}

// What the page gives the window is its picture of the slide, in every way the window asks
// (this window's core has no skin, so its own saves and closes go on without asking).
TEST_F(EditorMovieGui, TheScreenshotIsTheSlideDrawnOnTheCanvasWhenSavingOrClosing)
{
  ASSERT_NO_FATAL_FAILURE(NewQuiz(L"graded"));
  ASSERT_NO_FATAL_FAILURE(AddSlides({"addTrueFalse"}));
  EXPECT_TRUE(window_->IsQuizModified());

  // Two ways of asking that must lead to the same answer. The second is called inside the page, as
  // the window would call it when a quiz is saved and closed.
  struct Request {
    const char* what;
    std::function<void()> ask;
  };
  const Request requests[] = {
      {"GetQuestionScreenshot", [&] { window_->GetQuestionScreenshot(); }},
      {"CallSaveAndCloseQuiz", [&] { Page("calls.CallSaveAndCloseQuiz();"); }},
  };
  for (const Request& request : requests) {
    SCOPED_TRACE(request.what);
    // All requests are counted here, not just the screenshots, so that any extra request shows up
    // in the comparison after the pause.
    const std::size_t before = window_->requests.size();
    const std::size_t shots = window_->Sent(L"OnQuestionScreenshotReady").size();
    request.ask();
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return window_->Sent(L"OnQuestionScreenshotReady").size() > shots &&
                                                    window_->requests.back()->GetFunctionName() == L"OnQuestionScreenshotReady"; }, 10s));
    // An unwanted further request could arrive a little later; the pause gives it time to show
    // before the count is taken.
    ui::testing::PumpUntil([] { return false; }, 200ms);
    // The picture is the whole answer: the page asks for no save of its own.
    ASSERT_EQ(window_->requests.size(), before + 1);
    const std::string text = Narrow(window_->Sent(L"OnQuestionScreenshotReady").back());
    // "name;width;height;data" (no regular expression: the data is far too long for one).
    std::vector<std::string> fields;
    // Cuts at the first three semicolons and takes the rest as one field. For
    // "screenshot;400;300;data" the search runs three times; with three fields collected the
    // position is set to npos, the remainder is added and the loop ends.
    for (std::size_t start = 0, semicolon = 0; semicolon != std::string::npos; start = semicolon + 1) {
      semicolon = fields.size() < 3 ? text.find(';', start) : std::string::npos;
      fields.push_back(text.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start));
    }
    ASSERT_EQ(fields.size(), 4u) << text.substr(0, 80);
    EXPECT_EQ(fields[0], "screenshot");
    const unsigned long width = std::stoul(fields[1]), height = std::stoul(fields[2]);
    EXPECT_EQ(width, 400u);
    EXPECT_EQ(height, 300u);
    EXPECT_EQ(fields[3].find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="), std::string::npos)
        << "Base64 only";
    const std::string stream = kmtutils::Base64Decode(fields[3]);
    // The buffer is one byte larger than the picture needs, 400 * 300 * 4 + 1 = 480001. A stream
    // that holds one byte too many is then unpacked and caught by the size check instead of
    // looking like a full buffer.
    std::vector<unsigned char> pixels(width * height * 4 + 1);
    uLongf size = pixels.size();
    ASSERT_EQ(uncompress(pixels.data(), &size, reinterpret_cast<const Bytef*>(stream.data()), stream.size()), Z_OK);
    ASSERT_EQ(size, width * height * 4) << "one ARGB pixel for each point of the canvas";
    // Rows follow one another without gaps, four bytes a point. The last point of a 400 x 300
    // picture starts at (299 * 400 + 399) * 4 = 479996.
    const auto pixel = [&](unsigned x, unsigned y) {
      const unsigned char* p = &pixels[(y * width + x) * 4];
      return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    // The two opposite corners have different colours, so a picture that is blank, upside down or
    // in another byte order would not pass both checks.
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{255, 0x2f, 0x5d, 0x8a})) << "the title band, alpha first";
    EXPECT_EQ(pixel(width - 1, height - 1), (std::vector<int>{255, 255, 255, 255})) << "the white slide";
  }
}

TEST_F(EditorMovieGui, SlidesCopiedFromOneQuizArriveInAnotherWithTheirPicturesUnderNewIds)
{
  // Writes a graded quiz around the given slides and assets. The texts go in as they are, so
  // callers must pass well-formed XML.
  const auto quizXml = [](const std::string& slides, const std::string& assets) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" "
           "title=\"t\" type=\"graded\"><assets>" + assets + "</assets><questions>" + slides + "</questions></quiz>";
  };
  // The three pictures differ in their bytes, so comparing a file's content tells which picture it
  // holds whatever its name is.
  const std::string pictureA = testsupport::MakePngPicture(16, 12, 1);
  const std::string pictureB = testsupport::MakePngPicture(16, 12, 2);
  const std::string pictureOwn = testsupport::MakePngPicture(20, 10, 3);
  const fs::path from = scratch_.path() / "quizzes" / "from.quiz";
  const fs::path into = scratch_.path() / "quizzes" / "into.quiz";
  testsupport::WriteQuizArchive(
      from, {{"quiz.xml", quizXml("<essayQuestion id=\"s1\" imageId=\"pic\"><direction>first</direction></essayQuestion>"
                                  "<essayQuestion id=\"s2\"><direction>second</direction></essayQuestion>"
                                  "<essayQuestion id=\"s3\" imageId=\"pic2\"><direction>third</direction></essayQuestion>",
                                  "<image id=\"pic\" src=\"pic.png\"/><image id=\"pic2\" src=\"pic2.png\"/>")},
             {"pic.png", pictureA},
             {"pic2.png", pictureB}});
  // The quiz pasted into has a picture under the copied picture's id.
  testsupport::WriteQuizArchive(
      into, {{"quiz.xml", quizXml("<essayQuestion id=\"s1\" imageId=\"pic\"><direction>own</direction></essayQuestion>",
                                  "<image id=\"pic\" src=\"own.png\"/>")},
             {"own.png", pictureOwn}});

  ASSERT_NO_FATAL_FAILURE(Open(from));
  ASSERT_EQ(SlideTexts(), "first|second|third");
  // The first and the third slide are chosen and the second is left out, which shows that the copy
  // takes the selection and not a range between its ends.
  ClickSlide(0);
  ClickSlide(2, true);
  Click("copy");
  // The copy goes through the desktop clipboard and comes back as a report of its content. The
  // paste button becomes usable when that report reaches the page.
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return Enabled("paste"); }, 10s))
      << "the desktop clipboard holds no slides: " << window_->Sent(L"OnQuestionsCopy").size() << " copies, copied "
      << Fired(kTimerQuestionsCopy) << ", the page says \"" << Page("return document.getElementById('status').textContent;")
      << "\", clipboard type " << Page("return state.clipboardType;") << ", folder \"" << Narrow(window_->GetQuizClipboard().GetClipboardFolder()) << "\"";

  ASSERT_NO_FATAL_FAILURE(Open(into));
  ASSERT_EQ(SlideTexts(), "own");
  EXPECT_TRUE(Enabled("paste")) << "the opened quiz offers the copy on the clipboard";
  // The slide chosen here decides where the copies go: they are inserted after it, in the order
  // they had in the first quiz.
  ClickSlide(0);
  Click("paste");
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return SlideCount() == 3; }, 10s));
  EXPECT_EQ(SlideTexts(), "own|first|third");

  // The pasted slides name new pictures whose files hold the copied pictures.
  const std::string xml = Narrow(window_->GetQuizXml());
  const fs::path work = fs::path(Narrow(window_->GetWorkFolder()));
  std::map<std::string, std::string> sources;
  // Reads id and src in the order the page writes them; an image element with its attributes the
  // other way round would not be found.
  const std::regex image("<image id=\"([^\"]+)\" src=\"([^\"]+)\"");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), image); it != std::sregex_iterator(); ++it)
    sources[(*it)[1].str()] = (*it)[2].str();
  EXPECT_EQ(sources["pic"], "own.png") << "the quiz's own picture stays";
  const std::vector<std::string> slides = testsupport::QuizSlideElements(xml);
  ASSERT_EQ(slides.size(), 3u);
  // In the order of the pasted slides: the first copy showed picture A and the second picture B.
  const std::string expected[] = {pictureA, pictureB};
  std::set<std::string> newIds;
  // Slide 0 is the quiz's own, so the pasted ones start at i + 1.
  for (int i = 0; i < 2; ++i) {
    std::smatch id;
    ASSERT_TRUE(std::regex_search(slides[i + 1], id, std::regex("imageId=\"([^\"]+)\""))) << slides[i + 1];
    const std::string newId = id[1].str();
    // The id "pic" exists in both quizzes for different pictures. Had the copy kept it, the pasted
    // slide would show this quiz's own picture.
    EXPECT_NE(newId, "pic");
    EXPECT_NE(newId, "pic2");
    EXPECT_TRUE(std::regex_match(newId, std::regex("[0-9a-f]{32}"))) << newId << ": an id from a GUID of the window";
    newIds.insert(newId);
    // The new id must have an asset entry, which also guarantees that the lookup in the next line
    // finds a name and does not insert an empty one.
    ASSERT_EQ(sources.count(newId), 1u) << newId;
    EXPECT_EQ(testsupport::ScratchFolder::read(work / sources[newId]), expected[i]);
  }
  EXPECT_EQ(newIds.size(), 2u);
  EXPECT_EQ(testsupport::ScratchFolder::read(work / "own.png"), pictureOwn);
  EXPECT_TRUE(window_->QuizChanged());

  // Slides another program put on the clipboard: only slide kinds come in, and no asset that
  // names a file outside the work folder.
  window_->GetQuizClipboard().CopyQuestions(
      L"<copiedQuestions xmlns=\"http://www.torvane.com/lumbrel/quiz/1\"><assets>"
      L"<image id=\"far\" src=\"../../far.png\"/><image id=\"near\" src=\"near.png\"/></assets><questions>"
      L"<essayQuestion id=\"x\" imageId=\"far\"><direction>crafted</direction></essayQuestion>"
      L"<script>alert(1)</script></questions></copiedQuestions>",
      {});
  ClickSlide(2);
  Click("paste");
  // Exactly one slide arrives from the two elements offered, so the script element is not counted
  // as a slide.
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return SlideCount() == 4; }, 10s));
  EXPECT_EQ(SlideTexts(), "own|first|third|crafted");
  const std::string crafted = Narrow(window_->GetQuizXml());
  // The asset that climbs out of the folder is left out, while the one with a plain file name
  // comes in, although no slide refers to it. The slide that used the refused asset is still
  // pasted.
  EXPECT_EQ(crafted.find("far.png"), std::string::npos);
  EXPECT_NE(crafted.find("src=\"near.png\""), std::string::npos);
  EXPECT_EQ(crafted.find("script"), std::string::npos);
}

TEST_F(EditorMovieGui, EveryCallOfTheRibbonAnswersWithItsRequest)
{
  // After the start the page holds the window's empty quiz but offers nothing to edit.
  EXPECT_EQ(Page("return document.body.classList.contains('no-quiz');"), "true");
  EXPECT_EQ(window_->Sent(L"OnSaveBtnChanged").back(), L"false");
  // Without an open quiz there is nothing valid to save, so the answer is false and not an error.
  EXPECT_EQ(window_->ValidateQuiz(), false);
  ASSERT_NO_FATAL_FAILURE(NewQuiz(L"graded"));
  EXPECT_EQ(Page("return document.body.classList.contains('no-quiz');"), "false");
  EXPECT_EQ(window_->Sent(L"OnSaveBtnChanged").back(), L"true");
  ASSERT_NO_FATAL_FAILURE(AddSlides({"addTrueFalse"}));
  const std::string skin = "{4F2A7C3E-9B1D-4E58-A6C0-3D8E5F7B2A91}";
  // One row for each ribbon call: how it is made, the request the page must answer with, and that
  // request's arguments.
  struct Case {
    const char* call;
    std::function<void()> send;
    std::wstring request;
    // The request's arguments as text, joined by "|".
    std::string arguments;
  };
  // The rows run in this order on one quiz. CloseQuiz stands last because nothing is left for the
  // other calls to work on after it.
  const Case cases[] = {
      {"CallOpenQuiz", [&] { window_->CallOpenQuiz(); }, L"OpenQuiz", ""},
      {"CallSaveQuiz", [&] { window_->CallSaveQuiz(); }, L"SaveQuiz", ""},
      {"CallSaveQuizAs", [&] { window_->CallSaveQuizAs(); }, L"SaveQuizAs", ""},
      {"CallExport", [&] { window_->CallExport(); }, L"Export", ""},
      {"CallPublishQuiz", [&] { window_->CallPublishQuiz(); }, L"PublishQuiz", ""},
      {"CallPreviewQuiz", [&] { window_->CallPreviewQuiz(); }, L"PreviewQuiz", skin + "|default"},
      {"CallPreviewQuestion", [&] { window_->CallPreviewQuestion(); }, L"PreviewQuestion", "0|" + skin + "|default"},
      {"ImportQuiz", [&] { window_->ImportQuiz(); }, L"OnImportQuiz", ""},
      // Saved first, so that the close asks nothing (SavePromptGui drives the question).
      {"CloseQuiz", [&] { Page("calls.QuizSavingComplete();"); window_->CloseQuiz(); }, L"OnCloseQuiz", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Requests from earlier rows stay in the list, so the search starts at this index.
    const std::size_t before = window_->requests.size();
    c.send();
    ASSERT_TRUE(ui::testing::PumpUntil([&] {
      // The page may send other requests before the awaited one, such as changed button states, so
      // the new requests are searched and not just the last one looked at.
      for (std::size_t i = before; i < window_->requests.size(); ++i)
        if (window_->requests[i]->GetFunctionName() == c.request)
          return true;
      return false;
    }, 10s));
    for (std::size_t i = before; i < window_->requests.size(); ++i) {
      const auto& request = *window_->requests[i];
      if (request.GetFunctionName() != c.request)
        continue;
      std::string arguments;
      // The separator is put before every argument but the first: slide 0 with a skin and a module
      // reads "0|skin|module", and a request without arguments gives an empty string.
      for (std::size_t a = 0; a < request.GetArgumentCount(); ++a)
        arguments += (a ? "|" : "") + Narrow(request.GetArgument(a).ToString());
      EXPECT_EQ(arguments, c.arguments);
    }
  }
  // The closed quiz: nothing to edit, and the ribbon hears so.
  EXPECT_FALSE(window_->IsQuizOpen());
  EXPECT_EQ(SlideCount(), 0u);
  EXPECT_EQ(window_->Sent(L"OnSaveBtnChanged").back(), L"false");
  EXPECT_EQ(window_->Sent(L"OnPublishBtnChanged").back(), L"false");
}

TEST_F(EditorMovieGui, TheWindowsQuestionsGetTheQuizsAnswers)
{
  ASSERT_NO_FATAL_FAILURE(NewQuiz(L"graded"));
  EXPECT_EQ(window_->Sent(L"OnPublishBtnChanged").back(), L"false") << "nothing to publish yet";
  ASSERT_NO_FATAL_FAILURE(AddSlides({"addTrueFalse", "addMultipleChoice"}));
  EXPECT_EQ(window_->Sent(L"OnPublishBtnChanged").back(), L"true");
  EXPECT_EQ(window_->Sent(L"OnDuplicateBtnChanged").back(), L"true") << "the new slide is selected";

  window_->SetQuizTitle(L"Rivers & lakes");
  // The title goes three ways: back to the caller, out to the frame's title bar and into the
  // page's own field. The ampersand shows that no XML escaping leaks into any of them.
  EXPECT_EQ(window_->GetQuizTitle(), L"Rivers & lakes");
  EXPECT_EQ(window_->Sent(L"OnUpdateAppTitle").back(), L"Rivers & lakes");
  EXPECT_EQ(Page("return document.getElementById('title').value;"), "Rivers & lakes");
  // The field is changed with the events of real typing, since setting its value alone would tell
  // the page nothing.
  Page("const t = document.getElementById('title'); t.focus(); t.value = 'Seas'; t.dispatchEvent(new Event('input')); t.blur();");
  EXPECT_EQ(window_->Sent(L"OnUpdateAppTitle").back(), L"Seas") << "the author's title reaches the window";

  EXPECT_EQ(window_->GetDefaultQuestionSettings(), L"10####1");
  EXPECT_EQ(window_->GetSkinId(), L"{4F2A7C3E-9B1D-4E58-A6C0-3D8E5F7B2A91}");
  EXPECT_EQ(window_->GetSkinModuleId(), L"default");
  // Names and values alternate with "####" between them. The longer form asked for next begins
  // with the same pairs and adds the time limit and the random order.
  EXPECT_EQ(window_->GetQuizSettingsForExport(false),
            L"Title####Seas####Type####Graded quiz####Slides####2####Passing score####80%");
  EXPECT_EQ(window_->GetQuizSettingsForExport(true),
            L"Title####Seas####Type####Graded quiz####Slides####2####Passing score####80%####Time limit####None####"
            L"Random order####No");
  // The language file sent at the window's start reached the page.
  EXPECT_EQ(Page("return state.texts.QUIZ_QUICKSTART_HEADER_TITLE;"), "Get started");
  EXPECT_EQ(window_->GetChangeQuizTypeMessage(),
            L"The quiz you import holds graded questions. Make this survey a graded quiz to import them?");

  const std::wstring question = window_->GetQuestionXml(1);
  EXPECT_EQ(question.rfind(L"<multipleChoiceQuestion xmlns=\"http://www.torvane.com/lumbrel/quiz/1\"", 0), 0u) << Narrow(question);
  // The points and attempts match the default question settings read above, whose first and last
  // fields are 10 and 1.
  EXPECT_NE(question.find(L"points=\"10\" attempts=\"1\""), std::wstring::npos);
  EXPECT_ANY_THROW(window_->GetQuestionXml(7)) << "no such slide: an empty answer";

  // The quiz's labels: the player's catalogue until the quiz's skin settings replace them.
  const std::wstring labels = window_->GetLabelsXml();
  EXPECT_NE(labels.find(L"<label id=\"submit\">Submit</label>"), std::wstring::npos) << Narrow(labels);
  EXPECT_NE(labels.find(L"<label id=\"correct\">That's right!  You selected the correct response.</label>"),
            std::wstring::npos);

  // The feedback and branching of the selected slide, and the ribbon's combo after it.
  window_->ChangeFeedbackAndBranchingType(L"none", L"true");
  EXPECT_NE(window_->GetQuestionXml(1).find(L"feedbackType=\"none\" enableBranching=\"true\""), std::wstring::npos);
  // The answer to the ribbon must be the latest request, so nothing else may have been sent after
  // it.
  EXPECT_EQ(window_->requests.back()->GetFunctionName(), L"OnFeedbackAndBranchingTypeChanged");
  EXPECT_EQ(window_->requests.back()->GetArgument(1).ToString(), L"true");
  // A type the page does not know is ignored whole, and the slide keeps the value set before it.
  window_->ChangeFeedbackAndBranchingType(L"sometimes", L"true");
  EXPECT_NE(window_->GetQuestionXml(1).find(L"feedbackType=\"none\""), std::wstring::npos) << "no such type";

  window_->SetQuizChanged(false);
  EXPECT_FALSE(window_->QuizChanged());
  window_->SetQuizChanged(true);
  EXPECT_TRUE(window_->QuizChanged());

  // The page's own settings: the kind it adds first, kept across runs.
  window_->InitSettings(L"<editorSettings><addCommand graded=\"addHotspot\" survey=\"addRanking\"/></editorSettings>");
  EXPECT_EQ(Page("return document.getElementById('kind').value;"), "addHotspot");
  // Adding a slide makes its kind the new first choice for graded quizzes. The survey's choice,
  // set by the settings above, must stay as it is.
  window_->AddNewQuestion(L"addWordBank");
  // Asking for the settings also stores them, which is why the file can be read right after. The
  // fixture has pointed the user's data folder into the scratch folder.
  window_->GetSettingsXml();
  const std::string stored = testsupport::ScratchFolder::read(fs::path(Narrow(publish::GetUserDataFolder())) / "settings.xml");
  EXPECT_NE(stored.find("graded=\"addWordBank\""), std::string::npos) << stored;
  EXPECT_NE(stored.find("survey=\"addRanking\""), std::string::npos) << stored;

  // An import appends the listed slides of the other quiz.
  const std::string other =
      "<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" type=\"graded\"><questions>"
      "<essayQuestion id=\"q1\"><direction>one</direction></essayQuestion>"
      "<essayQuestion id=\"q2\"><direction>two</direction></essayQuestion>"
      "<essayQuestion id=\"q3\"><direction>three</direction></essayQuestion></questions></quiz>";
  const std::string before = SlideTexts();
  // The list holds positions from 0, so "0,2" takes the first and the third slide and leaves "two"
  // out.
  window_->ReloadImportedQuiz(Wide(other), L"0,2");
  EXPECT_EQ(SlideTexts(), before + "|one|three");
  std::set<std::string> ids;
  const std::string xml = Narrow(window_->GetQuizXml());
  for (const std::string& slide : testsupport::QuizSlideElements(xml)) {
    std::smatch id;
    ASSERT_TRUE(std::regex_search(slide, id, std::regex(" id=\"([^\"]+)\"")));
    ids.insert(id[1].str());
  }
  EXPECT_EQ(ids.size(), SlideCount()) << "imported slides whose ids the quiz has get new ones";
  // Two slides at the start, the word bank slide added for the settings and two imported ones make
  // five.
  EXPECT_EQ(SlideCount(), 5u);

  // The context menu of the slide list opens where the pointer is over it, and the window's
  // click outside closes it.
  Page("document.querySelector('#slides li').dispatchEvent(new MouseEvent('mousemove', {bubbles: true, clientX: 30, clientY: 60}));");
  // The window passes no position. The page opens the menu from the last pointer move it saw,
  // which is why a move is sent before each right click.
  window_->ProcessRightMouseClick();
  EXPECT_EQ(Page("return document.getElementById('menu').hidden;"), "false");
  // The menu's left edge is the pointer's x of 30 from the move above.
  EXPECT_EQ(Page("return document.getElementById('menu').style.left;"), "30px");
  window_->HideCurrentMenu();
  EXPECT_EQ(Page("return document.getElementById('menu').hidden;"), "true");
  Page("document.getElementById('direction').dispatchEvent(new MouseEvent('mousemove', {bubbles: true, clientX: 500, clientY: 200}));");
  window_->ProcessRightMouseClick();
  EXPECT_EQ(Page("return document.getElementById('menu').hidden;"), "true") << "not over the slide list";

  // Standalone, the page offers no save and close.
  window_->SetStandaloneMode(true);
  EXPECT_EQ(Page("return getComputedStyle(document.getElementById('save-close')).display;"), "none");
  // Hiding the button is not enough, as the ribbon has a button of its own and must be told as
  // well.
  EXPECT_EQ(window_->Sent(L"OnSaveAndCloseBtnChanged").back(), L"false");
}

TEST_F(EditorMovieGui, CutCopyAndPasteGoToTheFocusedTextFieldOrToTheSlides)
{
  ASSERT_NO_FATAL_FAILURE(NewQuiz(L"graded"));
  ASSERT_NO_FATAL_FAILURE(AddSlides({"addTrueFalse", "addYesNo"}));
  // The same window call has two outcomes, depending on whether a text field has the focus when it
  // comes.
  struct Case {
    const char* what;
    bool inTextField;
    std::function<void()> send;
    std::wstring request;
  };
  const Case cases[] = {
      {"cut in the text", true, [&] { window_->CallCut(); }, L"SendCutHotkey"},
      {"copy in the text", true, [&] { window_->CallCopy(); }, L"SendCopyHotkey"},
      {"paste in the text", true, [&] { window_->CallPaste(); }, L"SendPasteHotkey"},
      {"copy of the slides", false, [&] { window_->CallCopy(); }, L"OnQuestionsCopy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The click puts the page into the same state before each row, so the focus one row leaves
    // behind does not reach the next.
    ClickSlide(0);
    if (c.inTextField)
      Page("document.getElementById('direction').focus();");
    const std::size_t before = window_->requests.size();
    c.send();
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return window_->requests.size() > before; }, 5s));
    // The first request after the call is looked at, since it is the one the call itself produced.
    EXPECT_EQ(window_->requests[before]->GetFunctionName(), c.request);
  }
  EXPECT_EQ(SlideCount(), 2u) << "the text's cut leaves the slides alone";

  // The slides' cut copies them, then takes them out.
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return Enabled("paste"); }, 10s));
  // The second slide is cut, so the kinds left and the kinds after the paste show whether the
  // right slide went and came back.
  ClickSlide(1);
  window_->CallCut();
  // Two copies in all: one from the last row of the table and one from this cut.
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return window_->Sent(L"OnQuestionsCopy").size() == 2; }, 5s));
  EXPECT_EQ(SlideKinds(), "True/False");
  window_->CallPaste();
  // The paste reads the clipboard and is answered later, so the slide count has to be waited for.
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return SlideCount() == 2; }, 10s));
  EXPECT_EQ(SlideKinds(), "True/False|Yes/No");
}

TEST_F(EditorMovieGui, LabelFilesOfTheAuthorsOwnFolderGoThroughTheDialogManager)
{
  ASSERT_NO_FATAL_FAILURE(NewQuiz(L"survey"));
  // The author's own folder, outside the work folder and every folder the page was granted.
  const fs::path home = scratch_.path() / "home" / "author";
  // The file name has a space and the text has an escaped ampersand and a character outside ASCII,
  // so the path and the content both have to pass through without losing anything.
  const fs::path chosen = scratch_.write("home/author/labels de.xml",
                                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<labels><label id=\"submit\">Senden</label>"
                                         "<label id=\"next\">Weiter &amp; weiter \xE2\x80\xBA</label></labels>");
  const fs::path sibling = scratch_.write("home/author/other.xml", "<labels><label id=\"submit\">Sibling</label></labels>");
  // Reads the page's status line, where it tells the author what became of the last action.
  const auto status = [&] { return Page("return document.getElementById('status').textContent;"); };
  // Waits for the given number of file dialogs in all, then lets events run for another 200 ms so
  // that the page has dealt with the answer. The inner pump ends by its time limit and gives
  // false, so the negation does not change the result.
  const auto dialogsShown = [&](std::size_t count) {
    return ui::testing::PumpUntil([&] { return dialogs_.FileRequests().size() == count; }, 10s) &&
           !ui::testing::PumpUntil([] { return false; }, 200ms);
  };

  // Loaded: the window's open dialog gives a file the page may read, that file alone.
  dialogs_.QueueFiles(std::vector<std::wstring>{chosen.wstring()});
  Click("labels-load");
  ASSERT_TRUE(dialogsShown(1));
  EXPECT_EQ(window_->Sent(L"FileDialog_ShowOpenDialog"), std::vector<std::wstring>{L"Label files (*.xml)|*.xml|"});
  EXPECT_TRUE(dialogs_.FileRequests()[0].open);
  EXPECT_EQ(dialogs_.FileRequests()[0].filters, (std::vector<ui::FileFilter>{{L"Label files (*.xml)", L"*.xml"}}));
  const std::string quiz = Narrow(window_->GetQuizXml());
  // The label file calls its entries "label" and the quiz calls them "message"; the texts are the
  // same in both.
  EXPECT_NE(quiz.find("<message id=\"submit\">Senden</message>"), std::string::npos) << "the quiz's skin settings hold them";
  EXPECT_NE(quiz.find("<message id=\"next\">Weiter &amp; weiter \xE2\x80\xBA</message>"), std::string::npos) << quiz;
  EXPECT_NE(window_->GetLabelsXml().find(L"<label id=\"submit\">Senden</label>"), std::wstring::npos);
  EXPECT_TRUE(window_->QuizChanged());
  // Choosing one file opens neither its neighbour nor its folder to the page: for both the bridge
  // gives null instead of an address.
  EXPECT_EQ(Page("return String(bridge.fileUrl(" + Js(sibling.string()) + "));"), "null") << "not its folder";
  EXPECT_EQ(Page("return String(bridge.fileUrl(" + Js(home.string() + "/") + "));"), "null");

  // Cancelled, or a file that is no label file: nothing changes, and a bad file is named so.
  struct Case {
    const char* name;
    std::optional<std::string> content;  // none: the author cancels
    const char* status;
  };
  // After the cancelled choice come three different faults: a wrong root element, an element that
  // is not closed, and an empty file. The page answers them with one message.
  const Case cases[] = {
      {"cancelled", std::nullopt, ""},
      {"notes.xml", "<notes><label id=\"submit\">No</label></notes>", "The label file could not be read."},
      {"broken.xml", "<labels><label id=\"submit\">No</label>", "The label file could not be read."},
      {"empty.xml", "", "The label file could not be read."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The flag is cleared and the status emptied, so that anything seen afterwards was caused by
    // this row.
    window_->SetQuizChanged(false);
    Page("document.getElementById('status').textContent = '';");
    const std::wstring before = window_->GetQuizXml();
    // A row without content stands for the cancelled dialog; the others write their file first and
    // then choose it.
    if (c.content)
      dialogs_.QueueFiles(std::vector<std::wstring>{scratch_.write(std::string("home/author/") + c.name, *c.content).wstring()});
    else
      dialogs_.QueueFiles(std::nullopt);
    // Dialogs of earlier rows remain in the record, so the wait is for one more than there are
    // now.
    const std::size_t shown = dialogs_.FileRequests().size();
    Click("labels-load");
    ASSERT_TRUE(dialogsShown(shown + 1));
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(window_->GetQuizXml(), before);
    EXPECT_FALSE(window_->QuizChanged());
  }

  // A path no dialog gave stays closed to the page, even as the dialog's answer.
  window_->GetPlayer()->CallFunction(
      libflashplayer::CFlashFunction(L"FileDialog_SelectComplete").BuildRequest(libflashplayer::CFlashArgument(sibling.wstring())));
  // The page was handed the path as if a dialog had chosen it. It fails because the file was never
  // granted, and the quiz stays unchanged.
  EXPECT_EQ(status(), "The label file could not be read.");
  EXPECT_FALSE(window_->QuizChanged());
  EXPECT_EQ(window_->GetLabelsXml().find(L"Sibling"), std::wstring::npos);

  // Saved: the manager writes the page's labels to the author's file and the page says where.
  const fs::path exported = home / "exported.xml";
  dialogs_.QueueFiles(std::vector<std::wstring>{exported.wstring()});
  // The dialogs further down are counted from this number: the save is the first after it, the
  // cancelled save the second and the final load the third.
  const std::size_t shown = dialogs_.FileRequests().size();
  Click("labels-save");
  ASSERT_TRUE(dialogsShown(shown + 1));
  EXPECT_FALSE(dialogs_.FileRequests().back().open);
  EXPECT_EQ(status(), "The labels were saved to " + exported.string() + ".");
  const std::string written = testsupport::ScratchFolder::read(exported);
  // The file is the XML declaration followed by exactly what the page reports as its labels, with
  // nothing added by the manager.
  EXPECT_EQ(written, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + Narrow(window_->GetLabelsXml()));
  EXPECT_NE(written.find("<label id=\"next\">Weiter &amp; weiter \xE2\x80\xBA</label>"), std::string::npos) << written;
  EXPECT_NE(written.find("<label id=\"correct\">That's right!  You selected the correct response.</label>"), std::string::npos)
      << "the catalogue's labels the file did not replace";
  // Kept for the end of the test, where a new quiz must show the same labels after loading the
  // file.
  const std::wstring labels = window_->GetLabelsXml();

  // A cancelled save writes nothing and says so.
  dialogs_.QueueFiles(std::nullopt);
  Click("labels-save");
  ASSERT_TRUE(dialogsShown(shown + 2));
  EXPECT_EQ(status(), "The labels were not saved.");
  EXPECT_EQ(testsupport::ScratchFolder::read(exported), written);

  // The saved file brings the same labels to a new quiz.
  ASSERT_NO_FATAL_FAILURE(NewQuiz(L"graded"));
  // A new quiz starts with other labels. Without this check, the equality after loading could hold
  // although nothing was loaded.
  EXPECT_NE(window_->GetLabelsXml(), labels);
  dialogs_.QueueFiles(std::vector<std::wstring>{exported.wstring()});
  Click("labels-load");
  ASSERT_TRUE(dialogsShown(shown + 3));
  EXPECT_EQ(window_->GetLabelsXml(), labels);
}

// ---- the slide form ----

// The slide elements of a quiz.xml in canonical form (xmllint --c14n), in order.
std::vector<std::string> CanonicalSlides(const testsupport::ScratchFolder& scratch, const std::string& xml)
{
  // Canonical form fixes things like the order of attributes and the way empty elements are
  // written, so two slides compare as equal when their content is. The scratch files are written
  // over at each call.
  const fs::path in = scratch.write("c14n-in.xml", xml);
  const fs::path out = scratch.path() / "c14n-out.xml";
  const std::string command = "xmllint --c14n '" + in.string() + "' > '" + out.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::vector<std::string> slides = testsupport::QuizSlideElements(testsupport::ScratchFolder::read(out));
  // Text before the element's own tag is cut off, so that a change in the spacing between slides
  // is not taken for a change in a slide.
  for (std::string& slide : slides)
    slide.erase(0, slide.find('<'));
  return slides;
}

// The texts an author reads in a slide element: its text content (comments left out, CDATA
// as it reads) and the values of its "value" attributes, entities read.
std::vector<std::string> SlideTextsOf(std::string slide)
{
  // Comments go first, because a text inside a comment would otherwise be counted among those an
  // author reads.
  slide = std::regex_replace(slide, std::regex("<!--[\\s\\S]*?-->"), "");
  std::smatch cdata;
  // Each CDATA section is replaced by its escaped text. The loop ends because the new text has no
  // "<" left and so cannot start another section.
  while (std::regex_search(slide, cdata, std::regex("<!\\[CDATA\\[([\\s\\S]*?)\\]\\]>"))) {
    std::string text = cdata[1].str();
    // The ampersand must be escaped before "<"; the other way round, the "&" of a fresh "&lt;"
    // would be escaped a second time.
    text = std::regex_replace(text, std::regex("&"), "&amp;");
    text = std::regex_replace(text, std::regex("<"), "&lt;");
    slide.replace(cdata.position(0), cdata.length(0), text);
  }
  // The ampersand is read last for the same reason: "&amp;lt;" has to become "&lt;", and reading
  // "&amp;" first would go on to turn it into "<".
  const auto unescape = [](std::string s) {
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
      for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
  };
  std::vector<std::string> texts;
  // Matches what stands between two tags if it has at least one character that is not blank, so
  // the line breaks and indents between elements are not taken for texts.
  const std::regex text(">([^<]*[^<\\s][^<]*)<");
  for (auto it = std::sregex_iterator(slide.begin(), slide.end(), text); it != std::sregex_iterator(); ++it)
    texts.push_back(unescape((*it)[1].str()));
  // The blank before the name keeps out attributes whose names merely end in "value".
  const std::regex value(" value=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(slide.begin(), slide.end(), value); it != std::sregex_iterator(); ++it)
    texts.push_back(unescape((*it)[1].str()));
  return texts;
}

// Adds the means to work in the form of the current slide. A step names its field by a path:
// slashes lead through nested elements and "@" introduces an attribute, as in
// "sequenceQuestion/answers/answer" and "trueFalseQuestion@points". The steps act through the
// page's own controls, so the page's checks of values and bounds apply to them.
class EditorFormGui : public EditorMovieGui {
protected:
  // What the author's hand does in the form of the current slide: each step finds the nth field
  // (or part) of a path of the slide's rule table.
  enum class Act { Type, Toggle, Correct, Add, Remove };
  struct Step {
    // The defaults mean the first match and no value, which lets the tables below write short
    // steps. Positions count from 0.
    Step(Act a, std::string p, int n = 0, std::string v = {}) : act(a), path(std::move(p)), nth(n), value(std::move(v)) {}
    Act act;
    std::string path;
    int nth;
    std::string value;
  };

  // Turns one step into a script and runs it on the slide shown now; callers click the slide
  // first.
  void Do(const Step& step)
  {
    const std::string nth = "[" + std::to_string(step.nth) + "]";
    std::string script;
    switch (step.act) {
    case Act::Type:
      // Both an input and a change event are sent, because the field may be a text area, an input
      // or a select. The blur ends the visit to the field.
      script = "const f = document.querySelectorAll('#form label.field[data-path=\"" + step.path + "\"]')" + nth +
               "; const i = f.querySelector('textarea, input, select'); i.focus(); i.value = " + Js(step.value) +
               "; i.dispatchEvent(new Event('input', {bubbles: true})); i.dispatchEvent(new Event('change', {bubbles: true})); i.blur(); return 'ok';";
      break;
    case Act::Toggle:
      script = "document.querySelectorAll('#form label.field[data-path=\"" + step.path + "\"] input')" + nth + ".click(); return 'ok';";
      break;
    case Act::Correct:
      // The child selector takes the part's own mark and not that of a part nested inside it.
      script = "document.querySelectorAll('#form fieldset[data-part=\"" + step.path + "\"] > .correct input')" + nth + ".click(); return 'ok';";
      break;
    case Act::Add:
      // Takes the first button for the path and ignores the step's position, since a new part goes
      // to the end of its list.
      script = "document.querySelector('#form button.add-part[data-path=\"" + step.path + "\"]').click(); return 'ok';";
      break;
    case Act::Remove:
      // The button has to be a direct child of the part, as nested parts can have remove buttons
      // of their own.
      script = "document.querySelectorAll('#form fieldset[data-part=\"" + step.path + "\"]')" + nth +
               ".querySelector(':scope > button.remove').click(); return 'ok';";
      break;
    }
    // A field that is not there makes the script fail before its return, so the answer "ok" shows
    // that the step was really carried out.
    ASSERT_EQ(Page(script), "ok") << step.path << " " << step.nth;
  }

  // The values of every field of the current slide's form.
  std::vector<std::string> FormValues()
  {
    // The values are joined with the character U+0001, which XML text cannot contain, so no slide
    // text can be mistaken for a border between two values.
    const std::string joined = Page(
        "return Array.from(document.querySelectorAll('#form textarea, #form input[type=text]'), (e) => e.value).join('\\u0001');");
    std::vector<std::string> values;
    std::size_t start = 0;
    // Cuts at each separator. What follows the last one is added after the loop, so a form without
    // fields gives one empty string and not an empty list.
    for (std::size_t at; (at = joined.find('\x01', start)) != std::string::npos; start = at + 1)
      values.push_back(joined.substr(start, at - start));
    values.push_back(joined.substr(start));
    return values;
  }

  // The opened quiz saved where it was opened from.
  void SaveInPlace()
  {
    // No file dialog is queued, because a quiz opened from a file is saved back to it without
    // asking.
    const std::size_t before = window_->saves.size();
    Click("save");
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return window_->saves.size() > before; }, 20s)) << "no save came";
    ASSERT_TRUE(window_->saves.back()) << "the save failed";
  }
};

TEST_F(EditorFormGui, EveryKindsFormShowsItsTextsAndItsEditsSurviveSaveAndReopen)
{
  // The archive holds one slide of each kind with known texts, which the edits below refer to by
  // position.
  const testsupport::AllKindsQuizArchive archive = testsupport::BuildAllKindsQuizArchive(scratch_.path() / "quizzes");
  const std::string original = SavedQuizXml(archive.file);
  ASSERT_NO_FATAL_FAILURE(Open(archive.file));
  const std::vector<std::string> slides = testsupport::QuizSlideElements(original);
  ASSERT_EQ(SlideCount(), slides.size());
  // The edits use the fixed positions 0 to 23, so a changed archive has to stop the test here.
  ASSERT_EQ(slides.size(), 24u);

  // Each slide's form shows every text the slide holds.
  for (std::size_t i = 0; i < slides.size(); ++i) {
    // The form shows one slide at a time, so the slide is chosen before its fields are read.
    ClickSlide(static_cast<int>(i));
    const std::vector<std::string> shown = FormValues();
    // Every text of the slide must appear among the form's values. The form may show more, since
    // empty and optional fields are not looked for.
    for (const std::string& text : SlideTextsOf(slides[i].substr(slides[i].find('<'))))
      EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end()) << "slide " << i + 1 << " does not show \"" << text << "\"";
  }

  // One scripted edit per kind, in two rounds, so that each round leaves the other half untouched.
  struct Edit {
    int slide;
    std::vector<Step> steps;
    std::vector<std::string> found;   // in the saved slide
    std::vector<std::string> gone;    // no longer in it
  };
  // Each row names a slide by its position, what is done in its form, and what the saved XML must
  // and must not contain. In the first row the third answer becomes "Delta" and is marked, hence
  // correctAnswerIndex 2. In the numeric row "abc" is typed into a number field and refused, so
  // 3.14 stays.
  const Edit edits[] = {
      {0, {{Act::Type, "multipleChoiceQuestion/answers/answer", 2, "Delta"}, {Act::Correct, "multipleChoiceQuestion/answers/answer", 2},
           {Act::Type, "multipleChoiceQuestion@points", 0, "12"}},
       {">Delta</answer>", "correctAnswerIndex=\"2\"", "points=\"12\"", "correct=\"false\" points=\"5\""}, {">Gamma<"}},
      {1, {{Act::Correct, "trueFalseQuestion/answers/answer", 1}, {Act::Type, "trueFalseQuestion/incorrectAnswerFeedback", 0, "Not so"}},
       {"correctAnswerIndex=\"1\"", "<incorrectAnswerFeedback>Not so</incorrectAnswerFeedback>"}, {}},
      {2, {{Act::Toggle, "multipleResponseQuestion/answers/answer@correct", 1}}, {"correct=\"true\">4</answer>"}, {}},
      {3, {{Act::Type, "matchingQuestion/premises/item/text", 1, "Portugal"}}, {"<text>Portugal</text>"}, {"Spain"}},
      {4, {{Act::Add, "sequenceQuestion/answers/answer"}, {Act::Type, "sequenceQuestion/answers/answer", 3, "huge"}},
       {"<answer>large</answer><answer>huge</answer>"}, {}},
      {5, {{Act::Type, "numericQuestion/answers/between@rightHandOperand", 0, "2.75"},
           {Act::Type, "numericQuestion/answers/equal@value", 0, "abc"}},
       {"rightHandOperand=\"2.75\"", "<equal value=\"3.14\"/>"}, {"abc"}},
      {6, {{Act::Type, "fillInTheBlankQuestion/answers/answer", 1, "Scarlet"}}, {"<answer>Scarlet</answer>"}, {">Red<"}},
      {7, {{Act::Type, "fillInTheBlankQuestionEx/details/text@value", 1, ", daisies are "}}, {"value=\", daisies are \""}, {"violets"}},
      {8, {{Act::Correct, "multipleChoiceTextQuestion/details/blank2/answer", 0}}, {"<blank2 width=\"60\" correctAnswerIndex=\"0\">"}, {}},
      {9, {{Act::Type, "wordBankQuestion/extraWords/word", 0, "quickly"}}, {"<word>quickly</word>"}, {">slow<"}},
      {10, {{Act::Type, "hotspotQuestion/hotAreas/oval@width", 0, "3.5"}}, {"<oval x=\"1.25\" y=\"2.5\" width=\"3.5\""}, {}},
      {11, {{Act::Type, "essayQuestion/answerFeedback", 0, "Thanks a lot"}}, {">Thanks a lot</answerFeedback>"}, {}},
      {12, {{Act::Add, "likertScaleQuestion/statements/statement"}, {Act::Type, "likertScaleQuestion/statements/statement", 2, "The room was warm."}},
       {"<statement>The pace was right.</statement><statement>The room was warm.</statement>"}, {}},
      {13, {{Act::Toggle, "pickOneQuestion/answers/answer@typeIn", 1}}, {"typeIn=\"true\">Summer</answer>"}, {}},
      {14, {{Act::Type, "yesNoQuestion/direction", 0, "Agreed?"}}, {"<direction>Agreed?</direction>"}, {"Do you agree?"}},
      {15, {{Act::Type, "pickManyQuestion/answers@typeInAnswerLabel", 0, "Other fruit"}}, {"typeInAnswerLabel=\"Other fruit\""}, {}},
      {16, {{Act::Toggle, "shortAnswerQuestion@skippable", 0}}, {"skippable=\"true\""}, {}},
      {17, {{Act::Type, "numericSurveyQuestion/answerFeedback", 0, "Counted"}}, {"<answerFeedback>Counted</answerFeedback>"}, {}},
      {18, {{Act::Type, "rankingQuestion/answers/answer", 0, "firstly"}}, {"<answer>firstly</answer>"}, {}},
      {19, {{Act::Type, "matchingSurveyQuestion/responses/item/text", 1, "Night"}}, {"<text>Night</text>"}, {"Evening"}},
      {20, {{Act::Type, "whichWordQuestion/words/word", 2, "fish"}}, {"<word>fish</word>"}, {"birds"}},
      {21, {{Act::Type, "blankSlide/description", 0, "Read it all."}}, {"<description>Read it all.</description>"}, {"CDATA"}},
      {22, {{Act::Type, "fillInTheBlankSurveyQuestion/details/fbsBlank@width", 1, "90"}}, {"<fbsBlank width=\"90\"/>"}, {}},
      {23, {{Act::Remove, "multipleChoiceTextSurveyQuestion/details/mctsBlank/answer", 4}}, {">weekly</answer>"}, {">never<"}},
  };
  // The state to compare untouched slides with. It starts as the archive's own and moves on after
  // each round.
  std::vector<std::string> before = CanonicalSlides(scratch_, original);
  for (const int round : {0, 1}) {
    SCOPED_TRACE("round " + std::to_string(round));
    for (const Edit& edit : edits) {
      // Round 0 edits the slides at even positions and round 1 those at odd ones, so each slide is
      // once edited and once left alone.
      if (edit.slide % 2 != round)
        continue;
      ClickSlide(edit.slide);
      for (const Step& step : edit.steps)
        ASSERT_NO_FATAL_FAILURE(Do(step)) << "slide " << edit.slide + 1;
    }
    EXPECT_TRUE(window_->QuizChanged());
    ASSERT_NO_FATAL_FAILURE(SaveInPlace());
    const std::string saved = SavedQuizXml(archive.file);
    ExpectSchemaValid(saved);
    // Reopening puts the second round on what was read back from the file, not on what the page
    // still held.
    ASSERT_NO_FATAL_FAILURE(Open(archive.file));
    EXPECT_EQ(SlideCount(), 24u);
    const std::vector<std::string> savedSlides = testsupport::QuizSlideElements(saved);
    const std::vector<std::string> after = CanonicalSlides(scratch_, saved);
    ASSERT_EQ(after.size(), before.size());
    for (const Edit& edit : edits) {
      if (edit.slide % 2 != round) {
        // Untouched slides are compared in canonical form, so the page may write them differently
        // as long as their content is the same.
        EXPECT_EQ(after[edit.slide], before[edit.slide]) << "slide " << edit.slide + 1 << " was not touched";
        continue;
      }
      // The edited slides are searched as saved and not in canonical form, which would write
      // <fbsBlank width="90"/> as a pair of tags and miss the expected text.
      const std::string& slide = savedSlides[edit.slide];
      for (const std::string& text : edit.found)
        EXPECT_NE(slide.find(text), std::string::npos) << "slide " << edit.slide + 1 << " lacks " << text << "\n" << slide;
      for (const std::string& text : edit.gone)
        EXPECT_EQ(slide.find(text), std::string::npos) << "slide " << edit.slide + 1 << " still has " << text;
    }
    // The next round's untouched slides include those just edited, so they are compared with this
    // save.
    before = after;
  }
  // The reopened quiz shows an edit in its form.
  ClickSlide(14);
  // This slide was edited in round 0, so its text has lived through two saves and two openings.
  EXPECT_EQ(Direction(), "Agreed?");
}

// A slide the player could not play blocks the save: the author is told which and why, and the
// quiz file stays as it was.
TEST_F(EditorFormGui, ASlideWithNoCorrectAnswerBlocksTheSaveAndTheAuthorIsToldWhy)
{
  // One row per kind: how the slide loses its correct answer, the single step that mends it, and
  // the name under which the author is told of it.
  struct Case {
    const char* command;
    std::vector<Step> breakIt;
    Step mendIt;
    const char* kind;
  };
  // For multiple choice an answer is added before the first one is removed, so the number of
  // answers ends as it was and the missing mark is the only trouble. For multiple response the
  // mark is simply taken off.
  const Case cases[] = {
      {"addMultipleChoice",
       {{Act::Add, "multipleChoiceQuestion/answers/answer"}, {Act::Remove, "multipleChoiceQuestion/answers/answer", 0}},
       {Act::Correct, "multipleChoiceQuestion/answers/answer", 1}, "Multiple Choice"},
      {"addMultipleResponce", {{Act::Toggle, "multipleResponseQuestion/answers/answer@correct", 0}},
       {Act::Toggle, "multipleResponseQuestion/answers/answer@correct", 1}, "Multiple Response"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_NO_FATAL_FAILURE(NewQuiz(L"graded"));
    // The essay stands first, so the broken slide is number 2 and the message has to name it by
    // its place.
    ASSERT_NO_FATAL_FAILURE(AddSlides({"addEssay", c.command}));
    const fs::path file = scratch_.path() / "quizzes" / (std::string(c.command) + ".quiz");
    // A good version is saved first; its bytes are what the refused save must leave alone.
    ASSERT_NO_FATAL_FAILURE(Save(file));
    const std::string bytes = testsupport::ScratchFolder::read(file);

    ClickSlide(0);
    ClickSlide(1);
    for (const Step& step : c.breakIt)
      ASSERT_NO_FATAL_FAILURE(Do(step));
    ClickSlide(0);
    EXPECT_EQ(Page("return String(document.querySelectorAll('#form .correct input:checked').length);"), "0");
    // Boxes from the row before are forgotten here, so the count below belongs to this row.
    boxes_.Clear();
    EXPECT_FALSE(window_->ValidateQuiz());
    const std::size_t saves = window_->saves.size();
    Click("save");
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return window_->saves.size() > saves && boxes_.Calls().size() >= 2; }, 20s));
    // The save's timer did run, but the quiz is still marked as changed afterwards, which the
    // window class above records as a save not done.
    EXPECT_FALSE(window_->saves.back());
    const std::wstring told = L"The quiz cannot be saved until these slides are mended:\nSlide 2 (" + Wide(c.kind) +
                              L"): no answer is marked correct.";
    EXPECT_EQ(boxes_.Calls().back().text, told);
    EXPECT_EQ(testsupport::ScratchFolder::read(file), bytes) << "the quiz file is untouched";
    // The essay was the current slide when Save was clicked, so the page itself has moved to the
    // slide that needs work.
    EXPECT_EQ(Page("return document.querySelector('#slides li.current .number').textContent;"), "2")
        << "the slide to mend is the one shown";

    // The step can be done without choosing a slide, because the refused save left the right one
    // showing.
    ASSERT_NO_FATAL_FAILURE(Do(c.mendIt));
    EXPECT_TRUE(window_->ValidateQuiz());
    ASSERT_NO_FATAL_FAILURE(SaveInPlace());
    ExpectSchemaValid(SavedQuizXml(file));
  }
}

// Values are written only as their type reads; repeating parts keep within their bounds.
TEST_F(EditorFormGui, TypedValuesAndBoundsOfRepeatingParts)
{
  ASSERT_NO_FATAL_FAILURE(NewQuiz(L"graded"));
  ASSERT_NO_FATAL_FAILURE(AddSlides({"addTrueFalse", "addNumeric", "addRanking"}));
  struct Typed {
    int slide;
    const char* path;
    const char* value;
    bool written;
  };
  // Each kind of field gets values on both sides of its rule: points and attempts take whole
  // numbers from 0, so -1, 1.5, an empty text and 4294967296, which is 2 to the power of 32, are
  // refused. A decimal field takes an exponent but no comma.
  const Typed typed[] = {
      {0, "trueFalseQuestion@points", "7", true},       {0, "trueFalseQuestion@points", "-1", false},
      {0, "trueFalseQuestion@points", "1.5", false},    {0, "trueFalseQuestion@attempts", "4294967296", false},
      {0, "trueFalseQuestion@attempts", "", false},     {1, "numericQuestion/answers/equal@value", "-2.5e3", true},
      {1, "numericQuestion/answers/equal@value", "2,5", false},
  };
  for (const Typed& c : typed) {
    SCOPED_TRACE(std::string(c.path) + " = " + c.value);
    ClickSlide(c.slide);
    // Kept so that a refused value can be shown to have changed nothing in the slide, not merely
    // to be missing from it.
    const std::string before = Narrow(window_->GetQuestionXml(c.slide));
    ASSERT_NO_FATAL_FAILURE(Do({Act::Type, c.path, 0, c.value}));
    const std::string after = Narrow(window_->GetQuestionXml(c.slide));
    // The attribute's name is what follows "@": "trueFalseQuestion@points" gives "points".
    const std::string attribute = std::string(c.path).substr(std::string(c.path).find('@') + 1);
    // The same comparison serves accepted and refused values: the attribute with this value must
    // be there exactly when the row says so.
    EXPECT_EQ(after.find(attribute + "=\"" + c.value + "\"") != std::string::npos, c.written) << after;
    if (!c.written) {
      EXPECT_EQ(after, before);
      EXPECT_EQ(Page("return document.querySelector('#form label.field[data-path=\"" + std::string(c.path) + "\"] input').classList.contains('invalid');"), "true");
    }
  }
  // Two true/false answers exactly: none is added or removed.
  ClickSlide(0);
  EXPECT_EQ(Page("return document.querySelectorAll('#form button.add-part, #form button.remove').length;"), "0");
  // A ranking keeps three answers at least.
  ClickSlide(2);
  const auto removes = [&] { return Page("return document.querySelectorAll('#form fieldset[data-part=\"rankingQuestion/answers/answer\"] > button.remove').length;"); };
  // The new slide has the least number of answers, so none can be removed. With a fourth added,
  // all four offer removal, and after one is gone the buttons disappear again.
  EXPECT_EQ(removes(), "0");
  ASSERT_NO_FATAL_FAILURE(Do({Act::Add, "rankingQuestion/answers/answer"}));
  EXPECT_EQ(removes(), "4");
  ASSERT_NO_FATAL_FAILURE(Do({Act::Remove, "rankingQuestion/answers/answer", 0}));
  EXPECT_EQ(removes(), "0");
  EXPECT_EQ(Narrow(window_->GetQuestionXml(2)).find("Answer 1"), std::string::npos) << "the first answer went";
  // A numeric slide keeps one condition at least, whichever kinds it holds.
  ClickSlide(1);
  EXPECT_EQ(Page("return document.querySelectorAll('#form button.remove').length;"), "0");
  // The second condition is of another kind, which shows that the bound counts the conditions
  // together. Once it is there, the original one can go.
  ASSERT_NO_FATAL_FAILURE(Do({Act::Add, "numericQuestion/answers/between"}));
  ASSERT_NO_FATAL_FAILURE(Do({Act::Remove, "numericQuestion/answers/equal", 0}));
  const std::string numeric = Narrow(window_->GetQuestionXml(1));
  EXPECT_EQ(numeric.find("<equal"), std::string::npos);
  // A new range begins with the operands 0 and 1.
  EXPECT_NE(numeric.find("<between leftHandOperand=\"0\" rightHandOperand=\"1\"/>"), std::string::npos) << numeric;
}

// An element the form does not know stays as it was.
TEST_F(EditorFormGui, AnElementTheFormDoesNotKnowStaysUntouched)
{
  ASSERT_NO_FATAL_FAILURE(NewQuiz(L"graded"));
  const std::string quiz =
      "<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" type=\"graded\"><questions>"
      "<essayQuestion id=\"q1\"><direction>one</direction><notes kept=\"yes\">author's own</notes></essayQuestion>"
      "</questions></quiz>";
  window_->ReloadImportedQuiz(Wide(quiz), L"");
  ClickSlide(0);
  // The form leaves the unknown element out of sight, so an author has no way to change it there.
  EXPECT_EQ(Page("return document.getElementById('form').textContent.includes(\"author's own\");"), "false");
  ASSERT_NO_FATAL_FAILURE(Do({Act::Type, "essayQuestion/direction", 0, "two"}));
  ASSERT_NO_FATAL_FAILURE(Do({Act::Type, "essayQuestion/answerFeedback", 0, "thanks"}));
  // The new feedback is written between the direction and the unknown element, where the slide's
  // known order wants it, and the unknown element keeps its attribute and text.
  const std::string xml = Narrow(window_->GetQuestionXml(0));
  EXPECT_NE(xml.find("<direction>two</direction><answerFeedback>thanks</answerFeedback><notes kept=\"yes\">author's own</notes>"),
            std::string::npos) << xml;
}

// ---- media ----

// The arguments of the window's requests of that name, each joined by "|".
std::vector<std::string> Arguments(const CEditorMovieWindow& window, const std::wstring& name)
{
  std::vector<std::string> all;
  for (const auto& call : window.requests) {
    if (call->GetFunctionName() != name)
      continue;
    std::string text;
    for (std::size_t a = 0; a < call->GetArgumentCount(); ++a) {
      const auto& argument = call->GetArgument(a);
      // A list has no simple text, so a fixed mark is written in its place and the comparison
      // covers its presence but not its items.
      const bool list = argument.GetTypeName() == libflashplayer::kArrayTypeName;
      text += (a ? "|" : "") + (list ? "(list)" : kmtutils::WStringToUtf8(argument.ToString()));
    }
    all.push_back(text);
  }
  return all;
}

TEST_F(EditorFormGui, APictureChosenForASlideIsCopiedSavedShownAndRemoved)
{
  ASSERT_NO_FATAL_FAILURE(NewQuiz(L"graded"));
  ASSERT_NO_FATAL_FAILURE(AddSlides({"addMultipleChoice"}));
  const std::string png = testsupport::MakePngPicture(40, 30, 7);
  // The extension is in capitals on purpose: the stored file gets it in small letters, while the
  // row goes on showing the name as the author has it.
  const fs::path picture = scratch_.write("pictures/river.PNG", png);
  const fs::path work = fs::path(Narrow(window_->GetWorkFolder()));
  // Gives the text of one part of a media row. "no row" keeps a missing row apart from an empty
  // text.
  const auto row = [&](const char* kind, const char* part) {
    return Page(std::string("const r = document.querySelector('#media .media-row[data-media=\"") + kind + "\"]'); return r ? r.querySelector('" +
                part + "').textContent : 'no row';");
  };
  // The asset's own name in the work folder, which the row keeps beside the name it shows.
  const auto stored = [&](const char* kind) {
    return Page(std::string("const r = document.querySelector('#media .media-row[data-media=\"") + kind +
                "\"] .media-name'); return r ? (r.dataset.src || '') : 'no row';");
  };
  const auto choose = [&](const char* kind) {
    Page(std::string("document.querySelector('#media .media-row[data-media=\"") + kind + "\"] button.media-choose').click();");
  };

  // Every new asset is named by a fresh GUID of the window: its 32 hexadecimal digits and the
  // extension, one file name that no other quiz's asset has.
  std::set<std::string> ids;
  // The asset's name appears once the window has answered that the copy is done, so it has to be
  // waited for.
  const auto named = [&](const char* kind) {
    return ui::testing::PumpUntil([&] { return std::regex_match(stored(kind), std::regex("[0-9a-f]{32}\\.png")); }, 5s);
  };
  // Checks the form of a new name and that this test has not met its GUID before, then returns the
  // GUID, which is also the asset's id in the quiz.
  const auto newAsset = [&](const std::string& name, const std::string& extension) {
    std::smatch digits;
    EXPECT_TRUE(std::regex_match(name, digits, std::regex("([0-9a-f]{32})\\." + extension))) << name;
    EXPECT_TRUE(ids.insert(digits[1].str()).second) << name << " was given before";
    return digits[1].str();
  };

  // The author chooses a picture: the window's browse answers with the file.
  EXPECT_EQ(row("image", ".media-name"), "none");
  // The page keeps some GUIDs in reserve. The number of requests so far lets the test see that a
  // used one is replaced.
  const std::size_t guids = window_->Sent(L"OnGenerateGuidRequest").size();
  EXPECT_GE(guids, 1u) << "the page asks for GUIDs ahead";
  dialogs_.QueueFiles(std::vector<std::wstring>{picture.wstring()});
  choose("image");
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return !window_->Sent(L"BrowseFile").empty(); }, 5s));
  EXPECT_EQ(Arguments(*window_, L"BrowseFile").back(), "1|image");
  ASSERT_TRUE(named("image")) << stored("image");
  const std::string image = stored("image");
  const std::string imageId = newAsset(image, "png");
  // The author reads the name of the file chosen, not the GUID it is kept under.
  EXPECT_EQ(row("image", ".media-name"), "river.PNG");
  // The page asks for one copy, from the file chosen to the new name in the work folder.
  EXPECT_EQ(Arguments(*window_, L"CopyImageToTempFolder"), std::vector<std::string>{picture.string() + "|" + image});
  EXPECT_EQ(testsupport::ScratchFolder::read(work / image), png);
  std::string question = Narrow(window_->GetQuestionXml(0));
  // The slide refers to the asset by id and the quiz's asset list ties that id to the file, so
  // both entries have to be there.
  EXPECT_NE(question.find("imageId=\"" + imageId + "\""), std::string::npos) << question;
  EXPECT_NE(Narrow(window_->GetQuizXml()).find("<image id=\"" + imageId + "\" src=\"" + image + "\"/>"), std::string::npos);
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return window_->Sent(L"OnGenerateGuidRequest").size() > guids; }, 5s))
      << "the used GUID is replaced";
  // The author sees it, read through the work folder's address.
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return Page("const p = document.getElementById('picture'); return String(!p.hidden && p.complete && p.naturalWidth);") == "40"; }, 10s))
      << Page("return document.getElementById('picture').src;");

  // Saved: the check for missing files finds none, the archive holds the file.
  const fs::path file = scratch_.path() / "quizzes" / "media.quiz";
  ASSERT_NO_FATAL_FAILURE(Save(file));
  // The page asks once for the check of its files before a save, and the save follows.
  EXPECT_EQ(Arguments(*window_, L"GetInvalidAssets"), std::vector<std::string>{"(list)"});
  std::string member;
  // The picture is read back from the archive, so a quiz that names the file without containing it
  // would fail here.
  ASSERT_TRUE(kmtutils::ReadFileFromZip(file.wstring(), Wide(image), member));
  EXPECT_EQ(member, png);
  const std::string saved = SavedQuizXml(file);
  ExpectSchemaValid(saved);
  EXPECT_NE(saved.find("<image id=\"" + imageId + "\" src=\"" + image + "\"/>"), std::string::npos);

  // A file of a kind the player does not show, and a file the window cannot take.
  const std::size_t copies = window_->Sent(L"CopyImageToTempFolder").size();
  dialogs_.QueueFiles(std::vector<std::wstring>{(scratch_.path() / "pictures" / "river.bmp").wstring()});
  choose("image");
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return Page("return document.getElementById('status').textContent;") != ""; }, 5s));
  EXPECT_EQ(Page("return document.getElementById('status').textContent;"), "Choose a file of one of these kinds: png, jpg, jpeg, gif.");
  EXPECT_EQ(window_->Sent(L"CopyImageToTempFolder").size(), copies);
  // This one has an accepted extension, so the copy is asked for, but there is no file to copy and
  // the window reports the failure. The row then shows no sound.
  dialogs_.QueueFiles(std::vector<std::wstring>{(scratch_.path() / "gone.mp3").wstring()});
  choose("sound");
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return Page("return document.getElementById('status').textContent;") == "The file could not be used."; }, 5s));
  EXPECT_EQ(row("sound", ".media-name"), "none");
  const std::vector<std::string> sound = Arguments(*window_, L"CopySoundToTempFolder");
  ASSERT_EQ(sound.size(), 1u);
  const std::string gone = (scratch_.path() / "gone.mp3").string() + "|";
  ASSERT_EQ(sound[0].rfind(gone, 0), 0u) << sound[0];
  // The name handed out for the failed copy counts as used, so it may not turn up again for a
  // later asset.
  newAsset(sound[0].substr(gone.size()), "mp3");

  // A duplicated slide gets its own copy of the picture.
  ClickSlide(0);
  window_->DuplicateQuestions();
  ASSERT_EQ(SlideCount(), 2u);
  const std::vector<std::string> duplicated = Arguments(*window_, L"CopyAssetToTempFolder");
  ASSERT_EQ(duplicated.size(), 1u);
  // The request names the stored file and the new name, joined by "|", so the new name is what
  // follows the first name and the bar.
  ASSERT_EQ(duplicated[0].rfind(image + "|", 0), 0u) << duplicated[0];
  const std::string copy = duplicated[0].substr(image.size() + 1);
  const std::string copyId = newAsset(copy, "png");
  EXPECT_NE(Narrow(window_->GetQuestionXml(1)).find("imageId=\"" + copyId + "\""), std::string::npos);
  ClickSlide(1);
  EXPECT_EQ(row("image", ".media-name"), "river.PNG") << "the copy keeps the name the author chose";
  EXPECT_EQ(stored("image"), copy);

  // A file gone from the work folder is named before the next save, shown, and the save goes on.
  fs::remove(work / image);
  ClickSlide(0);
  const std::size_t saves = window_->saves.size();
  Click("save");
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return window_->saves.size() > saves; }, 20s));
  EXPECT_TRUE(window_->saves.back());
  EXPECT_EQ(Page("return document.getElementById('status').textContent;"), "These files are missing from the quiz: " + image);
  EXPECT_EQ(row("image", ".media-name"), "river.PNG — file missing");
  EXPECT_EQ(SlideCount(), 2u);

  // Removed: the slide names no picture and the asset leaves; its file stays as long as an
  // undo can bring it back, and the window is told to delete it once none can.
  scratch_.write(fs::relative(work / image, scratch_.path()).string(), png);
  Page("document.querySelector('#media .media-row[data-media=\"image\"] button.media-remove').click();");
  EXPECT_EQ(row("image", ".media-name"), "none");
  question = Narrow(window_->GetQuestionXml(0));
  EXPECT_EQ(question.find("imageId"), std::string::npos) << question;
  EXPECT_EQ(Narrow(window_->GetQuizXml()).find("id=\"" + imageId + "\""), std::string::npos);
  // Removing the picture from one slide must not touch the duplicate's asset, which has another id
  // and another file.
  EXPECT_NE(Narrow(window_->GetQuizXml()).find("<image id=\"" + copyId + "\" src=\"" + copy + "\"/>"), std::string::npos)
      << "the copy's stays";
  // No deletion has been asked for yet, because the removal can still be undone.
  EXPECT_TRUE(Arguments(*window_, L"RemoveResource").empty());
  // Sends Ctrl with the given key to the slide list. The list gets the focus first, since a
  // focused text field keeps these keys for itself.
  const auto undoKey = [&](const char* key) {
    Page(std::string("const l = document.getElementById('slides'); l.focus(); l.dispatchEvent(new KeyboardEvent('keydown', "
                     "{key: '") + key + "', ctrlKey: true, bubbles: true, cancelable: true}));");
  };
  undoKey("z");
  EXPECT_EQ(row("image", ".media-name"), "river.PNG") << "Undo brings the picture back";
  EXPECT_EQ(testsupport::ScratchFolder::read(work / image), png);
  undoKey("y");
  EXPECT_EQ(row("image", ".media-name"), "none");
  // A hundred later steps (the title typed a hundred times, each in a visit of its own) push
  // the removal out of the history: then the file goes.
  const std::string title = Page("return document.getElementById('title').value;");
  // The loop makes 101 visits: T0 to T99 and then the first title again, so the title ends as it
  // began while the removal drops out of the history.
  Page("const t = document.getElementById('title'); for (let i = 0; i <= 100; ++i) { t.focus(); t.value = i < 100 ? 'T' + i : " +
       Js(title) + "; t.dispatchEvent(new Event('input', {bubbles: true})); t.blur(); }");
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return !Arguments(*window_, L"RemoveResource").empty(); }, 10s));
  // Exactly one file is given up; the duplicate's is still in use.
  EXPECT_EQ(Arguments(*window_, L"RemoveResource"), std::vector<std::string>{image});
  EXPECT_FALSE(fs::exists(work / image));
  EXPECT_EQ(SlideCount(), 2u);
  ClickSlide(0);

  // An equation comes from the window's equation editor as a picture, and is edited by its name.
  // This window has no equation editor: it tells the page the choice was cancelled, at a moment
  // of its own. Once it has, the page is put back to waiting, as for an editor's picture.
  const auto browses = std::count(window_->fired.begin(), window_->fired.end(), kTimerBrowseFile);
  choose("equation");
  EXPECT_EQ(Arguments(*window_, L"BrowseFile").back(), "1|equation");
  ASSERT_TRUE(ui::testing::PumpUntil(
      [&] { return std::count(window_->fired.begin(), window_->fired.end(), kTimerBrowseFile) > browses; }, 5s));
  Page("state.pendingFileUse = { kind: 'equation', slide: quiz.slides()[state.current] };");
  window_->FileSelected(picture.wstring());
  // From here on the page treats the chosen file as the picture an equation editor delivered, and
  // stores it like any other new asset.
  ASSERT_TRUE(named("equation")) << stored("equation");
  const std::string equation = stored("equation");
  const std::string equationId = newAsset(equation, "png");
  EXPECT_EQ(Arguments(*window_, L"CopyEquationToTempFolder").back(), picture.string() + "|" + equation);
  Page("document.querySelector('#media .media-row[data-media=\"equation\"] button.media-edit').click();");
  // The request carries a token and the asset's id. The token marks this one edit, and the answer
  // has to bring it back.
  const std::string edit = Arguments(*window_, L"OnEditEquation").back();
  ASSERT_EQ(edit.substr(edit.find('|')), "|" + equationId) << edit;
  const std::wstring token = Wide(edit.substr(0, edit.find('|')));
  window_->SetQuizChanged(false);
  // An answer with another token is ignored, so an editor that answers late cannot change a
  // different equation.
  window_->EquationEdited(L"another", Wide(equation));
  EXPECT_FALSE(window_->QuizChanged()) << "not the edit the page asked for";
  window_->EquationEdited(token, Wide(equation));
  EXPECT_TRUE(window_->QuizChanged());
}

TEST_F(EditorFormGui, WithoutAGuidFromTheWindowNewAssetsTakeTheCounterAndGuidsComeBackAfter)
{
  ASSERT_NO_FATAL_FAILURE(NewQuiz(L"graded"));
  const std::regex guidName("[0-9a-f]{32}");
  std::vector<std::string> given;
  {
    // The window can make no GUID: once the page's reserve is spent, its counter names assets.
    kmtutils::ScopedGuidSource none([] { return std::optional<kmtutils::GUID>(); });
    // Draws ids until one is not a GUID, which is the first the page had to make itself. The limit
    // of eight keeps the loop finite if the reserve should not run out.
    for (int i = 0; i < 8 && (given.empty() || std::regex_match(given.back(), guidName)); ++i) {
      given.push_back(Narrow(window_->GetQuizClipboard().GenerateResourceId()));
      // Gives the page's request for more GUIDs time to reach the window and fail, so the reserve
      // does run dry.
      ui::testing::PumpUntil([] { return false; }, 50ms);
    }
    ASSERT_GE(given.size(), 2u) << "a GUID was at hand";
    EXPECT_EQ(given.back(), "res1") << given.size() << " ids";
    // Four GUIDs from the reserve and then "res1" make five ids at most.
    EXPECT_LE(given.size(), 5u) << "a reserve of four at most";
    for (std::size_t i = 0; i + 1 < given.size(); ++i)
      EXPECT_TRUE(std::regex_match(given[i], guidName)) << given[i];
    EXPECT_EQ(Narrow(window_->GetQuizClipboard().GenerateResourceId()), "res2");
  }
  // GUIDs again once the window makes them: the next new id asks for them again.
  const std::string next = Narrow(window_->GetQuizClipboard().GenerateResourceId());
  // The answer to the page's request may or may not have come by now, so the next id may still be
  // from the counter. It then goes on to "res3" and does not begin again.
  EXPECT_TRUE(next == "res3" || std::regex_match(next, guidName)) << next;
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return Page("return String(guids.ready.length);") != "0"; }, 5s));
  const std::string again = Narrow(window_->GetQuizClipboard().GenerateResourceId());
  EXPECT_TRUE(std::regex_match(again, guidName)) << again;
  // No id may be given twice, whichever of the two sources it came from.
  const std::set<std::string> distinct(given.begin(), given.end());
  EXPECT_EQ(distinct.size(), given.size());
  EXPECT_EQ(distinct.count(again), 0u);
}

TEST_F(EditorFormGui, TheBarsRequestsAndTheWarningAboutSlidesThatAreNotReady)
{
  ASSERT_NO_FATAL_FAILURE(NewQuiz(L"survey"));
  ASSERT_NO_FATAL_FAILURE(AddSlides({"addPickOne"}));
  const std::pair<const char*, const wchar_t*> buttons[] = {
      {"about", L"About"}, {"help", L"Help"}, {"update", L"Update"}, {"demo", L"ShowQuizDemo"}};
  for (const auto& [button, request] : buttons) {
    SCOPED_TRACE(button);
    const std::size_t before = window_->Sent(request).size();
    Click(button);
    // The name is copied into the capture under the same name, because a structured binding cannot
    // portably be captured by reference.
    ASSERT_TRUE(ui::testing::PumpUntil([&, request = request] { return window_->Sent(request).size() > before; }, 5s));
  }
  // The demo: one new slide of every survey kind, as a quiz the schema accepts.
  const std::string demo = Arguments(*window_, L"ShowQuizDemo").back();
  const std::string skin = "{4F2A7C3E-9B1D-4E58-A6C0-3D8E5F7B2A91}|default|";
  ASSERT_EQ(demo.rfind(skin, 0), 0u) << demo.substr(0, 80);
  const std::string xml = demo.substr(skin.size());
  // The XML follows the skin and the module in the same argument, which is why the known beginning
  // is cut off first.
  EXPECT_EQ(testsupport::QuizSlideElements(xml).size(), 13u) << "the survey kinds and the blank slide";
  EXPECT_NE(xml.find("type=\"survey\""), std::string::npos);
  ExpectSchemaValid(xml);

  // A publish with a slide that is not ready lists it in the window's warning instead.
  window_->SetQuizType(L"graded");
  ASSERT_NO_FATAL_FAILURE(AddSlides({"addMultipleResponce"}));
  ASSERT_NO_FATAL_FAILURE(Do({Act::Toggle, "multipleResponseQuestion/answers/answer@correct", 0}));
  const std::size_t publishes = window_->Sent(L"PublishQuiz").size();
  window_->CallPublishQuiz();
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return !Arguments(*window_, L"ShowInvalidQuestionsDialog").empty(); }, 5s));
  // The publish request must not be sent beside the warning; the warning takes its place.
  EXPECT_EQ(window_->Sent(L"PublishQuiz").size(), publishes);
  const auto& call = *window_->requests.back();
  ASSERT_EQ(call.GetFunctionName(), L"ShowInvalidQuestionsDialog");
  // A cast to a reference throws when the argument is no list, which ends the test with an error
  // instead of reading something else.
  const auto& list = dynamic_cast<const libflashplayer::IArrayType&>(call.GetArgument(0));
  ASSERT_EQ(list.GetCount(), 1u);
  const auto& entry = dynamic_cast<const libflashplayer::IObjectType&>(*list.GetAt(0));
  // Slides are numbered from 1 for the author: the survey slide is first, so the spoiled one is 2.
  EXPECT_EQ(entry.Get(L"number")->ToInt(), 2);
  EXPECT_EQ(entry.Get(L"text")->ToString(), L"Multiple Response: no answer is marked correct.");
  // Mended, the publish goes to the window.
  ASSERT_NO_FATAL_FAILURE(Do({Act::Toggle, "multipleResponseQuestion/answers/answer@correct", 1}));
  window_->CallPublishQuiz();
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return window_->Sent(L"PublishQuiz").size() > publishes; }, 5s));
}

TEST_F(EditorFormGui, FieldNamesComeFromTheLanguageFileAndEnglishOnlyWhereItHasNone)
{
  // Every field and part the form can show (the slide elements themselves have none) has its
  // name in the language file.
  const std::string missing = Page(
      "const names = new Set();"
      "for (const [path, rule] of Object.entries(FORM_RULES)) {"
      "  if (path.includes('/')) names.add(path.split('/').pop());"
      "  for (const a of Object.keys(rule.attributes || {})) names.add(a);"
      "  for (const c of rule.children || []) names.add(c[0]);"
      "}"
      "const gaps = Array.from(names).filter((n) => typeof state.texts[fieldKey(n)] !== 'string' || state.texts[fieldKey(n)] === '');"
      "return names.size + ':' + gaps.join(',');");
  // The answer reads as a count, a colon and the names without a text, so "60:" would mean sixty
  // names and no gaps.
  ASSERT_NE(missing.find(':'), std::string::npos) << missing;
  // A scan that found no names would also find no gaps. The lower bound makes sure that the table
  // was really read.
  EXPECT_GE(std::stoul(missing.substr(0, missing.find(':'))), 50u) << "the table's names were found";
  EXPECT_EQ(missing.substr(missing.find(':') + 1), "") << "names without a text in the language file";

  // A language file whose text differs from the English default: the form shows the file's,
  // and the default only for a key the file lacks.
  std::string language = testsupport::ScratchFolder::read(kSource / "lng" / "language.xml");
  const std::string feedback = "<message id=\"QUIZ_EDITOR_FIELD_CORRECT_ANSWER_FEEDBACK\">Feedback when correct</message>";
  const std::string points = "<message id=\"QUIZ_EDITOR_FIELD_POINTS\">Points</message>";
  // Both entries have to be in the file in exactly this form, as the replace and the erase below
  // work from where they are found.
  ASSERT_NE(language.find(feedback), std::string::npos);
  ASSERT_NE(language.find(points), std::string::npos);
  language.replace(language.find(feedback), feedback.size(),
                   "<message id=\"QUIZ_EDITOR_FIELD_CORRECT_ANSWER_FEEDBACK\">Praise when right</message>");
  language.erase(language.find(points), points.size());
  // The changed text goes into the scratch folder; the source tree's own language file is not
  // touched.
  const fs::path scratchLanguage = scratch_.write("lng/language.xml", language);
  window_->LoadI18n(scratchLanguage.wstring());
  ASSERT_NO_FATAL_FAILURE(NewQuiz(L"graded"));
  ASSERT_NO_FATAL_FAILURE(AddSlides({"addMultipleChoice"}));
  // Gives the caption shown beside a field. "no field" keeps a field that is missing apart from
  // one whose caption is empty.
  const auto caption = [&](const std::string& path) {
    return Page("const l = document.querySelector(\"#form label.field[data-path='" + path + "'] > span\"); return l ? l.textContent : 'no field';");
  };
  EXPECT_EQ(caption("multipleChoiceQuestion/correctAnswerFeedback"), "Praise when right");
  // The entry was erased from the file, so this text can come from the page alone. The first
  // caption shows that the file's text goes before the page's.
  EXPECT_EQ(caption("multipleChoiceQuestion@points"), "Points") << "the English default";
  EXPECT_EQ(caption("multipleChoiceQuestion/direction"), "Question");

  // The window's language again: the form shown is drawn with it at once.
  window_->LoadI18n((kSource / "lng" / "language.xml").wstring());
  // No slide is chosen again in between: loading the language redraws the form that is showing.
  EXPECT_EQ(caption("multipleChoiceQuestion/correctAnswerFeedback"), "Feedback when correct");
}

// ---- the dialogs of the dialog manager, through the installed dialog shell ----

class EditorDialogsGui : public EditorFormGui {
protected:
  void SetUp() override
  {
    // The platform is set before the window exists, so that a dialog opened at any time finds it.
    // TearDown clears it after the window has gone, because closing dialogs may still need it.
    SetFlashDialogPlatform(&platform_);
    EditorFormGui::SetUp();
  }

  void TearDown() override
  {
    EditorFormGui::TearDown();
    SetFlashDialogPlatform(nullptr);
  }

  // The shown dialog's page, if a dialog is shown.
  static WebKitWebView* DialogView()
  {
    // Looks through the toolkit's top-level windows for a dialog that is shown and holds a web
    // view. The editor's own frame is no wxDialog and is passed over.
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsShown())
        if (WebKitWebView* web = editor_test::FindWebView(dialog->GetHandle()))
          return web;
    return nullptr;
  }

  enum class Close { Ok, Cancel, Escape };

  // Opens a dialog by the author's action and, once the shell shows the named dialog, runs the
  // script in it (the author's typing) and closes it. The script's result, or "" when the
  // dialog never showed.
  std::string InDialog(const std::string& name, const std::function<void()>& open, const std::string& script, Close close)
  {
    // Opening a dialog can hold the caller in a nested event loop until the dialog closes, so
    // open() may not return in time to act on it. A timer set before the call does the typing and
    // the closing from inside that loop.
    std::string result;
    bool busy = false;
    bool acted = false;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      // "busy" keeps out a tick that comes while a script is still running, and "acted" makes sure
      // that the typing and the closing happen once.
      if (busy || acted)
        return;
      busy = true;
      WebKitWebView* dialog = DialogView();
      // The dialog may be on the screen before the shell shows the wanted content, so its name is
      // compared first. On a mismatch the next tick tries again.
      if (dialog && PageIn(dialog, "return document.body.dataset.dialog || '';") == name) {
        // The script's result is taken before the dialog is closed, as there is no page to ask
        // afterwards.
        result = PageIn(dialog, script);
        acted = true;
        if (close == Close::Ok)
          PageIn(dialog, "document.getElementById('ok').click();");
        else if (close == Close::Cancel)
          PageIn(dialog, "document.getElementById('cancel').click();");
        else
          editor_wx_test::PressEscape(GTK_WIDGET(dialog));
      }
      busy = false;
    });
    watch.Start(100);
    open();
    // Covers both kinds of dialog: for one that held open() until its end this is true at once,
    // for one that did not the events are handled here.
    const bool closed = ui::testing::PumpUntil([&] { return acted && !DialogView(); }, 60s);
    watch.Stop();
    EXPECT_TRUE(acted) << name << " never showed";
    EXPECT_TRUE(closed) << name << " stayed open";
    return result;
  }

  std::string ReportTemplate()
  {
    const fs::path file = fs::path(Narrow(window_->GetWorkFolder())) / "report_template.xml";
    // A missing file gives a text of its own, so a comparison before and after also notices a file
    // that was created or deleted.
    return fs::exists(file) ? testsupport::ScratchFolder::read(file) : std::string("(none)");
  }

  CWxFlashDialogPlatform platform_{TESSALY_STAGE_HOST};
};

TEST_F(EditorDialogsGui, EachDialogsOkReachesTheQuizAndCancelOrEscapeChangeNothing)
{
  ASSERT_NO_FATAL_FAILURE(NewQuiz(L"graded"));
  ASSERT_NO_FATAL_FAILURE(AddSlides({"addMultipleChoice", "addLikertScale"}));
  // Returns a function and does not click at once, because the table is built before any dialog is
  // opened. The slide and the selector are copied into it for that reason.
  const auto clickInForm = [&](int slide, const std::string& selector) {
    return [this, slide, selector] {
      ClickSlide(slide);
      Page("document.querySelector(" + Js(selector) + ").click();");
    };
  };
  // A row opens one dialog, types into it and names the value it showed before the typing. The
  // check runs after OK alone.
  struct Case {
    const char* dialog;
    std::function<void()> open;
    // Types the author's values; returns what the dialog showed first.
    std::string script;
    std::string shown;
    std::function<void()> check;
  };
  // Each dialog edits another part of the work: a slide's feedback, the quiz's settings, the
  // report's template file, a scale's labels, a link in the question and the skin's colour.
  const Case cases[] = {
      {"EditFeedbackDialog",
       clickInForm(0, "#form label.field[data-path='multipleChoiceQuestion/incorrectAnswerFeedback'] button.feedback-dialog"),
       "const f = document.getElementById('feedback'); const was = f.value; f.value = 'Look again & think'; return was;", "",
       [&] {
         EXPECT_NE(Narrow(window_->GetQuestionXml(0)).find("<incorrectAnswerFeedback>Look again &amp; think</incorrectAnswerFeedback>"),
                   std::string::npos) << Narrow(window_->GetQuestionXml(0));
         EXPECT_EQ(Page("return document.querySelector(\"#form label.field[data-path='multipleChoiceQuestion/incorrectAnswerFeedback'] textarea\").value;"),
                   "Look again & think") << "the form shows it";
       }},
      {"SettingsDialog", [&] { window_->CallShowQuizSettings(); },
       "const was = document.getElementById('passing-score').value; document.getElementById('title').value = 'Rivers';"
       "document.getElementById('passing-score').value = '75'; document.getElementById('time-limit').value = '20';"
       "document.getElementById('random-order').checked = true; return was;",
       "80",
       [&] {
         // The settings arrive together, and the title is also sent on to the frame, as the next
         // check shows.
         EXPECT_EQ(window_->GetQuizSettingsForExport(true),
                   L"Title####Rivers####Type####Graded quiz####Slides####2####Passing score####75%####Time limit####20####"
                   L"Random order####Yes");
         EXPECT_EQ(window_->Sent(L"OnUpdateAppTitle").back(), L"Rivers");
       }},
      {"EditQuizReportDialog", [&] { Click("report"); },
       "const was = document.getElementById('subject').value; document.getElementById('subject').value = 'Scores of {QUIZ_TITLE}';"
       "document.getElementById('body').value = 'Line one\\nline two'; return was;",
       "Results of {QUIZ_TITLE}",
       [&] {
         const std::string saved = ReportTemplate();
         EXPECT_NE(saved.find("<subject>Scores of {QUIZ_TITLE}</subject>"), std::string::npos) << saved;
         EXPECT_NE(saved.find("<body>Line one\nline two</body>"), std::string::npos) << saved;
       }},
      {"LikertScaleDialog", clickInForm(1, "#form button.labels-dialog"),
       "const was = document.getElementById('label-1').value; document.getElementById('add-label').click();"
       "const l = document.getElementById('label-2'); l.value = 'Strongly agree'; l.dispatchEvent(new Event('input')); return was;",
       "Agree",
       [&] {
         // The script adds a third label through the dialog's button. The first two must keep
         // their order and stand before it.
         EXPECT_NE(Narrow(window_->GetQuestionXml(1)).find("<label>Disagree</label><label>Agree</label><label>Strongly agree</label></scaleLabels>"),
                   std::string::npos) << Narrow(window_->GetQuestionXml(1));
       }},
      {"HyperlinkDialog", clickInForm(0, "#form button.link-dialog"),
       "document.getElementById('url').value = 'https://example.org/a?b=1&c=2'; document.getElementById('text').value = 'Read <more>';"
       "return document.getElementById('url').value;",
       "https://example.org/a?b=1&c=2",
       [&] {
         // The address and the text are escaped separately: "&" in the address becomes "&amp;" and
         // the angle brackets of the text become entities. The direction is then marked as HTML,
         // so that it is read as a link.
         EXPECT_EQ(Direction(), "Type your question here <A HREF=\"https://example.org/a?b=1&amp;c=2\" TARGET=\"_blank\">Read &lt;more&gt;</A>");
         EXPECT_NE(Narrow(window_->GetQuestionXml(0)).find("<direction html=\"true\">"), std::string::npos);
       }},
      {"ColorDialog", [&] { Click("color"); },
       "const was = document.getElementById('color').value; document.getElementById('color').value = '#336699'; return was;", "#2f5d8a",
       [&] {
         // #336699 has the parts 0.2, 0.4 and 0.6. Lightness is (0.6 + 0.2) / 2 = 40 %, saturation
         // 0.4 / 0.8 = 50 %, and the hue is 60 * (4 - 0.5) = 210.
         EXPECT_NE(Narrow(window_->GetQuizXml()).find("<colors><primaryColor><hslTransform hue=\"210\" saturation=\"50\" lightness=\"40\"/>"),
                   std::string::npos) << Narrow(window_->GetQuizXml());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    // Cancel and Escape come before OK, so they run against values the dialog has not changed yet.
    for (const Close close : {Close::Cancel, Close::Escape}) {
      window_->SetQuizChanged(false);
      const std::wstring quiz = window_->GetQuizXml();
      const std::string report = ReportTemplate();
      // The value shown at first must be the same at every opening. Text typed into a dialog that
      // was then cancelled may not turn up when it is opened again.
      EXPECT_EQ(InDialog(c.dialog, c.open, c.script, close), c.shown);
      EXPECT_EQ(window_->GetQuizXml(), quiz) << (close == Close::Cancel ? "Cancel" : "Escape") << " changes nothing";
      // The report's template is a file beside the quiz, so the quiz's XML alone would not show
      // that it had changed.
      EXPECT_EQ(ReportTemplate(), report);
      EXPECT_FALSE(window_->QuizChanged());
    }
    EXPECT_EQ(InDialog(c.dialog, c.open, c.script, Close::Ok), c.shown);
    c.check();
  }
  // What the dialogs changed is saved as a quiz the schema accepts.
  const fs::path file = scratch_.path() / "quizzes" / "dialogs.quiz";
  // All six dialogs have left their changes in this one quiz, so the schema sees them together.
  ASSERT_NO_FATAL_FAILURE(Save(file));
  ExpectSchemaValid(SavedQuizXml(file));
}

TEST_F(EditorDialogsGui, ValuesTheDialogsRefuseAndATemplateOutsideTheWorkFolder)
{
  ASSERT_NO_FATAL_FAILURE(NewQuiz(L"graded"));
  ASSERT_NO_FATAL_FAILURE(AddSlides({"addEssay"}));
  // "problem" is the text that the dialog must show beside the refused value.
  struct Case {
    const char* dialog;
    std::function<void()> open;
    const char* script;
    const char* problem;
  };
  const Case cases[] = {
      {"HyperlinkDialog", [&] { ClickSlide(0); Page("document.querySelector('#form button.link-dialog').click();"); },
       "document.getElementById('url').value = 'javascript:alert(1)';",
       "Type an address that starts with http:, https:, mailto: or ftp:."},
      {"ColorDialog", [&] { Click("color"); }, "document.getElementById('color').value = 'blue';",
       "Type a colour as # and six hexadecimal digits."},
      {"SettingsDialog", [&] { window_->CallShowQuizSettings(); }, "document.getElementById('passing-score').value = '120';",
       "The passing score is a percentage from 0 to 100."},
      {"SettingsDialog", [&] { window_->CallShowQuizSettings(); }, "document.getElementById('time-limit').value = 'ten';",
       "Type a whole number for Time limit (minutes, 0 for none)."},
  };
  // The two settings rows open the same dialog again, so the value refused in the first must not
  // stand in the way of the second.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    window_->SetQuizChanged(false);
    const std::wstring quiz = window_->GetQuizXml();
    // OK with the bad value shows why and stays open; the author then cancels.
    const std::string script = std::string(c.script) +
                               "document.getElementById('ok').click(); return document.getElementById('problem').textContent;";
    // The script presses OK itself and reads the message. That InDialog can afterwards press
    // Cancel shows that the refused OK left the dialog open.
    EXPECT_EQ(InDialog(c.dialog, c.open, script, Close::Cancel), c.problem);
    EXPECT_EQ(window_->GetQuizXml(), quiz);
    EXPECT_FALSE(window_->QuizChanged());
  }

  // A report dialog asked to write elsewhere: the host refuses and says so; nothing is written.
  const fs::path outside = scratch_.path() / "elsewhere.xml";
  const std::string ours = ReportTemplate();
  boxes_.Clear();
  // The page asks for the dialog through the bridge with a path of its own, as the form's button
  // would not offer one. The dialog opens and OK is accepted; the refusal comes when the file is
  // to be written.
  InDialog("EditQuizReportDialog",
           [&] {
             Page("bridge.call('EditQuizReportDialog_Show', " +
                  Js("<reportDialog path=\"" + outside.string() + "\"><reportTemplate><subject>x</subject><body/></reportTemplate></reportDialog>") +
                  ");");
           },
           "return document.getElementById('subject').value;", Close::Ok);
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return !boxes_.Calls().empty(); }, 10s)) << "the author hears of it";
  EXPECT_FALSE(fs::exists(outside));
  // The window's own template is also unchanged, so the text was not quietly written there
  // instead.
  EXPECT_EQ(ReportTemplate(), ours);
}

// ---- the pages load nothing remote ----

// The XML namespaces the pages name, which are names and never loaded.
const std::set<std::string> kNamespaces = {"http://www.torvane.com/lumbrel/quiz/1", "http://www.w3.org/2001/XMLSchema-instance",
                                           "http://www.w3.org/2000/xmlns/"};

// The addresses of a page source that would reach outside the installation: absolute http and
// https addresses anywhere (comments included) other than a quoted namespace string, and
// protocol-relative ones in a string, an attribute or a CSS url().
std::vector<std::string> RemoteAddresses(std::string source)
{
  // Only a namespace that fills a whole quoted string is taken out. One that has something added
  // to it, such as ".../xmlns/more", remains and is counted as an address.
  for (const std::string& ns : kNamespaces)
    for (const char quote : {'"', '\''})
      for (std::size_t at; (at = source.find(quote + ns + quote)) != std::string::npos;)
        source.erase(at, ns.size() + 2);
  std::vector<std::string> found;
  // The scheme is optional, so that addresses beginning with "//" are found too. Script comments
  // match as well and are sorted out below by what stands before them.
  const std::regex remote("(https?:)?//[^\\s\"'()<>]*", std::regex::icase);
  for (auto it = std::sregex_iterator(source.begin(), source.end(), remote); it != std::sregex_iterator(); ++it) {
    const std::size_t at = static_cast<std::size_t>(it->position(0));
    const bool absolute = (*it)[1].matched;
    std::size_t before = at;
    // Steps back over blanks to the character that introduces the match, since an attribute or a
    // url() may have a blank there.
    while (before > 0 && (source[before - 1] == ' ' || source[before - 1] == '\t'))
      --before;
    // A match at the very start of the text counts as standing at the start of a line, as a
    // comment would.
    const char lead = before > 0 ? source[before - 1] : '\n';
    // An address with a scheme counts wherever it stands. A bare "//" counts after a quote, a
    // backtick, a bracket or an equals sign, so "// the comment of a script" is left out.
    if (absolute || lead == '"' || lead == '\'' || lead == '`' || lead == '(' || lead == '=')
      found.push_back(it->str());
  }
  return found;
}

TEST(EditorMoviePages, TheCheckFindsRemoteAddressesAndLeavesNamespacesAndComments)
{
  // Tries the scan on small texts, each with the number of addresses it must find. The last row
  // shows that a lone '//' in quotes is counted too, although it names no host.
  const std::pair<const char*, std::size_t> cases[] = {
      {"fetch('https://cdn.example.org/lib.js');", 1},
      {"<script src=\"//cdn.example.org/lib.js\"></script>", 1},
      {"body { background: url(//example.org/a.png); }", 1},
      {"// the comment of a script", 0},
      {"/* see http://example.org */", 1},
      {"const NS = \"http://www.w3.org/2000/xmlns/\";", 0},
      {"const NS = \"http://www.w3.org/2000/xmlns/more\";", 1},
      {"<a href=HTTP://example.org>", 1},
      {"const path = folder + \"/a\" + '//';", 1},
  };
  for (const auto& [source, count] : cases)
    EXPECT_EQ(RemoteAddresses(source).size(), count) << source;
}

TEST(EditorMoviePages, NoRemoteAddressNoPackageFileAndEveryPageCarriesThePolicy)
{
  const fs::path root = kSource / "outside" / "editormovie";
  std::size_t pages = 0;
  std::size_t sources = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path& file = entry.path();
    // These names are tested before the filter on extensions, so folders and files of any kind are
    // covered.
    EXPECT_NE(file.filename(), "package.json") << file;
    EXPECT_NE(file.filename(), "node_modules") << file;
    const std::string extension = file.extension().string();
    if (extension != ".html" && extension != ".htm" && extension != ".css" && extension != ".js")
      continue;
    ++sources;
    const std::string text = testsupport::ScratchFolder::read(file);
    // Each address is a failure of its own, so one run lists them all with their files.
    for (const std::string& address : RemoteAddresses(text))
      ADD_FAILURE() << fs::relative(file, root) << " names " << address;
    if (extension == ".html" || extension == ".htm") {
      ++pages;
      std::smatch policy;
      // The match needs the tag in exactly this form, with the attributes in this order, so a page
      // that writes it differently counts as having none.
      ASSERT_TRUE(std::regex_search(text, policy, std::regex("<meta http-equiv=\"Content-Security-Policy\" content=\"([^\"]*)\">")))
          << fs::relative(file, root) << " carries no content security policy";
      EXPECT_EQ(policy[1].str().rfind("default-src 'self'", 0), 0u) << policy[1];
      // Without "*" and ":" the policy can name no wildcard, no scheme and no host with a port.
      EXPECT_EQ(policy[1].str().find_first_of("*:"), std::string::npos) << "no other source: " << policy[1];
    }
  }
  // If the folder were moved or emptied, the loop would find nothing to object to; the lower
  // bounds keep that from passing.
  EXPECT_GE(pages, 3u) << "the editor page, the dialog shell and the quick start";
  EXPECT_GE(sources, 9u);
}

// ---- the pages' texts against the language file ----

// The text keys a page's source names: the keys of its text tables, the key literals it hands
// on, and any literal given to its translation function.
std::set<std::string> PageKeys(const std::string& source)
{
  std::set<std::string> keys;
  // The key has to end in a letter or digit at a word's end, so a beginning that is completed at
  // run time, like "QUIZ_EDITOR_FIELD_", is not taken for a key. The boundary in front also keeps
  // out MY_QUIZ_EDITOR_THING.
  const std::regex named("\\b((?:QUIZ_EDITOR|QUIZ_QUICKSTART|DIALOG_SHELL|IMPORT)_[A-Z0-9_]*[A-Z0-9])\\b");
  for (auto it = std::sregex_iterator(source.begin(), source.end(), named); it != std::sregex_iterator(); ++it)
    keys.insert((*it)[1].str());
  // The boundary before "t" lets this.t("...") and t("...") through but not format("..."), whose
  // name merely ends in that letter.
  const std::regex translated("\\bt\\(\"([^\"]+)\"\\)");
  for (auto it = std::sregex_iterator(source.begin(), source.end(), translated); it != std::sregex_iterator(); ++it)
    keys.insert((*it)[1].str());
  return keys;
}

TEST(EditorMovieTexts, TheScanFindsTableKeysLiteralsAndTranslatedTexts)
{
  // Shows each form in which a key can appear, then two that look similar and must give nothing.
  const std::pair<const char*, std::set<std::string>> cases[] = {
      {"const TEXTS = {\n  QUIZ_EDITOR_ABOUT: \"About\",\n};", {"QUIZ_EDITOR_ABOUT"}},
      {"b.textContent = t(\"IMPORT_LANG_FILES_FILTER\");", {"IMPORT_LANG_FILES_FILTER"}},
      {"<button data-text=\"DIALOG_SHELL_OK\"></button>", {"DIALOG_SHELL_OK"}},
      {"return this.t(\"Warning\") + t(\"QUIZ_EDITOR_FIELD_TEXT2\");", {"Warning", "QUIZ_EDITOR_FIELD_TEXT2"}},
      {"return \"QUIZ_EDITOR_FIELD_\" + name;", {}},
      {"const x = MY_QUIZ_EDITOR_THING + format(\"plain\");", {}},
  };
  for (const auto& [source, keys] : cases)
    EXPECT_EQ(PageKeys(source), keys) << source;
}

TEST(EditorMovieTexts, EveryKeyTheEditorAndDialogShellPagesNameHasATextInTheLanguageFile)
{
  const std::string language = testsupport::ScratchFolder::read(kSource / "lng" / "language.xml");
  std::map<std::string, std::string> texts;
  // Finds texts without markup inside, as "<" ends the text. When an id is repeated the first one
  // counts, since emplace does not replace an entry.
  const std::regex message("<message id=\"([^\"]+)\">([^<]*)</message>");
  for (auto it = std::sregex_iterator(language.begin(), language.end(), message); it != std::sregex_iterator(); ++it)
    texts.emplace((*it)[1].str(), (*it)[2].str());
  for (const char* page : {"editor", "dialogshell"}) {
    SCOPED_TRACE(page);
    std::set<std::string> keys;
    // Looks at the files directly in the page's folder, without going into folders below it.
    for (const auto& entry : fs::directory_iterator(kSource / "outside" / "editormovie" / page)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".js" && extension != ".html")
        continue;
      const std::set<std::string> found = PageKeys(testsupport::ScratchFolder::read(entry.path()));
      keys.insert(found.begin(), found.end());
    }
    // A page whose keys were not recognised would have nothing to check, so a least number is
    // asked for.
    EXPECT_GE(keys.size(), 20u);
    if (std::string(page) == "editor") {
      EXPECT_EQ(keys.count("QUIZ_EDITOR_FIELD_DIRECTION"), 1u) << "the form's names are keys of the page";
    }
    for (const std::string& key : keys)
      EXPECT_FALSE(texts[key].empty()) << key << " has no text in the language file";
  }
}

// ---- the page's README against the protocol's names ----

// The editor window's requests (movie to host) and calls (host to movie), and the question
// clipboard's calls to the movie, as the protocol names them.
const std::set<std::string> kHostRequests = {
    "OnApplicationLoaded", "SaveQuiz", "SaveQuizAs", "Export", "SaveAndClose", "OpenQuiz", "NewQuiz", "ClearQuiz",
    "OnCloseQuiz", "OnImportQuiz", "OnUpdateAppTitle", "PublishQuiz", "BrowseFile", "CopySoundToTempFolder",
    "CopyImageToTempFolder", "CopyVideoToTempFolder", "CopyFlashToTempFolder", "CopyAssetToTempFolder",
    "RemoveResource", "GetInvalidAssets", "OnQuestionScreenshotReady", "CopyEquationToTempFolder", "OnEditEquation",
    "PreviewQuiz", "PreviewQuestion", "ShowQuizDemo", "ShowVideoPreview", "SaveLabelsData", "LoadLabelsData",
    "ShowInvalidQuestionsDialog", "OnGenerateGuidRequest", "About", "Update", "Help", "OnPublishBtnChanged",
    "OnSaveBtnChanged", "OnNewSaveAsPreviewBtnChanged", "OnSaveAndCloseBtnChanged", "OnDuplicateBtnChanged",
    "OnFeedbackAndBranchingTypeChanged", "OnQuizTypeChanged", "OnClipboardStateChanged", "OnQuestionsCopy",
    "OnQuestionsPaste", "SendCopyHotkey", "SendCutHotkey", "SendPasteHotkey"};
// Together with the clipboard's, the ribbon's and the dialog manager's calls, this set has to
// equal the calls in the README, so a name added or dropped here means a change to the README's
// tables as well.
const std::set<std::string> kHostCalls = {
    "ChangeWorkDirectory", "InitSettings", "LoadI18n", "LoadQuiz", "CallOpenSelectedQuiz", "GetQuizXml",
    "GetQuestionXml", "GetLabelsXml", "GetSettingsXml", "GetDefaultReportTemplate", "QuizChanged", "ValidateQuiz",
    "QuizSavingComplete", "SetQuizTitle", "GetQuizTitle", "SetQuizChanged", "SetQuizType", "GetQuizType",
    "GetChangeQuizTypeMessage", "ReloadImportedQuiz", "GetQuizSettingsForExport", "GetDefaultQuestionSettings",
    "GetQuestionScreenshot", "GetSkinId", "GetSkinModuleId", "FileSelected", "FileSelectCanceled", "FileCopyComplete",
    "EquationEdited", "ProcessRightMouseClick", "AddNewQuestion", "CallNewQuiz", "CallOpenQuiz", "CallSaveQuiz",
    "CallSaveQuizAs", "CallExport", "CallPublishQuiz", "CallPreviewQuiz", "CallPreviewQuestion",
    "CallShowQuizSettings", "CallSaveAndCloseQuiz", "CallSetStandaloneMode", "HideCurrentMenu",
    "ChangeFeedbackAndBranchingType", "ImportQuiz", "DuplicateQuestions", "CloseQuiz"};
const std::set<std::string> kClipboardCalls = {"QuestionsCopyComplete", "PasteQuestions", "GetResourcesMap",
                                                "GenerateResourceId", "ClipboardContentTypeChanged"};
// This platform's ribbon calls the page's cut, copy and paste itself.
const std::set<std::string> kRibbonCalls = {"CallCut", "CallCopy", "CallPaste"};
// The requests of this page the editor window leaves to the dialog manager, and the manager's
// calls back.
const std::set<std::string> kOwnRequests = {"EditFeedbackDialog_Show", "SettingsDialog_Show", "EditQuizReportDialog_Show",
                                            "EditLikertScaleDialog_Show", "HyperlinkDialog_Show", "ColorDialog_Show",
                                            "ShowAlert", "FileDialog_ShowOpenDialog", "FileDialog_ShowSaveAsDialog"};
const std::set<std::string> kDialogCalls = {
    "EditFeedbackDialog_OnDialogData", "EditFeedbackDialog_OnDialogClosed", "SettingsDialog_OnDialogData",
    "EditLikertScaleDialog_OnDialogData", "EditLikertScaleDialog_OnDialogClosed", "HyperlinkDialog_OnDialogData",
    "ColorDialog_OnDialogData", "ShowAlertResult", "FileDialog_SelectComplete", "FileDialog_SelectCancelled",
    "FileDialog_SaveComplete", "FileDialog_SaveCancelled"};
// The calls this page has no use for.
const std::set<std::string> kCallsLeft = {};

// The quoted names in the first cell of each table row of a README section.
std::set<std::string> SectionNames(const std::string& readme, const std::string& heading)
{
  std::set<std::string> names;
  // The heading must fill its line. Without such a section the result is empty, which the
  // comparisons then report as missing names.
  const std::size_t start = readme.find("\n## " + heading + "\n");
  if (start == std::string::npos)
    return names;
  // The search starts one character further on, so that it does not find the same heading again.
  // The last section runs to the end of the text.
  const std::size_t end = readme.find("\n## ", start + 1);
  std::istringstream lines(readme.substr(start, end == std::string::npos ? std::string::npos : end - start));
  std::string line;
  const std::regex quoted("\"([A-Za-z0-9_]+)\"");
  while (std::getline(lines, line)) {
    // Takes the rows whose first cell begins with a quoted name, which leaves out the table's
    // header, its rule and ordinary text.
    if (line.rfind("| \"", 0) != 0)
      continue;
    // The cell reaches from after the first bar to the second. One cell may hold several quoted
    // names, and quoted words in the later cells are not counted.
    const std::string cell = line.substr(1, line.find('|', 1) - 1);
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), quoted); it != std::sregex_iterator(); ++it)
      names.insert((*it)[1].str());
  }
  return names;
}

// Takes any number of sets and keeps a name that is in several of them once.
template <class... Sets>
std::set<std::string> Union(const Sets&... sets)
{
  std::set<std::string> all;
  (all.insert(sets.begin(), sets.end()), ...);
  return all;
}

TEST(EditorMovieReadme, ListsTheProtocolsNamesAndThePageAnswersTheNamesItLists)
{
  const std::string readme = testsupport::ScratchFolder::read(kSource / "outside/editormovie/editor/README.md");
  const std::set<std::string> answers = SectionNames(readme, "Calls it answers");
  const std::set<std::string> left = SectionNames(readme, "Calls it leaves for later");
  const std::set<std::string> sends = SectionNames(readme, "Requests it sends");
  EXPECT_EQ(Union(answers, left), Union(kHostCalls, kClipboardCalls, kRibbonCalls, kDialogCalls))
      << "every call of the window, the clipboard and the dialog manager";
  EXPECT_EQ(left, kCallsLeft);
  const std::set<std::string> protocol = Union(kHostRequests, kOwnRequests);
  // The requests are held against the protocol in one direction, since the protocol may have
  // requests that this page does not send.
  for (const std::string& name : sends)
    EXPECT_TRUE(protocol.count(name)) << name << " is no request of the protocol";

  // The page's table of answered calls holds the same names, save those left for later.
  const std::string script = testsupport::ScratchFolder::read(kSource / "outside/editormovie/editor/editor.js");
  // The table is cut out of the script by its first line and by the first closing brace at the
  // start of a line, so the script's layout has to stay like that for the test to work.
  const std::size_t begin = script.find("const calls = {");
  const std::size_t end = script.find("\n};", begin);
  ASSERT_NE(begin, std::string::npos);
  std::set<std::string> registered;
  const std::string table = script.substr(begin, end - begin);
  // Methods of the table stand two blanks in. Anything indented further belongs to the body of a
  // method and does not match.
  const std::regex method("\n  ([A-Za-z0-9_]+)\\(");
  for (auto it = std::sregex_iterator(table.begin(), table.end(), method); it != std::sregex_iterator(); ++it)
    registered.insert((*it)[1].str());
  EXPECT_EQ(registered, answers);

  // And the requests it sends are those the README lists.
  std::set<std::string> sent;
  // The three ways in which the script names a request: sent directly, sent after the check of the
  // assets, and listed in a table under "request".
  const std::regex request("(?:send\\(|checkAssetsThenSend\\(|request: )\"([A-Za-z0-9_]+)\"");
  for (auto it = std::sregex_iterator(script.begin(), script.end(), request); it != std::sregex_iterator(); ++it)
    sent.insert((*it)[1].str());
  // The states of the ribbon's buttons are sent from a table, so their names do not stand in a
  // send call and are gathered separately here.
  const std::string reported = "const next = {";
  const std::size_t states = script.find(reported);
  ASSERT_NE(states, std::string::npos);
  const std::string stateTable = script.substr(states, script.find("};", states) - states);
  const std::regex state("\n    (On[A-Za-z]+): \\[");
  for (auto it = std::sregex_iterator(stateTable.begin(), stateTable.end(), state); it != std::sregex_iterator(); ++it)
    sent.insert((*it)[1].str());
  EXPECT_EQ(sent, sends);
}

// ---- the author's work is never lost ----

// The window with the repository's texts for its own messages, a recording ribbon, and quiz
// files of essay slides.
class UnsavedWorkGui : public EditorMovieGui {
protected:
  void SetUp() override
  {
    // The translator is set before the window is made, so that the questions the window asks have
    // the texts the tests compare with. TearDown undoes things in the opposite order.
    libi18n::SetGlobalTranslator(libi18n::CreateMessageTranslator((kSource / "lng" / "language.xml").wstring()));
    EditorMovieGui::SetUp();
    if (window_) window_->SetToolbarEventListener(&toolbar_);
  }
  void TearDown() override
  {
    // The listener is a member of this fixture, so the window must let go of it before the base
    // class takes the window down.
    if (window_) window_->SetToolbarEventListener(nullptr);
    EditorMovieGui::TearDown();
    libi18n::SetGlobalTranslator(nullptr);
  }

  static std::string QuizXml(const std::string& slides, const std::string& assets = "")
  {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" "
           "title=\"t\" type=\"graded\"><assets>" + assets + "</assets><questions>" + slides + "</questions></quiz>";
  }
  // The id, the text and the image's id go in unescaped. Without an image's id the attribute is
  // left out and not written empty.
  static std::string Essay(const std::string& id, const std::string& text, const std::string& imageId = "")
  {
    return "<essayQuestion id=\"" + id + "\"" + (imageId.empty() ? "" : " imageId=\"" + imageId + "\"") +
           "><direction>" + text + "</direction></essayQuestion>";
  }
  // Writes a quiz file with one essay slide for each text. Calling it again with the same name
  // puts the file back as it was, which the save tests use.
  fs::path QuizFile(const std::string& name, const std::vector<std::string>& texts)
  {
    std::string slides;
    // The ids run from "s1" on, so two files made here have slides with the same ids.
    for (std::size_t i = 0; i < texts.size(); ++i) slides += Essay("s" + std::to_string(i + 1), texts[i]);
    const fs::path file = scratch_.path() / "quizzes" / name;
    testsupport::WriteQuizArchive(file, {{"quiz.xml", QuizXml(slides)}});
    return file;
  }

  // The slides' texts of a quiz file, in order.
  static std::string FileSlideTexts(const fs::path& file)
  {
    std::string texts;
    // Read from the file and not from the page, so it shows whether a save has really reached the
    // disk.
    for (const std::string& slide : testsupport::QuizSlideElements(SavedQuizXml(file))) {
      std::smatch direction;
      if (std::regex_search(slide, direction, std::regex("<direction>([^<]*)</direction>")))
        texts += (texts.empty() ? "" : "|") + direction[1].str();
    }
    return texts;
  }

  mainframe::CFakeToolbarEventListener toolbar_;
};

// The commands that take the open quiz away or add to it. Start and Ran both have a branch for
// each of them, so a new command needs its place in both.
enum class Command { NewGraded, NewSurvey, Open, OpenRecent, CloseQuiz, QuickStartNew, QuickStartOpen, QuickStartImport, Exit };

struct CommandCase {
  const char* test;
  Command command;
};

// Lets the test framework show a parameter by its name and not as raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.test; }

// Runs one scenario for every command. Start carries the command out the way the frame or the
// quick start would, and Ran tells from what can be seen whether it has done its work, since the
// commands finish at different times.
class SavePromptGui : public UnsavedWorkGui, public testing::WithParamInterface<CommandCase> {
protected:
  void Start(Command command, const fs::path& other)
  {
    switch (command) {
      case Command::NewGraded: window_->CallNewQuiz(L"graded"); break;
      case Command::NewSurvey: window_->CallNewQuiz(L"survey"); break;
      case Command::Open: window_->CallOpenQuiz(); break;
      case Command::OpenRecent:
        // As the recent-file entry does: the path, then the movie's Open.
        window_->SetPendingOpenPath(other.wstring());
        window_->CallOpenQuiz();
        break;
      case Command::CloseQuiz: window_->CloseQuiz(); break;
      // The choices of the quick start differ in their path and flags: a new quiz has no path, and
      // opening and importing name the same file and differ in the last flag.
      case Command::QuickStartNew: window_->OnQuickStartClosed(QuickStartChoice{L"", true, true, false}); break;
      case Command::QuickStartOpen: window_->OnQuickStartClosed(QuickStartChoice{other.wstring(), false, true, false}); break;
      case Command::QuickStartImport: window_->OnQuickStartClosed(QuickStartChoice{other.wstring(), false, true, true}); break;
      case Command::Exit: window_->RequestClose(); break;
    }
  }

  // What the author sees once the command has done its work.
  bool Ran(Command command, const fs::path& other, std::size_t closes)
  {
    switch (command) {
      case Command::NewGraded:
      case Command::QuickStartNew:
        // An empty path, no slides and the right type together tell a new quiz from the one that
        // was open before.
        return window_->IsQuizOpen() && window_->GetCurrentQuizPath().empty() && SlideCount() == 0 &&
               Page("return quiz.type;") == "graded";
      case Command::NewSurvey:
        return window_->IsQuizOpen() && window_->GetCurrentQuizPath().empty() && SlideCount() == 0 &&
               Page("return quiz.type;") == "survey";
      case Command::Open:
      case Command::OpenRecent:
      case Command::QuickStartOpen: return window_->GetCurrentQuizPath() == other.wstring() && SlideTexts() == "other";
      case Command::CloseQuiz: return !window_->IsQuizOpen() && SlideCount() == 0;
      // An import adds to the open quiz. The third slide reads "changed" or "three" depending on
      // the step, so both are accepted here, and the file's content is checked separately.
      case Command::QuickStartImport: return SlideTexts() == "one|two|changed|other" || SlideTexts() == "one|two|three|other";
      case Command::Exit:
        // The frame is not really closed here, the request is merely recorded. Earlier steps have
        // left such records, so the number has to exceed the one taken before.
        return static_cast<std::size_t>(std::count(toolbar_.Calls().begin(), toolbar_.Calls().end(), L"CloseFrame(1)")) > closes;
    }
    return false;
  }
};

// For each command that drops the open quiz: unchanged it goes on without a question; changed,
// the author is asked, and Cancel keeps the quiz and its changes, No drops them, Yes saves them
// into the quiz's file first. The page and the window are the real ones.
TEST_P(SavePromptGui, AskedOnlyForAChangedQuizAndTheAnswerIsDone)
{
  const Command command = GetParam().command;
  const fs::path quiz = QuizFile("mine.quiz", {"one", "two", "three"});
  const fs::path other = QuizFile("other.quiz", {"other"});
  const std::wstring question = L"The quiz has changed. Do you want to save the changes?";
  struct Step {
    const char* what;
    bool change;
    int answer;
    bool runs;
    bool savesTheChange;
  };
  // An answer of 0 means that no question is expected. The steps go from a quiz without changes
  // through Cancel and No to Yes, the one that alters the file.
  const Step steps[] = {{"unchanged", false, 0, true, false},
                        {"Cancel", true, win32::IDCANCEL, false, false},
                        {"No", true, win32::IDNO, true, false},
                        {"Yes", true, win32::IDYES, true, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Each step starts from the file again, so changes kept by Cancel in one step do not reach the
    // next.
    ASSERT_NO_FATAL_FAILURE(Open(quiz));
    ASSERT_EQ(SlideTexts(), "one|two|three");
    if (step.change) {
      ClickSlide(2);
      TypeDirection("changed");
      ASSERT_TRUE(window_->IsQuizModified());
    }
    const std::size_t boxes = boxes_.Calls().size();
    const std::size_t closes = static_cast<std::size_t>(std::count(toolbar_.Calls().begin(), toolbar_.Calls().end(), L"CloseFrame(1)"));
    if (step.answer != 0) boxes_.QueueAnswer(step.answer);
    // The answer is queued only if the command will get as far as its file dialog. After Cancel it
    // would be left over for the next step's dialog.
    if (step.runs && command == Command::Open) dialogs_.QueueFiles(std::vector<std::wstring>{other.wstring()});

    Start(command, other);
    if (step.runs) {
      ASSERT_TRUE(ui::testing::PumpUntil([&] { return Ran(command, other, closes); }, 20s)) << SlideTexts();
    } else {
      ASSERT_TRUE(ui::testing::PumpUntil([&] { return boxes_.Calls().size() > boxes; }, 20s)) << "no question came";
      // The question has come and was cancelled. The extra time lets a command that went on
      // regardless show itself before the state is checked.
      ui::testing::PumpUntil([] { return false; }, 300ms);
      EXPECT_FALSE(Ran(command, other, closes));
      EXPECT_EQ(window_->GetCurrentQuizPath(), quiz.wstring());
      EXPECT_EQ(SlideTexts(), "one|two|changed") << "the changes are still there";
      EXPECT_TRUE(window_->IsQuizModified());
    }
    // Exactly one question for a changed quiz and none for an unchanged one; a second question
    // would fail here.
    ASSERT_EQ(boxes_.Calls().size(), boxes + (step.answer != 0 ? 1 : 0));
    if (step.answer != 0) {
      EXPECT_EQ(boxes_.Calls().back().text, question);
      EXPECT_EQ(boxes_.Calls().back().type, win32::MB_YESNOCANCEL | win32::MB_ICONQUESTION);
    }
    // Checked at every step: No and Cancel must leave the file alone just as surely as Yes must
    // write the change.
    EXPECT_EQ(FileSlideTexts(quiz), step.savesTheChange ? "one|two|changed" : "one|two|three");
    // Back to the quiz as it was, for the next answer.
    if (step.savesTheChange) QuizFile("mine.quiz", {"one", "two", "three"});
  }
}

// The last argument names each test after its command instead of by a number, so a failure tells
// which command it was.
INSTANTIATE_TEST_SUITE_P(Commands, SavePromptGui,
                         testing::Values(CommandCase{"NewGraded", Command::NewGraded}, CommandCase{"NewSurvey", Command::NewSurvey},
                                         CommandCase{"Open", Command::Open}, CommandCase{"OpenRecent", Command::OpenRecent},
                                         CommandCase{"CloseQuiz", Command::CloseQuiz},
                                         CommandCase{"QuickStartNew", Command::QuickStartNew},
                                         CommandCase{"QuickStartOpen", Command::QuickStartOpen},
                                         CommandCase{"QuickStartImport", Command::QuickStartImport},
                                         CommandCase{"Exit", Command::Exit}),
                         [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.test); });

// Slides imported from a quiz into no open quiz make a new quiz, and from then on it is one:
// closing asks, and the ribbon's clipboard buttons follow the page.
TEST_F(UnsavedWorkGui, AnImportedQuizIsOpenAndItsSlidesAreNotDroppedUnasked)
{
  const fs::path other = QuizFile("other.quiz", {"imported"});
  ASSERT_FALSE(window_->IsQuizOpen());
  // Calls made during the start are dropped, so that the clipboard state looked for below must
  // come from the import.
  toolbar_.Clear();
  window_->OnQuickStartClosed(QuickStartChoice{other.wstring(), false, true, true});
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return SlideTexts() == "imported"; }, 10s));
  // Open, which the frame asks before it takes the page's clipboard state for the ribbon.
  EXPECT_TRUE(window_->IsQuizOpen());
  EXPECT_TRUE(window_->IsQuizModified());
  // The imported quiz's own title is "t". The new one does not take it over and gets a title of
  // its own.
  EXPECT_EQ(Page("return document.getElementById('title').value;"), "Quiz 1");
  // The page's clipboard state (its first slide selected) reaches the ribbon.
  ASSERT_TRUE(ui::testing::PumpUntil([&] {
    return std::find(toolbar_.Calls().begin(), toolbar_.Calls().end(), L"SetClipboardState(1,1,0)") != toolbar_.Calls().end();
  }, 5s)) << testing::PrintToString(toolbar_.Calls());
  boxes_.QueueAnswer(win32::IDCANCEL);
  // The quiz has no file and the author typed nothing, yet closing has to ask, because the
  // imported slides exist nowhere else as this quiz.
  window_->RequestClose();
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return !boxes_.Calls().empty(); }, 10s));
  EXPECT_EQ(boxes_.Calls().back().text, L"The quiz has changed. Do you want to save the changes?");
  EXPECT_EQ(SlideTexts(), "imported");
}

// A quiz imported into a copy of itself, and one whose picture has the same name but other
// bytes: after the save and a new open, every slide shows its own picture, byte for byte.
TEST_F(UnsavedWorkGui, AnImportKeepsBothQuizzesPictures)
{
  // The two pictures have the same measures and differ in their bytes alone.
  const std::string own = testsupport::MakePngPicture(16, 12, 1);
  const std::string theirs = testsupport::MakePngPicture(16, 12, 2);
  // The slide's id, the image's id and the file's name are the same in all three quizzes, so an
  // import has to sort out every one of these clashes.
  const auto write = [&](const std::string& name, const std::string& text, const std::string& picture) {
    const fs::path file = scratch_.path() / "quizzes" / name;
    testsupport::WriteQuizArchive(file, {{"quiz.xml", QuizXml(Essay("s1", text, "img1"), "<image id=\"img1\" src=\"image1.png\"/>")},
                                         {"image1.png", picture}});
    return file;
  };
  const fs::path mine = write("mine.quiz", "own", own);
  const fs::path copy = write("copy.quiz", "own", own);
  const fs::path other = write("other.quiz", "theirs", theirs);
  // The picture each slide of a quiz file shows.
  const auto pictures = [](const fs::path& file) {
    const std::string xml = SavedQuizXml(file);
    // Maps each asset's id to its file in the archive, which is the way a slide leads to its
    // picture.
    const mainframe::ResourceMap assets = ReadQuizAssetSources(Wide(xml));
    std::vector<std::string> out;
    for (const std::string& slide : testsupport::QuizSlideElements(xml)) {
      std::smatch id;
      std::string bytes;
      // A slide without a picture, or with an id that has no asset, keeps an empty string and so
      // differs from any expected picture.
      if (std::regex_search(slide, id, std::regex("imageId=\"([^\"]+)\"")) && assets.count(Wide(id[1].str())))
        kmtutils::ReadFileFromZip(file.wstring(), assets.at(Wide(id[1].str())), bytes);
      out.push_back(bytes);
    }
    return out;
  };

  struct Case {
    const char* what;
    fs::path imported;
    std::vector<std::string> expected;
  };
  const Case cases[] = {{"into a copy of itself", copy, {own, own}}, {"a same-named other picture", other, {own, theirs}}};
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(Open(mine));
    ASSERT_TRUE(window_->ImportQuizFile(c.imported.wstring()));
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return SlideCount() == 2; }, 10s));
    // The open quiz's own picture is what it was.
    EXPECT_EQ(testsupport::ScratchFolder::read(fs::path(Narrow(window_->GetWorkFolder())) / "image1.png"), own);
    // Each round saves under a name of its own, so "mine.quiz" stays as it was for the next round.
    const fs::path saved = scratch_.path() / "quizzes" / ("saved" + std::to_string(++round) + ".quiz");
    dialogs_.QueueFiles(std::vector<std::wstring>{saved.wstring()});
    ASSERT_TRUE(window_->SaveQuizAs(false));
    ExpectSchemaValid(SavedQuizXml(saved));
    // Compared inside EXPECT_TRUE so that a failure does not print the pictures' bytes.
    EXPECT_TRUE(pictures(saved) == c.expected) << "each slide its own picture";
    // Opened again, the editor shows the same.
    ASSERT_NO_FATAL_FAILURE(Open(saved));
    EXPECT_EQ(SlideCount(), 2u);
    libLumbrel::CCore reader;
    EXPECT_NO_THROW(reader.OpenQuiz(saved.wstring()));
  }
}

// The page's history: three slides deleted, a field edited (typed in three times, one step),
// a slide moved; Ctrl+Z goes back step by step to the first state and Ctrl+Y (and
// Ctrl+Shift+Z) forward again, the quiz's XML as it was at each step. A text field with the
// focus keeps the keys for its own undo.
TEST_F(UnsavedWorkGui, UndoAndRedoWalkThroughTheQuizsStates)
{
  const fs::path quiz = QuizFile("five.quiz", {"A", "B", "C", "D", "E"});
  ASSERT_NO_FATAL_FAILURE(Open(quiz));
  // Sends a key with Ctrl to an element and tells whether the page took it: "true" when the page
  // prevented the default action, "false" when it left the key to the field.
  const auto key = [&](const std::string& target, const std::string& key, bool shift) {
    return Page("const el = " + target + "; el.focus(); const e = new KeyboardEvent('keydown', {key: " + Js(key) +
                ", ctrlKey: true, shiftKey: " + (shift ? "true" : "false") + ", bubbles: true, cancelable: true});"
                "el.dispatchEvent(e); return e.defaultPrevented;");
  };
  const std::string list = "document.getElementById('slides')";
  std::vector<std::wstring> states{window_->GetQuizXml()};
  std::vector<std::string> texts{SlideTexts()};
  // Keeps the quiz's XML and the texts after each step; undo and redo are then compared with these
  // lists by position.
  const auto note = [&] {
    states.push_back(window_->GetQuizXml());
    texts.push_back(SlideTexts());
  };
  for (int i = 0; i < 3; ++i) {
    // The slide at 1 is deleted three times while the others move up: A|B|C|D|E becomes A|C|D|E,
    // A|D|E and then A|E.
    ClickSlide(1);
    Page(list + ".dispatchEvent(new KeyboardEvent('keydown', {key: 'Delete', bubbles: true}));");
    note();
  }
  EXPECT_EQ(texts.back(), "A|E");
  EXPECT_TRUE(boxes_.Calls().empty()) << "Delete asks nothing: it can be undone";
  ClickSlide(0);
  // Three inputs without leaving the field in between. They must end up as one step, so no state
  // is noted until the field has been left.
  for (const char* typed : {"x", "xy", "xyz"})
    Page("const f = document.getElementById('direction'); f.focus(); f.value = " + Js(typed) +
         "; f.dispatchEvent(new Event('input', {bubbles: true}));");
  // While the field has the focus, Ctrl+Z is the field's own.
  EXPECT_EQ(key("document.getElementById('direction')", "z", false), "false");
  EXPECT_EQ(window_->GetQuizXml().find(L">xyz<") != std::wstring::npos, true);
  Page("document.getElementById('direction').blur();");
  note();
  ClickSlide(1);
  Click("up");
  note();
  ASSERT_EQ(texts, (std::vector<std::string>{"A|B|C|D|E", "A|C|D|E", "A|D|E", "A|E", "xyz|E", "E|xyz"}));

  // Goes from the last state down to the first. The XML is compared as a whole, so attributes and
  // ids have to come back as well as the texts.
  for (std::size_t i = states.size() - 1; i > 0; --i) {
    EXPECT_EQ(key(list, "z", false), "true");
    EXPECT_TRUE(window_->GetQuizXml() == states[i - 1]) << "undo to state " << i - 1 << ": " << SlideTexts();
    EXPECT_EQ(SlideTexts(), texts[i - 1]);
  }
  // One undo more than there are steps, which must change nothing.
  key(list, "z", false);
  EXPECT_TRUE(window_->GetQuizXml() == states[0]) << "nothing before the first state";
  EXPECT_TRUE(window_->IsQuizModified()) << "an undone quiz is saved only by a save";
  for (std::size_t i = 1; i < states.size(); ++i) {
    // Takes turns between the two ways to redo: odd steps use Ctrl+Y, even ones Ctrl+Shift+Z,
    // where the key arrives as a capital letter because of Shift.
    EXPECT_EQ(key(list, i % 2 ? "y" : "Z", i % 2 == 0), "true");
    EXPECT_TRUE(window_->GetQuizXml() == states[i]) << "redo to state " << i << ": " << SlideTexts();
  }
  key(list, "y", false);
  EXPECT_TRUE(window_->GetQuizXml() == states.back()) << "nothing after the last state";

  // A new change after an undo drops what could have been redone.
  key(list, "z", false);
  // The undo has led back to "xyz|E". Deleting its first slide is the new change, so the list ends
  // as "E", and the redo key is still taken by the page but has nothing to bring back.
  ClickSlide(0);
  Click("delete");
  EXPECT_EQ(key(list, "y", false), "true");
  EXPECT_EQ(SlideTexts(), "E");
}

// Typing in a field is one step even when the window changes the quiz in the middle of it:
// the window's change is a step of its own, undone without the typing and the typing undone
// after it.
TEST_F(UnsavedWorkGui, TheWindowsChangeWhileTheAuthorTypesIsAStepOfItsOwn)
{
  ASSERT_NO_FATAL_FAILURE(Open(QuizFile("three.quiz", {"A", "B", "C"})));
  // The state the second undo has to reach, taken before the first key is typed.
  const std::wstring opened = window_->GetQuizXml();
  ClickSlide(1);
  for (const char* typed : {"Bx", "Bxy"})
    Page("const f = document.getElementById('direction'); f.focus(); f.value = " + Js(typed) +
         "; f.dispatchEvent(new Event('input', {bubbles: true}));");
  // Comes while the field still has the focus and its typing is not closed yet. The page has to
  // finish the typing as a step before it records this one.
  window_->ChangeFeedbackAndBranchingType(L"none", L"true");
  Page("document.getElementById('direction').blur();");
  const std::wstring changed = window_->GetQuizXml();
  // Both changes are in the quiz now, so what each undo takes away can be seen on its own.
  ASSERT_NE(changed.find(L">Bxy<"), std::wstring::npos);
  ASSERT_NE(changed.find(L"feedbackType=\"none\""), std::wstring::npos);

  const auto undo = [&] {
    Page("const list = document.getElementById('slides'); list.focus(); list.dispatchEvent(new KeyboardEvent('keydown', "
         "{key: 'z', ctrlKey: true, bubbles: true, cancelable: true}));");
  };
  // The window's change came last and is undone first, and the typed text must survive it.
  undo();
  const std::wstring typed = window_->GetQuizXml();
  EXPECT_NE(typed.find(L">Bxy<"), std::wstring::npos) << "the typing stays when the window's change is undone";
  EXPECT_EQ(typed.find(L"feedbackType=\"none\""), std::wstring::npos);
  undo();
  EXPECT_TRUE(window_->GetQuizXml() == opened) << "the typing is one step";
  EXPECT_EQ(SlideTexts(), "A|B|C");
}

// An author's action on the page, and what it is to the history: a step, or no step (a
// selection, or an edit that leaves the quiz as it was), or an undo or a redo key.
struct HistoryAction {
  // The kind tells the model what to expect of an action; the script is what really happens in the
  // page. A wrong kind makes the test fail at its first comparison.
  enum Kind { Step, NoStep, Undo, Redo } kind;
  std::string js;
};

// A named sequence of actions. The name becomes part of the test's name, so it has to be a valid
// identifier.
struct HistoryCase {
  const char* name;
  std::vector<HistoryAction> actions;
};

void PrintTo(const HistoryCase& c, std::ostream* os) { *os << c.name; }

// Choosing a slide is no step, but it does change the current slide, which the history remembers
// with the state.
HistoryAction ClickAction(int index)
{
  return {HistoryAction::NoStep, "document.querySelectorAll('#slides li')[" + std::to_string(index) +
                                     "].dispatchEvent(new MouseEvent('click', {bubbles: true}));"};
}
HistoryAction ButtonAction(const char* id) { return {HistoryAction::Step, std::string("document.getElementById('") + id + "').click();"}; }
HistoryAction AddAction(const char* command)
{
  // Choosing a kind in the list does not touch the quiz; the click on Add makes the one step.
  return {HistoryAction::Step, std::string("document.getElementById('kind').value = '") + command + "'; document.getElementById('add').click();"};
}
// Keys typed into the question, one input each, then the field left: one step, or none when
// the text ends as it was.
HistoryAction TypeAction(const std::vector<std::string>& values, HistoryAction::Kind kind = HistoryAction::Step)
{
  std::string js = "const f = document.getElementById('direction'); f.focus();";
  // Sends one input for each value, as if typed key by key, while the field is left just once at
  // the end.
  for (const std::string& value : values) js += "f.value = " + Js(value) + "; f.dispatchEvent(new Event('input', {bubbles: true}));";
  return {kind, js + "f.blur();"};
}
HistoryAction KeyAction(HistoryAction::Kind kind)
{
  // Any kind other than Undo gives the redo key, so this is meant for the two key kinds.
  return {kind, std::string("const list = document.getElementById('slides'); list.focus(); list.dispatchEvent(new KeyboardEvent('keydown', "
                            "{key: '") + (kind == HistoryAction::Undo ? "z" : "y") + "', ctrlKey: true, bubbles: true, cancelable: true}));"};
}

// Chooses the first slide and then moves it down and up again, which makes two steps each time
// while the list returns to its order. With 51 rounds that is 102 steps.
std::vector<HistoryAction> MovesBackAndForth(int times)
{
  std::vector<HistoryAction> actions{ClickAction(0)};
  for (int i = 0; i < times; ++i) {
    actions.push_back(ButtonAction("down"));
    actions.push_back(ButtonAction("up"));
  }
  return actions;
}

std::vector<HistoryAction> Concat(std::vector<HistoryAction> a, const std::vector<HistoryAction>& b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The key presses are needed many times in the sequences and again at the end of each test, so one
// object for each is kept here.
const HistoryAction kUndo = KeyAction(HistoryAction::Undo);
const HistoryAction kRedo = KeyAction(HistoryAction::Redo);

// The page's history after a mix of the author's edits, checked against a model of it: each
// step goes on the undo list with the slide selected when the next one came, an edit that
// changes nothing is no step and keeps what can be redone, a new step drops it, and only the
// last hundred steps are kept. The quiz, the list and the current slide after every action,
// then undone to the start and redone to the end. Each sequence runs once in one go (no frame
// drawn between the actions) and once action by action.
class HistoryGui : public UnsavedWorkGui, public testing::WithParamInterface<HistoryCase> {};

TEST_P(HistoryGui, EveryStepIsUndoneAndRedoneAsTheQuizStoodAtIt)
{
  const fs::path file = QuizFile("history.quiz", {"A", "B", "C", "D", "E"});
  constexpr std::size_t kLimit = 100;
  struct Seen {
    // The whole quiz as XML, the texts of the list and the number of the current slide.
    std::string xml, list, current;
  };
  // What the author sees after an action, read without going through the window (whose calls
  // bring the history up to date first).
  const std::string look =
      "const look = () => [new XMLSerializer().serializeToString(quiz.doc), Array.from(document.querySelectorAll('#slides li "
      ".text'), (e) => e.textContent).join('|'), String(state.current)].join('\\x1f');";
  // Reads the records back: U+001E parts one action from the next and U+001F the three fields of a
  // record. XML text can contain neither, so the quiz's own text cannot break the split.
  const auto parse = [](const std::string& text) {
    std::vector<Seen> seen;
    std::stringstream all(text);
    for (std::string one; std::getline(all, one, '\x1e');) {
      const std::size_t a = one.find('\x1f'), b = one.find('\x1f', a + 1);
      seen.push_back({one.substr(0, a), one.substr(a + 1, b - a - 1), one.substr(b + 1)});
    }
    return seen;
  };
  std::vector<HistoryAction> actions = GetParam().actions;
  // Everything undone and redone, and one more of each, which changes nothing.
  const std::size_t keys = std::min<std::size_t>(actions.size(), kLimit) + 2;
  actions.insert(actions.end(), keys, kUndo);
  actions.insert(actions.end(), keys, kRedo);

  // In one go, the page has no chance to do work it has put off until the next frame; action by
  // action, it has. The history must be the same either way.
  for (const bool oneGo : {true, false}) {
    SCOPED_TRACE(oneGo ? "in one go" : "action by action");
    ASSERT_NO_FATAL_FAILURE(Open(file));
    ClickSlide(0);
    // The state before the first action, which the model starts from. at(0) throws when the page
    // gave no record.
    Seen now = parse(Page(look + "return look();")).at(0);
    ASSERT_EQ(now.list, "A|B|C|D|E");
    std::vector<Seen> seen;
    if (oneGo) {
      std::string js = look + "const seen = [];";
      // The braces give each action's script a scope of its own, so the same constant can be
      // declared in several of them.
      for (const HistoryAction& action : actions) js += "{" + action.js + "} seen.push(look());";
      seen = parse(Page(js + "return seen.join('\\x1e');"));
    } else {
      for (const HistoryAction& action : actions) seen.push_back(parse(Page(look + action.js + "return look();")).at(0));
    }
    ASSERT_EQ(seen.size(), actions.size());

    // The model: two stacks of states beside the current one. It knows nothing of how the page
    // stores its history.
    std::vector<Seen> undo, redo;
    for (std::size_t i = 0; i < actions.size(); ++i) {
      SCOPED_TRACE("action " + std::to_string(i) + ": " + actions[i].js);
      switch (actions[i].kind) {
        case HistoryAction::Step:
          // A step that left the quiz as it was would put the model out of line with the page, so
          // the test stops here at once.
          ASSERT_NE(seen[i].xml, now.xml) << "the step changes the quiz";
          // The state before the step goes onto the undo stack, with the slide that was current
          // just then. Beyond a hundred the oldest is dropped, and a new step empties the redo
          // stack.
          undo.push_back(now);
          if (undo.size() > kLimit) undo.erase(undo.begin());
          redo.clear();
          now = seen[i];
          break;
        case HistoryAction::NoStep:
          ASSERT_EQ(seen[i].xml, now.xml);
          // The quiz is the same but another slide may be current. That goes into the state now,
          // so an undo of the next step returns to this slide.
          now.current = seen[i].current;
          break;
        case HistoryAction::Undo:
        case HistoryAction::Redo: {
          auto& from = actions[i].kind == HistoryAction::Undo ? undo : redo;
          auto& to = actions[i].kind == HistoryAction::Undo ? redo : undo;
          // With an empty stack the key does nothing and the state stays. Otherwise the current
          // state moves to the other stack and the newest of this one takes its place.
          if (!from.empty()) {
            to.push_back(now);
            now = from.back();
            from.pop_back();
          }
          break;
        }
      }
      EXPECT_TRUE(seen[i].xml == now.xml) << "the quiz differs";
      EXPECT_EQ(seen[i].list, now.list);
      EXPECT_EQ(seen[i].current, now.current);
      // Once the page and the model differ, the later actions would differ too, so the first
      // failure is enough.
      if (HasFailure()) break;
    }
  }
}

// Each sequence aims at one rule. The last has 102 moves and one deletion, 103 steps in all, so
// the oldest three fall out of the history and the undos end at a later state than the first.
INSTANTIATE_TEST_SUITE_P(
    Sequences, HistoryGui,
    testing::Values(
        HistoryCase{"AddsDeletesAndMoves",
                    {ClickAction(1), AddAction("addEssay"), AddAction("addTrueFalse"), ClickAction(0), ButtonAction("delete"),
                     ClickAction(3), ButtonAction("down"), ButtonAction("up"), ButtonAction("duplicate"), ClickAction(5)}},
        HistoryCase{"TypingInOneFieldIsOneStep",
                    {ClickAction(1), TypeAction({"Bx", "Bxy", "Bxyz"}), ClickAction(3), TypeAction({"D1"}), AddAction("addEssay"),
                     TypeAction({"n", "ne", "new"}), ClickAction(0), ButtonAction("down")}},
        HistoryCase{"UndoAndRedoInTheMiddle",
                    {ClickAction(2), ButtonAction("delete"), AddAction("addEssay"), kUndo, kUndo, kRedo, ClickAction(0),
                     TypeAction({"first"}), kUndo, ClickAction(3), kRedo, kRedo, ButtonAction("down"), kUndo, kUndo}},
        HistoryCase{"ANewStepDropsWhatCouldBeRedone",
                    {ClickAction(1), ButtonAction("delete"), ButtonAction("delete"), kUndo, kUndo, ClickAction(4),
                     ButtonAction("delete"), kRedo}},
        HistoryCase{"AnEditThatChangesNothingIsNoStep",
                    {ClickAction(1), ButtonAction("delete"), TypeAction({"C"}, HistoryAction::NoStep), kUndo,
                     TypeAction({"Bz", "B"}, HistoryAction::NoStep), kRedo, ClickAction(2),
                     TypeAction({"D"}, HistoryAction::NoStep), ButtonAction("delete"), kUndo, kUndo, kRedo}},
        HistoryCase{"MoreStepsThanTheHistoryKeeps",
                    Concat(MovesBackAndForth(51), {TypeAction({"A"}, HistoryAction::NoStep), ClickAction(2), ButtonAction("delete")})}),
    [](const testing::TestParamInfo<HistoryCase>& info) { return std::string(info.param.name); });

// The slide list keeps an item per slide: a click, typing in the question and Add change the
// items that show something new and leave the others as they are, in place, so that the page
// does not lay out the whole list again for each of them.
TEST_F(UnsavedWorkGui, TheSlideListChangesOnlyWhatTheAuthorChanged)
{
  std::vector<std::string> texts;
  for (int i = 1; i <= 40; ++i) texts.push_back("Slide text " + std::to_string(i));
  ASSERT_NO_FATAL_FAILURE(Open(QuizFile("forty.quiz", texts)));
  // Each item shown now is marked on its element, which a list built anew would not carry.
  Page("document.querySelectorAll('#slides li').forEach((li, i) => { li.keptMark = i; });");
  // Lists the marks in the order of the items now shown, with "-" for an item made since the
  // marking.
  const auto kept = [&] {
    return Page("return Array.from(document.querySelectorAll('#slides li'), (li) => li.keptMark === undefined ? '-' : "
                "String(li.keptMark)).join(',');");
  };
  // The expected list of marks, with one new item at the given place or none for -1. marks(4, 1)
  // gives "0,-,1,2": the old marks go on counting after the new item.
  const auto marks = [](int count, int newAt) {
    std::string out;
    for (int i = 0, mark = 0; i < count; ++i) out += (i ? "," : "") + (i == newAt ? std::string("-") : std::to_string(mark++));
    return out;
  };
  const auto classes = [&](int index) {
    return Page("return document.querySelectorAll('#slides li')[" + std::to_string(index) + "].className.trim();");
  };

  // A click must change the classes of two items and build none anew.
  ClickSlide(25);
  EXPECT_EQ(kept(), marks(40, -1));
  EXPECT_EQ(classes(25), "selected current");
  EXPECT_EQ(classes(0), "");
  // The heading counts from 1, so the slide at 25 is "Slide 26".
  EXPECT_EQ(Page("return document.querySelector('#slide-kind').textContent;").substr(0, 8), "Slide 26");

  for (const char* typed : {"N", "Ne", "New text"})
    Page("const f = document.getElementById('direction'); f.focus(); f.value = " + Js(typed) +
         "; f.dispatchEvent(new Event('input', {bubbles: true}));");
  // Three inputs have changed the text of one item; all forty items are still the elements that
  // were marked.
  EXPECT_EQ(kept(), marks(40, -1));
  EXPECT_EQ(Page("return document.querySelectorAll('#slides li .text')[25].textContent;"), "New text");
  Page("document.getElementById('direction').blur();");

  Page("document.getElementById('kind').value = 'addEssay';");
  Click("add");
  EXPECT_EQ(kept(), marks(41, 26)) << "the new slide's item stands after the current one";
  EXPECT_EQ(classes(26), "selected current");
  EXPECT_EQ(classes(25), "");
  // The items after the new slide are kept but have moved by one place, so their numbers and the
  // index in their data must have been brought up to date.
  std::string numbers;
  for (int i = 1; i <= 41; ++i) numbers += (i > 1 ? "|" : "") + std::to_string(i);
  EXPECT_EQ(Page("return Array.from(document.querySelectorAll('#slides li .number'), (e) => e.textContent).join('|');"),
            numbers);
  EXPECT_EQ(Page("return Array.from(document.querySelectorAll('#slides li'), (li) => li.dataset.index).join('|');"),
            [&] {
              std::string indices;
              for (int i = 0; i < 41; ++i) indices += (i ? "|" : "") + std::to_string(i);
              return indices;
            }());
  const std::string shown = SlideTexts();
  EXPECT_EQ(shown.substr(shown.find("|New text|")), "|New text|Type your question here|Slide text 27|Slide text 28|"
                                                    "Slide text 29|Slide text 30|Slide text 31|Slide text 32|Slide text 33|"
                                                    "Slide text 34|Slide text 35|Slide text 36|Slide text 37|Slide text 38|"
                                                    "Slide text 39|Slide text 40");

  // Deleted and moved slides take their items along; the rest stay.
  ClickSlide(1);
  Click("delete");
  ClickSlide(2);
  Click("up");
  // After slide 1 is deleted the marks read 0,2,3,4; the item at 2, with the mark 3, is then moved
  // up, which gives 0,3,2,4. Items that were rebuilt would show "-".
  EXPECT_EQ(kept().substr(0, 12), "0,3,2,4,5,6,");
  // Four texts of 12 characters, each with its bar, make the 52 characters compared.
  EXPECT_EQ(SlideTexts().substr(0, 52), "Slide text 1|Slide text 4|Slide text 3|Slide text 5|");
  EXPECT_EQ(classes(1), "selected current");
}

// A key the author presses in the page, with its modifiers, as the toolkit hands it to the
// web view.
void PressKeyIn(WebKitWebView* web, guint keyval, GdkModifierType state)
{
  GtkWidget* widget = GTK_WIDGET(web);
  // A press and its release, since the web view expects both halves of a key stroke.
  for (const GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    // The event takes a reference of its own to the window, because gdk_event_free gives one back.
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
    event->key.keyval = keyval;
    event->key.state = state;
    event->key.send_event = TRUE;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    // Looks up a hardware key that produces the wanted symbol in the current layout. If there is
    // none the code is left as the new event has it.
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys, &count) &&
        count > 0)
      event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    g_free(keys);
    // An event made by hand belongs to no device, so the seat's keyboard is named as its source.
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_widget_event(widget, event);
    gdk_event_free(event);
  }
}

// A picture's thumbnail on the page keeps the picture's shape, within 320 x 240.
TEST_F(EditorFormGui, APicturesThumbnailKeepsItsShape)
{
  ASSERT_NO_FATAL_FAILURE(NewQuiz(L"graded"));
  ASSERT_NO_FATAL_FAILURE(AddSlides({"addMultipleChoice"}));
  struct Case {
    int width, height;
    int shownWidth, shownHeight;
  };
  // The first picture fits and is not enlarged. 800 x 200 is limited by its width: 320 / 800 = 0.4
  // gives 80 in height. 100 x 600 is limited by its height: 240 / 600 = 0.4 gives 40 in width. 640
  // x 480 is halved.
  const Case cases[] = {{40, 30, 40, 30}, {800, 200, 320, 80}, {100, 600, 40, 240}, {640, 480, 320, 240}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const std::string name = "pictures/p" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png";
    const fs::path picture = scratch_.write(name, testsupport::MakePngPicture(c.width, c.height, 3));
    dialogs_.QueueFiles(std::vector<std::wstring>{picture.wstring()});
    Page("document.querySelector('#media .media-row[data-media=\"image\"] button.media-choose').click();");
    // No two pictures in the table have the same width, so the wait cannot be met by the picture
    // shown before.
    const std::string natural = std::to_string(c.width);
    ASSERT_TRUE(ui::testing::PumpUntil(
        [&] { return Page("const p = document.getElementById('picture'); return String(!p.hidden && p.complete && p.naturalWidth);") == natural; },
        10s));
    EXPECT_EQ(Page("const p = document.getElementById('picture'); return p.clientWidth + 'x' + p.clientHeight;"),
              std::to_string(c.shownWidth) + "x" + std::to_string(c.shownHeight));
  }
}

// Each slide's form starts at its top: the author does not land in the middle of the next
// slide's form because the last one was scrolled down.
TEST_F(EditorFormGui, EachSlidesFormStartsAtItsTop)
{
  ASSERT_NO_FATAL_FAILURE(NewQuiz(L"graded"));
  ASSERT_NO_FATAL_FAILURE(AddSlides({"addMultipleChoice", "addMultipleResponce", "addTrueFalse"}));
  // A low window, so that a form is taller than the room it has.
  frame_->SetClientSize(900, 360);
  ui::testing::PumpUntil([] { return false; }, 300ms);
  ClickSlide(0);
  // How far the slide's area can be scrolled: the height of its content less the height that is
  // visible.
  const std::string room = Page("const s = document.getElementById('slide'); return String(s.scrollHeight - s.clientHeight);");
  // Without room to scroll, the checks below would pass for the wrong reason. More than 40 also
  // leaves space for the 30 pixels used at the end.
  ASSERT_GT(std::stoi(room), 40) << "the form fits its room; nothing to scroll";
  // The order ends at slide 0, the one whose room was measured, and the last check works on it.
  for (const int next : {1, 2, 0}) {
    Page("const s = document.getElementById('slide'); s.scrollTop = s.scrollHeight;");
    // Makes sure that the form really was scrolled down before the next slide is chosen.
    ASSERT_NE(Page("return String(document.getElementById('slide').scrollTop);"), "0");
    ClickSlide(next);
    EXPECT_EQ(Page("return String(document.getElementById('slide').scrollTop);"), "0") << "slide " << next;
  }
  // Typing in the same slide's form leaves it where the author is.
  Page("const s = document.getElementById('slide'); s.scrollTop = 30;");
  TypeDirection("Which of these birds can swim?");
  // Typing updates the form in place. If it were drawn anew, or treated as a new slide, the
  // position would fall back to 0.
  EXPECT_EQ(Page("return String(document.getElementById('slide').scrollTop);"), "30");
}

// Move up is not offered for a selection holding the first slide, nor Move down for one
// holding the last, in the list's buttons and in its context menu alike.
TEST_F(EditorMovieGui, MoveUpAndMoveDownAreOfferedOnlyWhereTheSelectionCanGo)
{
  ASSERT_NO_FATAL_FAILURE(NewQuiz(L"graded"));
  ASSERT_NO_FATAL_FAILURE(AddSlides({"addMultipleChoice", "addTrueFalse", "addMultipleResponce"}));
  // The slides to choose and which of the two moves must then be offered. Three slides are in the
  // quiz, so 0 is the first and 2 the last.
  struct Case {
    std::vector<int> clicks;  // the first a plain click, the others with Ctrl
    bool up, down;
  };
  // Two conditions act separately: {0, 2} holds both the first and the last slide and so allows
  // neither move, although the slide between them is not chosen.
  const Case cases[] = {
      {{0}, false, true}, {{1}, true, true}, {{2}, true, false}, {{0, 1}, false, true}, {{1, 2}, true, false},
      {{0, 2}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.clicks));
    for (std::size_t i = 0; i < c.clicks.size(); ++i) ClickSlide(c.clicks[i], i > 0);
    EXPECT_EQ(Enabled("up"), c.up);
    EXPECT_EQ(Enabled("down"), c.down);
    // The context menu has entries of its own for the two moves, which have to agree with the
    // buttons after every change of the selection.
    for (const auto& [action, enabled] : {std::pair{"up", c.up}, std::pair{"down", c.down}})
      EXPECT_EQ(Page(std::string("return String(!document.querySelector('#menu [data-action=\"") + action + "\"]').disabled);"),
                enabled ? "true" : "false")
          << "the menu's " << action;
  }
  // A click on the first slide's Move up changes nothing.
  const std::string before = SlideKinds();
  ClickSlide(0);
  // The button is disabled for the first slide, so the click must have no effect on the order.
  Click("up");
  EXPECT_EQ(SlideKinds(), before);
}

// Ctrl+A selects the text of the field the author is in; outside a field it selects nothing,
// where it would have selected every text of the page.
TEST_F(EditorMovieGui, CtrlASelectsAFieldsTextAndNothingOutsideAField)
{
  ASSERT_NO_FATAL_FAILURE(NewQuiz(L"graded"));
  ASSERT_NO_FATAL_FAILURE(AddSlides({"addMultipleChoice", "addTrueFalse"}));
  const auto selected = [&] { return Page("return String(window.getSelection());"); };
  // The key goes in through the toolkit and not as a script event, because selecting everything is
  // the web view's own action and a scripted key would not set it off.
  const auto pressCtrlA = [&] { PressKeyIn(web_, GDK_KEY_a, GDK_CONTROL_MASK); };

  Page("document.getElementById('slides').focus(); window.getSelection().removeAllRanges();");
  pressCtrlA();
  // Waits for something that must not happen: the loop ends early if a selection appears and
  // otherwise runs its full 1.5 seconds before the check.
  ui::testing::PumpUntil([&] { return !selected().empty(); }, 1500ms);
  EXPECT_EQ(selected(), "") << "the page's texts were selected";

  // The caret is put at the start with nothing selected, so a selection from 0 to 18, the length
  // of this title, can come from the key alone.
  Page("const t = document.getElementById('title'); t.value = 'Birds of the coast'; t.focus(); t.setSelectionRange(0, 0);");
  pressCtrlA();
  EXPECT_TRUE(ui::testing::PumpUntil(
      [&] { return Page("const t = document.getElementById('title'); return t.selectionStart + ',' + t.selectionEnd;") == "0,18"; },
      5s))
      << Page("const t = document.getElementById('title'); return t.selectionStart + ',' + t.selectionEnd;");
}

}  // namespace
}  // namespace editor_movie_gui
