// The progress dialog and the publish run's manager as the author meets them: what the bars and
// labels show while the core reports, how often the dialog's events are pumped, and what a
// Cancel click does, on a fake clock, a scripted event pump and a recording dialog view.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <kmtutils/tick_count.h>
#include <libLumbrel/build_listeners.h>
#include <libLumbrel/core.h>
#include <testsupport/quiz_archive_builder.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scratch_hives.h>
#include <ui/fake_event_pump.h>
#include <ui/fake_message_box.h>
#include <ui/fake_timers.h>
#include <ui/message_box.h>
#include <ui/opener.h>
#include <win32/constants.h>

#include "publish/path_settings.h"
#include "publish/progress_dialog.h"
#include "publish/publish_exceptions.h"
#include "publish/publish_progress_manager.h"
#include "publish/settings_standalone.h"
#include "publish/swf_generator.h"
#include "publish_run_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using publish::CProgressDlg;
using publish::CProgressManager;

// The dialog's window as the author sees it: texts, bar positions, what is shown and enabled.
class CRecordingView : public publish::IProgressDlgView {
public:
  // The view's own address serves as the window handle: unique and non-null, which is enough to
  // recognise it in the pump's records. It is never used as a real window.
  ui::HWND GetWindow() override { return reinterpret_cast<ui::HWND>(this); }
  void CentreOnDesktop() override { centred = true; }
  std::wstring GetControlText(int id) override { return texts[id]; }
  void SetControlText(int id, const std::wstring& text) override
  {
    texts[id] = text;
    // Counts every write, even one that repeats the text already there, which the map alone could
    // not reveal.
    ++textWrites;
  }
  void SetBarRange(int id, int maximum) override { ranges[id] = maximum; }
  void SetBarPosition(int id, int position) override { bars[id] = position; }
  void ShowControl(int id, bool show) override { shown[id] = show; }
  void EnableControl(int id, bool enable) override { enabled[id] = enable; }
  void EndDialog(int code) override { ends.push_back(code); }

  bool centred = false;
  int textWrites = 0;
  std::map<int, std::wstring> texts;
  std::map<int, int> ranges;
  std::map<int, int> bars;
  // The step label and bar start hidden and Cancel starts enabled, so a later check finds a change
  // made by the dialog and not a default of the map.
  std::map<int, bool> shown{{publish::kProgressStepLabel, false}, {publish::kProgressStepBar, false}};
  std::map<int, bool> enabled{{win32::IDCANCEL, true}};
  // One entry for each EndDialog call, so comparing with a single IDOK also rules out a second
  // close.
  std::vector<int> ends;
};

const char kMessages[] =
    "<message id=\"IDS_QUIZ_ERROR_PUBLISHING\">Publishing error</message>"
    "<message id=\"IDS_QUIZ_CONVERT_ERROR\">The quiz could not be converted</message>"
    "<message id=\"IDS_CONVERTING_VIDEO\">Converting video</message>"
    "<message id=\"IDS_GENERATING_SWF\">Generating SWF</message>"
    "<message id=\"IDS_TASK_PROCESSING_IMAGES\">Images</message>"
    "<message id=\"IDS_TASK_PROCESSING_FONTS\">Fonts</message>"
    "<message id=\"IDS_TASK_PROCESSING_SOUNDS\">Sounds</message>"
    "<message id=\"IDS_TASK_PROCESSING_VIDEOS\">Videos</message>"
    "<message id=\"IDS_TASK_PROCESSING_FLASH_MOVIES\">Flash movies</message>"
    "<message id=\"IDS_TASK_GENERATING_SWF\">Quiz movie</message>"
    "<message id=\"IDS_TASK_EXPORT\">Exporting</message>";

// A generator that plays the core's reports through the listeners it is handed.
using Script = std::function<void(libLumbrel::IQuizResourceConversionListener&,
                                  const libLumbrel::ICustomBuildStepListeners&)>;

