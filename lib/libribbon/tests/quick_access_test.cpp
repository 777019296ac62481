/*
 * Checks the quick access strip, its storage in the registry, and the application menu and button.
 * Buttons added to the quick access panel appear on the backend's strip under command numbers;
 * OnSaveState writes the strip as names joined by semicolons, and OnLoadState turns the names back
 * into the numbers of the current run. Both act only after EnableQuickAccessPersistence(true).
 * Tests that touch the registry create ScratchHives before the ribbon fixture, so it outlives the
 * fixture.
 */
#include "libribbon/ribbon_quick_access.h"

#include <gtest/gtest.h>

#include <boost/ptr_container/exception.hpp>

#include <image/codecs.h>
#include <kmtutils/file_data.h>
#include <kmtutils/reg_key.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scratch_hives.h>

#include "ribbon_fixture.h"

namespace {

using namespace ribbon_test;

const std::wstring kProfile = L"Software\\Maker\\Tessaly 6\\Preferences\\Workspace\\RibbonBar";

// The two texts in brackets tell a missing key and a missing value apart from a value that is
// stored but empty, a difference the tests below depend on.
std::wstring StoredValue()
{
  kmtutils::reg_key key;
  if (key.Open(kmtutils::HKEY_CURRENT_USER, kProfile, kmtutils::KEY_READ) != 0)
    return L"(no key)";
  return key.GetStringValue(L"QuickAccessIdentifiers", L"(no value)");
}

// Returns void because the fatal assertions need it. A failed one leaves only this helper, and the
// calling test goes on.
void Store(const std::wstring& text)
{
  kmtutils::reg_key key;
  // Create rather than Open, since the key may not exist yet.
  ASSERT_EQ(key.Create(kmtutils::HKEY_CURRENT_USER, kProfile, kmtutils::KEY_WRITE), 0);
  ASSERT_TRUE(key.SetStringValue(text, L"QuickAccessIdentifiers"));
}

TEST(RibbonQuickAccess, OnePanelAndHiddenCategoryForEveryCall)
{
  RibbonFixture f;
  IRibbonQuickAccessPanel* first = f.ribbon->GetQuickAccessPanel();
  EXPECT_EQ(f.ribbon->GetQuickAccessPanel(), first);
  auto* panel = dynamic_cast<CRibbonQuickAccessPanel*>(first);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetCategoryName(), L"Quick access");
  first->AddButton(L"save");
  f.ribbon->GetQuickAccessPanel()->AddUndoButton(L"undo", L"Undo");
  // One button was added through each of the two calls, so a count of 2 means both reached the
  // same panel.
  EXPECT_EQ(panel->GetPanel().GetCount(), 2);
  // No page shows the category.
  EXPECT_TRUE(f.backend.Pages().empty());
}

