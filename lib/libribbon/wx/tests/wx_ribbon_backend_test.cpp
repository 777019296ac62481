/*
 * Checks that changes to the ribbon model show up in the wx ribbon bar and the quick access strip,
 * and that toolkit events come back as commands. Tests typically build tabs, panels and controls,
 * call Settle, and then read the backend's Shown record of an element, which leads to its button
 * bar or control. In the other direction a click or a made-up event enters at a toolkit window,
 * and handlers registered with Watch add their tags to fired. Some tests swap the log target or
 * the backend's listener, and these must be put back before the replacement is destroyed.
 */
#include <gtest/gtest.h>

#include "wx_ribbon_fixture.h"

#include <wx/hyperlink.h>
#include <wx/log.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "libribbon/control_impl.h"
#include "libribbon/wx/wx_ribbon_images.h"

using namespace ribbon_wx_test;

namespace {

class WxRibbonBackend : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }
};

// Sends the bar the event that a click on the button's drop-down part would cause.
// ProcessWindowEvent runs the handlers before it returns, so callers can check the outcome at
// once. The element must stand on a button bar, since shown.buttonBar is dereferenced unchecked.
void OpenDropDown(const CWxRibbonBackend::Shown& shown)
{
  wxRibbonButtonBarEvent event(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED, shown.buttonId, shown.buttonBar,
                               shown.buttonBar->GetItemById(shown.buttonId));
  event.SetEventObject(shown.buttonBar);
  shown.buttonBar->ProcessWindowEvent(event);
}

// Makes an opaque square whose bytes vary with the position, so that pictures can be told apart by
// their content. For size 32 the first byte runs from 200 down to 107 and the second from 40 up to
// 195. Sizes up to 44 keep both within a byte; at 45 the second would reach 260 and wrap.
CRibbonBitmap Picture(int size)
{
  CRibbonBitmap picture;
  picture.pixels = image::Bitmap(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      unsigned char* p = picture.pixels.row(y) + x * 4;
      p[0] = static_cast<unsigned char>(200 - x * 3);
      p[1] = static_cast<unsigned char>(40 + y * 5);
      p[2] = x < size / 2 ? 220 : 30;
      p[3] = 255;
    }
  return picture;
}

}  // namespace

