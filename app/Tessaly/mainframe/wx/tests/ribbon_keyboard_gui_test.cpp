// The ribbon from the keyboard, on the window the program shows: the key tips with real key
// events of the X server (Alt alone, then letters), the frame's shortcuts, and what menus and
// tooltips say of them.
#include <gtk/gtk.h>

#include <wx/uiaction.h>

#include <libribbon/wx/wx_key_tips.h>
#include <ui/opener.h>

#include "frame_wnd_fixture.h"

namespace {

using namespace mainframe;
using libribbon::CWxKeyTips;
using mainframe_wx_test::MainFrameWndTest;
using Calls = std::vector<std::wstring>;

// Adds an open quiz and real keyboard input to the frame fixture. The keys travel through the X
// server, so the helpers that send them run the event loop before returning; otherwise a check
// could come before the frame has seen the key.
class RibbonKeyboardTest : public MainFrameWndTest {
protected:
  // A shown frame with a graded or survey quiz open and every command the editor enables on.
  CMainFrameWnd* OpenQuiz(bool graded, std::vector<std::wstring> recent = {})
  {
    // Each call replaces view_, so after two calls it belongs to the second frame, and the first
    // frame's editor has to be reached through that frame.
    view_ = std::make_shared<CFakeChildView>();
    CMainFrameWnd* frame = MakeFrame(view_, std::move(recent));
    view_->Editor()->SetQuizOpen(true);
    IToolbarEventListener& listener = frame->GetListener();
    listener.EnableAllControls(true);
    listener.SetQuizType(graded);
    listener.SetPublishEnabled(true);
    listener.SetSaveEnabled(true);
    listener.SetSaveAsPreviewEnabled(true);
    listener.SetDuplicateEnabled(true);
    listener.SetClipboardState(true, true, true);
    Settle();
    Focus(frame);
    // Cleared last, because opening the quiz and taking the focus may record calls, and the tests
    // compare the whole list.
    view_->Editor()->Clear();
    return frame;
  }

  // The X server sends its keys to the window under the pointer: it rests on the frame.
  void Focus(CMainFrameWnd* frame)
  {
    frame->Raise();
    frame->SetFocus();
    // The simulator takes screen coordinates, hence the slot's screen rectangle. For a slot at 10,
    // 150 that is 800 by 400, the pointer goes to 410, 350.
    const wxRect slot = frame->GetChildViewSlot()->GetScreenRect();
    keyboard_.MouseMove(slot.x + slot.width / 2, slot.y + slot.height / 2);
    Settle();
  }

  // Real key events: a key pressed and let go, Alt pressed and let go alone.
  void Tap(int key, int modifiers = wxMOD_NONE)
  {
    keyboard_.Char(key, modifiers);
    Pump();
  }
  void AltAlone()
  {
    // No other key may come between the press and the release, or this would no longer be Alt
    // alone.
    keyboard_.KeyDown(WXK_ALT);
    keyboard_.KeyUp(WXK_ALT);
    Pump();
  }
  void Type(const std::wstring& tip)
  {
    // Tips are written in capitals but typed as plain keys: M is 12 past A and becomes m, while a
    // digit passes unchanged.
    for (const wchar_t c : tip)
      Tap(c >= L'A' && c <= L'Z' ? c - L'A' + 'a' : c);
  }
  // The condition is never true, so this runs the loop for the full 120 ms and its result is
  // ignored. A fixed wait also suits the checks that a key did nothing, for which there is no
  // event to wait for.
  static void Pump() { ui::testing::PumpUntil([] { return false; }, std::chrono::milliseconds(120)); }

  // Puts the badges into a failure message, for example [M Home][1 New].
  static std::wstring Captions(const CWxKeyTips& tips)
  {
    std::wstring all;
    for (const auto* badge : tips.GetBadges())
      all += L"[" + badge->GetTip() + L" " + badge->GetCaption() + L"]";
    return all;
  }

