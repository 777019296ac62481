/*
 * Drives CDialogManager through a scripted editor movie, with fakes in place of timers, message
 * boxes, file dialogs and dialog windows, and checks what the user would see and what the movie is
 * told. A request travels from the movie through the player's listener into HandleFlashCall, which
 * leaves it pending on a timer; once the test advances the fake clock, the dialog or box runs and
 * its result goes back as a call recorded by the movie. A test therefore queues its answers and
 * view scripts first, then makes the request, then advances the timers. The later tests nest these
 * steps: requests from inside an open dialog, during a running host call, and around the
 * destruction of a manager.
 */
#include "editor/dialog_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <libflashplayer/flash_function.h>
#include <libflashplayer/flash_xml.h>
#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <mainframe/toolbar_event_listener.h>
#include <testsupport/scratch_folder.h>
#include <ui/fake_file_dialogs.h>
#include <ui/fake_message_box.h>
#include <ui/fake_timers.h>
#include <win32/constants.h>

#include "editor/flash_dialog.h"
#include "fake_dialog_platform.h"

namespace {

using namespace editor_test;
using libflashplayer::CExternalInterfaceCall;
using libflashplayer::CFlashPlayer;
using libflashplayer::CScriptedMovie;
using std::chrono::milliseconds;

// Used as owner of the dialogs and boxes, so a test can tell the editor window from a dialog that
// asked for another one.
const ui::HWND kEditor = Handle(0x200);
// Left, top, width, height. The origin is not zero, so a dialog position worked out without the
// owner's offset fails the expectations.
const DialogRect kEditorRect{100, 50, 800, 600};

// The editor movie's side: its requests reach the manager as the editor window passes them.
class ForwardingListener : public libflashplayer::IFlashPlayerListener {
public:
  // Keeps a reference, so the manager has to outlive this listener; the fixture ensures that by
  // declaring the manager first.
  explicit ForwardingListener(CDialogManager& manager) : manager_(manager) {}
  void OnReadyStateChange(long) override {}
  void OnProgress(long) override {}
  void OnFSCommand(const std::wstring&, const std::wstring&) override {}
  void OnFlashCall(const std::wstring& request) override
  {
    // The request arrives as text and is parsed back into a call. The returned flag, which tells
    // whether the manager consumed the call, is dropped here; tests that need it, or that expect
    // an exception, call HandleFlashCall directly.
    manager_.HandleFlashCall(*libflashplayer::CFlashRequestParser::ParseRequest(request));
  }
  void OnEvent800100E0() override {}
  void OnEvent800100E1() override {}

private:
  CDialogManager& manager_;
};

// Wires one manager to one editor movie. The same movie is both ends of the conversation: it sends
// requests through forwarding_, and its record holds the calls that the manager sends back through
// player_.
class DialogManagerTest : public testing::Test {
protected:
  void SetUp() override
  {
    // The window has to be known to the platform, rectangle included, before a dialog is placed
    // relative to it.
    platform_.AddWindow(kEditor, kEditorRect);
    platform_.SetActive(kEditor);
    // The player is built from the movie's control, so the control is created and queried first,
    // and the manager gets the player only after the listener is attached.
    movie_->CreateControl(L"");
    std::shared_ptr<libflashplayer::IFlashControl> control;
    movie_->QueryControl(control);
    player_ = std::make_shared<CFlashPlayer>(control);
    player_->SetListener(&forwarding_);
    manager_.SetHost(kEditor, player_);
    manager_.SetWorkFolder(L"/work/");
    manager_.SetLocalizationText(L"<lang/>");
    manager_.SetToolbarListener(&toolbar_);
  }

  // The player holds a raw pointer to forwarding_, and manager_, which was handed the player, is
  // destroyed after forwarding_. Detaching here keeps the player from calling a listener that is
  // gone.
  void TearDown() override { player_->SetListener(nullptr); }

  // The editor movie makes the request; the timer fires afterwards.
  void Request(const CExternalInterfaceCall& call)
  {
    // The request alone opens nothing. Advancing by zero milliseconds is enough to fire the timer
    // it started, and the whole dialog or box runs inside that call.
    movie_->Request(call);
    timers_.Advance(milliseconds(0));
  }

