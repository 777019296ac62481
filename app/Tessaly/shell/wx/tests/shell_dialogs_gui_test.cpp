/*
 * Runs the about box, the quiz preview and the quick start page on a real display and checks what
 * they paint, where their controls stand and how they end. Modal dialogs are worked by scripts
 * queued with WhenOpen before the blocking call; the scripts collect values, close the dialog, and
 * the expectations follow once it has returned. The preview and start page tests also install a
 * timer service and use the staged movie host, and wait for real page activity with a time limit.
 */
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <chrono>
#include <filesystem>
#include <algorithm>
#include <map>

#include <editor/wx_flash_dialog_view.h>
#include <kmtutils/product_web_settings.h>
#include <pyxtal_commons/auto_align_controls.h>
#include <shell/about_dlg_view.h>
#include <shell/preview_quiz_dlg_view.h>
#include <shell/quick_start_dlg_view.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scratch_hives.h>
#include <ui/fake_timers.h>
#include <ui/opener.h>
#include <ui/wx_ui.h>
#include <ui/wx_window.h>

#include "wx_test_app.h"
#include "map_translator.h"

namespace {

using namespace std::chrono_literals;
using ui::testing::PumpUntil;
using ui::testing::WhenOpen;

const std::filesystem::path kStage = TESSALY_STAGE_FOLDER;
const std::filesystem::path kData = TESSALY_TEST_DATA;

// Gives each test a shown owner window, fixed translations and a recording opener, so that
// clicking a link starts no browser.
class ShellDialogsGui : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }
  void SetUp() override
  {
    owner_ = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(40, 40), wxSize(900, 700));
    owner_->Show();
  }
  void TearDown() override
  {
    owner_->Destroy();
    // Destroy on a frame only queues its deletion; pumping events for a moment lets that happen
    // before the next test creates its own owner.
    PumpUntil([] { return false; }, 50ms);
  }

  wxFrame* owner_ = nullptr;
  // The version text keeps its placeholders, so the tests also check that the dialog fills them
  // in.
  CMapTranslator translator_{{{L"IDS_PYXTAL_VERSION", L"{PRODUCT} {VERSION} (build {BUILD})"},
                                             {L"IDS_FOLLOW_US", L"Follow us:"}}};
  ui::CFakeOpener opener_;
  ui::CScopedInstall<ui::IOpener> installOpener_{opener_};
};

CAboutDlgView* FindAbout() { return dynamic_cast<CAboutDlgView*>(wxWindow::FindWindowById(CAboutDlg::kDialogId)); }

TEST_F(ShellDialogsGui, AboutPaintsTheVersionLineInItsColourOverThePicture)
{
  // -1 means the script never got as far as counting, which differs from 0, a count that found no
  // pixel.
  int probe = -1;
  int followUs = -1;
  int pastFollowUs = -1;
  wxSize client;
  WhenOpen([&] {
    CAboutDlgView* view = FindAbout();
    if (!view) return;
    client = view->GetClientSize();
    // Painting into an image makes the result independent of other windows on the screen.
    const wxImage painted = ui::testing::PaintOffscreen(view, [&](wxDC& dc) { view->Render(dc); });
    wxMemoryDC measure;
    measure.SetFont(view->GetRegularFont());
    // The searched box is measured in the dialog's own font, so it fits the text on desktops with
    // other fonts.
    const wxSize text = measure.GetTextExtent("Free Examora 6.2.0 (build 3812)");
    const wxPoint at = view->Scaled({118, 143});
    const wxColour brown(148, 113, 52);
    // Only exact matches count; the blended pixels at the edges of smoothed letters are passed
    // over.
    probe = 0;
    for (int y = at.y; y < at.y + text.y; ++y)
      for (int x = at.x; x < at.x + text.x; ++x)
        if (ui::testing::PixelAt(painted, x, y) == brown) ++probe;
    // The follow-us text ends at x 445, left of the first icon, with its top at y 335.
    const auto brownIn = [&](int left, int top, int right, int bottom) {
      // Right and bottom are exclusive: the box from 380 to 445 covers columns 380 to 444.
      int count = 0;
      for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
          if (ui::testing::PixelAt(painted, x, y) == brown) ++count;
      return count;
    };
    followUs = brownIn(380, 335, 445, 352);
    // Two strips that must stay free of text: columns 446 to 451, just before the first icon at
    // 452, and rows 320 to 333 above the text's top.
    pastFollowUs = brownIn(446, 320, 452, 360) + brownIn(380, 320, 445, 334);
    // Without this key the modal call below would not return.
    ui::testing::SendKey(view, WXK_ESCAPE, wxEVT_CHAR_HOOK);
  });
  EXPECT_EQ(RunAboutDlg(ui::ToHwnd(owner_), &translator_), 2) << "Escape";
  EXPECT_EQ(client, wxSize(561, 371));
  EXPECT_GT(probe, 0) << "no pixel of the text colour in the version line's box";
  EXPECT_GT(followUs, 0);
  EXPECT_EQ(pastFollowUs, 0);
}

