// What the wx bar shows beyond its buttons: check buttons that turn over, values the program
// sets, greyed captions, the font list in its faces, the status bar.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/ribbon/gallery.h>
#include <wx/slider.h>

#include "libribbon/control_impl.h"
#include "libribbon/value_controls.h"
#include "libribbon/wx/wx_font_combo.h"
#include "wx_ribbon_fixture.h"

using namespace ribbon_wx_test;

namespace {

class WxRibbonViews : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }
};

}  // namespace

TEST_F(WxRibbonViews, ACheckButtonTurnsOverOnEachClickAndOthersStayUnchecked)
{
  WxRibbonFixture f;
  IRibbonPanelControls* panel = f.NewPanel(L"View", L"Show");
  IRibbonButton* grid = panel->AddButton(L"gridBtnId");
  grid->SetText(L"Grid");
  grid->SetCheckable(true);
  IRibbonButton* plain = panel->AddButton(L"plainBtnId");
  plain->SetText(L"Plain");
  std::vector<bool> seen;
  // The handler notes the state at the moment it runs. Were it called before the button turned
  // over, the list would read false, true, false instead.
  grid->AddEventHandler([&](IRibbonControl&, RibbonControlEvent) { seen.push_back(grid->IsChecked()); }, 0);
  f.Settle();

  struct Case {
    IRibbonButton* button;
    bool checked;
  };
  // The three clicks on the checkable button build on each other, each starting from the state the
  // last one left. The plain one has no handler, so it adds nothing to the recorded list.
  const Case clicks[] = {{grid, true}, {grid, false}, {grid, true}, {plain, false}};
  for (const Case& c : clicks) {
    ClickButton(ShownOf(f.backend, c.button));
    EXPECT_EQ(c.button->IsChecked(), c.checked) << c.button->GetText().c_str();
    // The backend's own record is checked beside the model, as the two could drift apart.
    EXPECT_EQ(ShownOf(f.backend, c.button).checked, c.checked);
  }
  // The handler runs after the button turned over, once a click.
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
}

TEST_F(WxRibbonViews, ValuesTheProgramSetsShowAtOnce)
{
  WxRibbonFixture f;
  IRibbonPanelControls* panel = f.NewPanel(L"Format", L"Values");
  IRibbonComboBox* combo = panel->AddComboBox(L"feedbackCombo", L"Feedback:", false, 80);
  IRibbonSlider* slider = panel->AddSlider(L"zoomSlider", 0);
  IRibbonGallery* gallery = panel->AddGallery(L"styles");
  gallery->AddItem(L"plain", L"Styles");
  gallery->AddItem(L"bold", L"Styles");
  f.Settle();
  // These pointers are fetched once and used to the end, so the changes below have to reach the
  // existing windows; building new ones would leave the pointers stale.
  auto* box = dynamic_cast<wxComboBox*>(ShownOf(f.backend, combo).control);
  auto* track = dynamic_cast<wxSlider*>(ShownOf(f.backend, slider).control);
  auto* shelf = dynamic_cast<wxRibbonGallery*>(ShownOf(f.backend, gallery).control);
  ASSERT_TRUE(box != nullptr && track != nullptr && shelf != nullptr);

  // No command update runs in between: each change is on the screen at once.
  combo->AddItem(L"None");
  combo->AddItem(L"By question");
  EXPECT_EQ(box->GetCount(), 2u);
  combo->SelectItem(1);
  EXPECT_EQ(box->GetSelection(), 1);
  // The chosen entry was at index 1. The new one in front moves it to 2, and the selection has to
  // move along with it rather than stay on the number.
  combo->InsertItem(L"First", 0);
  EXPECT_EQ(box->GetString(0), "First");
  EXPECT_EQ(box->GetSelection(), 2);
  combo->SetItemText(2, L"Per question");
  EXPECT_EQ(box->GetString(2), "Per question");
  // Of the three entries the first goes, which leaves "None" and "Per question".
  combo->DeleteItem(0);
  EXPECT_EQ(box->GetCount(), 2u);
  combo->RemoveAllItems();
  EXPECT_EQ(box->GetCount(), 0u);

  slider->SetRange(0, 200);
  EXPECT_EQ(track->GetMax(), 200);
  slider->SetPosAndNotify(150);
  EXPECT_EQ(track->GetValue(), 150);
  slider->SetPageSize(25);
  EXPECT_EQ(track->GetPageSize(), 25);

  ASSERT_TRUE(gallery->SelectItem(L"bold"));
  // Null is ruled out first, or the comparison below could also pass with nothing selected.
  ASSERT_NE(shelf->GetSelection(), nullptr);
  EXPECT_EQ(shelf->GetSelection(), shelf->GetItem(1));
}

