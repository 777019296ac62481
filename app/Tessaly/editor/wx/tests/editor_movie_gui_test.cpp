// The installed editor page in the real editor window: the author's clicks and typing are
// played in the page, the ribbon's calls go through the window, quizzes are saved and opened
// through the window's own paths with fake file dialogs and message boxes.
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include <wx/frame.h>

#include <kmtutils/archive.h>
#include <kmtutils/base64.h>
#include <kmtutils/encoding.h>
#include <libLumbrel/core.h>
#include <libflashplayer/flash_xml.h>
#include <publish/path_settings.h>
#include <publish/settings_standalone.h>
#include <testsupport/environment_guard.h>
#include <testsupport/quiz_archive_builder.h>
#include <testsupport/scratch_folder.h>
#include <ui/fake_file_dialogs.h>
#include <ui/fake_message_box.h>
#include <ui/wx_ui.h>

#include "editor/edit_quiz_wnd.h"
#include "editor/wx_edit_quiz_wnd_view.h"
#include "fake_path_settings.h"
#include "wx_test_app.h"

namespace editor_movie_gui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kData = fs::path(TESSALY_TEST_DATA);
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

std::wstring Wide(const std::string& text) { return kmtutils::Utf8ToWString(text); }
std::string Narrow(const std::wstring& text) { return kmtutils::WStringToUtf8(text); }

// A JavaScript string literal.
std::string Js(const std::string& text)
{
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\')
      out += std::string("\\") + c;
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out + "\"";
}

// The editor window with the movie's requests noted. The window does not run its deferred
// save, copy and paste yet: this window runs them as the window will (the save without its
// screenshot step).
class CEditorMovieWindow : public CEditQuizWndFree {
public:
  using CEditQuizWndFree::CEditQuizWndFree;
  std::vector<unsigned> fired;
  std::vector<boost::shared_ptr<libflashplayer::CExternalInterfaceCall>> requests;
  std::vector<bool> saves;

  void OnFlashCall(const std::wstring& request) override
  {
    try {
      requests.push_back(libflashplayer::CFlashRequestParser::ParseRequest(request));
    } catch (...) {
      ADD_FAILURE() << "the page sent a request that does not read";
    }
    CEditQuizWndFree::OnFlashCall(request);
  }

  std::vector<std::wstring> Sent(const std::wstring& name) const
  {
    std::vector<std::wstring> texts;
    for (const auto& call : requests)
      if (call->GetFunctionName() == name)
        texts.push_back(call->GetArgumentCount() > 0 ? call->GetArgument(0).ToString() : std::wstring());
    return texts;
  }

protected:
  // The window's own actions run; a finished save is recorded with whether the quiz is saved.
  void OnTimer(unsigned id) override
  {
    fired.push_back(id);
    CEditQuizWndFree::OnTimer(id);
    if (id == kTimerRunSaveQuiz || id == kTimerRunSaveQuizAs)
      saves.push_back(IsQuizSaved());
  }
};