TEST_F(ShellDialogsGui, AboutEnterEndsWithOne)
{
  WhenOpen([&] {
    if (CAboutDlgView* view = FindAbout()) ui::testing::SendKey(view, WXK_RETURN, wxEVT_CHAR_HOOK);
  });
  // Enter gives 1, the same result as the Close button, while Escape gives 2.
  EXPECT_EQ(RunAboutDlg(ui::ToHwnd(owner_), &translator_), 1);
}

TEST_F(ShellDialogsGui, AboutClosesWithOneAndItsButtonsSitOnThePicture)
{
  wxRect close;
  std::vector<wxRect> icons;
  bool sampled = false;
  WhenOpen([&] {
    CAboutDlgView* view = FindAbout();
    if (!view) return;
    close = view->GetCloseButton()->GetRect();
    for (std::size_t i = 0; i < 3; ++i) icons.push_back(view->GetFollowUsButton(i)->GetRect());
    // A brush other than the default window colour shows that the button took its colour from
    // elsewhere.
    sampled = view->GetColors().brushColor != pyxtal_commons::kDefaultWindowColor;
    // The icons are clicked first, because Close ends the dialog.
    for (std::size_t i = 0; i < 3; ++i) ui::testing::Click(view->GetFollowUsButton(i));
    ui::testing::Click(view->GetCloseButton());
  });
  EXPECT_EQ(RunAboutDlg(ui::ToHwnd(owner_), &translator_), 1);
  // Also catches a script that found no dialog, before the elements are read.
  ASSERT_EQ(icons.size(), 3u);
  EXPECT_EQ(icons[0], wxRect(452, 330, 25, 25));
  // The third icon is 64 to the right of the first, so the icons stand 32 apart with gaps of 7
  // between their 25 pixel widths.
  EXPECT_EQ(icons[2].GetPosition(), wxPoint(516, 330));
  // Bottom 18 above the picture's bottom, right edge kept from the template's width.
  EXPECT_EQ(close.GetBottom() + 1, 371 - 18);
  EXPECT_GT(close.x, -35);
  EXPECT_TRUE(sampled) << "the Close button's colour comes from the picture";
  const auto pages = kmtutils::GetProductWebSettings().follow_us_pages;
  // Comparing the whole list checks the order and that no page was opened twice.
  EXPECT_EQ(opener_.Opened(), std::vector<std::wstring>(pages.begin(), pages.end())) << "each icon its own page";
}

// The Close button keeps a button's size in the lower left of the picture, whatever the
// desktop's font: it covers neither the version line, nor the company's link, nor the
// follow-us row, and its text fits it.
TEST_F(ShellDialogsGui, AboutsCloseButtonIsAButtonInTheLowerLeftThatCoversNothing)
{
  wxRect close;
  wxRect version;
  wxRect link;
  int textWidth = 0;
  int bestHeight = 0;
  int minimumWidth = 0;
  WhenOpen([&] {
    CAboutDlgView* view = FindAbout();
    if (!view) return;
    wxButton* button = view->GetCloseButton();
    close = button->GetRect();
    textWidth = button->GetTextExtent(button->GetLabel()).x;
    // The toolkit's own wish for the button's height, which follows the desktop font.
    bestHeight = button->GetBestSize().y;
    // Dialog units grow with the font, so the minimum is converted to pixels in this very dialog.
    minimumWidth = view->ConvertDialogToPixels(wxSize(pyxtal_commons::kMinAlignedWidthDlu, 0)).x;
    wxMemoryDC measure;
    measure.SetFont(view->GetRegularFont());
    version = wxRect(view->Scaled({118, 143}), measure.GetTextExtent("Free Examora 6.2.0 (build 3812)"));
    link = wxRect(117, 179, 122, 12);
    ui::testing::SendKey(view, WXK_ESCAPE, wxEVT_CHAR_HOOK);
  });
  EXPECT_EQ(RunAboutDlg(ui::ToHwnd(owner_), &translator_), 2);
  // An empty rectangle would pass the overlap checks below without proving anything.
  ASSERT_FALSE(close.IsEmpty());
  EXPECT_LE(close.height, bestHeight + 4) << "the button is " << close.width << "x" << close.height;
  EXPECT_GE(close.width, minimumWidth);
  EXPECT_GE(close.width, textWidth);
  // The width is either the aligned minimum or the text with at most 40 pixels of padding. With a
  // minimum of 75 and a text of 50 the limit is 90.
  EXPECT_LE(close.width, std::max(minimumWidth, textWidth + 40));
  EXPECT_GE(close.x, 0);
  // Half of the 561 x 371 picture, rounded down: the button ends left of 280 and starts below 185.
  EXPECT_LT(close.GetRight(), 561 / 2);
  EXPECT_GT(close.y, 371 / 2);
  EXPECT_FALSE(close.Intersects(version)) << "over the version line";
  EXPECT_FALSE(close.Intersects(link)) << "over the company's link";
  EXPECT_FALSE(close.Intersects(wxRect(380, 320, 170, 40))) << "over the follow-us row";
}

