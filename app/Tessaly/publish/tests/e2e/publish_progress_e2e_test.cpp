// The progress dialog of a real publish as the author meets it: the all-kinds quiz (pictures,
// sounds, videos) published through the progress manager and dialog with nothing faked but
// the window, on the real clock. Each stage names itself and moves a bar, the dialog answers
// at least once a second, Cancel at any stage ends the run within a second and leaves the
// earlier output as it was, and a failure ends in one box naming its cause and its file.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <kmtutils/unicode.h>
#include <libLumbrel/core.h>
#include <libLumbrel/temp_base_folder.h>
#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <testsupport/environment_guard.h>
#include <testsupport/quiz_archive_builder.h>
#include <testsupport/run_program.h>
#include <testsupport/sanitizers.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scratch_hives.h>
#include <ui/fake_event_pump.h>
#include <ui/fake_message_box.h>
#include <ui/message_box.h>
#include <ui/opener.h>
#include <win32/constants.h>

#include "publish/progress_dialog.h"
#include "publish/publish_progress_manager.h"
#include "publish/settings_standalone.h"
#include "publish_install.h"
#include "publishing_test.h"

// The font library keeps its configuration for the process's life; that is no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How long the author may wait for the dialog to answer, and for a Cancel to close it: a
// second on the author's machine. The sanitizers of the test build make the same work about
// three times slower, so there the bound is three seconds; a stage that never reports still
// takes far longer.
constexpr auto kAnswerBound = testsupport::kAddressSanitizer ? 3s : 1s;

// The dialog's window on the real clock: each change of the operation's text, each bar
// position, and when the dialog ended.
class CTimedView : public publish::IProgressDlgView {
public:
  struct Stage {
    std::wstring text;
    Clock::time_point began;
    int barMoves = 0;  // changes of either bar's position while the stage was shown
  };

  ui::HWND GetWindow() override { return reinterpret_cast<ui::HWND>(this); }
  void CentreOnDesktop() override {}
  std::wstring GetControlText(int id) override { return texts_[id]; }
  void SetControlText(int id, const std::wstring& text) override
  {
    texts_[id] = text;
    if (id == publish::kProgressOperationLabel) stages.push_back({text, Clock::now(), 0});
  }
  void SetBarRange(int, int) override {}
  void SetBarPosition(int id, int position) override
  {
    if (bars_[id] == position) return;
    bars_[id] = position;
    if (!stages.empty()) ++stages.back().barMoves;
  }
  void ShowControl(int, bool) override {}
  void EnableControl(int id, bool enable) override { enabled[id] = enable; }
  void EndDialog(int code) override
  {
    ends.push_back(code);
    ended = Clock::now();
  }

  std::wstring Operation() { return texts_[publish::kProgressOperationLabel]; }

  std::vector<Stage> stages;
  std::map<int, bool> enabled;
  std::vector<int> ends;
  Clock::time_point ended;

private:
  std::map<int, std::wstring> texts_;
  std::map<int, int> bars_;
};

// Every file below a folder with its bytes.
std::map<std::string, std::string> Contents(const fs::path& root)
{
  std::map<std::string, std::string> files;
  if (!fs::exists(root)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file())
      files[entry.path().lexically_relative(root).generic_string()] = testsupport::ScratchFolder::read(entry.path());
  return files;
}

class PublishProgress : public publish_e2e::CAllKindsPublishingTest {
protected:
  void SetUp() override
  {
    CAllKindsPublishingTest::SetUp();
    settings.GetOutputSettings().SetGenerateHtmlFile(true);
  }

public:
  struct Run {
    CTimedView view;
    std::vector<Clock::time_point> pumps;
    std::vector<std::wstring> pumpedIn;  // the operation shown at each pump
    Clock::time_point started;
    Clock::time_point cancelled;
    bool didCancel = false;
  };

protected:

  // One publish as the dialog runs it; `cancelAt` names the stage after whose start the next
  // pump presses Cancel (empty: none), as the author's click is taken at the next answer.
  void Publish(Run& run, const std::wstring& cancelAt = {})
  {
    box.Clear();
    publish::CProgressManager manager(&settings, &core);
    publish::CProgressDlg dialog(manager);
    ui::CFakeEventPump pump;
    ui::CScopedInstall<ui::IEventPump> scopedPump{pump};
    pump.onPump = [&] {
      run.pumps.push_back(Clock::now());
      run.pumpedIn.push_back(run.view.Operation());
      const auto& stages = run.view.stages;
      const bool shown = std::any_of(stages.begin(), stages.end(),
                                     [&](const CTimedView::Stage& stage) { return stage.text == cancelAt; });
      if (!run.didCancel && !cancelAt.empty() && shown) {
        run.didCancel = true;
        run.cancelled = Clock::now();
        dialog.OnCancel();
      }
    };
    dialog.OnInitDialog(run.view);
    run.started = Clock::now();
    manager.Start(&dialog);
  }

};

std::string Narrow(const std::wstring& text) { return kmtutils::EncodeUtf8(text); }

// The longest wait between two answers of the dialog from the start to the end of the run,
// and what the dialog showed when it began.
struct Silence {
  Clock::duration length{};
  std::wstring after;
};

Silence LongestSilence(const PublishProgress::Run& run)
{
  Silence longest;
  Clock::time_point last = run.started;
  std::wstring shown = L"(the start)";
  const auto consider = [&](Clock::time_point until) {
    if (until - last > longest.length) longest = {until - last, shown};
  };
  for (std::size_t i = 0; i < run.pumps.size(); ++i) {
    consider(run.pumps[i]);
    last = run.pumps[i];
    shown = run.pumpedIn[i];
  }
  consider(run.view.ended);
  return longest;
}

