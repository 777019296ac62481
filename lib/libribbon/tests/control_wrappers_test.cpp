/*
 * Checks the control wrappers from both sides: calls go in through the ribbon's interfaces, and
 * the results are read from the wrapper, its element and the recording backend. WrapperFixture
 * supplies a ribbon with one tab and one panel, and Shown gives the backend's record of an element
 * on that panel. Many tests also count layout passes or logged calls, so they fail on needless
 * work as well as on wrong state. Others deal with ownership, where an element belongs either to
 * its wrapper or to the container that took it.
 */
#include "libribbon/ribbon_buttons.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include <image/codecs.h>
#include <kmtutils/file_data.h>
#include <kmtutils/random.h>
#include <kmtutils/tick_count.h>
#include <testsupport/scratch_folder.h>

#include "ribbon_fixture.h"

namespace {

using namespace ribbon_test;

struct WrapperFixture : RibbonFixture {
  explicit WrapperFixture(bool statusBar = false) : RibbonFixture(statusBar)
  {
    panel = dynamic_cast<IRibbonTabPanelEx*>(
        ribbon->GetTabs()->AddTab(L"Home", L"", -1, false)->GetPanels()->AddPanel(L"Edit", L"", -1));
  }
  IRibbonPanelControls& Controls() { return *panel->GetControls(); }
  const CRecordingRibbonBackend::Element& Shown(std::size_t index) const
  {
    // The fixture has a single page and panel, so both are fixed at 0. The at() throws on an index
    // without element, which makes the test fail cleanly.
    return backend.Pages()[0].panels[0].elements.at(index);
  }
  // Counts the controls the ribbon has under an id. Several may share one, and 0 means the wrapper
  // has unregistered itself.
  std::size_t Registered(const std::wstring& id)
  {
    std::vector<IRibbonControl*> found;
    ribbon->GetControls(id, found);
    return found.size();
  }

  IRibbonTabPanelEx* panel = nullptr;
};

template <class F>
std::string LogicErrorOf(F operation)
{
  // An operation that does not throw yields "no exception", which matches no expected message, so
  // a missing throw fails the comparison. Exceptions other than logic_error pass through to the
  // test framework.
  try {
    operation();
  } catch (const std::logic_error& e) {
    return e.what();
  }
  return "no exception";
}

CMFCTooltipControl& ToolTipOf(IRibbonControl& control)
{
  // Both casts are to references, so a control or element of the wrong kind throws std::bad_cast
  // instead of giving a null pointer.
  return dynamic_cast<CMFCTooltipControl&>(*dynamic_cast<IControlEx<IRibbonButton>&>(control).GetElement());
}

TEST(RibbonWrappers, ANewButtonIsCaptionedByItsIdAndOnlyLaterCaptionsRelayout)
{
  WrapperFixture f;
  IRibbonButton* button = f.Controls().AddButton(L"pasteBtnId");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetText(), L"pasteBtnId");
  EXPECT_EQ(f.Shown(0).text, L"pasteBtnId");
  EXPECT_EQ(f.Shown(0).commandId, 40001);

  // Read after the button was added, so the comparisons cover the captions alone: the first
  // SetText adds no pass and the second adds one.
  const int passes = f.backend.LayoutPasses();
  button->SetText(L"Paste");
  EXPECT_EQ(f.backend.LayoutPasses(), passes);
  EXPECT_EQ(f.Shown(0).text, L"Paste");
  button->SetText(L"Paste all");
  EXPECT_EQ(f.backend.LayoutPasses(), passes + 1);
  EXPECT_EQ(button->GetText(), L"Paste all");
}

TEST(RibbonWrappers, AButtonPutBackOnItsPanelShowsItsImagesAndMenuOnlyClick)
{
  WrapperFixture f;
  IRibbonButton* menu = f.Controls().AddButton(L"menuBtnId");
  CRibbonBitmap large;
  large.pixels = image::Bitmap(32, 32);
  large.pixels.SetPixel(3, 3, 0xFF2080C0);
  ASSERT_TRUE(menu->SetImage(large, true));
  menu->SetDefaultCommand(false);
  menu->AddSubButton(L"itemBtnId", L"Item", -1);
  // Reads the backend's record afresh at each call, so the second reading sees the element as put
  // back and not a reference to the old record.
  const auto shown = [&] {
    const auto& element = f.Shown(0);
    return std::make_tuple(element.largeImage.width, element.largeImage.rgba, element.defaultCommand,
                           element.subItems.size());
  };
  const auto before = shown();
  // Makes sure that the image had arrived to begin with; two equal but empty readings would prove
  // nothing.
  ASSERT_EQ(std::get<0>(before), 32);
  ASSERT_TRUE(menu->DetachFromPanel(f.panel));
  ASSERT_TRUE(menu->AttachToPanel(f.panel));
  EXPECT_EQ(shown(), before);
}

