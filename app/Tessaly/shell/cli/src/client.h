#pragma once
// The client's side of the bus: proxies of the automation objects on one connection, and
// the long calls that wait for their reply while the object's signals are printed.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include <automation_dbus/proxy.h>

namespace automation_client {

namespace bus = com::torvane::Tessaly6;

template <typename Interface>
using CProxy = automation_dbus::CProxy<Interface>;

using ServerProxy = CProxy<bus::Server_proxy>;
using QuizProxy = CProxy<bus::IQuiz_proxy>;
using SettingsProxy = CProxy<bus::ISettings_proxy>;
using CompressionProxy = CProxy<bus::ICompressionSettings_proxy>;
using SkinsProxy = CProxy<bus::ISkins_proxy>;
using SkinProxy = CProxy<bus::ISkin_proxy>;
using As3SettingsProxy = CProxy<bus::IAs3GenerationSettings_proxy>;
using PluginsProxy = CProxy<bus::IQuizPlugins_proxy>;

// A Core whose events are printed, one line each, as they arrive.
class CoreProxy : public CProxy<bus::ICore_proxy> {
public:
  CoreProxy(sdbus::IConnection& connection, const std::string& path, std::ostream& out)
      : CProxy(connection, path), out_(out)
  {
  }

private:
  void onOnFlashGenerationStart(const sdbus::ObjectPath& quiz) override;
  void onOnFlashGenerationFinish(const sdbus::ObjectPath& quiz) override;
  void onOnFlashGenerationProgress(const sdbus::ObjectPath& quiz, const int32_t& percentage) override;
  void onOnConvertQuizVideoProgress(const int32_t& progress) override;
  void onOnConvertQuizVideoStart() override;
  void onOnConvertQuizVideoEnd() override;

  std::ostream& out_;
};

// An EditorDialog that remembers the value of its OnCloseDialog.
class DialogProxy : public CProxy<bus::IEditorDialog_proxy> {
public:
  using CProxy::CProxy;
  std::optional<int32_t> closed;

private:
  void onOnCloseDialog(const int32_t& retVal) override { closed = retVal; }
};

// Calls a method without a timeout and serves the connection until its reply, so that the
// signals sent before the reply are handled (printed) before this returns. Throws the
// reply's error.
void CallAndWait(sdbus::IConnection& connection, sdbus::IProxy& proxy, const std::string& interfaceName,
                 const std::string& method, const std::function<void(sdbus::MethodCall&)>& arguments);

// Serves the connection until the condition holds.
void WaitUntil(sdbus::IConnection& connection, const std::function<bool()>& done);

}  // namespace automation_client
