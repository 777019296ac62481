// The progress dialog and the incorrect-questions warning on the screen: a fake run driven by
// the toolkit's timers to its close, a close box that does nothing, and a read-only list that
// Escape closes and Enter does not.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <map>
#include <string>
#include <vector>

#include <wx/toplevel.h>

#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <publish/progress_dialog_views.h>
#include <ui/wx_ui.h>
#include <ui/wx_window.h>
#include <win32/constants.h>

#include "wx_test_app.h"

namespace {

using namespace publish;
using ui::testing::WhenOpen;

// Holds both plain texts and symbolic keys. Translate throws std::out_of_range for a text without
// an entry, so HasTranslation has to be asked first. "Processing images" has no entry, and the
// test expects it on the label as it is.
class CProgressDialogsTranslator : public pyxtal_commons::IDlgTranslator {
public:
  bool HasTranslation(const std::wstring& text) const override { return texts.contains(text); }
  std::wstring Translate(const std::wstring& text) const override { return texts.at(text); }
  std::map<std::wstring, std::wstring> texts{
      {L"Exporting Quiz", L"Quiz wird exportiert"},
      {L"Cancel", L"Abbrechen"},
      {L"INCORRECT_QUESTIONS_DIALOG_TITLE", L"Incomplete Questions"},
      {L"INCORRECT_QUESTIONS_DIALOG_TEXT", L"These questions are not complete."},
  };
};

// A run in steps: it starts, reports, and closes the dialog at the first step after the test
// lets it.
class CFakeRun : public IProgressManager {
public:
  // Keeps the dialog without owning it, so the dialog has to outlive the run's steps. Scheduling
  // here sets off the first ProcessNextStep, which relies on the pointer stored above.
  bool Start(IProgressDlg* dialog) override
  {
    dialog_ = dialog;
    dialog->SetOperation(L"Processing images");
    dialog->SetProgress(0.5f);
    dialog->ScheduleStep();
    return true;
  }
  void Cancel() override { ++cancels; }
  void SetCaption(const std::wstring&) override {}
  // Each step asks for the next one, so the run goes on until the test sets finish. The step that
  // then sees the flag closes the dialog and schedules nothing more.
  void ProcessNextStep() override
  {
    ++steps;
    if (finish)
      dialog_->Close();
    else
      dialog_->ScheduleStep();
  }
  void Finish() override {}
  // This and StopSteps can stay empty because the fake schedules its steps directly through the
  // dialog.
  void ScheduleNextStep() override {}
  void StopSteps() override {}

  int steps = 0;
  // Cancel is only counted and does not stop the run. A test that cancels still has to set finish,
  // or the modal loop would not end.
  int cancels = 0;
  bool finish = false;

private:
  IProgressDlg* dialog_ = nullptr;
};

// Installs the toolkit's real timers, since the scheduled steps depend on them. timers_ is
// declared before its installer and so is destroyed after it.
class ProgressDialogsGui : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }

  ui::CWxTimers timers_;
  ui::CScopedInstall<ui::ITimers> installedTimers_{timers_};
  CProgressDialogsTranslator translator_;
};

TEST_F(ProgressDialogsGui, FakeRunEndsTheDialogAndTheCloseBoxDoesNothing)
{
  // The run, the rules and the view are declared in the order in which each is passed to the next,
  // so they are destroyed from the view back to the run.
  CFakeRun run;
  CProgressDlg rules(run);
  CProgressDlgView view(nullptr, rules, &translator_);
  bool checked = false;
  WhenOpen([&] {
    // Start schedules the first step and that step schedules the second, so waiting for two proves
    // that a step can bring about its successor.
    ASSERT_TRUE(ui::testing::PumpUntil([&] { return run.steps >= 2; }));
    // Set after the wait because a failed ASSERT leaves only the lambda. The flag then stays false
    // and the check after ShowModal reports it.
    checked = true;
    EXPECT_EQ(view.GetTitle(), wxString::FromUTF8("Quiz wird exportiert"));
    EXPECT_EQ(view.GetControlWindow(win32::IDCANCEL)->GetLabel(), wxString::FromUTF8("Abbrechen"));
    EXPECT_EQ(view.GetControlWindow(kProgressOperationLabel)->GetLabel(), wxString::FromUTF8("Processing images"));
    auto* bar = dynamic_cast<wxGauge*>(view.GetControlWindow(kProgressOverallBar));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetRange(), 1000);
    // The progress of 0.5 given in Start, on a range of 1000, makes 500.
    EXPECT_EQ(bar->GetValue(), 500);
    EXPECT_FALSE(view.GetControlWindow(kProgressStepBar)->IsShown());
    // The close box asks to close; the dialog stays and the run goes on.
    view.Close();
    EXPECT_TRUE(view.IsModal());
    EXPECT_TRUE(view.IsShown());
    // The close box must not count as Cancel either: the run has received no request to stop.
    EXPECT_EQ(run.cancels, 0);
    // Closes nothing by itself. The next step sees the flag and closes the dialog, so at least two
    // steps before this point and one after it give the minimum of 3 checked at the end.
    run.finish = true;
  });
  EXPECT_EQ(view.ShowModal(), win32::IDOK);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(rules.IsClosed());
  EXPECT_GE(run.steps, 3);
}