TEST_F(WxRibbonViews, ADisabledComboGreysItsCaption)
{
  WxRibbonFixture f;
  IRibbonPanelControls* panel = f.NewPanel(L"Format", L"Feedback");
  IRibbonComboBox* combo = panel->AddComboBox(L"branchingCombo", L"Branching:", false, 80);
  // Disabled before the layout runs, so the caption has to be grey from its creation, not only
  // after a later change.
  combo->Enable(false);
  f.Settle();
  // This reference is still read after the combo is enabled, so the backend has to update the
  // entry in place.
  const CWxRibbonBackend::Shown& shown = ShownOf(f.backend, combo);
  ASSERT_NE(shown.label, nullptr);
  EXPECT_FALSE(shown.label->IsEnabled());
  EXPECT_FALSE(shown.control->IsEnabled());
  // As the screen shows it: the caption's darkest pixel is much lighter than an enabled one's.
  const auto darkest = [](wxWindow* label) {
    // Reads the real screen, so the frame must be visible and uncovered. The result is the lowest
    // mean of the three channels, from 0 for black to 255 for white.
    const wxImage shot = ui::testing::GrabScreen(label->GetScreenRect());
    int value = 255;
    for (int y = 0; y < shot.GetHeight(); ++y)
      for (int x = 0; x < shot.GetWidth(); ++x)
        value = std::min(value, (shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y)) / 3);
    return value;
  };
  const int grey = darkest(shown.label);
  combo->Enable(true);
  EXPECT_TRUE(shown.label->IsEnabled());
  const int black = darkest(ShownOf(f.backend, combo).label);
  // A value under 80 shows that the shot really caught dark text. The grey has to be more than 50
  // above it: with black at 20, it must be at least 71.
  EXPECT_LT(black, 80);
  EXPECT_GT(grey, black + 50);
}

TEST_F(WxRibbonViews, TheFontListDrawsEachNameInItsOwnFace)
{
  WxRibbonFixture f;
  IRibbonComboBox* fonts = f.NewPanel(L"Format", L"Font")->AddFontComboBox(L"fontCombo");
  f.Settle();
  auto* box = dynamic_cast<CWxFontComboBox*>(ShownOf(f.backend, fonts).control);
  ASSERT_NE(box, nullptr);
  int serif = wxNOT_FOUND, mono = wxNOT_FOUND;
  // Positions in the list depend on the installed fonts, so the two families are searched by name.
  for (unsigned i = 0; i < box->GetCount(); ++i) {
    if (box->GetString(i) == "DejaVu Serif")
      serif = static_cast<int>(i);
    if (box->GetString(i) == "DejaVu Sans Mono")
      mono = static_cast<int>(i);
  }
  ASSERT_TRUE(serif != wxNOT_FOUND && mono != wxNOT_FOUND) << "the DejaVu families are not installed";
  EXPECT_EQ(box->FaceOf("DejaVu Serif").GetFaceName(), "DejaVu Serif");
  EXPECT_EQ(box->FaceOf("DejaVu Sans Mono").GetFaceName(), "DejaVu Sans Mono");

  // The same text drawn as a list entry of each family, and as the control's field draws it.
  const auto draw = [&](int item, int flags) {
    // Draws off the screen on white. The inner block ends the memory DC before the conversion, so
    // the bitmap is no longer selected into it when its pixels are read.
    wxBitmap bitmap(240, 30, 24);
    {
      wxMemoryDC dc(bitmap);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      box->OnDrawItem(dc, wxRect(0, 0, 240, 30), item, flags);
    }
    return bitmap.ConvertToImage();
  };
  const wxImage serifEntry = draw(serif, 0);
  const wxImage monoEntry = draw(mono, 0);
  // This flag tells an owner-drawn combo that it paints its closed field and not a row of the
  // list, so the same item comes out in the control's font.
  const wxImage serifField = draw(serif, wxODCB_PAINTING_CONTROL);
  // Counts the pixels whose red channel differs; that is enough for dark text on a white ground.
  const auto differ = [](const wxImage& a, const wxImage& b) {
    int count = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
      for (int x = 0; x < a.GetWidth(); ++x)
        count += a.GetRed(x, y) != b.GetRed(x, y);
    return count;
  };
  // Some white must be left, or the entry would have painted over the whole background.
  EXPECT_GT(ui::testing::CountPixels(serifEntry, *wxWHITE), 0);
  // The limit of 50 pixels keeps a few odd pixels at the edges from passing as another typeface.
  EXPECT_GT(differ(serifEntry, serifField), 50) << "the entry is drawn in the control's font";
  EXPECT_GT(differ(serifEntry, monoEntry), 50);
}