class EditorMovieGui : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }

  void SetUp() override
  {
    // The installation: the staged editor page, a small dialog shell and a preview player.
    const fs::path movies = scratch_.path() / "install" / "movies";
    fs::create_directories(movies / "DialogShell");
    fs::copy(fs::path(TESSALY_STAGE_MOVIES) / "Lumbrel", movies / "Lumbrel", fs::copy_options::recursive);
    fs::copy_file(kData / "DialogShell.html", movies / "DialogShell" / "DialogShell.html");
    scratch_.write("install/movies/quizplayer_preview.swf", "FWS");
    fs::create_directories(scratch_.path() / "temp");
    fs::create_directories(scratch_.path() / "quizzes");
    fs::permissions(scratch_.path() / "temp", fs::perms::owner_all, fs::perm_options::replace);
    paths_.installation = (scratch_.path() / "install").wstring();
    paths_.temp = (scratch_.path() / "temp").wstring() + L"/";
    core_.CreateNewQuiz((scratch_.path() / "temp" / "current.quiz").wstring());

    frame_ = new wxFrame(nullptr, wxID_ANY, "editor", wxPoint(40, 40), wxSize(900, 640));
    view_ = std::make_unique<CWxEditQuizWndView>(frame_, TESSALY_STAGE_HOST);
    window_ = std::make_unique<CEditorMovieWindow>(nullptr, &settings_);
    window_->SetEditWndInfo(&info_);
    window_->SetCore(&core_);
    frame_->Show();
    ASSERT_TRUE(window_->Create(view_.get())) << "result " << info_.GetResult();
    window_->LoadI18n((kSource / "lng" / "language.xml").wstring());
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return !window_->Sent(L"OnApplicationLoaded").empty(); }, 60s))
        << "the page never reported its start";
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return Fired(kTimerQuickStart); }, 10s));
    web_ = FindWebView(view_->GetPanel()->GetHandle());
    ASSERT_NE(web_, nullptr);
    window_->GetQuizClipboard().Initialize(view_->GetHandle(), window_->GetPlayer());
  }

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
    ui::testing::PumpUntil([] { return false; }, 50ms);
  }

  // The page's web view among the window's widgets.
  static WebKitWebView* FindWebView(GtkWidget* widget)
  {
    if (!widget)
      return nullptr;
    if (WEBKIT_IS_WEB_VIEW(widget))
      return WEBKIT_WEB_VIEW(widget);
    WebKitWebView* found = nullptr;
    if (GTK_IS_CONTAINER(widget)) {
      GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
      for (GList* child = children; child && !found; child = child->next)
        found = FindWebView(static_cast<GtkWidget*>(child->data));
      g_list_free(children);
    }
    return found;
  }

  // Runs the body of a function in the page, as the author's hand would act; its result as text.
  std::string Page(const std::string& body)
  {
    const std::string script = "(function () {" + body + "})()";
    struct Slot {
      bool done = false;
      std::string text;
    } slot;
    webkit_web_view_evaluate_javascript(
        web_, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
          auto* slot = static_cast<Slot*>(data);
          GError* error = nullptr;
          if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error)) {
            char* text = jsc_value_to_string(value);
            slot->text = text ? text : "";
            g_free(text);
            g_object_unref(value);
          } else {
            slot->text = std::string("error: ") + (error ? error->message : "");
          }
          if (error)
            g_error_free(error);
          slot->done = true;
        },
        &slot);
    while (!slot.done)
      g_main_context_iteration(nullptr, TRUE);
    return slot.text;
  }

  // What the slide list shows: each slide's text, and each slide's kind.
  std::string SlideTexts() { return Page("return Array.from(document.querySelectorAll('#slides li .text'), (e) => e.textContent).join('|');"); }
  std::string SlideKinds() { return Page("return Array.from(document.querySelectorAll('#slides li .kind'), (e) => e.textContent).join('|');"); }
  std::size_t SlideCount() { return std::stoul(Page("return document.querySelectorAll('#slides li').length;")); }

  void ClickSlide(int index, bool ctrl = false)
  {
    Page("document.querySelectorAll('#slides li')[" + std::to_string(index) +
         "].dispatchEvent(new MouseEvent('click', {bubbles: true, ctrlKey: " + (ctrl ? "true" : "false") + "}));");
  }
  void Click(const std::string& id) { Page("document.getElementById(" + Js(id) + ").click();"); }
  bool Enabled(const std::string& id) { return Page("return !document.getElementById(" + Js(id) + ").disabled;") == "true"; }
  void TypeDirection(const std::string& text)
  {
    Page("const field = document.getElementById('direction'); field.focus(); field.value = " + Js(text) +
         "; field.dispatchEvent(new Event('input', {bubbles: true})); field.blur();");
  }
  std::string Direction() { return Page("return document.getElementById('direction').value;"); }

  bool Fired(unsigned id) const { return std::find(window_->fired.begin(), window_->fired.end(), id) != window_->fired.end(); }

  // A new quiz of the type, as the ribbon makes it: the page answers with "NewQuiz".
  void NewQuiz(const std::wstring& type)
  {
    const std::size_t before = window_->Sent(L"NewQuiz").size();
    window_->CallNewQuiz(type);
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return window_->Sent(L"NewQuiz").size() > before && window_->IsQuizOpen(); }, 10s));
  }

  void AddSlides(const std::vector<std::string>& commands)
  {
    const std::size_t before = SlideCount();
    for (const std::string& command : commands)
      window_->AddNewQuestion(Wide(command));
    ASSERT_EQ(SlideCount(), before + commands.size());
  }

  // The author's Save: the page's "SaveQuiz" runs the window's save, which asks for the file.
  void Save(const fs::path& file)
  {
    dialogs_.QueueFiles(std::vector<std::wstring>{file.wstring()});
    const std::size_t before = window_->saves.size();
    Click("save");
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return window_->saves.size() > before; }, 20s)) << "no save came";
    ASSERT_TRUE(window_->saves.back()) << "the save failed";
    ASSERT_TRUE(fs::is_regular_file(file));
  }

  void Open(const fs::path& file)
  {
    ASSERT_TRUE(window_->OpenQuizByPath(file.wstring()));
    ui::testing::PumpUntil([] { return false; }, 100ms);
  }

  static std::string SavedQuizXml(const fs::path& file)
  {
    std::string xml;
    EXPECT_TRUE(kmtutils::ReadFileFromZip(file.wstring(), L"quiz.xml", xml)) << file;
    return xml;
  }

  testsupport::ScratchFolder scratch_;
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
  wxFrame* frame_ = nullptr;
  std::unique_ptr<CWxEditQuizWndView> view_;
  std::unique_ptr<CEditorMovieWindow> window_;
  WebKitWebView* web_ = nullptr;
};