  // Alt alone, then the tip of each caption's badge in turn.
  void Walk(CMainFrameWnd* frame, const std::vector<std::wstring>& captions)
  {
    CWxKeyTips& tips = *frame->GetKeyTips();
    AltAlone();
    // A fatal assertion leaves only Walk, not the test that called it, so the caller's own checks
    // still run after a failed walk.
    ASSERT_EQ(tips.GetLevel(), CWxKeyTips::Level::Top) << "Alt showed no key tips";
    for (const std::wstring& caption : captions) {
      const libribbon::CWxKeyTipBadge* found = nullptr;
      // The badges are read again for each caption, since typing the previous tip changed the
      // level and with it the badges. If two share a caption, the first one wins.
      for (const auto* badge : tips.GetBadges())
        if (badge->GetCaption() == caption && found == nullptr)
          found = badge;
      ASSERT_NE(found, nullptr) << "no badge reads \"" << caption << "\" among " << Captions(tips);
      Type(found->GetTip());
    }
  }

  std::shared_ptr<CFakeChildView> view_;
  wxUIActionSimulator keyboard_;
};

// One command of the tab: the kind of quiz that shows it, the captions leading to it and the
// complete list of calls the editor must record.
struct TabCase {
  bool graded;
  std::vector<std::wstring> path;  // after the tab's own badge
  Calls calls;
};

// The expected calls of a command that first closes the open menu: Main(L"CallCut()") would give
// HideCurrentMenu() and then CallCut().
Calls Main(const wchar_t* call) { return {L"HideCurrentMenu()", call}; }

TEST_F(RibbonKeyboardTest, NoTabOrPanelCaptionHoldsALineFeed)
{
  CMainFrameWnd* frame = OpenQuiz(true);
  wxRibbonBar* bar = frame->GetRibbonBackend().GetBar();
  ASSERT_EQ(bar->GetPageCount(), 1u);
  EXPECT_EQ(bar->GetPage(0)->GetLabel(), "Home");
  int panels = 0;
  // A page may hold other child windows too, so the cast picks out the panels.
  for (std::size_t i = 0; i < bar->GetPageCount(); ++i)
    for (wxWindow* child : bar->GetPage(static_cast<int>(i))->GetChildren())
      if (auto* panel = dynamic_cast<wxRibbonPanel*>(child)) {
        ++panels;
        EXPECT_EQ(panel->GetLabel().Find('\n'), wxNOT_FOUND) << panel->GetLabel();
        EXPECT_FALSE(panel->GetLabel().empty());
      }
  // Without this count, a page with no panels would pass the caption checks in the loop, which
  // would never run.
  EXPECT_EQ(panels, 7);
  EXPECT_EQ(bar->GetPage(0)->GetLabel().Find('\n'), wxNOT_FOUND);
}

TEST_F(RibbonKeyboardTest, AltThenTheTabThenABadgeRunsEveryCommandOfTheMainTab)
{
  ui::CFakeOpener opener;
  // Replaces the opener for the length of the test, so that Go to Site is recorded by the fake.
  ui::CScopedInstall<ui::IOpener> installOpener(opener);
  // A path of two captions goes through a drop-down: the first opens it and the second picks the
  // entry. Facebook occurs twice because the button and its first entry share the caption.
  const TabCase cases[] = {
      {true, {L"Publish"}, Main(L"CallPublishQuiz()")},
      {true, {L"Preview", L"Preview Question"}, Main(L"CallPreviewQuestion()")},
      {true, {L"Preview", L"Preview Quiz"}, {L"CallPreviewQuiz()"}},
      {true, {L"Quiz Settings"}, {L"CallShowQuizSettings()"}},
      {true, {L"Cut"}, {L"CallCut()"}},
      {true, {L"Copy"}, {L"CallCopy()"}},
      {true, {L"Paste"}, {L"CallPaste()"}},
      {true, {L"Blank Slide"}, {L"AddNewQuestion(addBlankSlide)"}},
      {true, {L"Duplicate"}, {L"DuplicateQuestions()"}},
      {true, {L"Import"}, Main(L"ImportQuiz()")},
      {true, {L"True/False"}, {L"AddNewQuestion(addTrueFalse)"}},
      {true, {L"Multiple Choice"}, {L"AddNewQuestion(addMultipleChoice)"}},
      {true, {L"Multiple Response"}, {L"AddNewQuestion(addMultipleResponce)"}},
      {true, {L"Survey", L"Yes/No"}, {L"AddNewQuestion(addYesNo)"}},
      {true, {L"Survey", L"Pick One"}, {L"AddNewQuestion(addPickOne)"}},
      {true, {L"Survey", L"Pick Many"}, {L"AddNewQuestion(addPickMany)"}},
      {false, {L"Yes/No"}, {L"AddNewQuestion(addYesNo)"}},
      {false, {L"Pick One"}, {L"AddNewQuestion(addPickOne)"}},
      {false, {L"Pick Many"}, {L"AddNewQuestion(addPickMany)"}},
      {false, {L"Graded", L"True/False"}, {L"AddNewQuestion(addTrueFalse)"}},
      {false, {L"Graded", L"Multiple Choice"}, {L"AddNewQuestion(addMultipleChoice)"}},
      {false, {L"Graded", L"Multiple Response"}, {L"AddNewQuestion(addMultipleResponce)"}},
      {true, {L"Forum"}, {L"OpenForumPage()"}},
      {true, {L"Check for Updates"}, {L"OnUpdate()"}},
      {true, {L"About"}, {L"ShowAboutDialog()"}},
      {true, {L"Facebook", L"Facebook"}, {L"OpenSocialPage1()"}},
      {true, {L"Facebook", L"Twitter"}, {L"OpenSocialPage2()"}},
      {true, {L"Facebook", L"LinkedIn"}, {L"OpenSocialPage3()"}},
  };
  // Both frames stay open together, so before each walk the one in question is raised and given
  // the focus; the keys go to the window under the pointer.
  CMainFrameWnd* graded = OpenQuiz(true);
  CMainFrameWnd* survey = OpenQuiz(false);
  for (const TabCase& c : cases) {
    CMainFrameWnd* frame = c.graded ? graded : survey;
    frame->Raise();
    Focus(frame);
    // Taken from the frame and not from view_, which belongs to the survey frame since the second
    // OpenQuiz.
    CFakeEditQuizWnd& editor = *static_cast<CFakeChildView*>(frame->GetChildView())->Editor();
    editor.Clear();
    // The tab's badge comes first in each walk: Preview Question is reached through Home, Preview,
    // Preview Question.
    std::vector<std::wstring> path{L"Home"};
    path.insert(path.end(), c.path.begin(), c.path.end());
    Walk(frame, path);
    EXPECT_EQ(editor.Calls(), c.calls) << c.path.back().c_str();
    // The tips must be off again after the command. Left on, they would be ended by the Alt of the
    // next walk instead of started.
    EXPECT_EQ(frame->GetKeyTips()->GetLevel(), CWxKeyTips::Level::Off) << c.path.back().c_str();
    EXPECT_TRUE(frame->GetKeyTips()->GetBadges().empty());
  }
  // Go to Site opens the product's page.
  Focus(graded);
  Walk(graded, {L"Home", L"Go to Site"});
  ASSERT_EQ(opener.Opened().size(), 1u);
  // rfind with position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(opener.Opened()[0].rfind(L"https://", 0), 0u);
}

TEST_F(RibbonKeyboardTest, TheApplicationButtonsTipOpensTheMenuWhoseEveryEntryRunsItsCommand)
{
  struct MenuCase {
    std::vector<std::wstring> path;  // after the application button's badge
    Calls calls;
  };
  // Options sends the editor nothing but the closing of the menu; its real effect is counted in
  // optionsShown. The fake editor merely records Close and Exit, so the same frame serves the
  // cases after them.
  const MenuCase cases[] = {
      {{L"New", L"Graded Quiz"}, Main(L"CallNewQuiz(graded)")},
      {{L"New", L"Survey"}, Main(L"CallNewQuiz(survey)")},
      {{L"Open"}, Main(L"CallOpenQuiz()")},
      {{L"Save"}, Main(L"CallSaveQuiz()")},
      {{L"Save As"}, Main(L"CallSaveQuizAs()")},
      {{L"Import"}, Main(L"ImportQuiz()")},
      {{L"Publish"}, Main(L"CallPublishQuiz()")},
      {{L"Close"}, Main(L"CloseQuiz()")},
      {{L"Options"}, {L"HideCurrentMenu()"}},
      {{L"Exit"}, Main(L"RequestClose()")},
  };
  CMainFrameWnd* frame = OpenQuiz(true, {L"/home/teacher/Birds.quiz", L"/tmp/Capitals.quiz"});
  CFakeEditQuizWnd& editor = *view_->Editor();
  for (const MenuCase& c : cases) {
    editor.Clear();
    std::vector<std::wstring> path{L"Application Menu"};
    path.insert(path.end(), c.path.begin(), c.path.end());
    Walk(frame, path);
    EXPECT_EQ(editor.Calls(), c.calls) << c.path.back().c_str();
    EXPECT_EQ(frame->GetKeyTips()->GetLevel(), CWxKeyTips::Level::Off) << c.path.back().c_str();
    // Choosing an entry must take the popup down as well as the tips, and the next walk opens it
    // anew.
    EXPECT_FALSE(frame->GetApplicationMenu()->GetPopup()->IsShown()) << c.path.back().c_str();
  }
  // One case among those above chooses Options, so the count is exactly 1.
  EXPECT_EQ(optionsShown, 1);

  // The recent quizzes take 1, 2, ... in order.
  Walk(frame, {L"Application Menu"});
  // The walk stopped with the menu open and nothing chosen. Badge 2 therefore stands on the second
  // path, shown by its file name, while the click below must deliver the full path.
  const libribbon::CWxKeyTipBadge* second = frame->GetKeyTips()->FindBadge(L"2");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetCaption(), L"Capitals.quiz");
  Type(L"2");
  EXPECT_EQ(opened, std::vector<std::wstring>{L"/tmp/Capitals.quiz"});
}

