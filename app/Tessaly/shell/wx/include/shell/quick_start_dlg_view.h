#pragma once
// The quick-start page's window: a child of the main window's view, filled by a movie host
// that plays the installed start page. It owns the dialog and frees it with itself.

#include <wx/panel.h>

#include <filesystem>
#include <memory>

#include <moviehost/movie_host.h>

#include "shell/quick_start_dlg.h"

class CQuickStartDlgView : public wxPanel, public IQuickStartDlgView {
public:
  // Makes the window (template 2001's size until the page asks for its own), hidden unless
  // `shown`, and loads the page; null when it could not, and then the application's loop has
  // been asked to end.
  static CQuickStartDlgView* Create(wxWindow* parent, std::unique_ptr<CQuickStartDlg> dialog,
                                    const std::filesystem::path& hostFolder, bool shown);
  ~CQuickStartDlgView() override;

  CQuickStartDlg& Dialog() { return *dialog_; }
  moviehost::CMovieHost* Host() const { return host_; }

  ui::HWND GetWindow() const override;
  libflashplayer::IFlashControlSite* GetControlSite() override { return host_; }
  void ResizeClient(int width, int height) override;
  void CentreInParent() override;
  void HideWindow() override { Hide(); }
  bool Exists() const override { return !destroying_; }
  void DestroyWindow() override;
  void PostQuit(int code) override;

private:
  CQuickStartDlgView(wxWindow* parent, std::unique_ptr<CQuickStartDlg> dialog, const std::filesystem::path& hostFolder);

  std::unique_ptr<CQuickStartDlg> dialog_;
  moviehost::CMovieHost* host_ = nullptr;
  bool destroying_ = false;
};
