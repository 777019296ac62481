// The editor window over the movie host, playing a small editor movie page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <wx/frame.h>

#include <libflashplayer/flash_function.h>
#include <libflashplayer/flash_xml.h>
#include <publish/path_settings.h>
#include <publish/settings_standalone.h>
#include <testsupport/environment_guard.h>
#include <testsupport/scratch_folder.h>
#include <ui/wx_ui.h>

#include "editor/edit_quiz_wnd.h"
#include "editor/wx_edit_quiz_wnd_view.h"
#include "wx_test_app.h"
#include "fake_path_settings.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kData = fs::path(TESSALY_TEST_DATA);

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
  testsupport::ScratchFolder scratch;
  const std::string dataHome = (scratch.path() / "data").string();
  testsupport::EnvironmentGuard xdg("XDG_DATA_HOME", dataHome.c_str());
  const fs::path movies = scratch.path() / "install" / "movies";
  fs::create_directories(movies / "DialogShell");
  fs::copy(kData / "Lumbrel", movies / "Lumbrel", fs::copy_options::recursive);
  fs::copy_file(kData / "DialogShell.html", movies / "DialogShell" / "DialogShell.html");
  scratch.write("install/movies/quizplayer_preview.swf", "FWS");
  fs::create_directories(scratch.path() / "temp");
  fs::permissions(scratch.path() / "temp", fs::perms::owner_all, fs::perm_options::replace);

  editor_test::CFakePathSettings paths;
  paths.installation = (scratch.path() / "install").wstring();
  paths.temp = (scratch.path() / "temp").wstring() + L"/";
  publish::CScopedPathSettings scopedPaths(paths);
  publish::CSettingsStandalone settings;
  ui::CWxTimers timers;
  ui::CScopedInstall<ui::ITimers> installTimers(timers);

  auto* frame = new wxFrame(nullptr, wxID_ANY, "editor", wxPoint(50, 50), wxSize(800, 600));
  {
    CWxEditQuizWndView view(frame, TESSALY_STAGE_HOST);
    CEditWndInfo info;
    CWatchedWindow window(nullptr, &settings);
    window.SetEditWndInfo(&info);
    view.SetEscapeHandler([&] { window.OnEscapeKey(); });
    frame->Show();
    ASSERT_TRUE(window.Create(&view)) << "result " << info.GetResult();
    EXPECT_EQ(window.GetMinimumSize(), std::make_pair(640, 480));
    EXPECT_EQ(view.GetPanel()->GetMinClientSize(), wxSize(640, 480));

    // The quick start's timer is the last step of the movie's start.
    const bool started = ui::testing::PumpUntil([&] { return !window.fired.empty(); }, 60s);
    EXPECT_TRUE(started) << "the movie never reported its start";
    EXPECT_EQ(window.fired, std::vector<unsigned>{kTimerQuickStart});

    const std::wstring reply = window.GetPlayer()->CallFunction(libflashplayer::CFlashFunction(L"recorded").BuildRequest());
    const std::wstring recorded = libflashplayer::CFlashRequestParser::ParseReturnValue(reply)->ToString();
    const std::wstring work = window.GetWorkFolder();
    EXPECT_EQ(recorded, L"GetDefaultReportTemplate|LoadQuiz " + work + L"quiz.xml|ChangeWorkDirectory " + work);
    EXPECT_EQ(testsupport::ScratchFolder::read(fs::path(work) / "report_template.xml"), "<template>\n</template>");
    EXPECT_TRUE(fs::exists(fs::path(window.GetTempFolder()) / "default_skin_preview_core.swf"));
    window.Destroy();
  }
  frame->Destroy();
  ui::testing::PumpUntil([] { return false; }, 50ms);
}

}  // namespace
