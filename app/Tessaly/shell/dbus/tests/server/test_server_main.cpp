// A server process over the code the program runs in its automation and registration
// modes, without the windows: "--automation" serves until the last object and lock are gone,
// "--regserver" and "--unregserver" write and remove the bus service file.
#include <cstring>
#include <iostream>
#include <string>

#include <automation/status.h>
#include <automation_dbus/automation_service.h>
#include <automation_dbus/service_file.h>
#include <libLumbrel/schema_factories.h>
#include <xerces_platform/initializer.h>

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " --automation | --regserver | --unregserver\n";
    return 2;
  }
  const std::string mode = argv[1];
  if (mode == "--regserver") return automation_dbus::RunRegisterMode("/proc/self/exe");
  if (mode == "--unregserver") return automation_dbus::RunUnregisterMode();
  if (mode != "--automation") {
    std::cerr << "unknown mode " << mode << '\n';
    return 2;
  }
  const xerces_platform::CInitializer xerces;
  libLumbrel::RegisterEmbeddedSchemas();
  bool quit = false;
  // The exit rule: the process ends when the last object or lock of its clients is gone.
  automation::CLumbrelModuleFree::Instance().SetLastUnlockCallback([&quit] { quit = true; });
  {
    automation_dbus::CAutomationService service;
    std::string error;
    if (!service.Start(error)) {
      std::cerr << "tessaly: " << error << '\n';
      return 1;
    }
    automation_dbus::RunPollLoop(service, quit);
  }
  automation::CLumbrelModuleFree::Instance().SetLastUnlockCallback({});
  return 0;
}