// What the author sees on the screen: the picture, the version line in its colour and the
// company's address in its area, with the Close button and the icons over the picture only
// where they stand.
TEST_F(ShellDialogsGui, AboutOnTheScreenShowsThePictureTheVersionLineAndTheCompanysAddress)
{
  wxImage shot;
  std::wstring described;
  WhenOpen([&] {
    CAboutDlgView* view = FindAbout();
    if (!view) return;
    described = view->GetAccessibleDescription();
    // The screen copy takes whatever is visible at that place, so the dialog has to be on top and
    // freshly painted.
    view->Raise();
    view->Refresh();
    view->Update();
    // Gives the window system half a second to bring the painting to the screen.
    PumpUntil([] { return false; }, 500ms);
    const wxSize client = view->GetClientSize();
    const wxPoint origin = view->ClientToScreen(wxPoint(0, 0));
    wxBitmap bitmap(client);
    {
      // The inner block ends the memory DC's hold on the bitmap before it is converted to an
      // image.
      wxMemoryDC memory(bitmap);
      wxScreenDC screen;
      memory.Blit(0, 0, client.x, client.y, &screen, origin.x, origin.y);
    }
    shot = bitmap.ConvertToImage();
    ui::testing::SendKey(view, WXK_ESCAPE, wxEVT_CHAR_HOOK);
  });
  EXPECT_EQ(RunAboutDlg(ui::ToHwnd(owner_), &translator_), 2);
  // Read from outside, the painted texts are the dialog's description.
  EXPECT_EQ(described, L"Free Examora 6.2.0 (build 3812)\n" + kmtutils::GetProductWebSettings().web_host);
  // Fails here if the script never took the picture, before its pixels are read.
  ASSERT_TRUE(shot.IsOk());
  ASSERT_EQ(shot.GetSize(), wxSize(561, 371));
  const wxColour brown(148, 113, 52);
  const auto count = [&](const wxRect& box, const wxColour& colour) {
    int n = 0;
    for (int y = box.y; y < box.GetBottom(); ++y)
      for (int x = box.x; x < box.GetRight(); ++x)
        if (ui::testing::PixelAt(shot, x, y) == colour) ++n;
    return n;
  };
  // The limits ask for a good number of text pixels, not an exact count, as fonts render
  // differently.
  EXPECT_GT(count(wxRect(118, 143, 200, 16), brown), 40) << "the version line is not on the screen";
  EXPECT_GT(count(wxRect(117, 179, 122, 14), brown), 20) << "the company's address is not on the screen";
  // The picture is there where nothing stands over it: its light paper in the upper right.
  const wxColour paper = ui::testing::PixelAt(shot, 400, 60);
  // The three channels add up to 765 at most; more than 600 means an average above 200, a light
  // colour.
  EXPECT_GT(paper.Red() + paper.Green() + paper.Blue(), 600) << "no picture behind the texts";
}

TEST_F(ShellDialogsGui, PreviewHandsThePageItsDataAndEndsAsThePageOrTheUserSays)
{
  CWxFlashDialogPlatform platform(kStage / "moviehost");
  // The platform is a local object registered by address, so the registration is taken back at the
  // end of the test.
  SetFlashDialogPlatform(&platform);
  ui::CWxTimers timers;
  ui::CScopedInstall<ui::ITimers> installTimers{timers};
  wxTimer guard;
  CPreviewQuizDlg* running = nullptr;
  // Ends a dialog that hangs with -5, a result no expectation accepts, so the test fails instead
  // of blocking. The timer follows the running pointer, which has to name the current dialog
  // before each DoModal.
  guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (running) running->EndModalLoop(-5);
  });

  // The page reads its data by the address the window grants for the file; the stand-in page
  // reports the quiz finished when that address ends in "finish".
  const testsupport::ScratchFolder quiz;
  const std::wstring finishData = quiz.write("finish", "<quiz/>").wstring();
  const std::wstring stayData = quiz.write("stay", "<quiz/>").wstring();
  CPreviewQuizDlg finished((kData / "preview.html").wstring(), finishData, MakeVideoPreview(&translator_));
  running = &finished;
  guard.StartOnce(30000);
  EXPECT_EQ(finished.DoModal(ui::ToHwnd(owner_)), 1) << "the page reports the quiz finished";

  CPreviewQuizDlg cancelled((kData / "preview.html").wstring(), stayData, MakeVideoPreview(&translator_));
  cancelled.SetTitle(L"Preview");
  running = &cancelled;
  wxSize size;
  WhenOpen([&] {
    auto* window = ui::ToWindow(cancelled.GetHandle());
    if (!window) return;
    // Read while the window exists; the expectation below compares the outer size with 728 x 575.
    size = window->GetSize();
    window->Close();
  });
  // Starting again restarts the timer, so the second dialog gets its full 30 seconds whatever was
  // left from the first.
  guard.StartOnce(30000);
  EXPECT_EQ(cancelled.DoModal(ui::ToHwnd(owner_)), 2) << "the close box cancels";
  EXPECT_EQ(size, wxSize(728, 575));
  SetFlashDialogPlatform(nullptr);
}

