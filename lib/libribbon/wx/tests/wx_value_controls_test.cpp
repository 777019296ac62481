/*
 * Drives the ribbon's value controls from both ends: combos, check boxes, sliders, edit boxes,
 * button groups, galleries, the colour palette and the undo list. In one direction a test changes
 * the model and reads the toolkit's window; in the other it sends the window a toolkit event and
 * reads the model and what the handlers recorded. A test adds its controls to the fixture, calls
 * Settle so that the windows exist, and then looks them up. Handlers append to a local list that
 * is cleared before a step, so that its length counts that step's events alone.
 */
#include <gtest/gtest.h>

#include "wx_ribbon_fixture.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/ribbon/gallery.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "libribbon/control_impl.h"
#include "libribbon/value_controls.h"
#include "libribbon/wx/wx_color_palette.h"
#include "libribbon/wx/wx_font_combo.h"
#include "libribbon/wx/wx_undo_list.h"

using namespace ribbon_wx_test;

namespace {

class WxRibbonValueControls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }
};

// Gives null both when the control is not shown and when its window is of another type, so callers
// assert the result before using it. ShownOf in the fixture throws in the first case instead.
template <class TWindow, class TKind>
TWindow* ControlOf(const CWxRibbonBackend& backend, TKind* control)
{
  const CWxRibbonBackend::Shown* shown =
      backend.FindShown(*dynamic_cast<IControlEx<TKind>&>(*control).GetElement());
  return shown != nullptr ? dynamic_cast<TWindow*>(shown->control) : nullptr;
}

// What a handler saw when the control's event reached it.
struct Seen {
  int event = 0;
  // The model answers -1 when nothing is selected, so -2 marks a value that was not filled in.
  int curSel = -2;
  std::wstring editText;
};

// The user picks an entry of the list: the toolkit selects it and reports the choice.
void Choose(wxComboBox& box, int index)
{
  // Selecting from code sends no event in the toolkit, so the one a user's choice would cause is
  // built by hand. The selection comes first, as handlers may read it from the box.
  box.SetSelection(index);
  wxCommandEvent event(wxEVT_COMBOBOX, box.GetId());
  event.SetInt(index);
  event.SetString(box.GetString(static_cast<unsigned>(index)));
  event.SetEventObject(&box);
  box.ProcessWindowEvent(event);
}

// A key typed into the control while it has the focus.
void Type(wxWindow& window, wchar_t key, int code = 0)
{
  // A printable key uses its character as the key code as well. A key without a character passes
  // its code apart: Type(box, 0, WXK_BACK) sends backspace with character 0.
  wxKeyEvent event(wxEVT_CHAR);
  event.m_keyCode = code != 0 ? code : static_cast<int>(key);
  event.m_uniChar = key;
  event.SetEventObject(&window);
  window.ProcessWindowEvent(event);
}

}  // namespace

TEST_F(WxRibbonValueControls, ChoosingAComboEntryFiresTheSelectEventWithItsIndex)
{
  WxRibbonFixture f;
  IRibbonPanelControls* panel = f.NewPanel(L"Start", L"Feedback");
  IRibbonComboBox* combo = panel->AddComboBox(L"feedbackCombo", L"Feedback:", false, 80);
  combo->AddItem(L"None");
  combo->AddItem(L"By question");
  // Chosen before the box exists, so the check for selection 0 further down shows that the window
  // takes over the model's earlier state.
  combo->SelectItem(0);
  std::vector<Seen> seen;
  combo->AddEventHandler(
      [&seen](IRibbonControl& control, RibbonControlEvent event) {
        // The index is read from the model and not from the event, so it shows that the model was
        // already updated when the handler ran.
        seen.push_back(Seen{event, dynamic_cast<IRibbonComboBox&>(control).GetCurSel(), {}});
      },
      0);
  f.backend.UpdateCommandUI();  // the frame's command update shows what the model holds
  f.Settle();

  wxComboBox* box = ControlOf<wxComboBox>(f.backend, combo);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->GetCount(), 2u);
  EXPECT_EQ(box->GetString(1), "By question");
  EXPECT_EQ(box->GetSelection(), 0);
  EXPECT_TRUE(f.backend.NotSupported().empty());

  const struct {
    const char* name;
    int choice;
  } cases[] = {{"the second entry", 1}, {"back to the first", 0}};
  // Each choice differs from the one in force, first 0 to 1 and then back to 0, so both are real
  // changes and each must fire once.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    Choose(*box, c.choice);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].event, RibbonEventComboBoxSelect);
    EXPECT_EQ(seen[0].curSel, c.choice);
  }

  // Items the program changes later appear at the next command update, the choice with them.
  combo->AddItem(L"By answer");
  combo->SelectItem(2);
  f.backend.UpdateCommandUI();
  // The box fetched before the first change is still used here, so an update has to refill the
  // same window.
  ASSERT_EQ(box->GetCount(), 3u);
  EXPECT_EQ(box->GetSelection(), 2);
  combo->RemoveAllItems();
  f.backend.UpdateCommandUI();
  EXPECT_EQ(box->GetCount(), 0u);
  EXPECT_EQ(box->GetSelection(), wxNOT_FOUND);
}

