// The whole way of a quiz through the real windows of an installation made from the staging
// tree: the author starts a graded quiz on the quick-start page, writes two slides in the
// editor page's form, saves the quiz file, publishes it through the publish dialog and the
// progress dialog (the publisher, VlocSvr and the engine as installed), and a learner takes
// the published movie in the pinned web player. Only the desktop's file and folder choosers,
// its message boxes and its opener are stand-ins: each would wait for a person or start a
// browser on the display.
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <editor/edit_quiz_wnd.h>
#include <editor/wx_edit_quiz_wnd_view.h>
#include <image/bitmap.h>
#include <image/codecs.h>
#include <kmtutils/archive.h>
#include <kmtutils/encoding.h>
#include <libLumbrel/core.h>
#include <libLumbrel/schema_factories.h>
#include <libLumbrel/temp_base_folder.h>
#include <libflashplayer/flash_xml.h>
#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <libswfdom/Xml2SwfConverter.h>
#include <localserver/activation.h>
#include <publish/ftp_dialog_views.h>
#include <publish/path_settings.h>
#include <publish/publish_dlg_view.h>
#include <publish/publish_general.h>
#include <publish/publish_general_view.h>
#include <publish/settings_standalone.h>
#include <pyxtal_commons/message_catalogues.h>
#include <pyxtal_commons/translated_catalogues.h>
#include <shell/quick_start_dlg_view.h>
#include <shell_app/editor_services.h>
#include <shell_app/wx_shell_dialogs.h>
#include <testsupport/environment_guard.h>
#include <testsupport/run_program.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scratch_hives.h>
#include <ui/fake_file_dialogs.h>
#include <ui/fake_message_box.h>
#include <ui/opener.h>
#include <ui/wx_ui.h>

#include "page_script.h"
#include "wx_test_app.h"

// The web view's own casts are not ours to report.
extern "C" const char* __ubsan_default_options() { return "suppressions=" MOVIEHOST_UBSAN_SUPPRESSIONS; }

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using editor_test::FindWebView;
using editor_test::Js;
using editor_test::RunInPage;
using Json = nlohmann::json;

std::string Narrow(const std::wstring& text) { return kmtutils::WStringToUtf8(text); }
std::wstring Wide(const std::string& text) { return kmtutils::Utf8ToWString(text); }

// An installation below the prefix made of the staged one, registered into the hives by the
// staging tree's own registration step. Items are linked, but for the editor's movies (the
// window copies them, and copies no links) and the default skin (a skin's files must lie in
// its folder), whose core is its test build: the same player code, reporting what it shows
// and where its controls lie.
fs::path MakeInstallation(const fs::path& prefix, const testsupport::ScratchHives& hives)
{
  const fs::path stage(TESSALY_STAGE_FOLDER);
  const fs::path folder = prefix / "lib" / "tessaly";
  fs::create_directories(folder);
  for (const auto& item : fs::directory_iterator(stage)) {
    const fs::path name = item.path().filename();
    if (name == "registration.list")
      fs::copy_file(item.path(), folder / name);
    else if (name == "movies")
      fs::copy(item.path(), folder / name, fs::copy_options::recursive);
    else if (name != "skins")
      fs::create_symlink(item.path(), folder / name);
  }
  const fs::path skin = folder / "skins" / "default";
  fs::create_directories(skin);
  for (const auto& item : fs::directory_iterator(stage / "skins" / "default"))
    if (item.path().filename() != "core.swf")
      fs::copy_file(item.path(), skin / item.path().filename());
  fs::copy_file(TESSALY_PLAYER_TEST_CORE, skin / "core.swf");
  std::string said;
  const int registered = testsupport::RunProgram(
      {"/usr/bin/env", "TESSALY_MACHINE_HIVE=" + hives.machine_hive().string(), "TESSALY_USER_HIVE=" + hives.user_hive().string(),
       "ASAN_OPTIONS=detect_leaks=0", (folder / "tessaly-register").string(), folder.string()},
      &said);
  if (registered != 0)
    throw std::runtime_error("the registration step failed: " + said);
  return folder;
}

// The editor window, of this edition or of the base with every publish option, with the page's
// requests noted and its finished saves recorded.
template <class Window>
class CRecordingEditor : public Window {
public:
  using Window::Window;
  std::vector<std::wstring> requests;
  std::vector<bool> saves;