TEST(RibbonQuickAccess, ButtonsGoOnTheStripWithTheirNumbers)
{
  RibbonFixture f;
  // Takes the first pool number before any button exists, so save gets 40002 below.
  f.manager.GetId(L"named");  // 40001
  IRibbonQuickAccessPanel& panel = *f.ribbon->GetQuickAccessPanel();
  IRibbonUndoRedoButton* undo = panel.AddUndoButton(L"undo", L"Undo");
  IRibbonUndoRedoButton* redo = panel.AddRedoButton(L"redo", L"Redo");
  IRibbonButton* save = panel.AddButton(L"save");
  // An id that already has a pool number keeps it.
  panel.AddUndoButton(L"named", L"Undo typing");
  // The order is that of adding. Undo and redo come with fixed numbers from outside the pool,
  // except for the undo button whose id was already in the pool: it stays at 40001.
  EXPECT_EQ(f.backend.QuickAccessCommands(), (std::vector<int>{57643, 57644, 40002, 40001}));
  EXPECT_EQ(undo->GetText(), L"Undo");
  EXPECT_EQ(redo->GetText(), L"Redo");
  EXPECT_EQ(save->GetText(), L"save");
  // The strip is given the elements behind undo and redo, for their action lists.
  const struct {
    int commandId;
    const wchar_t* text;
  } lists[] = {{57643, L"Undo"}, {57644, L"Redo"}, {40001, L"Undo typing"}};
  for (const auto& list : lists) {
    SCOPED_TRACE(list.commandId);
    const auto* element = dynamic_cast<const CMFCRibbonUndoButtonEx*>(f.backend.QuickAccessElement(list.commandId));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetText(), list.text);
  }
  // A plain button hands no element to the strip.
  EXPECT_EQ(f.backend.QuickAccessElement(40002), nullptr);

  // The save handler multiplies its code by 100, so one sum shows that each handler ran once and
  // with its own code.
  int events = 0;
  undo->AddEventHandler([&](IRibbonControl&, RibbonControlEvent code) { events += code; }, 0);
  save->AddEventHandler([&](IRibbonControl&, RibbonControlEvent code) { events += code * 100; }, 0);
  // InvokeCommand reaches the handler even though nothing has enabled the undo button yet; the
  // strip's own enabled state is checked separately below.
  EXPECT_TRUE(f.ribbon->InvokeCommand(L"undo"));
  EXPECT_TRUE(f.ribbon->InvokeCommand(L"save"));
  EXPECT_EQ(events, RibbonEventUndoRedo + 100 * RibbonEventButtonClick);

  // Nothing to undo or redo at first; then an action arrives.
  EXPECT_FALSE(f.backend.IsQuickAccessCommandEnabled(57643));
  EXPECT_FALSE(f.backend.IsQuickAccessCommandEnabled(57644));
  undo->Enable(true);
  redo->Enable(true);
  EXPECT_TRUE(f.backend.IsQuickAccessCommandEnabled(57643));
  // Nothing left to undo: the strip's undo can no longer be clicked.
  undo->Enable(false);
  EXPECT_FALSE(f.backend.IsQuickAccessCommandEnabled(57643));
  EXPECT_TRUE(f.backend.IsQuickAccessCommandEnabled(57644));
  // A click on a disabled command is refused.
  EXPECT_FALSE(f.backend.Click(57643));
}

TEST(RibbonQuickAccess, NothingIsStoredOrLoadedWithPersistenceOff)
{
  testsupport::ScratchHives hives;
  RibbonFixture f;
  f.ribbon->GetQuickAccessPanel()->AddButton(L"save");
  f.ribbon->OnSaveState(kProfile);
  // With persistence off, saving does not even create the key.
  EXPECT_EQ(StoredValue(), L"(no key)");
  Store(L"save");
  // Empties the strip, so a load that wrongly went ahead would show up as a command on it.
  f.backend.SetQuickAccessCommands({});
  f.ribbon->OnLoadState(kProfile);
  EXPECT_FALSE(f.ribbon->IsQuickAccessStateLoaded());
  EXPECT_TRUE(f.backend.QuickAccessCommands().empty());
}

