/*
 * Checks the about dialog's text, geometry, links and commands without a real window. The fixture
 * pins the web settings and installs a recording opener, so a test clicks a point or sends a
 * command and then reads which address was opened and for which owner. Expected places are literal
 * pixel values, and both the edition's dialog and its base class are covered where they differ.
 */
#include "shell/about_dlg.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include <kmtutils/product_web_settings.h>
#include <kmtutils/reg_key.h>
#include <ui/installed.h>
#include <ui/opener.h>
#include <win32/constants.h>

#include "testsupport/scratch_hives.h"
#include "map_translator.h"
#include "pinned_product_web.h"

namespace {

// A pinned web host, installation id and opener; the test program carries the version record
// 6.2.0.3812.
class AboutDlg : public ::testing::Test {
protected:
  // The three follow-us pages differ so that a test can tell which command opened which one.
  void SetUp() override
  {
    PinProductWeb([](kmtutils::ProductWebSettings& settings) {
      settings.follow_us_pages = {L"https://one.example/p", L"https://two.example/p", L"https://three.example/p"};
      settings.support_email = L"help@example.test";
    });
  }
  // The settings are global to the process, so they are reset to keep the pinned values out of
  // other tests.
  void TearDown() override { kmtutils::ResetProductWebSettings(); }

  testsupport::ScratchHives hives_;
  ui::CFakeOpener opener_;
  // Declared after opener_, so it is destroyed first and the fake is uninstalled while it still
  // exists.
  ui::CScopedInstall<ui::IOpener> installOpener_{opener_};
  CMapTranslator translator_{{{L"IDS_PYXTAL_VERSION", L"{PRODUCT} {VERSION} (build {BUILD})"},
                                             {L"IDS_ABOUT_SUPPORT_SUBJECT", L"Help & advice?"},
                                             {L"IDS_FOLLOW_US", L"Folgen Sie uns:"}}};
  // A made-up handle that the tests only pass along and compare.
  const ui::HWND owner_ = reinterpret_cast<ui::HWND>(0x1234);
};

TEST_F(AboutDlg, VersionLineFromTheVersionRecordAtItsStringPosition)
{
  CAboutDlgFree dialog(&translator_);
  dialog.Init();
  // The record's first three numbers fill {VERSION} and the fourth fills {BUILD}, so 6.2.0.3812
  // reads as 6.2.0 and 3812.
  EXPECT_EQ(dialog.GetVersionLine(), L"Free Examora 6.2.0 (build 3812)");
  EXPECT_EQ(dialog.GetVersionPosition(), (Point{118, 143}));
}

TEST_F(AboutDlg, VersionFieldsAreFilledOnceAndAVersionWithoutBuildKeepsItsText)
{
  struct Case {
    std::wstring text;
    std::wstring version;
    std::wstring line;
  };
  // The rows cover a field used twice, an empty version, which leaves {BUILD} empty, and a text
  // with no fields, which passes through unchanged.
  const Case cases[] = {
      {L"{PRODUCT} {VERSION} (build {BUILD})", L"6.2.0.3812", L"Free Examora 6.2.0 (build 3812)"},
      {L"v{VERSION}/{VERSION}", L"7.0.1.2", L"v7.0.1/7.0.1"},
      {L"{BUILD}", L"", L""},
      {L"No fields", L"6.2.0.3812", L"No fields"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CAboutDlg::MakeVersionLine(c.text, L"Free Examora", c.version), c.line);
}

// The company's area shows its address as the author would type it.
TEST(AboutDlgLinkText, TheHostOfAWebAddressAndTheAddressOfAMailLink)
{
  // Scheme, path, query and fragment are dropped from web addresses, and a mail link loses its
  // scheme and subject. Text without a scheme is returned as it is.
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"https://www.torvane.com?uid=ab12", L"www.torvane.com"},
      {L"https://www.torvane.com/about/?uid=ab12", L"www.torvane.com"},
      {L"http://example.test#top", L"example.test"},
      {L"mailto:help@example.test?subject=Help", L"help@example.test"},
      {L"www.plain.example", L"www.plain.example"},
      {L"", L""},
  };
  for (const auto& [url, text] : cases)
    EXPECT_EQ(CAboutDlg::LinkText(url), text) << std::string(url.begin(), url.end());
}

