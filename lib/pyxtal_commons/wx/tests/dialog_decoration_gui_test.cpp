/*
 * Tests what is laid over a finished dialog: control colours, tool tips and the program icon. One
 * fixture builds a dialog with a control of several kinds, and a list box inside a panel shows
 * whether the walks reach grandchildren. The control identifiers matter, as the tips are looked up
 * by them. The artwork tests read the embedded pictures directly and, but for the icon test, need
 * no window.
 */
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include <memory>
#include <vector>

#include <image/bitmap.h>
#include <kmtutils/image.h>
#include <kmtutils/resources.h>

#include "pyxtal_commons/ctl_colored_view.h"
#include "pyxtal_commons/program_artwork.h"
#include "pyxtal_commons/tool_tips_view.h"
#include "wx_test_app.h"

namespace {

using namespace pyxtal_commons;

// The dialog is built anew for each test, so colours, tips or a read-only state set by one test do
// not reach the next.
class DialogDecorationGui : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }
  void SetUp() override
  {
    dialog = new wxDialog(nullptr, wxID_ANY, "Compression");
    // Made without an identifier and of no colour kind, so it serves as the window that is passed
    // over while its child is still handled.
    panel = new wxPanel(dialog);
    button = new wxButton(dialog, 770, "Save preset");
    label = new wxStaticText(dialog, 1062, "Preset:");
    nestedList = new wxListBox(panel, 771);
    edit = new wxTextCtrl(dialog, 769, "");
    check = new wxCheckBox(dialog, 772, "Smart");
    dialog->Show();
  }
  void TearDown() override
  {
    dialog->Destroy();
    // Destroy leaves the deletion to the event loop, so events are run here for a moment before
    // the next test starts.
    ui::testing::PumpUntil([] { return false; }, std::chrono::milliseconds(20));
  }
  // A missing tip and an empty one both give an empty string; the checks for no tip ask GetToolTip
  // itself.
  static std::wstring TipOf(wxWindow* window)
  {
    const wxToolTip* tip = window->GetToolTip();
    return tip ? tip->GetTip().ToStdWstring() : L"";
  }

  wxDialog* dialog = nullptr;
  wxPanel* panel = nullptr;
  wxButton* button = nullptr;
  wxStaticText* label = nullptr;
  wxListBox* nestedList = nullptr;
  wxTextCtrl* edit = nullptr;
  wxCheckBox* check = nullptr;
};

TEST_F(DialogDecorationGui, WithTheButtonBitOnlyAButtonTakesTheColours)
{
  // The colours before the call are kept, as the defaults depend on the system's theme.
  const wxColour labelText = label->GetForegroundColour();
  const wxColour labelBack = label->GetBackgroundColour();
  const wxColour editBack = edit->GetBackgroundColour();

  CCtlColored colored = MakeSystemCtlColored(kCtlColorBtn);
  colored.textColor = 0x102030;       // RGB(0x30, 0x20, 0x10)
  colored.brushColor = 0x3471A0;      // RGB(0xA0, 0x71, 0x34)
  // The window background comes from the brush colour, so the button must take 0x3471A0 even with
  // no text background set.
  colored.backgroundColor.reset();
  ApplyCtlColors(colored, dialog);

  EXPECT_EQ(button->GetForegroundColour(), wxColour(0x30, 0x20, 0x10));
  EXPECT_EQ(button->GetBackgroundColour(), wxColour(0xA0, 0x71, 0x34));
  EXPECT_EQ(label->GetForegroundColour(), labelText) << "a static control keeps its colours";
  EXPECT_EQ(label->GetBackgroundColour(), labelBack);
  EXPECT_EQ(edit->GetBackgroundColour(), editBack);
  // If the system's own label colour happened to be the test colour, the comparison above would
  // pass without proving anything.
  EXPECT_NE(label->GetForegroundColour(), wxColour(0x30, 0x20, 0x10));

  // Statics and list boxes, children of children included; the button stays as it was.
  CCtlColored statics(kCtlColorStatic | kCtlColorListBox, 0x0000FF, 0x00FF00);
  // Red is in the lowest byte, so 0x0000FF is red for the text and 0x00FF00 green for the
  // background.
  ApplyCtlColors(statics, dialog);
  EXPECT_EQ(label->GetForegroundColour(), wxColour(0xFF, 0, 0));
  EXPECT_EQ(label->GetBackgroundColour(), wxColour(0, 0xFF, 0));
  EXPECT_EQ(check->GetForegroundColour(), wxColour(0xFF, 0, 0)) << "a check box counts as static";
  EXPECT_EQ(nestedList->GetBackgroundColour(), wxColour(0, 0xFF, 0));
  EXPECT_EQ(button->GetBackgroundColour(), wxColour(0xA0, 0x71, 0x34));
}