TEST_F(WxRibbonValueControls, AComboShowsItsLabelAndFollowsTextAndEnabledChanges)
{
  WxRibbonFixture f;
  IRibbonPanelControls* panel = f.NewPanel(L"Start", L"Feedback");
  IRibbonComboBox* combo = panel->AddComboBox(L"branchingCombo", L"Branching:", false, 80);
  combo->Enable(false);
  f.Settle();
  wxComboBox* box = ControlOf<wxComboBox>(f.backend, combo);
  ASSERT_NE(box, nullptr);
  const CWxRibbonBackend::Shown* shown =
      f.backend.FindShown(*dynamic_cast<IControlEx<IRibbonComboBox>&>(*combo).GetElement());
  ASSERT_NE(shown->label, nullptr);
  EXPECT_EQ(shown->label->GetLabel(), "Branching:");
  EXPECT_FALSE(box->IsEnabled());
  // Neither a layout nor a command update runs before the check, so the new state has to go
  // straight from the model to the box.
  combo->Enable(true);
  EXPECT_TRUE(box->IsEnabled());
}

TEST_F(WxRibbonValueControls, TextTypedIntoAnEditableComboReachesTheModelAndEnterChoosesIt)
{
  WxRibbonFixture f;
  IRibbonPanelControls* panel = f.NewPanel(L"Start", L"Points");
  IRibbonComboBox* combo = panel->AddComboBox(L"pointsCombo", L"", true, 60);
  combo->AddItem(L"10");
  std::vector<Seen> seen;
  combo->AddEventHandler(
      [&seen](IRibbonControl& control, RibbonControlEvent event) {
        auto& c = dynamic_cast<IRibbonComboBox&>(control);
        seen.push_back(Seen{event, c.GetCurSel(), c.GetEditText()});
      },
      0);
  f.Settle();
  wxComboBox* box = ControlOf<wxComboBox>(f.backend, combo);
  ASSERT_NE(box, nullptr);
  box->SetValue("25");  // as typing does, the toolkit reports the new text
  EXPECT_EQ(combo->GetEditText(), L"25");
  wxCommandEvent enter(wxEVT_TEXT_ENTER, box->GetId());
  enter.SetEventObject(box);
  box->ProcessWindowEvent(enter);
  // A single entry also shows that typing alone fired nothing: the text went into the model
  // silently and the Enter key sent the event.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].event, RibbonEventComboBoxSelect);
  // The list holds just "10", so "25" has no index. The choice is still reported, with -1, and a
  // handler has to take the value from the edit text.
  EXPECT_EQ(seen[0].curSel, -1);
  EXPECT_EQ(seen[0].editText, L"25");
}

