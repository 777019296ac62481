#pragma once
// The toolkit view of the publish dialog (template 319) over the rules of CPublishDlg: the
// header strip, the destination column, the notebook of pages, Publish and Cancel fitted to
// their texts, the page frame it paints, and in this edition the follow-us strip. It keeps no
// logic: events go to the rules, and the rules drive it through IPublishDlgView.

#include <map>
#include <memory>

#include <wx/notebook.h>

#include <publish/publish_dlg.h>
#include <pyxtal_commons/auto_align_controls.h>
#include <pyxtal_commons/auto_translate_dlg.h>
#include <pyxtal_commons/destination_panel_view.h>
#include <pyxtal_commons/header_panel_view.h>

class wxButton;

namespace customcontrols {
class CCustomButtonExView;
}

namespace publish {

class CPublishDlgView : public pyxtal_commons::CAutoTranslateDlg,
                        public pyxtal_commons::CAutoAlignControls,
                        public IPublishDlgView,
                        public ITabStrip,
                        public IPageHost {
public:
  // The controller outlives the view; freeEdition makes this edition's dialog. The translator
  // is borrowed (null translates nothing).
  CPublishDlgView(wxWindow* parent, IPublishController& controller, bool freeEdition,
                  const pyxtal_commons::IDlgTranslator* translator);
  ~CPublishDlgView() override;

  CPublishDlg& Rules() { return *rules_; }
  wxWindow* GetControlWindow(int id) const;
  wxNotebook* GetNotebook() const { return notebook_; }
  pyxtal_commons::CDestinationPanelView* GetDestinationPanel() const { return destinations_; }
  // A strip button of this edition (38070 to 38072), or null.
  customcontrols::CCustomButtonExView* GetStripButton(int id) const;
  // Where the strip's text and dashes are drawn, in client coordinates.
  const StripLayout& GetStripLayout() const { return strip_; }

  // IPublishDlgView.
  ui::HWND GetWindow() override;
  PublishColor GetButtonFaceColor() override;
  ITabStrip& GetTabStrip() override { return *this; }
  IPageHost& GetPageHost() override { return *this; }
  ui::HWND CreatePage(int page) override;
  void InvalidatePage(ui::HWND page) override;
  void SetHeaderText(const std::wstring& text) override;
  void AddDestinationButton(const std::wstring& title, int icon, int id) override;
  void SelectDestinationButton(int index) override;
  void EnableControl(int id, bool enable) override;
  void EndDialog(int result) override;

  // ITabStrip.
  bool InsertTab(int index, const std::wstring& title, ui::HWND page) override;
  void DeleteTab(int index) override;
  bool SelectTab(int index) override;
  int GetSelectedTab() const override;
  int GetTabCount() const override;

  // IPageHost.
  void ShowPage(ui::HWND page, bool show) override;
  bool IsFocusInContainer() override;
  void FocusFirstChild(ui::HWND page) override;
  void FocusContainer() override;

protected:
  ui::HWND GetAlignedControl(int id) override;
  pyxtal_commons::Rect GetAlignedControlRect(int id) override;
  void MoveAlignedControl(int id, const pyxtal_commons::Rect& rect) override;
  int HorizontalDialogUnitsToPixels(int units) override;

private:
  void CreateControls();
  void OnInitDialog() override;
  void SetUpDestinations();
  void CreateStrip();
  void OnButton(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnDestinationChanged(wxCommandEvent& event);
  void OnPageChanging(wxBookCtrlEvent& event);
  void OnPageChanged(wxBookCtrlEvent& event);
  void OnPaint(wxPaintEvent& event);
  // The edition's strip texts; origin is the drawing's top left in the dialog.
  void PaintStrip(wxDC& dc, const wxPoint& origin);

  const pyxtal_commons::IDlgTranslator* translator_;
  IPublishController& controller_;
  bool freeEdition_;
  std::map<int, wxWindow*> controls_;
  wxNotebook* notebook_ = nullptr;
  pyxtal_commons::CDestinationPanelView* destinations_ = nullptr;
  pyxtal_commons::CHeaderPanelView* header_ = nullptr;
  wxRect pageFrame_;
  std::map<int, customcontrols::CCustomButtonExView*> stripButtons_;
  StripLayout strip_{};
  // Notebook changes the rules make themselves send no notice back.
  int syncing_ = 0;
  std::unique_ptr<CPublishDlg> rules_;
};

}  // namespace publish
