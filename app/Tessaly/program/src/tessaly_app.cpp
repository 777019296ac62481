#include "tessaly_app.h"

#include <moviehost/movie_host.h>
#include <publish/path_settings.h>

#include "main_frame.h"

CTessalyApp::CTessalyApp(shell_app::CCommandLineInfo commandLine, shell_app::IAutomationBus& bus)
    : commandLine_(std::move(commandLine)), bus_(bus)
{
}

CTessalyApp::~CTessalyApp() = default;

bool CTessalyApp::OnInit()
{
  // The toolkit's own command-line parsing is not used: the program's switches are its own.
  ui_ = std::make_unique<ui::CWxUiLayer>();
  const std::filesystem::path installFolder = publish::GetPathSettingsInstance().GetInstallationFolder();
  libupdate::SetUpdateDialogViews(&updateViews_);
  publishViews_ = std::make_unique<publish::CWxPublishDialogViewsInstaller>();
  movieDialogs_ = std::make_unique<CWxFlashDialogPlatform>(installFolder / "moviehost");
  SetFlashDialogPlatform(movieDialogs_.get());
  // Closing the window does not end an automation process while clients hold its objects;
  // the application ends the loop itself.
  SetExitOnFrameDelete(false);
  recentFiles_ = std::make_unique<shell_app::CWxRecentFileList>(shell_app::GetPreferencesKey());
  dialogs_ = std::make_unique<shell_app::CWxShellDialogs>(installFolder);
  dialogs_->SetSettingsSource([this] { return app_ ? app_->GetSettings() : nullptr; });
  app_ = std::make_unique<shell_app::CLumbrelAppFree>(loop_, bus_, *recentFiles_, *dialogs_, [this, installFolder] {
    return MakeMainFrame(*app_, *dialogs_, installFolder);
  });
  return true;
}

int CTessalyApp::OnRun()
{
  if (startedForAutomation_) {
    wxApp::OnRun();
    return app_->ExitInstance();
  }
  // The editor page, and the quick start after it when no quiz is named, each open a web view
  // whose web process takes long to start: both start while the media server's check waits on
  // that server, once the checks that need no other process have passed.
  app_->SetWorkBesideComponentCheck([quickStart = commandLine_.fileName.empty()] {
    moviehost::PrepareMovieHost();
    if (quickStart) moviehost::PrepareMovieHost();
  });
  return shell_app::RunApplication(*app_, commandLine_, [this] { wxApp::OnRun(); });
}

shell_app::CLumbrelApp* CTessalyApp::StartForAutomation()
{
  if (!CallOnInit() || !app_ || !app_->InitInstance(commandLine_)) return nullptr;
  startedForAutomation_ = true;
  return app_.get();
}

int CTessalyApp::OnExit()
{
  app_.reset();
  moviehost::ReleasePreparedMovieHosts();
  dialogs_.reset();
  recentFiles_.reset();
  SetFlashDialogPlatform(nullptr);
  movieDialogs_.reset();
  publishViews_.reset();
  libupdate::SetUpdateDialogViews(nullptr);
  ui_.reset();
  return wxApp::OnExit();
}

void CTessalyApp::CLoop::ExitMainLoop()
{
  if (wxTheApp != nullptr) wxTheApp->ExitMainLoop();
}