  // The calls that reached the editor movie, with their string or integer arguments.
  std::vector<std::wstring> EditorCalls() const
  {
    std::vector<std::wstring> out;
    for (const auto& record : movie_->Record().calls) {
      std::wstring text = record.call->GetFunctionName();
      // Arguments are joined by single spaces, so a call with "a" and "b" reads "Name a b", and an
      // empty argument leaves a trailing space.
      for (std::size_t i = 0; i < record.call->GetArgumentCount(); ++i)
        text += L" " + record.call->GetArgument(i).ToString();
      out.push_back(text);
    }
    return out;
  }

  // The order of these members matters because they are destroyed in reverse. Each fake precedes
  // its installer, and both precede manager_, so the manager can still cancel its timers on the
  // installed fake while it is being destroyed.
  ui::CFakeTimers timers_;
  ui::CScopedInstall<ui::ITimers> installTimers_{timers_};
  ui::CFakeMessageBox boxes_;
  ui::CScopedMessageBox installBoxes_{boxes_};
  ui::CFakeFileDialogs files_;
  ui::CScopedInstall<ui::IFileDialogs> installFiles_{files_};
  CFakeDialogPlatform platform_;
  mainframe::CFakeToolbarEventListener toolbar_;
  CDialogManager manager_;
  ForwardingListener forwarding_{manager_};
  std::shared_ptr<CScriptedMovie> movie_ = CScriptedMovie::Create();
  std::shared_ptr<CFlashPlayer> player_;
};

// One row for each kind of dialog. The request's prefix and the dialog's name are separate columns
// because they can differ: EditLikertScaleDialog_Show opens LikertScaleDialog.
struct DialogCase {
  const char* test;
  const wchar_t* request;
  const wchar_t* dialogName;
  // Anchored requests carry two extra integers, a point relative to the editor window; the others
  // are centred over it.
  bool anchored;
  unsigned short icon;
  std::vector<std::wstring> editorCalls;  // after the dialog gave "a", "b" and closed
};

class DialogRequests : public DialogManagerTest, public testing::WithParamInterface<DialogCase> {};

// Follows one request from start to end: nothing opens during the call, then one view is created,
// loaded, sized, placed and closed, and its data is relayed under the name that belongs to its
// kind.
TEST_P(DialogRequests, OpenTheNamedDialogAndRelayByKind)
{
  const DialogCase& c = GetParam();
  ViewScript script;
  // Kept aside so that the calls the dialog's own movie received can be read once the dialog has
  // run.
  const auto dialogMovie = script.movie;
  // The shell asks for 300 by 200, hands over "a" and "b" and closes. The window comes out as 310
  // by 230, because the fake frame adds 10 to the width and 30 to the height.
  script.play = [](CFakeDialogView& view) { PlayShell(view, L"T", 300, 200, std::pair{L"a", L"b"}); };
  platform_.QueueView(script);

  auto call = MovieCall(c.request, {L"<data/>"});
  if (c.anchored) {
    call.AddInteger(500);
    call.AddInteger(400);
  }
  // Calls the movie directly, not the Request helper, so that the state between the request and
  // the timer can be checked.
  movie_->Request(call);
  EXPECT_TRUE(platform_.Views().empty()) << "the dialog opens only after the call returned";
  timers_.Advance(milliseconds(0));

  ASSERT_EQ(platform_.Views().size(), 1u);
  const ViewState& view = *platform_.Views()[0];
  EXPECT_EQ(view.owner, kEditor);
  EXPECT_EQ(view.icon, c.icon);
  EXPECT_EQ(dialogMovie->Record().movie, L"/work/DialogShell.swf");
  // The first call into the dialog's movie carries the localization text, the dialog's name and
  // the data from the request, in that order.
  const auto& load = *dialogMovie->Record().calls.at(0).call;
  EXPECT_EQ(load.GetStringArgument(0), L"<lang/>");
  EXPECT_EQ(load.GetStringArgument(1), c.dialogName);
  EXPECT_EQ(load.GetStringArgument(2), L"<data/>");
  // An anchored dialog puts its bottom right corner 7 pixels left of and above the point: 100 +
  // 500 - 310 - 7 = 283 and 50 + 400 - 230 - 7 = 213. A centred one halves the space left over:
  // 100 + 490 / 2 = 345 and 50 + 370 / 2 = 235.
  const DialogRect expected =
      c.anchored ? DialogRect{100 + 500 - 310 - 7, 50 + 400 - 230 - 7, 310, 230}
                 : DialogRect{100 + (800 - 310) / 2, 50 + (600 - 230) / 2, 310, 230};
  EXPECT_EQ(view.rect, expected);
  EXPECT_EQ(EditorCalls(), c.editorCalls);
  EXPECT_EQ(manager_.GetPendingRequest(), CDialogManager::kNone);
  EXPECT_TRUE(toolbar_.Calls().empty());
}

// Only the feedback and Likert dialogs tell the movie that they closed, and that call comes after
// the data. The report dialog's data is not passed on; the movie gets SetQuizChanged instead.
INSTANTIATE_TEST_SUITE_P(
    Table, DialogRequests,
    testing::Values(
        DialogCase{"Feedback", L"EditFeedbackDialog_Show", L"EditFeedbackDialog", true, 128,
                   {L"EditFeedbackDialog_OnDialogData a b", L"EditFeedbackDialog_OnDialogClosed"}},
        DialogCase{"Settings", L"SettingsDialog_Show", L"SettingsDialog", false, 1030,
                   {L"SettingsDialog_OnDialogData a b"}},
        DialogCase{"Report", L"EditQuizReportDialog_Show", L"EditQuizReportDialog", false, 128,
                   {L"SetQuizChanged true"}},
        DialogCase{"Hyperlink", L"HyperlinkDialog_Show", L"HyperlinkDialog", false, 128,
                   {L"HyperlinkDialog_OnDialogData a b"}},
        DialogCase{"Likert", L"EditLikertScaleDialog_Show", L"LikertScaleDialog", false, 128,
                   {L"EditLikertScaleDialog_OnDialogData a b", L"EditLikertScaleDialog_OnDialogClosed"}},
        DialogCase{"Color", L"ColorDialog_Show", L"ColorDialog", false, 128, {L"ColorDialog_OnDialogData a b"}}),
    [](const testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.test); });

