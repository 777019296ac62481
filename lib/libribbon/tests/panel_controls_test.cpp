/*
 * Checks how controls get onto a ribbon panel and off it again. A control added through the
 * panel's collection is registered with the ribbon, and its element is handed to the panel;
 * removing it, or having it refused, must undo both. The tests look at a change from several
 * sides: the collection, the ribbon's lookup by id, the command numbers the backend shows, and a
 * counter of destroyed elements that reveals leaks and double deletes.
 */
#include "libribbon/ribbon_panel_controls.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "ribbon_fixture.h"

namespace {

using namespace ribbon_test;

// Starts each test with one tab holding one empty panel.
struct PanelFixture : RibbonFixture {
  PanelFixture()
  {
    panel = ribbon->GetTabs()->AddTab(L"Home", L"", -1, false)->GetPanels()->AddPanel(L"Edit", L"", -1);
  }
  IRibbonPanelControlsImpl& Controls() { return Factory(panel->GetControls()); }
  // Reads what the backend shows rather than what the collection holds, so it also catches an
  // element left behind on the panel. It looks at the first panel of the first page, the one the
  // constructor made.
  std::vector<int> ShownIds() const
  {
    std::vector<int> ids;
    for (const auto& element : backend.Pages()[0].panels[0].elements)
      ids.push_back(element.commandId);
    return ids;
  }
  // Counts matches instead of asking for one control, because several controls may share an id.
  std::size_t Registered(const std::wstring& id)
  {
    std::vector<IRibbonControl*> found;
    ribbon->GetControls(id, found);
    return found.size();
  }