TEST_F(ProgressDialogsGui, CancelIsDisabledThenForwarded)
{
  CFakeRun run;
  CProgressDlg rules(run);
  CProgressDlgView view(nullptr, rules, &translator_);
  WhenOpen([&] {
    // One click has two effects: the button is disabled, and the request reaches the run exactly
    // once.
    ui::testing::Click(view.GetControlWindow(win32::IDCANCEL));
    EXPECT_FALSE(view.GetControlWindow(win32::IDCANCEL)->IsEnabled());
    EXPECT_EQ(run.cancels, 1);
    // Escape on a disabled Cancel asks nothing more.
    ui::testing::SendKey(&view, WXK_ESCAPE, wxEVT_CHAR_HOOK);
    EXPECT_EQ(run.cancels, 1);
    EXPECT_TRUE(view.IsModal());
    // The run ignores the cancel request, so it has to be let go here. The dialog then ends with
    // IDOK, because its result comes from the run closing it and not from the Cancel button.
    run.finish = true;
  });
  EXPECT_EQ(view.ShowModal(), win32::IDOK);
}

TEST_F(ProgressDialogsGui, WarningListIsReadOnlyEnterStaysEscapeCloses)
{
  const std::wstring list = L"Question 2: no correct answer\nQuestion 5: empty text";
  CWarningIncorrectQuestionsDialog rules(list);
  CWarningIncorrectQuestionsDlgView view(nullptr, rules, &translator_);
  bool checked = false;
  WhenOpen([&] {
    checked = true;
    EXPECT_EQ(view.GetTitle(), wxString::FromUTF8("Incomplete Questions"));
    EXPECT_EQ(view.GetControlWindow(kWarningIncorrectQuestionsText)->GetLabel(),
              wxString::FromUTF8("These questions are not complete."));
    auto* edit = dynamic_cast<wxTextCtrl*>(view.GetControlWindow(kWarningIncorrectQuestionsList));
    ASSERT_NE(edit, nullptr);
    // The line break inside the list must survive the trip through the control unchanged.
    EXPECT_EQ(ui::FromWx(edit->GetValue()), list);
    EXPECT_FALSE(edit->IsEditable());
    EXPECT_TRUE(edit->IsMultiLine());
    auto* icon = dynamic_cast<wxStaticBitmap*>(view.GetControlWindow(kWarningIncorrectQuestionsIcon));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->GetBitmap().IsOk());
    // Enter goes to the dialog and then to the edit, because the key could be handled at either
    // place. Neither may close the dialog, and the list must keep its text, without an added line
    // break.
    ui::testing::SendKey(&view, WXK_RETURN, wxEVT_CHAR_HOOK);
    ui::testing::SendKey(edit, WXK_RETURN, wxEVT_CHAR_HOOK);
    EXPECT_TRUE(view.IsModal());
    EXPECT_EQ(ui::FromWx(edit->GetValue()), list);
    ui::testing::SendKey(&view, WXK_ESCAPE, wxEVT_CHAR_HOOK);
  });
  // This dialog ends with 0 and not with a button id. The next test expects the same after a click
  // on its button.
  EXPECT_EQ(view.ShowModal(), 0);
  EXPECT_TRUE(checked);
}

