#pragma once
// The toolkit view of the publish dialog's Compression page (template 2080) and of the dialog
// that names a new preset (template 38010). Both keep no logic of their own.

#include <map>

#include <wx/panel.h>

#include <publish/publish_compression.h>
#include <ui/owner_window.h>
#include <pyxtal_commons/auto_translate_dlg.h>
#include <pyxtal_commons/dlg_translator.h>

namespace publish {

class CPublishCompression : public wxPanel, public IPublishCompression {
public:
  // The controller is borrowed; the constructor makes itself the controller's view.
  CPublishCompression(wxWindow* parent, IPublishControllerCompression& controller,
                      const pyxtal_commons::IDlgTranslator* translator);

  // Translates the page, lays out the preset row, adds the tooltips and fills it.
  void InitializePage();
  wxWindow* GetControlWindow(int id) const;

  void SetAudioControlsDisabled(bool disabled) override;
  void SetImageCompressionType(int type) override;
  void FillPresets(const std::vector<std::wstring>& names) override;
  void SelectPreset(int data) override;
  void SetImageQualityText(const std::wstring& text) override;
  void SetAudioText(const std::wstring& text) override;
  void SetVideoText(const std::wstring& text) override;
  void SetImageQualityRange(int minimum, int maximum) override;
  void SetAudioRange(int minimum, int maximum) override;
  void SetVideoRange(int minimum, int maximum) override;
  void SetImageQualityPosition(int position) override;
  void SetAudioPosition(int position) override;
  void SetVideoPosition(int position) override;

private:
  void CreateControls();
  void LayOutPresetRow();
  void SetRange(int id, int minimum, int maximum);
  void SetPosition(int id, int position);
  // A control's label; the panel's own stays reachable beside it.
  using wxPanel::SetLabel;
  void SetLabel(int id, const std::wstring& text);
  void OnRadio(wxCommandEvent& event);
  void OnSlider(wxCommandEvent& event);
  void OnPreset(wxCommandEvent& event);
  void OnSavePreset(wxCommandEvent& event);

  IPublishControllerCompression& controller_;
  const pyxtal_commons::IDlgTranslator* translator_;
  std::map<int, wxWindow*> controls_;
};

class CSavePresetDlgView : public pyxtal_commons::CAutoTranslateDlg {
public:
  CSavePresetDlgView(wxWindow* parent, CSavePresetDlg& rules, const pyxtal_commons::IDlgTranslator* translator);
  wxWindow* GetControlWindow(int id) const;

private:
  void OnInitDialog() override;
  void OnText(wxCommandEvent& event);
  void OnButton(wxCommandEvent& event);

  CSavePresetDlg& rules_;
  std::map<int, wxWindow*> controls_;
};

// Runs the name dialog modally over the owner (the active window when null): 1 OK, 2 Cancel.
int RunSavePresetDlgView(ui::HWND parent, CSavePresetDlg& dialog);

}  // namespace publish