  void OnFlashCall(const std::wstring& request) override
  {
    try {
      requests.push_back(libflashplayer::CFlashRequestParser::ParseRequest(request)->GetFunctionName());
    } catch (...) {
      ADD_FAILURE() << "the page sent a request that does not read";
    }
    Window::OnFlashCall(request);
  }
  bool Sent(const std::wstring& name) const { return std::find(requests.begin(), requests.end(), name) != requests.end(); }

protected:
  // A finished save counts as done when the quiz is its file's content now.
  void OnTimer(unsigned id) override
  {
    Window::OnTimer(id);
    if (id == kTimerRunSaveQuiz || id == kTimerRunSaveQuizAs)
      saves.push_back(this->IsQuizSaved() && !this->IsQuizModified());
  }
};

template <class T>
T* FindChild(wxWindow* root)
{
  if (auto* found = dynamic_cast<T*>(root))
    return found;
  for (wxWindow* child : root->GetChildren())
    if (T* found = FindChild<T>(child))
      return found;
  return nullptr;
}

// The movie played in the web player in headless Chromium, driven by ruffle_run.py.
Json PlayInWebPlayer(const fs::path& movie, int width, int height, const std::vector<std::string>& arguments)
{
  std::vector<std::string> argv{"/usr/bin/python3", TESSALY_RUFFLE_RUN, TESSALY_RUFFLE, movie.string(), "--size",
                                std::to_string(width) + "," + std::to_string(height)};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::string output;
  if (testsupport::RunProgram(argv, &output) != 0)
    return Json{{"failure", output}};
  return Json::parse(output);
}

std::vector<std::string> Traced(const Json& played, const std::string& prefix)
{
  std::vector<std::string> found;
  for (const Json& line : played["traces"])
    if (line.get<std::string>().rfind(prefix, 0) == 0)
      found.push_back(line.get<std::string>());
  return found;
}

// What the author types and what the learner reads.
const std::string kTitle = "Rivers & Lakes <Unit 1>";
// Beyond ASCII too, as the page, the quiz file, the engine and the player's fonts must carry it.
const std::string kFirstQuestion = "Which river flows through Cairo \u2013 and Khartoum?";
const std::vector<std::string> kFirstChoices = {"Rh\u00f4ne", "Nile", "Amazon"};
const std::string kSecondQuestion = "The Amazon flows into the Pacific Ocean.";

