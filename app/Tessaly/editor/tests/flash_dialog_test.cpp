/*
 * Runs Flash dialogs against a fake desktop, where a queued ViewScript supplies the next window's
 * movie and plays the shell's requests inside the modal loop. A test queues its script before
 * calling DoModal, checks the live window within the script, and checks the recorded ViewState and
 * listener events after the loop. DoModal returns 0 once the movie reports that the dialog is
 * closed; a script that leaves it open would return kStillOpen instead. The tests cover the shell
 * protocol, placement, creation failures, input routing, hotkeys and the saving of the report
 * template.
 */
#include "editor/flash_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <testsupport/scratch_folder.h>
#include <ui/fake_message_box.h>
#include <ui/fake_timers.h>
#include <win32/constants.h>

#include "fake_dialog_platform.h"

namespace {

using namespace editor_test;
using libflashplayer::CExternalInterfaceCall;
using libflashplayer::CScriptedMovie;

// An arbitrary handle value. The fake desktop only uses it as a key and never touches a real
// window.
const ui::HWND kOwner = Handle(0x100);
const DialogRect kOwnerRect{200, 100, 800, 600};

// Writes data and closing events into one list, so a comparison checks their order as well as
// their content.
class RecordingListener : public IFlashDialogListener {
public:
  void OnDialogData(int kind, const std::wstring& first, const std::wstring& second) override
  {
    events.push_back(L"data(" + std::to_wstring(kind) + L"," + first + L"," + second + L")");
  }
  void OnDialogClosed(int kind) override { events.push_back(L"closed(" + std::to_wstring(kind) + L")"); }
  std::vector<std::wstring> events;
};

class FlashDialog : public testing::Test {
protected:
  // The owner must be registered, because the fake desktop ignores EnableWindow for unknown
  // windows and reports them as disabled. It also starts as the active window, so a test can see
  // the activation return to it.
  void SetUp() override
  {
    platform_.AddWindow(kOwner, kOwnerRect);
    platform_.SetActive(kOwner);
  }

  // The 3 is the dialog kind that the listener gets back in its events. An anchor of -1 in either
  // coordinate means that there is no anchor.
  CFlashDialog MakeDialog(int anchorX, int anchorY)
  {
    return CFlashDialog(&listener_, 3, L"/work/", L"/work/DialogShell.swf", L"LikertScaleDialog", L"<lang/>",
                        L"<data/>", anchorX, anchorY);
  }