TEST_F(WxRibbonValueControls, TypingIntoTheFontComboCompletesAFamily)
{
  WxRibbonFixture f;
  IRibbonPanelControls* panel = f.NewPanel(L"Start", L"Font");
  IRibbonComboBox* fonts = panel->AddFontComboBox(L"fontCombo");
  f.Settle();
  CWxFontComboBox* box = ControlOf<CWxFontComboBox>(f.backend, fonts);
  ASSERT_NE(box, nullptr);
  // Both lists must be equally long, since the checks below compare an index in the model with one
  // in the box.
  ASSERT_EQ(static_cast<int>(box->GetCount()), fonts->GetCount());
  ASSERT_GT(box->GetCount(), 0u) << "no TrueType family installed";

  // Each key goes through the completion again: the second and third letters replace the selected
  // rest that the key before them left behind.
  for (const wchar_t key : std::wstring(L"dej"))
    Type(*box, key);
  const int chosen = fonts->GetCurSel();
  std::wstring family;
  ASSERT_TRUE(fonts->GetItem(chosen, family));
  // Searching backwards from position 0 can match at the start alone, so a result of 0 means the
  // family begins with "DejaVu". Which member of the family comes first depends on the machine.
  EXPECT_EQ(family.rfind(L"DejaVu", 0), 0u) << "chose " << family.size() << " chars";
  EXPECT_EQ(box->GetSelection(), chosen);
  EXPECT_EQ(box->GetValue().ToStdWstring(), family);
  // What was typed stays, the completed rest is selected so the next key replaces it.
  long from = 0, to = 0;
  box->GetSelection(&from, &to);
  // Three letters were typed, so the selection starts at 3 and runs to the end. For "DejaVu Sans",
  // with 11 characters, it would be 3 to 11.
  EXPECT_EQ(from, 3);
  EXPECT_EQ(to, static_cast<long>(family.size()));

  // Backspace removes the completion and completes nothing new.
  Type(*box, 0, WXK_BACK);
  EXPECT_EQ(box->GetValue(), "Dej");  // the typed letters in the family's own case
  // Deleting leaves the model's choice as it was, although the text is now shorter than the
  // family's name.
  EXPECT_EQ(fonts->GetCurSel(), chosen);

  // A key typed where the user put the caret goes there.
  box->ChangeValue("DejaVu Sns");
  // ChangeValue sends no text event, so the model does not hear of the misspelt name. The caret at
  // 8 stands behind "DejaVu S", and the typed letter makes it "DejaVu Sans", which is a whole
  // family name.
  box->SetSelection(8, 8);
  Type(*box, L'a');
  EXPECT_EQ(box->GetValue(), "DejaVu Sans");
  EXPECT_EQ(fonts->GetCurSel(), box->GetSelection());
  ASSERT_TRUE(fonts->GetItem(fonts->GetCurSel(), family));
  EXPECT_EQ(family, L"DejaVu Sans");
}

TEST_F(WxRibbonValueControls, ACheckBoxClickSetsTheModelAndFiresItsEvent)
{
  WxRibbonFixture f;
  IRibbonPanelControls* panel = f.NewPanel(L"Start", L"Options");
  IRibbonCheckBox* check = panel->AddCheckBox(L"shuffleCheck");
  check->SetText(L"Shuffle");
  std::vector<std::pair<int, bool>> seen;
  check->AddEventHandler(
      [&seen](IRibbonControl& control, RibbonControlEvent event) {
        // Reads the model inside the handler, so the recorded value shows that the box's new state
        // was stored before the event was sent.
        seen.emplace_back(event, dynamic_cast<IRibbonCheckBox&>(control).IsChecked());
      },
      0);
  f.Settle();
  wxCheckBox* box = ControlOf<wxCheckBox>(f.backend, check);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetLabel(), "Shuffle");
  EXPECT_FALSE(box->GetValue());

  for (const bool value : {true, false}) {
    SCOPED_TRACE(value);
    seen.clear();
    // Setting the value from code sends no event, so the click that belongs to it follows by hand,
    // with the state in its number.
    box->SetValue(value);
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetInt(value ? 1 : 0);
    click.SetEventObject(box);
    box->ProcessWindowEvent(click);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, RibbonEventCheckBoxClick);
    EXPECT_EQ(seen[0].second, value);
  }
  // The program's value shows at once.
  check->SetChecked(true);
  EXPECT_TRUE(box->GetValue());
  check->SetText(L"Shuffle answers");
  EXPECT_EQ(box->GetLabel(), "Shuffle answers");
}

TEST_F(WxRibbonValueControls, MovingTheSliderSendsEachPositionAndTheModelsPositionShows)
{
  WxRibbonFixture f;
  IRibbonPanelControls* panel = f.NewPanel(L"View", L"Zoom");
  IRibbonSlider* slider = panel->AddSlider(L"zoomSlider", 0);
  // The slider's starting position lies below the new minimum of 10, and no position is set here,
  // so the value read further down is the clamped one.
  slider->SetRange(10, 400);
  std::vector<std::pair<int, int>> seen;
  slider->AddEventHandler(
      [&seen](IRibbonControl& control, RibbonControlEvent event) {
        seen.emplace_back(event, dynamic_cast<IRibbonSlider&>(control).GetPos());
      },
      0);
  f.backend.UpdateCommandUI();
  f.Settle();
  wxSlider* control = ControlOf<wxSlider>(f.backend, slider);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->GetMin(), 10);
  EXPECT_EQ(control->GetMax(), 400);
  EXPECT_EQ(control->GetValue(), 10);  // the model clamped its position into the range

  // One position inside the range and one at its upper end, which must arrive as 400 and not be
  // cut off.
  for (const int position : {150, 400}) {
    SCOPED_TRACE(position);
    seen.clear();
    control->SetValue(position);
    wxCommandEvent moved(wxEVT_SLIDER, control->GetId());
    moved.SetInt(position);
    moved.SetEventObject(control);
    control->ProcessWindowEvent(moved);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, RibbonEventSliderMove);
    EXPECT_EQ(seen[0].second, position);
  }
  slider->SetPosAndNotify(60);
  // Here the change comes from the program, so a command update is run before the window is read.
  f.backend.UpdateCommandUI();
  EXPECT_EQ(control->GetValue(), 60);
}