template <class Window>
class QuizToLearnerFixture : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }

  void SetUp() override
  {
    if (const std::string why = testsupport::WebPlayerUnavailable(TESSALY_RUFFLE); !why.empty()) GTEST_SKIP() << why;

    // What the program does at its start: the installation from the machine hive, the SWF
    // engine beside it, the schemas and the language file.
    install_ = MakeInstallation(scratch_.path() / "prefix", hives_);
    paths_ = std::make_unique<publish::CPathSettings>();
    scopedPaths_ = std::make_unique<publish::CScopedPathSettings>(*paths_);
    ASSERT_EQ(fs::path(paths_->GetInstallationFolder()), fs::canonical(install_));
    ASSERT_FALSE(paths_->GetTempFolder().empty());
    libswfdom::CXml2SwfParamsSingleton::Instance().VellocDllPath = (install_ / "Velloc" / "libvelloc.so").wstring();
    libLumbrel::RegisterEmbeddedSchemas();
    // The servers start under the sanitizers, slower than a user's.
    localserver::SetStartupTimeout(std::chrono::seconds(30));
    const std::wstring language = (install_ / "lng" / "language.xml").wstring();
    libi18n::SetGlobalTranslator(libi18n::CreateMessageTranslator(language));
    pyxtal_commons::SetMessagesCommon(&common_);
    pyxtal_commons::SetMessagesLms(&lms_);
    settings_ = std::make_unique<publish::CSettingsStandaloneFree>();

    // The editor window over its page, with the application's quick-start page; its core
    // holds the empty quiz, as the program's does until the author saves or opens one.
    frame_ = new wxFrame(nullptr, wxID_ANY, "editor", wxPoint(20, 20), wxSize(1000, 720));
    view_ = std::make_unique<CWxEditQuizWndView>(frame_, install_ / "moviehost");
    window_ = std::make_unique<CRecordingEditor<Window>>(nullptr, settings_.get());
    window_->SetEditWndInfo(&info_);
    window_->SetCore(&core_);
    shellDialogs_ = std::make_unique<shell_app::CWxShellDialogs>(install_);
    services_ = std::make_unique<shell_app::CEditorServices>(
        *shellDialogs_, [this] { return window_ ? window_->GetWorkFolder() : std::wstring(); },
        [](const std::vector<std::wstring>&) {});
    services_->SetQuickStartHandler([this](const QuickStartChoice& choice) { window_->OnQuickStartClosed(choice); });
    window_->SetEditorServices(services_.get());
    frame_->Show();
    ASSERT_TRUE(window_->Create(view_.get())) << "result " << info_.GetResult();
    window_->LoadI18n(language);
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return window_->Sent(L"OnApplicationLoaded"); }, 60s))
        << "the editor page never reported its start";
    web_ = FindWebView(view_->GetPanel()->GetHandle());
    ASSERT_NE(web_, nullptr);
  }

  void TearDown() override
  {
    if (window_)
      window_->Destroy();
    window_.reset();
    if (shellDialogs_)
      shellDialogs_->CloseQuickStart();
    view_.reset();
    if (frame_)
      frame_->Destroy();
    ui::testing::PumpUntil([] { return false; }, 50ms);
    pyxtal_commons::SetMessagesCommon(nullptr);
    pyxtal_commons::SetMessagesLms(nullptr);
    libi18n::SetGlobalTranslator({});
    scopedPaths_.reset();
    libLumbrel::TempBaseFolder() = savedTemp_;
  }

  std::string Page(const std::string& body) { return RunInPage(web_, body); }

  // The author's hand on a field of the current slide's form: the nth field of a path of the
  // form's rule table.
  void Type(const std::string& path, int nth, const std::string& text)
  {
    ASSERT_EQ(Page("const f = document.querySelectorAll('#form label.field[data-path=\"" + path + "\"]')[" +
                   std::to_string(nth) +
                   "]; const i = f.querySelector('textarea, input'); i.focus(); i.value = " + Js(text) +
                   "; i.dispatchEvent(new Event('input', {bubbles: true})); i.dispatchEvent(new Event('change', {bubbles: true}));"
                   " i.blur(); return 'ok';"),
              "ok")
        << path;
  }
  void MarkCorrect(const std::string& path, int nth)
  {
    ASSERT_EQ(Page("document.querySelectorAll('#form fieldset[data-part=\"" + path + "\"] > .correct input')[" +
                   std::to_string(nth) + "].click(); return 'ok';"),
              "ok")
        << path;
  }
  // The kind chooser and Add of the bar.
  void AddSlide(const std::string& command)
  {
    ASSERT_EQ(Page("const k = document.getElementById('kind'); k.value = " + Js(command) +
                   "; k.dispatchEvent(new Event('change', {bubbles: true})); document.getElementById('add').click();"
                   " return k.value;"),
              command);
  }

  // The author's first step: the quick-start page's card for a graded quiz.
  void StartGradedQuiz()
  {
    CQuickStartDlgView* quickStart = nullptr;
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return (quickStart = FindChild<CQuickStartDlgView>(frame_)) != nullptr; }, 20s))
        << "no quick-start page over the editor";
    WebKitWebView* start = FindWebView(quickStart->Host()->GetHandle());
    ASSERT_NE(start, nullptr);
    const std::string card = "document.querySelector('[data-link=\"createGradedQuiz\"]')";
    // The page is there once the host has given it its texts.
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return RunInPage(start, "const c = " + card + "; return c !== null && c.textContent.trim() !== '';") == "true"; }, 30s))
        << RunInPage(start, "return location.href;");
    EXPECT_EQ(RunInPage(start, "return " + card + ".querySelector('.card-title').textContent;"), "Graded quiz");
    // Every link the author may press says in words where it leads.
    EXPECT_EQ(RunInPage(start, "return Array.from(document.querySelectorAll('.resources .link'), (l) => l.textContent).join('|');"),
              "Online help|Support|Join the community");
    RunInPage(start, card + ".click(); return 'ok';");
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return window_->IsQuizOpen() && window_->Sent(L"NewQuiz"); }, 20s))
        << "the card made no quiz";
    // The page is gone from the author's sight (the toolkit deletes it when idle).
    ASSERT_TRUE(ui::testing::PumpUntil([&] {
      const CQuickStartDlgView* page = FindChild<CQuickStartDlgView>(frame_);
      return page == nullptr || page->IsBeingDeleted() || !page->IsShown();
    }, 5s));
    EXPECT_EQ(window_->GetQuizType(), L"graded");
  }

  // Save with the page's button: the window asks for the file, which it gets.
  void SaveAs(const fs::path& quizFile)
  {
    fs::create_directories(quizFile.parent_path());
    dialogs_.QueueFiles(std::vector<std::wstring>{quizFile.wstring()});
    Page("document.getElementById('save').click(); return 'ok';");
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return !window_->saves.empty(); }, 30s)) << "no save came";
    ASSERT_TRUE(window_->saves.back()) << "the save failed";
  }

  // The ribbon's Publish: in the dialog Browse answers the folder, `choose` sets the General
  // page as the author does, and Publish starts the run; waits until `done` or a box.
  void PublishThroughTheDialog(const fs::path& out, std::function<void(publish::CPublishGeneral&)> choose,
                               std::function<bool()> done)
  {
    fs::create_directories(out);
    dialogs_.QueueFolder(out.wstring());
    WhenModal<publish::CPublishDlgView>([choose](publish::CPublishDlgView& dialog) {
      auto* general = dynamic_cast<publish::CPublishGeneral*>(dialog.GetNotebook()->GetPage(0));
      if (general == nullptr) {
        ADD_FAILURE() << "no General page";
        ui::testing::Click(dialog.GetControlWindow(publish::kCancelButton));
        return;
      }
      ui::testing::Click(general->GetControlWindow(publish::kGeneralBrowseButton));
      choose(*general);
      ui::testing::Click(dialog.GetControlWindow(publish::kPublishButton));
    });
    window_->CallPublishQuiz();
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return done() || !boxes_.Calls().empty(); }, 120s))
        << "the publish never finished";
    for (const auto& box : boxes_.Calls())
      ADD_FAILURE() << "the author was told: " << Narrow(box.text);
  }

  // A poll in the toolkit's timers, which fire inside modal loops too: the action runs once on
  // the first shown modal window of the type.
  template <class T>
  void WhenModal(std::function<void(T&)> action)
  {
    poll_ = std::make_unique<wxTimer>();
    poll_->Bind(wxEVT_TIMER, [this, action = std::move(action)](wxTimerEvent&) {
      for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<T*>(window); dialog && dialog->IsModal()) {
          poll_->Stop();
          action(*dialog);
          return;
        }
    });
    poll_->Start(50);
  }

  testsupport::ScratchFolder scratch_;
  testsupport::EnvironmentGuard home_{"HOME", (scratch_.path() / "home").c_str()};
  testsupport::EnvironmentGuard dataHome_{"XDG_DATA_HOME", (scratch_.path() / "data").c_str()};
  testsupport::EnvironmentGuard configHome_{"XDG_CONFIG_HOME", (scratch_.path() / "config").c_str()};
  // The servers the publish starts keep a few allocations of their own for their life.
  testsupport::EnvironmentGuard serverLeaks_{"LSAN_OPTIONS", "suppressions=" TESSALY_SERVER_LEAKS ":print_suppressions=0"};
  testsupport::ScratchHives hives_;
  fs::path install_;
  std::unique_ptr<publish::CPathSettings> paths_;
  std::unique_ptr<publish::CScopedPathSettings> scopedPaths_;
  std::wstring savedTemp_ = libLumbrel::TempBaseFolder();
  ui::CWxUiLayer toolkit_;
  ui::CFakeFileDialogs dialogs_;
  ui::CScopedInstall<ui::IFileDialogs> installDialogs_{dialogs_};
  ui::CFakeMessageBox boxes_;
  ui::CScopedMessageBox installBoxes_{boxes_};
  ui::CFakeOpener opener_;
  ui::CScopedInstall<ui::IOpener> installOpener_{opener_};
  publish::CWxPublishDialogViewsInstaller publishViews_;
  pyxtal_commons::CMessagesCommon common_;
  pyxtal_commons::CMessagesLms lms_;
  // Made once the path settings are the installation's, which it keeps.
  std::unique_ptr<publish::CSettingsStandaloneFree> settings_;
  std::unique_ptr<shell_app::CWxShellDialogs> shellDialogs_;
  std::unique_ptr<shell_app::CEditorServices> services_;
  libLumbrel::CCore core_;
  CEditWndInfo info_;
  wxFrame* frame_ = nullptr;
  std::unique_ptr<CWxEditQuizWndView> view_;
  std::unique_ptr<CRecordingEditor<Window>> window_;
  WebKitWebView* web_ = nullptr;
  std::unique_ptr<wxTimer> poll_;
};