TEST_F(RibbonKeyboardTest, EscapeStepsBackAndAltOrF10Ends)
{
  CMainFrameWnd* frame = OpenQuiz(true);
  CWxKeyTips& tips = *frame->GetKeyTips();
  // Preview is a drop-down, so this walk ends in its open menu without running a command. The
  // levels passed are Top, Page and Menu, and each Escape below goes back by one.
  Walk(frame, {L"Home", L"Preview"});
  ASSERT_EQ(tips.GetLevel(), CWxKeyTips::Level::Menu);
  ASSERT_NE(frame->GetRibbonBackend().GetOpenMenu(), nullptr);
  Tap(WXK_ESCAPE);
  EXPECT_EQ(tips.GetLevel(), CWxKeyTips::Level::Page);
  // Stepping back must also close the menu itself, not just replace the badges.
  EXPECT_EQ(frame->GetRibbonBackend().GetOpenMenu(), nullptr);
  Tap(WXK_ESCAPE);
  EXPECT_EQ(tips.GetLevel(), CWxKeyTips::Level::Top);
  Tap(WXK_ESCAPE);
  EXPECT_EQ(tips.GetLevel(), CWxKeyTips::Level::Off);

  // The application button leads through levels of its own: New opens the submenu, Escape closes
  // that alone, and a second Escape closes the whole menu and returns to Top.
  Walk(frame, {L"Application Menu", L"New"});
  EXPECT_EQ(tips.GetLevel(), CWxKeyTips::Level::ApplicationSubMenu);
  Tap(WXK_ESCAPE);
  EXPECT_EQ(tips.GetLevel(), CWxKeyTips::Level::ApplicationMenu);
  EXPECT_EQ(frame->GetApplicationMenu()->GetSubMenu(), nullptr);
  Tap(WXK_ESCAPE);
  EXPECT_EQ(tips.GetLevel(), CWxKeyTips::Level::Top);
  EXPECT_FALSE(frame->GetApplicationMenu()->GetPopup()->IsShown());
  // The tips are still on at Top, so here Alt ends them instead of starting them.
  AltAlone();
  EXPECT_EQ(tips.GetLevel(), CWxKeyTips::Level::Off);

  Tap(WXK_F10);
  EXPECT_EQ(tips.GetLevel(), CWxKeyTips::Level::Top);
  Tap(WXK_F10);
  EXPECT_EQ(tips.GetLevel(), CWxKeyTips::Level::Off);

  // Alt held with the tab's letter goes to the tab at once; a key that is no tip ends them.
  view_->Editor()->Clear();
  // M is the tip of the Home tab. With Alt held, the level goes straight from Off to Page.
  Tap('m', wxMOD_ALT);
  EXPECT_EQ(tips.GetLevel(), CWxKeyTips::Level::Page);
  Tap(WXK_TAB);
  EXPECT_EQ(tips.GetLevel(), CWxKeyTips::Level::Off);
  // Neither the combination nor the Tab key may have run a command on the way.
  EXPECT_TRUE(view_->Editor()->Calls().empty());
}

