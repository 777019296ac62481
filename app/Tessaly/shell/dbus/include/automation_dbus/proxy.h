#pragma once
// A client's proxy of one automation object of the program, over one generated interface.

#include <string>

#include <automation_dbus/names.h>
#include <automation_dbus/tessaly6_proxy.h>

namespace automation_dbus {

template <typename Interface>
class CProxy : public sdbus::ProxyInterfaces<Interface> {
public:
  CProxy(sdbus::IConnection& connection, const std::string& path)
      : sdbus::ProxyInterfaces<Interface>(connection, kServiceName, path)
  {
    this->registerProxy();
  }
  ~CProxy() { this->unregisterProxy(); }
  using sdbus::ProxyInterfaces<Interface>::getProxy;
};

}  // namespace automation_dbus
