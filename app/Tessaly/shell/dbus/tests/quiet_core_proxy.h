#pragma once
// A test client's Core interface that lets the Core's signals pass unheard.

#include <automation_dbus/proxy.h>

namespace automation_dbus_test {

class CQuietCoreSignals : public com::torvane::Tessaly6::ICore_proxy {
protected:
  using ICore_proxy::ICore_proxy;
  void onOnFlashGenerationStart(const sdbus::ObjectPath&) override {}
  void onOnFlashGenerationFinish(const sdbus::ObjectPath&) override {}
  void onOnFlashGenerationProgress(const sdbus::ObjectPath&, const int32_t&) override {}
  void onOnConvertQuizVideoProgress(const int32_t&) override {}
  void onOnConvertQuizVideoStart() override {}
  void onOnConvertQuizVideoEnd() override {}
};

using QuietCoreProxy = automation_dbus::CProxy<CQuietCoreSignals>;

}  // namespace automation_dbus_test