TEST_F(EditorMovieGui, EveryKindOfSlideSavesAQuizTheSchemaAndTheLoaderAccept)
{
  std::vector<std::string> commands;
  for (const auto& kind : kKinds)
    commands.push_back(kind.first);
  for (const std::wstring type : {L"graded", L"survey"}) {
    SCOPED_TRACE(Narrow(type));
    ASSERT_NO_FATAL_FAILURE(NewQuiz(type));
    EXPECT_EQ(window_->Sent(L"OnQuizTypeChanged").back(), type);
    ASSERT_NO_FATAL_FAILURE(AddSlides(commands));
    // The author sees each new slide under its kind's name from the language file.
    const std::string kinds = SlideKinds();
    EXPECT_EQ(kinds.substr(0, kinds.find('|')), "True/False");
    EXPECT_NE(kinds.find("|Type In|"), std::string::npos) << kinds;
    EXPECT_EQ(kinds.substr(kinds.rfind('|') + 1), "Blank Slide");

    const fs::path file = scratch_.path() / "quizzes" / (Narrow(type) + ".quiz");
    ASSERT_NO_FATAL_FAILURE(Save(file));
    const std::string xml = SavedQuizXml(file);
    const fs::path extracted = scratch_.path() / (Narrow(type) + ".xml");
    scratch_.write(extracted.filename().string(), xml);
    const std::string lint = "xmllint --noout --schema '" + (kSource / "lib/quizxml/schema/quiz.xsd").string() + "' '" +
                             extracted.string() + "' 2>" + (scratch_.path() / "lint.txt").string();
    EXPECT_EQ(std::system(lint.c_str()), 0) << testsupport::ScratchFolder::read(scratch_.path() / "lint.txt");
    EXPECT_NE(xml.find("type=\"" + Narrow(type) + "\""), std::string::npos);

    // The slides stand in the order they were added, as the elements the loader reads.
    const std::vector<std::string> slides = testsupport::QuizSlideElements(xml);
    ASSERT_EQ(slides.size(), std::size(kKinds));
    std::set<std::string> ids;
    for (std::size_t i = 0; i < slides.size(); ++i) {
      const std::string& slide = slides[i];
      const std::string open = slide.substr(slide.find('<'));
      EXPECT_EQ(open.substr(1, open.find_first_of(" >") - 1), kKinds[i].second) << kKinds[i].first;
      std::smatch id;
      ASSERT_TRUE(std::regex_search(open, id, std::regex(" id=\"([^\"]+)\""))) << open;
      ids.insert(id[1].str());
    }
    EXPECT_EQ(ids.size(), slides.size()) << "slide ids are unique";

    libLumbrel::CCore reader;
    EXPECT_NO_THROW(reader.OpenQuiz(file.wstring()));
  }
}