TEST_F(AboutDlg, CompanyLinkIsHitInsideItsRectangleOnly)
{
  CAboutDlgFree dialog(&translator_);
  dialog.Init();
  struct Case {
    Point point;
    bool hit;
  };
  // The points probe the edges: x 117 and 238 hit while 116 and 239 miss, and y 190 hits while 191
  // misses. Right and bottom are thus exclusive.
  const Case cases[] = {
      {{117, 179}, true}, {{238, 190}, true}, {{239, 185}, false}, {{117, 191}, false}, {{116, 185}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    // Moving only reports the hit; the count of two openings below shows that just the two button
    // presses opened the page.
    EXPECT_EQ(dialog.OnMouseMove(c.point), c.hit);
    EXPECT_EQ(dialog.OnLButtonDown(c.point, owner_), c.hit);
  }
  // Two hits opened the home page with the installation's id.
  ASSERT_EQ(opener_.Opened().size(), 2u);
  EXPECT_EQ(opener_.Opened()[0], L"https://web.example.test?uid=examorafree;6.2.0.3812;id-7");
  EXPECT_EQ(opener_.Owners()[0], owner_);
}

TEST_F(AboutDlg, CommandsEndTheDialogOrOpenTheirPages)
{
  CAboutDlgFree dialog(&translator_);
  struct Case {
    int command;
    bool handled;
    int endCode;
    std::wstring opened;
  };
  // Page commands run downwards against the list: 38072 opens the first page and 38070 the third.
  // They set the end code to 0, OK and Cancel set 1 and 2, and an unknown command leaves the
  // preset -5 alone.
  const Case cases[] = {
      {38072, true, 0, L"https://one.example/p"}, {38071, true, 0, L"https://two.example/p"},
      {38070, true, 0, L"https://three.example/p"}, {win32::IDOK, true, 1, L""},
      {win32::IDCANCEL, true, 2, L""},           {38073, false, -5, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // The opener keeps its record through the loop, so each case compares against the count before
    // it.
    const std::size_t before = opener_.Opened().size();
    int endCode = -5;
    EXPECT_EQ(dialog.OnCommand(c.command, owner_, endCode), c.handled);
    EXPECT_EQ(endCode, c.endCode);
    if (c.opened.empty()) {
      EXPECT_EQ(opener_.Opened().size(), before);
    } else {
      ASSERT_EQ(opener_.Opened().size(), before + 1);
      EXPECT_EQ(opener_.Opened().back(), c.opened);
    }
  }
  // The base dialog has no follow-us row.
  CAboutDlg& base = dialog;
  int endCode = -5;
  // The qualified name bypasses virtual dispatch and runs the base version on the same object.
  EXPECT_FALSE(base.CAboutDlg::OnCommand(38072, owner_, endCode));
}

TEST_F(AboutDlg, CloseButtonPlaces)
{
  const CAboutDlg::LinkArea* none = nullptr;
  CAboutDlgFree free(&translator_);
  const Rect close{10, 10, 235, 33};  // 225 x 23
  // The edition's: left edge at -35, bottom 18 above the client's bottom.
  EXPECT_EQ(free.PlaceButtons(close, 561, 371), (Rect{-35, 330, 190, 353}));
  // The base: 30 pixels from the right and bottom edges.
  EXPECT_EQ(free.CAboutDlg::PlaceButtons(close, 561, 371), (Rect{306, 318, 531, 341}));
  // The sample is the button's middle, rounded down: (-35 + 190) / 2 = 77.5 gives 77, and (330 +
  // 353) / 2 = 341.5 gives 341.
  EXPECT_EQ(CAboutDlg::CloseColorSample(Rect{-35, 330, 190, 353}), (Point{77, 341}));
  ASSERT_EQ(CAboutDlg::AlignRules().size(), 1u);
  EXPECT_EQ(CAboutDlg::AlignRules()[0].control, 1);
  EXPECT_EQ(CAboutDlg::AlignRules()[0].reference, 0);
  EXPECT_EQ(CAboutDlg::AlignRules()[0].anchor, pyxtal_commons::kAlignRight);
  EXPECT_EQ(free.HitTest({0, 0}), none) << "no area before Init";
}

TEST_F(AboutDlg, FollowUsTextEndsLeftOfTheFirstIcon)
{
  CAboutDlgFree dialog(&translator_);
  EXPECT_EQ(dialog.GetFollowUsText(), L"Folgen Sie uns:");
  EXPECT_EQ(CAboutDlgFree::FollowUsTextAnchor(), (Point{445, 335}));
  EXPECT_EQ(CAboutDlgFree::kFollowUs[0].command, 38072);
}

TEST_F(AboutDlg, SupportMailEncodesSubjectAndBody)
{
  CAboutDlgFree dialog(&translator_);
  dialog.AddSupportMailLink();
  // Init is not called here, so the mail link is the only area.
  ASSERT_EQ(dialog.GetLinkAreas().size(), 1u);
  const auto& area = dialog.GetLinkAreas()[0];
  EXPECT_EQ(area.rect, (Rect{224, 279, 365, 291}));
  // Characters with a meaning in a mail address must be escaped: the subject's ampersand becomes
  // %26 and would otherwise start a new field. Line breaks in the body are sent as %0D%0A.
  EXPECT_EQ(area.url,
            L"mailto:help@example.test?subject=Help%20%26%20advice%3F&body=Dear%20Torvane%20Support%2C"
            L"%0D%0A%0D%0A%0D%0A%0D%0A---%0D%0AKind%20regards%2C%20%0D%0AYour%20Customer.");
  // The point lies inside the rectangle checked above, so the click must open exactly that
  // address.
  EXPECT_TRUE(dialog.OnLButtonDown({300, 285}, owner_));
  ASSERT_EQ(opener_.Opened().size(), 1u);
  EXPECT_EQ(opener_.Opened()[0], area.url);
}

}  // namespace