TEST_F(RibbonKeyboardTest, TheTopLevelNamesTheButtonTheTabAndTheStripsCopies)
{
  CMainFrameWnd* frame = OpenQuiz(true);
  CWxKeyTips& tips = *frame->GetKeyTips();
  AltAlone();
  // The application button takes F, the tab its own M, the copies 1 to 3.
  std::vector<std::pair<std::wstring, std::wstring>> shown;
  // The pairs are compared as an ordered list, so a badge too many or in another place fails as
  // well.
  for (const auto* badge : tips.GetBadges())
    shown.emplace_back(badge->GetTip(), badge->GetCaption());
  EXPECT_EQ(shown, (std::vector<std::pair<std::wstring, std::wstring>>{{L"F", L"Application Menu"},
                                                                       {L"M", L"Home"},
                                                                       {L"1", L"New"},
                                                                       {L"2", L"Open"},
                                                                       {L"3", L"Save"}}));
  // Each badge stands over what it names, and an outside reader finds both its tip and that
  // name: the badge window's title and its label's accessible description.
  const libribbon::CWxKeyTipBadge* home = tips.FindBadge(L"M");
  ASSERT_NE(home, nullptr);
  // A copy, because Inflate changes the rectangle in place. Growing it by 4 pixels on each side
  // lets a badge that hangs just outside the tab still count as standing over it.
  wxRect tab = frame->GetRibbonBackend().GetPageTabs().at(0).screen;
  EXPECT_GT(tab.width, 20) << "the one tab shows no label";
  EXPECT_TRUE(tab.Inflate(4).Intersects(home->GetScreenRect()));
  // Asked through GTK and not through the badge object, since this is what another program would
  // be given.
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(home->GetHandle())), "Home");
  const wxWindowList& children = home->GetChildren();
  ASSERT_EQ(children.GetCount(), 1u);
  EXPECT_EQ(children.front()->GetLabel(), "M");
  EXPECT_STREQ(atk_object_get_description(gtk_widget_get_accessible(children.front()->GetHandle())), "Home");

  // The strip's New opens its two entries, with their own badges.
  Type(L"1");
  // The strip's menu is entered directly from Top with no Page between, which is why two Escapes
  // are enough to end the tips below.
  ASSERT_EQ(tips.GetLevel(), CWxKeyTips::Level::Menu);
  std::vector<std::wstring> captions;
  for (const auto* badge : tips.GetBadges())
    captions.push_back(badge->GetCaption());
  EXPECT_EQ(captions, (std::vector<std::wstring>{L"Graded Quiz", L"Survey"}));
  Tap(WXK_ESCAPE);
  Tap(WXK_ESCAPE);
  EXPECT_EQ(tips.GetLevel(), CWxKeyTips::Level::Off);
}

