// The editor's Publish command: the publish file name, the movie's modified state, Cancel,
// what OK writes, the edition's output options and the Word export with its folder.

#include "editor_window_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <kmtutils/archive.h>
#include <libLumbrel/quiz.h>
#include <publish/progress_dialog.h>
#include <publish/publish_controller.h>
#include <publish/publish_dialog_views.h>
#include <publish/publish_progress_manager.h>
#include <win32/constants.h>

#include "editor/export_to_word_progress_manager.h"

namespace {

using namespace editor_test;

// A window whose publish dialog is the test's.
template <class Base>
class Publishing : public Recording<Base> {
public:
  using Recording<Base>::Recording;
  // A test sets this to play the author at the publish dialog: it is handed the window's settings,
  // may change them, and returns the button pressed. Left empty, the dialog counts as cancelled.
  std::function<int(publish::ISettingsStandalone&)> dialog;
  int shown = 0;
  int ShowPublishDialog() override
  {
    ++shown;
    // Settings is looked up through this-> because the base class depends on a template parameter,
    // and an unqualified name would not be searched for there.
    return dialog ? dialog(*this->Settings()) : win32::IDCANCEL;
  }
};
using PublishWindow = Publishing<CEditQuizWnd>;
using PublishWindowFree = Publishing<CEditQuizWndFree>;

// Lets a progress dialog run without a real window. Control changes are dropped, except for the
// state of the Cancel button and the code the dialog ended with, which the tests read. An ended of
// -1 means that EndDialog has not been called.
class ProgressView : public publish::IProgressDlgView {
public:
  ui::HWND GetWindow() override { return reinterpret_cast<ui::HWND>(0x101); }
  void CentreOnDesktop() override {}
  std::wstring GetControlText(int) override { return {}; }
  void SetControlText(int, const std::wstring&) override {}
  void SetBarRange(int, int) override {}
  void SetBarPosition(int, int) override {}
  void ShowControl(int, bool) override {}
  void EnableControl(int id, bool enable) override
  {
    if (id == win32::IDCANCEL)
      cancelEnabled = enable;
  }
  void EndDialog(int code) override { ended = code; }
  bool cancelEnabled = true;
  int ended = -1;
};

// What each progress dialog ran over; a Word export is run as the dialog would run it.
class ProgressViews : public publish::IPublishDialogViews {
public:
  explicit ProgressViews(ui::CFakeTimers& timers, const publish::ISettingsStandalone& settings)
      : timers_(timers), settings_(settings)
  {
  }
  int RunFtpSettingsDialog(ui::HWND, publish::CFtpSettingsDialog&) override { return 2; }
  int RunFtpAccountDlg(ui::HWND, publish::CFtpAccountDlg&) override { return 2; }
  int RunPublishDlg(ui::HWND, publish::IPublishController& controller, bool freeEdition) override
  {
    // Two facts are kept because they can disagree: the flag is what the window passed, while the
    // cast looks at the controller's real type.
    publishDialogs.push_back({freeEdition, dynamic_cast<publish::CPublishControllerFree*>(&controller) != nullptr});
    return publishAnswer;
  }
  int RunProgressDlg(ui::HWND, publish::CProgressDlg& dialog) override
  {
    // The output settings are read now, in the middle of the command, because the command may
    // change them for the run alone. Once Publish has returned, a temporary zip choice is gone.
    const auto& output = settings_.GetOutputSettings();
    Run run{dynamic_cast<publish::CProgressManager*>(&dialog.GetManager()) != nullptr,
            dynamic_cast<CExportToWordProgressManager*>(&dialog.GetManager()) != nullptr, output.GetZipFiles(),
            output.GetFlashVersion()};
    // A publisher run is recorded and answered with OK without being carried out. A Word export is
    // really driven, since its tests look at the document it writes.
    if (run.word) {
      ProgressView view;
      dialog.OnInitDialog(view);
      if (cancelFirst)
        dialog.OnCancel();
      dialog.OnShowWindow(true);
      timers_.Advance(std::chrono::milliseconds(10));
      run.closed = view.ended == win32::IDOK;
      run.cancelOffAtEnd = !view.cancelEnabled;
    }
    runs.push_back(run);
    return win32::IDOK;
  }
  struct Run {
    bool publisher;
    bool word;
    bool zip;
    int flashVersion;
    bool closed = false;
    bool cancelOffAtEnd = false;
  };
  std::vector<Run> runs;
  bool cancelFirst = false;
  // Each publish dialog: the edition's flag, and whether its controller is the edition's.
  std::vector<std::pair<bool, bool>> publishDialogs;
  int publishAnswer = win32::IDCANCEL;

private:
  ui::CFakeTimers& timers_;
  const publish::ISettingsStandalone& settings_;
};

std::string Slurp(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class PublishQuizTest : public SaveQuizTest {
protected:
  // views_ is fully built when the constructor body runs, and the destructor body runs before it
  // is destroyed, so the installed pointer is valid for as long as it is in place.
  PublishQuizTest() { previousViews_ = publish::SetPublishDialogViews(&views_); }
  ~PublishQuizTest() override { publish::SetPublishDialogViews(previousViews_); }

  template <class Window = PublishWindow>
  std::unique_ptr<Window> Make()
  {
    InstallMovies();
    // The qualified name picks the base fixture's Make; an unqualified call would find this
    // template again and recurse without end.
    auto window = EditorWindowTest::Make<Window>();
    EXPECT_TRUE(window->Create(&view_));
    window->SetEditorServices(&services_);
    window->SetCore(&core_);
    window->runActions = true;
    return window;
  }

  // The all-kinds quiz opened from "unit3.quiz".
  template <class Window = PublishWindow>
  std::unique_ptr<Window> OpenedUnit3()
  {
    fs::create_directories(scratch_.path() / "quizzes");
    quiz_ = testsupport::BuildAllKindsQuizArchive(scratch_.path() / "quizzes");
    unit3_ = scratch_.path() / "quizzes" / "unit3.quiz";
    // The tests depend on the name unit3, so the built archive is renamed before it is opened. A
    // second call within one test replaces the unit3.quiz that is already there.
    fs::rename(quiz_.file, unit3_);
    auto window = Make<Window>();
    EXPECT_TRUE(window->OpenQuizByPath(unit3_.wstring()));
    AnswerSaves();
    view_.movie->Answer(L"GetQuizType", Text(L"graded"));
    return window;
  }

  // The request just queues the command, and advancing by zero runs it. Clearing the toolbar first
  // leaves this command's calls alone in the list.
  void Publish()
  {
    toolbar_.Clear();
    view_.movie->Request(Request(L"PublishQuiz"));
    timers_.Advance(milliseconds(0));
  }

  static fs::path Work(const CEditQuizWnd& window) { return fs::path(kmtutils::WStringToUtf8(window.GetWorkFolder())); }

  publish::IQuizSpecificSettings& Quiz() { return settings_.GetQuizSpecificSettings(); }

  // The Word destination into "Documents"; the dialog names the document.
  fs::path ToWord(PublishWindow& window, const wchar_t* documentName)
  {
    const fs::path output = scratch_.path() / "Documents";
    settings_.GetDestinationSettings().SetDestinationType(3);
    settings_.GetDestinationSettings().SetOutputFolder(output.wstring());
    // The name is set from inside the dialog because the command may put its own suggestion in
    // place before showing it. The lambda keeps the pointer and not the text, so documentName has
    // to stay valid until Publish has run; string literals do.
    window.dialog = [documentName](publish::ISettingsStandalone& settings) {
      settings.GetQuizSpecificSettings().SetFileName(documentName);
      return win32::IDOK;
    };
    return output;
  }

  ProgressViews views_{timers_, settings_};
  publish::IPublishDialogViews* previousViews_ = nullptr;
  fs::path unit3_;
  ui::CFakeOpener opener_;
  ui::CScopedInstall<ui::IOpener> installOpener_{opener_};
};

// ---- the publish file name ----

TEST_F(PublishQuizTest, AQuizFromAFileIsPublishedUnderItsFileName)
{
  auto window = OpenedUnit3();
  // With the per-quiz name blank, the command has to derive one: "unit3.quiz" gives "unit3". The
  // dialog copies the name as it sees it, since the cancel that follows reloads the settings.
  Quiz().SetFileName(L"");
  std::wstring offered;
  window->dialog = [&](publish::ISettingsStandalone& settings) {
    offered = settings.GetQuizSpecificSettings().GetFileName();
    return win32::IDCANCEL;
  };
  Publish();
  EXPECT_EQ(offered, L"unit3");
}

struct NewQuizCase {
  const char* name;
  std::wstring kept;  // the per-quiz name before the command
  std::wstring offered;
};

class NewQuizNames : public PublishQuizTest, public testing::WithParamInterface<NewQuizCase> {};

// A new quiz has no file to take a name from. The blank case falls back to the title, "Final
// exam", while the other keeps "week 4". In both, the per-quiz title has been set from the movie
// before the dialog opens.
TEST_P(NewQuizNames, ANewQuizIsPublishedUnderItsTitleUnlessItHasAName)
{
  auto window = Make();
  view_.movie->Answer(L"GetQuizTitle", Text(L"Final exam"));
  view_.movie->Answer(L"GetQuizType", Text(L"survey"));
  Quiz().SetFileName(GetParam().kept);
  std::wstring offered;
  std::wstring title;
  window->dialog = [&](publish::ISettingsStandalone& settings) {
    offered = settings.GetQuizSpecificSettings().GetFileName();
    title = settings.GetQuizSpecificSettings().GetQuizTitle();
    return win32::IDCANCEL;
  };
  Publish();
  EXPECT_EQ(offered, GetParam().offered);
  EXPECT_EQ(title, L"Final exam");
}

INSTANTIATE_TEST_SUITE_P(Table, NewQuizNames,
                         testing::Values(NewQuizCase{"Untitled", L"", L"Final exam"},
                                         NewQuizCase{"Named", L"week 4", L"week 4"}),
                         [](const testing::TestParamInfo<NewQuizCase>& info) { return std::string(info.param.name); });

// ---- OK and Cancel ----

TEST_F(PublishQuizTest, CancelReloadsTheSettingsFileAndWritesNoQuiz)
{
  auto window = OpenedUnit3();
  Quiz().SetFileName(L"from settings.xml");
  // Puts a known name on disk, so that the reload after Cancel brings back something that differs
  // from the name typed in the dialog.
  window->SaveSettingsXml();
  const std::string quizXml = Slurp(Work(*window) / "quiz.xml");
  window->dialog = [](publish::ISettingsStandalone& settings) {
    settings.GetQuizSpecificSettings().SetFileName(L"typed, then cancelled");
    return win32::IDCANCEL;
  };
  Publish();
  EXPECT_EQ(Quiz().GetFileName(), L"from settings.xml");
  EXPECT_EQ(Slurp(Work(*window) / "quiz.xml"), quizXml);
  EXPECT_TRUE(Sent(L"SetQuizChanged").empty());
  EXPECT_TRUE(views_.runs.empty());
  EXPECT_EQ(toolbar_.Calls(), std::vector<std::wstring>{L"RefreshRibbon()"});
}

struct ChangeCase {
  const char* name;
  std::wstring typed;  // empty: the author changes nothing
  std::vector<std::wstring> changed;
};

class SettingsChanges : public PublishQuizTest, public testing::WithParamInterface<ChangeCase> {};

// When nothing is typed the name stays "unit3" and SetQuizChanged must not be sent; typing
// "unit3-final" must send it once, with "true". The rest is the same in both cases: quiz.xml from
// the movie, the packed archive, settings.xml and one publisher run.
TEST_P(SettingsChanges, OkWritesTheQuizPacksItAndRunsThePublisher)
{
  auto window = OpenedUnit3();
  const std::string quizFile = Slurp(unit3_);
  window->dialog = [&](publish::ISettingsStandalone& settings) {
    if (!GetParam().typed.empty())
      settings.GetQuizSpecificSettings().SetFileName(GetParam().typed);
    return win32::IDOK;
  };
  Publish();
  EXPECT_EQ(Sent(L"SetQuizChanged"), GetParam().changed);
  EXPECT_EQ(Slurp(Work(*window) / "quiz.xml"), "<quiz><title>Saved</title></quiz>");
  std::string packed;
  // Read back from the archive itself, because the copy in the work folder says nothing about
  // whether the quiz was packed.
  ASSERT_TRUE(kmtutils::ReadFileFromZip(core_.GetCurrentQuiz().GetArchive().GetPath(), L"quiz.xml", packed));
  EXPECT_EQ(packed, "<quiz><title>Saved</title></quiz>");
  // The settings file holds the name the quiz was published under.
  publish::CQuizSpecificSettings saved;
  ASSERT_TRUE(saved.LoadFromFile((Work(*window) / "settings.xml").wstring()));
  EXPECT_EQ(saved.GetFileName(), GetParam().typed.empty() ? L"unit3" : GetParam().typed);
  ASSERT_EQ(views_.runs.size(), 1u);
  EXPECT_TRUE(views_.runs[0].publisher);
  // The movie's title differs from the quiz's own: the movie hears the per-quiz title.
  EXPECT_EQ(Sent(L"SetQuizTitle"), std::vector<std::wstring>{L"Fractions: part 1"});
  // Publishing is no save: the quiz file stays as it was.
  EXPECT_EQ(Slurp(unit3_), quizFile);
}

INSTANTIATE_TEST_SUITE_P(Table, SettingsChanges,
                         testing::Values(ChangeCase{"Unchanged", L"", {}},
                                         ChangeCase{"NewFileName", L"unit3-final", {L"true"}}),
                         [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST_F(PublishQuizTest, APublishedQuizThatWasNeverSavedStillClosesAsUnsaved)
{
  auto window = Make();
  AnswerSaves();
  view_.movie->Answer(L"GetQuizType", Text(L"graded"));
  window->dialog = [](publish::ISettingsStandalone&) { return win32::IDOK; };
  Publish();
  ASSERT_EQ(views_.runs.size(), 1u);
  // The publisher has run, yet the window must go on reporting the quiz as unsaved, or the author
  // could close it and lose the work.
  EXPECT_FALSE(window->IsQuizSaved());
  // The new quiz's window title follows the per-quiz title.
  EXPECT_NE(window->GetWindowTitle().find(L"Fractions: part 1"), std::wstring::npos) << window->GetWindowTitle();
}

struct FailingCall {
  const char* name;
  const wchar_t* function;
  // The title and the type are asked for before the dialog opens, which gives 0; the quiz XML is
  // asked for after OK, which gives 1.
  int dialogs;  // publish dialogs shown before the failure
};

class FailingMovie : public PublishQuizTest, public testing::WithParamInterface<FailingCall> {};

TEST_P(FailingMovie, AFailedCallEndsTheCommandWithAnErrorAndWritesNothing)
{
  auto window = OpenedUnit3();
  window->dialog = [](publish::ISettingsStandalone& settings) {
    settings.GetQuizSpecificSettings().SetFileName(L"changed");
    return win32::IDOK;
  };
  const std::string quizXml = Slurp(Work(*window) / "quiz.xml");
  // Whether settings.xml exists beforehand is left open. What counts is that the failed command
  // neither creates nor removes it.
  const bool hadSettings = fs::exists(Work(*window) / "settings.xml");
  view_.movie->Fail(GetParam().function);
  boxes_ = ui::CFakeMessageBox();
  Publish();
  EXPECT_EQ(window->shown, GetParam().dialogs);
  ASSERT_EQ(boxes_.Calls().size(), 1u);
  EXPECT_EQ(boxes_.Calls()[0].type & 0xF0u, static_cast<unsigned>(win32::MB_ICONERROR));
  EXPECT_EQ(Slurp(Work(*window) / "quiz.xml"), quizXml);
  EXPECT_EQ(fs::exists(Work(*window) / "settings.xml"), hadSettings);
  EXPECT_TRUE(Sent(L"SetQuizChanged").empty());
  EXPECT_TRUE(views_.runs.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, FailingMovie,
                         testing::Values(FailingCall{"Title", L"GetQuizTitle", 0}, FailingCall{"Type", L"GetQuizType", 0},
                                         FailingCall{"Xml", L"GetQuizXml", 1}),
                         [](const testing::TestParamInfo<FailingCall>& info) { return std::string(info.param.name); });

// ---- the publish dialog itself ----

TEST_F(PublishQuizTest, EachWindowRunsItsEditionsPublishDialogAndItsAnswerCounts)
{
  {
    // TestWindow, unlike PublishWindow, does not replace ShowPublishDialog, so the command reaches
    // views_.RunPublishDlg. The first answer is the default Cancel and starts no run; the second
    // is OK and starts one. The braces destroy the first window before the second is made.
    auto window = OpenedUnit3<TestWindow>();
    Publish();
    EXPECT_TRUE(views_.runs.empty());
  }
  {
    views_.publishAnswer = win32::IDOK;
    auto window = OpenedUnit3<TestWindowFree>();
    Publish();
    EXPECT_EQ(views_.runs.size(), 1u);
  }
  EXPECT_EQ(views_.publishDialogs, (std::vector<std::pair<bool, bool>>{{false, false}, {true, true}}));
}

// ---- the edition ----

TEST_F(PublishQuizTest, TheEditionZipsAnLmsPackageForTheRunOnlyAndPublishesFlash8)
{
  // Zip off and Flash 10 are set first so that both changes show. During the run zip is on and the
  // version is 8; afterwards zip is off again but the version stays 8, so the zip choice alone is
  // put back.
  auto window = OpenedUnit3<PublishWindowFree>();
  settings_.GetDestinationSettings().SetDestinationType(2);
  settings_.GetOutputSettings().SetZipFiles(false);
  settings_.GetOutputSettings().SetFlashVersion(10);
  window->dialog = [](publish::ISettingsStandalone&) { return win32::IDOK; };
  Publish();
  ASSERT_EQ(views_.runs.size(), 1u);
  EXPECT_TRUE(views_.runs[0].zip);
  EXPECT_EQ(views_.runs[0].flashVersion, 8);
  EXPECT_FALSE(settings_.GetOutputSettings().GetZipFiles());
  EXPECT_EQ(settings_.GetOutputSettings().GetFlashVersion(), 8);
}

TEST_F(PublishQuizTest, TheEditionKeepsTheZipChoiceForOtherDestinations)
{
  auto window = OpenedUnit3<PublishWindowFree>();
  // The counterpart of the case above: with destination 0, the choice of no zip must reach the run
  // unchanged.
  settings_.GetDestinationSettings().SetDestinationType(0);
  settings_.GetOutputSettings().SetZipFiles(false);
  window->dialog = [](publish::ISettingsStandalone&) { return win32::IDOK; };
  Publish();
  ASSERT_EQ(views_.runs.size(), 1u);
  EXPECT_FALSE(views_.runs[0].zip);
}

// ---- the Word export ----

class WordExport : public PublishQuizTest, public testing::WithParamInterface<bool> {};

// Runs the export once straight through and once with Cancel pressed before the dialog is shown.
// Both must end with the dialog closed by OK, its Cancel button disabled and a complete document
// in the folder.
TEST_P(WordExport, TheDocumentLandsInTheOutputFolderWhichThenOpens)
{
  auto window = OpenedUnit3();
  // The movie hands back the quiz as it was opened, so the export reads the real quiz.
  view_.movie->Answer(L"GetQuizXml", Text(kmtutils::Utf8ToWString(Slurp(Work(*window) / "quiz.xml"))));
  view_.movie->Answer(L"GetQuizSettingsForExport", Text(L"Passing score####80%"));
  view_.movie->Answer(L"GetDefaultQuestionSettings", Text(L"10####1"));
  const fs::path output = ToWord(*window, L"unit3 key");
  views_.cancelFirst = GetParam();
  Publish();

  ASSERT_EQ(views_.runs.size(), 1u);
  EXPECT_TRUE(views_.runs[0].word);
  EXPECT_TRUE(views_.runs[0].closed);
  EXPECT_TRUE(views_.runs[0].cancelOffAtEnd);
  const fs::path document = output / "unit3 key.docx";
  ASSERT_TRUE(fs::exists(document)) << "no document";
  // Having the python-docx library open the document proves more than that a file exists. The
  // program sits in single quotes so that the shell leaves its double quotes alone, and the paths
  // are quoted because the document's name contains a space. The doubled backslash leaves \n for
  // Python to read.
  const std::string command = "/usr/bin/python3 -c 'import docx, sys; d = docx.Document(sys.argv[1]); "
                              "print(\"\\n\".join(p.text for p in d.paragraphs))' '" +
                              document.string() + "' > '" + (scratch_.path() / "text.txt").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_NE(Slurp(scratch_.path() / "text.txt").find("Fractions: part 1"), std::string::npos)
      << Slurp(scratch_.path() / "text.txt");
  EXPECT_EQ(opener_.Opened(), std::vector<std::wstring>{output.wstring()});
}

INSTANTIATE_TEST_SUITE_P(Table, WordExport, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "AfterACancel" : "Finished");
                         });

TEST_F(PublishQuizTest, ADocumentNameWithAFolderIsRefusedAndNothingOpens)
{
  auto window = OpenedUnit3();
  // Joined to the output folder, this name would lead to Documents/../outside.docx, which is
  // outside.docx in the scratch folder; the last check looks there. The refusal has to come before
  // a progress dialog is started.
  ToWord(*window, L"../outside");
  boxes_ = ui::CFakeMessageBox();
  Publish();
  EXPECT_TRUE(views_.runs.empty());
  EXPECT_EQ(boxes_.Calls().size(), 1u);
  EXPECT_TRUE(opener_.Opened().empty());
  EXPECT_FALSE(fs::exists(scratch_.path() / "outside.docx"));
}

}  // namespace
