#include <gtest/gtest.h>

#include <libtvonline/account_dialogs.h>
#include <libtvonline/account_url.h>
#include <win32/constants.h>

namespace {

using namespace libtvonline;

class FakeUrlView : public IEnterAccountUrlView {
public:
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

class FakeManageView : public IOnlineManageView {
public:
  bool checked = false;
  int end_code = 0;
  void SetRememberChecked(bool c) override { checked = c; }
  bool IsRememberChecked() override { return checked; }
  void EndDialog(int code) override { end_code = code; }
};

TEST(OnlineManageDlg, EachButtonEndsWithItsIdAndKeepsTheBox)
{
  for (const int id : {win32::IDOK, CTorvaneOnlineManageDlg::kManageCommand, win32::IDCANCEL}) {
    for (const bool remember : {false, true}) {
      FakeManageView view;
      CTorvaneOnlineManageDlg dlg(view, remember);
      dlg.OnInitDialog();
      EXPECT_EQ(view.checked, remember);
      view.checked = !remember;
      dlg.OnCommand(id);
      EXPECT_EQ(view.end_code, id);
      EXPECT_EQ(dlg.GetRememberChoice(), !remember) << id;
    }
  }
  FakeManageView view;
  CTorvaneOnlineManageDlg dlg(view, false);
  view.checked = true;
  dlg.OnCommand(1234);
  EXPECT_EQ(view.end_code, 0);
  EXPECT_FALSE(dlg.GetRememberChoice());
}

}  // namespace
