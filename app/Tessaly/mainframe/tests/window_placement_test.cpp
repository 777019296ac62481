// Where the main window opens: the saved placement in the user's registry, fitted to the
// screens present, and the first start's size and place.
#include <gtest/gtest.h>

#include <cwchar>
#include <ostream>

#include <kmtutils/reg_key.h>
#include <testsupport/scratch_hives.h>

#include "mainframe/window_placement.h"

namespace mainframe {

// gtest finds PrintTo through the namespace of its argument, so these overloads stand in mainframe
// itself, outside the unnamed namespace. Failures then show readable rectangles instead of raw
// bytes.
void PrintTo(const ScreenRect& r, std::ostream* out) { *out << r.x << "," << r.y << " " << r.width << "x" << r.height; }
void PrintTo(const WindowPlacement& p, std::ostream* out)
{
  PrintTo(p.normal, out);
  *out << (p.maximized ? " maximised" : "") << (p.ribbonMinimized ? " ribbon minimised" : "");
}

namespace {

constexpr ScreenRect kLaptop{0, 0, 1366, 768};
// A second screen right of a first, the first with a panel of 32 pixels at its top.
const std::vector<ScreenRect> kTwoScreens{{0, 32, 1920, 1048}, {1920, 0, 1280, 1024}};

TEST(WindowPlacement, ASavedRectangleIsFittedToTheScreensPresent)
{
  struct Case {
    const char* what;
    ScreenRect saved;
    std::vector<ScreenRect> screens;
    ScreenRect opened;
  };
  // Where a window reaches over two screens, the overlap decides: from 1700 to 2500 it covers 220
  // columns of the first and 580 of the second, so it moves to 1920. Otherwise the position is
  // pulled in just far enough. On the laptop, 1366 - 800 = 566 and 768 - 600 = 168.
  const Case cases[] = {
      {"inside one screen it stays", {100, 80, 900, 600}, {kLaptop}, {100, 80, 900, 600}},
      {"on the second screen it stays there", {2100, 100, 800, 600}, kTwoScreens, {2100, 100, 800, 600}},
      {"across both it goes to the one it covers most", {1700, 100, 800, 600}, kTwoScreens, {1920, 100, 800, 600}},
      {"a screen since unplugged: to the nearest", {3500, 300, 800, 600}, {kLaptop}, {566, 168, 800, 600}},
      {"far off to the left and above", {-5000, -4000, 800, 600}, {kLaptop}, {0, 0, 800, 600}},
      {"under the top panel it moves below it", {50, 0, 800, 600}, kTwoScreens, {50, 32, 800, 600}},
      {"hanging off the bottom right", {1000, 500, 800, 600}, {kLaptop}, {566, 168, 800, 600}},
      {"larger than the screen it shrinks to it", {-20, -20, 2560, 1440}, {kLaptop}, {0, 0, 1366, 768}},
      {"a work area that does not start at 0", {0, 0, 400, 300}, {{-1280, 200, 1280, 1024}}, {-400, 200, 400, 300}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitToScreens(c.saved, c.screens), c.opened) << c.what;
}

TEST(WindowPlacement, FittingNeverGoesBelowTheMinimumSizeAndKeepsTheTitleBarOnScreen)
{
  // A screen smaller than the editor's minimum: the window keeps its minimum, its top left
  // corner on the screen.
  EXPECT_EQ(FitToScreens({300, 200, 900, 700}, {{0, 0, 800, 600}}, 820, 640), (ScreenRect{0, 0, 820, 640}));
  // The saved size is first raised to the minimum of 820 by 640. That is larger than the screen,
  // so the top left corner wins and the window runs over the right and bottom edges.
  EXPECT_EQ(FitToScreens({300, 200, 500, 400}, {{0, 0, 800, 600}}, 820, 640), (ScreenRect{0, 0, 820, 640}));
  // Without any screen to fit to, the saved rectangle is all there is.
  EXPECT_EQ(FitToScreens({-9000, 5, 10, 10}, {}), (ScreenRect{-9000, 5, 10, 10}));
}

TEST(WindowPlacement, AFirstStartFitsTheScreenAndIsCentred)
{
  struct Case {
    const char* what;
    ScreenRect workArea;
    int minimumWidth;
    int minimumHeight;
    ScreenRect opened;
  };
  // The size is the smaller of 1024 by 720 and nine tenths of the work area, raised to the
  // minimum. On 1024 by 600 that gives 921 by 540 at (1024 - 921) / 2 = 51, rounded down, and 30.
  // A minimum height of 580 changes the top to (600 - 580) / 2 = 10. The work area's own origin is
  // added: 32 + (1048 - 720) / 2 = 196.
  const Case cases[] = {
      {"a large screen: the preferred size, centred", {0, 0, 1920, 1080}, 0, 0, {448, 180, 1024, 720}},
      {"a work area below a panel", {0, 32, 1920, 1048}, 0, 0, {448, 196, 1024, 720}},
      {"a small screen: nine tenths of it", {0, 0, 1024, 600}, 0, 0, {51, 30, 921, 540}},
      {"a small screen and the editor's minimum", {0, 0, 1024, 600}, 780, 580, {51, 10, 921, 580}},
      {"smaller than the minimum: the minimum at the corner", {0, 0, 640, 480}, 780, 580, {0, 0, 780, 580}},
      {"the second screen", {1920, 0, 1280, 1024}, 0, 0, {2048, 152, 1024, 720}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FirstStartRect(c.workArea, c.minimumWidth, c.minimumHeight), c.opened) << c.what;
}

TEST(WindowPlacement, TheTextHoldsSixNumbersAndAnythingElseReadsAsNone)
{
  const WindowPlacement placement{{-1280, 40, 1100, 800}, true, true};
  // The order is left, top, width, height, maximised, ribbon minimised, with the two flags as 0 or
  // 1.
  EXPECT_EQ(FormatWindowPlacement(placement), L"-1280,40,1100,800,1,1");
  EXPECT_EQ(ParseWindowPlacement(FormatWindowPlacement(placement)), placement);
  EXPECT_EQ(ParseWindowPlacement(L"10,20,300,200,0,0"), (WindowPlacement{{10, 20, 300, 200}, false, false}));
  // Spaces before a number are accepted; in the list below, text after one, as in "300px", is not.
  EXPECT_EQ(ParseWindowPlacement(L" 10, 20, 300, 200, 0, 1"), (WindowPlacement{{10, 20, 300, 200}, false, true}));
  // The refused texts cover a wrong count, an empty or non-numeric field, a width or height not
  // above zero, and numbers that are too large.
  for (const wchar_t* bad : {L"", L"10,20,300,200", L"10,20,300,200,0,0,0", L"10,20,0,200,0,0", L"10,20,300,-5,0,0",
                             L"10,20,300px,200,0,0", L"10,,300,200,0,0", L"a,b,c,d,e,f", L"0,0,200000,100,0,0",
                             L"999999,0,300,200,0,0"})
    EXPECT_FALSE(ParseWindowPlacement(bad)) << "\"" << std::string(bad, bad + wcslen(bad)) << "\"";
}

TEST(WindowPlacement, ItIsKeptInTheUsersRegistry)
{
  testsupport::ScratchHives hives;
  EXPECT_FALSE(LoadWindowPlacement()) << "nothing saved yet";
  // The two flags differ, so writing or reading them in swapped order would be noticed.
  const WindowPlacement placement{{120, 90, 1000, 700}, false, true};
  ASSERT_TRUE(SaveWindowPlacement(placement));
  EXPECT_EQ(LoadWindowPlacement(), placement);
  kmtutils::reg_key key;
  // The path is written out instead of taken from GetWindowPlacementKey, so a changed key, which
  // would lose users' saved placements, fails here.
  ASSERT_EQ(key.Open(kmtutils::HKEY_CURRENT_USER, L"Software\\Torvane\\Free Examora 6\\Preferences\\Workspace\\WindowPlacement",
                     kmtutils::KEY_READ),
            0);
  EXPECT_EQ(key.GetStringValue(L"MainWindow", L""), L"120,90,1000,700,0,1");
  // A damaged value is no placement: the window then opens as at a first start.
  ASSERT_EQ(key.Create(kmtutils::HKEY_CURRENT_USER, GetWindowPlacementKey(), kmtutils::KEY_WRITE), 0);
  ASSERT_TRUE(key.SetStringValue(L"120,90", L"MainWindow"));
  // Two numbers instead of six do not parse, so loading gives the same empty result as before the
  // first save.
  EXPECT_FALSE(LoadWindowPlacement());
}

}  // namespace
}  // namespace mainframe
