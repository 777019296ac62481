/*
 * Checks the filter on typed characters and on pastes, with a fake clipboard installed in place of
 * the system's and a field that only records what it is given. A paste is judged by the number of
 * replacements as well as their text, since it must reach the field as a single step.
 */
#include "customcontrols/filtered_edit.h"

#include <gtest/gtest.h>

#include <kmtutils/clipboard.h>
#include <ui/fake_clipboard.h>

namespace {

using customcontrols::CFilteredEdit;

// The forbidden characters of the file-name box.
const std::wstring kFileNameForbidden = L"<>|?*\\/:\"";

// Keeps each replacement as its own entry, so a paste split into several calls would show in the
// count.
class CRecordingField : public customcontrols::ITextField {
public:
  std::vector<std::wstring> replaced;
  void ReplaceSelection(const std::wstring& text) override { replaced.push_back(text); }
  // A made-up handle; the test only compares it with the owner that the fake clipboard recorded.
  ui::HWND GetWindow() const override { return reinterpret_cast<ui::HWND>(std::uintptr_t{0x50}); }
};

TEST(FilteredEdit, TypedCharactersPassUnlessForbiddenAndBackspaceAlwaysPasses)
{
  CFilteredEdit edit;
  // Backspace is put into the set on purpose: otherwise it would pass as an ordinary allowed
  // character and the exception in OnChar would go untested.
  edit.SetForbiddenChars(kFileNameForbidden + L"\b");
  struct Case {
    wchar_t ch;
    bool passes;
  };
  const Case cases[] = {{L'a', true}, {L' ', true}, {L'\u00e9', true}, {L'<', false}, {L'"', false},
                        {L'\\', false}, {L':', false}, {L'\b', true}};
  for (const Case& c : cases)
    EXPECT_EQ(edit.OnChar(c.ch), c.passes) << static_cast<int>(c.ch);
  EXPECT_FALSE(edit.IsCharAllowed(L'\b')) << "in the set, yet typed backspace still works";

  edit.SetForbiddenChars(L"x");
  EXPECT_TRUE(edit.OnChar(L'<')) << "the set is replaced, not extended";
  EXPECT_FALSE(edit.OnChar(L'x'));
}

TEST(FilteredEdit, PasteInsertsTheTextWithoutAnyForbiddenCharacterInOneStep)
{
  ui::CFakeClipboard fake;
  // Declared after the fake, so it is destroyed first and the fake outlives its installation.
  ui::CScopedInstall<ui::IClipboard> install(fake);
  kmtutils::CClipboard clipboard;
  ASSERT_TRUE(clipboard.SetText(ui::CF_UNICODETEXT, L"my:quiz<1>?/final*.\"x\"|", true));

  CFilteredEdit edit;
  edit.SetForbiddenChars(kFileNameForbidden);
  CRecordingField field;
  EXPECT_TRUE(edit.OnPaste(field));
  ASSERT_EQ(field.replaced.size(), 1u);
  // Nine characters drop out, among them both quotes and the final bar; the full stop is not in
  // the set and stays.
  EXPECT_EQ(field.replaced[0], L"myquiz1final.x");
  EXPECT_EQ(fake.Owner(), field.GetWindow());
  // The clipboard object inside OnPaste is gone by now and must have left the clipboard closed.
  EXPECT_FALSE(fake.IsOpen());
}

TEST(FilteredEdit, NothingToPasteInsertsNothing)
{
  ui::CFakeClipboard fake;
  ui::CScopedInstall<ui::IClipboard> install(fake);
  CFilteredEdit edit;
  CRecordingField field;
  EXPECT_FALSE(edit.OnPaste(field));
  // The first paste met an empty clipboard; this one has a text to read but cannot open it.
  fake.FailNextOpens(2);
  fake.Put(ui::CF_UNICODETEXT, {'a', 0, 0, 0});
  EXPECT_FALSE(edit.OnPaste(field)) << "the clipboard stays held by another program";
  // Neither refused paste may touch the field, not even with an empty replacement, which would
  // delete the user's selection.
  EXPECT_TRUE(field.replaced.empty());
}

}  // namespace