TEST(RibbonWrappers, ACaptionChangeInTheStatusBarLaysOutTheStatusBar)
{
  WrapperFixture f(true);
  IRibbonButton* button = f.ribbon->GetStatusBar()->GetMainControls()->AddButton(L"zoomId");
  ASSERT_NE(button, nullptr);
  // The first caption is set before the passes are counted, so that just the later change is
  // measured.
  button->SetText(L"Zoom");
  const int statusPasses = f.backend.StatusBarLayoutPasses();
  const int passes = f.backend.LayoutPasses();
  button->SetText(L"Zoom 100%");
  EXPECT_EQ(f.backend.StatusBarLayoutPasses(), statusPasses + 1);
  EXPECT_EQ(f.backend.LayoutPasses(), passes);
  EXPECT_EQ(f.backend.StatusElements(false).at(0).text, L"Zoom 100%");
  // The label given when the element joined the status bar remains the id, while the text follows
  // SetText.
  EXPECT_EQ(f.backend.StatusElements(false).at(0).label, L"zoomId");
}

TEST(RibbonWrappers, DisablingAButtonDisablesItsSubButtonsAndSyncsTheCopies)
{
  WrapperFixture f;
  IRibbonButton* button = f.Controls().AddButton(L"paste");
  IRibbonButton* first = button->AddSubButton(L"pasteSpecial", L"Paste special", -1);
  IRibbonButton* second = button->AddSubButton(L"pasteText", L"Paste text", -1);
  // The button and its first sub-button are put on the strip; the second is left off, so its state
  // is checked on the wrapper alone.
  button->AddToQuickAccessToolBar();
  first->AddToQuickAccessToolBar();
  const int paste = f.manager.FindId(L"paste");
  const int special = f.manager.FindId(L"pasteSpecial");

  // A single call on the parent must reach the wrapper, both sub-buttons, the element on the panel
  // and the copies on the strip.
  button->Enable(false);
  EXPECT_FALSE(button->IsEnabled());
  EXPECT_FALSE(first->IsEnabled());
  EXPECT_FALSE(second->IsEnabled());
  EXPECT_FALSE(f.Shown(0).enabled);
  // The copies on the quick-access strip follow, and cannot be clicked.
  EXPECT_FALSE(f.backend.IsQuickAccessCommandEnabled(paste));
  EXPECT_FALSE(f.backend.IsQuickAccessCommandEnabled(special));
  EXPECT_FALSE(f.backend.Click(special));
  // The description marks a disabled entry on the strip after its number.
  EXPECT_NE(f.backend.Describe().find(std::to_wstring(special) + L" (disabled)"), std::wstring::npos);

  // No change: nothing to sync.
  f.backend.ClearCalls();
  button->Enable(false);
  EXPECT_TRUE(f.backend.Calls().empty());
  // Enabling the parent enables the sub-buttons again, without a call of their own.
  button->Enable(true);
  EXPECT_TRUE(first->IsEnabled());
  EXPECT_TRUE(f.Shown(0).enabled);
  EXPECT_TRUE(f.backend.IsQuickAccessCommandEnabled(special));
}

TEST(RibbonWrappers, KindsThatCannotBeDisabledStayEnabledWithoutSync)
{
  WrapperFixture f;
  // Built directly and put on no panel. It is declared after the fixture, so it is destroyed while
  // the ribbon still exists.
  CRibbonMainPanelButton menuButton(f.ribbon.get(), L"exitId", false);
  const std::vector<std::pair<const char*, IRibbonControl*>> controls = {
      {"label", f.Controls().AddLabel(L"caption", false)},
      {"separator", f.Controls().AddSeparator(true)},
      {"main-panel button", &menuButton},
  };
  // Something on the strip, so that a sync would show in the calls.
  f.Controls().AddButton(L"save")->AddToQuickAccessToolBar();
  for (const auto& [name, control] : controls) {
    SCOPED_TRACE(name);
    ASSERT_NE(control, nullptr);
    // Cleared for each control, so that an entry in the calls can come from this Enable alone.
    f.backend.ClearCalls();
    control->Enable(false);
    EXPECT_TRUE(control->IsEnabled());
    EXPECT_TRUE(f.backend.Calls().empty());
  }
}

TEST(RibbonWrappers, ToolTipPictureLayoutArgumentsMapToStoredLayouts)
{
  // Argument 0 is stored as 1 and argument 1 as 2, while other values fall back to 0. Only the
  // stored 2 counts as picture above.
  const struct {
    int argument;
    int stored;
    bool above;
  } cases[] = {{0, 1, false}, {1, 2, true}, {7, 0, false}, {-1, 0, false}};
  WrapperFixture f;
  IRibbonButton* button = f.Controls().AddButton(L"b");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    button->SetToolTipPictureLayout(c.argument);
    EXPECT_EQ(ToolTipOf(*button).GetLayout(), c.stored);
    EXPECT_EQ(button->IsToolTipPictureAbove(), c.above);
  }
}

