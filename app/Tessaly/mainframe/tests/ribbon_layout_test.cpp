// The ribbon as the author meets it: tab, panels, buttons with their texts, pictures and
// states, the application menu and the quick-access strip.
#include <gtest/gtest.h>

#include <libribbon/element_extensions.h>
#include <libribbon/ribbon_element.h>
#include <libribbon/ribbon_impl.h>

#include "frame_fixture.h"
#include "mainframe/question_types.h"

namespace mainframe_test {
namespace {

// Gives a picture's size as text. A missing bitmap reads "-", while a bitmap that is there but
// empty reads "0x0", so the expected texts can tell the two apart.
std::wstring Size(const libribbon::CRibbonBitmap* bitmap)
{
  return bitmap == nullptr ? L"-" : std::to_wstring(bitmap->width()) + L"x" + std::to_wstring(bitmap->height());
}

// The application menu as its model holds it: entries, separators, sub-entries with their
// label and descriptions, the bottom row and the recent list.
std::wstring DescribeMenu(const FrameFixture& f)
{
  std::wostringstream out;
  // The menu is read from the ribbon's own model, not from the backend's pages, so pictures,
  // descriptions and the recent list can be checked as well.
  libribbon::CRibbonMainPanel* panel = f.frame->GetRibbon()->GetApplicationMenuEx()->GetMainPanel();
  auto* manager = f.frame->GetIdentifierManager();
  for (int i = 0; i < panel->GetCount(); ++i) {
    const libribbon::CRibbonBaseElement* element = panel->GetAt(i);
    // Separators are sorted out first: they have no name, text or pictures to print, and the loop
    // goes straight on to the next element.
    if (dynamic_cast<const libribbon::CRibbonSeparatorElement*>(element) != nullptr) {
      out << L"separator\n";
      continue;
    }
    // The cast gives null for an element that is not a button. Such an element still gets its
    // name, text and state printed, but no pictures and no sub-entries.
    const auto* button = dynamic_cast<const libribbon::CRibbonButtonElement*>(element);
    // The entry is written under its control name rather than its number, so the expected text
    // does not depend on how numbers are given out.
    out << (panel->IsBottom(element) ? L"bottom " : L"entry ") << manager->GetControlName(element->GetID()) << L" \""
        << element->GetText() << L"\"" << (element->IsDisabled() ? L" disabled" : L"");
    if (button != nullptr) {
      out << L" images " << Size(button->GetImage(false)) << L" " << Size(button->GetImage(true));
      // An entry without a default command has nothing to run by itself; a click on it opens the
      // submenu. In the edition's menu this marks New alone.
      if (!button->IsDefaultCommand())
        out << L" opens-menu";
    }
    out << L"\n";
    if (button == nullptr)
      continue;
    for (const auto& sub : button->GetSubItems()) {
      // A label heads a submenu and is no command, so it is written without an identifier and
      // skips the button part below. "Create a new quiz" is printed this way.
      if (const auto* label = dynamic_cast<const libribbon::CRibbonLabelElement*>(sub.get())) {
        out << L"  label \"" << label->GetText() << L"\"\n";
        continue;
      }
      // The item may be null when a sub-entry is not a button. Each use below allows for that, and
      // Size then turns the missing pictures into "-".
      const auto* item = dynamic_cast<const libribbon::CRibbonButtonElement*>(sub.get());
      out << L"  sub " << manager->GetControlName(sub->GetID()) << L" \"" << sub->GetText() << L"\" \""
          << sub->GetDescription() << L"\"" << (item && item->IsAlwaysShowDescription() ? L" always-shown" : L"")
          << L" images " << Size(item ? item->GetImage(false) : nullptr) << L" "
          << Size(item ? item->GetImage(true) : nullptr) << L"\n";
    }
  }
  // The recent list is not among the panel's elements, so the loop above does not meet it. Its
  // label and width are added as the last line of the description.
  const auto& recent = panel->GetRecentFiles();
  out << L"recent \"" << recent.label << L"\" " << recent.width << L"\n";
  return out.str();
}

// The rich tooltip of every control under a question kind's identifier (button, menu item).
std::wstring DescribeQuestionTooltips(const FrameFixture& f)
{
  std::wostringstream out;
  // Graded kinds come first, then survey kinds. The expected text has the same order, so changing
  // the order of either list of kinds changes the result.
  for (const auto& group : {mainframe::GradedQuestionTypes(), mainframe::SurveyQuestionTypes()})
    for (const auto& type : group) {
      // A new vector for each kind keeps the controls of the kind before from being printed a
      // second time.
      std::vector<libribbon::IRibbonControl*> controls;
      // One identifier can belong to several controls. Here the panel button and its menu item
      // share it, which is why each kind has two lines in the expected text: six kinds make twelve
      // lines.
      f.frame->GetRibbon()->GetControls(type.id, controls);
      for (libribbon::IRibbonControl* control : controls)
        out << type.id << L" picture " << Size(control->GetToolTipPicture())
            << (control->IsToolTipPictureAbove() ? L" above" : L" left") << L" title "
            << control->GetToolTipTitleFontHeight() << L" margin " << control->GetToolTipMargin() << L"\n";
    }
  return out.str();
}

// What the author sees before any quiz is open: one tab, hidden in the no-quiz state, whose
// panels run from Quiz to Follow us; the quick-access strip with New, Open and Save.
const wchar_t* const kEditionRibbon = LR"(ribbon
page "Home" key tip "M" active hidden
  panel "Quiz" justify-columns
    publishBtnId "Publish" disabled images 16x16 32x32 disabled-images 16x16 32x32
    previewBtnId "Preview" disabled images 16x16 32x32 disabled-images 16x16 32x32
      sub previewQuestionBtnId "Preview Question"
      sub previewBtnId "Preview Quiz"
    settingsBtnId "Quiz Settings" images 16x16 32x32 disabled-images 16x16 32x32
  panel "Clipboard"
    cutBtnId "Cut" disabled images 16x16 0x0 disabled-images 16x16 0x0
    copyBtnId "Copy" disabled images 16x16 0x0 disabled-images 16x16 0x0
    pasteBtnId "Paste" disabled images 16x16 0x0 disabled-images 16x16 0x0
  panel "Tools"
    blankSlideBtnId "Blank Slide" disabled small-only images 16x16 0x0 disabled-images 16x16 0x0
    duplicateBtnId "Duplicate" disabled small-only images 16x16 0x0 disabled-images 16x16 0x0
    importBtnId "Import" small-only images 16x16 0x0 disabled-images 16x16 0x0
  panel "Add Question"
    truefalseBtnId "True/False" disabled small-only images 16x16 0x0 disabled-images 16x16 0x0 tooltip "True/False Question" "The learner decides whether a statement is true or false."
    multchoiceBtnId "Multiple Choice" disabled small-only images 16x16 0x0 disabled-images 16x16 0x0 tooltip "Multiple Choice Question" "The learner picks the one right answer from a list."
    multresponseBtnId "Multiple Response" disabled small-only images 16x16 0x0 disabled-images 16x16 0x0 tooltip "Multiple Response Question" "The learner picks every right answer from a list."
    yesNoBtnId "Yes/No" disabled small-only images 16x16 0x0 disabled-images 16x16 0x0 tooltip "Yes/No Question" "The respondent answers yes or no."
    pickOneBtnId "Pick One" disabled small-only images 16x16 0x0 disabled-images 16x16 0x0 tooltip "Pick One Question" "The respondent picks one answer from a list."
    pickManyBtnId "Pick Many" disabled small-only images 16x16 0x0 disabled-images 16x16 0x0 tooltip "Pick Many Question" "The respondent picks any number of answers from a list."
    0 ""
    gradedMenuBtnId "Graded" disabled images 0x0 32x32 disabled-images 0x0 32x32
      sub truefalseBtnId "True/False"
      sub multchoiceBtnId "Multiple Choice"
      sub multresponseBtnId "Multiple Response"
    surveyMenuBtnId "Survey" disabled images 16x16 32x32 disabled-images 16x16 32x32
      sub yesNoBtnId "Yes/No"
      sub pickOneBtnId "Pick One"
      sub pickManyBtnId "Pick Many"
  panel "Help and Support"
    forumBtnId "Forum" small-only images 0x0 32x32 disabled-images 0x0 32x32
    updateBtnId "Check for Updates" small-only images 16x16 32x32 disabled-images 16x16 32x32
  panel "Examora"
    gotoSiteBtnId "Go to Site" small-only images 16x16 32x32 disabled-images 16x16 32x32
    aboutBtnId "About" small-only images 16x16 32x32 disabled-images 16x16 32x32
  panel "Follow us"
    followUsBtnId "Facebook" default images 0x0 32x32 disabled-images 0x0 32x32
      sub facebookBtnId "Facebook"
      sub twitterBtnId "Twitter"
      sub linkedInBtnId "LinkedIn"
quick access newBtnId openBtnId saveBtnId (disabled)
menu newBtnId "New"
menu openBtnId "Open"
menu saveBtnId "Save"
menu saveasBtnId "Save As"
menu 0 ""
menu importBtnId "Import"
menu 0 ""
menu publishBtnId "Publish"
menu 0 ""
menu closeBtnId "Close"
menu bottom optionsBtnId "Options"
menu bottom exitBtnId "Exit"
)";

// New opens a submenu headed by its label; no Export; Options and Exit form the bottom row.
const wchar_t* const kEditionMenu = LR"(entry newBtnId "New" images 16x16 32x32 opens-menu
  label "Create a new quiz"
  sub newGradedBtnId "Graded Quiz" "A quiz whose answers are scored, with a passing score and a result page." always-shown images 16x16 32x32
  sub newSurveyBtnId "Survey" "A questionnaire that collects opinions; no answer is right or wrong." always-shown images 16x16 32x32
entry openBtnId "Open" images 16x16 32x32
entry saveBtnId "Save" disabled images 16x16 32x32
entry saveasBtnId "Save As" disabled images 16x16 32x32
separator
entry importBtnId "Import" images 16x16 32x32
separator
entry publishBtnId "Publish" disabled images 16x16 32x32
separator
entry closeBtnId "Close" disabled images 16x16 32x32
bottom optionsBtnId "Options" images 16x16 -
bottom exitBtnId "Exit" images 16x16 -
recent "Recent Quizzes" 300
)";

