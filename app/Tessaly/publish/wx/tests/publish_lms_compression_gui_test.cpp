// The LMS and Compression pages in a real dialog, over the installation's language file: the
// lossless type greying the quality slider, Blackboard moving the description up and showing
// its link, and the preset name dialog opened from the page and ended with Cancel.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <publish/ftp_dialog_views.h>
#include <publish/publish_compression_view.h>
#include <publish/publish_lms_view.h>
#include <testsupport/scratch_hives.h>
#include <ui/fake_message_box.h>
#include <ui/opener.h>
#include <ui/wx_ui.h>
#include <ui/wx_window.h>
#include <win32/constants.h>

#include "wx_test_app.h"

namespace {

using namespace publish;
using ui::testing::Choose;
using ui::testing::Click;
using ui::testing::WhenOpen;

void ClickRadio(wxWindow* window)
{
  // A failed assertion here leaves only this helper; the calling test goes on with its next line.
  auto* radio = dynamic_cast<wxRadioButton*>(window);
  ASSERT_NE(radio, nullptr);
  // SetValue selects the button without sending an event, so the event of a user's click is built
  // and sent by hand below.
  radio->SetValue(true);
  wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
  event.SetEventObject(radio);
  event.SetInt(1);
  radio->GetEventHandler()->ProcessEvent(event);
}

// Both pages live in one notebook and write to the fixture's own settings objects, which the tests
// read directly. The members are built in declaration order, language first, and the windows
// follow in the constructor's body.
class PublishPagesGui : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }

  PublishPagesGui()
  {
    dialog_ = new wxDialog(nullptr, wxID_ANY, "Publish");
    tabs_ = new wxNotebook(dialog_, wxID_ANY);
    // A notebook accepts only its own children as pages, so both are created with tabs_ as parent.
    // Destroying the dialog later takes the notebook and the pages with it.
    compression_ = new CPublishCompression(tabs_, compressionController_, nullptr);
    lms_ = new CPublishLmsLumbrel(tabs_, lmsController_, nullptr);
    tabs_->AddPage(compression_, "Compression");
    tabs_->AddPage(lms_, "LMS");
    compression_->InitializePage();
    lms_->InitializePage();
    // Measured after both pages are added and initialized, so the notebook's best size takes their
    // contents into account.
    dialog_->SetClientSize(tabs_->GetBestSize());
    dialog_->Show();
  }
  ~PublishPagesGui() override
  {
    dialog_->Destroy();
    // Undoes what language_ installed. The translator is global and would otherwise stay for later
    // tests.
    libi18n::SetGlobalTranslator({});
  }

  // Installed before the controllers, which name the built-in presets when they are made.
  struct InstalledLanguage {
    // The work sits in a member's constructor because the fixture's own body runs too late: by
    // then the controllers have been made.
    InstalledLanguage()
    {
      libi18n::SetGlobalTranslator(libi18n::CreateMessageTranslator(TESSALY_SOURCE_ROOT L"/lng/language.xml"));
    }
  } language_;
  testsupport::ScratchHives hives_;
  ui::CFakeMessageBox box_;
  // Declared after box_, so it is destroyed before the fake it refers to.
  ui::CScopedMessageBox installedBox_{box_};
  CWxPublishDialogViewsInstaller views_;
  CCompressionSettingsStandalone compressionSettings_;
  CPublishControllerCompression compressionController_{compressionSettings_};
  CQuizSpecificSettings quiz_;
  CPublishControllerLmsLumbrel lmsController_{quiz_, 1};
  wxDialog* dialog_ = nullptr;
  wxNotebook* tabs_ = nullptr;
  CPublishCompression* compression_ = nullptr;
  CPublishLmsLumbrel* lms_ = nullptr;
};

TEST_F(PublishPagesGui, LosslessTypeDisablesTheQualitySliderAndItsLabels)
{
  tabs_->SetSelection(0);
  const int quality[] = {kCompressionImageQuality, kCompressionImageQualityText, kCompressionImageSmallLabel,
                         kCompressionImageHighLabel};
  struct Case {
    int radio, type;
  };
  // PNG comes twice so that greying is also checked after JPEG has enabled the slider. The smart
  // type then follows PNG and must enable it again.
  for (const Case c : {Case{kCompressionPng, 0}, Case{kCompressionJpeg, 1}, Case{kCompressionPng, 0},
                       Case{kCompressionSmart, 2}}) {
    SCOPED_TRACE(c.radio);
    ClickRadio(compression_->GetControlWindow(c.radio));
    EXPECT_EQ(compressionSettings_.GetImageCompressionType(), c.type);
    // Only type 0 is lossless, so the slider, its value text and both end labels are enabled for
    // types 1 and 2.
    for (int id : quality) EXPECT_EQ(compression_->GetControlWindow(id)->IsEnabled(), c.type != 0) << id;
    // The audio row never follows the image type.
    EXPECT_TRUE(compression_->GetControlWindow(kCompressionAudio)->IsEnabled());
    // A changed value leaves the preset list on its last entry, the custom one.
    auto* presets = dynamic_cast<wxChoice*>(compression_->GetControlWindow(kCompressionPresetList));
    ASSERT_NE(presets, nullptr);
    // With five entries this is index 4. Counting from the end keeps the check right if presets
    // are added.
    EXPECT_EQ(presets->GetSelection(), int(presets->GetCount()) - 1);
    EXPECT_EQ(presets->GetStringSelection(), "Custom");
  }
}