class CScriptedGenerator : public publish::ISwfGenerator {
public:
  explicit CScriptedGenerator(Script script) : script_(std::move(script)) {}
  bool Generate(const std::wstring& outputFile, libLumbrel::IQuizResourceConversionListener* conversion,
                const libLumbrel::ICustomBuildStepListeners* listeners) override
  {
    // Runs on the caller's stack, inside Generate. When a report throws because of a cancel, the
    // exception leaves from here and the output file below is never written.
    script_(*conversion, *listeners);
    // The length is given because the bytes contain zeros: built from the bare literal, the string
    // would stop after five of the eight.
    publish_tests::WriteFile(fs::path(outputFile), std::string("FWS\x08\x20\x00\x00\x00", 8));
    return true;
  }
  void GenerateMovie(std::vector<unsigned char>&, const std::wstring&, const std::wstring&, const publish::ISwfGenerator::CQuizPlugins&,
                     libLumbrel::IQuizResourceConversionListener*, const libLumbrel::ICustomBuildStepListeners*) override
  {
  }
  unsigned GetSkinModuleVersion() const override { return 8; }
  unsigned GetCoreModuleVersion() const override { return 8; }

private:
  Script script_;
};

class Progress : public ::testing::Test, public publish_tests::CPublishRun {
protected:
  // Runs a publish whose generator plays the script.
  void Run(Script script)
  {
    // The factory makes a new generator at each call and holds the script by value, so it does not
    // depend on the lifetime of Run's parameter.
    StartRun([script](int, publish::ISettingsStandalone*, libLumbrel::ICore*,
                      const std::wstring&) { return std::make_unique<CScriptedGenerator>(script); },
             view);
  }

  // Moves the fake clock to the time, then lets the core report.
  void At(std::uint32_t tick) { now = tick; }

  // Starts well above 50, so that the first report of a run is already due for a pump; a start at
  // 0 would hold it back.
  std::uint32_t now = 1000;
  // Reads `now` through the captured fixture at every query, so a test moves time simply by
  // assigning to it. Declared after `now` so that the value exists before the clock can be asked.
  kmtutils::ScopedTickSource clock{[this] { return now; }};
  publish_tests::ScopedTranslator translator{kMessages};
  CRecordingView view;
};

struct PumpCase {
  const char* name;
  std::vector<std::uint32_t> reports;  // tick of each progress report
  int pumps;
};

// Adds the parameter to the ordinary fixture, so each row gets a new dialog, clock and pump count.
class ProgressPump : public Progress, public ::testing::WithParamInterface<PumpCase> {};

TEST_P(ProgressPump, EventsArePumpedOnlyAfterMoreThan50Ms)
{
  const PumpCase& c = GetParam();
  std::vector<int> barSeen;
  Run([&](libLumbrel::IQuizResourceConversionListener& listener, const libLumbrel::ICustomBuildStepListeners&) {
    for (std::size_t i = 0; i < c.reports.size(); ++i) {
      At(c.reports[i]);
      listener.OnResourceConversionProgress(static_cast<float>(i + 1) / 10);
      // Read straight after each report, since the next one overwrites the position and the end of
      // the run would leave only the last.
      barSeen.push_back(view.bars[publish::kProgressOverallBar]);
    }
  });
  EXPECT_EQ(pump.pumps, c.pumps);
  if (c.pumps > 0) {
    // Checked only if a pump took place; without one no window was ever handed over.
    EXPECT_EQ(pump.lastWindow, view.GetWindow());
  }
  // Every report moves the bar, pumped or not.
  std::vector<int> wanted;
  // Report i carries the fraction (i + 1) / 10, so four reports give 100, 200, 300 and 400 on the
  // bar of 1000, however few of them were pumped.
  for (std::size_t i = 0; i < c.reports.size(); ++i) wanted.push_back(static_cast<int>((i + 1) * 100));
  EXPECT_EQ(barSeen, wanted);
  EXPECT_EQ(view.ends, std::vector<int>{win32::IDOK});
}

