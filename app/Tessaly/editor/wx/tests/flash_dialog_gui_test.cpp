// The Flash dialog over the movie host, playing a small shell page.
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <string>

#include <wx/frame.h>
#include <wx/timer.h>

#include <libflashplayer/flash_function.h>

#include "editor/flash_dialog.h"
#include "editor/wx_flash_dialog_view.h"
#include "ui/wx_window.h"
#include "press_escape.h"
#include "wx_test_app.h"

// WebKit's JavaScript engine trips one dynamic type check in the standard library's code.
extern "C" const char* __ubsan_default_options() { return "suppressions=" MOVIEHOST_UBSAN_SUPPRESSIONS; }

namespace {

using editor_wx_test::PressEscape;
using namespace std::chrono_literals;
using libflashplayer::CExternalInterfaceCall;
using libflashplayer::CFlashArgument;
using libflashplayer::CFlashFunction;

const std::filesystem::path kShell = std::filesystem::path(TESSALY_TEST_DATA) / "DialogShell.html";

// Notes what the window looked like around the movie's "loaded" call.
class CObservedDialog : public CFlashDialog {
public:
  // The 1 passed here is the kind the tests expect back through OnDialogClosed, so a normal close
  // leaves closedKinds equal to {1}.
  CObservedDialog(IFlashDialogListener* listener, const std::wstring& data)
      : CFlashDialog(listener, 1, kShell.parent_path().wstring() + L"/", kShell.wstring(), L"SettingsDialog",
                     L"<lang/>", data, -1, -1)
  {
  }

  // Samples the window on both sides of the base handler, since that call is what turns the
  // loading window into a visible one. Reading everything afterwards would lose the state the user
  // had while the movie loaded.
  void HandleFlashCall(const CExternalInterfaceCall& call) override
  {
    auto& view = dynamic_cast<CWxFlashDialogView&>(View());
    const bool loading = call.GetFunctionName() == L"DialogShell_OnLoadDialogComplete";
    if (loading) {
      shownBeforeLoad = view.GetDialog()->IsShown();
      visibleBeforeLoad = view.IsVisibleToUser();
    }
    CFlashDialog::HandleFlashCall(call);
    if (loading) {
      loaded = true;
      visibleAfterLoad = view.IsVisibleToUser();
      clientSize = view.GetDialog()->GetClientSize();
      title = view.GetDialog()->GetTitle().ToStdWstring();
      dialog = view.GetDialog();
    }
  }

  bool loaded = false;
  bool shownBeforeLoad = false;
  // Starts true, opposite to the value the test expects, so a load call that never arrives can't
  // pass as an invisible window.
  bool visibleBeforeLoad = true;
  bool visibleAfterLoad = false;
  wxSize clientSize;
  std::wstring title;
  // Borrowed from the view and null until the load call has been handled; wait for loaded before
  // using it.
  wxDialog* dialog = nullptr;
};

class CClosedListener : public IFlashDialogListener {
public:
  void OnDialogData(int, const std::wstring&, const std::wstring&) override {}
  // Keeps every notification instead of a flag, so a dialog that reports its closing twice gives
  // {1, 1} and fails the comparison.
  void OnDialogClosed(int kind) override { closedKinds.push_back(kind); }
  std::vector<int> closedKinds;
};

// Searches depth first, testing the window itself before its children, and returns null when no
// movie host is found. The window passed in must not be null.
GtkWidget* WebViewIn(wxWindow* window)
{
  if (auto* host = dynamic_cast<moviehost::CMovieHost*>(window))
    return static_cast<GtkWidget*>(host->GetNativeView());
  for (wxWindow* child : window->GetChildren())
    if (GtkWidget* widget = WebViewIn(child))
      return widget;
  return nullptr;
}

class FlashDialogGui : public testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }

  void SetUp() override
  {
    owner_ = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(50, 50), wxSize(800, 600));
    owner_->Show();
    SetFlashDialogPlatform(&platform_);
  }

  void TearDown() override
  {
    // The platform is a member of this fixture, so the global pointer to it is cleared before the
    // fixture goes away.
    SetFlashDialogPlatform(nullptr);
    owner_->Destroy();
    // Destroy() on a frame only queues the deletion for idle time. The condition is never true, so
    // the loop runs for the full 50 ms and gives wx a chance to delete the frame before the next
    // test.
    ui::testing::PumpUntil([] { return false; }, 50ms);
  }

  wxFrame* owner_ = nullptr;
  CWxFlashDialogPlatform platform_{TESSALY_STAGE_HOST};
  CClosedListener listener_;
};

