// The filtering rules of the General page's boxes: what typing, pasting and setting text may
// put in, with a beep for every refusal, and the tags hint that is never stored.
#include <gtest/gtest.h>

#include <string>

#include <publish/filter_edit.h>
#include <publish/publish_general.h>
#include <ui/beep.h>

namespace {

using publish::CFilterEditRules;

// The width, height and frame-rate boxes.
CFilterEditRules DigitsOnly()
{
  // The option switches the rule on and the set supplies its characters; both are needed, since
  // the option with an empty set refuses even digits.
  CFilterEditRules rules;
  rules.SetOptions(publish::kFilterAllowedSet);
  rules.SetAllowedSet(L"1234567890");
  return rules;
}

class FilterEdit : public ::testing::Test {
protected:
  ui::CFakeBeep beep_;
  // Declared after beep_, so the fake is uninstalled before it is destroyed. The rules are handed
  // no beep of their own; they reach this one through the installation.
  ui::CScopedInstall<ui::IBeep> install_{beep_};
};

struct CharCase {
  wchar_t ch;
  bool ctrlOrAlt;
  // What the box holds before the key arrives, which decides whether a separator may still be
  // typed.
  const wchar_t* text;
  bool accepted;
};

TEST_F(FilterEdit, DigitBoxTakesDigitsAndControlKeysOnly)
{
  // Backspace and a character typed with Ctrl or Alt pass although they are not in the set.
  // U+0660, an Arabic-Indic digit, is refused: membership of the set counts, not being a digit.
  const CharCase cases[] = {
      {L'7', false, L"12", true},   {L'0', false, L"", true},     {L'a', false, L"12", false},
      {L' ', false, L"12", false},  {L'.', false, L"12", false},  {L'-', false, L"", false},
      {L'\b', false, L"12", true},  {L'a', true, L"12", true},    {L'\x0660', false, L"", false},
  };
  const CFilterEditRules rules = DigitsOnly();
  for (const CharCase& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.ch) << " ctrl " << c.ctrlOrAlt);
    // The fake's count runs on through the whole table, so a row is judged by the difference it
    // makes.
    const int before = beep_.Count();
    EXPECT_EQ(rules.AcceptChar(c.ch, c.ctrlOrAlt, c.text), c.accepted);
    EXPECT_EQ(beep_.Count() - before, c.accepted ? 0 : 1);
  }
}

TEST_F(FilterEdit, SeparatorMayOccurOnce)
{
  CFilterEditRules rules = DigitsOnly();
  rules.SetSeparator(L'.');
  EXPECT_TRUE(rules.AcceptChar(L'.', false, L"12"));
  EXPECT_FALSE(rules.AcceptChar(L'.', false, L"1.2"));
  EXPECT_TRUE(rules.IsTextAllowed(L"1.5"));
  EXPECT_FALSE(rules.IsTextAllowed(L"1.5.2"));
  // Two calls refused here but one beep sounded: AcceptChar beeps when it refuses, while
  // IsTextAllowed just answers.
  EXPECT_EQ(beep_.Count(), 1);
}

TEST_F(FilterEdit, PastedTextWithALetterRestoresTheOldText)
{
  const CFilterEditRules rules = DigitsOnly();
  // One bad character rejects the whole paste: the result is the old text 640, not 64012 with the
  // letter dropped.
  EXPECT_EQ(rules.AfterPaste(L"640", L"64012a"), L"640");
  EXPECT_EQ(beep_.Count(), 1);
  EXPECT_EQ(rules.AfterPaste(L"6", L"612"), L"612");
  EXPECT_EQ(beep_.Count(), 1);
}

TEST_F(FilterEdit, SetTextIsRefusedWithABeep)
{
  const CFilterEditRules rules = DigitsOnly();
  EXPECT_TRUE(rules.AcceptSetText(L"2560"));
  EXPECT_TRUE(rules.AcceptSetText(L""));
  EXPECT_FALSE(rules.AcceptSetText(L"12a"));
  EXPECT_EQ(beep_.Count(), 1);
}

TEST_F(FilterEdit, ForbiddenSetRefusesEachOfItsCharacters)
{
  CFilterEditRules rules;
  rules.SetOptions(publish::kFilterForbiddenSet);
  rules.SetForbiddenSet(L"<>|?*\\/:\"");
  for (const wchar_t ch : std::wstring(L"<>|?*\\/:\"")) {
    SCOPED_TRACE(int(ch));
    EXPECT_FALSE(rules.AcceptChar(ch, false, L"name"));
    EXPECT_FALSE(rules.IsTextAllowed(std::wstring(L"a") + ch));
  }
  EXPECT_TRUE(rules.AcceptChar(L'é', false, L"name"));
  EXPECT_TRUE(rules.IsTextAllowed(L"Cell biology (2)"));
  // The set has nine characters and AcceptChar refused each once. The IsTextAllowed calls in the
  // loop add no beeps.
  EXPECT_EQ(beep_.Count(), 9);
}