// Calls the relay methods directly, without a dialog, so that kinds outside 0 to 5 can be tried as
// well; an empty expected text means that the movie must hear nothing.
TEST_F(DialogManagerTest, RelaysByKind)
{
  const std::vector<std::pair<int, std::wstring>> data = {
      // The report template's dialog writes the quiz's file itself: the movie hears that its quiz changed.
      {0, L"EditFeedbackDialog_OnDialogData x y"}, {1, L"SettingsDialog_OnDialogData x y"}, {2, L"SetQuizChanged true"},
      {3, L"EditLikertScaleDialog_OnDialogData x y"}, {4, L"HyperlinkDialog_OnDialogData x y"},
      {5, L"ColorDialog_OnDialogData x y"}, {6, L""}, {-1, L""}};
  for (const auto& [kind, expected] : data) {
    // Counting before and after shows that a kind sends exactly one call or none, which comparing
    // the last call alone would miss for 6 and -1.
    const std::size_t before = EditorCalls().size();
    manager_.OnDialogData(kind, L"x", L"y");
    const auto calls = EditorCalls();
    EXPECT_EQ(calls.size() - before, expected.empty() ? 0u : 1u) << kind;
    if (!expected.empty()) {
      EXPECT_EQ(calls.back(), expected);
    }
  }
  for (int kind = -1; kind <= 6; ++kind)
    manager_.OnDialogClosed(kind);
  const auto calls = EditorCalls();
  // The closing loop covers the same range from -1 to 6, yet just kinds 0 and 3 produce a call.
  // With the six data calls from the first loop that makes eight in total.
  EXPECT_EQ(std::vector<std::wstring>(calls.end() - 2, calls.end()),
            (std::vector<std::wstring>{L"EditFeedbackDialog_OnDialogClosed", L"EditLikertScaleDialog_OnDialogClosed"}));
  EXPECT_EQ(calls.size(), 8u);
}

TEST_F(DialogManagerTest, FeedbackAnchorFollowsTheOwnerWindow)
{
  // Registers the editor again at another origin after SetUp, so the position has to come from the
  // window's rectangle at the time the dialog opens. With a 110 by 80 window the corner is 300 +
  // 20 - 110 - 7 = 203 and 200 + 30 - 80 - 7 = 143.
  platform_.AddWindow(kEditor, {300, 200, 800, 600});
  ViewScript script;
  script.play = [](CFakeDialogView& view) { PlayShell(view, L"T", 100, 50); };
  platform_.QueueView(script);
  auto call = MovieCall(L"EditFeedbackDialog_Show", {L""});
  call.AddInteger(20);
  call.AddInteger(30);
  Request(call);
  EXPECT_EQ(platform_.Views().at(0)->rect, (DialogRect{300 + 20 - 110 - 7, 200 + 30 - 80 - 7, 110, 80}));
}

