/*
 * Empty signal handlers let a test call a Core or an EditorDialog without reacting to what it
 * sends back. CProxy turns each handler class into the proxy that a test builds from its
 * connection and an object path. A signal added to either interface needs its empty override here
 * too.
 */
#pragma once
// A test client's Core and EditorDialog interfaces that let their signals pass unheard.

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

class CQuietDialogSignals : public com::torvane::Tessaly6::IEditorDialog_proxy {
protected:
  using IEditorDialog_proxy::IEditorDialog_proxy;
  void onOnCloseDialog(const int32_t&) override {}
};

using QuietDialogProxy = automation_dbus::CProxy<CQuietDialogSignals>;

}  // namespace automation_dbus_test
