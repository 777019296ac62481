#pragma once
// The toolkit view of the publish dialog's General page (template 20061) and the filtering
// edit box of its width, height and frame-rate fields. The page keeps no logic: it forwards
// every edit to its controller and shows what the controller tells it.

#include <map>
#include <span>

#include <wx/panel.h>
#include <wx/textctrl.h>

#include <customcontrols/filtered_edit_view.h>
#include <publish/filter_edit.h>
#include <publish/publish_general.h>
#include <pyxtal_commons/dlg_translator.h>
#include <pyxtal_commons/pyxtal_picture.h>

class wxButton;
class wxChoice;
class wxComboBox;

namespace publish {

// Sent to the parent when Enter or Escape is pressed in a CFilterEdit: the event's int is
// kFilterEditEnter or kFilterEditEscape, its id the box's.
wxDECLARE_EVENT(EVT_FILTER_EDIT_KEY, wxCommandEvent);

// A text box whose typed, pasted and set texts go through CFilterEditRules.
class CFilterEdit : public wxTextCtrl {
public:
  CFilterEdit(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
  CFilterEditRules& Rules() { return rules_; }
  // The length limit, in characters, where the focus may jump on.
  void SetLimit(int limit);
  // Sets the text when the rules take it; false, after a beep, when they refuse it.
  bool SetFilteredText(const wxString& text);

private:
  void OnChar(wxKeyEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnPaste(wxClipboardTextEvent& event);
  bool CaretAtLimit() const;

  CFilterEditRules rules_;
  int limit_ = 0;
};

class CPublishGeneral : public wxPanel, public IPublishGeneral {
public:
  // The controller is borrowed; the constructor makes itself the controller's view. The
  // translator too (null translates nothing). Call Initialize once the page is placed.
  CPublishGeneral(wxWindow* parent, IPublishControllerGeneral& controller,
                  const pyxtal_commons::IDlgTranslator* translator, int templateId = 1501);

  // Translates the page, lays out its buttons, adds the tooltips and fills it.
  void InitializePage();
  int GetTemplateId() const { return templateId_; }
  wxWindow* GetControlWindow(int id) const;

  void SetOutputFolderText(const std::wstring& text) override;
  void SelectWebType(int kind) override;
  void FillFtpAccounts(const std::vector<std::wstring>& texts) override;
  void FillRecentFolders(const std::vector<std::wstring>& texts) override;
  void FillMailRecipients(const std::vector<std::wstring>& texts) override;
  void SetDestinationLabel(const std::wstring& text) override;
  void ShowFolderRow(bool show) override;
  void ShowFtpRow(bool show) override;
  void ShowMailRow(bool show) override;
  void ShowWebFields(bool show) override;
  void ShowOnlineFields(bool show) override;
  void SetFileName(const std::wstring& text) override;
  void SetQuizTitle(const std::wstring& text) override;
  void EnableFileName(bool enable) override;
  void SetAccountText(const std::wstring& text) override;
  void SetTags(const std::wstring& text) override;
  void SetDescription(const std::wstring& text) override;
  void CheckGenerateHtml(bool check) override;
  void SelectXhtml(bool xhtml) override;
  void CheckGenerateExe(bool check) override;
  void CheckZipFiles(bool check) override;
  void EnableGenerateHtml(bool enable) override;
  void EnableHtmlKind(bool enable) override;
  void EnableGenerateExe(bool enable) override;
  void EnableZipFiles(bool enable) override;
  void EnableAutoSize(bool enable) override;
  void ShowBackgroundColor(std::uint32_t color) override;
  void SetMovieWidth(int width) override;
  void SetMovieHeight(int height) override;
  void CheckAutoSize(bool check) override;
  void SetFrameRate(int frameRate) override;
  void FocusMovieWidth() override;
  void FocusMovieHeight() override;
  void FocusFrameRate() override;
  void FocusFileName() override;
  void FocusOutputFolder() override;
  void FocusFtpAccounts() override;
  void FillFlashVersions(const std::vector<std::wstring>& texts) override;
  void SelectFlashVersion(int index) override;
  ui::HWND GetPageWindow() override;
  void ShowCorrectAnswersBox(bool show) override;
  void EnableCorrectAnswersBox(bool enable) override;
  void CheckCorrectAnswersBox(bool check) override;
  void ShowWebTypeButtons(bool show, bool withFirst) override;
  void ShowOutputOptions(bool show, bool backgroundFollows) override;

private:
  void CreateControls();
  void LayOutButtons();
  // Controls by id; the panel's own Show and Enable stay reachable beside them.
  using wxPanel::Enable;
  using wxPanel::Show;
  void Show(std::span<const int> ids, bool show);
  void Show(std::initializer_list<int> ids, bool show) { Show(std::span<const int>(ids.begin(), ids.size()), show); }
  void Enable(std::initializer_list<int> ids, bool enable);
  void Check(int id, bool check);
  void Focus(int id);
  void WriteTagsBox(const std::wstring& text);
  void UpdateTagsColour();
  void OnText(wxCommandEvent& event);
  void OnCombo(wxCommandEvent& event);
  void OnComboDropDown(wxCommandEvent& event);
  void OnRadio(wxCommandEvent& event);
  void OnCheck(wxCommandEvent& event);
  void OnButton(wxCommandEvent& event);
  void OnSwatchClick(wxMouseEvent& event);
  void OnTagsFocus(wxFocusEvent& event);
  void OnTagsKillFocus(wxFocusEvent& event);

  IPublishControllerGeneral& controller_;
  const pyxtal_commons::IDlgTranslator* translator_;
  int templateId_;
  std::map<int, wxWindow*> controls_;
  CFilterEdit* width_ = nullptr;
  CFilterEdit* height_ = nullptr;
  CFilterEdit* frameRate_ = nullptr;
  customcontrols::CFilteredEditView* fileName_ = nullptr;
  pyxtal_commons::CPyxtalPicture* swatch_ = nullptr;
  CTagsHint tagsHint_;
};

// This edition's page: template 20061.
class CPublishGeneralFree : public CPublishGeneral {
public:
  CPublishGeneralFree(wxWindow* parent, IPublishControllerGeneral& controller,
                      const pyxtal_commons::IDlgTranslator* translator)
      : CPublishGeneral(parent, controller, translator, kPublishGeneralTemplate)
  {
  }
};

}  // namespace publish
