/*
 * Tests the account address dialog and the manage dialog without real windows. Fakes implement the
 * view interfaces, the test calls the dialog's handlers directly and then reads what the dialog
 * wrote into the fake. The first dialog depends on global service settings, so its fixture sets
 * and resets them around each test. The second also measures the button texts through an installed
 * fake metrics object, which has to know them before OnInitDialog runs.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include <libtvonline/account_dialogs.h>
#include <libtvonline/account_url.h>
#include <ui/fake_text_metrics.h>
#include <win32/constants.h>

namespace {

using namespace libtvonline;

class FakeUrlView : public IEnterAccountUrlView {
public:
  // Starts as true, so the check after OnInitDialog passes only if the dialog has disabled the
  // button itself.
  bool ok = true;
  int end_code = 0;
  void EnableOk(bool enable) override { ok = enable; }
  void EndDialog(int code) override { end_code = code; }
};

class EnterAccountUrl : public testing::Test {
protected:
  void SetUp() override { SetOnlineServiceSettings({L"example.com", L""}); }
  void TearDown() override { ResetOnlineServiceSettings(); }
};

TEST_F(EnterAccountUrl, OkOnlyForAValidTextWhichIsReturnedAsTyped)
{
  FakeUrlView view;
  CEnterAccountUrlDlg dlg(view);
  dlg.OnInitDialog();
  EXPECT_FALSE(view.ok);

  const struct {
    const wchar_t* typed;
    bool ok;
  } cases[] = {{L"Acme", true},
               {L"", false},
               {L"   ", false},
               {L"a.b.example.com", false},
               {L"Team.Example.com", true},
               {L"team.example.com/x", false},
               {L"  quiz.school.org/ ", true}};
  for (const auto& c : cases) {
    dlg.OnAccountUrlChanged(c.typed);
    EXPECT_EQ(view.ok, c.ok) << c.typed;
    // The dialog hands back the raw text, blanks included; normalising it is left to whoever reads
    // it.
    EXPECT_EQ(dlg.GetAccountUrl(), c.typed);
  }
  dlg.OnAccountUrlChanged(L"a.b.example.com");
  EXPECT_FALSE(view.ok);
  dlg.OnAccountUrlChanged(L" Acme");
  EXPECT_TRUE(view.ok);
  dlg.OnOk();
  EXPECT_EQ(view.end_code, win32::IDOK);
  EXPECT_EQ(dlg.GetAccountUrl(), L" Acme");
  dlg.OnCancel();
  EXPECT_EQ(view.end_code, win32::IDCANCEL);
}

// The manage dialog's controls as pixel rectangles; one horizontal dialog unit is 1.5 pixels.
class FakeManageView : public IOnlineManageView {
public:
  bool checked = false;
  int end_code = 0;
  // Template places: "Manage uploaded quiz" (1) at 123-197, "Close window" (8) at 201-251.
  std::map<int, pyxtal_commons::Rect> rects{{1, {185, 86, 296, 107}}, {kManageCloseButton, {302, 86, 377, 107}}};

  // The id itself serves as the handle. It is not dereferenced here and only has to match the key
  // given to metrics.SetWindow.
  static ui::HWND Window(int id) { return reinterpret_cast<ui::HWND>(static_cast<std::intptr_t>(id)); }

  void SetRememberChecked(bool c) override { checked = c; }
  bool IsRememberChecked() override { return checked; }
  void EndDialog(int code) override { end_code = code; }

protected:
  // Null stands for a control that the dialog lacks. The two methods below use at(), which throws
  // for such an id, so the dialog has to check here first.
  ui::HWND GetAlignedControl(int id) override { return rects.contains(id) ? Window(id) : nullptr; }
  pyxtal_commons::Rect GetAlignedControlRect(int id) override { return rects.at(id); }
  void MoveAlignedControl(int id, const pyxtal_commons::Rect& rect) override { rects.at(id) = rect; }
  // Integer arithmetic: 50 units give 75 pixels, 4 give 6, and an odd count is rounded down, 5 to
  // 7.
  int HorizontalDialogUnitsToPixels(int units) override { return units * 3 / 2; }
};

TEST(OnlineManageDlg, TheButtonsFitTheirTextsFromTheRightEdge)
{
  // 6-pixel characters in 13-pixel lines; buttons 21 high leave 8 pixels each side.
  ui::CFakeTextMetrics metrics(6, 13);
  ui::CScopedInstall<ui::ITextMetrics> installed{metrics};
  // In the second case the 18 characters of the close text take 108 pixels plus 16 of margin, 124,
  // so that button starts at 377 - 124 = 253. The gap of 6 puts the other's right edge at 247, and
  // its 28 characters, 168 + 16 = 184, put its left edge at 63.
  const struct {
    const wchar_t* manage;
    const wchar_t* close;
    pyxtal_commons::Rect manageRect;
    pyxtal_commons::Rect closeRect;
  } cases[] = {
      // Short texts: both 50 dialog units (75 pixels), 6 pixels apart as in the template.
      {L"Manage", L"Close", {221, 86, 296, 107}, {302, 86, 377, 107}},
      // Translated texts: each as wide as its text; the row grows to the left.
      {L"Hochgeladenes Quiz verwalten", L"Fenster schliessen", {63, 86, 247, 107}, {253, 86, 377, 107}},
  };
  for (const auto& c : cases) {
    metrics.SetWindow(FakeManageView::Window(1), {c.manage, 21});
    metrics.SetWindow(FakeManageView::Window(kManageCloseButton), {c.close, 21});
    // A new view for each case, since the dialog moves the rectangles and the next case has to
    // start from the template places.
    FakeManageView view;
    CTorvaneOnlineManageDlg dlg(view, false);
    dlg.OnInitDialog();
    EXPECT_EQ(view.rects.at(kManageCloseButton), c.closeRect) << c.close;
    EXPECT_EQ(view.rects.at(1), c.manageRect) << c.manage;
  }
}

TEST(OnlineManageDlg, EachButtonEndsWithItsIdAndKeepsTheBox)
{
  for (const int id : {win32::IDOK, CTorvaneOnlineManageDlg::kManageCommand, win32::IDCANCEL}) {
    for (const bool remember : {false, true}) {
      FakeManageView view;
      CTorvaneOnlineManageDlg dlg(view, remember);
      dlg.OnInitDialog();
      EXPECT_EQ(view.checked, remember);
      // Flipping the box after OnInitDialog makes the expected choice differ from the constructor
      // argument, so the dialog has to read the box again when it ends.
      view.checked = !remember;
      dlg.OnCommand(id);
      EXPECT_EQ(view.end_code, id);
      EXPECT_EQ(dlg.GetRememberChoice(), !remember) << id;
    }
  }
  FakeManageView view;
  CTorvaneOnlineManageDlg dlg(view, false);
  view.checked = true;
  // An id that belongs to no button must neither end the dialog nor take over the box: the choice
  // stays false although the box is checked.
  dlg.OnCommand(1234);
  EXPECT_EQ(view.end_code, 0);
  EXPECT_FALSE(dlg.GetRememberChoice());
}

}  // namespace
