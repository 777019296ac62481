// The ribbon as the editor drives it: the question sets of the quiz kind, the no-quiz state,
// enabled states with their quick-access copies, the saved quick-access list, the minimum
// size and the make-backups option.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include <kmtutils/reg_key.h>

#include "frame_fixture.h"

namespace mainframe_test {
namespace {

using Names = std::vector<std::wstring>;

// The panel after a switch to a graded quiz: the three graded buttons, "-" for the separator, and
// the menu that holds the survey kinds.
const Names kGradedPanel{L"truefalseBtnId", L"multchoiceBtnId", L"multresponseBtnId", L"-",
                         L"surveyMenuBtnId"};
// The counterpart for a survey: its own three buttons, the separator, and the menu with the graded
// kinds.
const Names kSurveyPanel{L"yesNoBtnId", L"pickOneBtnId", L"pickManyBtnId", L"-", L"gradedMenuBtnId"};

// Runs sequences of SetQuizType calls and checks that the panel depends on the last call alone. A
// repeated kind must not add its buttons twice, and a change of kind must take the former buttons
// out.
TEST(MainFrameQuizType, EachKindShowsItsButtonsThenTheSeparatorThenTheOtherMenu)
{
  struct Case {
    std::vector<bool> calls;
    // A reference is enough here, because both lists are constants of the file and outlive the
    // cases.
    const Names& panel;
  };
  // In the last case, false, true, true, the panel is first filled for a survey, then changed to
  // graded, and then told graded again. It must end the same as after a single true.
  const Case cases[] = {
      {{true}, kGradedPanel},        {{false}, kSurveyPanel},       {{true, true}, kGradedPanel},
      {{false, false}, kSurveyPanel}, {{true, false}, kSurveyPanel}, {{false, true, true}, kGradedPanel},
  };
  for (const Case& c : cases) {
    FrameFixture f;
    ASSERT_TRUE(f.Create());
    for (const bool graded : c.calls)
      f.frame->SetQuizType(graded);
    EXPECT_EQ(f.PanelNames(L"Add Question"), c.panel) << c.calls.size() << " calls, last " << c.calls.back();
  }
}

// Switching takes buttons out of the panel and later puts them back. The test compares their
// description lines before and after a round trip, so pictures, size limits and enabled state must
// all survive it.
TEST(MainFrameQuizType, ButtonsPutBackLookAsBuilt)
{
  FrameFixture f;
  ASSERT_TRUE(f.Create());
  f.frame->EnableAllControls(true);
  f.frame->SetQuizType(true);
  // Takes a new description of the ribbon at each call and returns the line of each name, or an
  // empty string for a name it does not find.
  const auto lines = [&](const std::vector<std::wstring>& names) {
    std::vector<std::wstring> found;
    const std::wstring text = f.Describe();
    for (const std::wstring& name : names) {
      // The four spaces and the blank after the name select the panel's own control. A menu item's
      // line has "sub " directly before the name and so does not match.
      const std::size_t at = text.find(L"    " + name + L" ");
      found.push_back(at == std::wstring::npos ? L"" : text.substr(at, text.find(L'\n', at) - at));
    }
    return found;
  };
  const std::vector<std::wstring> names{L"truefalseBtnId", L"surveyMenuBtnId"};
  const std::vector<std::wstring> before = lines(names);
  // Makes sure that a real line was found. Without this, two empty strings would compare equal
  // below and prove nothing.
  EXPECT_NE(before[0].find(L"small-only images 16x16"), std::wstring::npos) << before[0];
  f.frame->SetQuizType(false);
  f.frame->SetQuizType(true);
  EXPECT_EQ(lines(names), before);
  // The graded menu came back as it was built: images, and a click opens its menu.
  f.frame->SetQuizType(false);
  // This also proves that the line exists. The next check looks for a missing word and would pass
  // on an empty line too.
  EXPECT_NE(lines({L"gradedMenuBtnId"})[0].find(L"images 0x0 32x32"), std::wstring::npos);
  // The word " default" marks a menu button whose click runs a command, as on followUsBtnId in the
  // layout test. The graded menu must not have gained it on its way back.
  EXPECT_EQ(lines({L"gradedMenuBtnId"})[0].find(L" default"), std::wstring::npos);
}

// Follows one quiz from opening to closing. SetQuizType alone shows the tab, makes it the active
// one and enables the quiz controls; OnQuizClosed hides the tab and disables them again.
TEST(MainFrameQuizType, ShowsTheMainTabAndEnablesTheQuizControls)
{
  FrameFixture f;
  ASSERT_TRUE(f.Create());
  f.frame->SetQuizType(true);
  const auto& page = f.backend.Pages().front();
  EXPECT_TRUE(page.visible);
  EXPECT_EQ(f.backend.GetActivePage(), page.handle);
  for (const wchar_t* name : {L"blankSlideBtnId", L"duplicateBtnId", L"truefalseBtnId", L"surveyMenuBtnId"})
    EXPECT_TRUE(f.IsShownEnabled(name)) << name;
  f.frame->OnQuizClosed();
  EXPECT_FALSE(f.backend.Pages().front().visible);
  EXPECT_FALSE(f.IsShownEnabled(L"truefalseBtnId"));
}

// Closing a quiz leaves a minimised ribbon minimised. The next SetQuizType must then do three
// things: show the tab, expand the ribbon and make the tab active.
TEST(MainFrameQuizType, AClosedQuizWhileMinimisedHidesTheTabAndTheNextQuizRestoresIt)
{
  FrameFixture f;
  ASSERT_TRUE(f.Create());
  f.frame->SetQuizType(true);
  f.backend.ToggleMinimized();
  f.frame->OnQuizClosed();
  EXPECT_FALSE(f.backend.Pages().front().visible);
  EXPECT_TRUE(f.backend.IsMinimized());
  f.frame->SetQuizType(false);
  EXPECT_TRUE(f.backend.Pages().front().visible);
  EXPECT_FALSE(f.backend.IsMinimized());
  EXPECT_EQ(f.backend.GetActivePage(), f.backend.Pages().front().handle);
}

TEST(MainFrameClipboard, IgnoredWhileNoQuizIsOpen)
{
  FrameFixture f;
  ASSERT_TRUE(f.Create());
  // With no quiz open in the editor, even three true flags must leave the buttons disabled.
  f.frame->SetClipboardState(true, true, true);
  for (const wchar_t* name : {L"cutBtnId", L"copyBtnId", L"pasteBtnId"})
    EXPECT_FALSE(f.IsShownEnabled(name)) << name;
  // SetQuizType is not called in this test. The editor's own state is what changes between the
  // ignored call and the one that takes effect.
  f.Editor().SetQuizOpen(true);
  // The flags stand for Cut, Copy and Paste in that order. A different value for Copy shows that
  // each button gets its own flag.
  f.frame->SetClipboardState(true, false, true);
  EXPECT_TRUE(f.IsShownEnabled(L"cutBtnId"));
  EXPECT_FALSE(f.IsShownEnabled(L"copyBtnId"));
  EXPECT_TRUE(f.IsShownEnabled(L"pasteBtnId"));
}

TEST(MainFrameQuickAccess, CopiesFollowTheirSourcesAfterEachEnableOperation)
{
  FrameFixture f;
  ASSERT_TRUE(f.Create());
  f.Editor().SetQuizOpen(true);
  f.frame->SetQuizType(true);
  // Puts the five commands whose sources are switched below into the strip, since the default list
  // holds only Save of them.
  f.backend.SetQuickAccessCommands({f.Id(L"saveBtnId"), f.Id(L"publishBtnId"), f.Id(L"pasteBtnId"),
                                    f.Id(L"previewBtnId"), f.Id(L"duplicateBtnId")});
  struct Case {
    const char* operation;
    std::function<void(bool)> apply;
    const wchar_t* copy;
  };
  const Case cases[] = {
      {"save", [&](bool on) { f.frame->SetSaveEnabled(on); }, L"saveBtnId"},
      {"publish", [&](bool on) { f.frame->SetPublishEnabled(on); }, L"publishBtnId"},
      {"paste", [&](bool on) { f.frame->SetClipboardState(false, false, on); }, L"pasteBtnId"},
      {"preview", [&](bool on) { f.frame->SetSaveAsPreviewEnabled(on); }, L"previewBtnId"},
      {"duplicate", [&](bool on) { f.frame->SetDuplicateEnabled(on); }, L"duplicateBtnId"},
  };
  // One frame serves all five cases, so each starts from the state the earlier ones left. Going
  // on, off and on again tests both directions of change.
  for (const Case& c : cases)
    for (const bool on : {true, false, true}) {
      c.apply(on);
      EXPECT_EQ(f.backend.IsQuickAccessCommandEnabled(f.Id(c.copy)), on) << c.operation << " " << on;
    }
}

TEST(MainFrameQuickAccess, DefaultListIsNewOpenSaveAlsoAfterAFirstStartFindsNothingSaved)
{
  // Declared before the frame and therefore destroyed after it, so the scratch registry is still
  // there while the frame is taken down.
  testsupport::ScratchHives hives;
  FrameFixture f;
  ASSERT_TRUE(f.Create());
  const std::vector<int> expected{f.Id(L"newBtnId"), f.Id(L"openBtnId"), f.Id(L"saveBtnId")};
  EXPECT_EQ(f.backend.QuickAccessCommands(), expected);
  // Nothing has been written under this key. Loading must then leave the list that was built with
  // the frame, not empty it.
  f.frame->LoadRibbonState(GetRibbonStateKey());
  EXPECT_EQ(f.backend.QuickAccessCommands(), expected);
}

TEST(MainFrameQuickAccess, LegacyListIsTranslatedAndUnknownIdsDropped)
{
  testsupport::ScratchHives hives;
  const std::wstring key = L"Software\\Scratch\\RibbonBar";
  {
    // A saved bar state without the list of identifiers: only the bar's own numbers.
    kmtutils::reg_key saved;
    // The key has to exist: its presence without a list of identifiers marks an older saved state,
    // unlike a first start, where there is no key.
    ASSERT_EQ(saved.Create(kmtutils::HKEY_CURRENT_USER, key, kmtutils::KEY_WRITE), 0);
  }
  FrameFixture f;
  ASSERT_TRUE(f.Create());
  // 40018 Paste, 40051 not in the table, 40033 Pick many, 40008 Export (not in the edition),
  // 40054 About.
  f.backend.SetQuickAccessCommands({40018, 40051, 40033, 40008, 40054});
  // The load translates the numbers now in the strip to control names and then to this frame's
  // identifiers.
  f.frame->LoadRibbonState(key);
  // The three survivors keep their order, and the two dropped numbers leave no gaps.
  EXPECT_EQ(f.backend.QuickAccessCommands(),
            (std::vector<int>{f.Id(L"pasteBtnId"), f.Id(L"pickManyBtnId"), f.Id(L"aboutBtnId")}));
}

TEST(MainFrameQuickAccess, SavedListComesBackUnderTheSameControls)
{
  testsupport::ScratchHives hives;
  const std::wstring key = GetRibbonStateKey();
  {
    FrameFixture f;
    ASSERT_TRUE(f.Create());
    // The list differs from the default one, so a load that did nothing could not pass.
    f.backend.SetQuickAccessCommands({f.Id(L"previewBtnId"), f.Id(L"openBtnId"), f.Id(L"followUsBtnId")});
    f.frame->SaveRibbonState(key);
  }
  FrameFixture g;
  ASSERT_TRUE(g.Create());
  g.frame->LoadRibbonState(key);
  // The expected numbers are looked up in the second frame. What must survive is the control
  // behind each number, so the test does not rely on both frames numbering alike.
  EXPECT_EQ(g.backend.QuickAccessCommands(),
            (std::vector<int>{g.Id(L"previewBtnId"), g.Id(L"openBtnId"), g.Id(L"followUsBtnId")}));
  // Preview is disabled until a quiz can be previewed; so is its copy.
  EXPECT_FALSE(g.backend.IsQuickAccessCommandEnabled(g.Id(L"previewBtnId")));
  EXPECT_TRUE(g.backend.IsQuickAccessCommandEnabled(g.Id(L"openBtnId")));
}

TEST(MainFrameMinimumSize, GrowsOnlyWhatIsShortAndKeepsTheTopLeft)
{
  struct Case {
    EditorSize minimum;
    FrameRect before;
    FrameRect after;
    bool moved;
    EditorSize track;
  };
  // The window starts 800 by 600 at 10,20. A minimum width of 900 moves its right edge to 10 + 900
  // = 910, and a minimum height of 800 its bottom edge to 20 + 800 = 820. In the last case the
  // width still grows, but the tracking size is 0,0, because a zero on one side drops both.
  const Case cases[] = {
      {{700, 500}, {10, 20, 810, 620}, {10, 20, 810, 620}, false, {700, 500}},  // large enough already
      {{900, 500}, {10, 20, 810, 620}, {10, 20, 910, 620}, true, {900, 500}},   // narrower: widened, height kept
      {{700, 800}, {10, 20, 810, 620}, {10, 20, 810, 820}, true, {700, 800}},   // shorter: heightened
      {{0, 0}, {10, 20, 810, 620}, {10, 20, 810, 620}, false, {0, 0}},          // no minimum
      {{900, 0}, {10, 20, 810, 620}, {10, 20, 910, 620}, true, {0, 0}},         // height 0: toolkit's own
  };
  for (const Case& c : cases) {
    FrameFixture f;
    ASSERT_TRUE(f.Create());
    f.window.rect = c.before;
    f.frame->SetMinimumSize(c.minimum);
    const FrameRect r = f.window.rect;
    EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom}),
              std::vector<int>({c.after.left, c.after.top, c.after.right, c.after.bottom}))
        << c.minimum.cx << "x" << c.minimum.cy;
    // A window that is large enough must not be moved at all, not even to the same rectangle.
    EXPECT_EQ(f.window.moves > 0, c.moved);
    EXPECT_EQ(f.frame->GetMinTrackSize().cx, c.track.cx);
    EXPECT_EQ(f.frame->GetMinTrackSize().cy, c.track.cy);
  }
}

