/*
 * Drives the FTP account list dialog and the account dialog as real wxWidgets windows, with a
 * faked message box and beep. An interactive test first hands its checks to WhenOpen and then
 * makes the modal call. That order matters because the modal call blocks until a click inside the
 * callback ends the dialog. After it returns, the test compares the result code and, where it
 * matters, the accounts the dialog was given. The last test shows no dialog: it builds both views,
 * gathers their texts and looks each one up in the language file.
 */
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <publish/ftp_dialog_views.h>
#include <ui/beep.h>
#include <ui/fake_message_box.h>
#include <ui/wx_ui.h>
#include <ui/wx_window.h>
#include <win32/constants.h>

#include "wx_test_app.h"

namespace {

using namespace publish;
using ui::testing::Click;
using ui::testing::WhenOpen;

// Translates from a fixed table. Translate uses at(), which throws std::out_of_range for a missing
// text, so a caller has to ask HasTranslation first. "FTP Account" has no entry here, which is why
// the account dialog test expects its caption untranslated.
class CMapTranslator : public pyxtal_commons::IDlgTranslator {
public:
  bool HasTranslation(const std::wstring& text) const override { return texts.contains(text); }
  std::wstring Translate(const std::wstring& text) const override { return texts.at(text); }
  std::map<std::wstring, std::wstring> texts{
      {L"FTP Accounts", L"FTP-Konten"},
      {L"New\u2026", L"Neu\u2026"},
      {L"Folder on FTP server:", L"Ordner auf dem FTP-Server:"},
  };
};

// The cast gives null when the id belongs to a control that is not a text field. The tests
// dereference the result directly, so pass only ids of edits.
wxTextCtrl* Edit(CFtpAccountDlgView& view, int id) { return dynamic_cast<wxTextCtrl*>(view.GetControlWindow(id)); }

// Hands the kill-focus event straight to the edit's handler, so the code that reacts to leaving a
// field runs without depending on where the desktop puts the focus. ProcessEvent is synchronous,
// so its effects can be checked on the next line.
void LeaveEdit(wxWindow* edit)
{
  wxFocusEvent event(wxEVT_KILL_FOCUS, edit->GetId());
  event.SetEventObject(edit);
  edit->GetEventHandler()->ProcessEvent(event);
}

// The accounts differ only in their host: Accounts(3) gives h0, h1 and h2, all with user u, folder
// pub and port 21. The tests tell them apart by that number.
FtpAccounts Accounts(int count)
{
  FtpAccounts accounts;
  for (int i = 0; i < count; ++i)
    accounts.push_back(CFtpAccountSettings::Create(L"h" + std::to_wstring(i), L"pub", L"u", L"secret", 21));
  return accounts;
}

// Each fake or metrics object is declared just before the member that installs it. Members are
// destroyed in reverse order, so the installer goes first and the object it was given outlives it.
// Keep the pairs in this order.
class FtpDialogsGui : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }

  ui::CFakeMessageBox box_;
  ui::CScopedMessageBox installedBox_{box_};
  ui::CFakeBeep beep_;
  ui::CScopedInstall<ui::IBeep> installedBeep_{beep_};
  ui::CWxTextMetrics metrics_;
  ui::CScopedInstall<ui::ITextMetrics> installedMetrics_{metrics_};
  CMapTranslator translator_;
};

