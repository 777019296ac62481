#pragma once
// The toolkit view of the question video preview (dialog 208): Play and Pause in one place,
// the position slider, Close, and the black panel the video is letterboxed in.

#include <wx/panel.h>
#include <wx/slider.h>

#include <map>

#include <pyxtal_commons/auto_translate_dlg.h>

#include "shell/question_video_preview_dlg.h"

class CQuestionVideoPreviewDlgView : public pyxtal_commons::CAutoTranslateDlg, public IQuestionVideoPreviewDlgView {
public:
  CQuestionVideoPreviewDlgView(wxWindow* parent, CQuestionVideoPreviewDlg& rules,
                               const pyxtal_commons::IDlgTranslator* translator);
  // Releases the player while its control still exists.
  ~CQuestionVideoPreviewDlgView() override;

  ui::HWND GetWindow() const override;
  ui::HWND GetVideoHost() const override;
  void ShowControl(int id, bool show) override;
  void SetSliderRange(int minimum, int maximum) override;
  void SetSliderPosition(int position) override;
  int GetSliderPosition() const override;
  void CentreOnOwner() override;
  void EndDialog(int code) override;

  // The control of a dialog id (208 to 211, and 2 for Close); null for others.
  wxWindow* GetControl(int id) const;

private:
  void OnInitDialog() override;
  void OnButton(wxCommandEvent& event);
  void OnScroll(wxScrollEvent& event);
  void OnCloseWindow(wxCloseEvent& event);
  void OnCharHook(wxKeyEvent& event);
  // The keyboard on the shown one of Pause and Play (else Close).
  void FocusShownButton();
  bool HasFocusedShownControl() const;

  CQuestionVideoPreviewDlg& rules_;
  std::map<int, wxWindow*> controls_;
  wxSlider* slider_ = nullptr;
  wxPanel* host_ = nullptr;
};

// Runs the dialog modally over owner for a video inside the quiz's work folder; answers 2.
int RunQuestionVideoPreviewDlg(ui::HWND owner, const std::filesystem::path& videoPath,
                               const std::filesystem::path& workFolder,
                               const pyxtal_commons::IDlgTranslator* translator);
