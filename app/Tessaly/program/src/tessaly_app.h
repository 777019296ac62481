#pragma once
// The program's toolkit application and its one composition root: it installs, once and in
// this order, the toolkit's UI layer and every window's views (update dialog, publishing's
// dialogs, the movie dialogs), then makes the application object with its recent-file list,
// dialogs and frame, and runs the start and the loop.

#include <memory>

#include <wx/app.h>

#include <editor/wx_flash_dialog_view.h>
#include <libupdate/update_dlg_view.h>
#include <publish/ftp_dialog_views.h>
#include <shell_app/automation_bus.h>
#include <shell_app/command_line.h>
#include <shell_app/lumbrel_app.h>
#include <shell_app/wx_recent_file_list.h>
#include <shell_app/wx_shell_dialogs.h>
#include <ui/wx_ui.h>

class CTessalyApp : public wxApp {
public:
  CTessalyApp(shell_app::CCommandLineInfo commandLine, shell_app::IAutomationBus& bus);
  ~CTessalyApp() override;

  bool OnInit() override;
  // The start, the loop and the exit status: 1 for a failed start, else the editor's quit code
  // (100 or more) or 0.
  int OnRun() override;
  int OnExit() override;
  // The automation server's start of the toolkit for a client's window, the bus served
  // already: OnInit and the application's automation start, after which OnRun only runs the
  // loop. Null when either fails.
  shell_app::CLumbrelApp* StartForAutomation();

private:
  class CLoop : public shell_app::IAppLoop {
  public:
    void ExitMainLoop() override;
  };

  shell_app::CCommandLineInfo commandLine_;
  shell_app::IAutomationBus& bus_;
  CLoop loop_;
  std::unique_ptr<ui::CWxUiLayer> ui_;
  // The windows of the dialogs the libraries run through their seams, installed for as long
  // as the toolkit runs: the update dialog, publishing's dialogs (publish, progress, FTP
  // accounts, online login, presets, the not-ready questions) and the dialogs whose content is
  // a movie (the dialog shell's dialogs, the previews).
  libupdate::CWxUpdateDialogViews updateViews_;
  std::unique_ptr<publish::CWxPublishDialogViewsInstaller> publishViews_;
  std::unique_ptr<CWxFlashDialogPlatform> movieDialogs_;
  std::unique_ptr<shell_app::CWxRecentFileList> recentFiles_;
  std::unique_ptr<shell_app::CWxShellDialogs> dialogs_;
  std::unique_ptr<shell_app::CLumbrelAppFree> app_;
  bool startedForAutomation_ = false;
};
