/*
 * Checks two helpers for dialogs: colours for chosen kinds of control, and tool tips taken from
 * the string table. The colour tests ask for one kind after another and compare the answers. The
 * tool tip tests run over a fake window tree that records each tip it is given.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pyxtal_commons/ctl_colored.h"
#include "pyxtal_commons/tool_tips.h"

namespace {

using namespace pyxtal_commons;

// The kinds answered are collected in this order, so the expected lists below have to follow it.
const CtlColorKind kAllKinds[] = {kCtlColorDlg,  kCtlColorStatic,  kCtlColorEdit,
                                  kCtlColorBtn,  kCtlColorListBox, kCtlColorScrollBar};

TEST(CtlColored, TheMessageSetPicksTheKindsColoured)
{
  struct Case {
    std::uint8_t messages;
    std::vector<CtlColorKind> coloured;
  };
  // The set is a bit mask: 8 picks the button alone, 63 picks all six kinds, and 64 and 128 match
  // none of them.
  const Case cases[] = {
      {0, {}},
      {8, {kCtlColorBtn}},
      {2 | 4, {kCtlColorStatic, kCtlColorEdit}},
      {1 | 16 | 32, {kCtlColorDlg, kCtlColorListBox, kCtlColorScrollBar}},
      {63, {kCtlColorDlg, kCtlColorStatic, kCtlColorEdit, kCtlColorBtn, kCtlColorListBox, kCtlColorScrollBar}},
      {64 | 128, {}},
  };
  for (const auto& c : cases) {
    const CCtlColored colored(c.messages);
    std::vector<CtlColorKind> coloured;
    for (const CtlColorKind kind : kAllKinds)
      if (colored.OnCtlColor(kind)) coloured.push_back(kind);
    // Widened to int so that a failure prints a number and not a character.
    EXPECT_EQ(coloured, c.coloured) << int{c.messages};
  }
}

TEST(CtlColored, StartsWithTheSystemColoursAndTakesTheOwnersLater)
{
  // The one background colour given here starts out as both the text background and the brush.
  CCtlColored colored(kCtlColorBtn, 0x101010, 0xF0E0D0);
  auto colors = colored.OnCtlColor(kCtlColorBtn);
  ASSERT_TRUE(colors);
  EXPECT_EQ(colors->text, 0x101010u);
  EXPECT_EQ(colors->background, std::optional<COLORREF>(0xF0E0D0));
  EXPECT_EQ(colors->brush, 0xF0E0D0u);

  // The About dialog's way: the brush of the picture behind the button, the text background
  // left alone.
  colored.brushColor = 0x3471A0;
  // An empty background differs from colour 0, which is black: the answer then carries no
  // background at all, yet still a brush.
  colored.backgroundColor.reset();
  colors = colored.OnCtlColor(kCtlColorBtn);
  ASSERT_TRUE(colors);
  EXPECT_EQ(colors->text, 0x101010u);
  EXPECT_FALSE(colors->background);
  EXPECT_EQ(colors->brush, 0x3471A0u);

  const CCtlColored plain(kCtlColorDlg);
  EXPECT_EQ(plain.textColor, kDefaultWindowTextColor);
  EXPECT_EQ(plain.brushColor, kDefaultWindowColor);
}

// A window tree with identifiers, recording the tips it is given.
class CTipWindow : public IToolTipWindow {
public:
  explicit CTipWindow(int id) : id_(id) {}
  // Children are held by pointer, so the references returned here stay valid when a later Add
  // makes the vector grow.
  CTipWindow& Add(int id) { return *children_.emplace_back(std::make_unique<CTipWindow>(id)); }
  int GetId() const override { return id_; }
  // Tips are appended, not overwritten, so a window that is given its tip twice fails the
  // comparison.
  void SetToolTip(const std::wstring& text) override { tips.push_back(text); }
  std::size_t GetChildCount() const override { return children_.size(); }
  IToolTipWindow& GetChild(std::size_t index) override { return *children_.at(index); }
  std::vector<std::wstring> tips;

private:
  int id_;
  std::vector<std::unique_ptr<CTipWindow>> children_;
};

// The test program's string table (tests/data/tips.txt) holds 2080 and 769 to 771.
TEST(ToolTips, EachWindowGetsTheStringOfItsIdentifier)
{
  // The dialog's own identifier is negative, so its tip can only come from the 2080 passed in
  // below.
  CTipWindow dialog(-1);
  CTipWindow& presets = dialog.Add(769);
  CTipWindow& group = dialog.Add(-1);
  CTipWindow& nested = group.Add(771);
  CTipWindow& noString = group.Add(1062);
  CTipWindow& toolkitId = dialog.Add(-31990);
  CTipWindow& save = dialog.Add(770);

  AddToolTipsFromStrings(dialog, 2080);
  using Tips = std::vector<std::wstring>;
  EXPECT_EQ(dialog.tips, Tips{L"Compression settings"}) << "numbered like the dialog, not by its own id";
  EXPECT_EQ(presets.tips, Tips{L"Choose a preset"});
  EXPECT_EQ(nested.tips, Tips{L"PNG or JPEG for each picture"}) << "a child of a child";
  EXPECT_EQ(save.tips, Tips{L"Saves the current settings as a preset"});
  // The group is numbered -1 and gets no tip, yet its child 771 above did. The other two lack one
  // for different reasons: 1062 has no string, and -31990 is negative.
  EXPECT_TRUE(group.tips.empty());
  EXPECT_TRUE(noString.tips.empty());
  EXPECT_TRUE(toolkitId.tips.empty());
}

TEST(ToolTips, ADialogWithoutAStringGetsNoTip)
{
  // String 2080 exists but 2001 does not, so an empty result shows that the window's own number is
  // no fallback.
  CTipWindow dialog(2080);
  CTipWindow& control = dialog.Add(769);
  AddToolTipsFromStrings(dialog, 2001);
  EXPECT_TRUE(dialog.tips.empty());
  EXPECT_EQ(control.tips, std::vector<std::wstring>{L"Choose a preset"});
}

}  // namespace