TEST_F(WxRibbonViews, TheStatusBarShowsItsElementsInTheirAreas)
{
  auto* frame = new wxFrame(nullptr, wxID_ANY, "status", wxPoint(0, 0), wxSize(700, 300));
  {
    // These objects live in a block of their own so that they are gone before the frame is
    // destroyed. They go in reverse order: the listener before the ribbon and manager it refers
    // to, and the bar before the backend it was given.
    ChoosingBackend backend;
    CMFCRibbonBarEx bar(backend, nullptr);
    CControlsIdentifierManager manager(40000, 50000);
    // The last argument is false in the fixture; with true the ribbon works the frame's status bar
    // instead.
    CRibbon ribbon(bar, 0, 0, true);
    ribbon.SetIdentifierManager(&manager);
    ASSERT_TRUE(ribbon.Create(ui::ToHwnd(frame)));
    FrameListener listener(ribbon, manager);
    backend.SetListener(&listener);
    ASSERT_NE(backend.GetStatusBar(), nullptr);
    EXPECT_EQ(frame->GetStatusBar(), backend.GetStatusBar());
    frame->Show();

    IRibbonStatusBar& status = *ribbon.GetStatusBar();
    IRibbonLabel* words = status.GetMainControls()->AddLabel(L"wordsLabel", false);
    words->SetText(L"12 questions");
    IRibbonButton* zoom = status.GetExtendedControls()->AddButton(L"zoomBtnId");
    zoom->SetText(L"100%");
    IRibbonSlider* slider = status.GetExtendedControls()->AddSlider(L"zoomSlider", 0);
    std::vector<std::wstring> fired;
    zoom->AddEventHandler([&](IRibbonControl&, RibbonControlEvent) { fired.push_back(L"zoom"); }, 0);
    slider->AddEventHandler(
        [&](IRibbonControl&, RibbonControlEvent event) { fired.push_back(L"slider " + std::to_wstring(event)); }, 0);
    ui::testing::PumpUntil([] { return false; }, std::chrono::milliseconds(50));

    wxStatusBar* shown = backend.GetStatusBar();
    // The main area on the left, a stretching gap, the extended area on the right.
    ASSERT_EQ(shown->GetFieldsCount(), 4);
    // Four fields hold three elements: the label is in 0, the gap is 1, the button is in 2 and the
    // slider in 3.
    EXPECT_EQ(shown->GetStatusText(0), "12 questions");
    words->SetText(L"13 questions");
    EXPECT_EQ(shown->GetStatusText(0), "13 questions");
    auto* button = dynamic_cast<wxButton*>(backend.FindStatusWindow(*dynamic_cast<IControlEx<IRibbonButton>&>(*zoom).GetElement()));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetLabel(), "100%");
    wxRect field;
    ASSERT_TRUE(shown->GetFieldRect(2, field));
    // The button is a window laid over its field, so it is the position that ties them together.
    // One pixel inside its top left corner is tested, which leaves its size open.
    EXPECT_TRUE(field.Contains(button->GetPosition() + wxPoint(1, 1)));
    ui::testing::Click(button);
    auto* track = dynamic_cast<wxSlider*>(backend.FindStatusWindow(*dynamic_cast<IControlEx<IRibbonSlider>&>(*slider).GetElement()));
    ASSERT_NE(track, nullptr);
    wxCommandEvent moved(wxEVT_SLIDER, track->GetId());
    // The slider window itself is not moved here, so the 60 the model ends up with comes from the
    // event.
    moved.SetInt(60);
    moved.SetEventObject(track);
    track->ProcessWindowEvent(moved);
    EXPECT_EQ(slider->GetPos(), 60);
    // One entry for each action, in the order they were done: the click on the button, then the
    // move of the slider.
    EXPECT_EQ(fired, (std::vector<std::wstring>{L"zoom", L"slider " + std::to_wstring(RibbonEventSliderMove)}));
    EXPECT_TRUE(backend.NotSupported().empty());
  }
  frame->Destroy();
}