TEST_F(FlashDialogGui, ShowsOnlyOnceLoadedAtTheAskedSizeAndEndsWhenThePageCloses)
{
  CObservedDialog dialog(&listener_, L"close-after-load");
  bool ownerDisabled = false;
  // Registered before DoModal, which blocks until the dialog ends. The owner's state has to be
  // read in here, because it is enabled again by the time DoModal returns.
  ui::testing::WhenOpen([&] { ownerDisabled = !owner_->IsEnabled(); });
  // A page that never closes fails the test instead of hanging it; the loop itself runs
  // undisturbed, idle moments included.
  wxTimer guard;
  guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { dialog.EndModalLoop(-5); });
  guard.StartOnce(30000);
  const int result = dialog.DoModal(ui::ToHwnd(owner_));
  EXPECT_EQ(result, 0);
  // Stops here on failure, as the checks below would otherwise compare fields still holding their
  // initial values.
  ASSERT_TRUE(dialog.loaded) << "the page never loaded its dialog";
  EXPECT_TRUE(dialog.shownBeforeLoad) << "the window is shown (invisibly) while the movie loads";
  EXPECT_FALSE(dialog.visibleBeforeLoad);
  EXPECT_TRUE(dialog.visibleAfterLoad);
  EXPECT_EQ(dialog.clientSize, wxSize(320, 180));
  EXPECT_EQ(dialog.title, L"Shell SettingsDialog");
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(owner_->IsEnabled());
  EXPECT_EQ(listener_.closedKinds, std::vector<int>{1});
}

TEST_F(FlashDialogGui, EscapeInThePageAsksTheMovieToClose)
{
  CObservedDialog dialog(&listener_, L"");
  bool pressed = false;
  // Runs while DoModal is blocking, and pumps events itself while it waits. Each way out has its
  // own code: -5 when the page didn't load, -6 when no web view was found, -7 when the close never
  // came. All differ from the expected 0.
  ui::testing::WhenOpen([&] {
    if (!ui::testing::PumpUntil([&] { return dialog.loaded; }, 30s)) {
      dialog.EndModalLoop(-5);
      return;
    }
    GtkWidget* web = WebViewIn(dialog.dialog);
    if (!web) {
      dialog.EndModalLoop(-6);
      return;
    }
    // The key goes to the web view's own widget rather than the dialog, so the page is what has to
    // react to it.
    PressEscape(web);
    pressed = true;
    if (!ui::testing::PumpUntil([&] { return !listener_.closedKinds.empty(); }, 30s))
      dialog.EndModalLoop(-7);
  });
  EXPECT_EQ(dialog.DoModal(ui::ToHwnd(owner_)), 0);
  EXPECT_TRUE(pressed);
  EXPECT_EQ(listener_.closedKinds, std::vector<int>{1});
}

TEST_F(FlashDialogGui, CutAndPasteRequestsEditTheFocusedFieldOfThePage)
{
  CObservedDialog dialog(&listener_, L"");
  // The placeholder matches neither expected reply, so leaving early on a failed load also fails
  // both text checks.
  std::wstring afterCut = L"?";
  std::wstring afterPaste = L"?";
  ui::testing::WhenOpen([&] {
    if (!ui::testing::PumpUntil([&] { return dialog.loaded; }, 30s)) {
      dialog.EndModalLoop(-5);
      return;
    }
    auto& player = *dialog.GetPlayer();
    const auto field = [&] { return player.CallFunction(CFlashFunction(L"field").BuildRequest()); };
    const auto request = [&](const std::wstring& name) {
      player.CallFunction(CFlashFunction(L"request").BuildRequest(CFlashArgument(name)));
    };
    player.CallFunction(CFlashFunction(L"edit").BuildRequest(CFlashArgument(std::wstring(L"cut me"))));
    request(L"SendCutHotkey");
    // The edit may land after the request returns, so the field is polled for up to 5 s. A timeout
    // isn't checked here: afterCut then holds the wrong text and fails below. Pasting has to wait
    // for this step, or it could run ahead of the cut.
    ui::testing::PumpUntil([&] { return field() == L"<string/>"; }, 5s);
    afterCut = field();
    request(L"SendPasteHotkey");
    ui::testing::PumpUntil([&] { return field() == L"<string>cut me</string>"; }, 5s);
    afterPaste = field();
    // Closes by the ordinary route, so DoModal returns 0 and the listener is told; EndModalLoop is
    // only the fallback.
    dialog.RequestClose();
    if (!ui::testing::PumpUntil([&] { return !listener_.closedKinds.empty(); }, 30s))
      dialog.EndModalLoop(-7);
  });
  EXPECT_EQ(dialog.DoModal(ui::ToHwnd(owner_)), 0);
  EXPECT_EQ(afterCut, L"<string/>");
  EXPECT_EQ(afterPaste, L"<string>cut me</string>");
}

}  // namespace
