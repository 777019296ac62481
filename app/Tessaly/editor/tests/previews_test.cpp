// The windows the editor movie leaves to the host: previews, the video preview, label files,
// the warning about questions that are not ready, GUIDs, About and the update checker.

#include "editor_window_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <thread>

#include <kmtutils/guid.h>
#include <libupdate/messages_update.h>
#include <publish/publish_dialog_views.h>
#include <publish/settings_keys.h>
#include <publish/warning_incorrect_questions_dialog.h>
#include <win32/constants.h>

namespace {

using namespace editor_test;

// The file's bytes; nothing when it cannot be read.
std::optional<std::string> Slurp(const std::wstring& path)
{
  std::ifstream in(fs::path(kmtutils::WStringToUtf8(path)), std::ios::binary);
  if (!in)
    return std::nullopt;
  // The empty braces build the end-of-stream iterator. A file that opens but holds nothing gives
  // an empty string, distinct from the nullopt of a file that cannot be opened.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Records the warnings it is asked to run.
class FakeDialogViews : public publish::IPublishDialogViews {
public:
  int RunFtpSettingsDialog(ui::HWND, publish::CFtpSettingsDialog&) override { return 2; }
  int RunFtpAccountDlg(ui::HWND, publish::CFtpAccountDlg&) override { return 2; }
  int RunWarningIncorrectQuestionsDialog(ui::HWND, publish::CWarningIncorrectQuestionsDialog& dialog) override
  {
    warnings.push_back(dialog.GetList());
    return 0;
  }
  std::vector<std::wstring> warnings;
};

// Checks, while the preview is open, what the player would read.
class PreviewServices : public CFakeEditorServices {
public:
  void ShowPreview(ui::HWND owner, const std::wstring& title, const std::wstring& player,
                   const std::wstring& previewXml) override
  {
    // The base call records the text that ServiceCalls reads later, so this override has to keep
    // it. The checks below must happen inside this call, because the test finds preview.xml
    // deleted once the command is over.
    CFakeEditorServices::ShowPreview(owner, title, player, previewXml);
    const std::optional<std::string> text = Slurp(previewXml);
    fileWhileOpen = text.has_value();
    contentWhileOpen = text.value_or("");
    playerExists = fs::exists(fs::path(kmtutils::WStringToUtf8(player)));
  }
  bool fileWhileOpen = false;
  bool playerExists = false;
  std::string contentWhileOpen;
};

class PreviewsTest : public QuizStateTest {
protected:
  // Builds a window whose editor services are preview_, which records the calls. The toolbar is
  // cleared last, so that whatever Create made it do stays out of the exact call lists the tests
  // compare.
  template <class Window = TestWindow>
  std::unique_ptr<Window> Acting()
  {
    InstallMovies();
    auto window = Make<Window>();
    EXPECT_TRUE(window->Create(&view_));
    window->SetEditorServices(&preview_);
    window->runActions = true;
    toolbar_.Clear();
    return window;
  }

  static std::wstring Name(const std::wstring& path) { return fs::path(kmtutils::WStringToUtf8(path)).filename().wstring(); }

  std::vector<std::wstring> ServiceCalls(const std::wstring& prefix) const
  {
    std::vector<std::wstring> out;
    // With position 0, rfind can match at the start alone, so this is a prefix test: "ShowPreview"
    // does not pick up "ShowVideoPreview(...)".
    for (const std::wstring& call : preview_.Calls())
      if (call.rfind(prefix, 0) == 0) out.push_back(call);
    return out;
  }

  // The dialogs and previews the movie asks for open later, from timers_, so a test moves the fake
  // clock after the request. Zero is enough for work that is due at once; a preview needs 100 ms.
  void Run(int ms = 0) { timers_.Advance(milliseconds(ms)); }

  // The window's checker becomes a recording one, writing into calls.
  template <class Updater>
  static Updater& GiveUpdater(CEditQuizWnd& window, std::vector<std::wstring>& calls)
  {
    auto updater = std::make_unique<Updater>(calls);
    // The reference is taken before the move, which leaves updater empty. Moving a unique_ptr does
    // not move the object, so the reference stays good for as long as the window keeps this
    // updater.
    Updater& recording = *updater;
    window.SetUpdater(std::move(updater));
    return recording;
  }

  PreviewServices preview_;
  FakeDialogViews views_;
  // Puts the fake views in place for the life of the fixture and restores the earlier ones on
  // destruction. It has to be declared after views_: members are destroyed in reverse order, so
  // the earlier views are back before views_ goes.
  struct Install {
    explicit Install(publish::IPublishDialogViews* views) : previous(publish::SetPublishDialogViews(views)) {}
    ~Install() { publish::SetPublishDialogViews(previous); }
    publish::IPublishDialogViews* previous;
  } installViews_{&views_};
  ui::CFakeFileDialogs dialogs_;
  ui::CScopedInstall<ui::IFileDialogs> installDialogs_{dialogs_};
};

// On the fake clock, the quiz preview is asked for at 0 ms and has not opened at 60 ms, when the
// demo request arrives and takes its place; by 160 ms the demo has opened. Had both survived,
// ServiceCalls would return two entries and not one.
TEST_F(PreviewsTest, ADemoWithin100MsReplacesTheQuizPreviewAndPreviewXmlLivesOnlyWhileItIsOpen)
{
  auto window = Acting();
  view_.movie->Answer(L"GetQuizXml", Text(L"<quiz><title>Whole quiz</title></quiz>"));
  view_.movie->Request(Request(L"PreviewQuiz", {S(L"default"), S(L"blue")}));
  Run(60);
  view_.movie->Request(Request(L"ShowQuizDemo", {S(L"demo"), S(L"red"), S(L"<quiz><title>Démo</title></quiz>")}));
  Run(100);

  const std::wstring xmlPath = window->GetWorkFolder() + L"preview.xml";
  const std::wstring player = window->GetTempFolder() + L"/quizplayer_preview.swf";
  ASSERT_EQ(ServiceCalls(L"ShowPreview"),
            std::vector<std::wstring>{L"ShowPreview(" + window->GetPreviewTitle() + L"," + player + L"," + xmlPath + L")"});
  EXPECT_TRUE(preview_.fileWhileOpen);
  EXPECT_TRUE(preview_.playerExists);
  // The é of the movie's text has to reach the file as the two UTF-8 bytes C3 A9. The hex escape
  // ends by itself at the m, which is not a hex digit.
  EXPECT_EQ(preview_.contentWhileOpen, "<quiz><title>D\xc3\xa9mo</title></quiz>");
  EXPECT_FALSE(fs::exists(fs::path(kmtutils::WStringToUtf8(xmlPath))));
  // The wait cursor is shown for the preparation and put back afterwards.
  EXPECT_EQ(ServiceCalls(L"BusyCursor"), (std::vector<std::wstring>{L"BusyCursor(on)", L"BusyCursor(off)"}));
  EXPECT_EQ(toolbar_.Calls(), std::vector<std::wstring>{L"RefreshRibbon()"});
}

// Two demos with different skins must name the same player. Running the clock 100 ms after each
// lets the first open before the second is asked for, which would otherwise replace it.
TEST_F(PreviewsTest, TheEditionPlaysThePreviewCoreWhateverTheSkin)
{
  auto window = Acting<TestWindowFree>();
  for (const wchar_t* skin : {L"default", L"green"}) {
    view_.movie->Request(Request(L"ShowQuizDemo", {S(skin), S(L"module"), S(L"<quiz/>")}));
    Run(100);
  }
  const std::wstring expected = L"ShowPreview(" + window->GetPreviewTitle() + L"," + window->GetTempFolder() +
                                L"/default_skin_preview_core.swf," + window->GetWorkFolder() + L"preview.xml)";
  EXPECT_EQ(ServiceCalls(L"ShowPreview"), (std::vector<std::wstring>{expected, expected}));
  EXPECT_TRUE(preview_.playerExists);
}

// The player is removed after Acting has installed the movies. The command then has to stop before
// the preview opens and must leave no preview.xml behind.
TEST_F(PreviewsTest, AMissingPlayerMovieGivesAnErrorBoxAndNoPreview)
{
  auto window = Acting();
  fs::remove(fs::path(kmtutils::WStringToUtf8(window->GetTempFolder())) / "quizplayer_preview.swf");
  view_.movie->Request(Request(L"ShowQuizDemo", {S(L"default"), S(L"blue"), S(L"<quiz/>")}));
  Run(100);
  EXPECT_TRUE(ServiceCalls(L"ShowPreview").empty());
  ASSERT_EQ(boxes_.Calls().size(), 1u);
  // The mask 0xF0 keeps the icon bits of the message box type, so the check holds whichever
  // buttons the box has.
  EXPECT_EQ(boxes_.Calls()[0].type & 0xF0u, static_cast<unsigned>(win32::MB_ICONERROR));
  EXPECT_FALSE(fs::exists(fs::path(kmtutils::WStringToUtf8(window->GetWorkFolder() + L"preview.xml"))));
}

// The file name is the second argument. With a single argument the command opens nothing, even
// when that argument is itself a file name.
TEST_F(PreviewsTest, TheVideoPreviewPlaysTheWorkFolderFileAndOneArgumentOpensNothing)
{
  auto window = Acting();
  view_.movie->Request(Request(L"ShowVideoPreview", {S(L"clip.flv")}));
  Run();
  EXPECT_TRUE(ServiceCalls(L"ShowVideoPreview").empty());
  view_.movie->Request(Request(L"ShowVideoPreview", {I(0), S(L"clip.flv")}));
  Run();
  EXPECT_EQ(ServiceCalls(L"ShowVideoPreview"),
            std::vector<std::wstring>{L"ShowVideoPreview(" + window->GetWorkFolder() + L"clip.flv)"});
}

// ---- label files ----

TEST_F(PreviewsTest, SavedLabelsAreTheMoviesTextAsUtf8)
{
  auto window = Acting();
  const fs::path target = scratch_.path() / "labels.xml";
  view_.movie->Answer(L"GetLabelsXml", Text(L"<labels><next>Weiter ›</next></labels>"));
  dialogs_.QueueFiles(std::vector<std::wstring>{target.wstring()});
  view_.movie->Request(Request(L"SaveLabelsData"));
  Run();
  ASSERT_EQ(dialogs_.FileRequests().size(), 1u);
  EXPECT_FALSE(dialogs_.FileRequests()[0].open);
  EXPECT_EQ(dialogs_.FileRequests()[0].title, L"Save as");
  EXPECT_EQ(dialogs_.FileRequests()[0].initial_path, L"");
  // The whole file is compared, so a byte order mark or an added line end would fail here. The
  // character › is written as the three bytes E2 80 BA.
  EXPECT_EQ(Slurp(target.wstring()), "<labels><next>Weiter \xe2\x80\xba</next></labels>");
  EXPECT_TRUE(boxes_.Calls().empty());
}

TEST_F(PreviewsTest, ALabelFileThatCannotBeWrittenIsReportedAndNothingElseChanges)
{
  auto window = Acting();
  // The chosen folder is a file: no write can succeed there, whoever runs the test.
  scratch_.write("plain", "old");
  const fs::path target = scratch_.path() / "plain" / "labels.xml";
  view_.movie->Answer(L"GetLabelsXml", Text(L"<labels/>"));
  dialogs_.QueueFiles(std::vector<std::wstring>{target.wstring()});
  view_.movie->Request(Request(L"SaveLabelsData"));
  Run();
  ASSERT_EQ(boxes_.Calls().size(), 1u);
  EXPECT_EQ(boxes_.Calls()[0].type & 0xF0u, static_cast<unsigned>(win32::MB_ICONERROR));
  EXPECT_EQ(Slurp((scratch_.path() / "plain").wstring()), "old");
}

TEST_F(PreviewsTest, LoadingLabelsSendsTheChosenFileAndACancelSendsNothing)
{
  auto window = Acting();
  dialogs_.QueueFiles(std::nullopt);
  view_.movie->Request(Request(L"LoadLabelsData"));
  Run();
  EXPECT_TRUE(Sent(L"FileSelected").empty());
  dialogs_.QueueFiles(std::vector<std::wstring>{L"/labels/de.xml"});
  view_.movie->Request(Request(L"LoadLabelsData"));
  Run();
  EXPECT_EQ(Sent(L"FileSelected"), std::vector<std::wstring>{L"/labels/de.xml"});
  // The movie may read the chosen file when it hears of it.
  ASSERT_EQ(view_.grantedFiles.size(), 1u);
  EXPECT_EQ(view_.grantedFiles[0].first, L"/labels/de.xml");
  // The second member of a grant is used as an index into the calls the movie has recorded.
  // Finding FileSelected there ties the grant to the very call that tells the movie about the
  // file.
  EXPECT_EQ(view_.movie->Record().calls.at(view_.grantedFiles[0].second).call->GetFunctionName(), L"FileSelected");
  ASSERT_EQ(dialogs_.FileRequests().size(), 2u);
  EXPECT_TRUE(dialogs_.FileRequests()[1].open);
  EXPECT_EQ(dialogs_.FileRequests()[1].title, L"Open");
}

TEST_F(PreviewsTest, AFileChosenInTheManagersOpenDialogIsGrantedToTheMovieAloneBeforeItHearsIt)
{
  auto window = Acting();
  dialogs_.QueueFiles(std::nullopt);
  view_.movie->Request(Request(L"FileDialog_ShowOpenDialog", {S(L"Labels|*.xml|")}));
  Run();
  EXPECT_TRUE(view_.grantedFiles.empty()) << "a cancel grants nothing";
  dialogs_.QueueFiles(std::vector<std::wstring>{L"/home/author/labels.xml"});
  view_.movie->Request(Request(L"FileDialog_ShowOpenDialog", {S(L"Labels|*.xml|")}));
  Run();
  EXPECT_EQ(Sent(L"FileDialog_SelectComplete"), std::vector<std::wstring>{L"/home/author/labels.xml"});
  ASSERT_EQ(view_.grantedFiles.size(), 1u);
  EXPECT_EQ(view_.grantedFiles[0].first, L"/home/author/labels.xml");
  EXPECT_EQ(view_.movie->Record().calls.at(view_.grantedFiles[0].second).call->GetFunctionName(), L"FileDialog_SelectComplete");
  EXPECT_TRUE(view_.granted.size() == 1u) << "no folder comes with it";
}

// ---- questions that are not ready ----

CFlashArgument Entry(std::int32_t number, const wchar_t* text)
{
  // std::map orders its members by key, and "index" sorts before "title", so the number comes
  // first and the text second. FormatInvalidQuestions depends on that order, not on the names.
  return CFlashArgument(std::map<std::wstring, CFlashArgument>{{L"index", I(number)}, {L"title", S(text)}});
}

// Three requests leave two warnings. Entries 3 and 7 give one line each, with a line end after the
// last one too; an empty array opens the dialog with empty text; a request with no argument opens
// none.
TEST_F(PreviewsTest, TheWarningListsEachQuestionOnALineAndAnEmptyListStillOpensIt)
{
  auto window = Acting();
  view_.movie->Request(Request(L"ShowInvalidQuestionsDialog",
                               {CFlashArgument(std::vector<CFlashArgument>{Entry(3, L"Intro"), Entry(7, L"Outro")})}));
  Run();
  view_.movie->Request(Request(L"ShowInvalidQuestionsDialog", {CFlashArgument(std::vector<CFlashArgument>{})}));
  Run();
  view_.movie->Request(Request(L"ShowInvalidQuestionsDialog"));
  Run();
  EXPECT_EQ(views_.warnings, (std::vector<std::wstring>{L"3. Intro\r\n7. Outro\r\n", L""}));
}

TEST_F(PreviewsTest, TheMembersAreTakenInKeyOrderWhateverTheirNames)
{
  // "a" sorts before "b": the number may be under any name that sorts first.
  CFlashArgument list(std::vector<CFlashArgument>{
      CFlashArgument(std::map<std::wstring, CFlashArgument>{{L"b", S(L"Last")}, {L"a", I(12)}})});
  const CExternalInterfaceCall call = Request(L"x", {list});
  EXPECT_EQ(CEditQuizWnd::FormatInvalidQuestions(call.GetArrayArgument(0)), L"12. Last\r\n");
  // An entry that is plain text and not a set of members is refused with an exception, so a
  // malformed list does not yield a half-made line.
  const CExternalInterfaceCall bad = Request(L"x", {CFlashArgument(std::vector<CFlashArgument>{S(L"q1")})});
  EXPECT_THROW(CEditQuizWnd::FormatInvalidQuestions(bad.GetArrayArgument(0)), std::invalid_argument);
}

// ---- GUIDs ----

std::wstring ReturnedText(const std::wstring& xml)
{
  return libflashplayer::CFlashRequestParser::ParseReturnValue(xml)->ToString();
}

// The clock is not advanced here: the GUID is returned while the request is being handled, unlike
// the dialogs, which open later.
TEST_F(PreviewsTest, EachGuidRequestReturnsAFreshRegistryFormGuid)
{
  auto window = Acting();
  view_.movie->Request(Request(L"OnGenerateGuidRequest"));
  view_.movie->Request(Request(L"OnGenerateGuidRequest"));
  const auto& returned = view_.movie->Record().returnValues;
  ASSERT_EQ(returned.size(), 2u);
  const std::wstring first = ReturnedText(returned[0]);
  const std::wstring second = ReturnedText(returned[1]);
  EXPECT_NE(first, second);
  for (const std::wstring& guid : {first, second}) {
    // Two braces, 32 hex digits and 4 hyphens make 38 characters. The search for a to f further
    // down demands capital hex letters.
    ASSERT_EQ(guid.size(), 38u) << guid;
    EXPECT_EQ(guid.front(), L'{');
    EXPECT_EQ(guid.back(), L'}');
    EXPECT_EQ(guid.find_first_of(L"abcdef"), std::wstring::npos) << guid;
  }
}

TEST_F(PreviewsTest, AFailingGuidSourceReturnsTheEmptyText)
{
  auto window = Acting();
  // Until the end of the test the GUID source fails. Even then the movie must get one return
  // value, the empty text, and not go without an answer.
  kmtutils::ScopedGuidSource none([] { return std::optional<kmtutils::GUID>(); });
  view_.movie->Request(Request(L"OnGenerateGuidRequest"));
  const auto& returned = view_.movie->Record().returnValues;
  ASSERT_EQ(returned.size(), 1u);
  EXPECT_EQ(ReturnedText(returned[0]), L"");
}

// ---- About and updates ----

TEST_F(PreviewsTest, AboutRunsOnceFromTheMovieAndFromTheRibbon)
{
  auto window = Acting();
  view_.movie->Request(Request(L"About"));
  Run();
  window->ShowAboutDialog();
  Run();
  EXPECT_EQ(ServiceCalls(L"ShowAbout"), (std::vector<std::wstring>{L"ShowAboutDialog()", L"ShowAboutDialog()"}));
  EXPECT_EQ(toolbar_.Calls(), (std::vector<std::wstring>{L"RefreshRibbon()", L"RefreshRibbon()"}));
}

// Writes the calls that configure the checker, start a check or open its dialog as text into the
// test's vector, so order and arguments can be compared in one step. The vector is held by
// reference, so it can still be read when the updater is gone.
class RecordingUpdater : public libupdate::IUpdater {
public:
  explicit RecordingUpdater(std::vector<std::wstring>& calls) : calls_(calls) {}
  void SetMessages(pyxtal_commons::IDlgTranslator* translator, libupdate::IMessagesUpdate* messages) override
  {
    calls_.push_back(L"SetMessages");
    this->messages = messages;
    hasTranslator = translator != nullptr;
  }
  void SetRegistryKey(kmtutils::HKEY root, const std::wstring& path) override
  {
    calls_.push_back(std::wstring(L"SetRegistryKey(") + (root == kmtutils::HKEY_CURRENT_USER ? L"HKCU," : L"?,") +
                     path + L")");
  }
  libupdate::IUpdateSettings* GetSettings() override { return nullptr; }
  const std::wstring& GetVersion() override { return version_; }
  void SetQueryParameters(const std::wstring& product, bool is64Bit, const std::wstring& language) override
  {
    calls_.push_back(L"SetQueryParameters(" + product + L"," + (is64Bit ? L"true" : L"false") + L"," + language + L")");
  }
  void SetIconName(const kmtutils::ResourceName& icon) override
  {
    calls_.push_back(L"SetIconName(" + std::to_wstring(icon.GetNumber().value_or(-1)) + L")");
  }
  void Enable() override { calls_.push_back(L"Enable"); }
  void Disable() override { calls_.push_back(L"Disable"); }
  void CheckIfDue() override { calls_.push_back(L"CheckIfDue"); }
  void StartCheck() override { calls_.push_back(L"StartCheck"); }
  void AddListener(libupdate::IUpdateListener* listener, bool onlyWhenUpdateAvailable) override
  {
    calls_.push_back(std::wstring(L"AddListener(") + (onlyWhenUpdateAvailable ? L"only updates" : L"all") + L")");
    this->listener = listener;
  }
  const libupdate::ICheckUpdatesResult* CheckNow() override { return nullptr; }
  libupdate::ICheckUpdatesResult* GetResult() override { return nullptr; }
  // Both availability questions are answered from one flag, so a test can withdraw the update
  // between the checker's result and the task that handles it.
  bool IsUpdateAvailable() const override { return available; }
  bool IsEnabledUpdateAvailable() const override { return available; }
  int ShowUpdateDialog(ui::HWND, bool checkOnOpen) override
  {
    calls_.push_back(std::wstring(L"ShowUpdateDialog(") + (checkOnOpen ? L"1" : L"0") + L")");
    return 2;
  }
  void ResetResult() override {}

  libupdate::IMessagesUpdate* messages = nullptr;
  libupdate::IUpdateListener* listener = nullptr;
  bool hasTranslator = false;
  bool available = true;

private:
  std::vector<std::wstring>& calls_;
  std::wstring version_;
};

// The window is shown twice, yet the list holds one set of calls, so the second showing configures
// nothing. CheckIfDue comes last, when messages, registry key, query and listener are in place;
// moved earlier, it could start a check with one of them missing.
TEST_F(PreviewsTest, TheCheckerIsConfiguredInOrderWhenTheWindowIsFirstShown)
{
  auto window = Acting();
  std::vector<std::wstring> calls;
  RecordingUpdater* recording = &GiveUpdater<RecordingUpdater>(*window, calls);
  window->OnShowWindow();
  window->OnShowWindow();
  EXPECT_EQ(calls, (std::vector<std::wstring>{L"SetMessages", L"SetRegistryKey(HKCU," + publish::GetUpdateRegistryKey() + L")",
                                              L"SetIconName(128)",
                                              L"SetQueryParameters(" + CEditQuizWnd::GetProductCode(0) + L",false,en)",
                                              L"AddListener(only updates)", L"Enable", L"CheckIfDue"}));
  EXPECT_TRUE(recording->hasTranslator);
  EXPECT_EQ(recording->messages, &window->GetUpdateMessages());
  EXPECT_EQ(recording->listener, window.get());
}

TEST_F(PreviewsTest, AResultFromTheCheckersThreadShowsTheDialogOnlyOnTheUiThread)
{
  auto window = Acting();
  std::vector<std::wstring> calls;
  RecordingUpdater* recording = &GiveUpdater<RecordingUpdater>(*window, calls);
  // The result is delivered on another thread, and join waits for it, so reading calls afterwards
  // is no data race. Nothing may be recorded yet, because the window just posts a task; the dialog
  // appears when RunPosted runs that task on the test's own thread.
  std::thread checker([&] { window->OnCheckUpdatesComplete(nullptr); });
  checker.join();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(timers_.RunPosted(), 1);
  EXPECT_EQ(calls, std::vector<std::wstring>{L"ShowUpdateDialog(0)"});

  // No enabled update by the time the task runs: no dialog.
  recording->available = false;
  window->OnCheckUpdatesComplete(nullptr);
  timers_.RunPosted();
  EXPECT_EQ(calls.size(), 1u);

  // The update command opens the dialog that checks again.
  view_.movie->Request(Request(L"Update"));
  Run();
  EXPECT_EQ(calls.back(), L"ShowUpdateDialog(1)");
}

// calls is declared before the window, so it outlives both window and updater. The window is
// destroyed while its task waits; RunPosted still counts one task, which has to notice that the
// window is gone before touching it.
TEST_F(PreviewsTest, ATaskPostedForAWindowThatHasGoneDoesNothing)
{
  std::vector<std::wstring> calls;
  auto window = Acting();
  GiveUpdater<RecordingUpdater>(*window, calls);
  window->OnCheckUpdatesComplete(nullptr);
  window.reset();
  EXPECT_EQ(timers_.RunPosted(), 1);
}

TEST(ProductCode, AppendsTheLanguageSuffixOfTheIndex)
{
  const std::wstring base = CEditQuizWnd::GetProductCode(0);
  ASSERT_FALSE(base.empty());
  // Index 0 is the base code without a suffix, and 1 to 4 add a language. An index outside that
  // range, here 5 and -1, gives an empty code rather than the base.
  const std::vector<std::pair<int, std::wstring>> table = {
      {1, base + L"ru"}, {2, base + L"fr"}, {3, base + L"es"}, {4, base + L"de"}, {5, L""}, {-1, L""}};
  for (const auto& [index, code] : table)
    EXPECT_EQ(CEditQuizWnd::GetProductCode(index), code) << index;
}

}  // namespace