// Every question button and its menu item show the picture above the text, the title at 18
// and a margin of 6.
const wchar_t* const kEditionTooltips = LR"(truefalseBtnId picture 280x150 above title 18 margin 6
truefalseBtnId picture 280x150 above title 18 margin 6
multchoiceBtnId picture 280x150 above title 18 margin 6
multchoiceBtnId picture 280x150 above title 18 margin 6
multresponseBtnId picture 280x150 above title 18 margin 6
multresponseBtnId picture 280x150 above title 18 margin 6
yesNoBtnId picture 252x132 above title 18 margin 6
yesNoBtnId picture 252x132 above title 18 margin 6
pickOneBtnId picture 252x132 above title 18 margin 6
pickOneBtnId picture 252x132 above title 18 margin 6
pickManyBtnId picture 252x132 above title 18 margin 6
pickManyBtnId picture 252x132 above title 18 margin 6
)";

// Compares the complete edition frame, as built and before any quiz is opened, with the three
// texts above. A changed caption, picture size, order or enabled state shows up as a text
// difference, so an intended change of the ribbon has to be made in these texts too.
TEST(MainFrameLayout, GoldenLayout)
{
  FrameFixture f;
  // Stops the test when creation fails, since the three descriptions below walk through a frame
  // that must already be built.
  ASSERT_TRUE(f.Create());
  EXPECT_EQ(f.Describe(), kEditionRibbon);
  EXPECT_EQ(DescribeMenu(f), kEditionMenu);
  EXPECT_EQ(DescribeQuestionTooltips(f), kEditionTooltips);
}