// Dialog requests share a single pending slot: the second replaces the kind and the data of the
// first, and just one view is opened. One view script is queued for that reason.
TEST_F(DialogManagerTest, TwoRequestsBeforeTheTimerOpenOneDialogWithTheLaterData)
{
  ViewScript script;
  const auto dialogMovie = script.movie;
  script.play = [](CFakeDialogView& view) { PlayShell(view, L"T", 10, 10); };
  platform_.QueueView(script);
  movie_->Request(MovieCall(L"SettingsDialog_Show", {L"first"}));
  movie_->Request(MovieCall(L"HyperlinkDialog_Show", {L"second"}));
  EXPECT_EQ(manager_.GetPendingRequest(), CDialogManager::kHyperlink);
  timers_.Advance(milliseconds(0));
  ASSERT_EQ(platform_.Views().size(), 1u);
  const auto& load = *dialogMovie->Record().calls.at(0).call;
  EXPECT_EQ(load.GetStringArgument(1), L"HyperlinkDialog");
  EXPECT_EQ(load.GetStringArgument(2), L"second");
  // No timer may be left over from the replaced request, or it would fire later with nothing
  // pending.
  EXPECT_EQ(timers_.ActiveTimers(), 0u);
}

// True means the call belongs to the manager, even when it starts nothing, as with the closing
// notice here; false leaves the call to others.
TEST_F(DialogManagerTest, ConsumedAndForeignCalls)
{
  EXPECT_TRUE(manager_.HandleFlashCall(MovieCall(L"EditFeedbackDialog_OnDialogClosed")));
  EXPECT_FALSE(manager_.HandleFlashCall(MovieCall(L"SaveQuiz")));
  EXPECT_EQ(timers_.ActiveTimers(), 0u);
  EXPECT_EQ(manager_.GetPendingRequest(), CDialogManager::kNone);
}

// Arguments are read before anything is stored or scheduled, so a call that throws leaves neither
// a timer nor a pending kind behind.
TEST_F(DialogManagerTest, BadArgumentsStartNothing)
{
  EXPECT_THROW(manager_.HandleFlashCall(MovieCall(L"SettingsDialog_Show")), std::out_of_range);
  EXPECT_THROW(manager_.HandleFlashCall(MovieCall(L"FileDialog_ShowSaveAsDialog", {L"Text|*.txt|"})),
               std::out_of_range);
  // The text sits where the first anchor coordinate is expected. The check takes std::logic_error,
  // the common base of std::invalid_argument and std::out_of_range, so it does not depend on which
  // one is thrown.
  auto call = MovieCall(L"EditFeedbackDialog_Show", {L"d", L"not a number"});
  call.AddInteger(1);
  EXPECT_THROW(manager_.HandleFlashCall(call), std::logic_error);
  EXPECT_EQ(timers_.ActiveTimers(), 0u);
  EXPECT_EQ(manager_.GetPendingRequest(), CDialogManager::kNone);
}

// Makes SetPendingRequest public, so that a test can set codes which no movie request produces.
class ProbeManager : public CDialogManager {
public:
  using CDialogManager::SetPendingRequest;
};

TEST(DialogManager, UnknownPendingCodeIsALogicError)
{
  ProbeManager manager;
  for (const int code : {-1, 10, 42}) {
    manager.SetPendingRequest(code);
    try {
      manager.RunPendingRequest();
      // Reached only if RunPendingRequest returned normally; the failure names the code that was
      // accepted.
      ADD_FAILURE() << code;
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), "dialog type not supported");
    }
  }
  // kNone is the exception among codes without a dialog: running with nothing pending does nothing
  // and does not throw.
  manager.SetPendingRequest(CDialogManager::kNone);
  EXPECT_NO_THROW(manager.RunPendingRequest());
}

// The type is held as text and sent as an integer or a string depending on numericType, because
// the movie may send either form. Both "2" as text and 2 as a number have to give the same box.
struct AlertCase {
  const char* test;
  bool numericType;
  const wchar_t* type;
  int button;
  unsigned style;
  int result;
};

// Checks the message box style, the button translated into the movie's result code, and the ribbon
// refresh that goes with an alert.
class Alerts : public DialogManagerTest, public testing::WithParamInterface<AlertCase> {};