TEST_F(WxRibbonBackend, SubItemsReachTheControlRegisteredFirstUnderTheirId)
{
  WxRibbonFixture f;
  IRibbonTab* start = f.ribbon.GetTabs()->AddTab(L"Start", L"", -1, true);
  IRibbonPanelControls* clipboard = start->GetPanels()->AddPanel(L"Clipboard", L"", -1)->GetControls();
  IRibbonPanelControls* edit = start->GetPanels()->AddPanel(L"Edit", L"", -1)->GetControls();
  IRibbonButton* paste = clipboard->AddButton(L"paste");
  paste->SetText(L"Paste");
  IRibbonButton* more = clipboard->AddButton(L"more");
  more->SetText(L"More");
  IRibbonButton* special = more->AddSubButton(L"pasteSpecial", L"Paste special", -1);
  IRibbonButton* hybrid = edit->AddButton(L"hybrid");
  hybrid->SetText(L"Insert");
  // Both ids are taken by now, paste by the Clipboard button and pasteSpecial by the sub-item of
  // More. The handlers on these two later controls must therefore stay silent, which the exact
  // comparisons of fired check.
  IRibbonButton* subPaste = hybrid->AddSubButton(L"paste", L"Paste here", -1);
  IRibbonButton* subSpecial = hybrid->AddSubButton(L"pasteSpecial", L"Special here", -1);
  f.Watch(paste, L"panel paste");
  f.Watch(special, L"first special");
  f.Watch(hybrid, L"hybrid face");
  f.Watch(subPaste, L"hybrid's paste");
  f.Watch(subSpecial, L"hybrid's special");
  f.Settle();

  // Looked up after Settle, once the panels have been built.
  const CWxRibbonBackend::Shown& shown = ShownOf(f.backend, hybrid);
  ASSERT_NE(shown.buttonBar, nullptr);
  // The two panels hold their own bars.
  EXPECT_NE(shown.buttonBar, ShownOf(f.backend, paste).buttonBar);
  EXPECT_EQ(f.backend.GetBar()->GetPage(0)->GetChildren().GetCount(), 2u);

  const struct {
    const char* name;
    int choice;
    std::wstring reached;
  } cases[] = {
      {"the id of an earlier button", 0, L"panel paste"},
      {"the id of an earlier sub-item", 1, L"first special"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.fired.clear();
    // Index of the sub-item that the fixture's backend picks in place of a user: 0 is Paste here,
    // 1 is Special here.
    f.backend.choice = c.choice;
    OpenDropDown(shown);
    EXPECT_EQ(f.fired, std::vector<std::wstring>{c.reached});
  }
  // The texts offered are the hybrid's own, although the commands go to the controls registered
  // first.
  EXPECT_EQ(f.backend.offered, (std::vector<std::pair<int, std::wstring>>{{f.manager.FindId(L"paste"), L"Paste here"},
                                                                          {f.manager.FindId(L"pasteSpecial"),
                                                                           L"Special here"}}));
  // One notice for each of the two drop-downs opened in the loop.
  EXPECT_EQ(f.listener.dropDowns.size(), 2u);

  // The face of a hybrid is a command of its own.
  f.fired.clear();
  ClickButton(shown);
  EXPECT_EQ(f.fired, std::vector<std::wstring>{L"hybrid face"});
  EXPECT_TRUE(f.backend.NotSupported().empty());
}

TEST_F(WxRibbonBackend, ADisabledButtonIsDisabledOnTheStripToo)
{
  WxRibbonFixture f;
  IRibbonPanelControls* file = f.NewPanel(L"Start", L"File");
  IRibbonButton* save = file->AddButton(L"save");
  save->SetText(L"Save");
  // The second argument tells the large picture (true) from the small one (false); each has its
  // own disabled look, checked at the end.
  ASSERT_TRUE(save->SetImage(Picture(32), true));
  ASSERT_TRUE(save->SetImage(Picture(16), false));
  save->AddToQuickAccessToolBar();
  f.Watch(save, L"save");
  f.Settle();

  const CWxRibbonBackend::Shown& shown = ShownOf(f.backend, save);
  wxButton* copy = f.strip->FindButton(L"save");
  ASSERT_NE(copy, nullptr);
  // GetImage is read from the button element, so the element behind the control is cast to that
  // type first.
  const auto* element = dynamic_cast<const CRibbonButtonElement*>(ElementOf(save));
  ASSERT_NE(element, nullptr);

  const struct {
    bool enabled;
    // Tags expected after the step. Once enabled, the button on the page and its copy on the strip
    // each fire once, hence save twice.
    std::vector<std::wstring> clicks;
  } steps[] = {{false, {}}, {true, {L"save", L"save"}}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.enabled ? "enabled" : "disabled");
    save->Enable(step.enabled);
    f.fired.clear();
    EXPECT_EQ(copy->IsEnabled(), step.enabled);
    EXPECT_EQ(shown.enabled, step.enabled);
    // Sent in both steps: while the button is disabled, the event still goes in and must reach no
    // handler.
    ClickButton(shown);
    if (copy->IsEnabled())
      ui::testing::Click(copy);
    EXPECT_EQ(f.fired, step.clicks);
  }

  // Both disabled pictures are the disabled look of the button's own.
  const RibbonImage small = ToDisabledRibbonImage(element->GetImage(false));
  const RibbonImage large = ToDisabledRibbonImage(element->GetImage(true));
  EXPECT_EQ(FromWxBitmap(copy->GetBitmapDisabled()).rgba, small.rgba);
  EXPECT_EQ(CWxRibbonBackend::DisabledImage(shown, false).rgba, small.rgba);
  EXPECT_EQ(CWxRibbonBackend::DisabledImage(shown, true).rgba, large.rgba);
  // Guards the comparisons above: if the disabled look equalled the normal picture, they would
  // pass without any change to the pixels.
  EXPECT_NE(small.rgba, ToRibbonImage(element->GetImage(false)).rgba);
}