  // Its constructor installs it as the dialog platform and its destructor puts the previous one
  // back, so each test has a desktop of its own.
  CFakeDialogPlatform platform_;
  RecordingListener listener_;
};

// MovieCall adds only strings, so the two sizes are appended afterwards as integers, in the order
// title, width, height.
CExternalInterfaceCall LoadComplete(const std::wstring& title, int width, int height)
{
  auto call = MovieCall(L"DialogShell_OnLoadDialogComplete", {title});
  call.AddInteger(width);
  call.AddInteger(height);
  return call;
}

TEST_F(FlashDialog, ShellProtocolLoadsThePlacesAndCloses)
{
  ViewScript script;
  // The queue takes a copy of the script, but the copy shares this movie, so its record can still
  // be read after the window is gone.
  const auto movie = script.movie;
  std::vector<std::wstring> seen;
  script.play = [&](CFakeDialogView& view) {
    ViewState& state = view.State();
    // State at the start of the loop: the window is already shown but still transparent.
    seen.push_back(L"loop shown=" + std::to_wstring(state.shown) + L" invisible=" + std::to_wstring(state.invisible));
    view.Request(MovieCall(L"DialogShell_OnInitializationComplete"));
    EXPECT_TRUE(state.invisible) << "transparent until the dialog is loaded";
    view.Request(LoadComplete(L"T", 300, 200));
    EXPECT_FALSE(state.invisible);
    EXPECT_TRUE(state.focused);
    EXPECT_EQ(state.caption, L"T");
    // The client size of 300 by 200 plus the frame of 10 by 30 gives 310 by 230. The window's
    // lower right corner lies 7 pixels left of and above the anchor (1000, 800), at (993, 793), so
    // its left edge is 683 and its top 563.
    EXPECT_EQ(state.rect, (DialogRect{993 - 310, 793 - 230, 310, 230}));
    EXPECT_EQ(state.rect.left + state.rect.width, 993);
    EXPECT_EQ(state.rect.top + state.rect.height, 793);
    auto resize = MovieCall(L"DialogShell_OnResize");
    resize.AddInteger(420);
    resize.AddInteger(180);
    view.Request(resize);
    // The resize also gives a client size: 420 + 10 = 430 wide and 180 + 30 = 210 high.
    EXPECT_EQ(state.rect.width, 430);
    EXPECT_EQ(state.rect.height, 210);
    // Loading and resizing are not reported; the listener hears only of data and of the closing.
    EXPECT_TRUE(listener_.events.empty());
    view.Request(MovieCall(L"DialogShell_OnDialogData", {L"a", L"b"}));
    view.Request(MovieCall(L"DialogShell_OnDialogClosed"));
  };
  platform_.QueueView(script);

  CFlashDialog dialog = MakeDialog(1000, 800);
  // The 0 also shows that the dialog ended its own loop, since the fake returns -77 when nobody
  // calls EndModal.
  EXPECT_EQ(dialog.DoModal(kOwner), 0);

  EXPECT_EQ(seen, std::vector<std::wstring>{L"loop shown=1 invisible=1"});
  // The host asked the shell for the dialog, with the texts in the order the shell reads them.
  ASSERT_EQ(movie->Record().calls.size(), 1u);
  // The shell gets the language text first, then the dialog's name, then its data. This differs
  // from the constructor, where the name comes first.
  const auto& load = *movie->Record().calls[0].call;
  EXPECT_EQ(load.GetFunctionName(), L"DialogShell_LoadDialogCallback");
  ASSERT_EQ(load.GetArgumentCount(), 3u);
  EXPECT_EQ(load.GetStringArgument(0), L"<lang/>");
  EXPECT_EQ(load.GetStringArgument(1), L"LikertScaleDialog");
  EXPECT_EQ(load.GetStringArgument(2), L"<data/>");
  EXPECT_EQ(movie->Record().movie, L"/work/DialogShell.swf");
  // The optional tells a menu that was switched off from one that was never set.
  EXPECT_EQ(movie->Record().menu, std::optional<bool>(false));
  // The movie receives no value from any of its calls.
  EXPECT_TRUE(movie->Record().returnValues.empty());
  EXPECT_EQ(listener_.events, (std::vector<std::wstring>{L"data(3,a,b)", L"closed(3)"}));

  const ViewState& state = *platform_.Views().at(0);
  // The window lets the shell make the requests above and those of the dialogs it hosts.
  for (const char* name : {"DialogShell_OnInitializationComplete", "DialogShell_OnLoadDialogComplete",
                           "DialogShell_OnResize", "DialogShell_OnDialogData", "DialogShell_OnDialogClosed",
                           "SettingsDialog_Show", "HyperlinkDialog_Show", "ColorDialog_Show",
                           "EditQuizReportDialog_SaveData"})
    EXPECT_NE(std::find(state.requests.begin(), state.requests.end(), name), state.requests.end()) << name;
  EXPECT_EQ(state.icon, CFlashDialog::kDefaultIcon);
  EXPECT_TRUE(state.destroyed);
  EXPECT_FALSE(state.shown);
  // The fake notes this as it enters the loop, so the owner has to be disabled before RunModal.
  EXPECT_FALSE(state.ownerEnabledInLoop) << "the owner is disabled while the dialog runs";
  EXPECT_TRUE(platform_.IsWindowEnabled(kOwner));
  EXPECT_EQ(platform_.GetActiveWindow(), kOwner) << "the owner is active again";
}

TEST_F(FlashDialog, WithoutAnchorTheDialogIsCentredOverItsOwner)
{
  // One coordinate of -1 is enough to centre the dialog, even when the other is a usable 500.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-1, -1}, {-1, 500}, {500, -1}}) {
    ViewScript script;
    script.play = [](CFakeDialogView& view) { PlayShell(view, L"Centred", 300, 200); };
    platform_.QueueView(script);
    CFlashDialog dialog = MakeDialog(x, y);
    EXPECT_EQ(dialog.DoModal(kOwner), 0);
    // Each DoModal adds one view, so the last one belongs to this pass.
    const ViewState& state = *platform_.Views().back();
    // With the owner at (200, 100) and 800 by 600 in size, left is 200 + 490 / 2 = 445 and top is
    // 100 + 370 / 2 = 285.
    EXPECT_EQ(state.rect, (DialogRect{200 + (800 - 310) / 2, 100 + (600 - 230) / 2, 310, 230})) << x << "," << y;
  }
}