// The first report counts from tick 0: 1000 is due, while 20 and 40 are not. After that the gap
// must exceed 50, so 1050 is held back and 1051 is not. In the last row the counter wraps, and the
// unsigned difference 0x30 - 0xFFFFFFF0 is 0x40, or 64 ms, which is due; comparing the ticks
// directly would see time running backwards.
INSTANTIATE_TEST_SUITE_P(Cases, ProgressPump,
                         ::testing::Values(PumpCase{"ThirtyApartPumpOnce", {1000, 1030}, 1},
                                           PumpCase{"FiftyApartPumpOnce", {1000, 1050}, 1},
                                           PumpCase{"FiftyOneApartPumpEachTime", {1000, 1051, 1102, 1153}, 4},
                                           PumpCase{"TooSoonAfterStartNoPump", {20, 40}, 0},
                                           PumpCase{"TickCountWraps", {0xFFFFFFF0u, 0x30u}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fraction is scaled by 1000, cut off and not rounded, and kept within 0 to 1000: 0.0015 gives
// 1.5 and so 1, and 0.9999 gives 999, so a full bar means the work is really complete. NaN and
// infinity need care because converting either to int is undefined in C++; they come out as 0 and
// 1000.
TEST(ProgressPosition, FractionsTruncateIntoTheBarRange)
{
  const struct {
    float fraction;
    int position;
  } cases[] = {{0.0f, 0},     {0.0015f, 1}, {0.5f, 500},    {0.9999f, 999}, {1.0f, 1000},
               {-0.2f, 0},    {1.7f, 1000}, {std::nanf(""), 0}, {std::numeric_limits<float>::infinity(), 1000}};
  for (const auto& c : cases) EXPECT_EQ(publish::ToProgressPosition(c.fraction), c.position) << c.fraction;
}

TEST_F(Progress, BarsRunFrom0To1000AndTheDialogIsCentred)
{
  Run([&](libLumbrel::IQuizResourceConversionListener& listener, const libLumbrel::ICustomBuildStepListeners& steps) {
    listener.OnResourceConversionProgress(0.9999f);
    // Checked inside the script, while the run is still going, because later reports move the same
    // bar.
    EXPECT_EQ(view.bars[publish::kProgressOverallBar], 999);
    listener.OnResourceConversionProgress(1.0f);
    EXPECT_EQ(view.bars[publish::kProgressOverallBar], 1000);
    steps.GetSwfGenerationListener()->OnFlashGenerationStart();
    steps.GetSwfGenerationListener()->OnFlashGenerationProgress(0.25);
    EXPECT_EQ(view.bars[publish::kProgressStepBar], 250);
  });
  EXPECT_TRUE(view.centred);
  EXPECT_EQ(view.ranges[publish::kProgressOverallBar], 1000);
  EXPECT_EQ(view.ranges[publish::kProgressStepBar], 1000);
}

TEST_F(Progress, EachAssetKindShowsItsTask)
{
  // The kinds are not in label order: 4 is not the flash movies but falls to the general
  // "Exporting" text, like 7 and 1000, which stand for any number without a task of its own.
  const std::vector<std::pair<unsigned, std::wstring>> cases = {
      {0, L"Images"}, {1, L"Fonts"}, {2, L"Sounds"},     {3, L"Videos"},   {4, L"Exporting"},
      {5, L"Flash movies"}, {6, L"Quiz movie"}, {7, L"Exporting"}, {1000, L"Exporting"}};
  std::vector<std::wstring> shownTexts;
  Run([&](libLumbrel::IQuizResourceConversionListener& listener, const libLumbrel::ICustomBuildStepListeners&) {
    for (const auto& [kind, text] : cases) {
      listener.OnResourceConversionStart(kind);
      shownTexts.push_back(view.texts[publish::kProgressOperationLabel]);
    }
  });
  std::vector<std::wstring> wanted;
  for (const auto& c : cases) wanted.push_back(c.second);
  EXPECT_EQ(shownTexts, wanted);
}

TEST_F(Progress, SameOperationTextIsNotWrittenAgain)
{
  Run([&](libLumbrel::IQuizResourceConversionListener& listener, const libLumbrel::ICustomBuildStepListeners&) {
    listener.OnResourceConversionStart(0);
    // Taken after the first start, whose text does get written; only the repeat of the same kind
    // must add nothing. Skipping it avoids redrawing a label that has not changed.
    const int writes = view.textWrites;
    listener.OnResourceConversionStart(0);
    EXPECT_EQ(view.textWrites, writes);
  });
}

// A video shows its own bar under the overall one; Cancel stays pressable all along.
TEST_F(Progress, VideoConversionShowsItsBarAndKeepsCancel)
{
  Run([&](libLumbrel::IQuizResourceConversionListener&, const libLumbrel::ICustomBuildStepListeners& steps) {
    libLumbrel::IVideoProcessingListener& video = *steps.GetVideoProcessingListener();
    // Start has to come first: it reveals the label and the bar and sets the bar to 0, so a
    // position left from an earlier step does not show. Progress then only moves it, 0.625
    // becoming 625, and the end hides both again.
    video.OnConvertQuizVideoStart();
    EXPECT_TRUE(view.enabled[win32::IDCANCEL]);
    EXPECT_TRUE(view.shown[publish::kProgressStepLabel]);
    EXPECT_TRUE(view.shown[publish::kProgressStepBar]);
    EXPECT_EQ(view.texts[publish::kProgressStepLabel], L"Converting video");
    EXPECT_EQ(view.bars[publish::kProgressStepBar], 0);
    video.OnConvertQuizVideoProgress(0.625);
    EXPECT_EQ(view.bars[publish::kProgressStepBar], 625);
    video.OnConvertQuizVideoEnd();
    EXPECT_TRUE(view.enabled[win32::IDCANCEL]);
    EXPECT_FALSE(view.shown[publish::kProgressStepLabel]);
    EXPECT_FALSE(view.shown[publish::kProgressStepBar]);

    // The SWF generation shows its label and leaves Cancel alone.
    steps.GetSwfGenerationListener()->OnFlashGenerationStart();
    EXPECT_EQ(view.texts[publish::kProgressStepLabel], L"Generating SWF");
    EXPECT_TRUE(view.shown[publish::kProgressStepBar]);
    EXPECT_TRUE(view.enabled[win32::IDCANCEL]);
    steps.GetSwfGenerationListener()->OnFlashGenerationFinish();
    EXPECT_FALSE(view.shown[publish::kProgressStepBar]);
  });
  // A run that goes through to its end shows no message box.
  EXPECT_TRUE(box.Calls().empty());
}

// A long conversion can be ended: the click, dispatched by the pump of a video progress
// report, unwinds the step from that report (the media server then stops the conversion).
TEST_F(Progress, CancelDuringAVideoConversionUnwindsFromItsProgress)
{
  int reportsAfterCancel = 0;
  Run([&](libLumbrel::IQuizResourceConversionListener&, const libLumbrel::ICustomBuildStepListeners& steps) {
    libLumbrel::IVideoProcessingListener& video = *steps.GetVideoProcessingListener();
    video.OnConvertQuizVideoStart();
    // 100 ms is more than the 50 needed between pumps, so each of the two progress reports pumps
    // events.
    now += 100;
    video.OnConvertQuizVideoProgress(0.25);
    now += 100;
    // The click is armed only after the first report, which must therefore return normally; the
    // second one pumps, meets the click and throws.
    pump.onPump = [&] { dialog->OnCancel(); };
    video.OnConvertQuizVideoProgress(0.5);
    // Reached only if the report returns, so a count of 0 proves that the exception came out of
    // that very call.
    ++reportsAfterCancel;
  });
  EXPECT_EQ(reportsAfterCancel, 0);
  // The bar already stands at the cancelled report's 0.5: the position is set before the events
  // are pumped.
  EXPECT_EQ(view.bars[publish::kProgressStepBar], 500);
  EXPECT_TRUE(box.Calls().empty());
  // A cancelled run closes the dialog with IDOK as well; the missing output file is what sets it
  // apart here.
  EXPECT_EQ(view.ends, std::vector<int>{win32::IDOK});
  EXPECT_FALSE(fs::exists(Output()));
}

TEST_F(Progress, StepCaptionOtherThanVideoOrSwfThrows)
{
  // The empty script is there for its side effect: the run leaves behind a dialog attached to the
  // view, which the calls below then use directly.
  Run([](libLumbrel::IQuizResourceConversionListener&, const libLumbrel::ICustomBuildStepListeners&) {});
  dialog->ShowStepCaption(1);
  EXPECT_EQ(view.texts[publish::kProgressStepLabel], L"Generating SWF");
  // One value above the known steps and one below, so a check of the upper end alone would not
  // pass.
  for (int step : {2, -1}) {
    try {
      dialog->ShowStepCaption(step);
      ADD_FAILURE() << step;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "unknown custom build step");
    }
  }
}

// The click is dispatched by a pump inside the generation: the step unwinds after that pump,
// with no box, one close and no output; late reports change nothing, and every later pump
// cancels again.
TEST_F(Progress, CancelClickUnwindsTheStepAfterThePump)
{
  // Every pump of the run would click Cancel, but the first one already ends the step, hence the
  // single pump expected below.
  pump.onPump = [&] { dialog->OnCancel(); };
  int reportsAfterCancel = 0;
  Run([&](libLumbrel::IQuizResourceConversionListener& listener, const libLumbrel::ICustomBuildStepListeners&) {
    listener.OnResourceConversionProgress(0.3f);
    ++reportsAfterCancel;
  });
  EXPECT_EQ(reportsAfterCancel, 0);
  EXPECT_EQ(pump.pumps, 1);
  EXPECT_FALSE(view.enabled[win32::IDCANCEL]);
  // Cancelling is the author's own choice, not a failure, so the error box must stay away although
  // the step ended by an exception.
  EXPECT_TRUE(box.Calls().empty());
  EXPECT_EQ(view.ends, std::vector<int>{win32::IDOK});
  EXPECT_FALSE(fs::exists(Output()));
  EXPECT_TRUE(manager->IsCancelled());
  // The unwinding also has to clear the working files of the run, not just withhold the result.
  EXPECT_TRUE(fs::is_empty(Temp()));

  // Late reports of the core: nothing moves, nothing closes twice.
  now += 1000;
  // Time moves on so that a pump would be due again, and the click is taken out so that a pump
  // cannot cancel a second time. The reports below go straight to the manager with no step
  // running; an exception from one of them would fail the test.
  pump.onPump = nullptr;
  const auto textsBefore = view.texts;
  const auto barsBefore = view.bars;
  manager->OnResourceConversionStart(1);
  manager->OnResourceConversionProgress(0.9f);
  manager->OnConvertQuizVideoStart();
  manager->OnConvertQuizVideoProgress(0.5);
  manager->SetCaption(L"late");
  EXPECT_EQ(view.texts, textsBefore);
  EXPECT_EQ(view.bars, barsBefore);
  // The size is compared, as a late report that closed the dialog again would add a second entry.
  EXPECT_EQ(view.ends.size(), 1u);
}

TEST_F(Progress, EveryPumpAfterCancelUnwindsARunningStep)
{
  int unwound = 0;
  Run([&](libLumbrel::IQuizResourceConversionListener&, const libLumbrel::ICustomBuildStepListeners& steps) {
    // A core that swallows the first unwind is cancelled again at its next report.
    dialog->OnCancel();
    for (int i = 0; i < 2; ++i) {
      try {
        // Both rounds need their own 100 ms: without a pump the report would not look at the
        // cancel and nothing would be thrown.
        now += 100;
        steps.GetSwfGenerationListener()->OnFlashGenerationProgress(0.5);
      } catch (const publish::CInterruptedException&) {
        ++unwound;
      }
    }
    // Outside the try block, so an exception from this report would leave the script and not be
    // counted; the run has to end the same way in either case, with one close and no output.
    steps.GetSwfGenerationListener()->OnFlashGenerationProgress(0.6);
  });
  EXPECT_EQ(unwound, 2);
  EXPECT_EQ(view.ends, std::vector<int>{win32::IDOK});
  EXPECT_TRUE(box.Calls().empty());
  EXPECT_FALSE(fs::exists(Output()));
}

// A manager that records what the dialog asks of it.
class CRecordingManager : public IProgressManager {
public:
  bool Start(IProgressDlg* dialog) override
  {
    // Noted before the failure below, so a start that throws still appears in the list.
    calls.push_back("start");
    started = dialog;
    if (failStart) throw std::runtime_error("broken");
    return true;
  }
  void Cancel() override { calls.push_back("cancel"); }
  void SetCaption(const std::wstring&) override {}
  void ProcessNextStep() override { calls.push_back("step"); }
  void Finish() override {}
  void ScheduleNextStep() override {}
  void StopSteps() override {}
  std::vector<std::string> calls;
  IProgressDlg* started = nullptr;
  bool failStart = false;
};

// The dialog alone, over a manager that only takes notes: these tests settle when it calls the
// manager and when it closes, with no publish behind it. The fake timers and the box are installed
// ahead of the dialog, so it never meets the real ones.
class ProgressDialog : public ::testing::Test {
protected:
  ui::CFakeTimers timers;
  ui::CScopedInstall<ui::ITimers> scopedTimers{timers};
  ui::CFakeMessageBox box;
  ui::CScopedMessageBox scopedBox{box};
  publish_tests::ScopedTranslator translator{kMessages};
  CRecordingManager manager;
  CProgressDlg dialog{manager};
  CRecordingView view;
};

TEST_F(ProgressDialog, FirstShowStartsTheWorkOnceAfterTenMs)
{
  dialog.OnInitDialog(view);
  // Hiding must not arm the timer, and the second show must not arm it again; otherwise the work
  // would start twice.
  dialog.OnShowWindow(false);
  dialog.OnShowWindow(true);
  dialog.OnShowWindow(true);
  // One millisecond short of the delay nothing has run yet, which pins the delay at exactly 10 ms
  // together with the next step.
  timers.Advance(9ms);
  EXPECT_TRUE(manager.calls.empty());
  timers.Advance(1ms);
  EXPECT_EQ(manager.calls, std::vector<std::string>{"start"});
  EXPECT_EQ(manager.started, &dialog);
  timers.Advance(100ms);
  EXPECT_EQ(manager.calls, std::vector<std::string>{"start"});
  // The start timer fires once and is gone; a repeating one would call start again during the 100
  // ms above.
  EXPECT_EQ(timers.ActiveTimers(), 0u);
}

TEST_F(ProgressDialog, StepTimerRunsTheNextStepUnlessCancelled)
{
  dialog.OnInitDialog(view);
  // The first step is left to fire and the second is withdrawn before its 10 ms are over, so
  // exactly one "step" is recorded.
  dialog.ScheduleStep();
  timers.Advance(10ms);
  dialog.ScheduleStep();
  dialog.CancelStep();
  timers.Advance(50ms);
  EXPECT_EQ(manager.calls, std::vector<std::string>{"step"});
}

TEST_F(ProgressDialog, CloseBoxIsSwallowedAndCancelOnlyAsksTheManager)
{
  dialog.OnInitDialog(view);
  // True tells the caller that the close was dealt with, so nothing else should end the dialog; a
  // run in progress is not cut off by the window's close box.
  EXPECT_TRUE(dialog.OnClose());
  EXPECT_TRUE(view.ends.empty());
  dialog.OnCancel();
  // Cancel is disabled at the first click while the dialog stays open: the manager decides when
  // the work has stopped and then calls Close.
  EXPECT_FALSE(view.enabled[win32::IDCANCEL]);
  EXPECT_EQ(manager.calls, std::vector<std::string>{"cancel"});
  EXPECT_TRUE(view.ends.empty());
  dialog.Close();
  EXPECT_EQ(view.ends, std::vector<int>{win32::IDOK});
}

TEST_F(ProgressDialog, ClosedBeforeTheFirstTimerStartsNothing)
{
  dialog.OnInitDialog(view);
  dialog.OnShowWindow(true);
  // Close has to take back the start timer as well, or the work would begin 10 ms later on a
  // dialog that has already ended.
  dialog.Close();
  timers.Advance(100ms);
  EXPECT_TRUE(manager.calls.empty());
  EXPECT_EQ(view.ends, std::vector<int>{win32::IDOK});
}

TEST_F(Progress, CancelBeforeTheRunStartsEndsItAtOnce)
{
  // Built by hand and not through Run, since the click has to fall between showing the dialog and
  // the first timer, before any step exists that could be unwound.
  manager = std::make_unique<CProgressManager>(&settings, &core);
  dialog = std::make_unique<CProgressDlg>(*manager);
  dialog->OnInitDialog(view);
  dialog->OnShowWindow(true);
  dialog->OnCancel();
  EXPECT_FALSE(view.enabled[win32::IDCANCEL]);
  // Gives the pending start timer ample time to fire; even then the run must add neither a second
  // close nor a file.
  timers.Advance(100ms);
  EXPECT_EQ(view.ends, std::vector<int>{win32::IDOK});
  EXPECT_TRUE(fs::is_empty(Temp()));
  EXPECT_FALSE(fs::exists(Output()));
  EXPECT_TRUE(box.Calls().empty());
}

TEST_F(ProgressDialog, FailureInTheTimerEndsInThePublishErrorBox)
{
  // Start then throws inside the timer callback, where no caller could catch the exception, so the
  // dialog has to turn it into a box itself.
  manager.failStart = true;
  dialog.OnInitDialog(view);
  dialog.OnShowWindow(true);
  timers.Advance(10ms);
  // An ASSERT, because the lines below index the first call and would read past the end of an
  // empty list.
  ASSERT_EQ(box.Calls().size(), 1u);
  EXPECT_EQ(box.Calls()[0].caption, L"Publishing error");
  // The author learns what went wrong.
  EXPECT_EQ(box.Calls()[0].text, L"The quiz could not be converted (broken)");
  EXPECT_EQ(box.Calls()[0].type, win32::MB_ICONERROR | win32::MB_OK);
  // The run can no longer close the dialog: it closes itself.
  EXPECT_EQ(view.ends, std::vector<int>{win32::IDOK});
}

}  // namespace
