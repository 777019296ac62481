#include "automation_server.h"

#include <cstdlib>
#include <exception>
#include <iostream>

#include <glib.h>
#include <wx/app.h>
#include <wx/init.h>

#include <automation/status.h>
#include <kmtutils/paths.h>
#include <kmtutils/unicode.h>
#include <libLumbrel/schema_factories.h>
#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <publish/path_settings.h>
#include <shell_app/lumbrel_app.h>

#include "tessaly_app.h"

namespace {

// The bus as the program's application sees it once the server runs: its class objects are
// served already, and they go when the application ends.
class CServedAutomationBus : public shell_app::IAutomationBus {
public:
  explicit CServedAutomationBus(shell_app::IAutomationBus& bus) : bus_(bus) {}
  bool RegisterServer(bool perUser) override { return bus_.RegisterServer(perUser); }
  bool UnregisterServer(bool perUser) override { return bus_.UnregisterServer(perUser); }
  bool RegisterClassObjects() override { return true; }
  void RevokeClassObjects() override { bus_.RevokeClassObjects(); }

private:
  shell_app::IAutomationBus& bus_;
};

// The server's course: the loop without the toolkit, and the toolkit once a window is asked for.
class CAutomationServer {
public:
  CAutomationServer(int& argc, char** argv, const shell_app::CCommandLineInfo& commandLine, CDbusAutomationBus& bus)
      : argc_(argc),
        argv_(argv),
        commandLine_(commandLine),
        bus_(bus),
        servedBus_(bus),
        loop_(g_main_loop_new(nullptr, FALSE)),
        application_([this] { return StartToolkit(); }, commandLine.fileName)
  {
  }
  ~CAutomationServer() { g_main_loop_unref(loop_); }
  CAutomationServer(const CAutomationServer&) = delete;
  CAutomationServer& operator=(const CAutomationServer&) = delete;

  int Run()
  {
    try {
      libLumbrel::RegisterEmbeddedSchemas();
    } catch (const std::exception& error) {
      // Without its schemas the server could only fail its clients later.
      std::cerr << "tessaly: the embedded schemas cannot be registered: " << error.what() << '\n';
      return 1;
    }
    LoadLanguage();
    automation::SetEditorApplication(&application_);
    automation::CLumbrelModuleFree::Instance().SetLastUnlockCallback([this] { g_main_loop_quit(loop_); });
    bus_.SetBusLost([this] { OnBusLost(); });
    if (!bus_.RegisterClassObjects()) {
      Detach();
      return 1;
    }
    g_main_loop_run(loop_);
    int status = 0;
    if (toolkit_ != nullptr) {
      // The program's application serves from here on, in the toolkit's loop, and revokes
      // the class objects when it ends.
      status = toolkit_->OnRun();
      toolkit_->OnExit();
      wxEntryCleanup();
      toolkit_ = nullptr;
    }
    bus_.RevokeClassObjects();
    Detach();
    return status;
  }

private:
  void Detach()
  {
    automation::CLumbrelModuleFree::Instance().SetLastUnlockCallback({});
    automation::SetEditorApplication(nullptr);
    libi18n::SetGlobalTranslator({});
  }

  // The reasons of failures are the texts of the language file, as in the window.
  void LoadLanguage()
  {
    const std::wstring folder = publish::GetPathSettingsInstance().GetInstallationFolder();
    if (folder.empty()) return;
    if (const auto translator =
            libi18n::CreateMessageTranslator(kmtutils::AddTrailingSlash(folder) + L"lng/language.xml"))
      libi18n::SetGlobalTranslator(translator);
  }

  void OnBusLost()
  {
    g_main_loop_quit(loop_);
    if (wxTheApp != nullptr) {
      wxTheApp->ExitMainLoop();
      // The toolkit's loop may not run yet: it ends as soon as it does.
      wxTheApp->CallAfter([] {
        if (wxTheApp != nullptr) wxTheApp->ExitMainLoop();
      });
    }
  }

  shell_app::CLumbrelApp* StartToolkit()
  {
    if (started_ != nullptr) return started_;
    if (!toolkitFailure_.empty()) return Refuse();
    if (!HasDisplay(toolkitFailure_)) return Refuse();
    auto* toolkit = new CTessalyApp(commandLine_, servedBus_);
    wxApp::SetInstance(toolkit);
    if (!wxEntryStart(argc_, argv_)) {
      // The toolkit took its application back with it.
      wxEntryCleanup();
      const char* display = std::getenv("DISPLAY");
      toolkitFailure_ = L"the editor window needs a display, and the display " +
                        kmtutils::DecodeUtf8(display != nullptr ? display : "") + L" cannot be opened";
      return Refuse();
    }
    shell_app::CLumbrelApp* app = toolkit->StartForAutomation();
    if (app == nullptr) {
      // Its application has gone again: the server goes on without the toolkit.
      toolkit->OnExit();
      wxEntryCleanup();
      automation::SetEditorApplication(&application_);
      automation::CLumbrelModuleFree::Instance().SetLastUnlockCallback([this] { g_main_loop_quit(loop_); });
      toolkitFailure_ = L"the program's application cannot start";
      return Refuse();
    }
    toolkit_ = toolkit;
    started_ = app;
    // From now on the toolkit's loop serves; the loop without it ends after this call.
    g_main_loop_quit(loop_);
    return app;
  }

  shell_app::CLumbrelApp* Refuse()
  {
    automation::SetErrorInfo(automation::ErrorKind::Refused, toolkitFailure_);
    std::cerr << "tessaly: " << kmtutils::EncodeUtf8(toolkitFailure_) << '\n';
    return nullptr;
  }

  int& argc_;
  char** argv_;
  const shell_app::CCommandLineInfo& commandLine_;
  CDbusAutomationBus& bus_;
  CServedAutomationBus servedBus_;
  GMainLoop* loop_;
  CHeadlessEditorApplication application_;
  // The toolkit's application once it serves; the toolkit owns it.
  CTessalyApp* toolkit_ = nullptr;
  shell_app::CLumbrelApp* started_ = nullptr;
  std::wstring toolkitFailure_;
};

}  // namespace

CHeadlessEditorApplication::CHeadlessEditorApplication(std::function<shell_app::CLumbrelApp*()> start,
                                                       std::wstring fileToOpen)
    : start_(std::move(start)), file_(std::move(fileToOpen))
{
}

void CHeadlessEditorApplication::SetEditorTitles(const std::wstring& title, const std::wstring& previewTitle)
{
  title_ = title;
  previewTitle_ = previewTitle;
}

bool CHeadlessEditorApplication::ShowEditorDialog(const std::shared_ptr<automation::CEditorDialog>& dialog)
{
  shell_app::CLumbrelApp* app = start_();
  if (app == nullptr) return false;
  // The program's application is the EditorDialog's from now on: it takes what clients set.
  if (!file_.empty()) app->SetFileToOpen(file_);
  if (core_ != nullptr) app->SetCorePointer(core_);
  app->SetEditorTitles(title_, previewTitle_);
  return app->ShowEditorDialog(dialog);
}

bool HasDisplay(std::wstring& reason)
{
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return true;
  }
  reason = L"the editor window needs a display, and the automation server has none (DISPLAY is not set)";
  return false;
}

int RunAutomationServer(int& argc, char** argv, const shell_app::CCommandLineInfo& commandLine,
                        CDbusAutomationBus& bus)
{
  CAutomationServer server(argc, argv, commandLine, bus);
  return server.Run();
}