TEST_F(WxRibbonValueControls, ADraggedThumbStopsAtTheMiddleWhenTheSliderSnaps)
{
  WxRibbonFixture f;
  IRibbonPanelControls* panel = f.NewPanel(L"View", L"Zoom");
  IRibbonSlider* slider = panel->AddSlider(L"zoomSlider", 0);
  slider->SetSnapToMiddle(true);
  std::vector<int> sent;
  slider->AddEventHandler(
      [&sent](IRibbonControl& c, RibbonControlEvent) { sent.push_back(dynamic_cast<IRibbonSlider&>(c).GetPos()); }, 0);
  f.Settle();
  wxSlider* control = ControlOf<wxSlider>(f.backend, slider);
  ASSERT_NE(control, nullptr);
  // Repeats what a user's move causes, in that order: the window takes the raw position, then come
  // the scroll event and the slider event. The second event still carries the raw number. On a
  // drag to 45 the scroll event puts the thumb at 50, and the 45 that follows must neither move it
  // back nor be sent as another position.
  const auto scroll = [control](wxEventType type, int position) {
    control->SetValue(position);
    wxScrollEvent event(type, control->GetId(), position, wxHORIZONTAL);
    event.SetEventObject(control);
    control->ProcessWindowEvent(event);
    // The toolkit reports the new value after the scroll event.
    wxCommandEvent changed(wxEVT_SLIDER, control->GetId());
    changed.SetInt(position);
    changed.SetEventObject(control);
    control->ProcessWindowEvent(changed);
  };
  // The steps are one drag and depend on their order. At 45 the thumb is caught and 50 is sent; at
  // 55 it is still caught, and as the position stays 50 nothing is sent; at 70 it is free again.
  const struct {
    const char* name;
    int dragTo;
    int shown;
    std::vector<int> sent;
  } steps[] = {
      {"below the band the thumb follows", 30, 30, {30}},
      {"entering the band it stops at the middle", 45, 50, {50}},
      {"inside the band it stays caught", 55, 50, {}},
      {"past the band it follows again", 70, 70, {70}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    sent.clear();
    scroll(wxEVT_SCROLL_THUMBTRACK, step.dragTo);
    EXPECT_EQ(control->GetValue(), step.shown);
    EXPECT_EQ(slider->GetPos(), step.shown);
    EXPECT_EQ(sent, step.sent);
  }
  scroll(wxEVT_SCROLL_THUMBRELEASE, 70);
  // The release has to clear the pressed part, or the page step below would still count as part of
  // the drag.
  EXPECT_EQ(slider->GetPressedPart(), CMFCRibbonSliderEx::PartNone);
  // A page step after the drag is a position of its own.
  sent.clear();
  scroll(wxEVT_SCROLL_PAGEUP, 60);
  EXPECT_EQ(sent, std::vector<int>{60});
}

TEST_F(WxRibbonValueControls, TextTypedIntoAnEditBoxIsTheElementsText)
{
  WxRibbonFixture f;
  IRibbonPanelControls* panel = f.NewPanel(L"Start", L"Title");
  IRibbonEditBox* edit = panel->AddEditBox(L"titleEdit");
  f.Settle();
  wxTextCtrl* text = ControlOf<wxTextCtrl>(f.backend, edit);
  ASSERT_NE(text, nullptr);
  text->SetValue("Quiz one");  // the toolkit reports each change as typing does
  // The text is read from the element behind the control's interface, which is where the typed
  // text has to arrive.
  const auto* element =
      dynamic_cast<const CRibbonEditElement*>(dynamic_cast<IControlEx<IRibbonEditBox>&>(*edit).GetElement());
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->GetEditText(), L"Quiz one");
}

