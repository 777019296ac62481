// The tessaly program: registration requests before the toolkit starts, the automation
// server without the toolkit until a client asks for a window, else the toolkit's
// application with the interactive start.
#include <iostream>
#include <string>
#include <vector>

#include <glib.h>
#include <wx/app.h>
#include <wx/init.h>

#include <registry_store/store.h>
#include <shell_app/command_line.h>
#include <shell_app/lumbrel_app.h>
#include <xerces_platform/initializer.h>

#include <automation_dbus/service_file.h>

#include "automation_bus_dbus.h"
#include "automation_server.h"
#include "tessaly_app.h"

int main(int argc, char** argv)
{
  const xerces_platform::CInitializer xerces;
  // The installation's hive is read here and written only by tessaly-register.
  registry_store::SetMachineHiveReadOnly(true);

  const shell_app::CCommandLineInfo commandLine =
      shell_app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  // The bus ends the automation server's loop when it goes away: its clients are gone too.
  CDbusAutomationBus bus([] {
    if (wxTheApp != nullptr) wxTheApp->ExitMainLoop();
  });
  if (const auto status = shell_app::RunRegistration(commandLine, bus)) return *status;
  if (commandLine.command == shell_app::ECommand::Automation)
    return RunAutomationServer(argc, argv, commandLine, bus);
  // Automation clients reach the program with no step of their own: the first start offers
  // the bus a service file when none names an existing program.
  automation_dbus::OfferServiceFile("/proc/self/exe");

  // The desktop entry's StartupWMClass and the desktop file's name: the window's class is
  // "tessaly" (and "Tessaly") whatever name the program was started by.
  g_set_prgname("tessaly");
  wxApp::SetInstance(new CTessalyApp(commandLine, bus));
  if (!wxEntryStart(argc, argv)) {
    std::cerr << "tessaly: there is no display to show the window on\n";
    return 1;
  }
  int status = 1;
  if (wxTheApp->CallOnInit()) {
    status = wxTheApp->OnRun();
    wxTheApp->OnExit();
  }
  wxEntryCleanup();
  return status;
}