TEST(MainFrameLayout, CaptionIsTheProductName)
{
  FrameFixture f;
  ASSERT_TRUE(f.Create());
  EXPECT_EQ(f.window.caption, L"Free Examora");
}

// The panel is read twice, once for a standalone start and once for a start by an automation
// client. The two lists differ in their first button only.
TEST(MainFrameLayout, SaveAndCloseLeadsTheQuizPanelOnlyForAnAutomationClient)
{
  struct Case {
    bool standalone;
    std::vector<std::wstring> quizPanel;
  };
  const Case cases[] = {
      {true, {L"publishBtnId", L"previewBtnId", L"settingsBtnId"}},
      {false, {L"saveandcloseBtnId", L"publishBtnId", L"previewBtnId", L"settingsBtnId"}},
  };
  for (const Case& c : cases) {
    // The kind of start is given to the fixture's constructor, before the frame is created, so
    // each case needs a frame of its own.
    FrameFixture f(Kind::Edition, c.standalone);
    ASSERT_TRUE(f.Create());
    EXPECT_EQ(f.PanelNames(L"Quiz"), c.quizPanel) << c.standalone;
    if (!c.standalone) {
      // The list above proves that the button is in the panel; this proves that it does not yet
      // show as enabled right after creation.
      EXPECT_FALSE(f.IsShownEnabled(L"saveandcloseBtnId"));
    }
  }
}