TEST_F(WxRibbonValueControls, AButtonsGroupIsASmallBarOfItsOwnWhoseButtonsAnswerAndFollowTheirStates)
{
  WxRibbonFixture f;
  IRibbonPanelControls* panel = f.NewPanel(L"Start", L"Align");
  IRibbonButton* before = panel->AddButton(L"alignBefore");
  before->SetText(L"Before");
  // The group comes after an ordinary button in the same panel, so the test can tell the group's
  // bar from the panel's.
  IRibbonButtonsGroup* group = panel->AddButtonsGroup(L"alignGroup");
  IRibbonButton* left = group->AddButton(L"alignLeft");
  left->SetText(L"Left");
  IRibbonButton* right = group->AddButton(L"alignRight");
  right->SetText(L"Right");
  f.Watch(left, L"left");
  f.Watch(right, L"right");
  f.backend.UpdateCommandUI();
  f.Settle();

  const auto* groupElement = dynamic_cast<IControlEx<IRibbonButtonsGroup>&>(*group).GetElement();
  const CWxRibbonBackend::Shown* shownGroup = f.backend.FindShown(*groupElement);
  ASSERT_NE(shownGroup, nullptr);
  ASSERT_EQ(shownGroup->members.size(), 2u);
  // References into the member list, read until the end of the test. Changing a member's state or
  // text therefore has to update its entry in place; a rebuilt list would leave them dangling.
  const CWxRibbonBackend::Shown& shownLeft = shownGroup->members[0];
  const CWxRibbonBackend::Shown& shownRight = shownGroup->members[1];
  ASSERT_NE(shownLeft.buttonBar, nullptr);
  // The two members share one bar, and the check against the button before them shows that it is
  // not the panel's.
  EXPECT_EQ(shownLeft.buttonBar, shownRight.buttonBar);
  const CWxRibbonBackend::Shown* shownBefore =
      f.backend.FindShown(*dynamic_cast<IControlEx<IRibbonButton>&>(*before).GetElement());
  ASSERT_NE(shownBefore, nullptr);
  EXPECT_NE(shownLeft.buttonBar, shownBefore->buttonBar);
  EXPECT_EQ(shownLeft.buttonBar->GetButtonCount(), 2u);
  EXPECT_EQ(shownRight.text, L"Right");
  EXPECT_TRUE(f.backend.NotSupported().empty());

  const struct {
    const CWxRibbonBackend::Shown* shown;
    std::wstring reached;
  } cases[] = {{&shownLeft, L"left"}, {&shownRight, L"right"}};
  // Comparing the whole list shows two things at once: the click reached the right handler, and it
  // did not reach the other one as well.
  for (const auto& c : cases) {
    f.fired.clear();
    ClickButton(*c.shown);
    EXPECT_EQ(f.fired, std::vector<std::wstring>{c.reached});
  }

  // A disabled member sends nothing.
  right->Enable(false);
  // The backend's entry must follow at once, before any command update.
  EXPECT_FALSE(shownRight.enabled);
  f.fired.clear();
  ClickButton(shownRight);
  EXPECT_TRUE(f.fired.empty());
  right->SetText(L"To the right");
  EXPECT_EQ(shownRight.text, L"To the right");
}

namespace {

CRibbonBitmap Solid(int size, unsigned char red)
{
  CRibbonBitmap picture;
  picture.pixels = image::Bitmap(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Goes through row(y) so that it holds for any stride. The caller varies the red, and alpha
      // is 255, so the square is opaque.
      unsigned char* p = picture.pixels.row(y) + x * 4;
      p[0] = red;
      p[1] = 40;
      p[2] = 90;
      p[3] = 255;
    }
  return picture;
}

// Names the item by its position instead of by a point, so the test does not depend on how the
// gallery lays out or scrolls its items. A negative position sends the event with no item.
void GalleryEvent(wxRibbonGallery& gallery, wxEventType type, int position)
{
  wxRibbonGalleryEvent event(type, gallery.GetId(), &gallery,
                             position >= 0 ? gallery.GetItem(static_cast<unsigned>(position)) : nullptr);
  event.SetEventObject(&gallery);
  gallery.ProcessWindowEvent(event);
}

}  // namespace