TEST(RibbonQuickAccess, TheStripIsStoredByName)
{
  const struct {
    const char* name;
    // A name is followed by a semicolon when anything comes after it on the strip, even something
    // that is not stored. For save, print and an unnamed command that gives "save;print;", while
    // an unnamed command at the front adds nothing.
    std::vector<std::wstring> strip;  // "-" a separator, "?" a number no control carries
    std::wstring stored;
  } cases[] = {
      {"named commands", {L"save", L"print"}, L"save;print"},
      {"an unnamed last command leaves a trailing separator", {L"save", L"print", L"?"}, L"save;print;"},
      {"separators are not stored", {L"save", L"-", L"print"}, L"save;print"},
      {"unnamed in the middle", {L"?", L"save", L"?", L"print"}, L"save;print"},
      {"an empty strip", {}, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ScratchHives hives;
    RibbonFixture f;
    f.ribbon->EnableQuickAccessPersistence(true);
    std::vector<int> strip;
    // 0 is the number the strip uses for a separator. GetId hands out a number for a name on first
    // use, which is what makes the command storable by name.
    for (const std::wstring& item : c.strip)
      strip.push_back(item == L"-" ? 0 : item == L"?" ? 49999 : f.manager.GetId(item));
    f.backend.SetQuickAccessCommands(strip);
    f.ribbon->OnSaveState(kProfile);
    // For the empty strip this expects an empty value, not a missing one; loading treats the two
    // differently.
    EXPECT_EQ(StoredValue(), c.stored);
  }
}

TEST(RibbonQuickAccess, AStoredStripComesBackByNameInALaterRun)
{
  testsupport::ScratchHives hives;
  {
    // The inner block ends the first run, ribbon included, before the second starts; the scratch
    // registry is what they share.
    RibbonFixture first;
    first.ribbon->EnableQuickAccessPersistence(true);
    IRibbonQuickAccessPanel& panel = *first.ribbon->GetQuickAccessPanel();
    panel.AddButton(L"save");
    panel.AddButton(L"print");
    first.ribbon->OnSaveState(kProfile);
  }
  EXPECT_EQ(StoredValue(), L"save;print");

  // The later run hands out its numbers in another order.
  RibbonFixture second;
  second.ribbon->EnableQuickAccessPersistence(true);
  // Asking for print first gives it the number save had in the first run. Had the strip been
  // stored by number, the two commands would come back swapped.
  const int print = second.manager.GetId(L"print");
  const int save = second.manager.GetId(L"save");
  second.ribbon->OnLoadState(kProfile);
  EXPECT_TRUE(second.ribbon->IsQuickAccessStateLoaded());
  EXPECT_EQ(second.backend.QuickAccessCommands(), (std::vector<int>{save, print}));
}

TEST(RibbonQuickAccess, LoadingDropsUnknownNamesAndTakesAnEmptyValue)
{
  const struct {
    const char* name;
    std::wstring stored;
    std::vector<std::wstring> strip;
  } cases[] = {
      {"unknown names are dropped", L"save;ghost;print", {L"save", L"print"}},
      {"empty pieces are skipped", L";save;;print;", {L"save", L"print"}},
      {"an empty value empties the strip", L"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ScratchHives hives;
    RibbonFixture f;
    f.ribbon->EnableQuickAccessPersistence(true);
    // Starts with a command that is in none of the stored values, so the check also shows that
    // loading replaces the strip instead of adding to it.
    f.backend.SetQuickAccessCommands({57643});
    // Both names need their numbers before the load, since a stored name without one is dropped,
    // as "ghost" is.
    std::map<std::wstring, int> ids{{L"save", f.manager.GetId(L"save")}, {L"print", f.manager.GetId(L"print")}};
    Store(c.stored);
    f.ribbon->OnLoadState(kProfile);
    EXPECT_TRUE(f.ribbon->IsQuickAccessStateLoaded());
    std::vector<int> expected;
    for (const std::wstring& name : c.strip)
      expected.push_back(ids.at(name));
    EXPECT_EQ(f.backend.QuickAccessCommands(), expected);
  }
}

TEST(RibbonQuickAccess, AMissingValueLeavesTheStripAndClearsTheLoadedMark)
{
  testsupport::ScratchHives hives;
  RibbonFixture f;
  f.ribbon->EnableQuickAccessPersistence(true);
  // An empty value is still a value: loading it counts as loaded. This sets the mark that the next
  // load has to clear.
  Store(L"");
  f.ribbon->OnLoadState(kProfile);
  EXPECT_TRUE(f.ribbon->IsQuickAccessStateLoaded());

  f.backend.SetQuickAccessCommands({57643});
  // No key exists under this path, so there is nothing to load and the strip must stay as it is.
  f.ribbon->OnLoadState(kProfile + L"\\Elsewhere");
  EXPECT_FALSE(f.ribbon->IsQuickAccessStateLoaded());
  EXPECT_EQ(f.backend.QuickAccessCommands(), (std::vector<int>{57643}));
  kmtutils::reg_key key;
  ASSERT_EQ(key.Open(kmtutils::HKEY_CURRENT_USER, kProfile, kmtutils::KEY_WRITE), 0);
  // Now the key exists but the value does not, and the outcome has to be the same as without the
  // key.
  key.DeleteValue(L"QuickAccessIdentifiers");
  f.ribbon->OnLoadState(kProfile);
  EXPECT_FALSE(f.ribbon->IsQuickAccessStateLoaded());
  EXPECT_EQ(f.backend.QuickAccessCommands(), (std::vector<int>{57643}));
}

TEST(RibbonApplicationMenu, ItemsInOrderWithTheBottomRow)
{
  RibbonFixture f;
  IRibbonApplicationMenu& menu = *f.ribbon->GetApplicationMenu();
  IRibbonButton* open = menu.AddButton(L"openQuiz");
  IRibbonSeparator* separator = menu.AddSeparator();
  IRibbonMainPanelButton* exit = menu.AddToBottom(L"exitApp");
  menu.AddRecentFilesList(L"Recent quizzes", 300);
  open->SetText(L"Open…");
  exit->SetText(L"Exit");

  // The bottom button counts as an item like the others, but the recent files list does not, so
  // four calls give three items.
  EXPECT_EQ(menu.GetCount(), 3);
  EXPECT_EQ(menu.GetItem(0), open);
  EXPECT_EQ(menu.GetItem(1), separator);
  EXPECT_EQ(menu.GetItem(2), exit);
  EXPECT_EQ(f.ribbon->GetApplicationMenuEx()->GetMainPanel()->GetRecentFiles().label, L"Recent quizzes");
  // The separator takes no pool number and shows as 0, so the bottom button gets 40002, right
  // after 40001.
  EXPECT_EQ(f.backend.Describe(), L"ribbon\n"
                                  L"menu 40001 \"Open…\"\n"
                                  L"menu 0 \"\"\n"
                                  L"menu bottom 40002 \"Exit\"\n");
  int clicks = 0;
  exit->AddEventHandler([&](IRibbonControl&, RibbonControlEvent) { ++clicks; }, 0);
  EXPECT_TRUE(f.ribbon->InvokeCommand(L"exitApp"));
  EXPECT_EQ(clicks, 1);
}

TEST(RibbonApplicationMenu, MisuseThrowsItsFixedTexts)
{
  RibbonFixture f;
  IRibbonApplicationMenu& menu = *f.ribbon->GetApplicationMenu();
  menu.AddButton(L"open");
  // Written as try and catch because the text of the exception is checked along with its type.
  // ADD_FAILURE records a failure without throwing, so it cannot end up in the handler.
  try {
    // One item was added, so index 1 is the first one out of range.
    menu.GetItem(1);
    ADD_FAILURE() << "no exception";
  } catch (const boost::bad_index& e) {
    EXPECT_STREQ(e.what(), "'at()' out of bounds");
  }
  try {
    menu.Reserved();
    ADD_FAILURE() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "not implemented");
  }

  // A menu whose ribbon was never created has no category to take items.
  CRecordingRibbonBackend backend;
  CRibbon uncreated(backend, 0, 0, false);
  try {
    uncreated.GetApplicationMenu()->AddButton(L"open");
    ADD_FAILURE() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "no application category");
  }
  // The failed call must leave no half-added item behind. The menu object itself can be used
  // without a created ribbon.
  EXPECT_EQ(uncreated.GetApplicationMenu()->GetCount(), 0);
}