TEST_P(Alerts, StyleAndAnswer)
{
  const AlertCase& c = GetParam();
  CExternalInterfaceCall call(L"ShowAlert");
  if (c.numericType)
    call.AddInteger(std::stoi(c.type));
  else
    call.AddString(c.type);
  call.AddString(L"Delete it?");
  call.AddString(L"Quiz");
  // The answer is queued before the request because the box opens and closes within Request.
  boxes_.QueueAnswer(c.button);
  Request(call);
  ASSERT_EQ(boxes_.Calls().size(), 1u);
  EXPECT_EQ(boxes_.Calls()[0].type, c.style);
  EXPECT_EQ(boxes_.Calls()[0].text, L"Delete it?");
  EXPECT_EQ(boxes_.Calls()[0].caption, L"Quiz");
  EXPECT_EQ(boxes_.Calls()[0].owner, kEditor);
  ASSERT_EQ(movie_->Record().calls.size(), 1u);
  const auto& answer = *movie_->Record().calls[0].call;
  EXPECT_EQ(answer.GetFunctionName(), L"ShowAlertResult");
  EXPECT_EQ(answer.GetIntArgument(0), c.result);
  EXPECT_EQ(toolbar_.Calls(), std::vector<std::wstring>{L"RefreshRibbon()"});
}

using namespace win32;
// The result depends on the button, not on the type: OK gives 0, Yes 1, No 2 and Cancel 3. Types
// without a style of their own, such as 7 or a text that is not a number, fall back to a plain OK
// box.
INSTANTIATE_TEST_SUITE_P(
    Table, Alerts,
    testing::Values(AlertCase{"Warning", true, L"1", IDOK, MB_ICONWARNING, 0},
                    AlertCase{"YesNoYes", true, L"2", IDYES, MB_ICONQUESTION | MB_YESNO, 1},
                    AlertCase{"YesNoNo", false, L"2", IDNO, MB_ICONQUESTION | MB_YESNO, 2},
                    AlertCase{"YesNoCancelYes", true, L"3", IDYES, MB_ICONQUESTION | MB_YESNOCANCEL, 1},
                    AlertCase{"YesNoCancelNo", true, L"3", IDNO, MB_ICONQUESTION | MB_YESNOCANCEL, 2},
                    AlertCase{"YesNoCancelCancel", false, L"3", IDCANCEL, MB_ICONQUESTION | MB_YESNOCANCEL, 3},
                    AlertCase{"OkCancelOk", true, L"4", IDOK, MB_ICONQUESTION | MB_OKCANCEL, 0},
                    AlertCase{"OkCancelCancel", true, L"4", IDCANCEL, MB_ICONQUESTION | MB_OKCANCEL, 3},
                    AlertCase{"Type7", true, L"7", IDOK, MB_OK, 0},
                    AlertCase{"TypeText", false, L"warning", IDOK, MB_OK, 0}),
    [](const testing::TestParamInfo<AlertCase>& info) { return std::string(info.param.test); });

TEST_F(DialogManagerTest, AlertCaptionIsTranslatedWithoutAThirdArgument)
{
  libi18n::SetGlobalTranslator(libi18n::CreateMessageTranslator(TESSALY_TEST_DATA L"/messages.xml"));
  auto twoArguments = MovieCall(L"ShowAlert", {L"1", L"Text"});
  // The same two-argument call is made before and after one with an empty caption, so that a
  // caption remembered from an earlier request would show up in the third box.
  Request(twoArguments);
  Request(MovieCall(L"ShowAlert", {L"1", L"Text", L""}));
  Request(twoArguments);
  // The translator is global to the process. It is reset before the first ASSERT, which could
  // leave the test early and let the translations reach later tests.
  libi18n::SetGlobalTranslator(nullptr);
  ASSERT_EQ(boxes_.Calls().size(), 3u);
  EXPECT_EQ(boxes_.Calls()[0].caption, L"Achtung");
  EXPECT_EQ(boxes_.Calls()[1].caption, L"") << "a caption given, even empty, is the caption";
  EXPECT_EQ(boxes_.Calls()[2].caption, L"Achtung") << "an earlier caption does not stick";
}