TEST_F(FtpDialogsGui, ListDialogShowsAccountsAndGrowsItsListWhenResized)
{
  FtpAccounts accounts = Accounts(3);
  // Copied before the dialog gets the list, because ending it with OK reorders accounts and the
  // last check needs the old order.
  const FtpAccounts before = accounts;
  CFtpSettingsDialog rules(accounts, 1);
  CFtpSettingsDlgView view(nullptr, rules, &translator_);
  // Shows after the modal call that the callback really ran. Without it, a dialog that ended with
  // OK by itself would skip the checks inside unnoticed.
  bool checked = false;
  WhenOpen([&] {
    checked = true;
    EXPECT_TRUE(view.IsShownOnScreen());
    EXPECT_EQ(view.GetTitle(), wxString::FromUTF8("FTP-Konten"));
    EXPECT_EQ(view.GetControlWindow(kFtpNewButton)->GetLabel(), wxString::FromUTF8("Neu\u2026"));
    auto* list = dynamic_cast<wxListBox*>(view.GetControlWindow(kFtpAccountList));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(list->GetString(0), "ftp://u@h0/pub");
    EXPECT_EQ(list->GetSelection(), 1);
    EXPECT_TRUE(view.HasFlag(wxRESIZE_BORDER));
    EXPECT_EQ(view.GetMinSize(), view.GetSize()) << "the first size is the smallest";

    const wxRect listBefore = list->GetRect();
    const wxRect okBefore = view.GetControlWindow(win32::IDOK)->GetRect();
    const wxRect deleteBefore = view.GetControlWindow(kFtpDeleteButton)->GetRect();
    const wxSize client = view.GetClientSize();
    view.SetClientSize(client.x + 120, client.y + 80);
    // The new size may arrive only through the event loop, so events are pumped until the view
    // reports the requested width.
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return view.GetClientSize().x == client.x + 120; }));
    const wxSize grown = view.GetClientSize();
    // The growth is measured instead of taken as 120 by 80, so the checks compare the controls
    // with the size the window really got.
    const int dx = grown.x - client.x;
    const int dy = grown.y - client.y;
    // With no growth in height, the vertical checks below would pass on a layout that never moved.
    ASSERT_GT(dy, 0);
    EXPECT_EQ(list->GetRect().width, listBefore.width + dx);
    EXPECT_EQ(list->GetRect().height, listBefore.height + dy);
    EXPECT_EQ(list->GetRect().GetTopLeft(), listBefore.GetTopLeft());
    // OK follows the bottom right corner and keeps its size, while Delete below moves down only.
    // Together with the growing list, this pins down three different anchorings.
    EXPECT_EQ(view.GetControlWindow(win32::IDOK)->GetRect().GetTopLeft(), okBefore.GetTopLeft() + wxPoint(dx, dy));
    EXPECT_EQ(view.GetControlWindow(win32::IDOK)->GetSize(), okBefore.GetSize());
    EXPECT_EQ(view.GetControlWindow(kFtpDeleteButton)->GetRect().GetTopLeft(),
              deleteBefore.GetTopLeft() + wxPoint(0, dy));

    // The gripper stays in the corner.
    const wxRect grip = view.GetSizeGrip()->GetRect();
    // The bottom right of a wxRect is its last pixel inside, so in a client area 400 wide the
    // gripper ends at x = 399.
    EXPECT_EQ(grip.GetBottomRight(), wxPoint(grown.x - 1, grown.y - 1));

    // SetSelection changes the list box without sending an event, so the selection event is built
    // by hand with the same index. Without it the dialog's rules would not hear of the choice.
    list->SetSelection(2);
    wxCommandEvent select(wxEVT_LISTBOX, kFtpAccountList);
    select.SetEventObject(list);
    select.SetInt(2);
    list->GetEventHandler()->ProcessEvent(select);
    Click(view.GetControlWindow(win32::IDOK));
  });
  EXPECT_EQ(view.ShowModal(), win32::IDOK);
  EXPECT_TRUE(checked);
  // OK moves the chosen account to the front and keeps the others in order: choosing index 2 of
  // h0, h1, h2 gives h2, h0, h1.
  EXPECT_EQ(accounts, (FtpAccounts{before[2], before[0], before[1]}));
}

TEST_F(FtpDialogsGui, DraggingTheGripperResizesTheDialogButNotBelowItsFirstSize)
{
  FtpAccounts accounts = Accounts(1);
  CFtpSettingsDialog rules(accounts, 0);
  CFtpSettingsDlgView view(nullptr, rules, &translator_);
  WhenOpen([&] {
    CSizeGripView* grip = view.GetSizeGrip();
    ASSERT_NE(grip, nullptr);
    const wxSize first = view.GetSize();
    // Plays one whole drag: press at (2, 2) inside the gripper, move, release. The distance is the
    // target minus the press point, so a target of (62, 42) asks for 60 by 40 more.
    const auto drag = [&](wxPoint to) {
      for (const auto& [type, at] : {std::pair{wxEVT_LEFT_DOWN, wxPoint(2, 2)}, std::pair{wxEVT_MOTION, to},
                                     std::pair{wxEVT_LEFT_UP, to}}) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        // The button counts as held during the press and the motion but not at the release, as in
        // a real drag.
        event.SetLeftDown(type != wxEVT_LEFT_UP);
        event.SetEventObject(grip);
        grip->GetEventHandler()->ProcessEvent(event);
      }
    };
    drag(wxPoint(2 + 60, 2 + 40));
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return view.GetSize().x == first.x + 60; }));
    EXPECT_EQ(view.GetSize(), first + wxSize(60, 40));
    // Asks for 200 less in both directions from a window only 60 by 40 larger than at first, so
    // the lower limit has to stop it at the first size.
    drag(wxPoint(2 - 200, 2 - 200));
    // The result is not checked here because the comparison that follows fails with both sizes in
    // its message.
    ui::testing::PumpUntil([&] { return view.GetSize() == first; });
    EXPECT_EQ(view.GetSize(), first);
    Click(view.GetControlWindow(win32::IDCANCEL));
  });
  EXPECT_EQ(view.ShowModal(), win32::IDCANCEL);
}

