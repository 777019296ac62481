/*
 * Drives the FTP account list and the single-account dialog through fake views, with no real
 * windows, then checks port parsing, the list's resize rules and the connection test against a
 * loopback server. A test queues scripts in ScriptedViews and calls DoModal; the views attach a
 * fake, initialise the dialog and hand both to the script, which plays the user by typing text and
 * sending commands. Scripts have to be queued before DoModal, and a list script that opens the
 * account dialog needs an account script waiting too. Beeps and message boxes land in fakes that
 * the fixture shares with its tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include <customcontrols/geometry.h>
#include <internet/transfer.h>
#include <kmtutils/unicode.h>
#include <publish/ftp_dialogs.h>
#include <publish/publish_dialog_views.h>
#include <testsupport/environment_guard.h>
#include <testsupport/ftp_server.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/test_certificates.h>
#include <ui/beep.h>
#include <ui/fake_message_box.h>
#include <win32/constants.h>

#include "publish_test_support.h"

namespace {

using namespace publish;

// Stands in for the list dialog's window and records what the dialog asks of it, so that a test
// can compare the final state after the dialog has ended.
class FakeSettingsView : public IFtpSettingsView {
public:
  // The number only has to differ from the account view's 0x111: tests compare it to learn which
  // dialog was passed as an owner.
  ui::HWND GetWindow() override { return reinterpret_cast<ui::HWND>(0x113); }
  void CentreOnDesktop() override { centred = true; }
  void ShowProgramIcon(int resource) override { icon = resource; }
  void SetListEntries(const std::vector<std::wstring>& list) override
  {
    entries = list;
    // Refilling drops the selection, so an index seen after a refill proves that the dialog
    // selected an entry again once the list was filled.
    selected = -1;
  }
  void SelectListEntry(int index) override { selected = index; }
  void EnableControl(int id, bool enable) override { enabled[id] = enable; }
  void EndDialog(int code) override { endCode = code; }

  std::vector<std::wstring> entries;
  int selected = -1;
  // Holds just the controls the dialog has enabled or disabled; at() on an id that was not touched
  // throws and fails the test.
  std::map<int, bool> enabled;
  // Stays empty until EndDialog, which is how a dialog that is still open differs from one that
  // ended with some code.
  std::optional<int> endCode;
  bool centred = false;
  int icon = 0;

protected:
  // No controls to fit: the fitting itself is the layout's own business.
  ui::HWND GetAlignedControl(int) override { return nullptr; }
  pyxtal_commons::Rect GetAlignedControlRect(int) override { return {}; }
  void MoveAlignedControl(int, const pyxtal_commons::Rect&) override {}
  int HorizontalDialogUnitsToPixels(int units) override { return units; }
};

// Keeps the edits as a map from control id to text. The dialog reads and writes the same map that
// the scripts fill, so typed text reaches the dialog without any window.
class FakeAccountView : public IFtpAccountView {
public:
  ui::HWND GetWindow() override { return reinterpret_cast<ui::HWND>(0x111); }
  void CentreOnDesktop() override {}
  // The index operator adds an empty string for an id that has no text yet, so an edit that was
  // not filled reads as empty.
  std::wstring GetControlText(int id) override { return texts[id]; }
  bool SetControlText(int id, const std::wstring& text) override
  {
    // A refused edit reports failure and keeps its former text, which lets a test play a control
    // that does not accept what it is given.
    if (refused.count(id)) return false;
    texts[id] = text;
    return true;
  }
  void FocusControl(int id) override { focus = id; }
  void EndDialog(int code) override { endCode = code; }

  std::map<int, std::wstring> texts;
  std::set<int> refused;
  int focus = 0;
  std::optional<int> endCode;
};

using SettingsScript = std::function<void(CFtpSettingsDialog&, FakeSettingsView&)>;
using AccountScript = std::function<void(CFtpAccountDlg&, FakeAccountView&)>;

// Runs each dialog with the next script; a dialog that the script leaves open ends as -1.
class ScriptedViews : public IPublishDialogViews {
public:
  // Installs itself on construction and keeps the views that were there before; the destructor
  // puts those back, so nested instances must end in reverse order.
  ScriptedViews() : previous_(SetPublishDialogViews(this)) {}
  ~ScriptedViews() override { SetPublishDialogViews(previous_); }

  int RunFtpSettingsDialog(ui::HWND, CFtpSettingsDialog& dialog) override
  {
    // A dialog that opens without a waiting script throws, so an unexpected dialog cannot pass
    // unnoticed.
    if (settingsScripts.empty()) throw std::logic_error("no script for the FTP accounts dialog");
    FakeSettingsView view;
    dialog.Attach(&view);
    dialog.OnInitDialog();
    // The script leaves the queue before it runs, so that the queue already stands at the next one
    // if this script opens further dialogs.
    auto script = std::move(settingsScripts.front());
    settingsScripts.pop_front();
    script(dialog, view);
    dialog.Detach();
    // The view is a local of this call. The dialog is detached before the view goes away, and the
    // copy lets the test look at the final state after DoModal has returned.
    lastSettings = view;
    return view.endCode.value_or(-1);
  }

  int RunFtpAccountDlg(ui::HWND parent, CFtpAccountDlg& dialog) override
  {
    if (accountScripts.empty()) throw std::logic_error("no script for the FTP account dialog");
    // Noted before the dialog starts, so a test can check who owned the account dialog even after
    // both dialogs have closed.
    accountParents.push_back(parent);
    FakeAccountView view;
    dialog.Attach(&view);
    dialog.OnInitDialog();
    auto script = std::move(accountScripts.front());
    accountScripts.pop_front();
    script(dialog, view);
    dialog.Detach();
    lastAccount = view;
    return view.endCode.value_or(-1);
  }

  std::deque<SettingsScript> settingsScripts;
  std::deque<AccountScript> accountScripts;
  std::vector<ui::HWND> accountParents;
  FakeSettingsView lastSettings;
  FakeAccountView lastAccount;

private:
  IPublishDialogViews* previous_;
};

FtpAccounts Accounts(int count)
{
  FtpAccounts accounts;
  for (int i = 0; i < count; ++i)
    accounts.push_back(CFtpAccountSettings::Create(L"h" + std::to_wstring(i), L"", L"u", L"secret", 21));
  return accounts;
}

// Writes straight into the view's map, so neither the refused set nor the lost-focus handling
// comes into play. Fields that are not named keep the text the dialog gave them.
void Type(FakeAccountView& view, std::map<int, std::wstring> texts)
{
  for (auto& [id, text] : texts) view.texts[id] = text;
}

// Each installer is declared after the fake it installs. Members are destroyed in reverse order,
// so the fake is still alive when its installer goes.
class FtpDialogs : public ::testing::Test {
protected:
  ScriptedViews views_;
  ui::CFakeBeep beep_;
  ui::CScopedInstall<ui::IBeep> installBeep_{beep_};
  ui::CFakeMessageBox box_;
  ui::CScopedMessageBox installBox_{box_};
};

TEST_F(FtpDialogs, WithoutViewsBothDialogsEndCancelled)
{
  // The fixture has already installed its views, so they are taken out for these two calls and put
  // back afterwards. No script is queued: a dialog that reached the views would throw.
  SetPublishDialogViews(nullptr);
  FtpAccounts accounts = Accounts(2);
  EXPECT_EQ(CFtpSettingsDialog(accounts, 1).DoModal(nullptr), win32::IDCANCEL);
  EXPECT_EQ(CFtpAccountDlg(accounts[0]).DoModal(nullptr), win32::IDCANCEL);
  SetPublishDialogViews(&views_);
}

TEST_F(FtpDialogs, ListShowsAccountsWithoutPasswordsAndSelectsAValidEntry)
{
  // The dialog gets count accounts and the index selected; shown is the index the view must end
  // with. With three accounts, 2 stays 2 while 7 and -1 become 0; with no accounts the view stays
  // at -1.
  struct Case {
    const char* name;
    int count, selected, shown;
    bool enabled;
  };
  const Case cases[] = {
      {"selection kept", 3, 2, 2, true},
      {"out of range becomes 0", 3, 7, 0, true},
      {"negative becomes 0", 3, -1, 0, true},
      {"empty list disables", 0, 0, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FtpAccounts accounts = Accounts(c.count);
    views_.settingsScripts.push_back([](CFtpSettingsDialog& d, FakeSettingsView&) { d.OnCommand(win32::IDCANCEL); });
    EXPECT_EQ(CFtpSettingsDialog(accounts, c.selected).DoModal(nullptr), win32::IDCANCEL);
    // A reference into views_, which the next dialog overwrites; it is used up before the next
    // case runs.
    const FakeSettingsView& view = views_.lastSettings;
    // Stops the test on a wrong size, because the next check reads entries[0].
    ASSERT_EQ(view.entries.size(), static_cast<std::size_t>(c.count));
    if (c.count > 0) {
      EXPECT_EQ(view.entries[0], L"ftp://u@h0/");
    }
    EXPECT_EQ(view.selected, c.shown);
    EXPECT_TRUE(view.centred);
    EXPECT_EQ(view.icon, kFtpSettingsIcon);
    // The ids are looked up with at(), so the dialog has to set the state of these three controls
    // explicitly even when they end up enabled.
    for (const int id : {kFtpDeleteButton, kFtpEditButton, kFtpAccountList}) EXPECT_EQ(view.enabled.at(id), c.enabled) << id;
  }
}

TEST_F(FtpDialogs, NewAccountGoesFirstAndTheEleventhIsDropped)
{
  FtpAccounts accounts = Accounts(10);
  // Copies the list of pointers, not the accounts behind them, so the comparisons below tell which
  // account stands at which place. The list starts with ten: the new one takes place 0, before[0]
  // to before[8] move down by one and before[9] falls off the end.
  const FtpAccounts before = accounts;
  views_.accountScripts.push_back([](CFtpAccountDlg& d, FakeAccountView& v) {
    EXPECT_EQ(v.texts[kFtpPortEdit], L"21");
    EXPECT_EQ(v.texts[kFtpHostEdit], L"");
    Type(v, {{kFtpHostEdit, L"new.example"}, {kFtpUserEdit, L"me"}});
    d.OnCommand(win32::IDOK);
  });
  views_.settingsScripts.push_back([](CFtpSettingsDialog& d, FakeSettingsView& v) {
    // Starts from a selection other than 0, so that the index 0 checked below must come from
    // adding the account.
    d.OnSelectionChanged(5);
    d.OnCommand(kFtpNewButton);
    EXPECT_EQ(d.GetSelectedIndex(), 0);
    EXPECT_EQ(v.entries.front(), L"ftp://me@new.example/");
    EXPECT_EQ(v.selected, 0);
    d.OnCommand(win32::IDOK);
  });
  EXPECT_EQ(CFtpSettingsDialog(accounts, 0).DoModal(nullptr), win32::IDOK);
  ASSERT_EQ(accounts.size(), 10u);
  EXPECT_EQ(accounts[0]->host, L"new.example");
  EXPECT_EQ(accounts[1], before[0]);
  EXPECT_EQ(accounts[9], before[8]);
  EXPECT_EQ(std::find(accounts.begin(), accounts.end(), before[9]), accounts.end());
  EXPECT_EQ(views_.accountParents.at(0), reinterpret_cast<ui::HWND>(0x113)) << "owned by the list dialog";
}

TEST_F(FtpDialogs, NewThenCancelChangesNothing)
{
  FtpAccounts accounts = Accounts(3);
  const FtpAccounts before = accounts;
  views_.accountScripts.push_back([](CFtpAccountDlg& d, FakeAccountView& v) {
    Type(v, {{kFtpHostEdit, L"typed.example"}});
    d.OnCommand(win32::IDCANCEL);
  });
  views_.settingsScripts.push_back([](CFtpSettingsDialog& d, FakeSettingsView& v) {
    // Entry 2 is chosen first to show that a cancelled New keeps the selection as well as the
    // list.
    d.OnSelectionChanged(2);
    d.OnCommand(kFtpNewButton);
    EXPECT_EQ(v.entries.size(), 3u);
    EXPECT_EQ(d.GetSelectedIndex(), 2);
    d.OnCommand(win32::IDCANCEL);
  });
  EXPECT_EQ(CFtpSettingsDialog(accounts, 0).DoModal(nullptr), win32::IDCANCEL);
  EXPECT_EQ(accounts, before);
}

TEST_F(FtpDialogs, DeleteRemovesAtOnceWithoutAQuestion)
{
  FtpAccounts accounts = Accounts(3);
  const FtpAccounts before = accounts;
  views_.settingsScripts.push_back([](CFtpSettingsDialog& d, FakeSettingsView& v) {
    // Of h0, h1 and h2 the middle one goes, which leaves h0 and h2 with index 0 selected. Two more
    // deletes empty the list and disable the button.
    d.OnSelectionChanged(1);
    d.OnCommand(kFtpDeleteButton);
    EXPECT_EQ(v.entries, (std::vector<std::wstring>{L"ftp://u@h0/", L"ftp://u@h2/"}));
    EXPECT_EQ(v.selected, 0);
    d.OnCommand(kFtpDeleteButton);
    d.OnCommand(kFtpDeleteButton);
    EXPECT_TRUE(v.entries.empty());
    EXPECT_FALSE(v.enabled.at(kFtpDeleteButton));
    d.OnCommand(kFtpDeleteButton);  // nothing left: nothing happens
    d.OnCommand(win32::IDCANCEL);
  });
  CFtpSettingsDialog(accounts, 0).DoModal(nullptr);
  // The caller's list is empty although the dialog ended with Cancel: a delete takes effect at
  // once and Cancel does not bring the account back.
  EXPECT_TRUE(accounts.empty());
  EXPECT_TRUE(box_.Calls().empty());
}

TEST_F(FtpDialogs, OkAndDoubleClickMoveTheChosenAccountFirst)
{
  // Both ways of ending the dialog run through the same checks; end holds the call that closes it.
  struct Case {
    const char* name;
    std::function<void(CFtpSettingsDialog&)> end;
  };
  const Case cases[] = {
      {"OK", [](CFtpSettingsDialog& d) { d.OnCommand(win32::IDOK); }},
      {"double click on the entry", [](CFtpSettingsDialog& d) { d.OnListDoubleClick(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FtpAccounts accounts = Accounts(4);
    const FtpAccounts before = accounts;
    // Captures by reference, which works because the script runs inside the DoModal call below,
    // while the case and the fixture are still there.
    views_.settingsScripts.push_back([&](CFtpSettingsDialog& d, FakeSettingsView&) {
      d.OnSelectionChanged(2);
      c.end(d);
    });
    EXPECT_EQ(CFtpSettingsDialog(accounts, 0).DoModal(nullptr), win32::IDOK);
    // Account 2 moves to the front and the others keep their order: 0, 1, 2, 3 becomes 2, 0, 1, 3.
    EXPECT_EQ(accounts, (FtpAccounts{before[2], before[0], before[1], before[3]}));
  }
  FtpAccounts none;
  // With an empty list there is no account to move, yet the double click still ends the dialog
  // with OK.
  views_.settingsScripts.push_back([](CFtpSettingsDialog& d, FakeSettingsView&) { d.OnDialogDoubleClickOverList(); });
  EXPECT_EQ(CFtpSettingsDialog(none, 0).DoModal(nullptr), win32::IDOK);
}

TEST_F(FtpDialogs, EditChangesTheSharedAccountInPlace)
{
  FtpAccounts accounts = Accounts(2);
  // A second pointer to the same account. The new host seen through it shows that the edit changed
  // the object itself and did not put a new one in the list.
  const auto shared = accounts[1];
  views_.accountScripts.push_back([](CFtpAccountDlg& d, FakeAccountView& v) {
    EXPECT_EQ(v.texts[kFtpHostEdit], L"h1");
    // The list leaves the password out of its entries, but the account dialog fills it in for
    // editing.
    EXPECT_EQ(v.texts[kFtpPasswordEdit], L"secret");
    Type(v, {{kFtpHostEdit, L"edited.example"}});
    d.OnCommand(win32::IDOK);
  });
  views_.settingsScripts.push_back([](CFtpSettingsDialog& d, FakeSettingsView& v) {
    d.OnSelectionChanged(1);
    d.OnCommand(kFtpEditButton);
    EXPECT_EQ(v.entries[1], L"ftp://u@edited.example/");
    EXPECT_EQ(d.GetSelectedIndex(), 1);
    // Cancel in the list dialog does not undo an edit that was confirmed in the account dialog;
    // the checks after DoModal rely on that.
    d.OnCommand(win32::IDCANCEL);
  });
  CFtpSettingsDialog(accounts, 0).DoModal(nullptr);
  EXPECT_EQ(shared->host, L"edited.example");
  EXPECT_EQ(accounts[1], shared);
}

TEST_F(FtpDialogs, AddressLeftInTheHostOrFolderEditSpreadsOverTheFields)
{
  // The script fills in typed, lets the given edit lose the focus and compares the fields named in
  // shown; fields that shown leaves out are not checked.
  struct Case {
    const char* name;
    int edit;
    std::map<int, std::wstring> typed;
    std::map<int, std::wstring> shown;
  };
  const Case cases[] = {
      {"full address in the host edit",
       kFtpHostEdit,
       {{kFtpHostEdit, L"ftp://u:p@h:2121/pub"}, {kFtpPortEdit, L""}},
       {{kFtpHostEdit, L"h"}, {kFtpUserEdit, L"u"}, {kFtpPasswordEdit, L"p"}, {kFtpPortEdit, L"2121"}, {kFtpFolderEdit, L"pub"}}},
      {"bare host with an empty port",
       kFtpHostEdit,
       {{kFtpHostEdit, L"ftp.example.org"}, {kFtpPortEdit, L""}, {kFtpUserEdit, L"kept"}},
       {{kFtpHostEdit, L"ftp.example.org"}, {kFtpPortEdit, L"21"}, {kFtpUserEdit, L"kept"}, {kFtpFolderEdit, L""}}},
      {"bare host keeps a typed port",
       kFtpHostEdit,
       {{kFtpHostEdit, L"ftp.example.org"}, {kFtpPortEdit, L"990"}},
       {{kFtpHostEdit, L"ftp.example.org"}, {kFtpPortEdit, L"990"}}},
      {"address in the folder edit",
       kFtpFolderEdit,
       {{kFtpFolderEdit, L"ftp://a@srv.example/www/q"}, {kFtpPortEdit, L""}},
       {{kFtpHostEdit, L"srv.example"}, {kFtpUserEdit, L"a"}, {kFtpFolderEdit, L"www/q"}, {kFtpPortEdit, L"21"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto account = CFtpAccountSettings::Create(L"", L"", L"", L"", 21);
    views_.accountScripts.push_back([&](CFtpAccountDlg& d, FakeAccountView& v) {
      Type(v, c.typed);
      d.OnEditLostFocus(c.edit);
      for (const auto& [id, text] : c.shown) EXPECT_EQ(v.texts[id], text) << id;
      d.OnCommand(win32::IDCANCEL);
    });
    EXPECT_EQ(CFtpAccountDlg(account).DoModal(nullptr), win32::IDCANCEL);
    EXPECT_EQ(account->host, L"") << "Cancel leaves the account alone";
  }
}

TEST_F(FtpDialogs, OkStoresTheFieldsWithForwardSlashes)
{
  const auto account = CFtpAccountSettings::Create(L"", L"", L"", L"", 21);
  views_.accountScripts.push_back([](CFtpAccountDlg& d, FakeAccountView& v) {
    // The folder is typed with a backslash and must be stored as pub/www; the port text becomes
    // the number 2121.
    Type(v, {{kFtpHostEdit, L"h.example"}, {kFtpFolderEdit, L"pub\\www"}, {kFtpUserEdit, L"u"},
             {kFtpPasswordEdit, L"pw"}, {kFtpPortEdit, L"2121"}});
    d.OnCommand(win32::IDOK);
  });
  EXPECT_EQ(CFtpAccountDlg(account).DoModal(nullptr), win32::IDOK);
  EXPECT_EQ(account->host, L"h.example");
  EXPECT_EQ(account->path, L"pub/www");
  EXPECT_EQ(account->user, L"u");
  EXPECT_EQ(account->password, L"pw");
  EXPECT_EQ(account->port, 2121);
  EXPECT_EQ(beep_.Count(), 0);
}

TEST_F(FtpDialogs, BadInputKeepsTheDialogOpen)
{
  // beeps and focus are what OK must cause. A bad port beeps once and sends the focus to the port
  // edit; an empty host keeps the dialog open with no beep and no change of focus.
  struct Case {
    const char* name;
    std::wstring host, port;
    int beeps;
    int focus;
  };
  const Case cases[] = {
      {"empty host", L"", L"21", 0, 0},          {"port 21a", L"h", L"21a", 1, kFtpPortEdit},
      {"port 0", L"h", L"0", 1, kFtpPortEdit},   {"port 70000", L"h", L"70000", 1, kFtpPortEdit},
      {"empty port", L"h", L"", 1, kFtpPortEdit}, {"negative port", L"h", L"-21", 1, kFtpPortEdit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One fake beep counts for the whole loop, so a case compares the difference and not the
    // total.
    const int beepsBefore = beep_.Count();
    const auto account = CFtpAccountSettings::Create(L"old", L"", L"", L"", 21);
    views_.accountScripts.push_back([&](CFtpAccountDlg& d, FakeAccountView& v) {
      // OnInitDialog has already run and may have moved the focus, so it is reset to 0, which here
      // means untouched.
      v.focus = 0;
      Type(v, {{kFtpHostEdit, c.host}, {kFtpPortEdit, c.port}});
      d.OnCommand(win32::IDOK);
      EXPECT_FALSE(v.endCode.has_value());
      EXPECT_EQ(v.focus, c.focus);
    });
    // The script never ends the dialog, so the -1 comes from the views and not from the dialog
    // itself.
    EXPECT_EQ(CFtpAccountDlg(account).DoModal(nullptr), -1);
    EXPECT_EQ(beep_.Count() - beepsBefore, c.beeps);
    EXPECT_EQ(account->host, L"old");
    EXPECT_TRUE(box_.Calls().empty());
  }
}

TEST_F(FtpDialogs, EditThatRefusesItsTextBeepsAndTakesTheFocus)
{
  const auto account = CFtpAccountSettings::Create(L"h", L"", L"", L"", 21);
  // Attached by hand because the refused edit must be set before OnInitDialog fills the fields; a
  // queued script would run too late for that. The view is declared before the dialog, so it
  // outlives it.
  FakeAccountView view;
  view.refused = {kFtpFolderEdit};
  CFtpAccountDlg dialog(account);
  dialog.Attach(&view);
  dialog.OnInitDialog();
  EXPECT_EQ(beep_.Count(), 1);
  EXPECT_EQ(view.focus, kFtpFolderEdit);
  // One refused edit does not stop the filling: the host still arrives.
  EXPECT_EQ(view.texts[kFtpHostEdit], L"h");
}

TEST(FtpPort, OnlyDecimalNumbersFromOneTo65535)
{
  // Leading zeros pass, so 0021 is 21, while spaces, signs and trailing letters do not. 65535 and
  // 65536 lie on either side of the upper limit, 99999999999 does not fit into 32 bits, and the
  // last text is 21 in Arabic-Indic digits, which do not count as decimal here.
  const std::pair<std::wstring, std::optional<std::int32_t>> cases[] = {
      {L"21", 21}, {L"1", 1}, {L"65535", 65535}, {L"0021", 21}, {L"0", std::nullopt}, {L"65536", std::nullopt},
      {L"", std::nullopt}, {L"21a", std::nullopt}, {L" 21", std::nullopt}, {L"+21", std::nullopt},
      {L"99999999999", std::nullopt}, {L"\u0662\u0661", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    // A value that no case expects: if the text is rejected, the caller's variable must still hold
    // -7.
    std::int32_t port = -7;
    EXPECT_EQ(ParseFtpPort(text, port), expected.has_value()) << kmtutils::EncodeUtf8(text);
    EXPECT_EQ(port, expected.value_or(-7)) << kmtutils::EncodeUtf8(text);
  }
}

TEST(FtpListResize, ListGrowsOkAndCancelMoveTheOthersGoDown)
{
  // The window grows by 30 across and 40 down. The list keeps its top left corner and stretches to
  // 110 + 30 = 140 and 60 + 40 = 100. Controls 1 and 2, OK and Cancel, shift by both amounts, so
  // 10, 20 becomes 40, 60. The other buttons go down by 40 and keep their left and right edges.
  const customcontrols::Rect initial{10, 20, 110, 60};
  std::map<int, customcontrols::Rect> expected = {
      {kFtpAccountList, {10, 20, 140, 100}}, {1, {40, 60, 140, 100}},          {2, {40, 60, 140, 100}},
      {kFtpDeleteButton, {10, 60, 110, 100}}, {kFtpEditButton, {10, 60, 110, 100}}, {kFtpNewButton, {10, 60, 110, 100}},
  };
  for (const ResizeRule& rule : kFtpSettingsResizeRules)
    EXPECT_EQ(ResizeControl(initial, rule, 30, 40), expected.at(rule.control)) << rule.control;
}

// --- The connection test against a real FTP server on the loopback ---

class FtpTest : public FtpDialogs {
protected:
  testsupport::LoopbackOnlyNetwork network_;
  testsupport::EnvironmentGuard ftpProxy_{"ftp_proxy", nullptr};
  // Declared before the server, which is given this folder's path, and therefore removed after the
  // server has gone.
  testsupport::ScratchFolder home_;
  testsupport::FtpServer server_{"author", "right pass", home_.path()};
  // The texts keep their fields in braces, so the tests can see which ones are filled in: success
  // replaces the product and leaves the description as it stands, failure does the opposite.
  publish_tests::ScopedTranslator translator_{
      "<message id=\"IDC_FTP_TEST_FAILED\">No connection: {ERROR_DESC} ({PRODUCT})</message>"
      "<message id=\"IDC_FTP_TEST_FAILED_CAPTION\">Test failed</message>"
      "<message id=\"IDC_FTP_TEST_SUCCEEDED\">{PRODUCT} reached the server. {ERROR_DESC}</message>"
      "<message id=\"IDC_FTP_TEST_NOT_ENCRYPTED\">Sent in clear text.</message>"};

  void RunTest(const std::wstring& password) { RunTest(password, server_.port()); }

  // Types the login into an account that starts empty, presses the test button and then cancels.
  // The connection thus has to use what stands in the edits, and a password found in the account
  // afterwards would have been stored by the test.
  void RunTest(const std::wstring& password, int port)
  {
    const auto account = CFtpAccountSettings::Create(L"", L"", L"", L"", 21);
    views_.accountScripts.push_back([&](CFtpAccountDlg& d, FakeAccountView& v) {
      Type(v, {{kFtpHostEdit, L"127.0.0.1"}, {kFtpUserEdit, L"author"}, {kFtpPasswordEdit, password},
               {kFtpPortEdit, std::to_wstring(port)}});
      d.OnCommand(kFtpTestButton);
      EXPECT_FALSE(v.endCode.has_value()) << "the test leaves the dialog open";
      d.OnCommand(win32::IDCANCEL);
    });
    CFtpAccountDlg(account).DoModal(nullptr);
    EXPECT_EQ(account->password, L"") << "testing stores nothing";
  }
};

TEST_F(FtpTest, RightPasswordShowsTheSuccessTextWithTheProductName)
{
  RunTest(L"right pass");
  ASSERT_EQ(box_.Calls().size(), 1u);
  const ui::MessageBoxCall& call = box_.Calls()[0];
  // The product is filled in, the description field stays as literal text, and the clear-text note
  // follows on a new line.
  EXPECT_EQ(call.text, L"Free Examora reached the server. {ERROR_DESC}\nSent in clear text.")
      << "a plain server's login is said to be unencrypted";
  EXPECT_EQ(call.caption, L"Free Examora");
  EXPECT_EQ(call.type, win32::MB_OK);
  // 0x111 is the handle of the fake account view, so the message box belongs to the account
  // dialog.
  EXPECT_EQ(call.owner, reinterpret_cast<ui::HWND>(0x111));
  EXPECT_TRUE(server_.WaitForEvent("login author"));
  EXPECT_TRUE(server_.WaitForEvent("disconnect")) << "the connection closes when the test ends";
}

TEST_F(FtpTest, ALoginOverTlsSaysNothingOfClearText)
{
  // Registers the test certificates' authority for the length of the test. The destructor resets
  // it even when a failed ASSERT leaves the test early, so later tests do not inherit it.
  struct TrustTestCa {
    TrustTestCa() { internet::SetExtraCaFile(testsupport::TestCertificates::Get().ca_file().string()); }
    ~TrustTestCa() { internet::SetExtraCaFile(""); }
  } trust;
  // A second server beside the fixture's plain one, which is why its port is passed to RunTest
  // explicitly.
  testsupport::FtpServer tlsServer{"author", "right pass", home_.path(), testsupport::ServerIdentity::kTrusted};
  RunTest(L"right pass", tlsServer.port());
  ASSERT_EQ(box_.Calls().size(), 1u);
  EXPECT_EQ(box_.Calls()[0].text, L"Free Examora reached the server. {ERROR_DESC}");
  EXPECT_TRUE(tlsServer.WaitForEvent("login-tls author"));
}

TEST_F(FtpTest, WrongPasswordShowsTheFailureTextCaptionAndErrorIcon)
{
  RunTest(L"wrong pass");
  ASSERT_EQ(box_.Calls().size(), 1u);
  const ui::MessageBoxCall& call = box_.Calls()[0];
  // rfind with position 0 can match at the very start alone, so a result of 0 means that the text
  // begins with this prefix.
  EXPECT_EQ(call.text.rfind(L"No connection: ", 0), 0u) << kmtutils::EncodeUtf8(call.text);
  EXPECT_EQ(call.text.find(L"{ERROR_DESC}"), std::wstring::npos);
  // 530 is the FTP reply code for a login that was not accepted.
  EXPECT_NE(call.text.find(L"530"), std::wstring::npos) << "the server's reply: " << kmtutils::EncodeUtf8(call.text);
  EXPECT_NE(call.text.find(L"({PRODUCT})"), std::wstring::npos) << "only the description is filled in";
  EXPECT_EQ(call.caption, L"Test failed");
  EXPECT_EQ(call.type, win32::MB_OK | win32::MB_ICONERROR);
  EXPECT_TRUE(server_.WaitForEvent("login-failed author"));
}

TEST_F(FtpTest, BadPortOnlyBeepsAndConnectsNowhere)
{
  const auto account = CFtpAccountSettings::Create(L"", L"", L"", L"", 21);
  views_.accountScripts.push_back([](CFtpAccountDlg& d, FakeAccountView& v) {
    Type(v, {{kFtpHostEdit, L"127.0.0.1"}, {kFtpPortEdit, L"70000"}});
    // Reset so that a change would show. OK sends the focus to the port edit for the same port
    // 70000, but the test button beeps and leaves the focus where it is.
    v.focus = 0;
    d.OnCommand(kFtpTestButton);
    EXPECT_EQ(v.focus, 0);
    d.OnCommand(win32::IDCANCEL);
  });
  CFtpAccountDlg(account).DoModal(nullptr);
  EXPECT_EQ(beep_.Count(), 1);
  EXPECT_TRUE(box_.Calls().empty());
}

}  // namespace