// The preview dialog as the installed preview player's host: what the player asks of it.
class CObservedPreview : public CPreviewQuizDlg {
public:
  using CPreviewQuizDlg::CPreviewQuizDlg;
  // Records the request and lets the real dialog handle it before ending the loop. The result 7
  // differs from the 1 and 2 of a normal end and from the guard's -5, so it proves that the
  // player's call arrived.
  void OnFlashCall(const std::wstring& request) override
  {
    requests.push_back(request);
    CPreviewQuizDlg::OnFlashCall(request);
    if (request.find(L"name=\"onApplicationLoaded\"") != std::wstring::npos) EndModalLoop(7);
  }
  std::vector<std::wstring> requests;
};

TEST_F(ShellDialogsGui, TheInstalledPreviewPlayerReachesItsDialog)
{
  const std::filesystem::path player = kStage / "movies" / "quizplayer_preview.swf";
  // A missing movie is reported at once instead of after the long guard time.
  ASSERT_TRUE(std::filesystem::is_regular_file(player)) << player << " is not staged";
  CWxFlashDialogPlatform platform(kStage / "moviehost");
  SetFlashDialogPlatform(&platform);
  ui::CWxTimers timers;
  ui::CScopedInstall<ui::ITimers> installTimers{timers};
  CObservedPreview preview(player.wstring(), L"/tmp/quiz/preview.xml", MakeVideoPreview(&translator_));
  wxTimer guard;
  guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { preview.EndModalLoop(-5); });
  // The player's first frame waits for the web player to compile, slow under the sanitizers.
  guard.StartOnce(90000);
  EXPECT_EQ(preview.DoModal(ui::ToHwnd(owner_)), 7) << "the player's first request never reached the dialog";
  // Without a recorded request there is no front element to compare.
  ASSERT_FALSE(preview.requests.empty());
  EXPECT_EQ(preview.requests.front(), L"<invoke name=\"onApplicationLoaded\" returntype=\"xml\"><arguments/></invoke>");
  SetFlashDialogPlatform(nullptr);
}

// Counts the close notifications, so a test can also prove that none came.
class CClosedListener : public IQuickStartDlgListener {
public:
  void OnQuickStartDlgClosed() override { ++calls; }
  int calls = 0;
};

TEST_F(ShellDialogsGui, StartPageAsksForItsSetUpAndGivesItsSize)
{
  testsupport::ScratchHives hives;
  ui::CWxTimers timers;
  ui::CScopedInstall<ui::ITimers> installTimers{timers};
  CClosedListener listener;
  auto dialog = std::make_unique<CQuickStartDlg>(std::make_shared<CQuickStartDlgController>(nullptr, kStage),
                                                 &QuickStartTextKeys(), &listener, &translator_);
  // The page is no modal dialog: Create returns at once, and the test pumps events itself while
  // the page loads.
  CQuickStartDlgView* view = CQuickStartDlgView::Create(owner_, std::move(dialog), kStage / "moviehost", true);
  ASSERT_NE(view, nullptr) << "the installed page or the movie host is missing";
  // Kept only for the failure message, to tell a page that never asked from one that got a wrong
  // size.
  const wxSize templateSize = view->GetClientSize();
  // The page's getSize answer is its 700 x 480 layout; the request came from the page.
  EXPECT_TRUE(PumpUntil([&] { return view->GetClientSize() == wxSize(700, 480); }, 30s))
      << "size stayed " << view->GetClientSize().x << "x" << view->GetClientSize().y << " (template "
      << templateSize.x << "x" << templateSize.y << ")";
  // Centred in the main window's view.
  const wxSize parent = owner_->GetClientSize();
  // With a client area of 900 x 700 this would be (100, 110); the real area is asked for because
  // the frame's decorations can take some of it.
  EXPECT_EQ(view->GetPosition(), wxPoint((parent.x - 700) / 2, (parent.y - 480) / 2));
  // Setting up, resizing and centring the page must not be reported as closing it.
  EXPECT_EQ(listener.calls, 0);
}

}  // namespace