TEST_F(EditorMovieGui, DeleteDuplicateAndMoveKeepTheirOrderAndTextsSurviveSaveAndReopen)
{
  ASSERT_NO_FATAL_FAILURE(NewQuiz(L"graded"));
  ASSERT_NO_FATAL_FAILURE(AddSlides({"addTrueFalse", "addMultipleChoice", "addEssay", "addNumeric"}));
  const std::string texts[] = {"A", "B", "C", "D"};
  for (int i = 0; i < 4; ++i) {
    ClickSlide(i);
    TypeDirection(texts[i]);
  }
  ASSERT_EQ(SlideTexts(), "A|B|C|D");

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
    for (std::size_t i = 0; i < step.select.size(); ++i)
      ClickSlide(step.select[i], i > 0);
    Click(step.button);
    EXPECT_EQ(SlideTexts(), step.order);
  }
  // The ribbon's Duplicate does what the button does.
  ClickSlide(1);
  window_->DuplicateQuestions();
  EXPECT_EQ(SlideTexts(), "D|A|A");

  ClickSlide(0);
  const std::string backslash = "Save to C:\\new\\table and \\n stays";
  const std::string lines = "first line\nsecond line\n\nlast";
  TypeDirection(backslash);
  ClickSlide(2);
  TypeDirection(lines);
  EXPECT_TRUE(window_->IsQuizModified());

  const fs::path file = scratch_.path() / "quizzes" / "order.quiz";
  ASSERT_NO_FATAL_FAILURE(Save(file));
  EXPECT_FALSE(window_->QuizChanged()) << "the page heard that the quiz was saved";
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
    const std::size_t before = window_->requests.size();
    const std::size_t shots = window_->Sent(L"OnQuestionScreenshotReady").size();
    request.ask();
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return window_->Sent(L"OnQuestionScreenshotReady").size() > shots &&
                                                    window_->requests.back()->GetFunctionName() == L"OnQuestionScreenshotReady"; }, 10s));
    ui::testing::PumpUntil([] { return false; }, 200ms);
    // The picture is the whole answer: the page asks for no save of its own.
    ASSERT_EQ(window_->requests.size(), before + 1);
    const std::string text = Narrow(window_->Sent(L"OnQuestionScreenshotReady").back());
    // "name;width;height;data" (no regular expression: the data is far too long for one).
    std::vector<std::string> fields;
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
    std::vector<unsigned char> pixels(width * height * 4 + 1);
    uLongf size = pixels.size();
    ASSERT_EQ(uncompress(pixels.data(), &size, reinterpret_cast<const Bytef*>(stream.data()), stream.size()), Z_OK);
    ASSERT_EQ(size, width * height * 4) << "one ARGB pixel for each point of the canvas";
    const auto pixel = [&](unsigned x, unsigned y) {
      const unsigned char* p = &pixels[(y * width + x) * 4];
      return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{255, 0x2f, 0x5d, 0x8a})) << "the title band, alpha first";
    EXPECT_EQ(pixel(width - 1, height - 1), (std::vector<int>{255, 255, 255, 255})) << "the white slide";
  }
}

TEST_F(EditorMovieGui, SlidesCopiedFromOneQuizArriveInAnotherWithTheirPicturesUnderNewIds)
{
  const auto quizXml = [](const std::string& slides, const std::string& assets) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" "
           "title=\"t\" type=\"graded\"><assets>" + assets + "</assets><questions>" + slides + "</questions></quiz>";
  };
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
  ClickSlide(0);
  ClickSlide(2, true);
  Click("copy");
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return Enabled("paste"); }, 10s))
      << "the desktop clipboard holds no slides: " << window_->Sent(L"OnQuestionsCopy").size() << " copies, copied "
      << Fired(kTimerQuestionsCopy) << ", the page says \"" << Page("return document.getElementById('status').textContent;")
      << "\", clipboard type " << Page("return state.clipboardType;") << ", folder \"" << Narrow(window_->GetQuizClipboard().GetClipboardFolder()) << "\"";

  ASSERT_NO_FATAL_FAILURE(Open(into));
  ASSERT_EQ(SlideTexts(), "own");
  EXPECT_TRUE(Enabled("paste")) << "the opened quiz offers the copy on the clipboard";
  ClickSlide(0);
  Click("paste");
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return SlideCount() == 3; }, 10s));
  EXPECT_EQ(SlideTexts(), "own|first|third");

  // The pasted slides name new pictures whose files hold the copied pictures.
  const std::string xml = Narrow(window_->GetQuizXml());
  const fs::path work = fs::path(Narrow(window_->GetWorkFolder()));
  std::map<std::string, std::string> sources;
  const std::regex image("<image id=\"([^\"]+)\" src=\"([^\"]+)\"");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), image); it != std::sregex_iterator(); ++it)
    sources[(*it)[1].str()] = (*it)[2].str();
  EXPECT_EQ(sources["pic"], "own.png") << "the quiz's own picture stays";
  const std::vector<std::string> slides = testsupport::QuizSlideElements(xml);
  ASSERT_EQ(slides.size(), 3u);
  const std::string expected[] = {pictureA, pictureB};
  std::set<std::string> newIds;
  for (int i = 0; i < 2; ++i) {
    std::smatch id;
    ASSERT_TRUE(std::regex_search(slides[i + 1], id, std::regex("imageId=\"([^\"]+)\""))) << slides[i + 1];
    const std::string newId = id[1].str();
    EXPECT_NE(newId, "pic");
    EXPECT_NE(newId, "pic2");
    newIds.insert(newId);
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
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return SlideCount() == 4; }, 10s));
  EXPECT_EQ(SlideTexts(), "own|first|third|crafted");
  const std::string crafted = Narrow(window_->GetQuizXml());
  EXPECT_EQ(crafted.find("far.png"), std::string::npos);
  EXPECT_NE(crafted.find("src=\"near.png\""), std::string::npos);
  EXPECT_EQ(crafted.find("script"), std::string::npos);
}