// Creation has a fixed order: the child view's window first, then the editor inside it. The view
// records its calls, which makes that order visible to the test.
TEST(MainFrameLayout, ChildViewAndEditorComeBeforeTheRibbon)
{
  FrameFixture f;
  EditorStartContext context;
  context.startFile = L"/quizzes/start.quiz";
  // The context has to be set before Create, because the editor is made during creation and
  // receives the start file at that moment.
  f.frame->SetEditorDialogContext(context);
  ASSERT_TRUE(f.Create());
  // The whole list is compared, so a swapped order, a repeated call or an additional one fails as
  // well as a wrong start file.
  EXPECT_EQ(f.view->Calls(), (std::vector<std::wstring>{L"CreateWindow()", L"CreateEditor(/quizzes/start.quiz)"}));
  EXPECT_EQ(f.view->Parent(), f.window.GetChildViewParent());
}

// A child view that cannot make its window ends the creation of the frame: Create reports the
// failure, and no ribbon tab has been built by then.
TEST(MainFrameLayout, CreationFailsWithoutAChildViewWindow)
{
  FrameFixture f;
  f.view->SetCreateWindowResult(false);
  EXPECT_FALSE(f.Create());
  // Empty pages show that the failure is noticed before the ribbon is built, not afterwards.
  EXPECT_TRUE(f.backend.Pages().empty());
}

// Checks the base frame where it differs from the edition: a second tab, a Feedback panel, longer
// question lists and an Export entry in the menu.
TEST(MainFrameBaseLayout, HelpTabFeedbackPanelAndEveryQuestionKind)
{
  FrameFixture f(Kind::Base);
  ASSERT_TRUE(f.Create());
  const auto& pages = f.backend.Pages();
  // This has to be an assertion that ends the test, because both pages are read by index below.
  ASSERT_EQ(pages.size(), 2u);
  // No caption holds its key tip: it stands apart.
  EXPECT_EQ(pages[0].name, L"Home");
  EXPECT_EQ(pages[0].keyTip, L"M");
  EXPECT_EQ(pages[1].name, L"Help");
  EXPECT_EQ(pages[1].keyTip, L"H");
  std::vector<std::wstring> mainPanels, helpPanels;
  for (const auto& panel : pages[0].panels)
    mainPanels.push_back(panel.name);
  for (const auto& panel : pages[1].panels)
    helpPanels.push_back(panel.name);
  EXPECT_EQ(mainPanels, (std::vector<std::wstring>{L"Quiz", L"Clipboard", L"Tools", L"Add Question", L"Feedback"}));
  EXPECT_EQ(helpPanels, (std::vector<std::wstring>{L"Help and Support", L"Examora"}));
  EXPECT_EQ(f.PanelNames(L"Help and Support"),
            (std::vector<std::wstring>{L"knowledgeBaseBtnId", L"updateBtnId", L"supportBtnId"}));

  // 11 graded and 12 survey buttons, the separator and both menus.
  const std::vector<std::wstring> added = f.PanelNames(L"Add Question");
  // The positions follow from the counts: 0 to 10 are graded buttons, 11 to 22 survey buttons, 23
  // is the separator, and 24 and 25 are the menus. That makes 11 + 12 + 1 + 2 = 26. The indices
  // below pick the last button of each group and the separator.
  ASSERT_EQ(added.size(), 26u);
  EXPECT_EQ(added[10], L"hotspotBtnId");
  EXPECT_EQ(added[22], L"multchoicetextSurveyBtnId");
  EXPECT_EQ(added[23], L"-");
  EXPECT_EQ(f.PanelNames(L"Feedback"),
            (std::vector<std::wstring>{L"feedbackComboId", L"-", L"branchingComboId"}));

  // The controls are looked up by name and cast to buttons to reach their sub-items. A control of
  // another type gives null, which the assertion after the casts catches before either pointer is
  // used.
  auto* graded = dynamic_cast<libribbon::IRibbonButton*>(f.Control(L"gradedMenuBtnId"));
  auto* survey = dynamic_cast<libribbon::IRibbonButton*>(f.Control(L"surveyMenuBtnId"));
  ASSERT_TRUE(graded && survey);
  EXPECT_EQ(graded->GetSubItemCount(), 11);
  ASSERT_EQ(survey->GetSubItemCount(), 12);
  // The last item of the survey menu is not the last survey button of the panel, which is
  // multchoicetextSurveyBtnId at position 22. The menu and the panel therefore keep different
  // orders.
  EXPECT_EQ(survey->GetSubItem(11)->GetId(), L"essayBtnId");
  // The base frame's menu has Export, disabled when built.
  EXPECT_NE(DescribeMenu(f).find(L"entry exportBtnId \"Export\" disabled"), std::wstring::npos);
}

}  // namespace
}  // namespace mainframe_test
