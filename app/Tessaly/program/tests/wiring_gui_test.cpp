// The program's wiring over the toolkit, in process: the editor window that the main frame's
// view makes gets the program's update checker, whose dialog tells the author why it cannot
// check here; and the wait cursor the editor asks the application for is the toolkit's.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <editor/child_view.h>
#include <editor/edit_quiz_wnd.h>
#include <internet/connected_state.h>
#include <internet/fake_internet.h>
#include <libLumbrel/core.h>
#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <libupdate/update_checker.h>
#include <libupdate/update_dialog_views.h>
#include <libupdate/update_dlg.h>
#include <publish/path_settings.h>
#include <publish/settings_standalone.h>
#include <shell/quick_start_dlg.h>
#include <shell/quick_start_dlg_view.h>
#include <shell_app/wx_shell_dialogs.h>
#include <testsupport/environment_guard.h>
#include <testsupport/scratch_folder.h>
#include <ui/fake_message_box.h>
#include <ui/wx_ui.h>
#include <ui/wx_window.h>

#include "app_fakes.h"
#include "fake_path_settings.h"
#include "fake_update_view.h"
#include "main_frame.h"
#include "wx_test_app.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kStage = fs::path(TESSALY_STAGE_FOLDER);

// The update dialog through a recording view: it stays open until its check has ended and
// keeps what it showed then.
class RecordingUpdateViews : public libupdate::IUpdateDialogViews {
public:
  int RunUpdateDialog(ui::HWND, libupdate::CUpdateDlg& dialog) override
  {
    ++runs;
    updatetest::FakeUpdateView view;
    dialog.Attach(&view);
    dialog.OnInitDialog();
    checkingText = view.texts[libupdate::kUpdateStatusLine];
    // The check's result comes back through the toolkit's loop, as in the running program.
    ended = ui::testing::PumpUntil([&] { return dialog.GetLastStatus() != 0; }, 20s);
    shown = view;
    dialog.Detach();
    return 2;
  }
  int runs = 0;
  bool ended = false;
  std::wstring checkingText;
  updatetest::FakeUpdateView shown;
};

class ProgramWiring : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }

  ProgramWiring()
  {
    fs::create_directories(scratch_.path() / "temp");
    fs::permissions(scratch_.path() / "temp", fs::perms::owner_all, fs::perm_options::replace);
    paths_.installation = kStage.wstring();
    paths_.temp = (scratch_.path() / "temp").wstring() + L"/";
    libi18n::SetGlobalTranslator(libi18n::CreateMessageTranslator((kStage / "lng" / "language.xml").wstring()));
  }
  ~ProgramWiring() override { libi18n::SetGlobalTranslator(nullptr); }

  testsupport::ScratchFolder scratch_;
  testsupport::EnvironmentGuard dataHome_{"XDG_DATA_HOME", (scratch_.path() / "data").c_str()};
  testsupport::EnvironmentGuard configHome_{"XDG_CONFIG_HOME", (scratch_.path() / "config").c_str()};
  editor_test::CFakePathSettings paths_;
  publish::CScopedPathSettings scopedPaths_{paths_};
  ui::CWxUiLayer layer_;
  ui::CFakeMessageBox boxes_;
  ui::CScopedMessageBox installBoxes_{boxes_};
  shell_app_test::Journal journal_;
  shell_app_test::CFakeLoop loop_{journal_};
  shell_app_test::CFakeBus bus_;
  shell_app_test::CFakeRecentFiles recent_;
};

// No update server exists here: offline, or online with none configured, the check fails
// at once, nothing leaves the process, and the dialog tells the author why.
struct UpdateCase {
  const char* name;
  bool connected;
  int status;
  const wchar_t* text;
};

const UpdateCase kUpdateCases[] = {
    {"Offline", false, libupdate::kStatusOffline,
     L"Your computer is not connected to the Internet. Please connect and try again."},
    {"NoServer", true, libupdate::kStatusFailed,
     L"The check for updates failed. Please check your Internet connection and try again."},
};

