#pragma once
// Where the program meets the session bus: registration of the automation server and the
// class objects of an automation start. The bus adaptor implements it; until a build has
// one, CNoAutomationBus answers every request with a failure.

namespace shell_app {

class IAutomationBus {
public:
  virtual ~IAutomationBus() = default;
  virtual bool RegisterServer(bool perUser) = 0;
  virtual bool UnregisterServer(bool perUser) = 0;
  // Offers the class objects to clients; false when they cannot be offered.
  virtual bool RegisterClassObjects() = 0;
  virtual void RevokeClassObjects() = 0;
};

// A build without the bus: every request fails with one line on standard error.
class CNoAutomationBus : public IAutomationBus {
public:
  bool RegisterServer(bool perUser) override;
  bool UnregisterServer(bool perUser) override;
  bool RegisterClassObjects() override;
  void RevokeClassObjects() override {}
};

}  // namespace shell_app
