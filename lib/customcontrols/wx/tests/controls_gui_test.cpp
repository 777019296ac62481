/*
 * Drives the real views inside a live frame and checks them mostly by pixels: a view is rendered
 * into an off-screen image, and single points or colour counts are compared. State is changed
 * either through the rules object the test shares with the view or by events sent to the window.
 * The link opener and the clipboard are replaced through scoped installs, which limits them to one
 * test.
 */
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <functional>

#include <kmtutils/clipboard.h>
#include <ui/opener.h>
#include <ui/wx_ui.h>

#include "customcontrols/ax_window_ex_view.h"
#include "customcontrols/custom_button_view.h"
#include "customcontrols/filtered_edit_view.h"
#include "customcontrols/hyperlink_view.h"
#include "customcontrols/picture_box.h"
#include "customcontrols/resource_picture.h"
#include "wx_test_app.h"

namespace {

using namespace customcontrols;

// A bitmap of one colour, so that a single pixel tells which picture was drawn.
wxBitmap Solid(int w, int h, const wxColour& colour)
{
  wxImage image(w, h);
  image.SetRGB(wxRect(0, 0, w, h), colour.Red(), colour.Green(), colour.Blue());
  return wxBitmap(image);
}

using ui::testing::CountPixels;
using ui::testing::PixelAt;

wxImage Paint(wxWindow* window, const std::function<void(wxDC&)>& render)
{
  return ui::testing::PaintOffscreen(window, render);
}

void Press(wxWindow* window, int keyCode, wxEventType type) { ui::testing::SendKey(window, keyCode, type); }

// Gives each test a fresh white frame. Views are created with plain new because the frame owns its
// children and destroys them with itself; white is also what Render puts under a button or link.
class ControlsGui : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }
  void SetUp() override
  {
    frame = new wxFrame(nullptr, wxID_ANY, "controls", wxDefaultPosition, wxSize(400, 300));
    frame->SetBackgroundColour(*wxWHITE);
    frame->Show();
  }
  void TearDown() override { frame->Destroy(); }
  wxFrame* frame = nullptr;
};

const wxColour kRed(255, 0, 0);
const wxColour kGreen(0, 255, 0);
const wxColour kBlue(0, 0, 255);
const wxColour kPurple(128, 0, 128);

TEST_F(ControlsGui, PictureButtonPaintsTheFaceOfItsState)
{
  auto rules = std::make_shared<CCustomButton>(true);
  auto* button = new CCustomButtonView(frame, wxID_ANY, rules, wxPoint(0, 0), wxSize(40, 20));
  const wxColour grey(128, 128, 128);
  // The pressed picture is left out on purpose, to reach the shifted normal face below.
  button->SetImages(20, 10, Solid(20, 10, kRed), Solid(20, 10, kGreen), wxNullBitmap, Solid(20, 10, grey));
  auto render = [&] { return Paint(button, [&](wxDC& dc) { button->Render(dc); }); };

  // The picture is centred: columns 10 to 29, rows 5 to 14.
  wxImage image = render();
  EXPECT_EQ(PixelAt(image, 10, 5), kRed);
  EXPECT_EQ(PixelAt(image, 30, 15), *wxWHITE);
  // The rules are called directly, so no real pointer is needed; render then draws whatever face
  // they now choose.
  rules->OnMouseMove(true, false);
  EXPECT_EQ(PixelAt(render(), 20, 10), kGreen) << "hot";
  rules->OnLButtonDown(true);
  image = render();
  EXPECT_EQ(PixelAt(image, 10, 5), *wxWHITE) << "pressed without a picture: the normal one shifted";
  // Unshifted, the picture ends at column 29 and row 14, so red at (30, 15) proves that it moved
  // right and down.
  EXPECT_EQ(PixelAt(image, 30, 15), kRed);
  // Ends the press before the button is disabled.
  rules->OnCaptureChanged();
  button->Disable();
  EXPECT_EQ(PixelAt(render(), 20, 10), grey);
}