TEST(RibbonApplicationButton, FixedAnswers)
{
  RibbonFixture f;
  IRibbonApplicationButton& button = *f.ribbon->GetApplicationButton();
  EXPECT_EQ(button.GetId(), L"_ribbonApplicationButton_");
  button.Enable(true);
  // Enabling is accepted but has no effect.
  EXPECT_FALSE(button.IsEnabled());
  IRibbonTabPanelEx* panel = dynamic_cast<IRibbonTabPanelEx*>(
      f.ribbon->GetTabs()->AddTab(L"Home", L"", -1, false)->GetPanels()->AddPanel(L"P", L"", -1));
  // The button cannot be attached to a panel or status bar, so attaching reports false. Detaching
  // reports true, as there is nothing to undo.
  EXPECT_FALSE(button.AttachToPanel(panel));
  EXPECT_TRUE(button.DetachFromPanel(panel));
  EXPECT_FALSE(button.AttachToStatusBar(nullptr, false));
  EXPECT_TRUE(button.RemoveFromStatusBar(nullptr));
  EXPECT_TRUE(f.backend.Pages()[0].panels[0].elements.empty());
  // Its id is fixed but does not lead to a command that can be invoked.
  EXPECT_FALSE(f.ribbon->InvokeCommand(L"_ribbonApplicationButton_"));

  // The layout pair is the button's own value; the other tooltip settings reach its element.
  button.SetToolTipPictureLayout(7);
  EXPECT_TRUE(button.IsToolTipPictureAbove());
  button.SetToolTipPictureLayout(0);
  EXPECT_FALSE(button.IsToolTipPictureAbove());
  button.SetToolTipMargin(true, 4);
  // The margin is read back from the element, not from the button, to show that the setting was
  // passed on.
  EXPECT_EQ(f.ribbon->GetApplicationButtonEx()->GetApplicationButton()->GetMargin(), 4);
  EXPECT_EQ(f.ribbon->GetApplicationButtonEx()->GetApplicationButton()->GetLayout(), 0);
  button.SetToolTip(L"File");
  EXPECT_EQ(button.GetToolTip(), L"File");
  EXPECT_NE(f.backend.Describe().find(L"application button \"File\""), std::wstring::npos);

  IRibbonApplicationButtonEx& ex = *f.ribbon->GetApplicationButtonEx();
  ex.SetKeys(L"F");
  EXPECT_EQ(ex.GetKeys(), L"F");
}