TEST_F(DialogManagerTest, OpenFileDialog)
{
  // The chosen file, and only that, is granted before the movie hears its path.
  std::vector<std::pair<std::wstring, std::size_t>> granted;
  // Records how many calls the movie had received at the time of the grant. The expected 0 proves
  // that the grant came before FileDialog_SelectComplete, and the single entry that the cancelled
  // dialog granted nothing.
  manager_.SetFileGrant([&](const std::wstring& path) { granted.push_back({path, EditorCalls().size()}); });
  files_.QueueFiles(std::vector<std::wstring>{L"/home/a/picture.png"});
  files_.QueueFiles(std::nullopt);
  Request(MovieCall(L"FileDialog_ShowOpenDialog", {L"Images|*.png;*.jpg|All files|*.*|"}));
  Request(MovieCall(L"FileDialog_ShowOpenDialog", {L"Images|*.png|"}));
  EXPECT_EQ(EditorCalls(),
            (std::vector<std::wstring>{L"FileDialog_SelectComplete /home/a/picture.png", L"FileDialog_SelectCancelled"}));
  EXPECT_EQ(granted, (std::vector<std::pair<std::wstring, std::size_t>>{{L"/home/a/picture.png", 0u}}));
  ASSERT_EQ(files_.FileRequests().size(), 2u);
  const ui::FileDialogRequest& request = files_.FileRequests()[0];
  EXPECT_TRUE(request.open);
  EXPECT_EQ(request.title, L"Open");
  EXPECT_EQ(request.owner, kEditor);
  // Masks the flags so that just these two are required; others may be set without failing the
  // test.
  EXPECT_EQ(request.flags & (ui::OFN_PATHMUSTEXIST | ui::OFN_FILEMUSTEXIST),
            ui::OFN_PATHMUSTEXIST | ui::OFN_FILEMUSTEXIST);
  EXPECT_EQ(request.filters,
            (std::vector<ui::FileFilter>{{L"Images", L"*.png;*.jpg"}, {L"All files", L"*.*"}}));
}

// The extension is what follows the first dot in the second field. "*.tar.gz" keeps both parts and
// "*.txt;*.log" gives "txt;*.log", since the list of patterns is not split. A pattern without a
// dot, or no pattern at all, gives an empty extension.
TEST(DefaultExtension, FromTheFirstPattern)
{
  const std::vector<std::pair<std::wstring, std::wstring>> cases = {
      {L"Text|*.txt|", L"txt"},         {L"Text|*.txt", L"txt"},     {L"Text|*.txt;*.log|", L"txt;*.log"},
      {L"Archive|*.tar.gz|", L"tar.gz"}, {L"Text|*|", L""},           {L"Text||", L""},
      {L"Text", L""},                   {L"", L""},                  {L"A|*.a|B|*.b|", L"a"}};
  for (const auto& [filter, extension] : cases)
    EXPECT_EQ(CDialogManager::DefaultExtensionOf(filter), extension) << std::string(filter.begin(), filter.end());
}