void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

class ProgramUpdates : public ProgramWiring, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(ProgramUpdates, TheEditorWindowGetsTheProgramsUpdateCheckerAndItsDialogSaysWhy)
{
  const UpdateCase& c = GetParam();
  // The network answers from a script: any request would be recorded.
  internet::CFakeInternet network;
  const internet::ScopedConnectedStateProbe probe([&c] { return c.connected; });
  RecordingUpdateViews views;
  libupdate::IUpdateDialogViews* previous = libupdate::SetUpdateDialogViews(&views);

  shell_app_test::CFakeDialogs dialogs;
  shell_app::CLumbrelAppFree app(loop_, bus_, recent_, dialogs, {});
  publish::CSettingsStandalone settings;
  libLumbrel::CCore core;
  auto* parent = new wxFrame(nullptr, wxID_ANY, "program", wxPoint(40, 40), wxSize(900, 700));
  {
    const std::unique_ptr<shell_app::IApplicationFrame> frame = MakeMainFrame(app, dialogs, kStage);
    auto* view = dynamic_cast<CChildView*>(frame->GetChildView());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->CreateWindow(ui::ToHwnd(parent)));
    parent->Show();
    mainframe::EditorStartContext context;
    context.settings = &settings;
    context.info = &app.GetEditWndInfo();
    context.core = &core;
    context.services = &app.GetEditorServices();
    view->CreateEditor(context);
    ASSERT_EQ(app.GetEditWndInfo().GetResult(), 1);
    const std::shared_ptr<CEditQuizWnd> editor = view->GetEditor();
    ASSERT_TRUE(editor);
    auto* updater = dynamic_cast<libupdate::CUpdater*>(editor->GetUpdater());
    ASSERT_NE(updater, nullptr) << "the editor window has the program's checker";
    // The check that the first show started fails and opens nothing by itself.
    EXPECT_TRUE(ui::testing::PumpUntil([&] { return !updater->IsChecking(); }, 20s));
    EXPECT_EQ(updater->GetResult()->GetStatus(), c.status);
    EXPECT_EQ(views.runs, 0);

    // The ribbon's update command.
    editor->OnUpdate();
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return views.runs == 1; }, 20s));
    EXPECT_TRUE(views.ended) << "the dialog's check never ended";
    EXPECT_EQ(views.checkingText, L"Checking for updates...");
    EXPECT_EQ(views.shown.texts[libupdate::kUpdateStatusLine], c.text);
    EXPECT_EQ(views.shown.texts[libupdate::kUpdateActionButton], L"Check now");
    EXPECT_TRUE(views.shown.visible[libupdate::kUpdateActionButton]);
    EXPECT_TRUE(network.Exchanges().empty());
    EXPECT_TRUE(boxes_.Calls().empty());
    view->DestroyWindow();
  }
  parent->Destroy();
  ui::testing::PumpUntil([] { return false; }, 50ms);
  libupdate::SetUpdateDialogViews(previous);
}