TEST_F(FlashDialog, BadArgumentsOfTheShellChangeNothing)
{
  ViewScript script;
  script.play = [](CFakeDialogView& view) {
    view.Request(MovieCall(L"DialogShell_OnInitializationComplete"));
    // A copy, not a reference: the comparisons below need the values from before the bad requests.
    const ViewState before = view.State();
    // The width arrives as the string "300" although the title and the height are right. One wrong
    // argument makes the whole request void, so not even the caption changes.
    auto wrongType = MovieCall(L"DialogShell_OnLoadDialogComplete", {L"T", L"300"});
    wrongType.AddInteger(200);
    view.Request(wrongType);
    // Arguments that are absent altogether are ignored in the same way.
    view.Request(MovieCall(L"DialogShell_OnLoadDialogComplete", {L"T"}));
    view.Request(MovieCall(L"DialogShell_OnResize", {L"1", L"2"}));
    view.Request(MovieCall(L"DialogShell_OnChangeMinMaxSize", {L"x"}));
    view.Request(MovieCall(L"DialogShell_OnInitializationFailed"));
    view.Request(MovieCall(L"DialogShell_OnLoadDialogFailed"));
    EXPECT_EQ(view.State().caption, before.caption);
    EXPECT_EQ(view.State().rect, before.rect);
    EXPECT_TRUE(view.State().invisible);
    // Neither failure message ends the loop, so the later DialogShell_OnDialogClosed is what gives
    // DoModal its 0.
    EXPECT_FALSE(view.State().endCode);
    // A failed shell leaves the dialog modal; Escape still asks the movie to close it.
    EXPECT_TRUE(view.Input(EDialogInput::kEscapeKeyDown));
    view.Request(MovieCall(L"DialogShell_OnDialogClosed"));
  };
  platform_.QueueView(script);
  CFlashDialog dialog = MakeDialog(1000, 800);
  EXPECT_EQ(dialog.DoModal(kOwner), 0);
  // The window was shown, but stayed transparent from start to end because no load ever succeeded.
  EXPECT_FALSE(platform_.Views().at(0)->visibleEver);
}

TEST_F(FlashDialog, ArgumentErrorsOfOtherCallsReachTheCaller)
{
  ViewScript script;
  script.play = [](CFakeDialogView& view) {
    // Bad load and resize arguments are ignored, but a data request without its second string
    // throws through to the movie's caller.
    EXPECT_THROW(view.Request(MovieCall(L"DialogShell_OnDialogData", {L"only one"})), std::out_of_range);
    // Text that is not a complete call fails while it is being parsed. The loop survives both
    // errors, and the dialog can still be closed.
    EXPECT_ANY_THROW(view.Movie().Request(std::wstring(L"<invoke>")));
    view.Request(MovieCall(L"DialogShell_OnDialogClosed"));
  };
  platform_.QueueView(script);
  CFlashDialog dialog = MakeDialog(-1, -1);
  EXPECT_EQ(dialog.DoModal(kOwner), 0);
  // The exception came before the listener was told, so no data event is recorded.
  EXPECT_EQ(listener_.events, std::vector<std::wstring>{L"closed(3)"});
}