TEST(RibbonApplicationButton, ImagesAreScaledToTwentySix)
{
  RibbonFixture f;
  IRibbonApplicationButtonEx& button = *f.ribbon->GetApplicationButtonEx();
  // Left half red, right half blue, so one pixel near each side edge is enough to check the scaled
  // picture.
  image::Bitmap logo(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      logo.SetPixel(x, y, x < 16 ? 0xFFFF0000 : 0xFF0000FF);
  testsupport::ScratchFolder scratch;
  const std::wstring png = scratch.wpath() + L"/logo.png";
  ASSERT_TRUE(kmtutils::WriteFileData(png, image::EncodePng(logo)));
  const std::wstring broken = scratch.wpath() + L"/broken.png";
  // Four bytes are too few to hold a picture, so decoding has to fail.
  ASSERT_TRUE(kmtutils::WriteFileData(broken, {0x89, 'P', 'N', 'G'}));

  EXPECT_TRUE(button.SetImage(png));
  const CRibbonBitmap& image = button.GetApplicationButton()->GetButtonImage();
  // Fatal, because the pixel checks below read up to column 25.
  ASSERT_EQ(image.width(), 26);
  ASSERT_EQ(image.height(), 26);
  // Scaled, not cut: both halves are still there.
  EXPECT_EQ(image.pixels.GetPixel(0, 13), 0xFFFF0000u);
  EXPECT_EQ(image.pixels.GetPixel(25, 13), 0xFF0000FFu);

  EXPECT_FALSE(button.SetImage(broken));
  EXPECT_FALSE(button.SetImage(CRibbonBitmap{}));
  // Neither the broken file nor the empty bitmap may replace the picture set before; the right
  // edge is still blue.
  EXPECT_EQ(button.GetApplicationButton()->GetButtonImage().pixels.GetPixel(25, 13), 0xFF0000FFu);
}

}  // namespace