// The shell the dialogs play: the SWF when the work folder has it, else the page set's page.
TEST(DialogShellMovie, TheSwfOrThePageOfThePageSet)
{
  struct Case {
    std::vector<std::string> files;
    std::wstring movie;
  };
  // The SWF wins when both exist, and it is also the answer when neither does. The page set counts
  // only through its HTML page: a folder holding just shell.js still gives the SWF.
  const Case cases[] = {
      {{}, L"DialogShell.swf"},
      {{"DialogShell.swf"}, L"DialogShell.swf"},
      {{"DialogShell/DialogShell.html"}, L"DialogShell/DialogShell.html"},
      {{"DialogShell.swf", "DialogShell/DialogShell.html"}, L"DialogShell.swf"},
      {{"DialogShell/shell.js"}, L"DialogShell.swf"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so that files written for one row cannot decide the next.
    testsupport::ScratchFolder folder;
    for (const std::string& file : c.files)
      folder.write(file, "x");
    const std::wstring work = folder.wpath() + L"/";
    EXPECT_EQ(CDialogManager::DialogShellMovie(work), work + c.movie) << c.files.size();
  }
}

TEST_F(DialogManagerTest, SaveFileDialogWritesUtf8ThenReportsThePath)
{
  testsupport::ScratchFolder folder;
  // The chosen path has no extension; the file is expected as export.txt, with the extension taken
  // from the filter "*.txt".
  files_.QueueFiles(std::vector<std::wstring>{folder.wpath() + L"/export"});
  Request(MovieCall(L"FileDialog_ShowSaveAsDialog", {L"Text|*.txt|", L"Grüße ✓\nzwei"}));
  const std::wstring saved = folder.wpath() + L"/export.txt";
  EXPECT_EQ(EditorCalls(), std::vector<std::wstring>{L"FileDialog_SaveComplete " + saved});
  // The bytes are compared exactly: no byte order mark, and the line feed stays as it is. The
  // literal is split after \x9F because a hex escape takes in every hex digit that follows, and
  // the "e" would become part of it.
  EXPECT_EQ(testsupport::ScratchFolder::read(folder.path() / "export.txt"),
            "Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93\nzwei");
  ASSERT_EQ(files_.FileRequests().size(), 1u);
  EXPECT_FALSE(files_.FileRequests()[0].open);
  EXPECT_EQ(files_.FileRequests()[0].title, L"Save as");
  EXPECT_NE(files_.FileRequests()[0].flags & ui::OFN_OVERWRITEPROMPT, 0u);
  EXPECT_TRUE(boxes_.Calls().empty());
}

TEST_F(DialogManagerTest, SaveThatCannotBeWrittenIsCancelledWithAnError)
{
  testsupport::ScratchFolder folder;
  // A plain file stands where the path needs a folder, so opening the target for writing fails on
  // any platform.
  const auto blocker = folder.write("not-a-folder", "keep");
  files_.QueueFiles(std::vector<std::wstring>{blocker.wstring() + L"/export.txt"});
  // The second request is cancelled by the user. The movie hears the same FileDialog_SaveCancelled
  // in both cases; the error box is what tells them apart.
  files_.QueueFiles(std::nullopt);
  Request(MovieCall(L"FileDialog_ShowSaveAsDialog", {L"Text|*.txt|", L"content"}));
  Request(MovieCall(L"FileDialog_ShowSaveAsDialog", {L"Text|*.txt|", L"content"}));
  EXPECT_EQ(EditorCalls(),
            (std::vector<std::wstring>{L"FileDialog_SaveCancelled", L"FileDialog_SaveCancelled"}));
  ASSERT_EQ(boxes_.Calls().size(), 1u) << "a cancel by the user shows no error";
  EXPECT_EQ(boxes_.Calls()[0].type, MB_OK | MB_ICONERROR);
  EXPECT_EQ(boxes_.Calls()[0].text, L"The file could not be saved.");
  EXPECT_EQ(testsupport::ScratchFolder::read(blocker), "keep");
}

// Covers nesting: the first dialog's script makes a request of its own and advances the timers, so
// the second dialog runs completely while the first is still on the stack.
TEST_F(DialogManagerTest, ShellRequestOpensASecondDialogInsideTheFirstOnesLoop)
{
  ViewScript first;
  const auto firstMovie = first.movie;
  ViewScript second;
  second.play = [](CFakeDialogView& view) { PlayShell(view, L"Colour", 50, 50, std::pair{L"#ff0000", L""}); };
  bool firstOpenAfterSecond = false;
  first.play = [&](CFakeDialogView& view) {
    view.Request(MovieCall(L"DialogShell_OnInitializationComplete"));
    view.Request(MovieCall(L"ColorDialog_Show", {L"#000000"}));
    // Still one view, because a request from a dialog's shell is deferred by a timer just like one
    // from the editor.
    EXPECT_EQ(platform_.Views().size(), 1u);
    timers_.Advance(milliseconds(0));  // the first dialog's loop dispatches the timer
    ASSERT_EQ(platform_.Views().size(), 2u);
    const ViewState& inner = *platform_.Views()[1];
    EXPECT_EQ(inner.owner, view.State().handle) << "owned by the dialog that asked";
    EXPECT_TRUE(inner.destroyed);
    // Closing the inner dialog must not end the outer loop. The value is stored and checked after
    // the run, which also shows that the script got this far.
    firstOpenAfterSecond = !view.State().endCode && !view.State().destroyed;
    view.Request(MovieCall(L"DialogShell_OnDialogClosed"));
  };
  // Views are handed out in the order they were queued, so the outer dialog's script has to come
  // first.
  platform_.QueueView(first);
  platform_.QueueView(second);
  Request(MovieCall(L"SettingsDialog_Show", {L""}));

  EXPECT_TRUE(firstOpenAfterSecond);
  // The colour went to the movie that asked for it, not to the editor.
  const auto names = CalledFunctions(*firstMovie);
  EXPECT_NE(std::find(names.begin(), names.end(), L"ColorDialog_OnDialogData"), names.end());
  EXPECT_TRUE(EditorCalls().empty());
  // After both dialogs have closed, the editor must be active and enabled again; a nested dialog
  // could otherwise leave it disabled.
  EXPECT_EQ(platform_.GetActiveWindow(), kEditor);
  EXPECT_TRUE(platform_.IsWindowEnabled(kEditor));
}

// The movie asks for an alert while it is still answering the host. The timer fires during that
// wait, but the box must not open until the call has returned.
TEST_F(DialogManagerTest, RequestDuringAHostCallWaitsUntilTheCallReturned)
{
  movie_->OnCall(L"Poll", [](CScriptedMovie& movie, const CExternalInterfaceCall&) {
    movie.Request(MovieCall(L"ShowAlert", {L"1", L"Busy"}));
  });
  std::optional<std::size_t> boxesWhileWaiting;
  // Stands in for the message loop that runs while the host waits for the movie, which is how a
  // timer can fire in the middle of a call.
  movie_->SetWaitHook([&] {
    timers_.Advance(milliseconds(0));
    // The first wait is the host's call; the answer to the box is a call of its own.
    if (!boxesWhileWaiting)
      boxesWhileWaiting = boxes_.Calls().size();
  });
  player_->CallFunction(libflashplayer::CFlashFunction(L"Poll").BuildRequest());
  EXPECT_EQ(boxesWhileWaiting, std::optional<std::size_t>(0));
  // The test does not advance the timers after CallFunction, so the held alert has to run without
  // further help from here.
  EXPECT_EQ(boxes_.Calls().size(), 1u);
  EXPECT_EQ(EditorCalls(), (std::vector<std::wstring>{L"Poll", L"ShowAlertResult 0"}));
}

// Guards against the waiting state outliving the host call: if it still held while the settings
// dialog runs, the colour request made inside that dialog would be put off and secondRanInside
// would stay false.
TEST_F(DialogManagerTest, ADialogOpenedAfterAHostCallStillOpensItsOwnRequests)
{
  // The settings dialog waits for the host's call to return; its shell then asks for a colour.
  movie_->OnCall(L"Poll", [](CScriptedMovie& movie, const CExternalInterfaceCall&) {
    movie.Request(MovieCall(L"SettingsDialog_Show", {L""}));
  });
  movie_->SetWaitHook([&] { timers_.Advance(milliseconds(0)); });
  ViewScript first;
  bool secondRanInside = false;
  first.play = [&](CFakeDialogView& view) {
    view.Request(MovieCall(L"ColorDialog_Show", {L""}));
    timers_.Advance(milliseconds(0));
    secondRanInside = platform_.Views().size() == 2 && platform_.Views()[1]->destroyed;
    view.Request(MovieCall(L"DialogShell_OnDialogClosed"));
  };
  ViewScript second;
  second.play = [](CFakeDialogView& view) { PlayShell(view, L"Colour", 50, 50); };
  platform_.QueueView(first);
  platform_.QueueView(second);
  player_->CallFunction(libflashplayer::CFlashFunction(L"Poll").BuildRequest());
  EXPECT_TRUE(secondRanInside);
  ASSERT_EQ(platform_.Views().size(), 2u);
  EXPECT_EQ(platform_.Views()[0]->endCode, std::optional<int>(0));
}

TEST_F(DialogManagerTest, DestroyedManagerWithAPendingRequestSendsNothing)
{
  // A second manager on the same player and timers, on the heap so that it can be destroyed while
  // its requests are pending.
  auto manager = std::make_unique<CDialogManager>();
  manager->SetHost(kEditor, player_);
  manager->HandleFlashCall(MovieCall(L"ShowAlert", {L"1", L"Late"}));
  manager->HandleFlashCall(MovieCall(L"SettingsDialog_Show", {L""}));
  // Another manager's request survives the first one's end.
  manager_.HandleFlashCall(MovieCall(L"ShowAlert", {L"1", L"Kept"}));
  // Two timers belong to the local manager, since an alert and a dialog wait independently of each
  // other, and one belongs to the fixture's manager.
  EXPECT_EQ(timers_.ActiveTimers(), 3u);
  manager.reset();
  // Destruction cancels the manager's own two timers and leaves the third, so no callback can
  // reach the destroyed object.
  EXPECT_EQ(timers_.ActiveTimers(), 1u);
  timers_.Advance(milliseconds(10));
  ASSERT_EQ(boxes_.Calls().size(), 1u);
  EXPECT_EQ(boxes_.Calls()[0].text, L"Kept");
  EXPECT_TRUE(platform_.Views().empty());
  EXPECT_EQ(EditorCalls(), std::vector<std::wstring>{L"ShowAlertResult 0"});
}

// After ReleasePlayer the manager still accepts requests and shows the box, but the answer has
// nowhere to go and is dropped.
TEST_F(DialogManagerTest, ReleasedPlayerGetsNoResults)
{
  manager_.ReleasePlayer();
  Request(MovieCall(L"ShowAlert", {L"1", L"Text"}));
  EXPECT_EQ(boxes_.Calls().size(), 1u);
  EXPECT_TRUE(movie_->Record().calls.empty());
}

}  // namespace
