// The tab control and page container of the publish dialog, over a recording parent and page
// host: which page shows, which notices the parent gets and when a query keeps the old page.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <publish/dialog_tab_ctrl.h>

#include "publish_dialog_fakes.h"

namespace {

using namespace publish;

// Page(2) is the handle 0x102. The values are distinct and non-null, so nullptr stays free to mean
// that no page was focused.
ui::HWND Page(int n) { return reinterpret_cast<ui::HWND>(static_cast<std::uintptr_t>(0x100 + n)); }

struct Notice {
  int id;
  int code;
  bool operator==(const Notice&) const = default;
};

class RecordingParent : public ITabNoticeTarget {
public:
  // The notice is recorded before it is answered, so a query that is refused still shows in the
  // list. A non-zero changingAnswer refuses the switch; other codes get 0.
  int OnTabNotice(int controlId, int code) override
  {
    notices.push_back({controlId, code});
    return code == kTabSelChanging ? changingAnswer : 0;
  }
  std::vector<Notice> notices;
  int changingAnswer = 0;
};

class TabContainer : public ::testing::Test {
protected:
  // Three tabs, the first shown.
  void AddThree()
  {
    tabs_.Attach();
    for (int n = 0; n < 3; ++n) ASSERT_TRUE(tabs_.InsertItem(n, L"Tab " + std::to_wstring(n), Page(n)));
    // SetCurSel returns the index selected before, and -1 says there was none. It moves the strip
    // alone; a test that needs the container to show page 0 must call OnReflectedSelChange
    // afterwards.
    ASSERT_EQ(tabs_.SetCurSel(0), -1);
    parent_.notices.clear();
  }
  RecordingParent parent_;
  publish_tests::FakeDlgView view_;
  // Declared after parent_ and view_ because it is built on them and must be destroyed first. The
  // strip's own notices carry the id 700, the container's carry kDlgContainerId.
  CDialogTabCtrl tabs_{700, parent_, view_, view_};
};

TEST_F(TabContainer, AddingAndTheFirstSelectionNotifyAndShowOnePage)
{
  tabs_.Attach();
  ASSERT_TRUE(tabs_.InsertItem(0, L"General", Page(0)));
  ASSERT_TRUE(tabs_.InsertItem(1, L"LMS", Page(1)));
  EXPECT_EQ(view_.TabTitles(), (std::vector<std::wstring>{L"General", L"LMS"}));
  EXPECT_TRUE(view_.visible.empty()) << "pages are added hidden";
  EXPECT_EQ(tabs_.SetCurSel(0), -1);
  tabs_.OnReflectedSelChange();
  EXPECT_EQ(view_.visible, (std::set<ui::HWND>{Page(0)}));
  EXPECT_TRUE(view_.containerFocused) << "with no page before, the container takes the focus";
  // An insertion is announced twice, by the strip and then by the container. The last three
  // notices come from two calls: SetCurSel sends the strip's kTabSelChange, and
  // OnReflectedSelChange makes the container ask and then report.
  const std::vector<Notice> expected{{kDlgContainerId, kContainerCreated}, {700, kPageAdding},
                                     {kDlgContainerId, kPageAdding},        {700, kPageAdding},
                                     {kDlgContainerId, kPageAdding},        {700, kTabSelChange},
                                     {kDlgContainerId, kTabSelChanging},    {kDlgContainerId, kTabSelChange}};
  EXPECT_EQ(parent_.notices, expected);
}

TEST_F(TabContainer, DeletingALaterTabKeepsTheCurrentPageAndMovesLaterPagesDown)
{
  AddThree();
  tabs_.OnReflectedSelChange();
  parent_.notices.clear();
  // Deleting index 1 moves Page(2) from index 2 to 1, while index 0 lies before the gap and stays
  // current.
  tabs_.DeleteItem(1);
  EXPECT_EQ(tabs_.Container().GetCurSel(), 0);
  EXPECT_EQ(tabs_.Container().GetCurrentPage(), Page(0));
  EXPECT_EQ(view_.visible, (std::set<ui::HWND>{Page(0)}));
  ASSERT_EQ(tabs_.Container().GetItemCount(), 2);
  EXPECT_EQ(tabs_.Container().GetItem(1), Page(2));
  EXPECT_EQ(view_.TabTitles(), (std::vector<std::wstring>{L"Tab 0", L"Tab 2"}));
  EXPECT_EQ(parent_.notices.front(), (Notice{700, kPageRemoving}));
  EXPECT_EQ(parent_.notices.back(), (Notice{kDlgContainerId, kPageRemoving}));
}

// Each row selects a container index after page 0 is shown.
struct SelectCase {
  const char* name;
  int index;
  int changingAnswer;
  bool focusInside;
  // True also when the index is already current, although no notice is sent then.
  bool result;
  ui::HWND shown;
  std::vector<int> codes;  // notices from the container
  ui::HWND focused;
};

TEST_F(TabContainer, SelectingAPageFollowsTheQueryAndTheFocusRule)
{
  const SelectCase cases[] = {
      {"the current index again", 0, 0, false, true, Page(0), {}, nullptr},
      {"an index past the end", 3, 0, false, false, Page(0), {}, nullptr},
      {"a negative index", -1, 0, false, false, Page(0), {}, nullptr},
      {"a refused query", 2, 1, false, false, Page(0), {kTabSelChanging}, nullptr},
      {"an accepted query, focus elsewhere", 2, 0, false, true, Page(2), {kTabSelChanging, kTabSelChange}, nullptr},
      {"an accepted query, focus inside", 1, 0, true, true, Page(1), {kTabSelChanging, kTabSelChange}, Page(1)},
  };
  for (const SelectCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingParent parent;
    publish_tests::FakeDlgView view;
    CDlgContainerCtrl container(parent, view);
    for (int n = 0; n < 3; ++n) container.AddItem(Page(n));
    ASSERT_TRUE(container.SetCurSel(0));
    parent.notices.clear();
    parent.changingAnswer = c.changingAnswer;
    view.focusInside = c.focusInside;
    // The first selection gave the container the focus, as there was no page before it. The flag
    // is cleared so that the check at the end of the row sees just the selection under test.
    view.containerFocused = false;
    EXPECT_EQ(container.SetCurSel(c.index), c.result);
    EXPECT_EQ(view.visible, (std::set<ui::HWND>{c.shown}));
    EXPECT_EQ(container.GetCurrentPage(), c.shown);
    std::vector<int> codes;
    for (const Notice& notice : parent.notices) codes.push_back(notice.code);
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(view.focused, c.focused);
    EXPECT_FALSE(view.containerFocused);
  }
}

TEST_F(TabContainer, RemovingOutsideTheRangeIsIgnored)
{
  AddThree();
  tabs_.OnReflectedSelChange();
  RecordingParent parent;
  publish_tests::FakeDlgView view;
  CDlgContainerCtrl container(parent, view);
  container.AddItem(Page(0));
  parent.notices.clear();
  container.RemoveItem(1);
  container.RemoveItem(-1);
  EXPECT_EQ(container.GetItemCount(), 1);
  EXPECT_TRUE(parent.notices.empty());
}

TEST_F(TabContainer, TheStripRefusingAnIndexSendsNothing)
{
  AddThree();
  // Here -1 means a refusal, the same value as for no earlier selection, so the empty notice list
  // is what tells the two apart. The 0 returned next shows that the refusal left the first tab
  // selected.
  EXPECT_EQ(tabs_.SetCurSel(5), -1);
  EXPECT_TRUE(parent_.notices.empty());
  EXPECT_EQ(tabs_.SetCurSel(2), 0);
  EXPECT_EQ(parent_.notices, (std::vector<Notice>{{700, kTabSelChange}}));
}

}  // namespace
