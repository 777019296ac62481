/*
 * Runs the header, destination and picture panels on real windows and reads back pixels,
 * rectangles and events. The header is judged by its canvas; destination buttons are clicked with
 * the space key and painted into an off-screen image. The pictures are test resources: 970 is
 * green, 971 a blue 8 x 8 and 972 the link button's 4 x 5 picture. Positions are worked out from
 * the window sizes given in each test, so changing a size means changing the expected numbers.
 */
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <ui/opener.h>
#include <ui/wx_window.h>

#include "pyxtal_commons/destination_panel_view.h"
#include "pyxtal_commons/header_panel_view.h"
#include "pyxtal_commons/pyxtal_picture.h"
#include "wx_test_app.h"

namespace {

using namespace pyxtal_commons;

const wxColour kGreen(0, 255, 0);
const wxColour kBlue(0, 0, 255);

using ui::testing::PixelAt;

// A click without the mouse: the button views act on a space key that is pressed and released, so
// both events are needed.
void Space(wxWindow* window)
{
  ui::testing::SendKey(window, WXK_SPACE, wxEVT_KEY_DOWN);
  ui::testing::SendKey(window, WXK_SPACE, wxEVT_KEY_UP);
}

// The panels are children of the frame, so destroying it in TearDown removes them too.
class PanelsGui : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }
  void SetUp() override
  {
    frame = new wxFrame(nullptr, wxID_ANY, "panels", wxDefaultPosition, wxSize(500, 500));
    frame->SetBackgroundColour(*wxWHITE);
    frame->Show();
  }
  void TearDown() override { frame->Destroy(); }
  wxFrame* frame = nullptr;
};

TEST_F(PanelsGui, HeaderPaintsBackgroundLeftPictureAndRightAlignedTextIntoItsPicture)
{
  auto* header = new CHeaderPanelView(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 80));
  header->SetImages(971, 970);  // blue 8 x 8 at the left, green background
  header->SetTextColor(0xFFFFFF);
  // SetText comes after SetImages because it redraws, while loading the pictures alone leaves the
  // canvas as it was.
  header->SetText(L"Publish");
  const wxImage picture = header->GetCanvas().ConvertToImage();
  ASSERT_EQ(picture.GetWidth(), 300);

  // Centred means y = (80 - 8) / 2 = 36, so the picture covers x 10 to 17 and y 36 to 43. Its
  // first and last pixels are tested here, and the pixel just left of it must be background.
  EXPECT_EQ(PixelAt(picture, 10, 36), kBlue) << "left picture at x = 10, centred";
  EXPECT_EQ(PixelAt(picture, 17, 43), kBlue);
  EXPECT_EQ(PixelAt(picture, 9, 36), kGreen) << "background around it";
  EXPECT_EQ(PixelAt(picture, 299, 0), kGreen);
  EXPECT_EQ(PixelAt(picture, 150, 79), kGreen);

  // The extent of the text is taken from pure white pixels only; the smoothed edges of the letters
  // mix with the green and do not count.
  int leftmost = 300;
  int rightmost = -1;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 300; ++x)
      if (PixelAt(picture, x, y) == *wxWHITE) {
        leftmost = std::min(leftmost, x);
        rightmost = std::max(rightmost, x);
      }
  ASSERT_GE(rightmost, 0) << "the text is painted";
  EXPECT_GT(leftmost, 150) << "right-aligned";
  // A 20-pixel font leaves a vertical margin of about 28 pixels, so does the right margin.
  EXPECT_GT(rightmost, 300 - 40);
  // With the check above, this allows 261 to 279 for the last white pixel, around the expected 300
  // - 28 = 272.
  EXPECT_LT(rightmost, 300 - 20);
}

TEST_F(PanelsGui, HeaderGradientRunsFromTheDialogsColourDownToThePanelsOwn)
{
  auto* header = new CHeaderPanelView(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 80));
  // The setter takes red in the lowest byte: 0x92 is 146, 0x40 is 64, 0x15 is 21. The second
  // colour is read back as ARGB with red in bits 16 to 23, which is why it is unpacked the other
  // way round below.
  header->Panel().SetFirstGradientColor(0x154092);  // RGB(146,64,21)
  header->Redraw();
  const wxImage picture = header->GetCanvas().ConvertToImage();
  const ARGB second = header->Panel().GetSecondGradientColor();
  // The first and last rows need not hit the end colours exactly, so each channel may be off by 4.
  const auto near = [](const wxColour& a, const wxColour& b) {
    return std::abs(a.Red() - b.Red()) <= 4 && std::abs(a.Green() - b.Green()) <= 4 && std::abs(a.Blue() - b.Blue()) <= 4;
  };
  // No pictures are loaded, so nothing covers the gradient. Equal results in three columns show
  // that it changes from top to bottom only.
  for (const int x : {0, 150, 299}) {
    EXPECT_TRUE(near(PixelAt(picture, x, 0), wxColour(146, 64, 21))) << x;
    EXPECT_TRUE(near(PixelAt(picture, x, 79), wxColour((second >> 16) & 0xFF, (second >> 8) & 0xFF, second & 0xFF))) << x;
  }
}