TEST_F(FtpDialogsGui, EmptyListDisablesItsButtonsAndCancelEndsTheDialog)
{
  FtpAccounts accounts;
  // The selected index is 0 although the list is empty, so the dialog must cope with an index that
  // names no account.
  CFtpSettingsDialog rules(accounts, 0);
  CFtpSettingsDlgView view(nullptr, rules, &translator_);
  WhenOpen([&] {
    EXPECT_FALSE(view.GetControlWindow(kFtpDeleteButton)->IsEnabled());
    EXPECT_FALSE(view.GetControlWindow(kFtpEditButton)->IsEnabled());
    EXPECT_FALSE(view.GetControlWindow(kFtpAccountList)->IsEnabled());
    EXPECT_TRUE(view.GetControlWindow(kFtpNewButton)->IsEnabled());
    Click(view.GetControlWindow(win32::IDCANCEL));
  });
  EXPECT_EQ(view.ShowModal(), win32::IDCANCEL);
}

TEST_F(FtpDialogsGui, AccountDialogMasksThePasswordAndSpreadsAnAddress)
{
  const auto account = CFtpAccountSettings::Create(L"old.example", L"pub", L"me", L"secret", 21);
  CFtpAccountDlg rules(account);
  CFtpAccountDlgView view(nullptr, rules, &translator_);
  WhenOpen([&] {
    EXPECT_TRUE(view.IsShownOnScreen());
    EXPECT_EQ(view.GetTitle(), "FTP Account");
    EXPECT_TRUE(Edit(view, kFtpPasswordEdit)->HasFlag(wxTE_PASSWORD));
    EXPECT_FALSE(Edit(view, kFtpHostEdit)->HasFlag(wxTE_PASSWORD));
    EXPECT_EQ(Edit(view, kFtpHostEdit)->GetValue(), "old.example");
    EXPECT_EQ(Edit(view, kFtpPortEdit)->GetValue(), "21");
    EXPECT_EQ(Edit(view, kFtpPasswordEdit)->GetValue(), "secret");

    // ChangeValue sends no text event, so it is leaving the field that splits the address. The
    // host edit keeps h.example, while u, p, 2121 and www go to the other edits without the
    // separators around them.
    Edit(view, kFtpHostEdit)->ChangeValue("ftp://u:p@h.example:2121/www");
    LeaveEdit(Edit(view, kFtpHostEdit));
    EXPECT_EQ(Edit(view, kFtpHostEdit)->GetValue(), "h.example");
    EXPECT_EQ(Edit(view, kFtpUserEdit)->GetValue(), "u");
    EXPECT_EQ(Edit(view, kFtpPasswordEdit)->GetValue(), "p");
    EXPECT_EQ(Edit(view, kFtpPortEdit)->GetValue(), "2121");
    EXPECT_EQ(Edit(view, kFtpFolderEdit)->GetValue(), "www");

    // A port out of range beeps and keeps the dialog open; then Cancel.
    Edit(view, kFtpPortEdit)->ChangeValue("70000");
    // 65535 is the highest TCP port, so 70000 is refused and OK does not end the modal loop.
    Click(view.GetControlWindow(win32::IDOK));
    EXPECT_TRUE(view.IsModal());
    EXPECT_EQ(beep_.Count(), 1);
    Click(view.GetControlWindow(win32::IDCANCEL));
  });
  EXPECT_EQ(view.ShowModal(), win32::IDCANCEL);
  // The edits held other values when Cancel ended the dialog. The account it was opened with must
  // still have its old host and password.
  EXPECT_EQ(account->host, L"old.example");
  EXPECT_EQ(account->password, L"secret");
}