// Returns the given number both when the key cannot be opened and when the value is not in it, so
// a caller sees the two as one case.
std::uint32_t StoredMakeBackups(std::uint32_t missing)
{
  kmtutils::reg_key key;
  if (key.Open(kmtutils::HKEY_CURRENT_USER, GetSettingsKey(), kmtutils::KEY_READ) != 0)
    return missing;
  return key.GetDwordValue(kMakeBackupsValue, missing);
}

TEST(MainFrameOptions, ShowsTheStoredValueAndWritesOnlyOnOk)
{
  struct Case {
    const char* name;
    std::optional<std::uint32_t> stored;
    int shown;
    int userState;
    int answer;
    std::uint32_t after;
  };
  // Differs from the values stored and written in the cases, so it can only mean that nothing was
  // found.
  constexpr std::uint32_t kMissing = 77;
  // A stored 5 shows as ticked and is written back as 1, so OK reduces the value to 0 or 1. After
  // Cancel the changed tick is dropped: a stored 0 stays 0.
  const Case cases[] = {
      {"nothing stored, tick, OK", std::nullopt, 0, 1, 1, 1},
      {"0 stored, tick, OK", 0u, 0, 1, 1, 1},
      {"1 stored, untick, OK", 1u, 1, 0, 1, 0},
      {"5 stored counts as ticked", 5u, 1, 1, 1, 1},
      {"0 stored, tick, Cancel", 0u, 0, 1, 2, 0},
      {"nothing stored, Cancel", std::nullopt, 0, 1, 2, kMissing},
  };
  for (const Case& c : cases) {
    testsupport::ScratchHives hives;
    if (c.stored) {
      kmtutils::reg_key key;
      ASSERT_EQ(key.Create(kmtutils::HKEY_CURRENT_USER, GetSettingsKey(), kmtutils::KEY_WRITE), 0);
      // The setter takes the data first and the name second, while the getter used above takes the
      // name first.
      key.SetDwordValue(*c.stored, kMakeBackupsValue);
    }
    FrameFixture f;
    ASSERT_TRUE(f.Create());
    // The answers have to be in place before the click, because the dialog is shown and answered
    // while the click is handled.
    f.answerState = c.userState;
    f.answer = c.answer;
    // Through the application menu, as the author chooses it.
    ASSERT_TRUE(f.backend.Click(f.Id(L"optionsBtnId"))) << c.name;
    EXPECT_EQ(f.shownState, c.shown) << c.name;
    EXPECT_EQ(f.dialogOwner, f.window.GetHandle()) << c.name;
    // A key made empty by opening it reads as missing: Cancel writes nothing.
    const std::uint32_t after = StoredMakeBackups(kMissing);
    EXPECT_EQ(after, c.after) << c.name;
  }
}

}  // namespace
}  // namespace mainframe_test