TEST_F(WxRibbonValueControls, AGalleryIsBuiltAgainFromTheModelAndAClickSelectsTheIdShownThere)
{
  WxRibbonFixture f;
  IRibbonPanelControls* panel = f.NewPanel(L"Insert", L"Questions");
  IRibbonGallery* gallery = panel->AddGallery(L"questionGallery");
  // The order mixes the groups on purpose. "survey" is added second but is shown at position 2,
  // because both items of the group "Graded" come before it; "multiple", added last, is shown at
  // 1.
  const struct {
    const wchar_t* id;
    const wchar_t* group;
  } items[] = {{L"single", L"Graded"}, {L"survey", L"Survey"}, {L"multiple", L"Graded"}};
  unsigned char red = 10;
  for (const auto& item : items) {
    ASSERT_TRUE(gallery->AddItem(item.id, item.group));
    // The red value grows before it is passed on, so the three pictures get 50, 90 and 130 and no
    // two are alike.
    ASSERT_TRUE(gallery->SetItemImage(item.id, Solid(32, red += 40)));
    ASSERT_TRUE(gallery->SetItemToolTip(item.id, std::wstring(L"Add ") + item.id));
  }
  std::vector<std::pair<int, std::wstring>> seen;
  gallery->AddEventHandler(
      [&seen](IRibbonControl& control, RibbonControlEvent event) {
        seen.emplace_back(event, dynamic_cast<IRibbonGallery&>(control).GetSelectedItem());
      },
      0);
  f.Settle();
  wxRibbonGallery* shown = ControlOf<wxRibbonGallery>(f.backend, gallery);
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->GetCount(), 3u);
  EXPECT_TRUE(f.backend.NotSupported().empty());

  // Positions follow the groups: the hovered item's tip and the clicked item's id agree.
  const struct {
    int position;
    const char* tip;
    std::wstring id;
  } cases[] = {{0, "Add single", L"single"}, {1, "Add multiple", L"multiple"}, {2, "Add survey", L"survey"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    // The gallery window has one tooltip for all its items, so hovering has to exchange its text.
    // It is read before the click, while this item is the hovered one.
    GalleryEvent(*shown, wxEVT_RIBBONGALLERY_HOVER_CHANGED, c.position);
    ASSERT_NE(shown->GetToolTip(), nullptr);
    EXPECT_EQ(shown->GetToolTipText(), c.tip);
    seen.clear();
    GalleryEvent(*shown, wxEVT_RIBBONGALLERY_SELECTED, c.position);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, RibbonEventGalleryClick);
    // The click names a position and the handler sees an id, so this catches a mapping that
    // follows the order of adding: position 1 would then give "survey".
    EXPECT_EQ(seen[0].second, c.id);
  }

  // Its menu buttons open from the extension button and reach their own handlers.
  IRibbonButton* more =
      dynamic_cast<CRibbonGallery&>(*gallery).AddMenuButton(L"moreQuestions", L"More questions...", -1);
  f.Watch(more, L"more questions");
  shown = ControlOf<wxRibbonGallery>(f.backend, gallery);  // built again with its menu
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetCount(), 3u);
  // Makes the backend choose the menu's first row itself. At -1 the real menu would open and wait
  // for a user.
  f.backend.choice = 0;
  wxCommandEvent extension(wxEVT_BUTTON, shown->GetId());
  extension.SetEventObject(shown);
  shown->ProcessWindowEvent(extension);
  // The gallery's menu offers just the added button, not the items that the gallery already shows.
  EXPECT_EQ(f.backend.offered.size(), 1u);
  EXPECT_EQ(f.fired, std::vector<std::wstring>{L"more questions"});

  // A removed item goes from the toolkit's gallery; the program's selection shows.
  ASSERT_TRUE(gallery->RemoveItem(L"single"));
  // The same window is asked as before the removal, and no command update has run, so the item has
  // to be taken out of it directly.
  EXPECT_EQ(shown->GetCount(), 2u);
  ASSERT_TRUE(gallery->SelectItem(L"survey"));
  f.backend.UpdateCommandUI();
  // With "single" gone, "multiple" is at 0 and "survey" has moved from 2 to 1, so positions must
  // be worked out again after a removal.
  EXPECT_EQ(shown->GetSelection(), shown->GetItem(1));
}

namespace {

// The point is in the window's own coordinates, and the event goes straight to its handlers, so
// the real pointer is not involved.
void MouseOn(wxWindow& window, wxEventType type, wxPoint point)
{
  wxMouseEvent mouse(type);
  mouse.SetPosition(point);
  mouse.SetEventObject(&window);
  window.ProcessWindowEvent(mouse);
}

}  // namespace

