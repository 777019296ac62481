#pragma once
// The program started with "--automation": a server for automation clients that needs no
// display. It serves the bus from a GLib main loop without the toolkit; the first call that
// needs a window (an EditorDialog's ShowDialog) starts the toolkit and the program's
// application (CTessalyApp), whose loop then serves the bus as well. Without a display that
// call fails with the reason and the server goes on serving everything else.

#include <functional>
#include <memory>
#include <string>

#include <automation/editor_dialog.h>
#include <shell_app/automation_bus.h>
#include <shell_app/command_line.h>

#include "automation_bus_dbus.h"

namespace shell_app {
class CLumbrelApp;
}

// The EditorDialog's application until a window is asked for: it keeps what clients set and
// hands it to the program's application, which the start function makes, for the window.
class CHeadlessEditorApplication : public automation::IEditorApplication {
public:
  // `start` makes the program's application (the toolkit with it); null, with the reason
  // recorded, when it cannot.
  CHeadlessEditorApplication(std::function<shell_app::CLumbrelApp*()> start, std::wstring fileToOpen);

  void SetEditorTitles(const std::wstring& title, const std::wstring& previewTitle) override;
  bool ShowEditorDialog(const std::shared_ptr<automation::CEditorDialog>& dialog) override;
  void SetFileToOpen(const std::wstring& path) override { file_ = path; }
  std::wstring GetFileToOpen() const override { return file_; }
  // The editor window's result before it ever ran.
  int GetEditorResult() const override { return 1; }
  void SetCorePointer(libLumbrel::ICore* core) override { core_ = core; }

private:
  std::function<shell_app::CLumbrelApp*()> start_;
  std::wstring file_;
  std::wstring title_;
  std::wstring previewTitle_;
  libLumbrel::ICore* core_ = nullptr;
};

// Whether this process may open a window: false, with the reason, when no display is named.
bool HasDisplay(std::wstring& reason);

// Runs the automation server until its last object and lock are gone or the bus goes away:
// the process's exit status (1 when the bus cannot be served).
int RunAutomationServer(int& argc, char** argv, const shell_app::CCommandLineInfo& commandLine,
                        CDbusAutomationBus& bus);