TEST_F(PublishPagesGui, PresetListShowsTranslatedNamesAndAppliesTheChoice)
{
  auto* presets = dynamic_cast<wxChoice*>(compression_->GetControlWindow(kCompressionPresetList));
  ASSERT_NE(presets, nullptr);
  // Four presets and the custom entry after them.
  ASSERT_EQ(presets->GetCount(), 5u);
  EXPECT_EQ(presets->GetString(0), "For the web (low speed)");
  // The defaults are the fast web preset's values.
  EXPECT_EQ(presets->GetSelection(), 1);
  // One choice must reach both the settings and the controls: the bitrate is stored, the labels
  // follow, and the quality slider is greyed as for the lossless type.
  Choose(presets, 3);
  EXPECT_EQ(compressionSettings_.GetAudioBitrate(), 192u);
  EXPECT_EQ(compression_->GetControlWindow(kCompressionAudioText)->GetLabel(), "192 kBit/s");
  EXPECT_EQ(compression_->GetControlWindow(kCompressionImageQualityText)->GetLabel(), "100%");
  EXPECT_FALSE(compression_->GetControlWindow(kCompressionImageQuality)->IsEnabled());
}

TEST_F(PublishPagesGui, BlackboardMovesTheDescriptionUpAndShowsTheLink)
{
  tabs_->SetSelection(1);
  wxWindow* description = lms_->GetControlWindow(kLmsDescription);
  wxWindow* group = lms_->GetControlWindow(kLmsCourseGroup);
  wxWindow* link = lms_->GetControlWindow(kLmsBlackboardLink);
  // The rectangles are taken before any course type is chosen. They are the reference for the
  // Blackboard move and for the exact return at the end.
  const wxRect normalDescription = description->GetRect();
  const wxRect normalGroup = group->GetRect();
  const wxPoint lessonCorner = lms_->GetControlWindow(kLmsLessonTitle)->GetPosition();
  EXPECT_FALSE(link->IsShown());
  // A reset record is SCORM 1.2: no editions until SCORM 2004 is chosen.
  EXPECT_FALSE(lms_->GetControlWindow(kLmsEditionList)->IsShown());
  // Also makes the later check on the edition list meaningful: it is visible now, so Blackboard
  // really has to hide it.
  Choose(lms_->GetControlWindow(kLmsCourseTypeList), 1);
  EXPECT_TRUE(lms_->GetControlWindow(kLmsEditionList)->IsShown());

  Choose(lms_->GetControlWindow(kLmsCourseTypeList), 3);
  EXPECT_EQ(quiz_.GetLmsSettings()->GetLmsVersion(), 3);
  // The description takes over the hidden lesson title's corner and keeps its size. The group
  // around it keeps its top edge and gives up height at the bottom.
  EXPECT_EQ(description->GetPosition(), lessonCorner);
  EXPECT_EQ(description->GetSize(), normalDescription.GetSize());
  EXPECT_LT(group->GetRect().GetBottom(), normalGroup.GetBottom());
  EXPECT_EQ(group->GetRect().GetTop(), normalGroup.GetTop());
  EXPECT_TRUE(link->IsShown());
  // A click opens the building-block page, with the product's identification, in the browser.
  ui::CFakeOpener opener;
  // Catches the address, so that the click starts no browser.
  ui::CScopedInstall<ui::IOpener> installedOpener(opener);
  wxMouseEvent up(wxEVT_LEFT_UP);
  up.SetEventObject(link);
  link->GetEventHandler()->ProcessEvent(up);
  ASSERT_EQ(opener.Opened().size(), 1u);
  // Searching backwards from position 0 can match only at the very start, so 0 means the address
  // begins with the prefix; otherwise the result is npos.
  EXPECT_EQ(opener.Opened()[0].rfind(L"https://", 0), 0u);
  EXPECT_NE(opener.Opened()[0].find(L"uid="), std::wstring::npos);
  // The click must also be remembered by the link, not only passed to the opener.
  EXPECT_TRUE(lms_->BlackboardLink().IsVisited());
  for (int id : {kLmsLessonLabel, kLmsKeywordsLabel, kLmsLessonTitle, kLmsKeywords, kLmsCourseIdentifier,
                 kLmsCourseCreator, kLmsReportGroup, kLmsSuccessList, kLmsEditionList})
    EXPECT_FALSE(lms_->GetControlWindow(id)->IsShown()) << id;

  // AICC puts everything back, with the rows' second labels.
  Choose(lms_->GetControlWindow(kLmsCourseTypeList), 2);
  // Whole rectangles are compared, so a position or size that drifts on the way to Blackboard and
  // back is noticed.
  EXPECT_EQ(description->GetRect(), normalDescription);
  EXPECT_EQ(group->GetRect(), normalGroup);
  EXPECT_FALSE(link->IsShown());
  // AICC reuses the lesson and keywords labels for the course identifier and creator, whose boxes
  // must be visible again.
  EXPECT_EQ(lms_->GetControlWindow(kLmsLessonLabel)->GetLabel(), "Course identifier:");
  EXPECT_EQ(lms_->GetControlWindow(kLmsKeywordsLabel)->GetLabel(), "Course creator:");
  EXPECT_TRUE(lms_->GetControlWindow(kLmsCourseIdentifier)->IsShown());
  EXPECT_TRUE(lms_->GetControlWindow(kLmsReportGroup)->IsShown());
}