using QuizToLearner = QuizToLearnerFixture<CEditQuizWndFree>;

TEST_F(QuizToLearner, AQuizMadeOnThePagePublishesToAMovieALearnerTakes)
{
  // ---- the author: a graded quiz from the quick-start page ----
  ASSERT_NO_FATAL_FAILURE(StartGradedQuiz());

  // The title, a multiple-choice slide and a true/false slide, written in the page.
  Page("const t = document.getElementById('title'); t.focus(); t.value = " + Js(kTitle) +
       "; t.dispatchEvent(new Event('input', {bubbles: true})); t.blur(); return 'ok';");
  ASSERT_NO_FATAL_FAILURE(AddSlide("addMultipleChoice"));
  ASSERT_NO_FATAL_FAILURE(Type("multipleChoiceQuestion/direction", 0, kFirstQuestion));
  Page("document.querySelector('#form button.add-part[data-path=\"multipleChoiceQuestion/answers/answer\"]').click(); return 'ok';");
  for (int i = 0; i < 3; ++i)
    ASSERT_NO_FATAL_FAILURE(Type("multipleChoiceQuestion/answers/answer", i, kFirstChoices[i]));
  ASSERT_NO_FATAL_FAILURE(MarkCorrect("multipleChoiceQuestion/answers/answer", 1));
  ASSERT_NO_FATAL_FAILURE(AddSlide("addTrueFalse"));
  ASSERT_NO_FATAL_FAILURE(Type("trueFalseQuestion/direction", 0, kSecondQuestion));
  ASSERT_NO_FATAL_FAILURE(MarkCorrect("trueFalseQuestion/answers/answer", 1));
  EXPECT_EQ(Page("return Array.from(document.querySelectorAll('#slides li .text'), (e) => e.textContent).join('|');"),
            kFirstQuestion + "|" + kSecondQuestion);

  // Save: the window asks for the file.
  const fs::path quizFile = scratch_.path() / "quizzes" / "rivers.quiz";
  ASSERT_NO_FATAL_FAILURE(SaveAs(quizFile));
  std::string saved;
  ASSERT_TRUE(kmtutils::ReadFileFromZip(quizFile.wstring(), L"quiz.xml", saved));
  EXPECT_NE(saved.find("title=\"Rivers &amp; Lakes &lt;Unit 1&gt;\""), std::string::npos) << saved;
  for (const std::string& text : {kFirstQuestion, kSecondQuestion, kFirstChoices[1]})
    EXPECT_NE(saved.find(text), std::string::npos) << text;
  EXPECT_EQ(window_->GetCurrentQuizPath(), quizFile.wstring());

  // ---- the author publishes: Browse answers the folder, Publish starts the run ----
  const std::string savedBytes = testsupport::ScratchFolder::read(quizFile);
  const fs::path out = scratch_.path() / "Published";
  std::wstring titleShown;
  ASSERT_NO_FATAL_FAILURE(PublishThroughTheDialog(
      out,
      [&](publish::CPublishGeneral& general) {
        if (auto* title = dynamic_cast<wxTextCtrl*>(general.GetControlWindow(publish::kGeneralQuizTitle)))
          titleShown = title->GetValue().ToStdWstring();
      },
      [&] { return opener_.Opened().size() >= 2; }));
  const fs::path folder = out / "rivers";
  const fs::path movie = folder / "rivers.swf";
  EXPECT_TRUE(window_->Sent(L"PublishQuiz")) << "the page's answer to the ribbon's call";
  EXPECT_EQ(titleShown, Wide(kTitle)) << "the dialog shows the quiz's title";
  EXPECT_EQ(testsupport::ScratchFolder::read(quizFile), savedBytes) << "publishing leaves the author's file as saved";
  EXPECT_EQ(opener_.Opened(), (std::vector<std::wstring>{folder.wstring(), (folder / "index.html").wstring()}));
  ASSERT_TRUE(fs::is_regular_file(movie));
  const std::string page = testsupport::ScratchFolder::read(folder / "index.html");
  EXPECT_NE(page.find("rivers.swf"), std::string::npos) << "the page plays the movie";
  EXPECT_NE(page.find("<title>Rivers &amp; Lakes &lt;Unit 1&gt;</title>"), std::string::npos) << page.substr(0, 600);

  // ---- the learner: right on the first slide, wrong on the second ----
  const int width = settings_->GetOutputSettings().GetMovieWidth();
  const int height = settings_->GetOutputSettings().GetMovieHeight();
  std::vector<std::string> presses{"start", "choice2", "submit", "next", "choice1", "submit", "next"};
  // The result's lines as the learner sees them on the stage at the end.
  std::vector<std::string> steps{"--until", "result text", "--ink", "20,136,680,120"};
  for (const std::string& press : presses)
    steps.insert(steps.end(), {"--press", press});
  const Json played = PlayInWebPlayer(movie, width, height, steps);
  ASSERT_TRUE(played.value("loaded", false)) << played.dump();
  EXPECT_EQ(played["steps"], presses.size()) << played["traces"].dump();
  for (const Json& warning : played["warnings"])
    EXPECT_EQ(warning.get<std::string>().find("avm"), std::string::npos) << warning;

  const auto first = [&](const std::string& prefix) {
    const std::vector<std::string> lines = Traced(played, prefix);
    return lines.empty() ? std::string("(nothing)") : lines.front().substr(prefix.size());
  };
  EXPECT_EQ(first("shown title "), kTitle);
  EXPECT_EQ(first("shown question 1 "), kFirstQuestion);
  EXPECT_EQ(first("shown choices 1 "), kFirstChoices[0] + " | " + kFirstChoices[1] + " | " + kFirstChoices[2]);
  EXPECT_EQ(first("shown question 2 "), kSecondQuestion);
  EXPECT_EQ(first("shown choices 2 "), "True | False");
  EXPECT_EQ(Traced(played, "graded "), (std::vector<std::string>{"graded 1 correct 10", "graded 2 incorrect 0"}))
      << played["traces"].dump();
  EXPECT_EQ(Traced(played, "result "),
            (std::vector<std::string>{"result 10 20 50 failed",
                                      "result text Score: 10 of 20 points | Percentage: 50% | Passing score: 80% | You did not pass."}))
      << played["traces"].dump();
  // Four lines of text put some 2500 dark pixels there; a blank or half-drawn result far fewer.
  EXPECT_GT(played["ink"][0].get<int>(), 1500) << played.dump();
}