TEST_F(ControlsGui, SpaceBarClicksAndTextButtonDrawsItsTextColour)
{
  auto rules = std::make_shared<CCustomButtonEx>();
  auto* button = new CCustomButtonExView(frame, 77, rules, wxPoint(0, 30), wxSize(200, 40));
  // The font size must be set before the first paint, when the view builds its fonts.
  rules->SetFontSize(24);
  rules->SetTextColor(0x0000FF);  // red, as COLORREF
  rules->SetFlat(true);
  button->SetText(L"MMMM");
  int clicks = 0;
  frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { clicks += e.GetId() == 77; });

  const wxImage image = Paint(button, [&](wxDC& dc) { button->Render(dc); });
  // Smoothed glyph edges blend with the background, so the test asks for a minimum of pure red
  // pixels, not an exact count.
  EXPECT_GT(CountPixels(image, kRed), 20);

  // The key going down must not click yet; the click belongs to the release.
  Press(button, WXK_SPACE, wxEVT_KEY_DOWN);
  EXPECT_EQ(clicks, 0);
  Press(button, WXK_SPACE, wxEVT_KEY_UP);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsGui, PicturesFromPngResourcesAndTheirGreyCopy)
{
  EXPECT_FALSE(LoadResourcePicture(961).IsOk()) << "no picture";
  EXPECT_FALSE(LoadResourcePicture(12345).IsOk()) << "no resource";
  auto rules = std::make_shared<CCustomButtonEx>();
  auto* button = new CCustomButtonExView(frame, wxID_ANY, rules, wxPoint(0, 80), wxSize(8, 6));
  button->LoadImages(960, -1, -1);
  EXPECT_EQ(rules->GetPictureWidth(), 4);
  EXPECT_EQ(rules->GetPictureHeight(), 2);
  // The 4 x 2 picture centred in 8 x 6 starts at (2, 2), so (3, 2) lies inside it.
  EXPECT_EQ(PixelAt(Paint(button, [&](wxDC& dc) { button->Render(dc); }), 3, 2), kRed);
  button->Disable();
  const wxColour disabled = PixelAt(Paint(button, [&](wxDC& dc) { button->Render(dc); }), 3, 2);
  EXPECT_NE(disabled, kRed);
  // Pure red has 255 against 0 in these two channels; equal values show that the colour is gone.
  EXPECT_EQ(disabled.Red(), disabled.Green()) << "a grey copy";
}

TEST_F(ControlsGui, HyperLinkTurnsPurpleOnlyAfterASuccessfulActivation)
{
  // Runs once with an opener that fails and once with one that succeeds; the link must be
  // activated in both, but change colour in the second alone.
  for (const bool opens : {false, true}) {
    SCOPED_TRACE(opens);
    ui::CFakeOpener opener(opens);
    ui::CScopedInstall<ui::IOpener> install(opener);
    auto link = std::make_shared<CHyperLink>();
    auto* view = new CHyperLinkView(frame, wxID_ANY, "Visit the site", link, L"https://example.org/", wxPoint(0, 100));
    view->SetFont(wxFont(wxFontInfo(20).Bold()));
    // The constructor sized the view for the default font, so it is fitted again after the font
    // change. Large bold letters give enough unblended pixels to count.
    view->SetSize(view->GetBestSize());
    auto render = [&] { return Paint(view, [&](wxDC& dc) { view->Render(dc); }); };

    wxImage image = render();
    EXPECT_GT(CountPixels(image, kBlue), 10);
    EXPECT_EQ(CountPixels(image, kPurple), 0);

    Press(view, WXK_SPACE, wxEVT_KEY_UP);
    ASSERT_EQ(opener.Opened().size(), 1u);
    image = render();
    // Comparing with opens covers both runs: purple appears and blue vanishes exactly when the
    // opener succeeded.
    EXPECT_EQ(CountPixels(image, kPurple) > 10, opens);
    EXPECT_EQ(CountPixels(image, kBlue) == 0, opens);
    view->Destroy();
  }
}

TEST_F(ControlsGui, FilteredEditDropsForbiddenTypedCharactersAndFiltersARealPaste)
{
  ui::CWxClipboard desktop;
  ui::CScopedInstall<ui::IClipboard> install(desktop);
  auto* edit = new CFilteredEditView(frame, wxID_ANY, "", wxPoint(0, 150), wxSize(200, 30));
  edit->SetForbiddenChars(L"<>|?*\\/:\"");

  // A skipped event is one the view lets through to the text field. Backspace arrives as a
  // character too and must pass.
  for (const auto& [ch, passes] : {std::pair{L'a', true}, {L'<', false}, {L':', false}, {L'\b', true}}) {
    wxKeyEvent key(wxEVT_CHAR);
    key.m_uniChar = ch;
    key.m_keyCode = ch;
    edit->ProcessWindowEvent(key);
    EXPECT_EQ(key.GetSkipped(), passes) << static_cast<int>(ch);
  }

  kmtutils::CClipboard clipboard;
  ASSERT_TRUE(clipboard.SetText(ui::CF_UNICODETEXT, L"my:quiz<1>?.quiz", true));
  edit->ChangeValue("x");
  // The paste goes in at the insertion point, after the x. The text loses its colon, both angle
  // brackets and the question mark, which leaves myquiz1.quiz.
  edit->SetInsertionPointEnd();
  wxClipboardTextEvent paste(wxEVT_TEXT_PASTE, edit->GetId());
  paste.SetEventObject(edit);
  edit->ProcessWindowEvent(paste);
  EXPECT_EQ(edit->GetValue(), "xmyquiz1.quiz");
}

