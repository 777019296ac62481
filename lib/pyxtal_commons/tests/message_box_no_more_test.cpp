/*
 * Tests a question box with a tick for not being asked again. Show uses the installed check box
 * message box, falls back to the plain message box when there is none, and answers 0 when neither
 * is installed. The tick travels back through the caller's bool, which is overwritten in each of
 * these cases, and the caller is the one to store it.
 */
#include "pyxtal_commons/message_box_no_more.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "libi18n/global_translator.h"
#include "libi18n/message_translator.h"
#include "testsupport/scratch_folder.h"
#include "testsupport/scratch_hives.h"
#include "ui/fake_check_box_message_box.h"
#include "ui/fake_message_box.h"
#include "win32/constants.h"

namespace {

using pyxtal_commons::CMessageBoxNoMore;
using namespace win32;

// Installs a language file with a single message as the global translator, and scratch hives whose
// files would show up on disk if the box stored anything itself.
class MessageBoxNoMoreTest : public testing::Test {
protected:
  void SetUp() override
  {
    const auto file = scratch.write("language.xml",
                                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><language><messages>"
                                    "<message id=\"IDS_DONT_SHOW_AGAIN\">Nicht mehr anzeigen</message>"
                                    "</messages></language>");
    const auto translator = libi18n::CreateMessageTranslator(file.wstring());
    ASSERT_TRUE(translator);
    libi18n::SetGlobalTranslator(translator);
  }
  // The translator is global; the last test of this file counts on finding none.
  void TearDown() override { libi18n::SetGlobalTranslator(nullptr); }

  testsupport::ScratchFolder scratch;
  testsupport::ScratchHives hives;
};

TEST_F(MessageBoxNoMoreTest, AnswersTheButtonAndTheTick)
{
  struct Case {
    unsigned type;
    int button;
    bool ticked;
  };
  const std::vector<Case> cases = {
      {MB_YESNO | MB_ICONQUESTION, IDYES, true},
      {MB_YESNO | MB_ICONQUESTION, IDYES, false},
      {MB_YESNO | MB_ICONQUESTION, IDNO, true},
      {MB_OKCANCEL, IDCANCEL, false},
      {MB_OK, IDOK, true},
  };
  ui::CFakeCheckBoxMessageBox box;
  ui::CScopedInstall<ui::ICheckBoxMessageBox> install(box);
  // The answers are queued in case order, because each Show takes the next one.
  for (const Case& c : cases)
    box.QueueAnswer(c.button, c.ticked);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Starts as the opposite of the expected tick, so a flag that Show left alone fails the test.
    bool dontShowAgain = !cases[i].ticked;
    CMessageBoxNoMore question;
    EXPECT_EQ(question.Show(nullptr, L"The folder is not empty.", L"Publish", dontShowAgain, cases[i].type),
              cases[i].button);
    EXPECT_EQ(dontShowAgain, cases[i].ticked) << i;
    // An ASSERT, because the lines below index the call just made.
    ASSERT_EQ(box.Calls().size(), i + 1);
    EXPECT_EQ(box.Calls()[i].text, L"The folder is not empty.");
    EXPECT_EQ(box.Calls()[i].caption, L"Publish");
    EXPECT_EQ(box.Calls()[i].checkBoxText, L"Nicht mehr anzeigen");
    EXPECT_EQ(box.Calls()[i].type, cases[i].type);
  }
  // Nothing was kept on the side: the caller's settings hold the choice.
  EXPECT_FALSE(std::filesystem::exists(hives.user_hive()));
  EXPECT_FALSE(std::filesystem::exists(hives.machine_hive()));
}

TEST_F(MessageBoxNoMoreTest, WithoutACheckBoxBoxThePlainBoxAsksAndTheFlagStaysFalse)
{
  // Only the plain box is installed. It has no tick to report, so the flag has to come back false
  // although it went in true.
  ui::CFakeMessageBox plain;
  ui::CScopedMessageBox install(plain);
  plain.QueueAnswer(IDNO);
  bool dontShowAgain = true;
  CMessageBoxNoMore question;
  EXPECT_EQ(question.Show(nullptr, L"text", L"caption", dontShowAgain, MB_YESNO), IDNO);
  EXPECT_FALSE(dontShowAgain);
  ASSERT_EQ(plain.Calls().size(), 1u);
  EXPECT_EQ(plain.Calls()[0].text, L"text");
}

TEST_F(MessageBoxNoMoreTest, NoBoxAtAllAnswersZeroUnticked)
{
  // Neither kind of box is installed here, so the 0 means that no button was pressed.
  bool dontShowAgain = true;
  CMessageBoxNoMore question;
  EXPECT_EQ(question.Show(nullptr, L"text", L"caption", dontShowAgain, MB_YESNO), 0);
  EXPECT_FALSE(dontShowAgain);
}

TEST(MessageBoxNoMore, ATickOnABoxThatWasNotShownDoesNotCount)
{
  // A box that could not be shown answers 0; whatever it says of its check box is no choice.
  class CBrokenBox : public ui::ICheckBoxMessageBox {
  public:
    ui::CheckBoxAnswer Show(ui::HWND, const std::wstring&, const std::wstring&, const std::wstring& label,
                            unsigned) override
    {
      // Kept so that the built-in English label can be checked after the call.
      label_ = label;
      // No button together with a tick is the pair that Show has to turn into false.
      return {0, true};
    }
    std::wstring label_;
  } box;
  ui::CScopedInstall<ui::ICheckBoxMessageBox> install(box);
  bool dontShowAgain = true;
  EXPECT_EQ(CMessageBoxNoMore().Show(nullptr, L"t", L"c", dontShowAgain, MB_YESNO), 0);
  EXPECT_FALSE(dontShowAgain);
  EXPECT_EQ(box.label_, L"Do not show this message again");  // no translator installed
}

}  // namespace
