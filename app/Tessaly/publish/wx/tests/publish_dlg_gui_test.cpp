// This edition's publish dialog in a real window over the installation's language file: it
// opens and ends with Cancel, its follow-us buttons open their pages, choosing LMS brings the
// LMS tab, a failed LMS check makes that tab current, and long button texts keep the layout.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <wx/button.h>
#include <wx/notebook.h>

#include <customcontrols/custom_button_view.h>
#include <kmtutils/product_web_settings.h>
#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <publish/ftp_dialog_views.h>
#include <publish/publish_dlg_view.h>
#include <pyxtal_commons/message_catalogues.h>
#include <pyxtal_commons/translated_catalogues.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scratch_hives.h>
#include <ui/fake_message_box.h>
#include <ui/opener.h>
#include <ui/wx_ui.h>
#include <ui/wx_window.h>

#include "wx_test_app.h"

namespace {

using namespace publish;
using ui::testing::Click;
using ui::testing::WhenOpen;

// Titles come in page order, so comparing the result checks the order of the tabs as well as their
// presence.
std::vector<std::wstring> TabTitles(const wxNotebook* notebook)
{
  std::vector<std::wstring> titles;
  for (std::size_t i = 0; i < notebook->GetPageCount(); ++i) titles.push_back(ui::FromWx(notebook->GetPageText(i)));
  return titles;
}

// Members are built from top to bottom, and several need an earlier one: the installers take the
// fakes above them, the controller takes settings_, and the view is made from the controller and
// translator_. Check these dependencies before moving a member.
class PublishDlgGui : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }

  PublishDlgGui()
  {
    settings_.GetQuizSpecificSettings().SetQuizTitle(L"Capitals of Europe");
    settings_.GetQuizSpecificSettings().SetFileName(L"capitals");
    settings_.GetDestinationSettings().SetOutputFolder((scratch_.path() / "out").wstring());
    // The global catalogues now point at members of this fixture, so the destructor has to clear
    // them before the members go.
    pyxtal_commons::SetMessagesCommon(&common_);
    pyxtal_commons::SetMessagesLms(&lms_);
  }
  ~PublishDlgGui() override
  {
    // The view goes first, while the catalogues and the translator are still installed, so nothing
    // it does on the way out meets a cleared global.
    view_.reset();
    pyxtal_commons::SetMessagesCommon(nullptr);
    pyxtal_commons::SetMessagesLms(nullptr);
    libi18n::SetGlobalTranslator({});
  }

  // Makes the dialog and lets it initialise as showing it would.
  CPublishDlgView& Open()
  {
    // make_unique builds the new view before the old one is released. A test that opens a second
    // time therefore resets view_ first, so that two dialogs do not exist at once. The returned
    // reference is valid only until then.
    view_ = std::make_unique<CPublishDlgView>(nullptr, controller_, true, &translator_);
    view_->InitDialog();
    view_->Show();
    return *view_;
  }
  void ChooseDestination(CPublishDlgView& view, int index)
  {
    Click(view.GetDestinationPanel()->GetButtonView(index));
  }

  // A member and not a line in the constructor body, so that the language file is installed before
  // the members declared below are built. The body would run after all of them.
  struct InstalledLanguage {
    InstalledLanguage()
    {
      libi18n::SetGlobalTranslator(libi18n::CreateMessageTranslator(TESSALY_SOURCE_ROOT L"/lng/language.xml"));
    }
  } language_;
  testsupport::ScratchHives hives_;
  testsupport::ScratchFolder scratch_;
  ui::CFakeMessageBox box_;
  ui::CScopedMessageBox installedBox_{box_};
  ui::CWxTextMetrics metrics_;
  ui::CScopedInstall<ui::ITextMetrics> installedMetrics_{metrics_};
  ui::CFakeOpener opener_;
  ui::CScopedInstall<ui::IOpener> installedOpener_{opener_};
  pyxtal_commons::CMessagesCommon common_;
  pyxtal_commons::CMessagesLms lms_;
  pyxtal_commons::CTranslator translator_;
  CSettingsStandaloneFree settings_;
  CPublishControllerFree controller_{settings_};
  std::unique_ptr<CPublishDlgView> view_;
};

TEST_F(PublishDlgGui, TheDialogOpensModallyAndCancelEndsIt)
{
  CWxPublishDialogViewsInstaller views;
  bool seen = false;
  std::wstring header;
  WhenOpen([&] {
    CPublishDlgView* dialog = nullptr;
    // RunPublishDialog creates the view itself, so the test searches the toolkit's list of
    // top-level windows for it.
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* found = dynamic_cast<CPublishDlgView*>(window)) dialog = found;
    ASSERT_NE(dialog, nullptr);
    seen = true;
    header = dialog->GetTitle().ToStdWstring();
    Click(dialog->GetControlWindow(kCancelButton));
  });
  EXPECT_EQ(RunPublishDialog(nullptr, controller_, true), kPublishDlgCancelled);
  EXPECT_TRUE(seen);
  EXPECT_EQ(header, L"Publish");
}

