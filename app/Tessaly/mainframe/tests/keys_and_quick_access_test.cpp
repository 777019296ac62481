// The frame's shortcut keys and the author's own quick-access strip.
#include <gtest/gtest.h>

#include <kmtutils/reg_key.h>

#include "frame_fixture.h"

namespace mainframe_test {
namespace {

using Calls = std::vector<std::wstring>;

enum class State { NoQuiz, QuizOpen };

// Whether the key was consumed is kept apart from the calls, because a shortcut can be taken
// without running anything.
struct KeyCase {
  const char* what;
  int key;
  bool ctrl, shift, alt;
  State state;
  bool consumed;
  Calls calls;
};

// Opens a quiz in the fake editor and enables what the shortcuts need, Save and Save As among
// them.
void OpenQuiz(FrameFixture& f)
{
  f.Editor().SetQuizOpen(true);
  f.frame->EnableAllControls(true);
  f.frame->SetQuizType(true);
  f.frame->SetSaveEnabled(true);
  f.frame->SetSaveAsPreviewEnabled(true);
}

// A key must cause the same calls as a click on its control, including the menu call that comes
// first. Undo and Redo have no control in the table and reach the editor without it.
TEST(MainFrameKeys, EachShortcutRunsItsCommandAsAClickWould)
{
  // Three outcomes occur: consumed with calls, consumed with none because the command is off or no
  // quiz is open, and not consumed, which leaves the key to the page.
  const KeyCase cases[] = {
      {"Ctrl+N: a new graded quiz", 'N', true, false, false, State::NoQuiz, true,
       {L"HideCurrentMenu()", L"CallNewQuiz(graded)"}},
      {"Ctrl+O", 'O', true, false, false, State::NoQuiz, true, {L"HideCurrentMenu()", L"CallOpenQuiz()"}},
      {"Ctrl+S", 'S', true, false, false, State::QuizOpen, true, {L"HideCurrentMenu()", L"CallSaveQuiz()"}},
      {"Ctrl+S without a quiz: Save is off", 'S', true, false, false, State::NoQuiz, true, {}},
      {"Ctrl+Shift+S", 'S', true, true, false, State::QuizOpen, true, {L"HideCurrentMenu()", L"CallSaveQuizAs()"}},
      {"Ctrl+W closes the quiz", 'W', true, false, false, State::QuizOpen, true,
       {L"HideCurrentMenu()", L"CloseQuiz()"}},
      {"Ctrl+W without a quiz", 'W', true, false, false, State::NoQuiz, true, {}},
      {"Ctrl+Q", 'Q', true, false, false, State::NoQuiz, true, {L"HideCurrentMenu()", L"RequestClose()"}},
      {"F1: the edition's forum", kKeyF1, false, false, false, State::NoQuiz, true, {L"OpenForumPage()"}},
      {"Ctrl+Z", 'Z', true, false, false, State::QuizOpen, true, {L"CallUndo()"}},
      {"Ctrl+Y", 'Y', true, false, false, State::QuizOpen, true, {L"CallRedo()"}},
      {"Ctrl+Shift+Z", 'Z', true, true, false, State::QuizOpen, true, {L"CallRedo()"}},
      {"Ctrl+Z without a quiz", 'Z', true, false, false, State::NoQuiz, true, {}},
      {"S alone is typing", 'S', false, false, false, State::QuizOpen, false, {}},
      {"Ctrl+Alt+S is no shortcut", 'S', true, false, true, State::QuizOpen, false, {}},
      {"Ctrl+X is the page's", 'X', true, false, false, State::QuizOpen, false, {}},
  };
  for (const KeyCase& c : cases) {
    // A new frame for each case keeps an opened quiz from leaking into the cases that need none.
    FrameFixture f;
    ASSERT_TRUE(f.Create());
    if (c.state == State::QuizOpen)
      OpenQuiz(f);
    f.Editor().Clear();
    EXPECT_EQ(f.frame->OnShortcut(c.key, c.ctrl, c.shift, c.alt), c.consumed) << c.what;
    EXPECT_EQ(f.Editor().Calls(), c.calls) << c.what;
  }
}

// The texts must cover exactly the controls a frame has, so the two frames differ in the help
// entry alone.
TEST(MainFrameKeys, MenusAndTooltipsShowTheShortcutsOfTheCommandsTheFrameHas)
{
  // The same commands in both frames; F1 opens the help page each has.
  const std::map<std::wstring, std::wstring> common{{L"newGradedBtnId", L"Ctrl+N"}, {L"openBtnId", L"Ctrl+O"},
                                                    {L"saveBtnId", L"Ctrl+S"},      {L"saveasBtnId", L"Ctrl+Shift+S"},
                                                    {L"closeBtnId", L"Ctrl+W"},     {L"exitBtnId", L"Ctrl+Q"}};
  struct Case {
    Kind kind;
    const wchar_t* help;
  };
  const Case cases[] = {{Kind::Edition, L"forumBtnId"}, {Kind::Base, L"knowledgeBaseBtnId"}};
  for (const Case& c : cases) {
    FrameFixture f(c.kind);
    ASSERT_TRUE(f.Create());
    std::map<std::wstring, std::wstring> named;
    // Turns command numbers back into names, so the expectation does not depend on how the numbers
    // were assigned.
    for (const auto& [commandId, text] : f.frame->GetShortcutTexts())
      named[f.frame->GetIdentifierManager()->GetControlName(commandId)] = text;
    std::map<std::wstring, std::wstring> expected = common;
    expected[c.help] = L"F1";
    // Comparing whole maps also shows that Undo and Redo, which have no command, add no entry.
    EXPECT_EQ(named, expected);
  }
}

// The strip as control names, in the order shown.
std::vector<std::wstring> Strip(const FrameFixture& f)
{
  std::vector<std::wstring> names;
  for (const int id : f.backend.QuickAccessCommands())
    names.push_back(f.frame->GetIdentifierManager()->GetControlName(id));
  return names;
}

const wchar_t* const kStateKey = L"Software\\Scratch\\Workspace\\RibbonBar";

// The two fallback texts tell a key that was never written from one that lacks the value.
std::wstring StoredStrip()
{
  kmtutils::reg_key key;
  if (key.Open(kmtutils::HKEY_CURRENT_USER, kStateKey, kmtutils::KEY_READ) != 0)
    return L"(no key)";
  return key.GetStringValue(L"QuickAccessIdentifiers", L"(no value)");
}

// The order is part of the contract: the menu's commands come first, in menu order, and the tabs'
// commands follow.
TEST(MainFrameQuickAccess, TheStripOffersTheMenuThenTheTabsCommands)
{
  FrameFixture f;
  ASSERT_TRUE(f.Create());
  const std::vector<std::wstring> candidates = f.frame->GetQuickAccessCandidates();
  const std::vector<std::wstring> menu{L"newBtnId", L"openBtnId", L"saveBtnId", L"saveasBtnId",
                                       L"importBtnId", L"publishBtnId", L"closeBtnId"};
  // Stops the test if the list is too short, as the range of seven below would run past its end.
  ASSERT_GE(candidates.size(), menu.size());
  EXPECT_EQ(std::vector<std::wstring>(candidates.begin(), candidates.begin() + 7), menu);
  // Each once, the tabs' own buttons after them; separators and the bottom row are none.
  for (const wchar_t* id : {L"previewBtnId", L"cutBtnId", L"truefalseBtnId", L"pickManyBtnId", L"gradedMenuBtnId",
                            L"aboutBtnId", L"followUsBtnId"})
    EXPECT_EQ(std::count(candidates.begin(), candidates.end(), id), 1) << id;
  for (const wchar_t* id : {L"optionsBtnId", L"exitBtnId"})
    EXPECT_EQ(std::count(candidates.begin(), candidates.end(), id), 0) << id;
  // Import is in the menu and on a tab under one identifier, yet is offered once.
  EXPECT_EQ(std::count(candidates.begin(), candidates.end(), L"importBtnId"), 1);
  for (const std::wstring& id : candidates)
    EXPECT_EQ(id.rfind(L"separator", 0), std::wstring::npos) << id;
}

TEST(MainFrameQuickAccess, AddingAndRemovingIsStoredAtOnce)
{
  // Declared before the frames, so it outlives them and anything they still write.
  testsupport::ScratchHives hives;
  FrameFixture f;
  ASSERT_TRUE(f.Create());
  // Gives the frame the key to save under; without one, a change to the strip is not stored. With
  // nothing stored yet, the strip shows its default three commands.
  f.frame->LoadRibbonState(kStateKey);
  EXPECT_EQ(Strip(f), (std::vector<std::wstring>{L"newBtnId", L"openBtnId", L"saveBtnId"}));

  EXPECT_TRUE(f.frame->AddToQuickAccess(L"aboutBtnId"));
  EXPECT_TRUE(f.frame->IsOnQuickAccess(L"aboutBtnId"));
  EXPECT_EQ(Strip(f), (std::vector<std::wstring>{L"newBtnId", L"openBtnId", L"saveBtnId", L"aboutBtnId"}));
  // No close was needed: the list is in the store already.
  EXPECT_EQ(StoredStrip(), L"newBtnId;openBtnId;saveBtnId;aboutBtnId");
  // A command already on the strip and an identifier without a command are both refused.
  EXPECT_FALSE(f.frame->AddToQuickAccess(L"aboutBtnId"));
  EXPECT_FALSE(f.frame->AddToQuickAccess(L"noSuchBtnId"));

  EXPECT_TRUE(f.frame->RemoveFromQuickAccess(L"openBtnId"));
  // The second removal finds nothing to remove and reports that.
  EXPECT_FALSE(f.frame->RemoveFromQuickAccess(L"openBtnId"));
  EXPECT_EQ(StoredStrip(), L"newBtnId;saveBtnId;aboutBtnId");

  // A later frame, as after the program was ended without an orderly close, shows it again.
  FrameFixture next;
  // The first frame is still alive and was never closed, so what this one loads can come from the
  // immediate saves alone. Open stays away, which shows that the stored list replaces the default
  // one.
  ASSERT_TRUE(next.Create());
  next.frame->LoadRibbonState(kStateKey);
  EXPECT_EQ(Strip(next), (std::vector<std::wstring>{L"newBtnId", L"saveBtnId", L"aboutBtnId"}));
}

// A copy has to take its source's state twice: when it is added, and again whenever the source
// changes.
TEST(MainFrameQuickAccess, AnAddedCopyFollowsItsSourcesState)
{
  testsupport::ScratchHives hives;
  FrameFixture f;
  ASSERT_TRUE(f.Create());
  f.frame->LoadRibbonState(kStateKey);
  ASSERT_TRUE(f.frame->AddToQuickAccess(L"publishBtnId"));
  // Publish is off at this point, and the new copy must start that way instead of enabled.
  EXPECT_FALSE(f.backend.IsQuickAccessCommandEnabled(f.Id(L"publishBtnId")));
  f.frame->SetPublishEnabled(true);
  EXPECT_TRUE(f.backend.IsQuickAccessCommandEnabled(f.Id(L"publishBtnId")));
  // The backend accepts the click now that the command is enabled.
  EXPECT_TRUE(f.backend.Click(f.Id(L"publishBtnId")));
}

}  // namespace
}  // namespace mainframe_test