TEST_F(WxRibbonValueControls, TheColourPalettePreviewsUnderTheMouseAndAPickIsWhatTheFaceApplies)
{
  WxRibbonFixture f;
  IRibbonPanelControls* panel = f.NewPanel(L"Format", L"Font");
  IRibbonColorPicker* picker = panel->AddColorPicker(L"fontColor", L"Colour");
  // A COLORREF holds red in its lowest byte, so these are red, green and blue in that order. Box
  // numbers run on through the groups: 0 to 2 are here, and 3 and 4 are in the next one.
  picker->AddColorsGroup(L"Theme", {0x0000FF, 0x00FF00, 0xFF0000}, false);
  picker->AddColorsGroup(L"Standard", {0x808080, 0x000080}, false);
  IRibbonButton* more = picker->AddSubButton(L"moreColors", L"More colours...", -1);
  f.Watch(more, L"more colours");
  struct Event {
    int code;
    COLORREF color, highlighted;
    // Lets a whole list of events be compared in one check, which covers their number and order as
    // well.
    bool operator==(const Event&) const = default;
  };
  std::vector<Event> seen;
  picker->AddEventHandler(
      [&seen](IRibbonControl& control, RibbonControlEvent event) {
        auto& c = dynamic_cast<IRibbonColorPicker&>(control);
        seen.push_back(Event{event, c.GetColor(), c.GetHighlightedColor()});
      },
      0);
  f.Settle();

  const CWxRibbonBackend::Shown* shown =
      f.backend.FindShown(*dynamic_cast<IControlEx<IRibbonColorPicker>&>(*picker).GetElement());
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->buttonBar, nullptr);
  // The arrow part of the button has an event of its own, and this is what opens the palette.
  // ClickButton would press the face instead.
  wxRibbonButtonBarEvent open(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED, shown->buttonId, shown->buttonBar,
                              shown->buttonBar->GetItemById(shown->buttonId));
  open.SetEventObject(shown->buttonBar);
  shown->buttonBar->ProcessWindowEvent(open);
  CWxColorPalette* palette = f.backend.GetColorPalette();
  ASSERT_NE(palette, nullptr);
  ASSERT_EQ(palette->GetColorCount(), 5);
  // The second group starts a row of its own under its name.
  EXPECT_GT(palette->GetBoxRect(3).y, palette->GetBoxRect(2).GetBottom());
  EXPECT_EQ(palette->GetBoxRect(3).x, palette->GetBoxRect(0).x);
  wxWindow& boxes = *palette->GetPaletteWindow();
  // Box rectangles are in the coordinates of the palette's inner window, the one the mouse events
  // below are sent to.
  const auto centre = [&](int index) {
    const wxRect r = palette->GetBoxRect(index);
    return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
  };

  // The steps follow on from each other. A preview changes the highlighted colour and leaves the
  // chosen one at kNoColor; the pick sets the chosen one and clears the highlight. The event codes
  // are easy to mix up: a preview arrives as RibbonEventColorPickerAutomatic and its end as
  // RibbonEventColorPickerOther. Box 4 is the second colour of the second group, 0x000080.
  const struct {
    const char* name;
    wxEventType type;
    int index;
    std::vector<Event> expected;
  } steps[] = {
      {"hovering the second colour previews it", wxEVT_MOTION, 1, {{RibbonEventColorPickerAutomatic, kNoColor, 0x00FF00}}},
      {"moving within the same box sends nothing", wxEVT_MOTION, 1, {}},
      {"leaving ends the preview", wxEVT_LEAVE_WINDOW, -1, {{RibbonEventColorPickerOther, kNoColor, kNoColor}}},
      {"a click picks the colour", wxEVT_LEFT_UP, 4, {{RibbonEventColorPickerColor, 0x000080, kNoColor}}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    seen.clear();
    // A step without a box uses a point outside the window, as a pointer that has left it would
    // have.
    MouseOn(boxes, step.type, step.index >= 0 ? centre(step.index) : wxPoint(-5, -5));
    EXPECT_EQ(seen, step.expected);
  }
  // The face applies the colour last picked.
  seen.clear();
  // The palette takes no part in this click, so the colour has to come from what the model kept of
  // the pick.
  ClickButton(*shown);
  EXPECT_EQ(seen, (std::vector<Event>{{RibbonEventColorPickerColor, 0x000080, kNoColor}}));

  // The palette is used again after the pick, so picking a colour may close it but must not
  // destroy it.
  ASSERT_EQ(palette->GetItemButtons().size(), 1u);
  EXPECT_EQ(palette->GetItemButtons()[0]->GetLabel(), "More colours...");
  wxCommandEvent press(wxEVT_BUTTON, palette->GetItemButtons()[0]->GetId());
  press.SetEventObject(palette->GetItemButtons()[0]);
  palette->GetItemButtons()[0]->ProcessWindowEvent(press);
  EXPECT_EQ(f.fired, std::vector<std::wstring>{L"more colours"});
}

namespace {

void Press(wxWindow& button)
{
  wxCommandEvent press(wxEVT_BUTTON, button.GetId());
  press.SetEventObject(&button);
  button.ProcessWindowEvent(press);
}

}  // namespace

