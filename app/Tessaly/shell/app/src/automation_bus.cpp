/*
 * Refuses registration and the automation start in a build without an automation bus: each request
 * leaves one line on standard error and answers false, which callers treat as failure.
 */
#include "shell_app/automation_bus.h"

#include <iostream>

namespace shell_app {
namespace {

bool Unavailable(const char* request)
{
  std::cerr << "tessaly: " << request << " needs the automation bus, which this build does not have\n";
  return false;
}

}  // namespace

bool CNoAutomationBus::RegisterServer(bool) { return Unavailable("registration"); }
bool CNoAutomationBus::UnregisterServer(bool) { return Unavailable("unregistration"); }
bool CNoAutomationBus::RegisterClassObjects() { return Unavailable("the automation start"); }

}  // namespace shell_app