TEST_F(RibbonKeyboardTest, BadgesOfDisabledControlsShowButDoNothing)
{
  CMainFrameWnd* frame = OpenQuiz(true);
  // OpenQuiz switched Publish on, so it is switched off here, and the calls are cleared once that
  // has settled.
  frame->GetListener().SetPublishEnabled(false);
  Settle();
  view_->Editor()->Clear();
  Walk(frame, {L"Home", L"Publish"});
  EXPECT_TRUE(view_->Editor()->Calls().empty());
  // Still on the tab: another tip may be typed.
  EXPECT_EQ(frame->GetKeyTips()->GetLevel(), CWxKeyTips::Level::Page);
  // From Page the first Escape goes to Top and the second to Off, so the test ends with no tips
  // showing.
  Tap(WXK_ESCAPE);
  Tap(WXK_ESCAPE);
}

TEST_F(RibbonKeyboardTest, EachShortcutRunsItsCommand)
{
  struct Case {
    int key;
    int modifiers;
    Calls calls;
  };
  // Redo has two shortcuts, Ctrl+Y and Ctrl+Shift+Z. The Shift cases also show that Ctrl+S and
  // Ctrl+Z do not take the key when Shift is held.
  const Case cases[] = {
      {'n', wxMOD_CONTROL, Main(L"CallNewQuiz(graded)")},
      {'o', wxMOD_CONTROL, Main(L"CallOpenQuiz()")},
      {'s', wxMOD_CONTROL, Main(L"CallSaveQuiz()")},
      {'s', wxMOD_CONTROL | wxMOD_SHIFT, Main(L"CallSaveQuizAs()")},
      {'w', wxMOD_CONTROL, Main(L"CloseQuiz()")},
      {'q', wxMOD_CONTROL, Main(L"RequestClose()")},
      {WXK_F1, wxMOD_NONE, {L"OpenForumPage()"}},
      {'z', wxMOD_CONTROL, {L"CallUndo()"}},
      {'y', wxMOD_CONTROL, {L"CallRedo()"}},
      {'z', wxMOD_CONTROL | wxMOD_SHIFT, {L"CallRedo()"}},
  };
  CMainFrameWnd* frame = OpenQuiz(true);
  for (const Case& c : cases) {
    view_->Editor()->Clear();
    Tap(c.key, c.modifiers);
    EXPECT_EQ(view_->Editor()->Calls(), c.calls) << c.key << " " << c.modifiers;
  }
  // Without a quiz Save, Close and the undo keys do nothing.
  frame->GetListener().OnQuizClosed();
  // The closed quiz is told to both sides: the listener gets the notice and the disabled Save, the
  // fake editor its flag.
  frame->GetListener().SetSaveEnabled(false);
  view_->Editor()->SetQuizOpen(false);
  Settle();
  // All three keys ran commands in the table above, so the empty lists come from the closed quiz
  // and not from keys that failed to arrive.
  for (const int key : {'s', 'w', 'z'}) {
    view_->Editor()->Clear();
    Tap(key, wxMOD_CONTROL);
    EXPECT_TRUE(view_->Editor()->Calls().empty()) << key;
  }
}