TEST_F(ProgressDialogsGui, EmptyWarningListShowsAnEmptyBoxAndCloseEndsIt)
{
  CWarningIncorrectQuestionsDialog rules(L"");
  CWarningIncorrectQuestionsDlgView view(nullptr, rules, &translator_);
  WhenOpen([&] {
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(view.GetControlWindow(kWarningIncorrectQuestionsList))->GetValue(), "");
    // The button that closes the warning carries the id IDCANCEL, although there is nothing to
    // cancel.
    ui::testing::Click(view.GetControlWindow(win32::IDCANCEL));
  });
  EXPECT_EQ(view.ShowModal(), 0);
}

// The captions and control texts of a window and its children.
void CollectWindowTexts(wxWindow* window, std::vector<std::wstring>& texts)
{
  // A top-level window is asked for its title and a child for its label. The cast relies on
  // IsTopLevel having answered true.
  const wxString text = window->IsTopLevel() ? dynamic_cast<wxTopLevelWindow*>(window)->GetTitle() : window->GetLabel();
  // Text controls are skipped because their content is data, such as the list of questions, and
  // not a template text. Their children are still visited.
  if (!text.empty() && !dynamic_cast<wxTextCtrl*>(window)) texts.push_back(ui::FromWx(text));
  for (wxWindow* child : window->GetChildren()) CollectWindowTexts(child, texts);
}

TEST_F(ProgressDialogsGui, EveryTextTheAuthorSeesIsInTheLanguageFile)
{
  // The macro must expand to a string literal, since it is joined to the path by concatenation.
  // The translator is installed only after the load has been confirmed.
  const auto language = libi18n::CreateMessageTranslator(TESSALY_SOURCE_ROOT L"/lng/language.xml");
  ASSERT_TRUE(language);
  libi18n::SetGlobalTranslator(language);
  const pyxtal_commons::CTranslator translator;
  CFakeRun run;
  CProgressDlg progressRules(run);
  CProgressDlgView progress(nullptr, progressRules, &translator);
  CWarningIncorrectQuestionsDialog warningRules(L"");
  CWarningIncorrectQuestionsDlgView warning(nullptr, warningRules, &translator);
  std::vector<std::wstring> texts;
  CollectWindowTexts(&progress, texts);
  CollectWindowTexts(&warning, texts);
  // Without this count, a walk that found nothing would let the loop below pass. It has to change
  // along with the labelled controls of either dialog.
  EXPECT_EQ(texts.size(), 9u) << "captions, labels and buttons of the two templates";
  for (const std::wstring& text : texts) EXPECT_TRUE(translator.HasTranslation(text)) << ui::ToWx(text);
  // The texts the progress manager, the publisher and the uploader's start show.
  for (const wchar_t* key :
       {L"IDS_CONVERTING_VIDEO", L"IDS_GENERATING_SWF", L"IDS_TASK_PROCESSING_IMAGES", L"IDS_TASK_PROCESSING_FONTS",
        L"IDS_TASK_PROCESSING_SOUNDS", L"IDS_TASK_PROCESSING_VIDEOS", L"IDS_TASK_PROCESSING_FLASH_MOVIES",
        L"IDS_TASK_GENERATING_SWF", L"IDS_TASK_EXPORT", L"IDS_EMAIL_TITLE_QUIZ", L"IDS_SPECIFY_FTP",
        L"IDS_QUIZ_ERROR_STARTING_UPLOADER", L"IDS_QUIZ_ERROR_WRITING_UPLOAD_LIST", L"IDC_ONLINE_REGISTER_PRESENTATION",
        L"IDC_ONLINE_UPLOAD_PRESENTATION", L"IDC_ONLINE_UPLOAD_PRESENTATION_PROGRESS", L"IDS_QUIZ_CONVERT_ERROR",
        L"IDS_QUIZ_ERROR_PUBLISHING"})
    EXPECT_TRUE(libi18n::HasTranslation(key)) << ui::ToWx(key);
  // Reset only now, because the key checks above use the free function HasTranslation, which gets
  // no translator as an argument. Left in place, the language would leak into later tests.
  libi18n::SetGlobalTranslator({});
}

}  // namespace
