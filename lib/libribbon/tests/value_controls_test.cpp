/*
 * Tests the ribbon controls that hold a value or a list, from the slider to the undo button,
 * against a fake backend. A user action is played either as a backend click or as a call on the
 * control's element. The command number then goes to the frame, which looks up the control's id
 * and invokes it, and the control's handlers append their code and a value read at that moment to
 * the fixture's event list. The tests compare that list and the element's state with fixed
 * expectations. Each test builds its own fixture, so nothing carries over between them.
 */
#include "libribbon/value_controls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <ui/fake_text_metrics.h>

#include "ribbon_fixture.h"

namespace {

using namespace ribbon_test;

// The font combo box reads the test's font folders only.
class TestFontsEnvironment : public ::testing::Environment {
 public:
  // Has to run before the first font lookup, since fontconfig takes the variable when it loads its
  // configuration. The last argument replaces a value already set in the shell.
  void SetUp() override { setenv("FONTCONFIG_FILE", TESSALY_TEST_FONTS_CONF, 1); }
};
// Registered while the globals are initialised, ahead of the test run. GoogleTest owns the
// environment and deletes it, so it must not be deleted here.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TestFontsEnvironment);

// The frame: a command number from the bar is fired on the control of its name.
class CFrame : public IRibbonBackendListener {
 public:
  explicit CFrame(IRibbonEx& ribbon) : m_ribbon(ribbon) {}
  void OnCommand(int commandId) override
  {
    // Goes through the id because InvokeCommand takes a name, while the backend knows command
    // numbers.
    m_ribbon.InvokeCommand(m_ribbon.GetIdentifierManager()->GetControlName(commandId));
  }
  void OnDropDown(int) override {}

 private:
  IRibbonEx& m_ribbon;
};

struct ValueFixture : RibbonFixture {
  ValueFixture()
  {
    // The backend keeps the address of the frame, which is a member, so the fixture must stay
    // where it was built.
    backend.SetListener(&frame);
    panel = ribbon->GetTabs()->AddTab(L"Home", L"", -1, false)->GetPanels()->AddPanel(L"Edit", L"", -1);
  }
  IRibbonPanelControls& Controls() { return *panel->GetControls(); }
  // Every event code the control's handlers receive, with what the handler reads at that
  // moment.
  void Listen(IRibbonControl& control, std::function<std::wstring()> read = {})
  {
    // The handler holds this fixture and a copy of the reader, whose captures refer to locals of
    // the test, so both must live as long as events can arrive. The 0 subscribes to all codes; the
    // undo test names a single one instead.
    control.AddEventHandler(
        [this, read](IRibbonControl&, RibbonControlEvent code) {
          // Code 10 with a reader that returns 100 is stored as "10 100"; without a reader the
          // entry is just "10".
          events.push_back(std::to_wstring(code) + (read ? L" " + read() : L""));
        },
        0);
  }

