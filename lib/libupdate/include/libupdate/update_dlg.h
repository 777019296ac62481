#pragma once
// The update dialog (35000) as plain rules over a view: what each status shows and hides,
// the layout of the version rows, the release-notes file. The toolkit view implements
// IUpdateDlgView and forwards its events here; tests use a fake view.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <customcontrols/geometry.h>
#include <kmtutils/resources.h>
#include <kmtutils/temporary_file.h>
#include <ui/owner_window.h>

#include "libupdate/preferences_dlg.h"
#include "libupdate/update_translator.h"

namespace pyxtal_commons {
class IDlgTranslator;
}

namespace libupdate {

class IMessagesUpdate;
class IUpdateDlgController;

// The controls of dialog 35000.
enum UpdateDlgControl : int {
  kUpdateActionButton = 1,  // IDOK
  kUpdateCancel = 2,        // IDCANCEL
  kUpdateInstalledVersion = 35001,
  kUpdateOfferedVersion = 35002,
  kUpdateBrowser = 35003,
  kUpdateInstalledLabel = 35006,
  kUpdateOfferedLabel = 35007,
  kUpdateTitle = 35009,
  kUpdateStatusLine = 35011,
  kUpdateNoUpdateLine = 35012,
  kUpdatePreferences = 35014,
};
constexpr int kUpdateDialogId = 35000;
// The client area that a major update's information page gets.
constexpr int kInformationPageWidth = 800;
constexpr int kInformationPageHeight = 525;

class IUpdateDlg {
public:
  virtual ~IUpdateDlg() = default;
  virtual void SetStatus(int status) = 0;
  virtual void SetCurrentVersion(const std::wstring& version) = 0;
  virtual void SetNewVersion(const std::wstring& version) = 0;
  // The UTF-8 HTML of a minor update's release notes.
  virtual void ShowReleaseNotes(const std::string& notes) = 0;
  // A URL or the release-notes file.
  virtual void ShowInformationPage(const std::wstring& target) = 0;
  virtual void SetIntervalChoices(const std::vector<std::wstring>& choices) = 0;
  virtual void SetSelectedInterval(int choice) = 0;
  // Ends the dialog with the end code 1.
  virtual void Close() = 0;
};

// What the rules ask of the window. Rectangles are in client pixels.
class IUpdateDlgView {
public:
  virtual ~IUpdateDlgView() = default;
  virtual void ShowControl(int id, bool show) = 0;
  virtual void SetControlText(int id, const std::wstring& text) = 0;
  virtual std::wstring GetControlText(int id) const = 0;
  virtual customcontrols::Rect GetControlRect(int id) const = 0;
  virtual void MoveControl(int id, const customcontrols::Rect& rect) = 0;
  // The width of the text in the control's font.
  virtual int GetTextWidth(int id, const std::wstring& text) const = 0;
  // Gives the window this client size and centres it over its owner again.
  virtual void SetClientSize(int width, int height) = 0;
  virtual customcontrols::Rect GetClientRect() const = 0;
  // The page view shows the local file: scripts off, nothing fetched.
  virtual void ShowPageFile(const std::wstring& path) = 0;
  // The page view offers the https link, opened in the desktop's browser when followed.
  virtual void ShowPageLink(const std::wstring& url) = 0;
  virtual void EndDialog(int code) = 0;
  // Runs the preferences dialog modally over this one.
  virtual void RunPreferences(CPreferencesDlg& preferences) = 0;
};

class CUpdateDlg : public IUpdateDlg {
public:
  // Builds its preferences dialog and calls SetDialog on the controller with itself.
  CUpdateDlg(IUpdateDlgController* controller, pyxtal_commons::IDlgTranslator* translator, IMessagesUpdate* messages,
             std::optional<kmtutils::ResourceName> icon);
  ~CUpdateDlg() override;
  CUpdateDlg(const CUpdateDlg&) = delete;
  CUpdateDlg& operator=(const CUpdateDlg&) = delete;

  // Runs the dialog modally over the parent through the installed views (update_dialog_views.h)
  // and returns its end code: 1 after the action, 2 when cancelled or closed, or when no views
  // are installed.
  int DoModal(ui::HWND parent);

  // The view, from its creation to its destruction. Detaching releases the notes file.
  void Attach(IUpdateDlgView* view) { view_ = view; }
  void Detach();
  // After the view's controls are made and translated.
  void OnInitDialog();
  // A button of the dialog: the action button, Cancel (or the close box) or Preferences.
  void OnCommand(int id);

  void SetStatus(int status) override;
  void SetCurrentVersion(const std::wstring& version) override;
  void SetNewVersion(const std::wstring& version) override;
  void ShowReleaseNotes(const std::string& notes) override;
  void ShowInformationPage(const std::wstring& target) override;
  void SetIntervalChoices(const std::vector<std::wstring>& choices) override;
  void SetSelectedInterval(int choice) override;
  void Close() override;

  const pyxtal_commons::IDlgTranslator* GetTranslator() const { return &translator_; }
  const std::optional<kmtutils::ResourceName>& GetIcon() const { return icon_; }
  CPreferencesDlg& GetPreferences() { return preferences_; }
  int GetLastStatus() const { return lastStatus_; }
  // The release-notes file now held, or empty.
  std::wstring GetNotesPath() const;

private:
  void Show(int id, bool show);
  void Text(int id, const std::wstring& text);
  void LayoutVersionRows();
  void MoveToTop(int id, int top);

  IUpdateDlgController* controller_;
  IMessagesUpdate* messages_;
  CUpdateTranslator translator_;
  std::optional<kmtutils::ResourceName> icon_;
  IUpdateDlgView* view_ = nullptr;
  std::unique_ptr<kmtutils::CTemporaryFile> notes_;
  int lastStatus_ = 0;
  CPreferencesDlg preferences_;
};

// An https URL (scheme compared without regard to case) with a host.
bool IsHttpsUrl(const std::wstring& url);

}  // namespace libupdate