// One way for the creation to fail, with the code that DoModal then returns.
struct CreationCase {
  const char* name;
  // Empty when every step succeeds and the player's version alone decides.
  std::optional<CScriptedMovie::EStep> failingStep;
  // The major version is in the upper 16 bits: 0x000A0000 is version 10 and 0x00070000 is version
  // 7.
  std::int32_t version;
  int code;
};

// Takes only the parameter interface, because FlashDialog already derives from testing::Test and
// TestWithParam would bring in a second copy of it.
class FlashDialogCreation : public FlashDialog, public testing::WithParamInterface<CreationCase> {};

TEST_P(FlashDialogCreation, EndsWithTheStepsCodeAndNeverShows)
{
  const CreationCase& c = GetParam();
  ViewScript script;
  // The step has to be set to fail before DoModal, which creates the control and loads the movie
  // before it enters the loop.
  if (c.failingStep)
    script.movie->SetResult(*c.failingStep, win32::E_FAIL);
  script.movie->SetFlashVersion(c.version);
  bool played = false;
  script.play = [&](CFakeDialogView&) { played = true; };
  platform_.QueueView(script);

  CFlashDialog dialog = MakeDialog(-1, -1);
  EXPECT_EQ(dialog.DoModal(kOwner), c.code);
  const ViewState& state = *platform_.Views().at(0);
  EXPECT_FALSE(played);
  EXPECT_FALSE(state.loopEntered);
  // everShown stays set after a hide, so this also rules out a window that appeared briefly.
  EXPECT_FALSE(state.everShown);
  EXPECT_TRUE(state.destroyed);
  // A failed start must not leave the owner disabled, or the author could no longer use the window
  // behind the dialog.
  EXPECT_TRUE(platform_.IsWindowEnabled(kOwner));
  EXPECT_FALSE(dialog.GetPlayer());
}

// Each failing step has its own code. A version that is too old and one that cannot be read share
// 107.
INSTANTIATE_TEST_SUITE_P(
    Steps, FlashDialogCreation,
    testing::Values(CreationCase{"CreateControl", CScriptedMovie::EStep::kCreateControl, 0x000A0000, 101},
                    CreationCase{"QueryControl", CScriptedMovie::EStep::kQueryControl, 0x000A0000, 105},
                    CreationCase{"QueryShockwaveFlash", CScriptedMovie::EStep::kQueryShockwaveFlash, 0x000A0000, 106},
                    CreationCase{"Version7", std::nullopt, 0x00070000, 107},
                    CreationCase{"VersionUnreadable", CScriptedMovie::EStep::kFlashVersion, 0x000A0000, 107},
                    CreationCase{"LoadMovie", CScriptedMovie::EStep::kLoadMovie, 0x000A0000, 108}),
    [](const testing::TestParamInfo<CreationCase>& info) { return std::string(info.param.name); });

TEST_F(FlashDialog, Version8IsEnough)
{
  ViewScript script;
  // Version 8 is the lowest accepted; the table above has version 7 failing with 107.
  script.movie->SetFlashVersion(0x00080000);
  script.play = [](CFakeDialogView& view) { PlayShell(view, L"T", 10, 10); };
  platform_.QueueView(script);
  CFlashDialog dialog = MakeDialog(-1, -1);
  EXPECT_EQ(dialog.DoModal(kOwner), 0);
}

