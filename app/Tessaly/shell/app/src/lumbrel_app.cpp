#include "shell_app/lumbrel_app.h"

#include <filesystem>
#include <future>
#include <iostream>
#include <stdexcept>
#include <utility>

#include <automation/core.h>
#include <automation/status.h>
#include <kmtutils/desktop_opener.h>
#include <kmtutils/file_dialogs.h>
#include <kmtutils/paths.h>
#include <kmtutils/product_registry.h>
#include <kmtutils/product_web_settings.h>
#include <kmtutils/string_resources.h>
#include <kmtutils/unicode.h>
#include <libLumbrel/schema_factories.h>
#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <libswfdom/Xml2SwfConverter.h>
#include <mainframe/product_name.h>
#include <publish/path_settings.h>
#include <pyxtal_commons/message_boxes.h>
#include <pyxtal_commons/message_catalogues.h>
#include <shell/component_checks.h>
#include <ui/message_box.h>
#include <velloc_adapter/registered_engine.h>
#include <win32/constants.h>

namespace shell_app {
namespace {

namespace fs = std::filesystem;

std::wstring DisplayName() { return mainframe::GetProductName(kmtutils::kEditionProductType); }

// The one line a failed start leaves for whoever started the program, and the reason a
// client's ShowDialog answers with.
void ReportFailure(const std::string& reason)
{
  std::cerr << "tessaly: " << reason << '\n';
  automation::SetErrorInfo(automation::ErrorKind::Fail, kmtutils::DecodeUtf8(reason));
}

}  // namespace

CLumbrelApp::CLumbrelApp(IAppLoop& loop, IAutomationBus& bus, IRecentFileList& recentFiles, IShellDialogs& dialogs)
    : loop_(loop),
      bus_(bus),
      recentFiles_(recentFiles),
      dialogs_(dialogs),
      services_(
          dialogs, [this] { return WorkFolder(); }, [this](const std::vector<std::wstring>& paths) { AddRecentFiles(paths); })
{
  automation::SetEditorApplication(this);
  automation::CLumbrelModuleFree::Instance().SetLastUnlockCallback([this] { OnLastUnlock(); });
  services_.SetQuickStartHandler([this](const QuickStartChoice& choice) {
    if (frame_) frame_->OnQuickStartClosed(choice);
  });
}

CLumbrelApp::~CLumbrelApp()
{
  automation::CLumbrelModuleFree::Instance().SetLastUnlockCallback({});
  automation::SetEditorApplication(nullptr);
  if (fileDialogFoldersInstalled_ && kmtutils::GetFileDialogFolders() == &fileDialogFolders_)
    kmtutils::InstallFileDialogFolders(nullptr);
  pyxtal_commons::SetMessagesCommon(nullptr);
  pyxtal_commons::SetMessagesLms(nullptr);
  pyxtal_commons::SetMessagesOnline(nullptr);
  template_.reset();
  frame_.reset();
  retiredFrame_.reset();
  editorDialog_.reset();
}

bool CLumbrelApp::InitInstance(const CCommandLineInfo& commandLine)
{
  if (!commandLine.fileName.empty()) SetFileToOpen(commandLine.fileName);
  switch (commandLine.command) {
    case ECommand::Register:
    case ECommand::Unregister:
      // The program handles registration before the toolkit starts; nothing runs here.
      return false;
    case ECommand::Automation:
      if (!bus_.RegisterClassObjects()) return false;
      classObjectsRegistered_ = true;
      standalone_ = false;
      userControl_ = false;
      try {
        RegisterXmlSchemas();
      } catch (const std::exception& error) {
        // Without its schemas the server could only fail its clients later.
        ReportFailure(std::string("the embedded schemas cannot be registered: ") + error.what());
        return false;
      }
      return true;
    case ECommand::Start:
      break;
  }
  standalone_ = true;
  userControl_ = true;
  return InitInteractiveInstance();
}

bool CLumbrelApp::InitInteractiveInstance()
{
  if (RunInteractiveSteps()) return true;
  AbandonStart();
  return false;
}

bool CLumbrelApp::RunInteractiveSteps()
{
  // 1. The installation folder.
  const std::wstring installFolder = publish::GetPathSettingsInstance().GetInstallationFolder();
  std::error_code error;
  if (installFolder.empty() || !fs::is_directory(fs::path(installFolder), error)) {
    ShowInstallationError("the machine hive names no installation folder");
    return false;
  }
  // 2-3. The engine's path is kept even when the engine is missing.
  const std::wstring engine = kmtutils::AddTrailingSlash(installFolder) + L"Velloc/libvelloc.so";
  libswfdom::CXml2SwfParamsSingleton::Instance().VellocDllPath = engine;
  if (!fs::is_regular_file(fs::path(engine), error) || !velloc_adapter::IsRegisteredEngine(engine)) {
    ShowInstallationError("the SWF engine is missing or is not the registered one");
    return false;
  }
  // 4. The language file.
  if (!LoadLanguage(installFolder)) {
    ShowInstallationError("the language file cannot be loaded");
    return false;
  }
  // 5. One settings object for the process, even when a client asks for the window again.
  if (!settings_) {
    settings_ = CreateSettings();
    if (!settings_) {
      ReportFailure("the settings cannot be made");
      return false;
    }
  }
  settings_->Load();
  // 6. Captions and catalogues of the shared message boxes.
  pyxtal_commons::SetMessageCaption(DisplayName());
  pyxtal_commons::SetMessagesCommon(&messagesCommon_);
  pyxtal_commons::SetMessagesLms(&messagesLms_);
  pyxtal_commons::SetMessagesOnline(&messagesOnline_);
  // The open and save dialogs start in the folder last used, else the quiz folder, never in
  // the folder the program happened to be started from.
  kmtutils::InstallFileDialogFolders(&fileDialogFolders_);
  fileDialogFoldersInstalled_ = true;
  // 7. The schemas.
  try {
    RegisterXmlSchemas();
  } catch (const std::exception& failure) {
    ShowInstallationError((std::string("the embedded schemas cannot be registered: ") + failure.what()).c_str());
    return false;
  }
  // 8. The movie host stands in for the Flash control.
  if (!IsFlashPlayerAvailable(kRequiredFlashVersion)) {
    ReportFailure("the movie host is not installed");
    if (pyxtal_commons::AskComponentCheckFlashLaunch(nullptr, DisplayName(), kRequiredFlashVersion) == win32::IDYES)
      kmtutils::OpenWithDesktop(kmtutils::GetProductWebSettings().flash_download_page, nullptr);
    return false;
  }
  // 9. The media conversion server.
  if (!CheckRequiredComponents()) return false;
  // 10. The EditorDialog of an interactive start; a client's start brings its own.
  if (!editorDialog_) {
    std::shared_ptr<automation::CEditorDialog> dialog;
    if (automation::CEditorDialog::Create(dialog) != automation::Status::Ok || !dialog) {
      ReportFailure("the editor's automation object cannot be made (are the skins installed?)");
      return false;
    }
    editorDialog_ = std::move(dialog);
  }
  // 11-12. The titles: a client's own win over the defaults.
  std::wstring title;
  std::wstring previewTitle;
  editorDialog_->GetTitle(title);
  editorDialog_->GetPreviewTitle(previewTitle);
  if (title.empty()) {
    title = DisplayName();
    editorDialog_->PutTitle(title);
  }
  if (previewTitle.empty()) {
    previewTitle = libi18n::TranslateString(L"IDC_LUMBREL_PREVIEW_TITLE");
    editorDialog_->PutPreviewTitle(previewTitle);
  }
  info_.SetTitles(title, previewTitle);
  info_.SetStandaloneMode(standalone_);
  // 13-14. The frame and what its editor window starts from.
  frame_ = CreateMainFrame();
  if (!frame_) {
    ReportFailure("the main frame cannot be made");
    return false;
  }
  frame_->SetListener(this);
  frame_->SetStandaloneMode(standalone_);
  // The window works on the core of the dialog it is shown for, which that dialog keeps
  // alive: the newest dialog's may be released while the window is open.
  std::shared_ptr<automation::CCore> core;
  editorDialog_->GetCore(core);
  if (!core) {
    ReportFailure("the editor's automation object has no core");
    return false;
  }
  editorCore_ = core;
  editorCore_->SetEditorOpen(true);
  CEditorContext context;
  context.settings = settings_.get();
  context.editorDialog = editorDialog_.get();
  context.info = &info_;
  context.core = &core->GetLumbrelCore();
  context.services = &services_;
  context.fileToOpen = info_.GetQuizFile();
  frame_->SetEditorDialogContext(context);
  // 15. The door of the recent-file entries.
  template_ = std::make_unique<CQuizDocTemplate>(frame_->GetChildView());
  // 16. The window, with its child view and editor window.
  if (!frame_->LoadFrame()) {
    ReportFailure("the main window cannot be made");
    return false;
  }
  // The editor window reports a start it could not make with a code of 100 or more, which
  // is then the program's exit status.
  if (const int result = info_.GetResult(); result >= kEditorQuitCode) {
    ReportFailure("the editor window cannot start (code " + std::to_string(result) + ")");
    return false;
  }
  // 17.
  ShowMainWindow();
  return true;
}

void CLumbrelApp::AbandonStart()
{
  template_.reset();
  if (frame_) frame_->Destroy();
  frame_.reset();
  ReleaseEditorCore();
}

void CLumbrelApp::ReleaseEditorCore()
{
  if (editorCore_) editorCore_->SetEditorOpen(false);
  editorCore_.reset();
}

bool CLumbrelApp::LoadLanguage(const std::wstring& installFolder)
{
  languageFile_ = kmtutils::AddTrailingSlash(installFolder) + L"lng/language.xml";
  const auto translator = libi18n::CreateMessageTranslator(languageFile_);
  if (!translator) return false;
  libi18n::SetGlobalTranslator(translator);
  return true;
}

void CLumbrelApp::ShowInstallationError(const char* reason)
{
  ReportFailure(std::string(reason) + "; reinstall the program");
  ui::ShowMessageBox(nullptr, kmtutils::LoadStringResource(kInstallationErrorString), DisplayName(),
                     win32::MB_OK | win32::MB_ICONERROR);
}

bool CLumbrelApp::CheckRequiredComponents()
{
  bool creatable = false;
  if (std::function<void()> work = std::exchange(besideComponentCheck_, {})) {
    // The server's start is mostly waiting on another process: the program's own work fills it.
    // (The future waits for the check however the work ends.)
    auto check = std::async(std::launch::async, [this] { return AreRequiredComponentsCreatable(); });
    work();
    creatable = check.get();
  } else {
    creatable = AreRequiredComponentsCreatable();
  }
  std::wstring missing;
  if (!creatable) missing = L"BrostaSvr.exe";
  if (missing.empty()) return true;
  ReportFailure("a required component cannot be created: " + kmtutils::EncodeUtf8(missing));
  pyxtal_commons::ShowComponentCheckReinstall(nullptr, missing, DisplayName(), false);
  return false;
}

void CLumbrelApp::RegisterXmlSchemas() { libLumbrel::RegisterEmbeddedSchemas(); }

bool CLumbrelApp::IsFlashPlayerAvailable(int minimum) { return ::IsFlashPlayerAvailable(minimum); }

bool CLumbrelApp::AreRequiredComponentsCreatable() { return ::CheckRequiredComponents(); }

void CLumbrelApp::ShowMainWindow()
{
  if (!frame_) return;
  mainframe::IChildView* view = frame_->GetChildView();
  if (view != nullptr) {
    if (const auto editor = view->GetEditQuizWnd()) {
      editor->LoadI18n(languageFile_);
      editor->SetToolbarEventListener(frame_->GetToolbarEventListener());
      editor->SetStandaloneMode(standalone_);
    }
    frame_->SetMinimumSize(view->GetMinimumSize());
  }
  frame_->ShowRecentFiles(recentFiles_.GetPaths());
  frame_->Show();
  if (!standalone_) frame_->BringToFront();
  // The user has the window now; closing it hands the process back to its clients.
  userControl_ = true;
}

void CLumbrelApp::SetEditorTitles(const std::wstring& title, const std::wstring& previewTitle)
{
  info_.SetTitles(title, previewTitle);
}

bool CLumbrelApp::ShowEditorDialog(const std::shared_ptr<automation::CEditorDialog>& dialog)
{
  if (!dialog) return false;
  // One window per process: its own object raises it, another is refused.
  if (frame_) {
    if (dialog != editorDialog_) {
      automation::SetErrorInfo(automation::ErrorKind::Refused, L"the editor window is open for another EditorDialog");
      return false;
    }
    frame_->BringToFront();
    return true;
  }
  editorDialog_ = dialog;
  // A start that failed before left its code; this start reports its own.
  info_.SetResult(kEditorResultStart);
  if (InitInteractiveInstance()) return true;
  editorDialog_.reset();
  return false;
}

void CLumbrelApp::SetFileToOpen(const std::wstring& path) { info_.SetQuizFile(path); }

void CLumbrelApp::AddRecentFiles(const std::vector<std::wstring>& paths)
{
  for (const std::wstring& path : paths) recentFiles_.Add(path);
  if (frame_) {
    frame_->ShowRecentFiles(recentFiles_.GetPaths());
    frame_->Redraw();
  }
}

void CLumbrelApp::OnClosingMainFrame()
{
  userControl_ = false;
  template_.reset();
  if (frame_) {
    frame_->Destroy();
    // The frame is still on the stack of its own close handling: it goes with the next one.
    retiredFrame_ = std::move(frame_);
  }
  // The window is gone: the core is the client's again.
  ReleaseEditorCore();
  // The client hears of the close once the window is gone, so it may show it again at once.
  if (const std::shared_ptr<automation::CEditorDialog> dialog = std::move(editorDialog_)) dialog->NotifyDialogClosed();
  if (automation::CLumbrelModuleFree::Instance().GetLockCount() == 0) OnLastUnlock();
}

void CLumbrelApp::OnOpenRecentFile(const std::wstring& path)
{
  if (template_) template_->OpenDocumentFile(path);
}

void CLumbrelApp::OnLastUnlock()
{
  if (userControl_ || exitRequested_) return;
  exitRequested_ = true;
  loop_.ExitMainLoop();
}

int CLumbrelApp::ExitInstance()
{
  if (classObjectsRegistered_) {
    bus_.RevokeClassObjects();
    classObjectsRegistered_ = false;
  }
  const int result = info_.GetResult();
  return result >= kEditorQuitCode ? result : 0;
}

std::wstring CLumbrelApp::WorkFolder() const { return workFolderSource_ ? workFolderSource_() : std::wstring(); }

int RunApplication(CLumbrelApp& app, const CCommandLineInfo& commandLine, const std::function<void()>& runLoop)
{
  if (!app.InitInstance(commandLine)) {
    const int result = app.GetEditorResult();
    return result >= CLumbrelApp::kEditorQuitCode ? result : 1;
  }
  runLoop();
  return app.ExitInstance();
}

std::optional<int> RunRegistration(const CCommandLineInfo& commandLine, IAutomationBus& bus)
{
  if (commandLine.command == ECommand::Register) return bus.RegisterServer(commandLine.perUser) ? 0 : 1;
  if (commandLine.command == ECommand::Unregister) return bus.UnregisterServer(commandLine.perUser) ? 0 : 1;
  return std::nullopt;
}

std::unique_ptr<publish::ISettingsStandalone> CLumbrelAppFree::CreateSettings()
{
  return std::make_unique<publish::CSettingsStandaloneFree>();
}

}  // namespace shell_app