// When each stage began, from the start of the run, and how often it moved a bar.
std::string Timeline(const PublishProgress::Run& run)
{
  std::string text;
  for (const CTimedView::Stage& stage : run.view.stages)
    text += std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(stage.began - run.started).count()) +
            " \"" + Narrow(stage.text) + "\" (" + std::to_string(stage.barMoves) + " moves), ";
  return text + "end " +
         std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(run.view.ended - run.started).count());
}

TEST_F(PublishProgress, EveryStageNamesItselfMovesABarAndTheDialogAnswersEverySecond)
{
  Run run;
  Publish(run);
  ASSERT_EQ(run.view.ends, std::vector<int>{win32::IDOK});
  ASSERT_TRUE(fs::is_regular_file(Output() / "unit3.swf"));
  std::vector<std::string> named;
  for (const CTimedView::Stage& stage : run.view.stages) {
    named.push_back(Narrow(stage.text));
    EXPECT_GT(stage.barMoves, 0) << "the stage \"" << Narrow(stage.text) << "\" moves no bar";
  }
  // The pictures, the sounds and the videos of the quiz, and the movie, each under its name.
  for (const char* key : {"IDS_TASK_PROCESSING_IMAGES", "IDS_TASK_PROCESSING_SOUNDS", "IDS_TASK_PROCESSING_VIDEOS",
                          "IDS_TASK_GENERATING_SWF"}) {
    const std::string text = Narrow(libi18n::TranslateString(kmtutils::DecodeUtf8(key)));
    EXPECT_NE(std::find(named.begin(), named.end(), text), named.end()) << text << " in " << ::testing::PrintToString(named);
  }
  const Silence silence = LongestSilence(run);
  const auto length = std::chrono::duration_cast<std::chrono::milliseconds>(silence.length);
  RecordProperty("longest_silence_ms", static_cast<int>(length.count()));
  EXPECT_LT(length, kAnswerBound) << "the dialog did not answer for " << length.count() << " ms after \""
                        << Narrow(silence.after) << "\"; the stages began at (ms): " << Timeline(run);
}

// The author presses Cancel while each stage is shown in turn: the dialog closes within a
// second, with no box, and the output of the earlier publish is there as it was.
TEST_F(PublishProgress, CancelAtEveryStageEndsWithinASecondKeepingTheEarlierOutput)
{
  Run first;
  Publish(first);
  ASSERT_EQ(first.view.ends, std::vector<int>{win32::IDOK});
  const auto before = Contents(Output());
  ASSERT_FALSE(before.empty());
  std::vector<std::wstring> stages;
  for (const CTimedView::Stage& stage : first.view.stages)
    if (std::find(stages.begin(), stages.end(), stage.text) == stages.end()) stages.push_back(stage.text);
  ASSERT_GE(stages.size(), 4u);

  for (const std::wstring& stage : stages) {
    SCOPED_TRACE(Narrow(stage));
    Run run;
    Publish(run, stage);
    ASSERT_TRUE(run.didCancel) << "no pump after the stage began";
    EXPECT_EQ(run.view.ends, std::vector<int>{win32::IDOK});
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(run.view.ended - run.cancelled);
    EXPECT_LT(took, kAnswerBound) << "Cancel took " << took.count() << " ms";
    for (const auto& call : box.Calls()) ADD_FAILURE() << "the author was told: " << Narrow(call.text);
    EXPECT_EQ(Contents(Output()), before) << "the earlier output changed";
    for (const auto& entry : fs::directory_iterator(scratch.path() / "Out"))
      EXPECT_EQ(entry.path().filename(), "unit3") << "left beside the output";
  }
}

// A video that cannot be converted: one box, naming the video and what the conversion said;
// the earlier output stays.
TEST_F(PublishProgress, AFailureEndsInOneBoxNamingItsCauseAndFile)
{
  Run first;
  Publish(first);
  const auto before = Contents(Output());
  ASSERT_FALSE(before.empty());

  ASSERT_FALSE(archive.videoSources.empty());
  const std::string video = archive.videoSources.front();
  const char* rewrite =
      "import sys, zipfile\n"
      "src = zipfile.ZipFile(sys.argv[1]); items = [(i, src.read(i)) for i in src.infolist()]; src.close()\n"
      "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as out:\n"
      "    for info, data in items:\n"
      "        out.writestr(info, b'not a video at all' if info.filename == sys.argv[2] else data)\n";
  ASSERT_EQ(testsupport::RunProgram({"/usr/bin/python3", "-c", rewrite, archive.file.string(), video}), 0);
  core.OpenQuiz(archive.file.wstring());

  Run run;
  Publish(run);
  EXPECT_EQ(run.view.ends, std::vector<int>{win32::IDOK});
  ASSERT_EQ(box.Calls().size(), 1u);
  const std::string text = Narrow(box.Calls()[0].text);
  EXPECT_EQ(text.rfind(Narrow(libi18n::TranslateString(L"IDS_QUIZ_ERROR_VIDEO_CONVERSION")) + " (", 0), 0u) << text;
  EXPECT_NE(text.find(video), std::string::npos) << "the box does not name the video: " << text;
  EXPECT_EQ(Narrow(box.Calls()[0].caption), Narrow(libi18n::TranslateString(L"IDS_QUIZ_ERROR_PUBLISHING")));
  EXPECT_EQ(box.Calls()[0].type, win32::MB_ICONERROR | win32::MB_OK);
  EXPECT_EQ(Contents(Output()), before);
}

}  // namespace