TEST_F(FlashDialog, AWindowWithoutControlHostEndsAsNoControl)
{
  ViewScript script;
  // The window itself is created, but it has no site to put the Flash control in, so the result is
  // kNoControl and not kNoWindow.
  script.noControlSite = true;
  bool played = false;
  script.play = [&](CFakeDialogView&) { played = true; };
  platform_.QueueView(script);
  CFlashDialog dialog = MakeDialog(-1, -1);
  EXPECT_EQ(dialog.DoModal(kOwner), CBaseDialog::kNoControl);
  EXPECT_FALSE(played);
  EXPECT_TRUE(platform_.IsWindowEnabled(kOwner));
}

TEST_F(FlashDialog, AWindowThatCannotBeMadeRunsNoLoopAndLeavesTheOwnerEnabled)
{
  ViewScript script;
  // Create returns false, so there is no window to run a loop for, and the owner must still be
  // usable afterwards.
  script.failCreate = true;
  platform_.QueueView(script);
  CFlashDialog dialog = MakeDialog(-1, -1);
  EXPECT_EQ(dialog.DoModal(kOwner), CBaseDialog::kNoWindow);
  EXPECT_FALSE(platform_.Views().at(0)->loopEntered);
  EXPECT_TRUE(platform_.IsWindowEnabled(kOwner));
}

TEST_F(FlashDialog, WithoutPlatformNoDialog)
{
  // Without a platform no view can be made, and DoModal reports this with the same code as a
  // failed window. The fixture's platform is put back afterwards.
  SetFlashDialogPlatform(nullptr);
  CFlashDialog dialog = MakeDialog(-1, -1);
  EXPECT_EQ(dialog.DoModal(kOwner), CBaseDialog::kNoWindow);
  SetFlashDialogPlatform(&platform_);
}

struct InputCase {
  const char* name;
  EDialogInput input;
  // The expected result of OnInput: true keeps the input from being handled any further.
  bool swallowed;
  // The calls expected in the movie because of this input, without those made earlier.
  std::vector<std::wstring> movieCalls;
};

class FlashDialogInput : public FlashDialog, public testing::WithParamInterface<InputCase> {};