TEST_F(WxRibbonBackend, ALargeButtonAfterMediumOnlyOnesOnItsBarStaysMedium)
{
  // Buttons made one by one, each large until told otherwise, as a frame builds a panel of
  // small question buttons: the toolkit's bar fails its collapse check once a large button
  // follows four medium-only ones, so the fixture's check catches it.
  WxRibbonFixture f;
  IRibbonPanelControls* controls = f.NewPanel(L"Tab", L"Panel");
  IRibbonButton* first = nullptr;
  // Six medium-only buttons come before the large one, more than the four it takes to upset the
  // toolkit's bar.
  for (int i = 0; i < 6; ++i) {
    IRibbonButton* button = controls->AddButton(L"kind" + std::to_wstring(i));
    first = first != nullptr ? first : button;
    button->SetText(L"Question kind " + std::to_wstring(i));
    button->SetImage(Picture(16), false);
    // Forbidden only after the button is in the panel, so each button has been large-allowed for a
    // while.
    f.bar.SetElementLargeAllowed(*ElementOf(button), false);
  }
  IRibbonButton* large = controls->AddButton(L"menu");
  large->SetText(L"Menu");
  large->SetImage(Picture(32), true);
  f.Settle();
  const CWxRibbonBackend::Shown* shown = f.backend.FindShown(*ElementOf(large));
  ASSERT_NE(shown, nullptr);
  // Still large-allowed in the model; only the toolkit's bar holds it to medium.
  EXPECT_TRUE(shown->largeAllowed);
  // The large button shares the bar of the first one, so the collapse problem is not avoided by
  // giving it a bar of its own.
  EXPECT_EQ(shown->buttonBar, f.backend.FindShown(*ElementOf(first))->buttonBar);
}