TEST_F(ControlsGui, PictureBoxKeepsItsPictureInTheTopLeftWhenResized)
{
  struct Case {
    wxSize to;
    wxSize canvas;
    bool blackAt11;  // the grown part, outside the old 10 x 10 picture
  };
  const Case cases[] = {
      {{30, 20}, {30, 20}, true},
      {{0, 0}, {1, 1}, false},
      {{5, 0}, {5, 1}, false},
      {{10, 12}, {10, 12}, false},
  };
  // The cases cover growing, shrinking to nothing, a single zero side, where 5 x 0 gives a 5 x 1
  // canvas, and growth in height alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.to.x << "x" << c.to.y);
    auto* box = new CPictureBox(frame, wxID_ANY, wxPoint(0, 200), wxSize(10, 10));
    {
      // The inner scope ends the memory DC before the resize, because a bitmap must not stay
      // selected in one DC while another uses it.
      wxMemoryDC dc(box->GetCanvas());
      dc.SetBackground(wxBrush(kRed));
      dc.Clear();
    }
    box->SetSize(c.to);
    // Sent by hand so that the check does not depend on when the toolkit delivers its own size
    // event.
    wxSizeEvent size(c.to);
    box->ProcessWindowEvent(size);
    const wxImage canvas = box->GetCanvas().ConvertToImage();
    EXPECT_EQ(canvas.GetWidth(), c.canvas.x);
    EXPECT_EQ(canvas.GetHeight(), c.canvas.y);
    EXPECT_EQ(PixelAt(canvas, 0, 0), kRed);
    // The last pixel is red just when the canvas fits in the old 10 x 10: true for 5 x 1, false
    // for 10 x 12, whose row 11 is new.
    EXPECT_EQ(PixelAt(canvas, c.canvas.x - 1, c.canvas.y - 1) == kRed, c.canvas.x <= 10 && c.canvas.y <= 10);
    if (c.blackAt11) {
      EXPECT_EQ(PixelAt(canvas, 9, 9), kRed);
      EXPECT_EQ(PixelAt(canvas, 20, 15), *wxBLACK);
    }
    box->Destroy();
  }
}

TEST_F(ControlsGui, PageHostDrawsItsOnePixelFrameAroundTheHostedView)
{
  // COLORREF keeps red in the low byte: 0x91 is 145, 0x92 is 146 and 0x88 is 136.
  const COLORREF frameColor = 0x889291;  // RGB(145, 146, 136)
  auto* host = new CAxWindowExView(frame, wxID_ANY, frameColor, wxPoint(0, 0), wxSize(60, 40));
  auto* hosted = new wxWindow(host, wxID_ANY);
  host->SetHosted(hosted);
  // One pixel is taken from each side: 60 x 40 leaves 58 x 38 at (1, 1).
  EXPECT_EQ(hosted->GetRect(), wxRect(1, 1, 58, 38));
  host->SetSize(80, 50);
  EXPECT_EQ(hosted->GetRect(), wxRect(1, 1, 78, 48)) << "refitted on resize";

  const wxColour expected(145, 146, 136);
  const wxImage image = Paint(host, [&](wxDC& dc) {
    // Render draws the frame alone, so the interior needs a known colour for the checks below.
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    host->Render(dc);
  });
  for (const wxPoint corner : {wxPoint(0, 0), wxPoint(79, 0), wxPoint(0, 49), wxPoint(79, 49), wxPoint(40, 0)})
    EXPECT_EQ(PixelAt(image, corner.x, corner.y), expected) << corner.x << "," << corner.y;
  EXPECT_EQ(PixelAt(image, 1, 1), *wxWHITE) << "one pixel wide";
  // Two full rows of 80 and two columns of 48, as the corners already belong to the rows: 256
  // pixels.
  EXPECT_EQ(CountPixels(image, expected), 2 * 80 + 2 * 48);
}

}  // namespace