TEST(RibbonWrappers, TooltipSettingsReachTheElementAndTheBar)
{
  WrapperFixture f;
  IRibbonButton* button = f.Controls().AddButton(L"b");
  button->SetToolTip(L"Paste");
  button->SetDescription(L"Puts the copied questions back.");
  EXPECT_EQ(button->GetToolTip(), L"Paste");
  EXPECT_EQ(button->GetDescription(), L"Puts the copied questions back.");
  EXPECT_EQ(f.Shown(0).toolTipTitle, L"Paste");
  EXPECT_EQ(f.Shown(0).toolTipDescription, L"Puts the copied questions back.");

  // Margin and font height each come with a switch and a value, and both parts must be read back.
  // The negative height shows that the sign is kept.
  button->SetToolTipMargin(true, 10);
  button->SetToolTipTitleFontHeight(true, -14);
  EXPECT_TRUE(button->HasToolTipMargin());
  EXPECT_EQ(button->GetToolTipMargin(), 10);
  EXPECT_TRUE(button->HasToolTipTitleFontHeight());
  EXPECT_EQ(button->GetToolTipTitleFontHeight(), -14);

  CRibbonBitmap picture;
  picture.pixels = image::Bitmap(96, 40);
  EXPECT_TRUE(button->SetToolTipPicture(picture));
  ASSERT_NE(button->GetToolTipPicture(), nullptr);
  EXPECT_EQ(button->GetToolTipPicture()->width(), 96);
  button->ClearToolTipPicture();
  EXPECT_EQ(button->GetToolTipPicture(), nullptr);
  // A bitmap without pixels is refused, which the caller learns from the result.
  EXPECT_FALSE(button->SetToolTipPicture(CRibbonBitmap{}));

  // A separator has no tooltip settings: setters do nothing, getters answer nothing.
  IRibbonSeparator* separator = f.Controls().AddSeparator(false);
  separator->SetToolTipMargin(true, 10);
  // The margin was just set to true, so a false here shows that the separator stored nothing.
  EXPECT_FALSE(separator->HasToolTipMargin());
  EXPECT_FALSE(separator->SetToolTipPicture(picture));
  EXPECT_EQ(separator->GetToolTipPicture(), nullptr);
}

TEST(RibbonWrappers, TheHyperLinkRefusesButtonOperations)
{
  WrapperFixture f;
  IRibbonHyperLink* link = f.Controls().AddHyperLink(L"helpLink");
  ASSERT_NE(link, nullptr);
  link->SetToolTip(L"Help");
  // The tooltip is read from the element because the link's own GetToolTip throws.
  EXPECT_EQ(dynamic_cast<IControlEx<IRibbonHyperLink>&>(*link).GetElement()->GetToolTipText(), L"Help");

  // The messages are compared letter for letter, including whether "not" has a capital, so each
  // operation is listed with its own wording.
  const std::vector<std::tuple<const char*, std::function<void()>, std::string>> cases = {
      {"GetToolTip", [&] { link->GetToolTip(); }, "Not implemented"},
      {"GetDescription", [&] { link->GetDescription(); }, "Not implemented"},
      {"GetToolTipMargin", [&] { link->GetToolTipMargin(); }, "Not implemented"},
      {"IsToolTipPictureAbove", [&] { link->IsToolTipPictureAbove(); }, "Not implemented"},
      {"GetText", [&] { link->GetText(); }, "Not implemented"},
      {"SetText", [&] { link->SetText(L"x"); }, "Not implemented"},
      {"GetSubItemCount", [&] { link->GetSubItemCount(); }, "Not implemented"},
      {"AddSubButton", [&] { link->AddSubButton(L"s", L"S", -1); }, "Not implemented"},
      {"AddSubLabel", [&] { link->AddSubLabel(L"S", false, -1); }, "not implemented"},
      {"SetAlwaysShowDescription", [&] { link->SetAlwaysShowDescription(true); }, "not implemented"},
      {"IsChecked", [&] { link->IsChecked(); }, "must be implemented in derived class"},
      {"SetCheckable", [&] { link->SetCheckable(true); }, "must be implemented in derived class"},
      {"FireCommandEvent",
       [&] { dynamic_cast<IRibbonEventDispatcher&>(*link).FireCommandEvent(); }, "not implemented"},
  };
  for (const auto& [name, operation, message] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(LogicErrorOf(operation), message);
  }

  // The state changes first; the sub-item step then reads the element as a button.
  EXPECT_EQ(LogicErrorOf([&] { link->Enable(false); }), "Not implemented");
  // The exception does not undo the change: the link is disabled in the wrapper and on the bar,
  // and InvokeCommand answers false.
  EXPECT_FALSE(link->IsEnabled());
  EXPECT_FALSE(f.Shown(0).enabled);
  EXPECT_FALSE(f.ribbon->InvokeCommand(L"helpLink"));
}