INSTANTIATE_TEST_SUITE_P(Checks, ProgramUpdates, ::testing::ValuesIn(kUpdateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramWiring, TheEditorsWaitCursorIsTheToolkitsAndNeverStaysBusy)
{
  shell_app::CWxShellDialogs dialogs(kStage);
  {
    shell_app::CLumbrelAppFree app(loop_, bus_, recent_, dialogs, {});
    IEditorServices& services = app.GetEditorServices();
    ASSERT_FALSE(wxIsBusy());
    services.SetBusyCursor(true);
    EXPECT_TRUE(wxIsBusy());
    services.SetBusyCursor(true);
    services.SetBusyCursor(false);
    EXPECT_TRUE(wxIsBusy()) << "one of two is still shown";
    services.SetBusyCursor(false);
    EXPECT_FALSE(wxIsBusy());
    services.SetBusyCursor(false);
    EXPECT_FALSE(wxIsBusy());
    // Gone while busy: the cursor is put back.
    services.SetBusyCursor(true);
    EXPECT_TRUE(wxIsBusy());
  }
  EXPECT_FALSE(wxIsBusy());
}

// The quick-start page that the editor asks for at its start loads hidden, and is the page
// shown later, centred over the editor's window as it is then; a page prepared for other
// keys is replaced, and a closed one goes.
TEST_F(ProgramWiring, APreparedQuickStartPageLoadsHiddenAndIsThePageShown)
{
  auto* frame = new wxFrame(nullptr, wxID_ANY, "editor", wxDefaultPosition, wxSize(1000, 800));
  frame->Show();
  shell_app::CWxShellDialogs dialogs(kStage);
  const ui::HWND owner = ui::ToHwnd(frame);
  const std::vector<std::wstring> keys = {L"QUIZ_QUICKSTART_HEADER_TITLE", L"QUIZ_QUICKSTART_CREATE_QUIZ_TITLE",
                                          L"QUIZ_QUICKSTART_CREATE_GRADED_QUIZ", L"QUIZ_QUICKSTART_CREATE_SURVEY_QUIZ"};
  const auto page = [&] { return dynamic_cast<CQuickStartDlgView*>(frame->FindWindow(CQuickStartDlg::kDialogId)); };
  // A closed page goes at the loop's next idle time.
  const auto gone = [](const wxWeakRef<CQuickStartDlgView>& view) {
    wxTheApp->ProcessIdle();
    return !view;
  };
  const auto centred = [&](const CQuickStartDlgView& view) {
    const wxSize parent = frame->GetClientSize();
    const wxSize size = view.GetSize();
    return view.GetPosition() == wxPoint((parent.x - size.x) / 2, (parent.y - size.y) / 2);
  };

  dialogs.PrepareQuickStart(owner, keys);
  const wxWeakRef<CQuickStartDlgView> prepared = page();
  ASSERT_TRUE(prepared) << "no page was made";
  // Hidden, the page still loads, asks for its set-up and gives its size.
  EXPECT_TRUE(ui::testing::PumpUntil([&] { return prepared->GetClientSize() == wxSize(700, 480); }, 60s))
      << "the hidden page never gave its size";
  EXPECT_FALSE(prepared->IsShown());
  dialogs.PrepareQuickStart(owner, keys);
  EXPECT_EQ(page(), prepared.get()) << "a second page while one is prepared";

  frame->SetClientSize(1200, 900);
  int closed = 0;
  dialogs.ShowQuickStart(owner, keys, DialogRect{}, [&](const CQuickStartDlg&) { ++closed; });
  ASSERT_TRUE(prepared);
  EXPECT_EQ(page(), prepared.get());
  EXPECT_TRUE(prepared->IsShown());
  EXPECT_TRUE(centred(*prepared)) << "at " << prepared->GetPosition().x << "," << prepared->GetPosition().y;
  dialogs.CloseQuickStart();
  EXPECT_TRUE(ui::testing::PumpUntil([&] { return gone(prepared); }, 10s)) << "the closed page stayed";
  EXPECT_EQ(closed, 0) << "closing without a choice reports none";

  dialogs.PrepareQuickStart(owner, {keys.begin(), keys.begin() + 2});
  const wxWeakRef<CQuickStartDlgView> other = page();
  ASSERT_TRUE(other);
  dialogs.ShowQuickStart(owner, keys, DialogRect{}, [](const CQuickStartDlg&) {});
  EXPECT_TRUE(ui::testing::PumpUntil([&] { return gone(other) && page() != nullptr; }, 10s))
      << "the page prepared for other keys was shown";
  ASSERT_NE(page(), nullptr);
  EXPECT_TRUE(page()->IsShown());
  EXPECT_TRUE(ui::testing::PumpUntil([&] { return page()->GetClientSize() == wxSize(700, 480) && centred(*page()); }, 60s));
  dialogs.CloseQuickStart();
  frame->Destroy();
}

}  // namespace