TEST_F(EditorMovieGui, EveryCallOfTheRibbonAnswersWithItsRequest)
{
  // After the start the page holds the window's empty quiz but offers nothing to edit.
  EXPECT_EQ(Page("return document.body.classList.contains('no-quiz');"), "true");
  EXPECT_EQ(window_->Sent(L"OnSaveBtnChanged").back(), L"false");
  EXPECT_EQ(window_->ValidateQuiz(), false);
  ASSERT_NO_FATAL_FAILURE(NewQuiz(L"graded"));
  EXPECT_EQ(Page("return document.body.classList.contains('no-quiz');"), "false");
  EXPECT_EQ(window_->Sent(L"OnSaveBtnChanged").back(), L"true");
  ASSERT_NO_FATAL_FAILURE(AddSlides({"addTrueFalse"}));
  const std::string skin = "{4F2A7C3E-9B1D-4E58-A6C0-3D8E5F7B2A91}";
  struct Case {
    const char* call;
    std::function<void()> send;
    std::wstring request;
    // The request's arguments as text, joined by "|".
    std::string arguments;
  };
  const Case cases[] = {
      {"CallOpenQuiz", [&] { window_->CallOpenQuiz(); }, L"OpenQuiz", ""},
      {"CallSaveQuiz", [&] { window_->CallSaveQuiz(); }, L"SaveQuiz", ""},
      {"CallSaveQuizAs", [&] { window_->CallSaveQuizAs(); }, L"SaveQuizAs", ""},
      {"CallExport", [&] { window_->CallExport(); }, L"Export", ""},
      {"CallPublishQuiz", [&] { window_->CallPublishQuiz(); }, L"PublishQuiz", ""},
      {"CallPreviewQuiz", [&] { window_->CallPreviewQuiz(); }, L"PreviewQuiz", skin + "|default"},
      {"CallPreviewQuestion", [&] { window_->CallPreviewQuestion(); }, L"PreviewQuestion", "0|" + skin + "|default"},
      {"CallShowQuizSettings", [&] { window_->CallShowQuizSettings(); }, L"ShowQuizSettings", ""},
      {"ImportQuiz", [&] { window_->ImportQuiz(); }, L"OnImportQuiz", ""},
      {"CloseQuiz", [&] { window_->CloseQuiz(); }, L"OnCloseQuiz", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    const std::size_t before = window_->requests.size();
    c.send();
    ASSERT_TRUE(ui::testing::PumpUntil([&] {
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
  EXPECT_EQ(window_->GetQuizTitle(), L"Rivers & lakes");
  EXPECT_EQ(window_->Sent(L"OnUpdateAppTitle").back(), L"Rivers & lakes");
  EXPECT_EQ(Page("return document.getElementById('title').value;"), "Rivers & lakes");
  Page("const t = document.getElementById('title'); t.focus(); t.value = 'Seas'; t.dispatchEvent(new Event('input')); t.blur();");
  EXPECT_EQ(window_->Sent(L"OnUpdateAppTitle").back(), L"Seas") << "the author's title reaches the window";

  EXPECT_EQ(window_->GetDefaultQuestionSettings(), L"10####1");
  EXPECT_EQ(window_->GetSkinId(), L"{4F2A7C3E-9B1D-4E58-A6C0-3D8E5F7B2A91}");
  EXPECT_EQ(window_->GetSkinModuleId(), L"default");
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
  EXPECT_EQ(window_->requests.back()->GetFunctionName(), L"OnFeedbackAndBranchingTypeChanged");
  EXPECT_EQ(window_->requests.back()->GetArgument(1).ToString(), L"true");
  window_->ChangeFeedbackAndBranchingType(L"sometimes", L"true");
  EXPECT_NE(window_->GetQuestionXml(1).find(L"feedbackType=\"none\""), std::wstring::npos) << "no such type";

  window_->SetQuizChanged(false);
  EXPECT_FALSE(window_->QuizChanged());
  window_->SetQuizChanged(true);
  EXPECT_TRUE(window_->QuizChanged());

  // The page's own settings: the kind it adds first, kept across runs.
  window_->InitSettings(L"<editorSettings><addCommand graded=\"addHotspot\" survey=\"addRanking\"/></editorSettings>");
  EXPECT_EQ(Page("return document.getElementById('kind').value;"), "addHotspot");
  window_->AddNewQuestion(L"addWordBank");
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
  EXPECT_EQ(SlideCount(), 5u);

  // The context menu of the slide list opens where the pointer is over it, and the window's
  // click outside closes it.
  Page("document.querySelector('#slides li').dispatchEvent(new MouseEvent('mousemove', {bubbles: true, clientX: 30, clientY: 60}));");
  window_->ProcessRightMouseClick();
  EXPECT_EQ(Page("return document.getElementById('menu').hidden;"), "false");
  EXPECT_EQ(Page("return document.getElementById('menu').style.left;"), "30px");
  window_->HideCurrentMenu();
  EXPECT_EQ(Page("return document.getElementById('menu').hidden;"), "true");
  Page("document.getElementById('direction').dispatchEvent(new MouseEvent('mousemove', {bubbles: true, clientX: 500, clientY: 200}));");
  window_->ProcessRightMouseClick();
  EXPECT_EQ(Page("return document.getElementById('menu').hidden;"), "true") << "not over the slide list";

  // Standalone, the page offers no save and close.
  window_->SetStandaloneMode(true);
  EXPECT_EQ(Page("return getComputedStyle(document.getElementById('save-close')).display;"), "none");
  EXPECT_EQ(window_->Sent(L"OnSaveAndCloseBtnChanged").back(), L"false");
}

TEST_F(EditorMovieGui, CutCopyAndPasteGoToTheFocusedTextFieldOrToTheSlides)
{
  ASSERT_NO_FATAL_FAILURE(NewQuiz(L"graded"));
  ASSERT_NO_FATAL_FAILURE(AddSlides({"addTrueFalse", "addYesNo"}));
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
    ClickSlide(0);
    if (c.inTextField)
      Page("document.getElementById('direction').focus();");
    const std::size_t before = window_->requests.size();
    c.send();
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return window_->requests.size() > before; }, 5s));
    EXPECT_EQ(window_->requests[before]->GetFunctionName(), c.request);
  }
  EXPECT_EQ(SlideCount(), 2u) << "the text's cut leaves the slides alone";

  // The slides' cut copies them, then takes them out.
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return Enabled("paste"); }, 10s));
  ClickSlide(1);
  window_->CallCut();
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return window_->Sent(L"OnQuestionsCopy").size() == 2; }, 5s));
  EXPECT_EQ(SlideKinds(), "True/False");
  window_->CallPaste();
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return SlideCount() == 2; }, 10s));
  EXPECT_EQ(SlideKinds(), "True/False|Yes/No");
}