TEST_F(PublishPagesGui, StatusListsStoreThePickedPair)
{
  // Chosen explicitly, so the test does not depend on the type a new record starts with.
  Choose(lms_->GetControlWindow(kLmsCourseTypeList), 0);
  auto* success = dynamic_cast<wxChoice*>(lms_->GetControlWindow(kLmsSuccessList));
  ASSERT_NE(success, nullptr);
  EXPECT_EQ(success->GetString(0), "Complete");
  EXPECT_EQ(success->GetString(1), "Passed");
  Choose(success, 1);
  Choose(lms_->GetControlWindow(kLmsFailureList), 0);
  // Both lists are stored together as one number: entry 1 for success with entry 0 for failure
  // gives 2.
  EXPECT_EQ(quiz_.GetLmsSettings()->GetReportOptions(), 2u);  // Passed + Incomplete
  auto* title = dynamic_cast<wxTextCtrl*>(lms_->GetControlWindow(kLmsCourseTitle));
  ASSERT_NE(title, nullptr);
  // SetValue sends a text event, and the title must reach the settings on that event alone,
  // without the box losing the focus.
  title->SetValue("Fractions");
  EXPECT_EQ(quiz_.GetLmsSettings()->GetCourseTitle(), L"Fractions");
}

TEST_F(PublishPagesGui, SavePresetDialogOpensFromThePageAndCancelKeepsTheList)
{
  bool seen = false;
  // Prepared before the button is clicked, because the dialog is modal and the click returns only
  // after it has closed.
  WhenOpen([&] {
    CSavePresetDlgView* view = nullptr;
    // The page keeps the dialog to itself, so it is found by its type in wx's global list of
    // top-level windows.
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* found = dynamic_cast<CSavePresetDlgView*>(window)) view = found;
    ASSERT_NE(view, nullptr);
    // Checked after the click. If the dialog never opened, none of the checks in here would run
    // and the test would otherwise not notice.
    seen = true;
    wxWindow* ok = view->GetControlWindow(win32::IDOK);
    auto* name = dynamic_cast<wxTextCtrl*>(view->GetControlWindow(kSavePresetName));
    ASSERT_NE(name, nullptr);
    // OK follows every change of the name: disabled at first, enabled by a name with a leading
    // space, disabled again by "For LAN" and by an empty box.
    EXPECT_FALSE(ok->IsEnabled());
    name->SetValue(" x");
    EXPECT_TRUE(ok->IsEnabled());
    name->SetValue(wxString::FromUTF8("For LAN"));
    EXPECT_FALSE(ok->IsEnabled());
    name->SetValue("");
    EXPECT_FALSE(ok->IsEnabled());
    // An acceptable name is in the box when Cancel is pressed, so the unchanged list is due to
    // Cancel and not to a refused name.
    name->SetValue("Mine");
    Click(view->GetControlWindow(win32::IDCANCEL));
  });
  Click(compression_->GetControlWindow(kCompressionSavePreset));
  EXPECT_TRUE(seen);
  // The controller counts four presets, while the list below has five entries because it adds the
  // custom one.
  EXPECT_EQ(compressionController_.GetPresetCount(), 4);
  auto* presets = dynamic_cast<wxChoice*>(compression_->GetControlWindow(kCompressionPresetList));
  ASSERT_NE(presets, nullptr);
  EXPECT_EQ(presets->GetCount(), 5u);
}

}  // namespace
