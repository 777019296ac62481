/*
 * Tests ShowMessageBox with and without an installed box, then the fake box itself. Scoped
 * installation decides which fake receives a call, and the recorded calls show what arrived. The
 * fake's answers must be buttons that a box of the given type has, so a wrongly scripted test
 * fails at once.
 */
#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "ui/fake_message_box.h"
#include "win32/constants.h"

namespace {

using namespace win32;
using ui::CFakeMessageBox;
using ui::CScopedMessageBox;
using ui::ShowMessageBox;

// Makes a distinct owner handle from a number. It points at no window, so it may only be passed on
// and compared, never followed.
ui::HWND Window(int n) { return reinterpret_cast<ui::HWND>(static_cast<std::uintptr_t>(n)); }

TEST(MessageBox, ShowsThroughTheInstalledBoxAndRestoresTheEarlierOne)
{
  CFakeMessageBox outer;
  CFakeMessageBox inner;
  {
    CScopedMessageBox installOuter(outer);
    ShowMessageBox(Window(1), L"first", L"Caption", MB_ICONWARNING);
    {
      CScopedMessageBox installInner(inner);
      ShowMessageBox(nullptr, L"second", L"", MB_OK);
    }
    // The inner box is gone by now, so this goes to the outer one again and is its second call,
    // not its third.
    ShowMessageBox(Window(2), L"third", L"Caption", MB_ICONERROR);
  }
  ASSERT_EQ(outer.Calls().size(), 2u);
  EXPECT_EQ(outer.Calls()[0].owner, Window(1));
  EXPECT_EQ(outer.Calls()[0].text, L"first");
  EXPECT_EQ(outer.Calls()[0].caption, L"Caption");
  EXPECT_EQ(outer.Calls()[0].type, MB_ICONWARNING);
  EXPECT_EQ(outer.Calls()[1].text, L"third");
  EXPECT_EQ(outer.Calls()[1].owner, Window(2));
  ASSERT_EQ(inner.Calls().size(), 1u);
  EXPECT_EQ(inner.Calls()[0].text, L"second");
  EXPECT_EQ(inner.Calls()[0].owner, nullptr);
}

TEST(MessageBox, WithoutABoxTheMessageGoesToStandardError)
{
  testing::internal::CaptureStderr();
  const int result = ShowMessageBox(nullptr, L"Disk \u00FCber full", L"Free Examora", MB_ICONERROR);
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(written, "Free Examora: Disk \xC3\xBC" "ber full\n");
}

TEST(FakeMessageBox, UnscriptedBoxesPressTheirFirstButton)
{
  struct Case {
    unsigned type;
    int answer;
  };
  // Covers each button set, alone or with icon and default-button bits, which must not change the
  // answer. MB_DEFBUTTON2 would make No the default of its box, yet the fake still presses Yes,
  // the first button.
  const Case cases[] = {
      {MB_OK, IDOK},
      {MB_ICONWARNING, IDOK},
      {MB_OKCANCEL | MB_ICONQUESTION, IDOK},
      {MB_ABORTRETRYIGNORE, IDABORT},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, IDYES},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_RETRYCANCEL, IDRETRY},
  };
  for (const Case& c : cases) {
    CFakeMessageBox box;
    EXPECT_EQ(box.Show(nullptr, L"text", L"caption", c.type), c.answer) << c.type;
  }
}

TEST(FakeMessageBox, ScriptedAnswersAreUsedInOrderAndMustFitTheBox)
{
  CFakeMessageBox box;
  box.QueueAnswer(IDNO);
  box.QueueAnswer(IDCANCEL);
  box.QueueAnswer(IDYES);
  EXPECT_EQ(box.Show(nullptr, L"a", L"", MB_YESNO), IDNO);
  EXPECT_EQ(box.Show(nullptr, L"b", L"", MB_OKCANCEL), IDCANCEL);
  // A yes answer for an OK box means the test scripted the wrong box.
  EXPECT_THROW(box.Show(nullptr, L"c", L"", MB_OK), std::logic_error);
  // The refused answer was not used up: the same IDYES now serves a box that has a Yes button.
  EXPECT_EQ(box.Show(nullptr, L"d", L"", MB_YESNO), IDYES);
  // The box that threw is counted too, so a call is recorded before its answer is checked.
  EXPECT_EQ(box.Calls().size(), 4u);
  box.Clear();
  EXPECT_TRUE(box.Calls().empty());
}

}  // namespace