TEST_F(EditorMovieGui, AChosenLabelFileReplacesTheQuizsLabels)
{
  ASSERT_NO_FATAL_FAILURE(NewQuiz(L"survey"));
  const fs::path work = fs::path(Narrow(window_->GetWorkFolder()));
  const std::string labels = "<labels><label id=\"submit\">Send it</label><label id=\"next\">On &amp; on</label></labels>";
  scratch_.write(fs::relative(work / "labels.xml", scratch_.path()).string(), labels);
  Click("labels-load");
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return !window_->Sent(L"LoadLabelsData").empty(); }, 5s));
  window_->FileSelected((work / "labels.xml").wstring());
  EXPECT_NE(window_->GetLabelsXml().find(L"<label id=\"next\">On &amp; on</label>"), std::wstring::npos)
      << Narrow(window_->GetLabelsXml());
  EXPECT_NE(window_->GetLabelsXml().find(L"<label id=\"submit\">Send it</label>"), std::wstring::npos);
  EXPECT_NE(Narrow(window_->GetQuizXml()).find("<message id=\"submit\">Send it</message>"), std::string::npos)
      << "the quiz's skin settings hold them";
  EXPECT_TRUE(window_->QuizChanged());

  // A file the page may not read changes nothing, and says so.
  window_->SetQuizChanged(false);
  Click("labels-load");
  window_->FileSelected((scratch_.path() / "elsewhere.xml").wstring());
  EXPECT_FALSE(window_->QuizChanged());
  EXPECT_EQ(Page("return document.getElementById('status').textContent;"), "The label file could not be read.");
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
// The requests of this page the editor window leaves to the dialog manager.
const std::set<std::string> kOwnRequests = {"ShowQuizSettings"};
// The calls this page has no use for yet: media, equations and the windows they open.
const std::set<std::string> kCallsLeft = {"FileCopyComplete", "EquationEdited"};

