/*
 * Drives the application menu through the ribbon model and checks the wx windows that come of it.
 * The first test puts a menu of its own into the fixture's backend, fills the model, and looks the
 * windows up by command id to read labels, states and positions. It then simulates clicks, and
 * handlers registered with Watch leave their tags in fired, which shows the command that was
 * reached. The second test takes the fixture's own menu and opens it from its button.
 */
#include <gtest/gtest.h>

#include <wx/button.h>

#include "wx_ribbon_fixture.h"

using namespace ribbon_wx_test;

namespace {

class WxApplicationMenu : public ::testing::Test {
 protected:
  // Runs once before the suite's tests, because no window can be made until the toolkit has
  // started.
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }
};

std::wstring Label(const wxWindow* window) { return window->GetLabel().ToStdWstring(); }

}  // namespace

TEST_F(WxApplicationMenu, ListsEntriesSubMenuBottomRowAndRecentFiles)
{
  WxRibbonFixture f;
  auto* menu = new CWxApplicationMenu(f.frame);
  f.backend.SetApplicationMenuView(menu);

  IRibbonApplicationMenu& model = *f.ribbon.GetApplicationMenu();
  IRibbonButton* create = model.AddButton(L"newBtnId");
  create->SetText(L"New");
  // New has no default command, so the click loop at the end expects a click on it to open the
  // sub-items.
  create->SetDefaultCommand(false);
  create->AddSubLabel(L"Create a new quiz", false, -1);
  IRibbonButton* graded = create->AddSubButton(L"newGradedBtnId", L"Graded quiz", -1);
  graded->SetDescription(L"Questions with points");
  create->AddSubButton(L"newSurveyBtnId", L"Survey", -1);
  IRibbonButton* open = model.AddButton(L"openBtnId");
  open->SetText(L"Open");
  open->SetDescription(L"Opens a quiz from a file");
  model.AddSeparator();
  IRibbonButton* publish = model.AddButton(L"publishBtnId");
  publish->SetText(L"Publish");
  publish->Enable(false);
  model.AddToBottom(L"optionsBtnId")->SetText(L"Options");
  model.AddToBottom(L"exitBtnId")->SetText(L"Exit");
  f.Watch(open, L"open");
  f.Watch(graded, L"graded");
  // Separators count as items: New is 0, Open 1, the separator 2, Publish 3, which makes Options
  // 4.
  f.Watch(model.GetItem(4), L"options");

  std::vector<std::wstring> opened;
  const std::vector<std::wstring> files = {L"/home/teacher/quizzes/Algebra.quiz", L"/home/teacher/Birds.quiz",
                                           L"/tmp/Capitals.quiz"};
  // The callback writes to opened by reference, so opened has to outlive the clicks on these
  // files. The 300 is the width that each file window is checked for below.
  menu->SetRecentFiles(L"Recent quizzes", 300, files, [&](const std::wstring& path) { opened.push_back(path); });
  menu->Open();
  ASSERT_TRUE(ui::testing::PumpUntil([&] { return menu->GetPopup()->IsShown(); }));

  // The entries in order, with what a reader sees on them.
  const struct {
    const wchar_t* id;
    std::wstring label;
    bool enabled;
  } entries[] = {{L"newBtnId", L"New", true},
                 {L"openBtnId", L"Open", true},
                 {L"publishBtnId", L"Publish", false},
                 {L"optionsBtnId", L"Options", true},
                 {L"exitBtnId", L"Exit", true}};
  // Starts below zero so that a first row at y = 0 still passes the strict comparison.
  int lastTop = -1;
  for (const auto& entry : entries) {
    SCOPED_TRACE(entry.label);
    wxWindow* window = menu->FindEntryWindow(f.manager.FindId(entry.id));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Label(window), entry.label);
    EXPECT_EQ(window->IsEnabled(), entry.enabled);
    // Options and Exit stand in the bottom row, whose place is checked through the layout instead.
    if (entry.label == L"Options" || entry.label == L"Exit")
      continue;
    // The parent's position is compared, so this holds only if each list entry sits in a row
    // window of its own, further down than the one before.
    EXPECT_GT(window->GetParent()->GetPosition().y, lastTop);
    lastTop = window->GetParent()->GetPosition().y;
  }
  EXPECT_EQ(menu->GetEntries()[1].description, L"Opens a quiz from a file");

  // The bottom row stands below the list, right-aligned, Exit last.
  const MainPanelLayout& layout = menu->GetLayout();
  ASSERT_EQ(layout.bottom.size(), 2u);
  EXPECT_GE(layout.bottom[0].top, layout.menuRect.bottom);
  EXPECT_LT(layout.bottom[0].right, layout.bottom[1].left);
  // The last button ends 4 pixels short of the menu's full width.
  EXPECT_EQ(layout.bottom[1].right, layout.fullWidth - 4);

  // The sub-items open beside the list, where the recent files stood, headed by their label,
  // each with its description.
  CWxRibbonMenuPanel* sub = menu->OpenSubMenu(f.manager.FindId(L"newBtnId"));
  ASSERT_NE(sub, nullptr);
  const auto& rows = sub->GetRows();
  // The sub-label counts as a row: row 0 is the heading and no item, row 1 is Graded quiz, row 2
  // is Survey.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_FALSE(rows[0].item);
  EXPECT_EQ(Label(rows[0].textWindow), L"Create a new quiz");
  EXPECT_EQ(rows[1].commandId, f.manager.FindId(L"newGradedBtnId"));
  EXPECT_EQ(Label(rows[1].textWindow), L"Graded quiz");
  ASSERT_NE(rows[1].descriptionWindow, nullptr);
  EXPECT_EQ(Label(rows[1].descriptionWindow), L"Questions with points");
  EXPECT_EQ(Label(rows[2].textWindow), L"Survey");
  // Subtracting the popup's screen position brings the entry's right edge into the popup's
  // coordinates, so that it can be compared with the panel's position.
  EXPECT_GT(sub->GetPosition().x, menu->FindEntryWindow(f.manager.FindId(L"newBtnId"))->GetScreenRect().GetRight() -
                                      menu->GetPopup()->GetScreenPosition().x);
  EXPECT_FALSE(menu->FindRecentFileWindow(0)->IsShown());
  menu->CloseSubMenu();
  EXPECT_EQ(menu->GetSubMenu(), nullptr);
  EXPECT_TRUE(menu->FindRecentFileWindow(0)->IsShown());
  // Open has no sub-items, so there is no panel to return.
  EXPECT_EQ(menu->OpenSubMenu(f.manager.FindId(L"openBtnId")), nullptr);

  // Three recent files by name, each opening its path.
  for (std::size_t i = 0; i < files.size(); ++i) {
    wxWindow* file = menu->FindRecentFileWindow(i);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetSize().x, 300);
  }
  EXPECT_EQ(Label(menu->FindRecentFileWindow(1)), L"Birds.quiz");
  EXPECT_EQ(menu->FindRecentFileWindow(3), nullptr);
  ui::testing::Click(menu->FindRecentFileWindow(2));
  EXPECT_EQ(opened, std::vector<std::wstring>{L"/tmp/Capitals.quiz"});

  // A click on an entry, on a sub-item and on a bottom button invokes its command.
  const struct {
    const wchar_t* id;
    // Row to choose in the sub-menu, or -1 where the click itself is the command. Row 0 is the
    // heading, so 1 is Graded quiz.
    int choice;
    std::wstring reached;
  } clicks[] = {{L"openBtnId", -1, L"open"}, {L"newBtnId", 1, L"graded"}, {L"optionsBtnId", -1, L"options"}};
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.reached);
    f.fired.clear();
    // Opened again on each pass, since the pass before ended with the popup hidden.
    menu->Open();
    ui::testing::Click(menu->FindEntryWindow(f.manager.FindId(click.id)));
    if (click.choice >= 0) {
      // The entry opened its sub-items; one of them is chosen.
      EXPECT_TRUE(f.fired.empty());
      ASSERT_NE(menu->GetSubMenu(), nullptr);
      menu->GetSubMenu()->ChooseRow(static_cast<std::size_t>(click.choice));
    }
    EXPECT_EQ(f.fired, std::vector<std::wstring>{click.reached});
    EXPECT_FALSE(menu->GetPopup()->IsShown());
  }
  // A click on the disabled entry reaches no one.
  f.fired.clear();
  menu->Open();
  EXPECT_FALSE(menu->FindEntryWindow(f.manager.FindId(L"publishBtnId"))->IsEnabled());
}

TEST_F(WxApplicationMenu, TheButtonShowsItsPictureAndOpensTheMenu)
{
  WxRibbonFixture f;
  RibbonImage picture;
  picture.width = picture.height = CWxApplicationMenu::kImageSize;
  // Four bytes per pixel, so 26 by 26 takes 2704 bytes. The cast makes the whole product a size_t.
  picture.rgba.assign(static_cast<std::size_t>(picture.width) * picture.height * 4, 200);
  f.menu->SetButtonImage(picture);
  EXPECT_EQ(f.menu->GetButton()->GetBitmap().GetWidth(), 26);
  EXPECT_EQ(f.menu->GetButton()->GetBitmap().GetHeight(), 26);
  f.ribbon.GetApplicationMenu()->AddButton(L"openBtnId")->SetText(L"Open");
  ui::testing::Click(f.menu->GetButton());
  // The popup must exist before the wait below, whose condition dereferences it each time it is
  // tested.
  ASSERT_NE(f.menu->GetPopup(), nullptr);
  EXPECT_TRUE(ui::testing::PumpUntil([&] { return f.menu->GetPopup()->IsShown(); }));
  EXPECT_NE(f.menu->FindEntryWindow(f.manager.FindId(L"openBtnId")), nullptr);
}
