/*
 * Tests the ribbon's tooltip window on a live toolkit: its size, its place near the screen edges,
 * its painting, and that mouse clicks pass through it. The first test goes the whole way, from a
 * motion event on the button bar through the backend to the tip it opens; the others call ShowTip
 * on a tip they make themselves. Where the place matters, a subclass answers with a fixed work
 * area instead of the real screen's. Those tests hide their tip before they destroy the frame it
 * was made with.
 */
#include <gtest/gtest.h>

#include "wx_ribbon_fixture.h"

#include <wx/settings.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "libribbon/wx/wx_ribbon_tooltip.h"

using namespace ribbon_wx_test;

namespace {

class WxRibbonTooltip : public ::testing::Test {
 protected:
  // The toolkit has to be up before a test makes its first wxFrame, so this runs once ahead of the
  // suite.
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }
};

// A 1024 x 768 screen whose client area leaves a panel of 24 pixels at the top and bottom.
const wxRect kClientArea(0, 24, 1024, 720);

// Gives the same work area for whatever point is asked about, so the expected placement does not
// depend on the machine's monitor.
class ScreenTooltip : public CWxRibbonTooltip {
 public:
  using CWxRibbonTooltip::CWxRibbonTooltip;

 protected:
  wxRect WorkAreaAt(wxPoint) const override { return kClientArea; }
};

// The fill runs over stride times height, so it also covers any padding at the end of a row. The
// alpha byte gets 180 too; the tests that use this picture unchanged look at its size, not at its
// colour.
CRibbonBitmap Picture(int width, int height)
{
  CRibbonBitmap picture;
  picture.pixels = image::Bitmap(width, height);
  std::fill(picture.pixels.data(), picture.pixels.data() + picture.pixels.stride() * height, 180);
  return picture;
}

const std::wstring kTitle = L"Multiple choice";
const std::wstring kDescription = L"The learner picks one right answer from a list of choices shown below the question.";

}  // namespace

TEST_F(WxRibbonTooltip, AHoveredButtonShowsItsTipSizedByTheGeometry)
{
  for (const int layout : {0, 1}) {
    SCOPED_TRACE(layout == 0 ? "picture left" : "picture above");
    // A fresh fixture for each layout, so the second round starts with a backend that has not
    // shown a tip yet.
    WxRibbonFixture f;
    IRibbonButton* button = f.NewPanel(L"Start", L"Questions")->AddButton(L"multipleChoice");
    button->SetText(L"Choice");
    button->SetToolTip(kTitle);
    button->SetDescription(kDescription);
    ASSERT_TRUE(button->SetToolTipPicture(Picture(226, 100)));
    button->SetToolTipPictureLayout(layout);
    f.Settle();

    const CWxRibbonBackend::Shown* shown =
        f.backend.FindShown(*dynamic_cast<IControlEx<IRibbonButton>&>(*button).GetElement());
    ASSERT_NE(shown, nullptr);
    const wxRect rect = shown->buttonBar->GetItemRect(shown->buttonId);
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    motion.SetEventObject(shown->buttonBar);
    shown->buttonBar->ProcessWindowEvent(motion);
    CWxRibbonTooltip* tip = f.backend.GetTooltip();
    // The tip need not be up when the motion event returns, so events are pumped until it shows.
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return tip->IsShown(); }));

    const auto* settings = dynamic_cast<const CMFCTooltipControl*>(shown->element);
    ASSERT_NE(settings, nullptr);
    // Measured again with the tip's own metrics and parameters, so the test holds no fixed size
    // that would change with the installed fonts.
    const TooltipSize expected =
        MeasureTooltip(tip->Metrics(), *tip, tip->Params(), *settings, RibbonSize{}, kTitle, kDescription);
    EXPECT_EQ(tip->GetSize(), wxSize(expected.window.cx, expected.window.cy));
    // The picture is in it, with the rounded tip's inner margin of 6 x 4 around.
    if (layout == 1) {
      // With the picture above, the tip is at least 226 + 2 x 6 = 238 wide and 100 + 2 x 4 + 4 =
      // 112 high, since the text adds to the height.
      EXPECT_GE(tip->GetSize().x, 226 + 12);
      EXPECT_GE(tip->GetSize().y, 100 + 8 + 4);
    } else {
      // With the picture at the left the text adds to the width instead: at least 226 + 6 + 12 =
      // 244 wide, while 100 + 8 = 108 is enough for the height.
      EXPECT_GE(tip->GetSize().x, 226 + 6 + 12);
      EXPECT_GE(tip->GetSize().y, 100 + 8);
    }

    // Leaving the bar hides it.
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    leave.SetEventObject(shown->buttonBar);
    shown->buttonBar->ProcessWindowEvent(leave);
    // Nothing is pumped before this check, so the hiding has to happen while the leave event is
    // handled.
    EXPECT_FALSE(tip->IsShown());
  }
}