TEST_P(FlashDialogInput, RoutesToTheDialogMovie)
{
  const InputCase& c = GetParam();
  ViewScript script;
  const auto movie = script.movie;
  script.play = [&](CFakeDialogView& view) {
    view.Request(MovieCall(L"DialogShell_OnInitializationComplete"));
    // The initialization request has already made the host call the movie to load the dialog.
    // Counting the calls here lets the test cut that one off.
    const std::size_t before = movie->Record().calls.size();
    EXPECT_EQ(view.Input(c.input), c.swallowed);
    std::vector<std::wstring> after = CalledFunctions(*movie);
    after.erase(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(after, c.movieCalls);
    // Escape asks the movie to close but does not end the loop itself. The end code is set only by
    // the DialogShell_OnDialogClosed that follows.
    EXPECT_FALSE(view.State().endCode) << "only the movie closes the dialog";
    view.Request(MovieCall(L"DialogShell_OnDialogClosed"));
  };
  platform_.QueueView(script);
  CFlashDialog dialog = MakeDialog(-1, -1);
  EXPECT_EQ(dialog.DoModal(kOwner), 0);
}

const std::wstring kRightClick = L"ProcessRightMouseClick";
// A request to the movie, not an order: the dialog stays open until the movie answers with
// DialogShell_OnDialogClosed.
const std::wstring kClose = L"DialogShell_CloseDialogCallback";

// The menu key is swallowed on both strokes but calls the movie only on release, so one press
// gives one right click. Escape works the other way: it acts when pressed, and its release passes
// through.
INSTANTIATE_TEST_SUITE_P(
    Inputs, FlashDialogInput,
    testing::Values(InputCase{"RightDown", EDialogInput::kRightButtonDown, true, {kRightClick}},
                    InputCase{"RightDouble", EDialogInput::kRightButtonDoubleClick, true, {kRightClick}},
                    InputCase{"MenuKeyDown", EDialogInput::kContextMenuKeyDown, true, {}},
                    InputCase{"MenuKeyUp", EDialogInput::kContextMenuKeyUp, true, {kRightClick}},
                    InputCase{"EscapeDown", EDialogInput::kEscapeKeyDown, true, {kClose}},
                    InputCase{"EscapeUp", EDialogInput::kEscapeKeyUp, false, {}},
                    InputCase{"OtherKey", EDialogInput::kOtherKey, false, {}}),
    [](const testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

TEST_F(FlashDialog, CancelCommandAsksTheMovieToClose)
{
  ViewScript script;
  const auto movie = script.movie;
  script.play = [&](CFakeDialogView& view) {
    // Sent before the shell has reported that it is ready, so the close request is the only call
    // on record and does not depend on a loaded dialog.
    view.Cancel();
    EXPECT_EQ(CalledFunctions(*movie), std::vector<std::wstring>{kClose});
    view.Request(MovieCall(L"DialogShell_OnDialogClosed"));
  };
  platform_.QueueView(script);
  CFlashDialog dialog = MakeDialog(-1, -1);
  EXPECT_EQ(dialog.DoModal(kOwner), 0);
}

TEST_F(FlashDialog, HotkeysGoToTheFocusedMovieAndUnknownCallsToTheManager)
{
  // With fake timers a request that waits for its timer stays pending until the test advances the
  // clock.
  ui::CFakeTimers timers;
  ui::CScopedInstall<ui::ITimers> installTimers(timers);
  ViewScript script;
  script.play = [&](CFakeDialogView& view) {
    for (const wchar_t* name : {L"SendCopyHotkey", L"SendCutHotkey", L"SendPasteHotkey"})
      view.Request(MovieCall(name));
    // An unknown name neither throws nor starts a timer.
    view.Request(MovieCall(L"NoSuchCall"));
    EXPECT_EQ(timers.ActiveTimers(), 0u);
    // The manager inside the dialog does not open the colour dialog at once. It starts a timer,
    // which shows here as one active timer.
    view.Request(MovieCall(L"ColorDialog_Show", {L"c"}));
    EXPECT_EQ(timers.ActiveTimers(), 1u) << "the embedded manager took the request";
    view.Request(MovieCall(L"DialogShell_OnDialogClosed"));
  };
  platform_.QueueView(script);
  {
    // The inner block destroys the dialog before the checks below, while the request for the
    // colour dialog is still waiting.
    CFlashDialog dialog = MakeDialog(-1, -1);
    EXPECT_EQ(dialog.DoModal(kOwner), 0);
  }
  EXPECT_EQ(platform_.EditCommands(), (std::vector<std::wstring>{L"C", L"X", L"V"}));
  // The dialog's manager went with it, and so did its request.
  EXPECT_EQ(timers.ActiveTimers(), 0u);
  // If the timer had outlived the dialog, this would fire it. The view count staying at 1 shows
  // that no second window was opened.
  timers.Advance(std::chrono::milliseconds(10));
  EXPECT_EQ(platform_.Views().size(), 1u);
}

TEST(SendCtrlHotkey, OnlyCutCopyAndPaste)
{
  // A platform of its own, since this test has no fixture; its constructor installs it.
  CFakeDialogPlatform platform;
  for (const wchar_t letter : {L'A', L'C', L'c', L'V', L'X', L'Z'})
    SendCtrlHotkey(letter);
  // Six letters go in and three commands come out. The lower-case c adds no second copy command,
  // and A and Z are ignored.
  EXPECT_EQ(platform.EditCommands(), (std::vector<std::wstring>{L"C", L"V", L"X"}));
}

// The report-template dialog writes the quiz's template, and nothing else.
class ReportTemplate : public FlashDialog {
protected:
  // Plays the shell with one save request, and returns the boxes shown.
  std::vector<ui::MessageBoxCall> Save(const std::wstring& path, const std::wstring& text)
  {
    // New boxes for each call, so the result holds only the messages of this one save. It is
    // returned by value because the recorder ends with the function.
    ui::CFakeMessageBox boxes;
    ui::CScopedMessageBox install(boxes);
    ViewScript script;
    script.play = [&](CFakeDialogView& view) {
      // The save request is handled even though the shell was never initialized and no dialog was
      // loaded.
      view.Request(MovieCall(L"EditQuizReportDialog_SaveData", {path, text}));
      view.Request(MovieCall(L"DialogShell_OnDialogClosed"));
    };
    platform_.QueueView(script);
    // No kind is passed here; this dialog reports itself to the listener as kind 2.
    CEditReportTemplateDlg dialog(&listener_, work_.wpath() + L"/", work_.wpath() + L"/DialogShell.swf", L"", L"");
    EXPECT_EQ(dialog.DoModal(kOwner), 0);
    return boxes.Calls();
  }

  testsupport::ScratchFolder work_;
};

TEST_F(ReportTemplate, WritesTheTemplateAsUtf8)
{
  std::filesystem::create_directories(work_.path() / "Quiz");
  const std::wstring path = work_.wpath() + L"/Quiz/report_template.xml";
  EXPECT_TRUE(Save(path, L"<r>Grüße ✓</r>").empty());
  // ü is C3 BC, ß is C3 9F and ✓ is E2 9C 93. The literal is split after \x9F because the e that
  // follows is a hex digit and would be read as part of the escape.
  EXPECT_EQ(testsupport::ScratchFolder::read(work_.path() / "Quiz" / "report_template.xml"),
            "<r>Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93</r>");
  // The dialog reports its closing; the manager is the one that keeps it from the movie.
  EXPECT_EQ(listener_.events, std::vector<std::wstring>{L"closed(2)"});
}

TEST_F(ReportTemplate, RefusesEveryOtherPathWithAnError)
{
  // The quiz folder exists, so a refusal cannot come from a folder that is not there.
  std::filesystem::create_directories(work_.path() / "Quiz");
  const std::wstring base = work_.wpath();
  // In turn: a wrong file name, the right name in the work folder itself, the right name above it,
  // a path without a folder, and an empty path. The second one passes through Quiz, so checking
  // how the path begins would not be enough.
  for (const std::wstring& path : {base + L"/Quiz/other.xml", base + L"/Quiz/../report_template.xml",
                                   base + L"/../report_template.xml", std::wstring(L"report_template.xml"),
                                   std::wstring(L"")}) {
    const auto boxes = Save(path, L"x");
    ASSERT_EQ(boxes.size(), 1u) << std::string(path.begin(), path.end());
    // The mask leaves only the icon bits, so the check does not depend on the box's buttons.
    EXPECT_EQ(boxes[0].type & win32::MB_ICONMASK, win32::MB_ICONERROR);
  }
  // Looks at the places the refused paths lead to, and finally at the real template, which a
  // refused save must not touch either.
  EXPECT_FALSE(std::filesystem::exists(work_.path() / "Quiz" / "other.xml"));
  EXPECT_FALSE(std::filesystem::exists(work_.path() / "report_template.xml"));
  EXPECT_FALSE(std::filesystem::exists(work_.path().parent_path() / "report_template.xml"));
  EXPECT_FALSE(std::filesystem::exists(work_.path() / "Quiz" / "report_template.xml"));
}

TEST_F(ReportTemplate, AFailedWriteKeepsTheOldFileAndSaysSo)
{
  // A folder where the file should be: the write cannot replace it.
  std::filesystem::create_directories(work_.path() / "Quiz" / "report_template.xml");
  // The "." step changes nothing about the place, so this path still names the quiz's template.
  const auto boxes = Save(work_.wpath() + L"/Quiz/./report_template.xml", L"x");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"The file could not be saved.");
  // The folder is still there, so the failed save did not remove what stood at the path.
  EXPECT_TRUE(std::filesystem::is_directory(work_.path() / "Quiz" / "report_template.xml"));
}

}  // namespace
