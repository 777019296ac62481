// The Word export's progress manager: Cancel off, the dialog's bar and text from the export's
// reports, its events pumped at most every 51 ms, and the dialog closed when the export ends.

#include "editor/export_to_word_progress_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <kmtutils/tick_count.h>
#include <libLumbrel/core.h>
#include <ui/fake_event_pump.h>
#include <ui/fake_message_box.h>
#include <ui/message_box.h>

namespace {

class RecordingDialog : public IProgressDlg {
public:
  void SetOperation(const std::wstring& text) override { calls.push_back(L"SetOperation(" + text + L")"); }
  void SetProgress(float fraction) override
  {
    calls.push_back(L"SetProgress(" + std::to_wstring(static_cast<int>(fraction * 100)) + L"%)");
  }
  void BeginVideoConversion() override {}
  void SetVideoProgress(float) override {}
  void EndVideoConversion() override {}
  void BeginSwfGeneration() override {}
  void SetSwfProgress(float) override {}
  void EndSwfGeneration() override {}
  void ScheduleStep() override { calls.push_back(L"ScheduleStep()"); }
  void CancelStep() override { calls.push_back(L"CancelStep()"); }
  void Close() override { calls.push_back(L"Close()"); }
  ui::HWND GetHwnd() override { return reinterpret_cast<ui::HWND>(0x77); }
  void EnableCancel(bool enable) override { calls.push_back(enable ? L"EnableCancel(1)" : L"EnableCancel(0)"); }
  std::vector<std::wstring> calls;
};

class WordProgressTest : public testing::Test {
protected:
  // Started over a Word that cannot be made: the export reports its error and finishes.
  void StartFailingExport()
  {
    manager_.Start(&dialog_);
    dialog_.calls.clear();
    pump_.pumps = 0;
  }

  std::uint32_t now_ = 1000;
  kmtutils::ScopedTickSource ticks_{[this] { return now_; }};
  ui::CFakeEventPump pump_;
  ui::CScopedInstall<ui::IEventPump> installPump_{pump_};
  ui::CFakeMessageBox boxes_;
  ui::CScopedMessageBox installBoxes_{boxes_};
  libLumbrel::CCore core_;
  RecordingDialog dialog_;
  CExportToWordProgressManager manager_{&core_, {}};
};

TEST_F(WordProgressTest, StartTurnsCancelOffRunsTheExportAndTheExportClosesTheDialog)
{
  manager_.Start(&dialog_);
  ASSERT_FALSE(dialog_.calls.empty());
  EXPECT_EQ(dialog_.calls.front(), L"EnableCancel(0)");
  EXPECT_EQ(dialog_.calls.back(), L"Close()");
  EXPECT_EQ(std::count(dialog_.calls.begin(), dialog_.calls.end(), L"EnableCancel(1)"), 0);
  // The export's error reached the author in its own box, owned by the dialog.
  ASSERT_EQ(boxes_.Calls().size(), 1u);
  EXPECT_EQ(boxes_.Calls()[0].owner, reinterpret_cast<ui::HWND>(0x77));
}

struct PumpCase {
  const char* name;
  std::vector<std::uint32_t> gaps;  // milliseconds before each report
  int pumps;
};

class PumpTiming : public WordProgressTest, public testing::WithParamInterface<PumpCase> {};

TEST_P(PumpTiming, PumpsAtMostEvery51Ms)
{
  StartFailingExport();
  // The failing export pumped at its own reports: the clock moves on well past them.
  now_ += 1000;
  bool operation = false;
  for (const std::uint32_t gap : GetParam().gaps) {
    now_ += gap;
    if ((operation = !operation))
      manager_.OnOperation(L"Question 1 of 2");
    else
      manager_.OnProgress(0.5f);
  }
  EXPECT_EQ(pump_.pumps, GetParam().pumps);
  EXPECT_EQ(dialog_.calls.size(), GetParam().gaps.size());
  EXPECT_EQ(pump_.lastWindow, reinterpret_cast<ui::HWND>(0x77));
}

INSTANTIATE_TEST_SUITE_P(Table, PumpTiming,
                         testing::Values(PumpCase{"ThirtyApart", {0, 30}, 1}, PumpCase{"SixtyApart", {0, 60, 60}, 3},
                                         PumpCase{"FiftyIsTooSoon", {0, 50}, 1},
                                         PumpCase{"FiftyOneIsEnough", {0, 51}, 2},
                                         PumpCase{"ABurstThenAPause", {0, 10, 10, 10, 40}, 2}),
                         [](const testing::TestParamInfo<PumpCase>& info) { return std::string(info.param.name); });

TEST_F(WordProgressTest, TheFirstReportPumpsAtOnce)
{
  // 5 ms after the tick count began: less than 51 ms since "time 0", and still a pump.
  now_ = 5;
  StartFailingExport();
  manager_.OnProgress(0.2f);
  EXPECT_EQ(pump_.pumps, 1);
  now_ = 30;
  manager_.OnProgress(0.3f);
  EXPECT_EQ(pump_.pumps, 1);
}

TEST_F(WordProgressTest, ReportsBeforeStartAreIgnored)
{
  manager_.OnOperation(L"Creating document");
  manager_.OnProgress(0.1f);
  manager_.Finish();
  manager_.ScheduleNextStep();
  EXPECT_TRUE(dialog_.calls.empty());
  EXPECT_EQ(pump_.pumps, 0);
}

TEST_F(WordProgressTest, AfterCancelReportsNeitherChangeTheDialogNorPumpButFinishStillCloses)
{
  StartFailingExport();
  manager_.Cancel();
  now_ += 1000;
  manager_.OnOperation(L"Question 2 of 2");
  manager_.OnProgress(0.9f);
  manager_.SetCaption(L"Saving");
  EXPECT_TRUE(dialog_.calls.empty());
  EXPECT_EQ(pump_.pumps, 0);
  manager_.Finish();
  EXPECT_EQ(dialog_.calls, std::vector<std::wstring>{L"Close()"});
}

TEST_F(WordProgressTest, StepsGoToTheDialogOnceItIsKnown)
{
  StartFailingExport();
  manager_.ProcessNextStep();
  manager_.ScheduleNextStep();
  manager_.StopSteps();
  EXPECT_EQ(dialog_.calls, (std::vector<std::wstring>{L"ScheduleStep()", L"CancelStep()"}));
}

}  // namespace