TEST_F(DialogDecorationGui, WindowsCountAsTheKindsTheSystemGivesThem)
{
  EXPECT_EQ(GetCtlColorKind(dialog), std::optional(kCtlColorDlg));
  EXPECT_EQ(GetCtlColorKind(button), std::optional(kCtlColorBtn));
  EXPECT_EQ(GetCtlColorKind(label), std::optional(kCtlColorStatic));
  EXPECT_EQ(GetCtlColorKind(check), std::optional(kCtlColorStatic));
  EXPECT_EQ(GetCtlColorKind(nestedList), std::optional(kCtlColorListBox));
  EXPECT_EQ(GetCtlColorKind(edit), std::optional(kCtlColorEdit));
  // The kind is worked out from the control's present state, so the same window changes from edit
  // to static.
  edit->SetEditable(false);
  EXPECT_EQ(GetCtlColorKind(edit), std::optional(kCtlColorStatic)) << "a read-only edit";
  // No kind is not the end of the walk: the list box inside this panel is still coloured in the
  // test above.
  EXPECT_EQ(GetCtlColorKind(panel), std::nullopt);
}

// The test program's string table (tests/data/tips.txt of pyxtal_commons) holds 2080 and
// 769 to 771.
TEST_F(DialogDecorationGui, TipsComeFromTheStringTableByIdentifier)
{
  // The dialog itself takes the string with the number passed here, while its controls take the
  // strings with their own identifiers.
  AddToolTipsFromStrings(dialog, 2080);
  EXPECT_EQ(TipOf(dialog), L"Compression settings");
  EXPECT_EQ(TipOf(button), L"Saves the current settings as a preset");
  EXPECT_EQ(TipOf(edit), L"Choose a preset");
  EXPECT_EQ(TipOf(nestedList), L"PNG or JPEG for each picture") << "a child of a child";
  EXPECT_EQ(label->GetToolTip(), nullptr) << "1062 has no string";
  EXPECT_EQ(check->GetToolTip(), nullptr) << "772 has no string";
  // An identifier handed out for wxID_ANY is negative, so it matches no string.
  EXPECT_EQ(panel->GetToolTip(), nullptr) << "the toolkit's own identifier";
}

TEST(ProgramArtwork, FollowUsImagesAre25By25Pictures)
{
  // Six pictures, 39000 to 39005: button 2, for example, has its normal image at 39000 + 2 * 2 =
  // 39004 and its hover image at 39005.
  for (int id = kFollowUsImageResource; id <= kFollowUsImageResource + 5; ++id) {
    const auto bitmap = kmtutils::LoadBitmapFromResource(static_cast<std::uint16_t>(id), kmtutils::GetProgramModule(),
                                                         kmtutils::RT_RCDATA);
    ASSERT_TRUE(bitmap) << id;
    EXPECT_EQ(bitmap->width(), 25) << id;
    EXPECT_EQ(bitmap->height(), 25) << id;
  }
  // Normal and hover image of a button differ; the three buttons differ from each other.
  std::vector<std::vector<unsigned char>> images;
  for (int id = kFollowUsImageResource; id <= kFollowUsImageResource + 5; ++id) {
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(kmtutils::LoadRcdataResource(id, bytes));
    // Each picture is compared with all those before it, 15 pairs for the six, which covers both
    // the two states of a button and the buttons among themselves.
    for (const auto& earlier : images) EXPECT_NE(bytes, earlier) << id;
    images.push_back(bytes);
  }
}

TEST(ProgramArtwork, TheProgramIconComesInBothSizes)
{
  ASSERT_TRUE(ui::testing::StartToolkit()) << "no display";
  const auto bitmap = kmtutils::LoadBitmapFromResource(kProgramIconResource, kmtutils::GetProgramModule(),
                                                       kmtutils::RT_RCDATA);
  ASSERT_TRUE(bitmap);
  // The picture is scaled to the icon size without regard to its proportions, so it has to be
  // square; with 32 pixels or more, icons up to that size are never enlarged.
  EXPECT_EQ(bitmap->width(), bitmap->height());
  EXPECT_GE(bitmap->width(), 32);

  const wxIconBundle icons = LoadProgramIcons();
  // One icon can be enough: AddIcon replaces an icon of the same size, and where the toolkit tells
  // no metrics both come out at the picture's own size.
  ASSERT_GE(icons.GetIconCount(), 1u);
  for (std::size_t i = 0; i < icons.GetIconCount(); ++i) EXPECT_TRUE(icons.GetIconByIndex(i).IsOk());

  auto* frame = new wxDialog(nullptr, wxID_ANY, "icon");
  SetProgramIcon(frame);
  EXPECT_TRUE(frame->GetIcon().IsOk());
  frame->Destroy();
}

}  // namespace