// A new quiz published before it was ever saved: the movie is made from what the page holds
// and the learner goes through it to the result; the quiz stays unsaved.
TEST_F(QuizToLearner, ANewQuizNeverSavedPublishesFromThePage)
{
  ASSERT_NO_FATAL_FAILURE(StartGradedQuiz());
  Page("const t = document.getElementById('title'); t.focus(); t.value = 'Deserts'"
       "; t.dispatchEvent(new Event('input', {bubbles: true})); t.blur(); return 'ok';");
  ASSERT_NO_FATAL_FAILURE(AddSlide("addTrueFalse"));
  ASSERT_NO_FATAL_FAILURE(Type("trueFalseQuestion/direction", 0, "The Sahara is the largest hot desert."));
  ASSERT_NO_FATAL_FAILURE(MarkCorrect("trueFalseQuestion/answers/answer", 0));

  const fs::path out = scratch_.path() / "Published";
  ASSERT_NO_FATAL_FAILURE(PublishThroughTheDialog(
      out, [](publish::CPublishGeneral&) {}, [&] { return opener_.Opened().size() >= 2; }));
  EXPECT_TRUE(window_->GetCurrentQuizPath().empty());
  EXPECT_TRUE(window_->IsQuizModified()) << "publishing saved the quiz";
  const fs::path movie = out / "Deserts" / "Deserts.swf";
  ASSERT_TRUE(fs::is_regular_file(movie));

  std::vector<std::string> steps{"--until", "result text"};
  for (const char* press : {"start", "choice1", "submit", "next"})
    steps.insert(steps.end(), {"--press", press});
  const Json played = PlayInWebPlayer(movie, settings_->GetOutputSettings().GetMovieWidth(),
                                      settings_->GetOutputSettings().GetMovieHeight(), steps);
  ASSERT_TRUE(played.value("loaded", false)) << played.dump();
  EXPECT_EQ(Traced(played, "shown title "), std::vector<std::string>{"shown title Deserts"}) << played["traces"].dump();
  const std::vector<std::string> shown = Traced(played, "shown question 1 ");
  ASSERT_FALSE(shown.empty()) << played["traces"].dump();
  EXPECT_EQ(shown.front(), "shown question 1 The Sahara is the largest hot desert.");
  // The learner reaches the result slide, which counts the quiz's one question.
  const std::vector<std::string> result = Traced(played, "result text ");
  ASSERT_FALSE(result.empty()) << played["traces"].dump();
  EXPECT_NE(result.front().find(" of 10 points"), std::string::npos) << result.front();
}

}  // namespace