  // Initialised after the base class has created the ribbon and before the constructor body hands
  // its address to the backend.
  CFrame frame{*ribbon};
  IRibbonTabPanel* panel = nullptr;
  std::vector<std::wstring> events;
};

// Makes an opaque picture of one red value, with which the gallery tests recognise an item's
// image. Red 30 is stored as 0xFF1E0000, and Shown() reads the 30 back from bits 16 to 23.
CRibbonBitmap Solid(int width, int height, std::uint8_t red)
{
  CRibbonBitmap bitmap;
  bitmap.pixels = image::Bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap.pixels.SetPixel(x, y, 0xFF000000u | (std::uint32_t{red} << 16));
  return bitmap;
}

// ---- slider

TEST(RibbonSlider, StartsAtZeroOfHundredAndNotifiesClampedPositions)
{
  ValueFixture f;
  IRibbonSlider* slider = f.Controls().AddSlider(L"zoom", 1);
  f.Listen(*slider, [&] { return std::to_wstring(slider->GetPos()); });
  EXPECT_EQ(slider->GetPos(), 0);
  EXPECT_EQ(slider->GetPageSize(), 10);
  EXPECT_EQ(slider->GetPressedPart(), -1);
  // Positions outside 0 to 100 are clamped before the handlers hear of them, so 150 is reported as
  // 100 and -5 as 0. The call also leaves the track as the pressed part, where -1 stood before.
  slider->SetPosAndNotify(150);
  slider->SetPosAndNotify(-5);
  EXPECT_EQ(f.events, (std::vector<std::wstring>{L"10 100", L"10 0"}));
  EXPECT_EQ(slider->GetPressedPart(), CMFCRibbonSliderEx::PartTrack);
  // Disabling a slider changes nothing.
  slider->Enable(false);
  EXPECT_TRUE(slider->IsEnabled());
}

// A slider's event travels as a command through the frame. With the listener gone the new position
// is still stored, but the handler stays silent.
TEST(RibbonSlider, WithoutAFrameNothingIsSent)
{
  ValueFixture f;
  f.backend.SetListener(nullptr);
  IRibbonSlider* slider = f.Controls().AddSlider(L"zoom", 0);
  f.Listen(*slider);
  slider->SetPosAndNotify(40);
  EXPECT_EQ(slider->GetPos(), 40);
  EXPECT_TRUE(f.events.empty());
}

// A drag from a start position through mouse steps, with the middle at 50.
struct SnapCase {
  // Becomes part of the test's name, so it may hold just letters, digits and underscores, without
  // spaces.
  const char* name;
  bool snap;
  int start;
  // Mouse positions in the order they are sent while the button is down.
  std::vector<int> moves;
  bool releaseBetween;  // the button goes up after the moves, then one more move
  int expectedPos;
  bool expectedCaught;
};

// GoogleTest finds this by the argument's type and prints the case name on a failure instead of
// the bytes of the struct.
void PrintTo(const SnapCase& c, std::ostream* out) { *out << c.name; }

class RibbonSliderSnap : public ::testing::TestWithParam<SnapCase> {};

// Works on the element directly, since catching depends on the sequence of mouse steps. A thumb
// that enters the band around 50 from outside is held at 50 until the mouse is more than ten away:
// 60 still holds it, 61 lets it go and the thumb jumps to 61. A drag that starts inside the band,
// at 52, is not caught at all.
TEST_P(RibbonSliderSnap, DragsStopAtTheMiddle)
{
  const SnapCase& c = GetParam();
  ValueFixture f;
  auto* slider = dynamic_cast<CRibbonSlider*>(f.Controls().AddSlider(L"zoom", 0));
  // A cast to a reference throws when the element has another type, so the test fails here and not
  // at a later null pointer.
  auto& element = dynamic_cast<CMFCRibbonSliderEx&>(*slider->GetElement());
  slider->SetSnapToMiddle(c.snap);
  // The start position must be set before the button goes down, because where the drag begins
  // decides whether it can be caught.
  element.SetPos(c.start);
  element.OnLButtonDown(CMFCRibbonSliderEx::PartThumb);
  for (int p : c.moves)
    element.OnMouseMove(p);
  if (c.releaseBetween) {
    // Letting go ends the catch but keeps the position, so a thumb caught at 50 stays at 50.
    element.OnLButtonUp();
    EXPECT_FALSE(element.IsCaught());
    EXPECT_EQ(element.GetPressedPart(), CMFCRibbonSliderEx::PartNone);
    // No button held: the thumb stays.
    element.OnMouseMove(90);
  }
  EXPECT_EQ(slider->GetPos(), c.expectedPos);
  EXPECT_EQ(element.IsCaught(), c.expectedCaught);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RibbonSliderSnap,
    ::testing::Values(SnapCase{"FromAbove", true, 80, {58}, false, 50, true},
                      SnapCase{"FromBelow", true, 20, {45}, false, 50, true},
                      SnapCase{"HeldWithinTheBand", true, 80, {58, 55, 41, 60}, false, 50, true},
                      SnapCase{"ReleasedBeyondTenAbove", true, 80, {58, 61}, false, 61, false},
                      SnapCase{"ReleasedBeyondTenBelow", true, 20, {45, 39}, false, 39, false},
                      SnapCase{"StartingInsideTheBandMovesFreely", true, 52, {47}, false, 47, false},
                      SnapCase{"ButtonUpWhileCaught", true, 80, {58}, true, 50, false},
                      SnapCase{"SnapOffMovesFreely", false, 80, {58, 50, 45}, false, 45, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The drag from 90 to 55 is caught at 50. Switching the snap off in the middle of the drag must
// release it at once, so that 53, well inside the band, is taken as it is.
TEST(RibbonSlider, SwitchingSnapOffReleasesTheCatch)
{
  ValueFixture f;
  auto* slider = dynamic_cast<CRibbonSlider*>(f.Controls().AddSlider(L"zoom", 0));
  auto& element = dynamic_cast<CMFCRibbonSliderEx&>(*slider->GetElement());
  slider->SetSnapToMiddle(true);
  element.SetPos(90);
  element.OnLButtonDown(CMFCRibbonSliderEx::PartThumb);
  element.OnMouseMove(55);
  ASSERT_TRUE(element.IsCaught());
  slider->SetSnapToMiddle(false);
  EXPECT_FALSE(element.IsCaught());
  element.OnMouseMove(53);
  EXPECT_EQ(slider->GetPos(), 53);
}

// ---- check box and buttons group

TEST(RibbonCheckBox, ChecksRedrawsAndFiresItsCode)
{
  ValueFixture f;
  auto* box = dynamic_cast<CRibbonCheckBox*>(f.Controls().AddCheckBox(L"shuffle"));
  f.Listen(*box, [&] { return std::wstring(box->IsChecked() ? L"checked" : L"unchecked"); });
  // Taken before the change, so the check does not depend on how often the element was redrawn
  // while it was being added.
  const int redraws = box->GetElement()->GetRedrawCount();
  box->SetChecked(true);
  EXPECT_TRUE(box->IsChecked());
  EXPECT_GT(box->GetElement()->GetRedrawCount(), redraws);
  // The user's click turns the box over before its handlers hear of it.
  EXPECT_TRUE(f.backend.Click(40001));
  // SetChecked left the box checked without sending an event, so the first click reports unchecked
  // and this second one checked. 40001 is the command number of the control this fixture added
  // first.
  EXPECT_TRUE(f.backend.Click(40001));
  box->SetText(L"Shuffle");
  EXPECT_EQ(box->GetText(), L"Shuffle");
  box->Enable(false);
  EXPECT_FALSE(box->IsEnabled());
  // The control's answer and the element's own flag must agree, since the bar draws from the
  // element.
  EXPECT_TRUE(box->GetElement()->IsDisabled());
  EXPECT_EQ(f.events, (std::vector<std::wstring>{L"2 unchecked", L"2 checked"}));
}

TEST(RibbonButtonsGroup, OwnsItsButtonsAndDisablesThemTogether)
{
  ValueFixture f;
  IRibbonButtonsGroup* group = f.Controls().AddButtonsGroup(L"align");
  // The one argument serves as id and as text, which the GetText check below relies on.
  IRibbonButton* left = group->AddButton(L"left");
  IRibbonButton* right = group->AddButton(L"right");
  EXPECT_EQ(group->GetButtonCount(), 2);
  EXPECT_EQ(group->GetButton(0), left);
  EXPECT_EQ(group->GetButton(1), right);
  EXPECT_EQ(group->GetButton(2), nullptr);
  EXPECT_EQ(left->GetText(), L"left");
  // The public button interface does not give out its element, so the cast first goes to the
  // internal interface and then from its element to the concrete type.
  auto* leftElement = dynamic_cast<CMFCRibbonButtonEx*>(dynamic_cast<IControlEx<IRibbonButton>*>(left)->GetElement());
  ASSERT_NE(leftElement, nullptr);
  EXPECT_EQ(leftElement->GetLayoutKind(), CMFCRibbonButtonEx::LayoutGroup);

  // The group passes its state on to the buttons it already holds, in both directions.
  group->Enable(false);
  EXPECT_FALSE(group->IsEnabled());
  EXPECT_FALSE(left->IsEnabled());
  EXPECT_FALSE(right->IsEnabled());
  group->Enable(true);
  EXPECT_TRUE(right->IsEnabled());
  // A group has no command of its own. It is registered under its id all the same, and firing it
  // throws.
  EXPECT_THROW(f.ribbon->GetControlsCollection()->GetDispatcher(L"align")->FireCommandEvent(), std::logic_error);

  // The buttons go with the group: their ids are free again.
  f.Controls().Remove(L"align");
  // A count of zero shows that the group and both buttons have left the collection. The pointers
  // to them must not be used after this.
  EXPECT_EQ(f.ribbon->GetControlsCollection()->GetCount(), 0);
}

TEST(RibbonButtonsGroup, InTheStatusBarItsLabelIsItsTextNotItsId)
{
  // The argument gives the fixture a status bar; the second fixture below is built without one.
  RibbonFixture f(true);
  IRibbonButtonsGroup* group = f.ribbon->GetStatusBar()->GetExtendedControls()->AddButtonsGroup(L"views");
  ASSERT_NE(group, nullptr);
  group->AddButton(L"normal");
  // Asserted, not just expected, because the next line reads element 0.
  ASSERT_EQ(f.backend.StatusElements(true).size(), 1u);
  // The id "views" must not turn up as visible text, so the label stays empty when the group has
  // none.
  EXPECT_EQ(f.backend.StatusElements(true)[0].label, L"");
  EXPECT_TRUE(f.backend.StatusElements(false).empty());
  // Without a status bar nothing is taken, and the group goes with its buttons.
  RibbonFixture bare(false);
  EXPECT_EQ(bare.ribbon->GetStatusBar()->GetExtendedControls()->AddButtonsGroup(L"views"), nullptr);
  // Besides returning null, the refused call must leave no entry behind, or the id "views" would
  // stay taken.
  EXPECT_EQ(bare.ribbon->GetControlsCollection()->GetCount(), 0);
}

// ---- combo box

TEST(RibbonComboBox, ListOperationsKeepTextsAndSelectionTogether)
{
  ValueFixture f;
  IRibbonComboBox* combo = f.Controls().AddComboBox(L"feedback", L"Feedback", false, 120);
  // Starts with a text so that a failed GetItem can be seen to empty it.
  std::wstring text = L"stale";
  EXPECT_FALSE(combo->InsertItem(L"x", -1));  // nothing selected
  EXPECT_FALSE(combo->GetItem(0, text));
  EXPECT_EQ(text, L"");
  EXPECT_EQ(combo->AddItem(L"By question"), 0);
  EXPECT_EQ(combo->AddItem(L"By quiz"), 1);
  // The index has to name an existing item. 2 equals the count and is refused too, so appending is
  // left to AddItem.
  EXPECT_FALSE(combo->InsertItem(L"x", 2));  // not an item
  EXPECT_FALSE(combo->InsertItem(L"x", -2));
  ASSERT_TRUE(combo->SelectItem(1));
  EXPECT_EQ(combo->GetEditText(), L"By quiz");
  // Before the selected item; the same item stays selected.
  ASSERT_TRUE(combo->InsertItem(L"None", -1));
  EXPECT_EQ(combo->GetCount(), 3);
  // The list is now "By question", "None", "By quiz". The selection index moved from 1 to 2 to
  // stay on "By quiz".
  EXPECT_EQ(combo->GetCurSel(), 2);
  ASSERT_TRUE(combo->GetItem(1, text));
  EXPECT_EQ(text, L"None");
  // -1 stands for the selected item here as well, and the edit field takes over its new text.
  combo->SetItemText(-1, L"By the quiz");
  EXPECT_EQ(combo->GetEditText(), L"By the quiz");
  combo->SetItemText(7, L"ignored");
  EXPECT_FALSE(combo->GetItem(combo->GetCount(), text));
  EXPECT_EQ(text, L"");
  EXPECT_TRUE(combo->DeleteItem(0));
  // Deleting an item in front of the selected one moves the index back from 2 to 1, so the same
  // item stays selected.
  EXPECT_EQ(combo->GetCurSel(), 1);
  combo->RemoveAllItems();
  EXPECT_EQ(combo->GetCount(), 0);
  EXPECT_EQ(combo->GetCurSel(), -1);
}

TEST(RibbonComboBox, PreviewsFireEightOncePerItemAndChoicesThree)
{
  ValueFixture f;
  auto* combo = dynamic_cast<CRibbonComboBox*>(f.Controls().AddComboBox(L"feedback", L"Feedback", false, 120));
  // Records the previewed text and the selection side by side, which shows that a preview leaves
  // the selection at -1.
  f.Listen(*combo, [&] { return combo->GetHighlightedItemText() + L"|" + std::to_wstring(combo->GetCurSel()); });
  combo->AddItem(L"Off");
  combo->AddItem(L"On");
  auto& element = dynamic_cast<CMFCRibbonComboBoxEx&>(*combo->GetElement());
  element.NotifyHighlightListItem(1);
  element.NotifyHighlightListItem(1);  // the same item again sends nothing
  element.NotifyHighlightListItem(0);
  // Leaving the list is reported once more as code 8, now with an empty text.
  element.NotifyHighlightListItem(-1);
  // Selecting from code sends no event; the 3 in the list comes from the click that follows.
  combo->SelectItem(1);
  EXPECT_TRUE(f.backend.Click(40001));
  EXPECT_FALSE(combo->IsHighlightNotification());
  EXPECT_EQ(f.events, (std::vector<std::wstring>{L"8 On|-1", L"8 Off|-1", L"8 |-1", L"3 |1"}));
}

TEST(RibbonComboBox, TheEditFieldFollowsTheEnabledState)
{
  ValueFixture f;
  auto* combo = dynamic_cast<CRibbonComboBox*>(f.Controls().AddComboBox(L"name", L"Name", true, 120));
  auto& element = dynamic_cast<CMFCRibbonComboBoxEx&>(*combo->GetElement());
  // The edit window has to exist before the state changes, otherwise there is nothing that Enable
  // could reach.
  element.CreateEditWindow();
  combo->Enable(false);
  EXPECT_FALSE(element.IsEditWindowEnabled());
  // The first argument is the label's own colour and the second the one for a disabled label. The
  // second is used just when the control is disabled and has no colour of its own, so 0x0000FF
  // survives in the next check.
  EXPECT_EQ(element.LabelColor(kNoColor, 0x808080), 0x808080u);
  EXPECT_EQ(element.LabelColor(0x0000FF, 0x808080), 0x0000FFu);
  combo->Enable(true);
  EXPECT_TRUE(element.IsEditWindowEnabled());
  EXPECT_EQ(element.LabelColor(kNoColor, 0x808080), kNoColor);
}

// ---- colour picker

TEST(RibbonColorPicker, PreviewsLeavingAndPicksReachTheHandlers)
{
  ValueFixture f;
  auto* picker = dynamic_cast<CRibbonColorPicker*>(f.Controls().AddColorPicker(L"color", L"Colour"));
  f.Listen(*picker, [&] {
    // A handler has to ask first whether this is a preview, because the previewed colour and the
    // chosen one are kept apart.
    return std::to_wstring(picker->IsHighlightNotification() ? picker->GetHighlightedColor() : picker->GetColor());
  });
  // Positions run on across the groups: 0 and 1 lie in "Theme", and 2 is 0xFF0000 in "Standard",
  // which is 16711680 in the event list.
  picker->AddColorsGroup(L"Theme", {0x0000FF, 0x00FF00}, true);
  picker->AddColorsGroup(L"Standard", {0xFF0000}, false);
  auto& element = dynamic_cast<CMFCRibbonColorButtonEx&>(*picker->GetElement());
  element.NotifyHighlightListItem(0);
  element.NotifyHighlightListItem(0);
  element.NotifyHighlightListItem(2);
  // Leaving the palette has its own code, 7, and the previewed colour is then kNoColor, printed as
  // 4294967295.
  element.NotifyHighlightListItem(-1);
  element.OnClickPaletteIcon(0);
  EXPECT_EQ(f.events, (std::vector<std::wstring>{L"6 255", L"6 16711680", L"7 4294967295", L"5 255"}));
  EXPECT_EQ(picker->GetHighlightedColor(), kNoColor);
}

TEST(RibbonColorPicker, TheFaceAppliesTheLastPickedColourAfterSetColor)
{
  ValueFixture f;
  auto* picker = dynamic_cast<CRibbonColorPicker*>(f.Controls().AddColorPicker(L"color", L"Colour"));
  auto& element = dynamic_cast<CMFCRibbonColorButtonEx&>(*picker->GetElement());
  f.Listen(*picker, [&] { return std::to_wstring(picker->GetColor()); });
  // Black until something is picked.
  element.OnClick();
  picker->AddColorsGroup(L"Standard", {0x0000FF}, false);
  element.OnClickPaletteIcon(0);
  // Changes the value that GetColor returns, but not the colour shown on the face, which remains
  // the last one picked.
  picker->SetColor(0x00FF00);
  EXPECT_EQ(picker->GetColor(), 0x00FF00u);
  EXPECT_EQ(element.GetShownColor(), 0x0000FFu);
  // A click on the face applies the shown colour again, so the handler reads 255 and not the 65280
  // just set.
  element.OnClick();
  EXPECT_EQ(f.events, (std::vector<std::wstring>{L"5 0", L"5 255", L"5 255"}));
}

TEST(RibbonColorPicker, SubButtonsGoAtTheirIndexAndLabelsAreRefused)
{
  ValueFixture f;
  IRibbonColorPicker* picker = f.Controls().AddColorPicker(L"color", L"Colour");
  // -1 and an index beyond the end both append. The 0 in the next call puts "No colour" in front,
  // which gives the order none, more, last.
  picker->AddSubButton(L"more", L"More colours", -1);
  picker->AddSubButton(L"none", L"No colour", 0);
  picker->AddSubButton(L"last", L"Last", 9);
  EXPECT_EQ(picker->GetSubItemCount(), 3);
  // Reads the order from the element, because that is what the menu shows.
  const auto& items = dynamic_cast<CMFCRibbonColorButtonEx&>(*dynamic_cast<IRibbonColorPickerEx*>(picker)->GetElement())
                          .GetSubItems();
  EXPECT_EQ(items[0]->GetText(), L"No colour");
  EXPECT_EQ(items[1]->GetText(), L"More colours");
  EXPECT_EQ(items[2]->GetText(), L"Last");
  EXPECT_THROW(picker->AddSubLabel(L"x", false, 0), std::logic_error);
}

// ---- gallery

struct GalleryFixture : ValueFixture {
  // Controls() can be called here because the base constructor has already created the panel.
  GalleryFixture() : gallery(dynamic_cast<CRibbonGallery*>(Controls().AddGallery(L"types")))
  {
    element = dynamic_cast<CMFCRibbonGalleryEx*>(gallery->GetElement());
  }
  // The shown items: group, tooltip and the red of the picture's first pixel.
  std::vector<std::wstring> Shown() const
  {
    std::vector<std::wstring> lines;
    // The items lie in one flat list, and a group is a stretch of it given by its first index and
    // its count.
    for (const auto& group : element->GetShownGroups())
      for (int i = 0; i < group.count; ++i) {
        const auto& item = element->GetShownItems()[static_cast<std::size_t>(group.first + i)];
        // An item without any image gives -1, which keeps it apart from a blank placeholder, whose
        // red is 0.
        lines.push_back(group.name + L" " + item.toolTip + L" " +
                        std::to_wstring(item.image != nullptr ? static_cast<int>((item.image->pixels.GetPixel(0, 0) >> 16) & 0xFF) : -1));
      }
    return lines;
  }
  // Adds an item with a picture and tooltip that name it.
  void Add(const std::wstring& id, const std::wstring& group, std::uint8_t red)
  {
    // The item must exist before its picture and tooltip can be set. A failing assertion leaves
    // just this helper, and the calling test goes on.
    ASSERT_TRUE(gallery->AddItem(id, group));
    ASSERT_TRUE(gallery->SetItemImage(id, Solid(40, 40, red)));
    ASSERT_TRUE(gallery->SetItemToolTip(id, id));
  }

  CRibbonGallery* gallery;
  CMFCRibbonGalleryEx* element;
};

TEST(RibbonGallery, GroupsStandInTheOrderOfFirstUseWithItemsInAddingOrder)
{
  GalleryFixture f;
  f.Add(L"single", L"Graded", 10);
  f.Add(L"survey", L"Survey", 20);
  f.Add(L"multiple", L"Graded", 30);
  f.Add(L"rating", L"Survey", 40);
  EXPECT_EQ(f.Shown(), (std::vector<std::wstring>{L"Graded single 10", L"Graded multiple 30", L"Survey survey 20",
                                                  L"Survey rating 40"}));
  // A duplicate id fails in any group and changes nothing.
  const int builds = f.element->GetBuildCount();
  // Ids are unique across the whole gallery and not per group. The second attempt names a new
  // group, which must not appear either, so the group count stays 2 and nothing is rebuilt.
  EXPECT_FALSE(f.gallery->AddItem(L"survey", L"Graded"));
  EXPECT_FALSE(f.gallery->AddItem(L"survey", L"Other"));
  EXPECT_EQ(f.element->GetBuildCount(), builds);
  EXPECT_EQ(f.element->GetShownGroups().size(), 2u);
  // The bar shows the same.
  EXPECT_NE(f.backend.Describe().find(L"    item \"Survey\" \"rating\"\n"), std::wstring::npos) << f.backend.Describe();
}

TEST(RibbonGallery, AfterAMiddleItemGoesEveryIdKeepsItsImageAndTooltip)
{
  GalleryFixture f;
  f.Add(L"a", L"G", 10);
  f.Add(L"b", L"G", 20);
  f.Add(L"c", L"G", 30);
  f.Add(L"d", L"G", 40);
  // d stands at position 3 now and at 2 once b is gone, so the selection has to follow the id and
  // not the number.
  ASSERT_TRUE(f.gallery->SelectItem(L"d"));
  ASSERT_TRUE(f.gallery->RemoveItem(L"b"));
  EXPECT_EQ(f.Shown(), (std::vector<std::wstring>{L"G a 10", L"G c 30", L"G d 40"}));
  EXPECT_EQ(f.gallery->GetSelectedItem(), L"d");
  // Selecting by id must land on the renumbered positions. If images or tooltips had kept their
  // old indexes, c would show b's red 20 in the list above.
  const std::vector<std::pair<std::wstring, int>> positions = {{L"a", 0}, {L"c", 1}, {L"d", 2}};
  for (const auto& [id, position] : positions) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(f.gallery->SelectItem(id));
    EXPECT_EQ(f.element->GetSelectedPosition(), position);
    EXPECT_EQ(f.gallery->GetSelectedItem(), id);
  }
  EXPECT_FALSE(f.gallery->SelectItem(L"b"));
  EXPECT_FALSE(f.gallery->SetItemToolTip(L"b", L"gone"));
  // A later picture for c lands on c.
  ASSERT_TRUE(f.gallery->SetItemImage(L"c", Solid(32, 32, 99)));
  EXPECT_EQ(f.Shown(), (std::vector<std::wstring>{L"G a 10", L"G c 99", L"G d 40"}));
}

// Shown positions are single 0, multiple 1 and survey 2, although survey was added second. A
// position outside the list is refused and leaves the earlier selection alone.
TEST(RibbonGallery, AClickedPositionSelectsTheIdShownThere)
{
  GalleryFixture f;
  f.Add(L"single", L"Graded", 10);
  f.Add(L"survey", L"Survey", 20);
  f.Add(L"multiple", L"Graded", 30);
  // Positions follow the groups, not the adding order.
  const struct {
    int position;
    bool accepted;
    std::wstring selected;
  } clicks[] = {{2, true, L"survey"}, {1, true, L"multiple"}, {3, false, L"multiple"}, {-1, false, L"multiple"},
                {0, true, L"single"}};
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(f.element->SelectPosition(c.position), c.accepted);
    EXPECT_EQ(f.gallery->GetSelectedItem(), c.selected);
  }
}

TEST(RibbonGallery, RemovingTheOnlyItemRemovesItsGroup)
{
  GalleryFixture f;
  f.Add(L"a", L"First", 10);
  f.Add(L"b", L"Second", 20);
  ASSERT_TRUE(f.gallery->SelectItem(L"a"));
  // Removes the selected item, which is also the last of its group, so the selection becomes empty
  // and the group name disappears with it.
  ASSERT_TRUE(f.gallery->RemoveItem(L"a"));
  EXPECT_EQ(f.Shown(), (std::vector<std::wstring>{L"Second b 20"}));
  EXPECT_EQ(f.gallery->GetSelectedItem(), L"");
  EXPECT_FALSE(f.gallery->RemoveItem(L"a"));
}

TEST(RibbonGallery, UnknownIdsAndNoSelection)
{
  GalleryFixture f;
  EXPECT_EQ(f.gallery->GetSelectedItem(), L"");
  EXPECT_FALSE(f.gallery->SelectItem(L"nothing"));
  f.Add(L"a", L"G", 10);
  EXPECT_EQ(f.gallery->GetSelectedItem(), L"");
  EXPECT_FALSE(f.gallery->SelectItem(L"nothing"));
  EXPECT_EQ(f.gallery->GetSelectedItem(), L"");
  EXPECT_FALSE(f.gallery->SetItemImage(L"nothing", Solid(8, 8, 1)));
  // The explicit std::wstring chooses the overload that takes a path. The file cannot be read, and
  // item a keeps its red 10 in the check below.
  EXPECT_FALSE(f.gallery->SetItemImage(L"a", std::wstring(L"/nonexistent/picture.png")));
  // A tooltip set before the picture stays through later builds; the placeholder is blank.
  ASSERT_TRUE(f.gallery->AddItem(L"b", L"G"));
  ASSERT_TRUE(f.gallery->SetItemToolTip(L"b", L"tip"));
  // Adding c builds the items again, and that is where b's tooltip could get lost.
  f.Add(L"c", L"G", 30);
  EXPECT_EQ(f.Shown(), (std::vector<std::wstring>{L"G a 10", L"G tip 0", L"G c 30"}));
  EXPECT_THROW(f.gallery->AddSubButton(L"x", L"x", 0), std::logic_error);
  EXPECT_THROW(f.gallery->AddSubLabel(L"x", false, 0), std::logic_error);
}

TEST(RibbonGallery, MenuButtonsGoBelowThePaletteAndButtonModeKeepsTheCaption)
{
  GalleryFixture f;
  // An index past the end appends, so 4 is accepted while the menu is still empty.
  IRibbonButton* more = f.gallery->AddMenuButton(L"more", L"More types", 4);
  IRibbonButton* first = f.gallery->AddMenuButton(L"first", L"First", 0);
  EXPECT_EQ(f.gallery->GetSubItemCount(), 2);
  // GetSubItem counts in the order of adding, so 0 is "more". The element holds the menu order, in
  // which "first" was put in front.
  EXPECT_EQ(f.gallery->GetSubItem(0), more);
  EXPECT_EQ(f.element->GetSubItems()[0].get(), dynamic_cast<IRibbonButtonEx*>(first)->GetElement());
  f.gallery->SetText(L"Question types");
  f.gallery->SetButtonMode(true);
  EXPECT_TRUE(f.element->IsButtonMode());
  EXPECT_EQ(f.gallery->GetText(), L"Question types");
  // The codes are added up, so a second event would show as a wrong total.
  int events = 0;
  f.gallery->AddEventHandler([&](IRibbonControl&, RibbonControlEvent code) { events += code; }, 0);
  EXPECT_TRUE(f.ribbon->InvokeCommand(L"types"));
  EXPECT_EQ(events, RibbonEventGalleryClick);
}

// ---- font combo box

TEST(RibbonFontComboBox, VerticalWritingNamesLeadingTheListGo)
{
  struct Case {
    const char* name;
    std::vector<std::wstring> families;
    std::vector<std::wstring> listed;
  };
  // Names are sorted first, and then those with an @ at the very front of the list go. The digit 1
  // sorts before @, so with "1Type" installed the list does not begin with an @ name and "@Mincho"
  // stays.
  const std::vector<Case> cases = {
      {"LeadingAtNamesGo", {L"Serif", L"@Mincho", L"Arial", L"@Gothic"}, {L"Arial", L"Serif"}},
      {"ANameBeforeTheAtKeepsThem", {L"@Mincho", L"1Type", L"Arial"}, {L"1Type", L"@Mincho", L"Arial"}},
      {"OnlyAtNames", {L"@Mincho"}, {}},
      {"NoAtNames", {L"b", L"a"}, {L"a", L"b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built from the given families, so the outcome does not depend on the fonts installed.
    CMFCRibbonFontComboBoxEx combo(40001, c.families);
    std::vector<std::wstring> listed;
    for (int i = 0; i < combo.GetCount(); ++i)
      listed.push_back(combo.GetItem(i));
    EXPECT_EQ(listed, c.listed);
  }
  EXPECT_TRUE(CMFCRibbonFontComboBoxEx::IsDrawUsingFont());
}

TEST(RibbonFontComboBox, TypedNamesCompleteFromTheInstalledFamilies)
{
  ValueFixture f;
  auto* combo = dynamic_cast<CRibbonFontComboBox*>(f.Controls().AddFontComboBox(L"font"));
  auto& element = dynamic_cast<CMFCRibbonFontComboBoxEx&>(*combo->GetElement());
  ASSERT_GT(combo->GetCount(), 0);
  CMFCRibbonRichEditCtrlEx& edit = *element.GetEdit();
  // Typed in lower case on purpose: the match ignores case, and the text takes the spelling of the
  // family.
  for (wchar_t key : std::wstring(L"dej"))
    edit.OnKeyDown(key);
  const std::wstring completed = edit.GetText();
  EXPECT_EQ(completed.rfind(L"DejaVu", 0), 0u) << completed;
  // The completed part is selected from the caret to the end, so the next key typed would replace
  // it.
  EXPECT_EQ(edit.GetSelStart(), 3);
  EXPECT_EQ(edit.GetSelEnd(), static_cast<int>(completed.size()));
  std::wstring selected;
  ASSERT_TRUE(combo->GetItem(combo->GetCurSel(), selected));
  EXPECT_EQ(selected, completed);
  // Backspace removes the completed part and does not complete again.
  edit.OnKeyDown(CMFCRibbonRichEditCtrlEx::KeyBack);
  // What remains is "Dej" with the family's capital, not the "dej" that was typed.
  EXPECT_EQ(edit.GetText(), completed.substr(0, 3));
  EXPECT_FALSE(edit.IsCompletionAllowed());
  // A name nothing begins with changes nothing.
  edit.OnKeyDown(L'q');
  EXPECT_EQ(edit.GetText(), completed.substr(0, 3) + L"q");
}

// The key is applied at the caret first, and the whole text is then completed. "Dxx" selected from
// 3 back to 1 becomes "De" and is completed to "DejaVu Sans" with 2 to 11 selected. The selection
// starts where the text before completion ended, so "DejaVu Sans" already typed in full leaves the
// caret at 11.
TEST(RibbonFontComboBox, AKeyTypedAfterTheCaretMovedGoesWhereTheCaretIs)
{
  CMFCRibbonFontComboBoxEx element(40001, {L"Arial", L"DejaVu Sans", L"DejaVu Serif"});
  CMFCRibbonRichEditCtrlEx& edit = *element.GetEdit();
  const struct {
    const char* name;
    std::wstring text;
    // The end may lie before the start, as after selecting backwards, and both may exceed the
    // length of the text.
    int start, end;
    wchar_t key;
    std::wstring after;
    int selStart, selEnd;
  } cases[] = {
      {"a key in the middle", L"DejaVu Sns", 8, 8, L'a', L"DejaVu Sans", 11, 11},
      {"a backward selection is replaced", L"Dxx", 3, 1, L'e', L"DejaVu Sans", 2, 11},
      {"a caret past the end is clamped to it", L"Ar", 9, 9, L'i', L"Arial", 3, 5},
      {"backspace at the moved caret", L"DejaVu Sxans", 9, 9, CMFCRibbonRichEditCtrlEx::KeyBack, L"DejaVu Sans", 11, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    edit.SetTextAndSelection(c.text, c.start, c.end);
    edit.OnKeyDown(c.key);
    EXPECT_EQ(edit.GetText(), c.after);
    EXPECT_EQ(edit.GetSelStart(), c.selStart);
    EXPECT_EQ(edit.GetSelEnd(), c.selEnd);
  }
}

// ---- undo and redo

struct UndoFixture : ValueFixture {
  UndoFixture()
  {
    undo = ribbon->GetQuickAccessPanel()->AddUndoButton(L"undo", L"Undo");
    element = dynamic_cast<CMFCRibbonUndoButtonEx*>(dynamic_cast<IRibbonUndoRedoButtonEx*>(undo)->GetElement());
    // The label's size is measured through this installed object, so it must be in place before a
    // menu is shown.
    ui::Install(&metrics);
  }
  // The installed pointer refers to a member, so it is taken back before that member is destroyed.
  // The cast tells the compiler which Install is meant.
  ~UndoFixture() { ui::Install(static_cast<ui::ITextMetrics*>(nullptr)); }

  ui::CFakeTextMetrics metrics{7, 13};
  IRibbonUndoRedoButton* undo = nullptr;
  CMFCRibbonUndoButtonEx* element = nullptr;
};

// The text becomes a printf-style format: the first {N} turns into %d, each percent sign is
// doubled, and a further {N} stays as written. "50% of {N} {N}" gives "50%% of %d {N}", which for
// two steps reads "50% of 2 {N}". A percent sign left single would be taken for a conversion.
TEST(RibbonUndoButton, ManyActionTextsCountWithoutFormatting)
{
  struct Case {
    std::wstring many;
    std::wstring format;
    std::vector<std::wstring> labels;  // for 2 and 3 chosen
  };
  const std::vector<Case> cases = {
      {L"{N} steps 100%", L"%d steps 100%%", {L"2 steps 100%", L"3 steps 100%"}},
      {L"50% of {N} {N}", L"50%% of %d {N}", {L"50% of 2 {N}", L"50% of 3 {N}"}},
      {L"Several steps", L"Several steps", {L"Several steps", L"Several steps"}},
      {L"%s %n {N}", L"%%s %%n %d", {L"%s %n 2", L"%s %n 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.many);
    UndoFixture f;
    f.undo->SetActionTexts(L"One step", c.many, L"Cancel it");
    EXPECT_EQ(f.element->GetManyActionsFormat(), c.format);
    for (const wchar_t* action : {L"typing", L"delete", L"move", L"paste"})
      f.undo->AddAction(action);
    // Opening the menu resets the label to the cancel text, as nothing is highlighted yet.
    f.element->OnShowPopupMenu();
    EXPECT_EQ(f.element->GetLabelText(), L"Cancel it");
    // Positions count from 0, so position 0 means one step and position 2 means three.
    f.element->NotifyHighlightListItem(0);
    EXPECT_EQ(f.element->GetLabelText(), L"One step");
    f.element->NotifyHighlightListItem(1);
    EXPECT_EQ(f.element->GetLabelText(), c.labels[0]);
    f.element->NotifyHighlightListItem(2);
    EXPECT_EQ(f.element->GetLabelText(), c.labels[1]);
    EXPECT_EQ(f.element->GetSubItems().front()->GetText(), c.labels[1]);
  }
}

TEST(RibbonUndoButton, RedoHasItsOwnDefaults)
{
  UndoFixture f;
  IRibbonUndoRedoButton* redo = f.ribbon->GetQuickAccessPanel()->AddRedoButton(L"redo", L"Redo");
  auto* element = dynamic_cast<CMFCRibbonUndoButtonEx*>(dynamic_cast<IRibbonUndoRedoButtonEx*>(redo)->GetElement());
  // The undo button exists beside it in the same fixture, so this also shows that the two do not
  // share their default texts.
  EXPECT_EQ(element->GetOneActionText(), L"Redo 1 Action");
  EXPECT_EQ(element->GetManyActionsFormat(), L"Redo %d Actions");
  EXPECT_EQ(f.element->GetOneActionText(), L"Undo 1 Action");
  EXPECT_TRUE(element->IsCustomizable());
  EXPECT_TRUE(element->IsDisabled());
}

TEST(RibbonUndoButton, TheHandlerLearnsHowManyStepsWereChosen)
{
  UndoFixture f;
  std::vector<int> counts;
  f.undo->AddEventHandler([&](IRibbonControl&, RibbonControlEvent) { counts.push_back(f.undo->GetLastActionCount()); },
                          RibbonEventUndoRedo);
  f.undo->Enable(true);
  // Four actions make position 2 a valid choice further down.
  for (const wchar_t* action : {L"a", L"b", L"c", L"d"})
    f.undo->AddAction(action);
  f.element->OnShowPopupMenu();
  f.element->NotifyHighlightListItem(2);
  // 57643 is the undo button's command number. The handler reads the count of 3 and uses up the
  // record by doing so, which is why the next question is answered with 1.
  EXPECT_TRUE(f.backend.Click(57643));
  EXPECT_EQ(f.undo->GetLastActionCount(), 1);  // the record went with the first question
  // A click on the face stands for a single step, without a menu.
  f.element->OnClick();
  EXPECT_TRUE(f.backend.Click(57643));
  EXPECT_EQ(counts, (std::vector<int>{3, 1}));
}

TEST(RibbonUndoButton, KeepAndRemoveOutOfRangeLeaveTheList)
{
  struct Case {
    const char* name;
    // Takes the public interface, so the cases change the list the way an application would.
    std::function<void(IRibbonUndoRedoButton&)> change;
    std::vector<std::wstring> actions;
  };
  // Added a, b, c: the list is c, b, a.
  const std::vector<Case> cases = {
      {"Keep2", [](auto& u) { u.KeepActions(2); }, {L"c", L"b"}},
      {"Keep0", [](auto& u) { u.KeepActions(0); }, {}},
      {"KeepAll", [](auto& u) { u.KeepActions(3); }, {L"c", L"b", L"a"}},
      {"KeepNegative", [](auto& u) { u.KeepActions(-1); }, {L"c", L"b", L"a"}},
      {"Remove1", [](auto& u) { u.RemoveActions(1); }, {L"b", L"a"}},
      {"RemoveAll", [](auto& u) { u.RemoveActions(3); }, {}},
      {"Remove0", [](auto& u) { u.RemoveActions(0); }, {L"c", L"b", L"a"}},
      {"RemoveTooMany", [](auto& u) { u.RemoveActions(4); }, {L"c", L"b", L"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UndoFixture f;
    // A new action goes to the front, which makes the first entry the next one to undo.
    for (const wchar_t* action : {L"a", L"b", L"c"})
      f.undo->AddAction(action);
    const int updates = f.backend.CommandUIUpdates();
    // KeepActions leaves the newest entries and RemoveActions drops them. A count out of range is
    // ignored and not clamped: removing 4 of 3 keeps all three.
    c.change(*f.undo);
    EXPECT_EQ(f.element->GetActions(), c.actions);
    // One refresh of the command state is requested even when the list did not change.
    EXPECT_EQ(f.backend.CommandUIUpdates(), updates + 1);
  }
}

TEST(RibbonUndoButton, TheLabelIsAsWideAsTheWidestTextAndACopyFollowsItsSource)
{
  UndoFixture f;
  f.undo->SetActionTexts(L"One", L"{N} steps", L"Cancel");
  f.undo->AddAction(L"short");
  f.undo->AddAction(L"a much longer action");
  f.undo->SetMaxMenuWidth(300);
  f.element->OnShowPopupMenu();
  // The longest action has 20 characters of 7 pixels, plus 10, which makes 150. That is below the
  // maximum of 300, so the limit does not cut it.
  EXPECT_EQ(f.element->GetLabelSize(), (RibbonSize{20 * 7 + 10, 13}));
  f.undo->AddAction(L"x");
  // A new action makes the measured size out of date, so it is empty until the menu is opened
  // again.
  EXPECT_EQ(f.element->GetLabelSize(), (RibbonSize{}));

  CMFCRibbonUndoButtonEx copy;
  f.undo->Enable(true);
  // The copy starts out empty and takes the actions, the texts, the maximum width, the command
  // number and the enabled state from its source in this one call.
  copy.OnUpdateCmdUI(f.element);
  EXPECT_FALSE(copy.IsDisabled());
  EXPECT_EQ(copy.GetActions(), f.element->GetActions());
  EXPECT_EQ(copy.GetMaxMenuWidth(), 300);
  EXPECT_EQ(copy.GetCommandId(), 57643);
  EXPECT_EQ(copy.GetManyActionsFormat(), L"%d steps");
  f.undo->Enable(false);
  // The copy is not linked to its source, so a later change reaches it through another update.
  copy.OnUpdateCmdUI(f.element);
  EXPECT_TRUE(copy.IsDisabled());
}

}  // namespace
