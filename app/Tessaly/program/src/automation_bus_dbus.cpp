/*
 * Serves the automation objects on the session bus by pairing a started service with a dispatcher
 * built over it, and hands service-file requests to helpers whose zero status means success.
 */
#include "automation_bus_dbus.h"

#include <iostream>
#include <string>

#include <automation_dbus/service_file.h>

CDbusAutomationBus::CDbusAutomationBus(std::function<void()> busLost) : busLost_(std::move(busLost)) {}

CDbusAutomationBus::~CDbusAutomationBus() { RevokeClassObjects(); }

bool CDbusAutomationBus::RegisterServer(bool) { return automation_dbus::RunRegisterMode("/proc/self/exe") == 0; }

bool CDbusAutomationBus::UnregisterServer(bool) { return automation_dbus::RunUnregisterMode() == 0; }

bool CDbusAutomationBus::RegisterClassObjects()
{
  auto service = std::make_unique<automation_dbus::CAutomationService>();
  std::string error;
  if (!service->Start(error)) {
    std::cerr << "tessaly: " << error << '\n';
    return false;
  }
  service_ = std::move(service);
  dispatch_ = std::make_unique<automation_dbus::CGlibDispatch>(*service_, busLost_);
  return true;
}

void CDbusAutomationBus::RevokeClassObjects()
{
  // The dispatcher works on the service, so it goes first; with both already empty this does
  // nothing.
  dispatch_.reset();
  service_.reset();
}