TEST_F(WxRibbonValueControls, UndoOpensItsActionListWhoseLabelCountsTheChosenActions)
{
  WxRibbonFixture f;
  IRibbonQuickAccessPanel& strip = *f.ribbon.GetQuickAccessPanel();
  IRibbonUndoRedoButton* undo = strip.AddUndoButton(L"undo", L"Undo");
  IRibbonUndoRedoButton* redo = strip.AddRedoButton(L"redo", L"Redo");
  IRibbonButton* save = strip.AddButton(L"save");
  // The three texts are for one action, for several and for none. {N} gives way to the count, so
  // three chosen actions read "Undo 3 Actions".
  undo->SetActionTexts(L"Undo 1 Action", L"Undo {N} Actions", L"Cancel");
  for (const wchar_t* action : {L"Typing in question one of the quiz", L"Moving a slide", L"Deleting a slide"})
    undo->AddAction(action);
  // The same long text as in the undo list, so that the two widths compared below differ through
  // the cap and not through the content.
  redo->AddAction(L"Typing in question one of the quiz");
  // The cap is set for undo alone; redo keeps the width its text needs.
  undo->SetMaxMenuWidth(60);
  undo->Enable(true);
  std::vector<int> counts;
  undo->AddEventHandler(
      [&counts](IRibbonControl& control, RibbonControlEvent) {
        counts.push_back(dynamic_cast<IRibbonUndoRedoButton&>(control).GetLastActionCount());
      },
      0);
  f.Settle();
  ASSERT_NE(save, nullptr);
  // A plain button has no list to open, so it gets no arrow.
  EXPECT_EQ(f.strip->FindArrow(L"save"), nullptr);
  wxButton* arrow = f.strip->FindArrow(L"undo");
  ASSERT_NE(arrow, nullptr);
  ASSERT_TRUE(arrow->IsEnabled());

  // The list is as wide as its widest text, unless the button caps it.
  ASSERT_NE(f.strip->FindArrow(L"redo"), nullptr);
  redo->Enable(true);
  // The uncapped list is opened first. That it is wider than 60 shows that the cap really cuts
  // something off when the undo list with the same text comes out at 60.
  Press(*f.strip->FindArrow(L"redo"));
  ASSERT_NE(f.strip->GetUndoList(), nullptr);
  EXPECT_GT(f.strip->GetUndoList()->GetListWindow()->GetSize().x, 60);
  Press(*arrow);
  // Fetched again after the second press, since the list seen before belonged to redo.
  CWxUndoList* list = f.strip->GetUndoList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetListWindow()->GetSize().x, 60);
  EXPECT_EQ(list->GetCountLabel()->GetLabel(), "Cancel");

  wxWindow& rows = *list->GetListWindow();
  // Aims at the middle of a row. With rows 20 high, for example, row 2 gives 2 x 20 + 10 = 50; x =
  // 10 stays inside the width of 60.
  const auto row = [&](int index) { return wxPoint(10, index * list->GetRowHeight() + list->GetRowHeight() / 2); };
  // Undoing reaches from the first row down to the one under the pointer, so row n chooses n + 1
  // actions. Leaving the list puts the count back to none, and the label falls back to its third
  // text.
  const struct {
    const char* name;
    wxEventType type;
    int index;
    const char* label;
  } steps[] = {
      {"the second action chooses two", wxEVT_MOTION, 1, "Undo 2 Actions"},
      {"the first chooses one", wxEVT_MOTION, 0, "Undo 1 Action"},
      {"leaving chooses none", wxEVT_LEAVE_WINDOW, -1, "Cancel"},
      {"the third chooses all", wxEVT_MOTION, 2, "Undo 3 Actions"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    MouseOn(rows, step.type, step.index >= 0 ? row(step.index) : wxPoint(-5, -5));
    EXPECT_EQ(list->GetCountLabel()->GetLabel(), step.label);
  }
  // Moving over the rows changes the label alone; no handler may run before the button is released
  // on a row.
  EXPECT_TRUE(counts.empty());
  MouseOn(rows, wxEVT_LEFT_UP, row(2));
  // The release on row 2 sends one event for all three actions, not one for each.
  EXPECT_EQ(counts, std::vector<int>{3});

  // The face is one step whatever the list chose; a disabled undo has a disabled arrow.
  counts.clear();
  Press(*f.strip->FindButton(L"undo"));
  // The count has to be set back to 1 for the face. Were the last choice kept, this would read 3
  // and undo too much.
  EXPECT_EQ(counts, std::vector<int>{1});
  undo->Enable(false);
  // The arrow was fetched at the start, so the state must reach that same window without another
  // layout.
  EXPECT_FALSE(arrow->IsEnabled());
}