TEST_F(RibbonKeyboardTest, MenusAndTooltipsNameTheShortcuts)
{
  CMainFrameWnd* frame = OpenQuiz(true);
  // The strip's copies say them in their tooltips.
  libribbon::CWxQuickAccessStrip* strip = frame->GetQuickAccessStrip();
  EXPECT_EQ(strip->FindButton(L"openBtnId")->GetToolTipText(), "Open (Ctrl+O)");
  EXPECT_EQ(strip->FindButton(L"saveBtnId")->GetToolTipText(), "Save (Ctrl+S)");
  // The application menu shows them beside the entries, New's sub-items included.
  libribbon::CWxApplicationMenu* menu = frame->GetApplicationMenu();
  menu->Open();
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return menu->GetPopup()->IsShown(); }));
  // Finds the shortcut as a text beside the entry that starts with Ctrl. A missing entry gives its
  // own answer, so that Import, which is expected to have no shortcut, cannot pass by being
  // absent.
  const auto shortcutOf = [&](const wchar_t* id) -> wxString {
    wxWindow* entry = menu->FindEntryWindow(frame->GetFrame().GetIdentifierManager()->FindId(id));
    if (entry == nullptr)
      return "(no entry)";
    for (wxWindow* child : entry->GetParent()->GetChildren())
      if (child != entry && dynamic_cast<wxStaticText*>(child) != nullptr && child->GetLabel().StartsWith("Ctrl"))
        return child->GetLabel();
    return "";
  };
  EXPECT_EQ(shortcutOf(L"openBtnId"), "Ctrl+O");
  EXPECT_EQ(shortcutOf(L"saveasBtnId"), "Ctrl+Shift+S");
  EXPECT_EQ(shortcutOf(L"closeBtnId"), "Ctrl+W");
  EXPECT_EQ(shortcutOf(L"importBtnId"), "");
  libribbon::CWxRibbonMenuPanel* sub = menu->OpenSubMenu(frame->GetFrame().GetIdentifierManager()->FindId(L"newBtnId"));
  ASSERT_NE(sub, nullptr);
  const auto* graded = sub->FindRow(frame->GetFrame().GetIdentifierManager()->FindId(L"newGradedBtnId"));
  ASSERT_NE(graded, nullptr);
  // The row's window holds several children, and one of them reading Ctrl+N is enough.
  bool named = false;
  for (wxWindow* child : graded->window->GetChildren())
    named = named || child->GetLabel() == "Ctrl+N";
  EXPECT_TRUE(named);
  menu->GetPopup()->Dismiss();
}

}  // namespace
