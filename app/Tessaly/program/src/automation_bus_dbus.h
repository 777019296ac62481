#pragma once
// The program's automation on the session bus: "--regserver" and "--unregserver" write and
// remove the user's bus service file, and the automation start serves the objects from the
// toolkit's main loop under the service name.

#include <functional>
#include <memory>

#include <automation_dbus/automation_service.h>
#include <automation_dbus/glib_dispatch.h>
#include <shell_app/automation_bus.h>

class CDbusAutomationBus : public shell_app::IAutomationBus {
public:
  // `busLost` runs from the main loop when the session bus goes away while serving.
  explicit CDbusAutomationBus(std::function<void()> busLost);
  ~CDbusAutomationBus() override;
  // Another loop to end when the bus goes; set before RegisterClassObjects.
  void SetBusLost(std::function<void()> busLost) { busLost_ = std::move(busLost); }

  // The bus service file is the user's own, per-user or not.
  bool RegisterServer(bool perUser) override;
  bool UnregisterServer(bool perUser) override;
  // False, with a line on standard error, when the bus cannot be reached or another process
  // serves the name.
  bool RegisterClassObjects() override;
  void RevokeClassObjects() override;

private:
  std::function<void()> busLost_;
  std::unique_ptr<automation_dbus::CAutomationService> service_;
  std::unique_ptr<automation_dbus::CGlibDispatch> dispatch_;
};
