#pragma once
// The toolkit view of the publish dialog's LMS page (template 34014). It keeps no logic: it
// forwards every edit to its controller and shows what the controller tells it.

#include <map>
#include <memory>
#include <string>

#include <wx/panel.h>

#include <customcontrols/hyperlink.h>
#include <publish/publish_lms.h>
#include <pyxtal_commons/dlg_translator.h>

namespace publish {

// The page over a view interface; the program uses it with IPublishLms only.
template <class TView>
class CPublishLms : public wxPanel, public TView {
public:
  // The controller is borrowed; the constructor makes itself the controller's view.
  CPublishLms(wxWindow* parent, IPublishControllerLms& controller, const pyxtal_commons::IDlgTranslator* translator);

  // Translates the page, splits the two row labels, binds the link and fills the page.
  void InitializePage();
  wxWindow* GetControlWindow(int id) const;
  const customcontrols::CHyperLink& BlackboardLink() const { return *link_; }

  void SetCourseTitle(const std::wstring& text) override;
  void SetLessonTitle(const std::wstring& text) override;
  void SetDescription(const std::wstring& text) override;
  void SetKeywords(const std::wstring& text) override;
  void SetCourseIdentifier(const std::wstring& text) override;
  void SetCourseCreator(const std::wstring& text) override;
  void FillCourseTypes(const std::vector<std::wstring>& texts) override;
  void FillEditions(const std::vector<std::wstring>& texts) override;
  void SelectCourseType(int value) override;
  void ShowCourseTypeList(bool show) override;
  void SelectEdition(int value) override;
  void ShowEditionList(bool show) override;
  void SetCourseTypeText(const std::wstring& text) override;
  void ShowCourseTypeText(bool show) override;
  void ShowScorm12Fields(bool show) override;
  void ShowScorm2004Fields(bool show) override;
  void ShowAiccFields(bool show) override;
  void ShowBlackboardLayout(bool flag) override;
  void FocusCourseTitle() override;
  void FocusLessonTitle() override;
  ui::HWND GetPageWindow() override;
  void SelectSuccessStatus(int value) override;
  void SelectFailureStatus(int value) override;

  virtual void ShowReportStatus(bool show);
  virtual void AttachReportGroup() {}

protected:
  std::map<int, wxWindow*> controls_;

private:
  void CreateControls();
  void ShowScormFields(bool show, bool report);
  void SetText(int id, const std::wstring& text);
  void OnText(wxCommandEvent& event);
  void OnChoice(wxCommandEvent& event);

  IPublishControllerLms& controller_;
  const pyxtal_commons::IDlgTranslator* translator_;
  std::wstring lessonLabel_, identifierLabel_, keywordsLabel_, creatorLabel_;
  std::shared_ptr<customcontrols::CHyperLink> link_;
  // Normal and Blackboard places of the description box, its label and the course group.
  std::map<int, wxRect> normal_, blackboard_;
  // Set while the page fills its own boxes, so those changes are not edits.
  bool filling_ = false;
};

extern template class CPublishLms<IPublishLms>;

class CPublishLmsLumbrel : public CPublishLms<IPublishLms> {
public:
  using CPublishLms::CPublishLms;
  void ShowReportStatus(bool show) override;
  void AttachReportGroup() override;

private:
  wxWindow* reportGroup_ = nullptr;
};

// The address of the page about the building block for Blackboard, with the product's
// identification added.
std::wstring BlackboardBuildingBlockUrl();

}  // namespace publish