namespace {

// The base window offers every output of the publish dialog, the EXE among them.
using FullEditionToLearner = QuizToLearnerFixture<CEditQuizWnd>;

// Ticks or clears a check box as the author's click does.
void Tick(wxWindow* window, bool ticked)
{
  auto* box = dynamic_cast<wxCheckBox*>(window);
  ASSERT_NE(box, nullptr);
  box->SetValue(ticked);
  wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
  event.SetEventObject(box);
  event.SetInt(ticked ? 1 : 0);
  box->ProcessWindowEvent(event);
}

// A picture reduced to blocks of 16 by 16 pixels, each its mean colour.
struct Blocks {
  int columns = 0;
  int rows = 0;
  std::vector<std::array<int, 3>> means;
};

Blocks ReduceToBlocks(const fs::path& png, int width, int height)
{
  const std::string bytes = testsupport::ScratchFolder::read(png);
  Blocks blocks;
  if (bytes.empty()) return blocks;
  image::Bitmap picture;
  try {
    picture = image::Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  } catch (const std::exception&) {
    return blocks;
  }
  if (picture.width() < width || picture.height() < height) return blocks;
  blocks.columns = width / 16;
  blocks.rows = height / 16;
  for (int by = 0; by < blocks.rows; ++by)
    for (int bx = 0; bx < blocks.columns; ++bx) {
      std::array<long, 3> sum{};
      for (int y = by * 16; y < by * 16 + 16; ++y)
        for (int x = bx * 16; x < bx * 16 + 16; ++x) {
          const std::uint32_t pixel = picture.GetPixel(x, y);
          for (int c = 0; c < 3; ++c) sum[static_cast<std::size_t>(c)] += (pixel >> (8 * c)) & 0xFF;
        }
      blocks.means.push_back({static_cast<int>(sum[0] / 256), static_cast<int>(sum[1] / 256), static_cast<int>(sum[2] / 256)});
    }
  return blocks;
}

// The share of blocks whose colour differs visibly between the two pictures.
double DifferingShare(const Blocks& a, const Blocks& b)
{
  if (a.means.empty() || a.means.size() != b.means.size()) return 1.0;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.means.size(); ++i)
    for (int c = 0; c < 3; ++c)
      if (std::abs(a.means[i][static_cast<std::size_t>(c)] - b.means[i][static_cast<std::size_t>(c)]) > 24) {
        ++differing;
        break;
      }
  return static_cast<double>(differing) / static_cast<double>(a.means.size());
}