  IRibbonTabPanel* panel = nullptr;
  // Test controls are given this address in their options and count up here when their element is
  // destroyed.
  int destroyed = 0;
};

TEST(RibbonPanelControls, AttachedControlsAreKeptInOrderAndShownOnThePanel)
{
  PanelFixture f;
  auto* first = f.Controls().AddControl<CTestControl>(L"a", TestControlOptions{.destroyed = &f.destroyed});
  auto* second = f.Controls().AddControl<CTestControl>(L"b", TestControlOptions{.destroyed = &f.destroyed});
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(f.Controls().GetCount(), 2);
  EXPECT_EQ(f.Controls().GetAt(0), first);
  EXPECT_EQ(f.Controls().GetAt(1), second);
  // An index past the end gives null, not an exception.
  EXPECT_EQ(f.Controls().GetAt(2), nullptr);
  EXPECT_EQ(f.ShownIds(), (std::vector<int>{40001, 40002}));
  EXPECT_EQ(f.ribbon->GetControl(L"a"), first);
  // The panel owns the elements now; they go once, with the ribbon.
  f.ribbon.reset();
  EXPECT_EQ(f.destroyed, 2);
}

TEST(RibbonPanelControls, ARefusedControlIsDroppedUnregisteredAndItsElementDeleted)
{
  PanelFixture f;
  f.Controls().AddControl<CTestControl>(L"kept");
  auto* refused = f.Controls().AddControl<CTestControl>(
      L"refused", TestControlOptions{.refuseAttach = true, .destroyed = &f.destroyed});
  EXPECT_EQ(refused, nullptr);
  // The panel never took the element over, so it has to be deleted here, and exactly once.
  EXPECT_EQ(f.destroyed, 1);
  EXPECT_EQ(f.Registered(L"refused"), 0u);
  EXPECT_FALSE(f.ribbon->InvokeCommand(L"refused"));
  EXPECT_EQ(f.Controls().GetCount(), 1);
  EXPECT_EQ(f.ribbon->GetControlsCollection()->GetCount(), 1);
  // The control added before the refusal keeps its place and its number.
  EXPECT_EQ(f.ShownIds(), (std::vector<int>{40001}));
}

TEST(RibbonPanelControls, RemoveDetachesEveryControlWithTheIdAndNothingElse)
{
  struct Case {
    const char* name;
    std::wstring removed;
    int destroyed;
    std::vector<int> shown;
    std::vector<std::wstring> left;
  };
  // Controls with the same id share one command number, so the three controls show as 40001,
  // 40002, 40001. Removing "shared" takes both 40001 entries and leaves 40002.
  const Case cases[] = {
      {"a_shared_id_goes_twice", L"shared", 2, {40002}, {L"other"}},
      {"a_single_id", L"other", 1, {40001, 40001}, {L"shared", L"shared"}},
      {"an_unknown_id_changes_nothing", L"unknown", 0, {40001, 40002, 40001}, {L"shared", L"other", L"shared"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelFixture f;
    const TestControlOptions counted{.destroyed = &f.destroyed};
    f.Controls().AddControl<CTestControl>(L"shared", counted);
    f.Controls().AddControl<CTestControl>(L"other", counted);
    f.Controls().AddControl<CTestControl>(L"shared", counted);
    f.panel->GetControls()->Remove(c.removed);
    // A detached control takes its element back and, held by no one else, goes with it.
    EXPECT_EQ(f.destroyed, c.destroyed);
    EXPECT_EQ(f.ShownIds(), c.shown);
    std::vector<std::wstring> left;
    for (int i = 0; i < f.Controls().GetCount(); ++i)
      left.push_back(f.Controls().GetAt(i)->GetId());
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(f.ribbon->GetControlsCollection()->GetCount(), static_cast<int>(c.left.size()));
    // The elements still on the panel go with the ribbon. A total of 3 in each case means none
    // leaked and none was deleted twice.
    f.ribbon.reset();
    EXPECT_EQ(f.destroyed, 3);
  }
}

TEST(RibbonPanelControls, ElementsThePanelDoesNotHoldAreNotRemoved)
{
  PanelFixture f;
  auto& panel = dynamic_cast<IRibbonTabPanelEx&>(*f.panel);
  // Lives on the stack, so the panel must neither keep nor delete it.
  CRibbonBaseElement stranger(7, L"stranger");
  EXPECT_FALSE(panel.RemoveElement(&stranger));
  EXPECT_FALSE(panel.RemoveElement(nullptr));
  EXPECT_FALSE(panel.AddElement(nullptr));
  EXPECT_EQ(panel.GetRibbon(), f.ribbon.get());
  auto* element = new CRibbonBaseElement(8, L"mine");
  ASSERT_TRUE(panel.AddElement(element));
  ASSERT_TRUE(panel.RemoveElement(element));
  // The first removal gave the element back, so a second one finds nothing.
  EXPECT_FALSE(panel.RemoveElement(element));
  EXPECT_TRUE(f.ShownIds().empty());
  // After RemoveElement the caller owns the element again.
  delete element;
}

TEST(RibbonPanelControls, EveryKindIsMadeRegisteredAndShownOnThePanel)
{
  PanelFixture f;
  IRibbonPanelControls& controls = *f.panel->GetControls();
  // Kinds with a command take pool numbers in order; the group has none.
  const std::vector<std::tuple<const char*, std::function<IRibbonControl*()>, int>> kinds = {
      {"AddCheckBox", [&] { return controls.AddCheckBox(L"check"); }, 40001},
      {"AddComboBox", [&] { return controls.AddComboBox(L"combo", L"label", true, 100); }, 40002},
      {"AddFontComboBox", [&] { return controls.AddFontComboBox(L"font"); }, 40003},
      {"AddGallery", [&] { return controls.AddGallery(L"gallery"); }, 40004},
      {"AddColorPicker", [&] { return controls.AddColorPicker(L"color", L"text"); }, 40005},
      {"AddSlider", [&] { return controls.AddSlider(L"slider", 1); }, 40006},
      {"AddButtonsGroup", [&] { return controls.AddButtonsGroup(L"group"); }, 0},
  };
  std::vector<int> expected;
  // The calls are wrapped in functions so that each control is made here, one at a time in list
  // order; the expected pool numbers depend on that order.
  for (const auto& [name, add, number] : kinds) {
    SCOPED_TRACE(name);
    IRibbonControl* control = add();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(f.Registered(control->GetId()), 1u);
    expected.push_back(number);
  }
  EXPECT_EQ(f.ShownIds(), expected);
  EXPECT_EQ(controls.GetCount(), 7);
  controls.Remove(L"gallery");
  EXPECT_EQ(f.Registered(L"gallery"), 0u);
  EXPECT_EQ(controls.GetCount(), 6);
}

}  // namespace
