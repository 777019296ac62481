/*
 * Ribbon construction for a frame that offers a reduced set of question kinds. Slices of the
 * shared question tables feed both the galleries and the menus, so the two present the same kinds.
 * The galleries store the created buttons in members, which the show methods later use to toggle
 * each group. Help, product and social panels are added to the main tab, so that tab has to exist
 * before CreateHelpTab runs.
 */
#include <libi18n/global_translator.h>
#include <libribbon/ribbon_controls.h>
#include <libribbon/ribbon_panel_controls.h>

#include "mainframe/main_frame.h"
#include "mainframe/question_types.h"
#include "frame_internal.h"

namespace mainframe {

namespace {

// The slice is taken by position, so reordering the head of the graded table changes which kinds
// appear here.
std::span<const QuestionType> EditionGraded() { return GradedQuestionTypes().first(kEditionKindsPerGroup); }

// Yes/no, pick one and pick many follow Likert scale in the full table.
std::span<const QuestionType> EditionSurvey() { return SurveyQuestionTypes().subspan(1, kEditionKindsPerGroup); }

}  // namespace

// The indices match table order: 0 is true/false, 1 multiple choice, 2 multiple response. Indexing
// is unchecked, so kEditionKindsPerGroup must be at least 3.
void CMainFrameFree::CreateGradedQuestionGallery(const RibbonEventHandler&, IRibbonPanelControls& controls)
{
  const std::vector<IRibbonButton*> buttons = CreateQuestionButtons(controls, EditionGraded());
  trueFalseBtn_ = buttons[0];
  multChoiceBtn_ = buttons[1];
  multResponseBtn_ = buttons[2];
}

void CMainFrameFree::CreateSurveyQuestionGallery(const RibbonEventHandler&, IRibbonPanelControls& controls)
{
  // Likert scale sits at index 0 of the full table and is skipped, so buttons[0] is table entry 1,
  // yes/no.
  const std::vector<IRibbonButton*> buttons = CreateQuestionButtons(controls, EditionSurvey());
  yesNoBtn_ = buttons[0];
  pickOneBtn_ = buttons[1];
  pickManyBtn_ = buttons[2];
}

void CMainFrameFree::CreateGradedQuestionMenu(IRibbonPanelControls& controls, const RibbonEventHandler& handler)
{
  CreateQuestionMenu(controls, handler, true, EditionGraded());
}

void CMainFrameFree::CreateSurveyQuestionMenu(IRibbonPanelControls& controls, const RibbonEventHandler& handler)
{
  CreateQuestionMenu(controls, handler, false, EditionSurvey());
}

void CMainFrameFree::CreateFeedbackPanel(const RibbonEventHandler&, IRibbonTabPanels&) {}

// Without a main tab there is nothing to attach to, and none of the three panels is built.
void CMainFrameFree::CreateHelpTab(const RibbonEventHandler& handler)
{
  if (mainTab_ == nullptr)
    return;
  IRibbonTabPanels& panels = *mainTab_->GetPanels();
  CreateHelpAndSupportPanel(handler, panels);
  CreateProductPanel(handler, panels);
  CreateFollowUsGroup(handler, panels);
}

void CMainFrameFree::CreateHelpAndSupportPanel(const RibbonEventHandler&, IRibbonTabPanels& panels)
{
  libribbon::IRibbonTabPanel* panel =
      panels.AddPanel(T(L"IDS_RB_PANEL_HELP_AND_SUPPORT"), L"helpAndSupportPanelId", -1);
  if (panel == nullptr)
    return;
  IRibbonPanelControls& controls = *panel->GetControls();
  CreateActionButton(EditorAction(&IEditQuizWnd::OpenForumPage), controls, L"forumBtnId", T(L"IDS_RB_BTN_FORUM"),
                     2100, -1, true, false, L"", L"", -1);
  CreateActionButton(EditorAction(&IEditQuizWnd::OnUpdate), controls, L"updateBtnId", T(L"IDS_RB_BTN_UPDATE"), 2041,
                     2103, true, false, L"", L"", -1);
}

void CMainFrameFree::CreateProductPanel(const RibbonEventHandler& handler, IRibbonTabPanels& panels)
{
  CMainFrame::CreateProductPanel(handler, panels);
}

void CMainFrameFree::CreateFollowUsGroup(const RibbonEventHandler&, IRibbonTabPanels& panels)
{
  libribbon::IRibbonTabPanel* panel = panels.AddPanel(T(L"IDS_FOLLOW_US_RIBBON_GROUP"), L"socialPanelId", -1);
  if (panel == nullptr)
    return;
  followUsBtn_ = panel->GetControls()->AddButton(kFollowUsId);
  if (followUsBtn_ == nullptr)
    return;
  // Bound straight to the editor window's pages, not through the frame's tables.
  const auto direct = [this](void (IEditQuizWnd::*page)()) -> RibbonEventHandler {
    // The page pointer is captured by value, so the handler stays usable after this method
    // returns. The editor is looked up at each click, and a click with no editor does nothing.
    return [this, page](IRibbonControl&, RibbonControlEvent) {
      if (IEditQuizWnd* editor = Editor())
        (editor->*page)();
    };
  };
  // The button itself acts like the first item in its list: same caption, image 39010 and
  // OpenSocialPage1.
  followUsBtn_->SetDefaultCommand(true);
  followUsBtn_->SetText(T(L"IDS_FACEBOOK"));
  followUsBtn_->AddEventHandler(direct(&IEditQuizWnd::OpenSocialPage1), 0);
  SetButtonImage(*followUsBtn_, 39010, true);
  struct Item {
    const wchar_t* id;
    const wchar_t* captionKey;
    int image;
    void (IEditQuizWnd::*page)();
  };
  const Item items[] = {
      {L"facebookBtnId", L"IDS_FACEBOOK", 39010, &IEditQuizWnd::OpenSocialPage1},
      {L"twitterBtnId", L"IDS_TWITTER", 39011, &IEditQuizWnd::OpenSocialPage2},
      {L"linkedInBtnId", L"IDS_LINKEDIN", 39012, &IEditQuizWnd::OpenSocialPage3},
  };
  for (const Item& item : items) {
    IRibbonButton* sub = followUsBtn_->AddSubButton(item.id, T(item.captionKey), -1);
    // One item that fails to be created is skipped, and the remaining ones are still added.
    if (sub == nullptr)
      continue;
    sub->AddEventHandler(direct(item.page), 0);
    SetButtonImage(*sub, item.image, true);
  }
}

bool CMainFrameFree::IsExportAvailable() { return false; }

void CMainFrameFree::ShowGradedQuestionButtons(bool show)
{
  ShowButtons({trueFalseBtn_, multChoiceBtn_, multResponseBtn_}, show);
}

void CMainFrameFree::ShowSurveyQuestionButtons(bool show) { ShowButtons({yesNoBtn_, pickOneBtn_, pickManyBtn_}, show); }

void CMainFrameFree::EnableFeedbackAndBranching(bool) {}

// A null panel is ignored here, before the base class sees it.
void CMainFrameFree::EnablePanelControls(libribbon::IRibbonTabPanel* panel, bool enable)
{
  if (panel != nullptr)
    CMainFrame::EnablePanelControls(panel, enable);
}

}  // namespace mainframe
