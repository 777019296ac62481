// The editor window over the movie host, playing a small editor movie page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <wx/frame.h>

#include <ui/wx_ui.h>

#include "editor/edit_quiz_wnd.h"
#include "editor/wx_edit_quiz_wnd_view.h"
#include "wx_test_app.h"
#include "staged_editor.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Records timer ids and does not pass them to the base class, so the quick start's timer is seen
// here but its action does not run.
class CWatchedWindow : public CEditQuizWndFree {
public:
  using CEditQuizWndFree::CEditQuizWndFree;
  std::vector<unsigned> fired;

protected:
  void OnTimer(unsigned id) override { fired.push_back(id); }
};

TEST(EditQuizWndGui, TheEditorMovieStartsAndGetsTheStartSequence)
{
  ASSERT_TRUE(ui::testing::StartToolkit()) << "no display";
  editor_test::CStagedEditor staged;
  ui::CWxTimers timers;
  ui::CScopedInstall<ui::ITimers> installTimers(timers);

  auto* frame = new wxFrame(nullptr, wxID_ANY, "editor", wxPoint(50, 50), wxSize(800, 600));
  {
    // The view is declared before the window that is created on it, so it outlives the window;
    // both are gone before the frame is destroyed.
    CWxEditQuizWndView view(frame, TESSALY_STAGE_HOST);
    CEditWndInfo info;
    CWatchedWindow window(nullptr, &staged.settings);
    window.SetEditWndInfo(&info);
    view.SetEscapeHandler([&] { window.OnEscapeKey(); });
    frame->Show();
    ASSERT_TRUE(window.Create(&view)) << "result " << info.GetResult();
    EXPECT_EQ(window.GetMinimumSize(), std::make_pair(640, 480));
    // The minimum size has to reach the panel too, not just the window's own record of it.
    EXPECT_EQ(view.GetPanel()->GetMinClientSize(), wxSize(640, 480));

    // The quick start's timer is the last step of the movie's start.
    const bool started = ui::testing::PumpUntil([&] { return !window.fired.empty(); }, 60s);
    EXPECT_TRUE(started) << "the movie never reported its start";
    // The comparison covers the whole list, so a second timer or a repeated one would fail as
    // well.
    EXPECT_EQ(window.fired, std::vector<unsigned>{kTimerQuickStart});

    const std::wstring recorded = editor_test::CStagedEditor::Recorded(*window.GetPlayer());
    const std::wstring work = window.GetWorkFolder();
    // The exact text fixes the order of the start: the report template is asked for first, then
    // the quiz is loaded, then the work folder is given.
    EXPECT_EQ(recorded, L"GetDefaultReportTemplate|LoadQuiz " + work + L"quiz.xml|ChangeWorkDirectory " + work);
    EXPECT_EQ(testsupport::ScratchFolder::read(fs::path(work) / "report_template.xml"), "<template>\n</template>");
    EXPECT_TRUE(fs::exists(fs::path(window.GetTempFolder()) / "default_skin_preview_core.swf"));
    // The window is taken down by hand while the view it was created on still exists.
    window.Destroy();
  }
  frame->Destroy();
  ui::testing::PumpUntil([] { return false; }, 50ms);
}

}  // namespace