TEST_F(PublishDlgGui, EachFollowUsButtonOpensItsPage)
{
  kmtutils::ProductWebSettings web = kmtutils::GetProductWebSettings();
  // Three different addresses, so that a button opening the wrong page, or pages opened in the
  // wrong order, shows in the comparison below.
  web.follow_us_pages = {L"https://one.example.com/", L"https://two.example.com/", L"https://three.example.com/"};
  kmtutils::SetProductWebSettings(web);
  CPublishDlgView& view = Open();
  for (const StripButton& button : kStripButtons) {
    auto* control = view.GetStripButton(button.id);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetPosition().x, button.left);
    EXPECT_EQ(control->GetSize(), wxSize(kStripButtonSize, kStripButtonSize));
    Click(control);
  }
  // These settings are shared by the process, so they are put back before other tests can read
  // them.
  kmtutils::ResetProductWebSettings();
  EXPECT_EQ(opener_.Opened(), (std::vector<std::wstring>{L"https://one.example.com/", L"https://two.example.com/",
                                                         L"https://three.example.com/"}));
  // The strip sits under the Word button, the last one of the column.
  auto* word = view.GetDestinationPanel()->GetButtonView(2);
  // GetBottom is the last row inside the button, hence the + 1, and the panel's own offset turns
  // it into a dialog coordinate. With a panel at y = 10 and a button covering rows 100 to 139, the
  // result is 150 and the strip must start at 210.
  const int wordBottom = view.GetDestinationPanel()->GetPosition().y + word->GetRect().GetBottom() + 1;
  EXPECT_EQ(view.GetStripButton(38072)->GetPosition().y, wordBottom + 60);
}

TEST_F(PublishDlgGui, ChoosingLmsShowsGeneralAndLmsAndAFailedCheckShowsLms)
{
  CPublishDlgView& view = Open();
  EXPECT_EQ(view.GetDestinationPanel()->GetButtonCount(), 3);
  EXPECT_EQ(TabTitles(view.GetNotebook()), (std::vector<std::wstring>{L"General"}));
  ChooseDestination(view, 1);
  EXPECT_EQ(settings_.GetDestinationSettings().GetDestinationType(), kDestinationLms);
  EXPECT_EQ(TabTitles(view.GetNotebook()), (std::vector<std::wstring>{L"General", L"LMS"}));
  // The new tab is added without being brought to the front, so the later switch to index 1 can
  // only come from the failed check.
  EXPECT_EQ(view.GetNotebook()->GetSelection(), 0);

  // An empty course title makes the check fail when Publish is clicked.
  settings_.GetQuizSpecificSettings().GetLmsSettings()->SetCourseTitle(L"");
  Click(view.GetControlWindow(kPublishButton));
  EXPECT_EQ(view.GetNotebook()->GetSelection(), 1);
  // An assertion, because the next line reads the first call and must not do so on an empty list.
  ASSERT_EQ(box_.Calls().size(), 1u);
  EXPECT_EQ(box_.Calls()[0].text, L"Please enter the course title.");
  EXPECT_TRUE(view.IsShown()) << "the dialog stays open";
}

TEST_F(PublishDlgGui, LongButtonTextsKeepCancelsRightEdgeAndTheGap)
{
  const auto path = scratch_.write("language.xml",
                                   "<language><messages>"
                                   "<message id=\"Publish\">Publish the quiz now, with every setting</message>"
                                   "<message id=\"Cancel\">Cancel and forget every change made here</message>"
                                   "</messages></language>");
  // Replaces the fixture's language file and has to come before Open, so that the buttons are laid
  // out with the long texts.
  libi18n::SetGlobalTranslator(libi18n::CreateMessageTranslator(path.wstring()));
  // This dialog is never shown. It only converts dialog units, which depend on the font, into
  // pixels, giving the place of Cancel in the template: 50 by 14 units at (490, 302).
  auto reference = std::make_unique<wxDialog>(nullptr, wxID_ANY, "");
  const wxRect templateCancel(reference->ConvertDialogToPixels(wxPoint(490, 302)),
                              reference->ConvertDialogToPixels(wxSize(50, 14)));
  CPublishDlgView& view = Open();
  const wxRect publish = view.GetControlWindow(kPublishButton)->GetRect();
  const wxRect cancel = view.GetControlWindow(kCancelButton)->GetRect();
  EXPECT_EQ(view.GetControlWindow(kCancelButton)->GetLabel(), "Cancel and forget every change made here");
  // The right edge stays where the template puts it, so a longer text makes Cancel grow to the
  // left and pushes Publish along.
  EXPECT_EQ(cancel.GetRight(), templateCancel.GetRight());
  // GetRight is the last column inside the button, so 1 is taken off to count the free pixels.
  // With Publish ending at 299 and Cancel starting at 306, the gap is 6.
  EXPECT_EQ(cancel.GetLeft() - publish.GetRight() - 1, view.ConvertDialogToPixels(wxSize(4, 0)).x);
  const int minimum = view.ConvertDialogToPixels(wxSize(50, 0)).x;
  EXPECT_GT(cancel.width, minimum);
  EXPECT_GT(publish.width, minimum);

  // Short texts never shrink a button under 50 dialog units.
  const auto shortPath = scratch_.write("short.xml",
                                        "<language><messages><message id=\"Publish\">Go</message>"
                                        "<message id=\"Cancel\">No</message></messages></language>");
  libi18n::SetGlobalTranslator(libi18n::CreateMessageTranslator(shortPath.wstring()));
  // Destroys the first dialog before the second is built. The reference view is dangling from here
  // on, so the checks below use again.
  view_.reset();
  CPublishDlgView& again = Open();
  EXPECT_EQ(again.GetControlWindow(kCancelButton)->GetSize().x, minimum);
  EXPECT_EQ(again.GetControlWindow(kPublishButton)->GetSize().x, minimum);
  // The right edge is the same for short and long texts, so only the left side of Cancel depends
  // on the language.
  EXPECT_EQ(again.GetControlWindow(kCancelButton)->GetRect().GetRight(), templateCancel.GetRight());
}

}  // namespace
