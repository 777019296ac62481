/*
 * Checks how a check box message box is installed and how its fake answers. Installation must nest
 * and undo itself by scope, and the fake must use up its queued answers before falling back on a
 * default.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "ui/fake_check_box_message_box.h"
#include "win32/constants.h"

namespace {

using namespace win32;

TEST(CheckBoxMessageBox, InstalledForAScopeOnly)
{
  EXPECT_EQ(ui::GetCheckBoxMessageBox(), nullptr);
  ui::CFakeCheckBoxMessageBox outer, inner;
  {
    ui::CScopedInstall<ui::ICheckBoxMessageBox> installOuter(outer);
    {
      ui::CScopedInstall<ui::ICheckBoxMessageBox> installInner(inner);
      EXPECT_EQ(ui::GetCheckBoxMessageBox(), &inner);
    }
    // The inner scope's end must bring back the outer box, not empty the slot.
    EXPECT_EQ(ui::GetCheckBoxMessageBox(), &outer);
  }
  EXPECT_EQ(ui::GetCheckBoxMessageBox(), nullptr);
}

TEST(FakeCheckBoxMessageBox, AnswersFromItsQueueThenTheFirstButtonUnticked)
{
  ui::CFakeCheckBoxMessageBox box;
  box.QueueAnswer(IDNO, true);
  box.QueueAnswer(IDYES, false);
  struct Expected {
    int button;
    bool checked;
  };
  // Two answers are queued but three boxes shown: the third row is the fallback, Yes as the first
  // button of a yes/no box, with the box unticked.
  const Expected expected[] = {{IDNO, true}, {IDYES, false}, {IDYES, false}};
  for (const Expected& e : expected) {
    const ui::CheckBoxAnswer answer = box.Show(nullptr, L"text", L"caption", L"label", MB_YESNO);
    EXPECT_EQ(answer.button, e.button);
    EXPECT_EQ(answer.checked, e.checked);
  }
  ASSERT_EQ(box.Calls().size(), 3u);
  EXPECT_EQ(box.Calls()[0].checkBoxText, L"label");
  EXPECT_EQ(box.Calls()[0].type, static_cast<unsigned>(MB_YESNO));
}

TEST(FakeCheckBoxMessageBox, AButtonTheBoxDoesNotHaveIsAScriptingError)
{
  ui::CFakeCheckBoxMessageBox box;
  // A yes/no box has no Cancel button, so this answer can't be given and Show must throw.
  box.QueueAnswer(IDCANCEL, true);
  EXPECT_THROW(box.Show(nullptr, L"t", L"c", L"l", MB_YESNO), std::logic_error);
}

}  // namespace