TEST_F(WxRibbonTooltip, StaysInsideTheClientAreaNearEveryCorner)
{
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "tip");
  auto* tip = new ScreenTooltip(frame);
  CMFCTooltipControl settings;
  ASSERT_TRUE(settings.SetPicture(Picture(226, 100)));
  settings.SetLayout(CMFCTooltipControl::LayoutPictureAbove);

  // Each pointer lies 4 pixels inside a corner, for example (4, 28) at the top left and (1019,
  // 739) at the bottom right. A tip that opened on the same side of the pointer every time would
  // run out of the area at some of them.
  const struct {
    const char* name;
    wxPoint pointer;
  } corners[] = {
      {"top left", {kClientArea.GetLeft() + 4, kClientArea.GetTop() + 4}},
      {"top right", {kClientArea.GetRight() - 4, kClientArea.GetTop() + 4}},
      {"bottom left", {kClientArea.GetLeft() + 4, kClientArea.GetBottom() - 4}},
      {"bottom right", {kClientArea.GetRight() - 4, kClientArea.GetBottom() - 4}},
  };
  for (const auto& corner : corners) {
    SCOPED_TRACE(corner.name);
    // The tip is not hidden between corners, so ShowTip also has to move one that is already up.
    tip->ShowTip(kTitle, kDescription, &settings, {}, corner.pointer);
    const wxRect placed(tip->GetPosition(), tip->GetSize());
    EXPECT_TRUE(kClientArea.Contains(placed)) << placed.x << "," << placed.y << " " << placed.width << "x"
                                              << placed.height;
    // It never covers the pointer.
    EXPECT_FALSE(placed.Contains(corner.pointer));
    EXPECT_EQ(placed.GetSize(), wxSize(tip->GetTipSize().window.cx, tip->GetTipSize().window.cy));
  }
  tip->HideTip();
  frame->Destroy();
}

TEST_F(WxRibbonTooltip, PaintsTitlePictureAndARoundedBorder)
{
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "tip");
  auto* tip = new ScreenTooltip(frame);
  CMFCTooltipControl settings;
  CRibbonBitmap red = Picture(40, 30);
  // Walks the pixels as one run, which counts on rows without padding, that is a stride of 40 x 4
  // = 160 bytes.
  for (int i = 0; i < 40 * 30; ++i) {
    unsigned char* p = red.pixels.data() + i * 4;
    p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;
  }
  ASSERT_TRUE(settings.SetPicture(red));
  tip->ShowTip(kTitle, L"", &settings, {}, wxPoint(100, 100));
  // The picture's corner is at (6, 4), so the first pixel read below, (26, 19), is the middle of
  // the 40 x 30 picture.
  const wxImage painted = ui::testing::PaintOffscreen(tip, [tip](wxDC& dc) { tip->Render(dc); });
  // The picture at the inner margin's corner, the corner pixel left to the background.
  EXPECT_EQ(ui::testing::PixelAt(painted, 6 + 20, 4 + 15), *wxRED);
  EXPECT_NE(ui::testing::PixelAt(painted, 0, 0), wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
  EXPECT_GT(ui::testing::CountPixels(painted, wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT)), 0);
  tip->HideTip();
  frame->Destroy();
}

// The tip opens over what lies below the button (the editor page's toolbar): a click there
// reaches that window, not the tip.
TEST_F(WxRibbonTooltip, AClickOnTheTipReachesTheWindowItCovers)
{
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "tip", wxPoint(40, 40), wxSize(500, 400));
  auto* below = new wxPanel(frame, wxID_ANY);
  int presses = 0;
  below->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& event) {
    ++presses;
    event.Skip();
  });
  frame->Show();
  // The frame sizes its only child to fill it, but not before the frame is laid out; waiting for
  // more than 300 pixels keeps the test from reading a rectangle that is still too small.
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return below->IsShownOnScreen() && below->GetScreenRect().width > 300; }));
  auto* tip = new CWxRibbonTooltip(frame);
  const wxRect area = below->GetScreenRect();
  tip->ShowTip(kTitle, kDescription, nullptr, {}, area.GetPosition() + wxPoint(30, 30));
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return tip->IsShownOnScreen(); }));
  // The tip may reach past the panel, so the click is aimed at the middle of the part they share.
  const wxRect covered = tip->GetScreenRect().Intersect(area);
  ASSERT_FALSE(covered.IsEmpty());
  // Let the display server map the tip before the press.
  ui::testing::PumpUntil([] { return false; }, std::chrono::milliseconds(300));
  // Real input lets the display server choose the window under the pointer. An event sent with
  // ProcessWindowEvent would skip that choice, which is what this test is about.
  wxUIActionSimulator user;
  user.MouseMove(covered.GetPosition() + wxPoint(covered.width / 2, covered.height / 2));
  user.MouseClick();
  EXPECT_TRUE(ui::testing::PumpUntil([&] { return presses == 1; })) << "the press stayed on the tip";
  tip->HideTip();
  frame->Destroy();
}