TEST_F(WxRibbonBackend, HidingTheActivePageActivatesTheFirstVisibleOne)
{
  WxRibbonFixture f;
  std::vector<IRibbonTab*> tabs;
  for (const wchar_t* name : {L"Start", L"Insert", L"Design"}) {
    tabs.push_back(f.ribbon.GetTabs()->AddTab(name, L"", -1, false));
    tabs.back()->GetPanels()->AddPanel(name, L"", -1)->GetControls()->AddButton(name)->SetText(name);
  }
  f.Settle();
  wxRibbonBar* bar = f.backend.GetBar();

  // The cases build on each other, since a page hidden in one stays hidden in the next. Hiding
  // page 1 leaves page 0 as the first visible one. Hiding page 0 then has to skip page 1 and
  // activate page 2.
  const struct {
    const char* name;
    int active;
    int hide;
    int expected;
  } cases[] = {
      {"the middle page", 1, 1, 0},
      {"the first page", 0, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.ribbon.ActivateTab(tabs[c.active], false);
    ASSERT_EQ(bar->GetActivePage(), c.active);
    f.ribbon.ShowTab(tabs[c.hide], false);
    EXPECT_FALSE(bar->IsPageShown(static_cast<size_t>(c.hide)));
    EXPECT_EQ(bar->GetActivePage(), c.expected);
  }

  // Minimising and restoring keeps every page, what is hidden and the active one.
  for (const bool minimised : {true, false}) {
    // Each call flips the state, so the first pass minimises and the second restores. Pages 0 and
    // 1 are still hidden from the cases above.
    f.ribbon.ToggleMinimized();
    EXPECT_EQ(f.ribbon.IsMinimized(), minimised);
    EXPECT_EQ(bar->ArePanelsShown(), !minimised);
    EXPECT_EQ(bar->GetPageCount(), 3u);
    EXPECT_EQ(bar->GetActivePage(), 2);
    EXPECT_FALSE(bar->IsPageShown(0));
    EXPECT_FALSE(bar->IsPageShown(1));
    EXPECT_TRUE(bar->IsPageShown(2));
  }
}

TEST_F(WxRibbonBackend, PagesAndPanelsInsertedBeforeTheEndStandInTheModelsOrder)
{
  WxRibbonFixture f;
  IRibbonTab* design = f.ribbon.GetTabs()->AddTab(L"Design", L"", -1, true);
  design->GetPanels()->AddPanel(L"Colours", L"", -1)->GetControls()->AddButton(L"colour");
  // Position 0 puts Start before Design, where -1 would append it. Design thereby moves from index
  // 0 to 1, which is why page 1 is expected to be active below.
  IRibbonTab* start = f.ribbon.GetTabs()->AddTab(L"Start", L"", 0, false);
  design->GetPanels()->AddPanel(L"Themes", L"", 0);
  f.Settle();
  wxRibbonBar* bar = f.backend.GetBar();
  ASSERT_EQ(bar->GetPageCount(), 2u);
  EXPECT_EQ(bar->GetPage(0)->GetLabel(), "Start");
  EXPECT_EQ(bar->GetPage(1)->GetLabel(), "Design");
  // The active page survived the rebuild.
  EXPECT_EQ(bar->GetActivePage(), 1);
  const wxWindowList& panels = bar->GetPage(1)->GetChildren();
  // The count comes first, so that both indexes are valid and no leftover panel from before the
  // rebuild goes unnoticed.
  ASSERT_EQ(panels.GetCount(), 2u);
  EXPECT_EQ(panels[0]->GetLabel(), "Themes");
  EXPECT_EQ(panels[1]->GetLabel(), "Colours");
  (void)start;
}

TEST_F(WxRibbonBackend, PeripheryKindsAreTheToolkitsControls)
{
  WxRibbonFixture f;
  IRibbonPanelControls* panel = f.NewPanel(L"Start", L"Misc");
  IRibbonLabel* label = panel->AddLabel(L"caption", false);
  label->SetText(L"Score:");
  IRibbonEditBox* edit = panel->AddEditBox(L"points");
  IRibbonHyperLink* link = panel->AddHyperLink(L"help");
  IRibbonButton* before = panel->AddButton(L"before");
  IRibbonButton* beside = panel->AddButton(L"beside");
  panel->AddSeparator(false);
  IRibbonButton* after = panel->AddButton(L"after");
  f.Settle();

  // Buttons in a row share a bar; a separator starts a new one.
  EXPECT_EQ(ShownOf(f.backend, before).buttonBar, ShownOf(f.backend, beside).buttonBar);
  EXPECT_NE(ShownOf(f.backend, beside).buttonBar, ShownOf(f.backend, after).buttonBar);
  // Only before and beside are counted; the button after the separator is on the next bar.
  EXPECT_EQ(ShownOf(f.backend, beside).buttonBar->GetButtonCount(), 2u);

  // The casts give null unless the control is of the named wx class, so they check the kind of the
  // control as well as its presence.
  EXPECT_NE(dynamic_cast<wxStaticText*>(ShownOf(f.backend, label).control), nullptr);
  EXPECT_NE(dynamic_cast<wxTextCtrl*>(ShownOf(f.backend, edit).control), nullptr);
  EXPECT_NE(dynamic_cast<wxHyperlinkCtrl*>(ShownOf(f.backend, link).control), nullptr);
  EXPECT_NE(ShownOf(f.backend, after).buttonBar, nullptr);
  EXPECT_TRUE(f.backend.NotSupported().empty());

  // No Settle follows, so the new text has to reach the existing control straight away.
  label->SetText(L"Points:");
  EXPECT_EQ(ShownOf(f.backend, label).control->GetLabel(), "Points:");
}

namespace {

// Keeps what the toolkit's log was given, instead of showing it.
class RecordingLog : public wxLog {
 public:
  std::vector<wxString> messages;

 protected:
  // wxLog passes the text already formatted, possibly with a prefix or a time, so the tests search
  // it with Contains instead of comparing it whole.
  void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { messages.push_back(text); }
};

}  // namespace

TEST_F(WxRibbonBackend, AnElementOfAnUnknownKindIsLoggedNotShown)
{
  WxRibbonFixture f;
  RecordingLog* log = new RecordingLog;
  // Returns the target in use until now, which is kept so that it can be put back at the end.
  wxLog* previous = wxLog::SetActiveTarget(log);
  // Page and panel are made on the backend directly, because the model's own methods give no way
  // here to add an element of a plain base type.
  const RibbonPageHandle page = f.backend.AddPage(L"Start", -1);
  const RibbonPanelHandle panel = f.backend.AddPanel(page, L"Odd", -1);
  CRibbonBaseElement odd(40100, L"Odd one");
  f.backend.InsertElement(panel, 0, odd);
  // Changing the state of an element that is not shown must do no harm and add no second entry;
  // the counts of one below cover this call too.
  f.backend.SetElementEnabled(odd, false);
  ASSERT_EQ(f.backend.NotSupported().size(), 1u);
  EXPECT_NE(f.backend.NotSupported()[0].find(L"40100 \"Odd one\""), std::wstring::npos);
  // The author's log says so too.
  ASSERT_EQ(log->messages.size(), 1u);
  EXPECT_TRUE(log->messages[0].Contains("Odd one")) << log->messages[0];
  EXPECT_FALSE(f.bar.Create(ui::ToHwnd(f.frame), true));
  // The element is a local, so it is taken out of the backend before it goes out of scope.
  f.backend.RemoveElement(panel, odd);
  // The old target goes back before the delete, as the toolkit must not be left logging to a
  // destroyed object.
  wxLog::SetActiveTarget(previous);
  delete log;
}

namespace {

// Throws on every command, while drop-down notices pass quietly. With standard set it throws a
// std::runtime_error, otherwise an int, which a handler for std::exception does not catch.
class ThrowingListener : public IRibbonBackendListener {
 public:
  bool standard = true;
  void OnCommand(int) override { Throw(); }
  void OnDropDown(int) override {}

 private:
  void Throw() const
  {
    if (standard)
      throw std::runtime_error("handler failed");
    throw 42;
  }
};

}  // namespace

TEST_F(WxRibbonBackend, ExceptionsStopAtTheToolkitsHandlers)
{
  WxRibbonFixture f;
  IRibbonButton* button = f.NewPanel(L"Start", L"File")->AddButton(L"save");
  button->SetText(L"Save");
  button->AddSubButton(L"saveAs", L"Save as", -1);
  button->AddToQuickAccessToolBar();
  f.Settle();
  ThrowingListener thrower;
  // Takes the place of the fixture's listener, so the commands below end in a throw instead of
  // reaching the model.
  f.backend.SetListener(&thrower);
  RecordingLog* log = new RecordingLog;
  wxLog* previous = wxLog::SetActiveTarget(log);

  const struct {
    const char* name;
    bool standard;
    // Text the log must contain. A standard exception brings its own message along; an int has
    // none, so only the general word is looked for.
    const char* logged;
  } cases[] = {{"a standard exception", true, "handler failed"}, {"anything else", false, "failed"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    thrower.standard = c.standard;
    log->messages.clear();
    // Picks Save as, because OnDropDown does not throw: the exception on the drop-down path comes
    // from the command of the chosen sub-item.
    f.backend.choice = 0;
    const CWxRibbonBackend::Shown& shown = ShownOf(f.backend, button);
    EXPECT_NO_THROW(ClickButton(shown));
    EXPECT_NO_THROW(OpenDropDown(shown));
    EXPECT_NO_THROW(ui::testing::Click(f.strip->FindButton(L"save")));
    // One message for each way in: the button's face, its drop-down and its copy on the strip.
    ASSERT_EQ(log->messages.size(), 3u);
    for (const wxString& message : log->messages)
      EXPECT_TRUE(message.Contains(c.logged)) << message;
  }
  wxLog::SetActiveTarget(previous);
  delete log;
  // The thrower is destroyed before the fixture, being declared after it, so the backend must let
  // go of it here.
  f.backend.SetListener(&f.listener);
}

TEST_F(WxRibbonBackend, ACommandMayRebuildTheBarThatSentIt)
{
  WxRibbonFixture f;
  IRibbonPanelControls* panel = f.NewPanel(L"Start", L"File");
  IRibbonButton* grow = panel->AddButton(L"grow");
  grow->SetText(L"Grow");
  grow->AddToQuickAccessToolBar();
  int clicks = 0;
  // Each click gives the button a sub-item and the panel a button: both build the panel, and
  // the strip, again while the toolkit is still inside the click.
  grow->AddEventHandler(
      [&](IRibbonControl&, RibbonControlEvent) {
        ++clicks;
        grow->AddSubButton(L"sub" + std::to_wstring(clicks), L"Sub", -1);
        panel->AddButton(L"more" + std::to_wstring(clicks));
      },
      0);
  f.Settle();
  // The record is looked up afresh for this click and again at the end, since each click replaces
  // the bar that an earlier record pointed to.
  ClickButton(ShownOf(f.backend, grow));
  f.Settle();
  // The strip's copy is found again for the same reason: the first click rebuilt the strip as
  // well.
  ui::testing::Click(f.strip->FindButton(L"grow"));
  f.Settle();
  EXPECT_EQ(clicks, 2);
  const CWxRibbonBackend::Shown& shown = ShownOf(f.backend, grow);
  // Two clicks gave two sub-items, sub1 and sub2. The bar holds grow, more1 and more2, which makes
  // three buttons.
  EXPECT_EQ(shown.subItems.size(), 2u);
  EXPECT_EQ(shown.buttonBar->GetButtonCount(), 3u);
}

TEST_F(WxRibbonBackend, TheStripShowsItsCommandsInOrderByName)
{
  WxRibbonFixture f;
  IRibbonPanelControls* panel = f.NewPanel(L"Start", L"File");
  panel->AddButton(L"print")->SetText(L"Print");
  IRibbonButton* save = panel->AddButton(L"save");
  save->SetText(L"Save");
  IRibbonQuickAccessPanel* quick = f.ribbon.GetQuickAccessPanel();
  quick->AddUndoButton(L"undo", L"Undo");
  save->AddToQuickAccessToolBar();
  // This list alone decides the order: undo was added before save but comes third, and print
  // appears without having been added to the strip. The 0 takes a place of its own, with an empty
  // id and no button that can be found.
  f.bar.SetQuickAccessCommands({f.manager.FindId(L"save"), 0, f.manager.FindId(L"undo"), f.manager.FindId(L"print")});
  f.Settle();

  const auto& copies = f.strip->GetCopies();
  ASSERT_EQ(copies.size(), 4u);
  const std::vector<std::wstring> ids = {copies[0].id, copies[1].id, copies[2].id, copies[3].id};
  EXPECT_EQ(ids, (std::vector<std::wstring>{L"save", L"", L"undo", L"print"}));
  // A copy without picture shows its source's text; undo, on no page, its own element's.
  EXPECT_EQ(f.strip->FindButton(L"print")->GetLabel(), "Print");
  EXPECT_EQ(f.strip->FindButton(L"undo")->GetLabel(), "Undo");
  EXPECT_EQ(f.strip->FindButton(L""), nullptr);

  // Shows that the copy acts for its source, as the handler is set on the control in the panel and
  // the click lands on the strip.
  f.fired.clear();
  f.Watch(f.ribbon.GetControl(L"print"), L"print");
  ui::testing::Click(f.strip->FindButton(L"print"));
  EXPECT_EQ(f.fired, std::vector<std::wstring>{L"print"});
}

TEST_F(WxRibbonBackend, ItsOwnLayoutRequestsMakeOnePass)
{
  WxRibbonFixture f;
  // Lets the layout work left from building the fixture finish, so that it is not counted with the
  // requests below.
  f.Settle();
  const int before = f.backend.LayoutPasses();
  for (int i = 0; i < 10; ++i)
    f.backend.RequestLayout();
  // A request only schedules the pass; none may run inside the calls themselves.
  EXPECT_EQ(f.backend.LayoutPasses(), before);
  ui::testing::PumpUntil([&] { return f.backend.LayoutPasses() > before; });
  // The condition is never met, so this keeps handling events for 30 milliseconds and gives a
  // surplus second pass time to show up in the count.
  ui::testing::PumpUntil([] { return false; }, std::chrono::milliseconds(30));
  EXPECT_EQ(f.backend.LayoutPasses(), before + 1);
}