// How many distinct colours the blocks have: a blank or one-colour picture has one or two.
std::size_t Colours(const Blocks& blocks)
{
  std::set<std::array<int, 3>> colours(blocks.means.begin(), blocks.means.end());
  return colours.size();
}

// The author picks Flash 8 (this platform compiles no ActionScript 3), ticks "Generate EXE" and
// clears the page in the publish dialog of the window that offers every output; the folder
// holds the projector, which a learner starts on a desktop: its window shows the quiz's first
// slide, as the web player draws it.
TEST_F(FullEditionToLearner, AnExePublishedFromTheWindowShowsTheFirstSlideWhenStarted)
{
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
  ASSERT_NO_FATAL_FAILURE(StartGradedQuiz());
  Page("const t = document.getElementById('title'); t.focus(); t.value = " + Js(kTitle) +
       "; t.dispatchEvent(new Event('input', {bubbles: true})); t.blur(); return 'ok';");
  ASSERT_NO_FATAL_FAILURE(AddSlide("addTrueFalse"));
  ASSERT_NO_FATAL_FAILURE(Type("trueFalseQuestion/direction", 0, kSecondQuestion));
  ASSERT_NO_FATAL_FAILURE(MarkCorrect("trueFalseQuestion/answers/answer", 1));
  ASSERT_NO_FATAL_FAILURE(SaveAs(scratch_.path() / "quizzes" / "lakes.quiz"));

  // ---- the publish dialog: Browse, EXE on, page off, Publish ----
  const fs::path out = scratch_.path() / "Published";
  ASSERT_NO_FATAL_FAILURE(PublishThroughTheDialog(
      out,
      [](publish::CPublishGeneral& general) {
        ui::testing::Choose(general.GetControlWindow(publish::kGeneralFlashVersion), 0);
        Tick(general.GetControlWindow(publish::kGeneralGenerateHtml), false);
        Tick(general.GetControlWindow(publish::kGeneralGenerateExe), true);
      },
      [&] { return !opener_.Opened().empty(); }));
  const fs::path folder = out / "lakes";
  const fs::path exe = folder / "lakes.exe";
  // Only the folder is opened: a projector is a program, never started by the publish.
  EXPECT_EQ(opener_.Opened(), std::vector<std::wstring>{folder.wstring()});
  ASSERT_TRUE(fs::is_regular_file(exe));
  EXPECT_EQ(fs::status(exe).permissions() & fs::perms::all, static_cast<fs::perms>(0755));
  EXPECT_FALSE(fs::exists(folder / "index.html"));

  // ---- the first slide as the web player draws it, for comparison ----
  const fs::path movie = scratch_.path() / "lakes.swf";
  std::string said;
  ASSERT_EQ(testsupport::RunProgram({exe.string(), "--extract", movie.string()}, &said), 0) << said;
  const int width = settings_->GetOutputSettings().GetMovieWidth();
  const int height = settings_->GetOutputSettings().GetMovieHeight();
  const fs::path reference = scratch_.path() / "reference.png";
  const Json played = PlayInWebPlayer(movie, width, height, {"--until", "slide start", "--screenshot", reference.string()});
  ASSERT_TRUE(played.value("loaded", false)) << played.dump();
  EXPECT_EQ(Traced(played, "slide start "), std::vector<std::string>{"slide start " + kTitle});
  const Blocks expected = ReduceToBlocks(reference, width, height);
  ASSERT_GT(Colours(expected), 4u) << "the first slide as the web player drew it is blank";

  // ---- the learner starts the EXE on the desktop ----
  const fs::path learnerTemp = scratch_.path() / "learner-tmp";
  fs::create_directories(learnerTemp);
  const std::string hive = "TESSALY_MACHINE_HIVE=" + hives_.machine_hive().string();
  const std::string tmp = "TMPDIR=" + learnerTemp.string();
  const std::string display = std::string("DISPLAY=") + std::getenv("DISPLAY");
  // A display that xvfb-run made asks for its cookie.
  const char* cookie = std::getenv("XAUTHORITY");
  const std::string xauthority = std::string("XAUTHORITY=") + (cookie != nullptr ? cookie : "");
  const std::string home = "HOME=" + (scratch_.path() / "home").string();
  std::vector<std::string> environment{hive, tmp, display, xauthority, home, "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (std::string& line : environment) envp.push_back(line.data());
  envp.push_back(nullptr);
  std::string program = exe.string();
  char* argv[] = {program.data(), nullptr};
  pid_t learner = 0;
  ASSERT_EQ(posix_spawn(&learner, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  const auto stop = [&] {
    if (learner <= 0) return;
    kill(learner, SIGTERM);
    int status = 0;
    waitpid(learner, &status, 0);
    learner = 0;
  };

  // Its window, found by its process, photographed until it shows the slide (the player takes
  // a moment to start) or a minute has passed.
  const fs::path shot = scratch_.path() / "projector.png";
  double share = 1.0;
  std::string windowId;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < deadline && share > 0.1) {
    ui::testing::PumpUntil([] { return false; }, 500ms);
    int status = 0;
    if (waitpid(learner, &status, WNOHANG) == learner) {
      learner = 0;
      ADD_FAILURE() << "the projector ended by itself";
      break;
    }
    // The desktop's tools on the same display (RunProgram hands a program only PATH).
    const auto onDisplay = [&](std::vector<std::string> argv, std::string* output = nullptr) {
      argv.insert(argv.begin(), {"/usr/bin/env", display, xauthority});
      return testsupport::RunProgram(argv, output);
    };
    if (windowId.empty()) {
      std::string found;
      if (onDisplay({"/usr/bin/xdotool", "search", "--onlyvisible", "--pid", std::to_string(learner)}, &found) == 0)
        windowId = found.substr(0, found.find('\n'));
      if (windowId.empty()) continue;
      onDisplay({"/usr/bin/xdotool", "windowraise", windowId});
    }
    fs::remove(shot);
    if (onDisplay({"/usr/bin/import", "-window", windowId, shot.string()}) != 0) continue;
    share = DifferingShare(ReduceToBlocks(shot, width, height), expected);
  }
  stop();
  EXPECT_FALSE(windowId.empty()) << "the projector showed no window";
  EXPECT_LE(share, 0.1) << "the projector's window does not show the first slide (" << share * 100
                        << "% of it differs from the web player's)";
}

}  // namespace