TEST(RibbonWrappers, CheckingFollowsTheCheckableSwitch)
{
  WrapperFixture f;
  IRibbonButton* button = f.Controls().AddButton(L"bold");
  // The steps build on each other, so their order matters. The first tries to check a button that
  // cannot be checked yet, and the last shows that taking the switch away also clears the check.
  const struct {
    const char* step;
    std::function<void()> action;
    bool checked;
  } steps[] = {
      {"check while not checkable", [&] { button->SetChecked(true); }, false},
      {"make checkable", [&] { button->SetCheckable(true); }, false},
      {"check", [&] { button->SetChecked(true); }, true},
      {"not checkable again", [&] { button->SetCheckable(false); }, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    s.action();
    EXPECT_EQ(button->IsChecked(), s.checked);
    EXPECT_EQ(f.Shown(0).checked, s.checked);
  }
  EXPECT_FALSE(button->IsCheckable());
}

TEST(RibbonWrappers, AClickTurnsACheckButtonOverBeforeItsHandlersRun)
{
  WrapperFixture f;
  IRibbonButton* bold = f.Controls().AddButton(L"bold");
  IRibbonButton* plain = f.Controls().AddButton(L"plain");
  bold->SetCheckable(true);
  // Plays the part of the frame: it turns the number of a click back into a name and invokes that
  // control.
  struct Listener : IRibbonBackendListener {
    CRibbon* ribbon = nullptr;
    CControlsIdentifierManager* manager = nullptr;
    void OnCommand(int commandId) override { ribbon->InvokeCommand(manager->GetControlName(commandId)); }
    void OnDropDown(int) override {}
  } listener;
  listener.ribbon = f.ribbon.get();
  listener.manager = &f.manager;
  f.backend.SetListener(&listener);
  std::vector<bool> seen;
  // Stores the state as the handler sees it. If the button were turned over after its handlers,
  // the list would come out inverted.
  bold->AddEventHandler([&](IRibbonControl&, RibbonControlEvent) { seen.push_back(bold->IsChecked()); }, 0);
  // The plain button is clicked in between to show that it stays unchecked and leaves bold alone,
  // whose state carries on from false to true.
  const struct {
    IRibbonButton* button;
    std::size_t shown;
    bool checked;
  } clicks[] = {{bold, 0, true}, {bold, 0, false}, {plain, 1, false}, {bold, 0, true}};
  for (const auto& c : clicks) {
    EXPECT_TRUE(f.backend.Click(f.manager.FindId(c.button->GetId())));
    EXPECT_EQ(c.button->IsChecked(), c.checked);
    EXPECT_EQ(f.Shown(c.shown).checked, c.checked);
  }
  // Four clicks but three entries, since the handler sits on bold and not on the plain button.
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
}

TEST(RibbonWrappers, SubButtonsGoAtTheirIndexOrAppend)
{
  // The menu holds A and B before each insertion. Index 2 equals their number and so appends, as
  // do a larger index and a negative one; 0 and 1 put the new item before A and before B.
  const struct {
    int index;
    std::vector<std::wstring> order;
  } cases[] = {
      {5, {L"A", L"B", L"New"}},
      {2, {L"A", L"B", L"New"}},
      {-3, {L"A", L"B", L"New"}},
      {0, {L"New", L"A", L"B"}},
      {1, {L"A", L"New", L"B"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    WrapperFixture f;
    auto* button = dynamic_cast<CRibbonButton*>(f.Controls().AddButton(L"insert"));
    button->AddSubButton(L"a", L"A", -1);
    button->AddSubButton(L"b", L"B", -1);
    CRibbonButton* added = button->AddSubButton(L"new", L"New", c.index);
    EXPECT_EQ(button->GetSubItemCount(), 3);
    // The list of controls keeps the order of adding whatever the menu order.
    EXPECT_EQ(button->GetSubItem(2), added);
    // An index past the last control and a negative one both give a null pointer.
    EXPECT_EQ(button->GetSubItem(3), nullptr);
    EXPECT_EQ(button->GetSubItem(-1), nullptr);
    std::vector<std::wstring> shown;
    for (const RibbonSubItem& item : f.Shown(0).subItems)
      shown.push_back(item.text);
    EXPECT_EQ(shown, c.order);
  }
}

TEST(RibbonWrappers, ASubButtonsCommandReachesItsHandlers)
{
  WrapperFixture f;
  IRibbonButton* button = f.Controls().AddButton(L"insert");
  IRibbonButton* sub = button->AddSubButton(L"insertImage", L"Image", -1);
  int clicks = 0;
  sub->AddEventHandler([&](IRibbonControl& control, RibbonControlEvent code) {
    // The handler must be given the sub-button itself and not the button whose menu it is in.
    EXPECT_EQ(&control, sub);
    EXPECT_EQ(code, RibbonEventButtonClick);
    ++clicks;
  }, 0);
  EXPECT_TRUE(f.ribbon->InvokeCommand(L"insertImage"));
  EXPECT_EQ(clicks, 1);
}

TEST(RibbonWrappers, SubLabelsTakeAGeneratedIdAndTheirText)
{
  WrapperFixture f;
  // Fixed sources make the generated id predictable: 3 x 255 + 1000 = 1765. They must be in place
  // before the label is added.
  kmtutils::ScopedRandomSource random([] { return 3u; });
  kmtutils::ScopedTickSource tick([] { return 1000u; });
  IRibbonButton* button = f.Controls().AddButton(L"newQuiz");
  button->AddSubButton(L"graded", L"Graded quiz", -1);
  // Index 0 puts the label at the top of the menu. In the list of controls it still comes second,
  // because that list follows the order of adding.
  IRibbonLabel* label = button->AddSubLabel(L"Surveys", false, 0);
  EXPECT_EQ(label->GetId(), L"label1765");
  EXPECT_EQ(label->GetText(), L"Surveys");
  EXPECT_EQ(button->GetSubItem(1), label);
  ASSERT_EQ(f.Shown(0).subItems.size(), 2u);
  EXPECT_EQ(f.Shown(0).subItems[0].text, L"Surveys");
  // A label sends no command, and its menu entry carries number 0.
  EXPECT_EQ(f.Shown(0).subItems[0].commandId, 0);
}

TEST(RibbonWrappers, SeparatorIdsComeFromTheRandomAndTickSources)
{
  // The id is the random value times 255 plus the tick, so the first case gives 2 x 255 + 1000 =
  // 1510. In the last case adding 5 to 2^32 - 255 gives 4294967046.
  const struct {
    std::uint32_t random, tick;
    std::wstring id;
  } cases[] = {
      {2, 1000, L"separator1510"},
      {0, 0, L"separator0"},
      // 32-bit arithmetic read as unsigned: 0xFFFFFFFF x 255 wraps to 2^32 - 255.
      {0xFFFFFFFFu, 5, L"separator4294967046"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.random);
    WrapperFixture f;
    // The sources capture the case by reference and are replaced for one round of the loop at a
    // time.
    kmtutils::ScopedRandomSource random([&] { return c.random; });
    kmtutils::ScopedTickSource tick([&] { return c.tick; });
    IRibbonSeparator* separator = f.Controls().AddSeparator(true);
    EXPECT_EQ(separator->GetId(), c.id);
    EXPECT_EQ(f.Registered(c.id), 1u);
    // A separator has no command event, and firing it does nothing.
    EXPECT_TRUE(f.ribbon->InvokeCommand(c.id));
  }
}

TEST(RibbonWrappers, AControlNoContainerTookGoesWithItsWrapper)
{
  WrapperFixture f;
  {
    // The button lives in its own block, so its destructor has run by the time the second count is
    // taken.
    CRibbonButton button(f.ribbon.get(), L"loose", false);
    // A missing container is refused with false, both for attaching and for removing, and the
    // button stays registered.
    EXPECT_FALSE(button.AttachToPanel(nullptr));
    EXPECT_FALSE(button.AttachToStatusBar(nullptr, false));
    EXPECT_FALSE(button.DetachFromPanel(nullptr));
    EXPECT_FALSE(button.RemoveFromStatusBar(nullptr));
    EXPECT_EQ(f.Registered(L"loose"), 1u);
  }
  // Unregistered; the leak checker of the test build sees an element nobody deleted.
  EXPECT_EQ(f.Registered(L"loose"), 0u);

  // A ribbon without status bar refuses every element: the wrapper and its element go at once.
  IRibbonButton* refused = f.ribbon->GetStatusBar()->GetExtendedControls()->AddButton(L"zoom");
  // The caller gets a null pointer and not a wrapper without a place, and no control is left
  // registered under the id.
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(f.Registered(L"zoom"), 0u);
  EXPECT_EQ(f.ribbon->GetStatusBar()->GetMainControls()->AddLabel(L"page", false), nullptr);
}

TEST(RibbonWrappers, DetachedElementsGoBackToTheirWrappers)
{
  WrapperFixture f;
  f.Controls().AddButton(L"cut");
  f.Controls().AddEditBox(L"find");
  // Confirms that both elements reached the panel, so the empty panel checked later is the work of
  // Remove.
  ASSERT_EQ(f.backend.Pages()[0].panels[0].elements.size(), 2u);
  f.Controls().Remove(L"cut");
  f.Controls().Remove(L"find");
  EXPECT_TRUE(f.backend.Pages()[0].panels[0].elements.empty());
  EXPECT_EQ(f.Registered(L"cut"), 0u);
  EXPECT_EQ(f.Registered(L"find"), 0u);
}

TEST(RibbonWrappers, UndoAndRedoTakeReservedNumbersAndAreNeverPlaced)
{
  WrapperFixture f;
  // This name gets its number before any button is made. Its case expects the number to be kept,
  // although the "undo" case of the same kind gets 57643.
  const int pooled = f.manager.GetId(L"named");
  const struct {
    const wchar_t* id;
    int kind;
    int commandId;
  } cases[] = {{L"undo", 7, 57643}, {L"redo", 8, 57644}, {L"named", 7, pooled}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    auto button = std::make_unique<CRibbonUndoRedoButton>(f.ribbon.get(), c.id, L"Undo", c.kind, false);
    EXPECT_EQ(button->GetElement()->GetID(), c.commandId);
    EXPECT_EQ(button->GetText(), L"Undo");
    // Attaching reports success although the panel receives no element.
    EXPECT_TRUE(button->AttachToPanel(f.panel));
    EXPECT_TRUE(f.backend.Pages()[0].panels[0].elements.empty());
    // The quick-access strip shows its state at once.
    const int updates = f.backend.CommandUIUpdates();
    button->Enable(false);
    // Asks for at least one more update, so additional updates do not fail the test.
    EXPECT_GE(f.backend.CommandUIUpdates(), updates + 1);
    int events = 0;
    // The codes are summed, so the total matches only if the event came exactly once with the
    // expected code.
    button->AddEventHandler([&](IRibbonControl&, RibbonControlEvent code) { events += code; }, 0);
    dynamic_cast<IRibbonEventDispatcher&>(*button).FireCommandEvent();
    EXPECT_EQ(events, RibbonEventUndoRedo);
    // Handed over: the wrapper leaves the element alone; this test owns it in its stead.
    std::unique_ptr<CRibbonBaseElement> element(button->GetElement());
    // The wrapper is destroyed here while its element still exists. Left to the end of the scope,
    // the element would go first, because it was declared later.
    button.reset();
  }
  // A kind without reserved number: the half-made control unregisters again.
  try {
    // The constructor throws, so no object comes into being and its own destructor does not run;
    // the id must still be unregistered, as checked below.
    CRibbonUndoRedoButton(f.ribbon.get(), L"x", L"X", 12, false);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "those control type not supported");
  }
  EXPECT_EQ(f.Registered(L"x"), 0u);
}

TEST(RibbonWrappers, QuickAccessAppendsTheCommandOfTheId)
{
  WrapperFixture f;
  IRibbonButton* save = f.Controls().AddButton(L"save");
  IRibbonHyperLink* link = f.Controls().AddHyperLink(L"web");
  save->AddToQuickAccessToolBar();
  // The link's id never got a number.
  link->AddToQuickAccessToolBar();
  save->AddToQuickAccessToolBar();
  // The command is appended at each call without a check for duplicates, so 40001 appears twice.
  // The link contributes 0.
  EXPECT_EQ(f.backend.QuickAccessCommands(), (std::vector<int>{40001, 0, 40001}));
}

TEST(RibbonWrappers, RemovingSubItemsByASharedIdKeepsTheMenu)
{
  WrapperFixture f;
  IRibbonButton* button = f.Controls().AddButton(L"insert");
  button->AddSubButton(L"same", L"One", -1);
  IRibbonButton* other = button->AddSubButton(L"other", L"Other", -1);
  button->AddSubButton(L"same", L"Two", -1);
  // Two controls may share an id and are both registered under it.
  EXPECT_EQ(f.Registered(L"same"), 2u);
  button->RemoveSubItems(L"same");
  EXPECT_EQ(f.Registered(L"same"), 0u);
  // With both controls of the shared id gone, the remaining one moves up to index 0.
  EXPECT_EQ(button->GetSubItem(0), other);
  EXPECT_EQ(button->GetSubItem(1), nullptr);
  // The count is that of the menu's items, which all stay, while GetSubItem goes through the
  // controls that are left.
  EXPECT_EQ(button->GetSubItemCount(), 3);
  EXPECT_EQ(f.Shown(0).subItems.size(), 3u);
  // A menu item without control reaches no one.
  EXPECT_FALSE(f.ribbon->InvokeCommand(L"same"));
  // Unknown ids change nothing.
  button->RemoveSubItems(L"none");
  EXPECT_EQ(button->GetSubItem(0), other);
  // Disabling walks the menu's three items; the two without control are skipped.
  button->Enable(false);
  EXPECT_FALSE(other->IsEnabled());
}

TEST(RibbonWrappers, LabelsRelayoutOnlyInTheStatusBar)
{
  WrapperFixture f(true);
  IRibbonLabel* onPanel = f.Controls().AddLabel(L"heading", true);
  IRibbonLabel* inStatus = f.ribbon->GetStatusBar()->GetMainControls()->AddLabel(L"pageCount", false);
  ASSERT_NE(inStatus, nullptr);
  EXPECT_EQ(onPanel->GetText(), L"");
  const int statusPasses = f.backend.StatusBarLayoutPasses();
  const int passes = f.backend.LayoutPasses();
  onPanel->SetText(L"Questions");
  // The label on the panel changes its text without a status bar pass; the one in the status bar
  // costs exactly one, and neither causes a ribbon pass.
  EXPECT_EQ(f.backend.StatusBarLayoutPasses(), statusPasses);
  inStatus->SetText(L"Page 1 of 3");
  EXPECT_EQ(f.backend.StatusBarLayoutPasses(), statusPasses + 1);
  EXPECT_EQ(f.backend.LayoutPasses(), passes);
  EXPECT_EQ(f.backend.StatusElements(false).at(0).text, L"Page 1 of 3");
  EXPECT_EQ(f.backend.StatusElements(false).at(0).commandId, 0);
  EXPECT_EQ(LogicErrorOf([&] { dynamic_cast<IRibbonEventDispatcher&>(*inStatus).FireCommandEvent(); }),
            "not implemented");
}

TEST(RibbonWrappers, EditBoxIsLabelledByItsIdAndHasNoCommandEvent)
{
  WrapperFixture f;
  IRibbonEditBox* edit = f.Controls().AddEditBox(L"searchId");
  // Width and number are not offered by the edit box interface used here, so they are read from
  // the element.
  auto& element = dynamic_cast<CMFCRibbonEditEx&>(*dynamic_cast<IControlEx<IRibbonEditBox>&>(*edit).GetElement());
  EXPECT_EQ(element.GetText(), L"searchId");
  EXPECT_EQ(element.GetWidth(), 120);
  EXPECT_EQ(element.GetID(), 40001);
  edit->Enable(false);
  EXPECT_FALSE(edit->IsEnabled());
  edit->SetCustomizable(true);
  // The setting is checked on the element to show that the wrapper passes it on.
  EXPECT_TRUE(element.IsCustomizable());
  EXPECT_FALSE(f.ribbon->InvokeCommand(L"searchId"));
}

// A square PNG in the scratch folder, all one colour.
std::wstring WritePng(const testsupport::ScratchFolder& scratch, const std::wstring& name, int side,
                      std::uint32_t argb)
{
  image::Bitmap bitmap(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      bitmap.SetPixel(x, y, argb);
  const std::wstring path = scratch.wpath() + L"/" + name;
  // A failed write is reported here, at its cause, and not just later by the test that loads the
  // picture.
  EXPECT_TRUE(kmtutils::WriteFileData(path, image::EncodePng(bitmap)));
  return path;
}

TEST(RibbonWrappers, ImagesArePreparedToTheirSizeAndReplacedInPlace)
{
  WrapperFixture f;
  auto* button = dynamic_cast<CRibbonButton*>(f.Controls().AddButton(L"open"));
  testsupport::ScratchFolder scratch;
  // The sides of 20 and 40 differ from the sizes in use, so the widths of 16 and 32 expected below
  // show that the images were fitted.
  const std::wstring red = WritePng(scratch, L"red.png", 20, 0xFFFF0000);
  const std::wstring blue = WritePng(scratch, L"blue.png", 40, 0xFF0000FF);
  const std::wstring broken = scratch.wpath() + L"/broken.png";
  // Three bytes that form no PNG, so the file exists but cannot be decoded; the missing file tests
  // the other way to fail.
  kmtutils::WriteFileData(broken, {'n', 'o', 't'});

  EXPECT_TRUE(button->SetImage(red, false));
  EXPECT_TRUE(button->SetImage(blue, true));
  CMFCRibbonButtonEx& element = *button->GetButtonElement();
  // The list's first slot is never used.
  EXPECT_EQ(element.GetImageIndex(false), 1);
  EXPECT_EQ(element.GetImageIndex(true), 1);
  EXPECT_EQ(f.Shown(0).smallImage.width, 16);
  EXPECT_EQ(f.Shown(0).largeImage.width, 32);
  EXPECT_EQ(f.Shown(0).smallImage.rgba[0], 255);  // red, centre cut of a 20 x 20 square

  EXPECT_TRUE(button->SetImage(blue, false));
  EXPECT_EQ(element.GetImageIndex(false), 1);
  // The count is still 2, the first slot and the one image, which shows that the new image
  // replaced the old one and was not appended.
  EXPECT_EQ(element.GetImageList(false).GetCount(), 2);
  EXPECT_EQ(f.Shown(0).smallImage.rgba[2], 255);  // now blue

  EXPECT_FALSE(button->SetImage(broken, false));
  EXPECT_FALSE(button->SetImage(scratch.wpath() + L"/missing.png", false));
  // After both failures the blue image is still shown: a failed load does not clear what was
  // there.
  EXPECT_EQ(f.Shown(0).smallImage.rgba[2], 255);

  button->ResetImageIndex(false);
  // -1 stands for no image, and the bar's copy is emptied along with it.
  EXPECT_EQ(element.GetImageIndex(false), -1);
  EXPECT_EQ(f.Shown(0).smallImage.width, 0);
}

TEST(RibbonWrappers, BitmapImagesArePremultipliedAndGreyedWhenTheSwitchIsOn)
{
  WrapperFixture f;
  IRibbonButton* button = f.Controls().AddButton(L"open");
  CRibbonBitmap bitmap;
  bitmap.pixels = image::Bitmap(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      bitmap.pixels.SetPixel(x, y, 0xFFFF0000);
  // The switch is shared by all buttons, so it is on just for this one call and off again before
  // the checks; left on, it would affect the second button and other tests.
  SetGrayImagesEnabled(true);
  EXPECT_TRUE(button->SetImage(bitmap, false));
  SetGrayImagesEnabled(false);
  // The caller's bitmap stays as it was.
  EXPECT_FALSE(bitmap.premultiplied);
  ASSERT_EQ(f.Shown(0).smallDisabled.width, 16);
  // Red greys to 127, laid at opacity 127: stored 63 premultiplied, shown as 126 at alpha 127.
  const std::vector<std::uint8_t> disabledPixel(f.Shown(0).smallDisabled.rgba.begin(),
                                                f.Shown(0).smallDisabled.rgba.begin() + 4);
  // The premultiplied value is 127 x 127 / 255 = 63, and dividing the opacity out again gives 63 x
  // 255 / 127 = 126, so one step is lost to rounding down.
  EXPECT_EQ(disabledPixel, (std::vector<std::uint8_t>{126, 126, 126, 127}));
  EXPECT_EQ(f.Shown(0).smallImage.rgba[0], 255);

  IRibbonButton* other = f.Controls().AddButton(L"other");
  EXPECT_TRUE(other->SetImage(bitmap, true));
  // With the switch off no greyed copy is made, which shows as a width of 0.
  EXPECT_EQ(f.Shown(1).largeDisabled.width, 0);
}

}  // namespace

namespace {

TEST(RibbonWrappers, ButtonFlagsReachTheElementAndTheBar)
{
  WrapperFixture f;
  auto* button = dynamic_cast<CRibbonButton*>(f.Controls().AddButton(L"paste"));
  CMFCRibbonButtonEx& element = *button->GetButtonElement();
  EXPECT_TRUE(button->IsDefaultCommand());
  button->SetDefaultCommand(false);
  EXPECT_FALSE(button->IsDefaultCommand());
  EXPECT_FALSE(f.Shown(0).defaultCommand);
  button->SetDefaultCommand(true);
  EXPECT_TRUE(f.Shown(0).defaultCommand);

  button->SetAlwaysShowDescription(true);
  EXPECT_TRUE(element.IsAlwaysShowDescription());
  CRibbonBitmap image;
  image.pixels = image::Bitmap(16, 16);
  // The small image is given before compact mode is checked, since that mode is expected to be on
  // once the image is there and permission has not been withdrawn.
  button->SetImage(image, false);
  EXPECT_TRUE(element.HasCompactMode());
  button->AllowCompactMode(false);
  EXPECT_FALSE(element.IsCompactModeAllowed());
  // Withdrawing the permission turns compact mode off although the image is still there.
  EXPECT_FALSE(element.HasCompactMode());

  // The index is stored as given, without an image having been loaded for it, and the reset brings
  // it back to -1.
  button->SetImageIndex(4, true);
  EXPECT_EQ(element.GetImageIndex(true), 4);
  button->ResetImageIndex(true);
  EXPECT_EQ(element.GetImageIndex(true), -1);

  // This button is on no panel, so its state is read from the wrapper and the element and not from
  // the backend.
  CRibbonMainPanelButton menuButton(f.ribbon.get(), L"recent", false);
  menuButton.SetSmallImageIndex(2);
  EXPECT_EQ(dynamic_cast<CRibbonButtonElement&>(*menuButton.GetElement()).GetImageIndex(false), 2);
  // Checking is ignored until the button is made checkable, the same rule that buttons on a panel
  // follow.
  menuButton.SetChecked(true);
  EXPECT_FALSE(menuButton.IsChecked());
  menuButton.SetCheckable(true);
  menuButton.SetChecked(true);
  EXPECT_TRUE(menuButton.IsChecked());
}

}  // namespace