// The quoted names in the first cell of each table row of a README section.
std::set<std::string> SectionNames(const std::string& readme, const std::string& heading)
{
  std::set<std::string> names;
  const std::size_t start = readme.find("\n## " + heading + "\n");
  if (start == std::string::npos)
    return names;
  const std::size_t end = readme.find("\n## ", start + 1);
  std::istringstream lines(readme.substr(start, end == std::string::npos ? std::string::npos : end - start));
  std::string line;
  const std::regex quoted("\"([A-Za-z0-9_]+)\"");
  while (std::getline(lines, line)) {
    if (line.rfind("| \"", 0) != 0)
      continue;
    const std::string cell = line.substr(1, line.find('|', 1) - 1);
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), quoted); it != std::sregex_iterator(); ++it)
      names.insert((*it)[1].str());
  }
  return names;
}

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
  EXPECT_EQ(Union(answers, left), Union(kHostCalls, kClipboardCalls, kRibbonCalls)) << "every call of the window and the clipboard";
  EXPECT_EQ(left, kCallsLeft);
  const std::set<std::string> protocol = Union(kHostRequests, kOwnRequests);
  for (const std::string& name : sends)
    EXPECT_TRUE(protocol.count(name)) << name << " is no request of the protocol";

  // The page's table of answered calls holds the same names, save those left for later.
  const std::string script = testsupport::ScratchFolder::read(kSource / "outside/editormovie/editor/editor.js");
  const std::size_t begin = script.find("const calls = {");
  const std::size_t end = script.find("\n};", begin);
  ASSERT_NE(begin, std::string::npos);
  std::set<std::string> registered;
  const std::string table = script.substr(begin, end - begin);
  const std::regex method("\n  ([A-Za-z0-9_]+)\\(");
  for (auto it = std::sregex_iterator(table.begin(), table.end(), method); it != std::sregex_iterator(); ++it)
    registered.insert((*it)[1].str());
  EXPECT_EQ(registered, answers);

  // And the requests it sends are those the README lists.
  std::set<std::string> sent;
  const std::regex request("send\\(\"([A-Za-z0-9_]+)\"");
  for (auto it = std::sregex_iterator(script.begin(), script.end(), request); it != std::sregex_iterator(); ++it)
    sent.insert((*it)[1].str());
  const std::string reported = "const next = {";
  const std::size_t states = script.find(reported);
  ASSERT_NE(states, std::string::npos);
  const std::string stateTable = script.substr(states, script.find("};", states) - states);
  const std::regex state("\n    (On[A-Za-z]+): \\[");
  for (auto it = std::sregex_iterator(stateTable.begin(), stateTable.end(), state); it != std::sregex_iterator(); ++it)
    sent.insert((*it)[1].str());
  EXPECT_EQ(sent, sends);
}

}  // namespace
}  // namespace editor_movie_gui