TEST_F(FilterEdit, ResetEmptiesTheSetsAndOptions)
{
  CFilterEditRules rules = DigitsOnly();
  rules.SetSeparator(L'.');
  rules.SetOptions(publish::kFilterAllowedSet | publish::kFilterJumpAtLimit);
  rules.Reset();
  EXPECT_EQ(rules.GetOptions(), 0u);
  EXPECT_TRUE(rules.AcceptChar(L'a', false, L""));
  // Options alone, without a set, refuse every character of the allowed kind.
  rules.SetOptions(publish::kFilterAllowedSet);
  // The digit 1 was in the allowed set before Reset, so its refusal shows that the set itself was
  // emptied, not just the options.
  EXPECT_FALSE(rules.AcceptChar(L'1', false, L""));
}

TEST_F(FilterEdit, SetsKeepAtMost63Characters)
{
  CFilterEditRules rules;
  rules.SetOptions(publish::kFilterAllowedSet);
  // The 63 letters fill the set and the b, as the 64th character, is cut off, so it is later
  // refused.
  rules.SetAllowedSet(std::wstring(63, L'a') + L"b");
  EXPECT_TRUE(rules.IsTextAllowed(L"aaa"));
  EXPECT_FALSE(rules.IsTextAllowed(L"b"));
}

TEST_F(FilterEdit, JumpAtTheLimitOnlyWithItsOption)
{
  CFilterEditRules rules = DigitsOnly();
  // The arguments are the text's length and its limit. The length has reached the limit here, but
  // without kFilterJumpAtLimit there is no jump.
  EXPECT_FALSE(rules.ShouldJump(4, 4));
  rules.SetOptions(publish::kFilterAllowedSet | publish::kFilterJumpAtLimit);
  EXPECT_FALSE(rules.ShouldJump(3, 4));
  EXPECT_TRUE(rules.ShouldJump(4, 4));
  EXPECT_FALSE(rules.ShouldJump(0, 0)) << "no limit";
}

TEST_F(FilterEdit, EnterAndEscapeTellTheParent)
{
  EXPECT_EQ(CFilterEditRules::KeyNotification(CFilterEditRules::Key::Enter), 0xF0000000u);
  EXPECT_EQ(CFilterEditRules::KeyNotification(CFilterEditRules::Key::Escape), 0xF0000001u);
  EXPECT_FALSE(CFilterEditRules::KeyNotification(CFilterEditRules::Key::Other));
}

// The tags box as the page drives it: each text the hint writes is followed by the box's
// change notification, which stores the text unless the hint swallows it.
class TagsBox {
public:
  void Write(const std::wstring& text)
  {
    box = text;
    // The hint is asked once per write, straight after it, because its answer depends on what it
    // last wrote. When it declines, the stored tags keep their old value.
    if (hint.StoreChange()) stored = text;
  }
  void Focus()
  {
    // The hint is told whether the stored tags are empty, not the box, which may be showing the
    // hint text. It returns a text just when the box has to change.
    if (auto text = hint.OnSetFocus(stored.empty())) Write(*text);
  }
  void Leave()
  {
    if (auto text = hint.OnKillFocus(stored.empty(), L"Type tags")) Write(*text);
  }
  publish::CTagsHint hint;
  std::wstring box, stored;
};

TEST(TagsHint, EmptyTagsShowTheHintButNeverStoreIt)
{
  TagsBox tags;
  tags.Write(tags.hint.OnSetTags(L"", L"Type tags"));
  EXPECT_EQ(tags.box, L"Type tags");
  EXPECT_EQ(tags.stored, L"");
  EXPECT_TRUE(tags.hint.UseHintColour(true));

  tags.Focus();
  EXPECT_EQ(tags.box, L"");
  // The same argument gave true before the focus came, so the colour follows the hint's state as
  // well as the argument.
  EXPECT_FALSE(tags.hint.UseHintColour(true));
  tags.Leave();
  EXPECT_EQ(tags.box, L"Type tags");
  EXPECT_EQ(tags.stored, L"");

  // Typed tags stay when the box is left.
  tags.Focus();
  tags.Write(L"cells");
  // The stored tags are no longer empty, so leaving does not bring the hint back over them.
  tags.Leave();
  EXPECT_EQ(tags.box, L"cells");
  EXPECT_EQ(tags.stored, L"cells");
  EXPECT_FALSE(tags.hint.UseHintColour(false));
  EXPECT_EQ(tags.hint.OnSetTags(L"cells", L"Type tags"), L"cells");
  EXPECT_EQ(publish::kTagsHintColor, 0x909090u);
}

}  // namespace