TEST_F(FtpDialogsGui, NewAccountThroughTheInstalledViewsEndsBothWithOk)
{
  // The test calls DoModal on the rules without creating a view itself. This installer supplies
  // the wx views, so it has to exist before that call.
  CWxPublishDialogViewsInstaller installed;
  FtpAccounts accounts = Accounts(1);
  WhenOpen([&] {
    // The view is created inside DoModal, so the test has no variable for it and finds it by its
    // window id.
    auto* list = dynamic_cast<CFtpSettingsDlgView*>(wxWindow::FindWindowById(kFtpSettingsDialogId));
    ASSERT_NE(list, nullptr);
    // Must be registered before New is clicked: that click opens a nested modal dialog and returns
    // only after it has closed. This is also why the list can be read right after the click.
    WhenOpen([&] {
      auto* account = dynamic_cast<CFtpAccountDlgView*>(wxWindow::FindWindowById(kFtpAccountDialogId));
      ASSERT_NE(account, nullptr);
      EXPECT_EQ(account->GetParent(), list);
      Edit(*account, kFtpHostEdit)->ChangeValue("new.example");
      Edit(*account, kFtpFolderEdit)->ChangeValue("pub\\www");
      Click(account->GetControlWindow(win32::IDOK));
    });
    Click(list->GetControlWindow(kFtpNewButton));
    auto* entries = dynamic_cast<wxListBox*>(list->GetControlWindow(kFtpAccountList));
    // The new account comes first, ahead of h0. It has no user, so the address lacks the "u@"
    // part, and the backslash typed in the folder shows as a slash.
    EXPECT_EQ(entries->GetString(0), "ftp://new.example/pub/www");
    Click(list->GetControlWindow(win32::IDOK));
  });
  EXPECT_EQ(CFtpSettingsDialog(accounts, 0).DoModal(nullptr), win32::IDOK);
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts[0]->host, L"new.example");
  EXPECT_EQ(accounts[0]->path, L"pub/www");
  // The port field was never touched, so 21 is the value a new account starts with.
  EXPECT_EQ(accounts[0]->port, 21);
}

// Walks the window tree depth first. A top-level window gives its title and other windows their
// label. Edits and list boxes are left out because they hold data rather than template texts, and
// windows with an empty label are skipped.
void CollectTexts(wxWindow* window, std::vector<std::wstring>& texts)
{
  if (const auto* top = dynamic_cast<wxTopLevelWindow*>(window))
    texts.push_back(ui::FromWx(top->GetTitle()));
  else if (dynamic_cast<wxTextCtrl*>(window) == nullptr && dynamic_cast<wxListBox*>(window) == nullptr &&
           !window->GetLabel().empty())
    texts.push_back(ui::FromWx(window->GetLabel()));
  for (wxWindow* child : window->GetChildren()) CollectTexts(child, texts);
}

TEST_F(FtpDialogsGui, EveryTemplateTextHasATranslationInTheLanguageFile)
{
  // The macro is joined to the path by literal concatenation, so it has to expand to a string
  // literal. The assertion comes before the global translator is set, so a failed load leaves
  // nothing installed.
  const auto language = libi18n::CreateMessageTranslator(TESSALY_SOURCE_ROOT L"/lng/language.xml");
  ASSERT_TRUE(language);
  libi18n::SetGlobalTranslator(language);
  const pyxtal_commons::CTranslator translator;
  FtpAccounts accounts;
  CFtpSettingsDialog listRules(accounts, 0);
  CFtpSettingsDlgView list(nullptr, listRules, &translator);
  CFtpAccountDlg accountRules(CFtpAccountSettings::Create(L"", L"", L"", L"", 21));
  CFtpAccountDlgView account(nullptr, accountRules, &translator);
  std::vector<std::wstring> texts;
  for (wxWindow* dialog : std::initializer_list<wxWindow*>{&list, &account}) CollectTexts(dialog, texts);
  // Guards the loop below: if the walk found nothing, the loop would pass without checking a text.
  // Adding or removing a labelled control changes this number.
  EXPECT_EQ(texts.size(), 15u) << "captions, labels and buttons of the two templates";
  for (const std::wstring& text : texts) EXPECT_TRUE(translator.HasTranslation(text)) << ui::ToWx(text);
  // The global translator would outlive this test and affect later ones in the same process.
  libi18n::SetGlobalTranslator({});
}

}  // namespace
