#pragma once
// The toolkit views of the update dialog (35000) and the preferences dialog (35013). Each
// lays out its controls from the dialog's resource table in dialog units, forwards its events
// to the rules of libupdate and does what they answer. CWxUpdateDialogViews is what the
// program installs (SetUpdateDialogViews) once its toolkit runs.

#include <wx/html/htmlwin.h>

#include <map>
#include <optional>
#include <string>

#include <customcontrols/ax_window_ex_view.h>
#include <pyxtal_commons/auto_translate_dlg.h>

#include "libupdate/preferences_dlg.h"
#include "libupdate/update_dialog_views.h"
#include "libupdate/update_dlg.h"

namespace libupdate {

// The toolkit's id of a dialog or control id: IDOK and IDCANCEL are its OK and Cancel, and
// ids above the toolkit's range (35000 and up) are moved down into it by 20000.
int ToWxWindowId(int id);

// The frame colour of the page view.
constexpr customcontrols::COLORREF kPageFrameColor = 0x889291;  // RGB(145, 146, 136)

// Release notes and the link to an information page. It runs no scripts and fetches nothing
// (images and frames included); a followed link opens in the desktop's browser when it is
// https, and not at all otherwise.
class CPageView : public wxHtmlWindow {
public:
  CPageView(wxWindow* parent, wxWindowID id);
  // The notes file's UTF-8 HTML; false when it cannot be read.
  bool ShowFile(const std::wstring& path);
  void ShowLink(const std::wstring& url);

private:
  wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType type, const wxString& url, wxString* redirect) const override;
  void OnLinkClicked(const wxHtmlLinkInfo& link) override;
};

// A dialog view's controls by their dialog ids, and what the rules ask of them; an unknown id
// reads as empty and ignores changes.
class CDialogControls {
public:
  void Add(int id, wxWindow* control) { controls_[id] = control; }
  wxWindow* Get(int id) const;
  std::wstring GetText(int id) const;
  void SetText(int id, const std::wstring& text);
  customcontrols::Rect GetRect(int id) const;
  void Move(int id, const customcontrols::Rect& rect);
  // In the control's own font.
  int GetTextWidth(int id, const std::wstring& text) const;

private:
  std::map<int, wxWindow*> controls_;
};

class CUpdateDlgView : public pyxtal_commons::CAutoTranslateDlg, public IUpdateDlgView {
public:
  CUpdateDlgView(wxWindow* parent, CUpdateDlg& rules);
  ~CUpdateDlgView() override;

  void ShowControl(int id, bool show) override;
  void SetControlText(int id, const std::wstring& text) override;
  std::wstring GetControlText(int id) const override;
  customcontrols::Rect GetControlRect(int id) const override;
  void MoveControl(int id, const customcontrols::Rect& rect) override;
  int GetTextWidth(int id, const std::wstring& text) const override;
  void SetClientSize(int width, int height) override;
  customcontrols::Rect GetClientRect() const override;
  void ShowPageFile(const std::wstring& path) override;
  void ShowPageLink(const std::wstring& url) override;
  void EndDialog(int code) override;
  void RunPreferences(CPreferencesDlg& preferences) override;

  // The control of a dialog id (1 and 2 are the action and Cancel buttons); null for others.
  wxWindow* GetControl(int id) const;
  CPageView* GetPage() const { return page_; }
  customcontrols::CAxWindowExView* GetPageHost() const { return pageHost_; }

  // Without the notes page the dialog holds a few lines only: it is made as high as they
  // need, its buttons right under them, instead of keeping the page's room empty. With the
  // page it has its template's size again. Runs once the rules' changes of a state are done.
  void FitToContent();

private:
  void OnInitDialog() override;
  void OnButton(wxCommandEvent& event);
  void OnCloseWindow(wxCloseEvent& event);
  void FitLater();
  // The height the text needs in the control's width and font, wrapped at its words.
  int TextHeight(int id) const;

  CUpdateDlg& rules_;
  CDialogControls controls_;
  customcontrols::CAxWindowExView* pageHost_ = nullptr;
  CPageView* page_ = nullptr;
  // The template's places of the controls that the fitting moves, and its client size.
  std::map<int, wxRect> templateRects_;
  wxSize templateClient_;
  // The client size the fitting gave; none while the template's holds.
  std::optional<wxSize> fittedClient_;
  bool fitPending_ = false;
};

class CPreferencesDlgView : public pyxtal_commons::CAutoTranslateDlg, public IPreferencesDlgView {
public:
  CPreferencesDlgView(wxWindow* parent, CPreferencesDlg& rules);
  ~CPreferencesDlgView() override;

  void SetChoices(const std::vector<std::wstring>& choices) override;
  void SelectChoice(int choice) override;
  std::wstring GetControlText(int id) const override;
  customcontrols::Rect GetControlRect(int id) const override;
  void MoveControl(int id, const customcontrols::Rect& rect) override;
  int GetTextWidth(int id, const std::wstring& text) const override;
  void EndDialog(int code) override;

  wxWindow* GetControl(int id) const;

private:
  void OnInitDialog() override;
  void OnButton(wxCommandEvent& event);
  void OnChoice(wxCommandEvent& event);
  void OnCloseWindow(wxCloseEvent& event);

  CPreferencesDlg& rules_;
  CDialogControls controls_;
};

class CWxUpdateDialogViews : public IUpdateDialogViews {
public:
  int RunUpdateDialog(ui::HWND parent, CUpdateDlg& dialog) override;
};

// The dialog's fonts: the desktop's dialog font (where the system asks for "Segoe UI"), and
// its medium-weight copy 1.4 times as high for the title and status lines.
wxFont GetDialogFont();
wxFont GetEmphasisFont();

}  // namespace libupdate