TEST_F(PanelsGui, HeaderLinkButtonStandsWhereToldAndOpensTheLink)
{
  ui::CFakeOpener opener;
  // With the fake in place the link is recorded together with its owner window and no browser
  // starts.
  ui::CScopedInstall<ui::IOpener> install(opener);
  auto* header = new CHeaderPanelView(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 80));
  header->SetLinkButton(L"https://example.org/info", L"200,10", 972, -1, -1, true);
  auto* link = header->GetLinkButton();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetPosition(), wxPoint(200, 10));
  // The size is that of picture 972, as the call gives none.
  EXPECT_EQ(link->GetSize(), wxSize(4, 5));
  Space(link);
  ASSERT_EQ(opener.Opened().size(), 1u);
  EXPECT_EQ(opener.Opened()[0], L"https://example.org/info");
  // The owner handed over is the header, not the small button that was clicked.
  EXPECT_EQ(opener.Owners()[0], ui::ToHwnd(header));
}

TEST_F(PanelsGui, DestinationButtonsMoveWithTheSelectionAndUserClicksNotifyTheParent)
{
  auto* panel = new CDestinationPanelView(frame, 55, wxPoint(0, 0), wxSize(200, 400));
  panel->SetFrameColors(0xFFFFFF, 0x000000);
  panel->SetButtonImages(970, -1);
  for (int i = 0; i < 3; ++i) {
    CDestinationButtonView* button = panel->AddButton();
    // Identifiers 10, 11 and 12 differ from the indexes, so the handler below can tell one from
    // the other.
    button->SetId(10 + i);
    button->SetText(L"Destination");
  }
  int notices = 0;
  // Bound at the frame, not at the panel, so the test also shows that the event travels up. The
  // handler runs inside the click and must already see the new selection.
  frame->Bind(wxEVT_DESTINATION_CHANGED, [&](wxCommandEvent& e) {
    ++notices;
    EXPECT_EQ(e.GetId(), 55);
    EXPECT_EQ(panel->GetButtonId(panel->GetSelectedIndex()), 12);
  });
  // The first button is selected from the start: wider and further left, but ending at 200 like
  // the others. Each row is 60 pixels high.
  EXPECT_EQ(panel->GetButtonView(0)->GetRect(), wxRect(30, 0, 170, 60));
  EXPECT_EQ(panel->GetButtonView(1)->GetRect(), wxRect(50, 60, 150, 60));
  EXPECT_EQ(panel->GetButtonView(2)->GetRect(), wxRect(50, 120, 150, 60));

  Space(panel->GetButtonView(2));
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(panel->GetSelectedIndex(), 2);
  EXPECT_EQ(panel->GetButtonView(2)->GetRect(), wxRect(30, 120, 170, 60));
  EXPECT_EQ(panel->GetButtonView(0)->GetRect(), wxRect(50, 0, 150, 60));
  Space(panel->GetButtonView(2));
  panel->SelectButton(0);
  EXPECT_EQ(notices, 1) << "the selected button and a selection by code send nothing";
}

TEST_F(PanelsGui, DestinationButtonsPaintTheirPictureFrameAndSelectedSurface)
{
  auto* panel = new CDestinationPanelView(frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 400));
  panel->SetFrameColors(0xFFFFFF, 0x000000);
  panel->SetButtonImages(970, -1);  // green, stretched over the button
  panel->AddButton();
  panel->AddButton();
  panel->AddButton();
  // Calls Render on the view directly, so the result does not depend on when the toolkit paints or
  // on what covers the window.
  auto paint = [&](int index) {
    CDestinationButtonView* view = panel->GetButtonView(index);
    return ui::testing::PaintOffscreen(view, [&](wxDC& dc) { view->Render(dc); });
  };
  const wxImage selected = paint(0);
  EXPECT_EQ(PixelAt(selected, 85, 30), wxColour(0xB4, 0xB4, 0xB4)) << "no themes: the background colour";
  // Column 169 is the last one of the 170-pixel selected button, which is open towards the page;
  // button 1 below does have an edge there, at 149.
  EXPECT_EQ(PixelAt(selected, 169, 30), wxColour(0xB4, 0xB4, 0xB4)) << "no right edge";
  EXPECT_EQ(PixelAt(selected, 0, 30), *wxBLACK);

  // Button 1 lies directly below the selected button 0, and this is what marks it.
  const wxImage marked = paint(1);
  EXPECT_EQ(PixelAt(marked, 75, 30), kGreen);
  EXPECT_EQ(PixelAt(marked, 149, 30), *wxBLACK) << "right edge";
  EXPECT_EQ(PixelAt(marked, 75, 0), *wxBLACK) << "marked: top edge in the second colour";
  EXPECT_EQ(PixelAt(marked, 75, 59), *wxBLACK);

  // Button 2 does not touch the selected button, so its top edge keeps the first frame colour,
  // white.
  const wxImage plain = paint(2);
  EXPECT_EQ(PixelAt(plain, 75, 0), *wxWHITE) << "top edge in the first colour";
}

TEST_F(PanelsGui, PictureCanvasIsRemadeEmptyAtEachSizeChange)
{
  auto* picture = new CPyxtalPicture(frame, wxID_ANY, wxPoint(0, 0), wxSize(10, 10));
  // Called by hand so that the test does not rely on a size event having arrived since the window
  // was made.
  picture->RecreateCanvas();
  ASSERT_TRUE(picture->GetCanvas().IsOk());
  EXPECT_EQ(picture->GetCanvas().GetSize(), picture->GetClientSize());
  picture->ReleaseCanvas();
  EXPECT_FALSE(picture->GetCanvas().IsOk());
  picture->SetSize(25, 15);
  // The toolkit may deliver its own size event only later, so one is sent here and handled before
  // the check.
  wxSizeEvent size(wxSize(25, 15));
  picture->ProcessWindowEvent(size);
  EXPECT_EQ(picture->GetCanvas().GetSize(), picture->GetClientSize());
}

}  // namespace
