#pragma once
// The toolkit views of the progress dialog (1001) and of the incorrect-questions warning
// (2078). Each lays out its controls in dialog units, forwards its events to the rules and
// does what they answer.

#include <map>

#include <publish/progress_dialog.h>
#include <publish/warning_incorrect_questions_dialog.h>
#include <pyxtal_commons/auto_translate_dlg.h>

namespace publish {

class CProgressDlgView : public pyxtal_commons::CAutoTranslateDlg, public IProgressDlgView {
public:
  // The rules are borrowed; the translator too (null translates nothing).
  CProgressDlgView(wxWindow* parent, CProgressDlg& rules, const pyxtal_commons::IDlgTranslator* translator);
  ~CProgressDlgView() override;

  wxWindow* GetControlWindow(int id) const;

  ui::HWND GetWindow() override;
  void CentreOnDesktop() override;
  std::wstring GetControlText(int id) override;
  void SetControlText(int id, const std::wstring& text) override;
  void SetBarRange(int id, int maximum) override;
  void SetBarPosition(int id, int position) override;
  void ShowControl(int id, bool show) override;
  void EnableControl(int id, bool enable) override;
  void EndDialog(int code) override;

private:
  void OnInitDialog() override;
  void OnShow(wxShowEvent& event);
  void OnButton(wxCommandEvent& event);
  void OnCloseWindow(wxCloseEvent& event);

  CProgressDlg& rules_;
  std::map<int, wxWindow*> controls_;
};

class CWarningIncorrectQuestionsDlgView : public pyxtal_commons::CAutoTranslateDlg,
                                          public IWarningIncorrectQuestionsView {
public:
  CWarningIncorrectQuestionsDlgView(wxWindow* parent, CWarningIncorrectQuestionsDialog& rules,
                                    const pyxtal_commons::IDlgTranslator* translator);

  wxWindow* GetControlWindow(int id) const;

  void ShowWarningIcon(int id) override;
  void SetControlText(int id, const std::wstring& text) override;
  void EndDialog(int code) override;

private:
  void OnInitDialog() override;
  void OnButton(wxCommandEvent& event);
  void OnCloseWindow(wxCloseEvent& event);

  CWarningIncorrectQuestionsDialog& rules_;
  std::map<int, wxWindow*> controls_;
};

// Run modally over the parent (the active window when null) with the program's translator.
int RunProgressDlgView(ui::HWND parent, CProgressDlg& dialog);
int RunWarningIncorrectQuestionsDlgView(ui::HWND parent, CWarningIncorrectQuestionsDialog& dialog);

}  // namespace publish
