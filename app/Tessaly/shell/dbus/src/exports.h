#pragma once
// The bus side of each automation class: one exported object per automation object, whose
// members check the caller, call the object and turn its status into the bus error.

#include <memory>
#include <new>
#include <string>
#include <utility>

#include <kmtutils/unicode.h>

#include "automation/status.h"
#include "automation_dbus/bus_server.h"

namespace automation_dbus {

// What the server keeps of an exported object, whatever its class.
class CExportBase {
public:
  virtual ~CExportBase() = default;
  // Set when the object left the bus; a call still on its way answers NoSuchObject.
  bool retired = false;
};

// The bus error of a failed status: the name of the recorded kind with its text, or the
// status's own name and a general text when the member recorded no reason.
[[noreturn]] void ThrowStatus(automation::Status status);
[[noreturn]] void ThrowNoSuchObject(const std::string& path);
inline void Check(automation::Status status)
{
  if (status != automation::Status::Ok) ThrowStatus(status);
}

// A path argument: absolute or empty, else InvalidArg.
std::wstring PathArgument(const std::string& utf8);

// The server's line on its error stream for a call that answers an error.
void ReportFailedCall(const sdbus::Message* message, const sdbus::Error& error) noexcept;

// Runs one member for its caller: the server's checks first, then the body with the
// object, whose failures all reach the caller as the bus errors of their status, with
// their reasons, and are written to the error stream too.
template <typename Body>
auto ServeCall(CBusServer& server, const sdbus::IObject& object, CExportBase* self, Body&& body)
{
  const sdbus::Message* message = object.getCurrentlyProcessedMessage();
  try {
    server.Enter(message, self);
    struct Leaving {
      CBusServer& server;
      ~Leaving() { server.Leave(); }
    } leaving{server};
    // A reason recorded before this call is not this call's.
    automation::ClearErrorInfo();
    if (self != nullptr && self->retired) ThrowNoSuchObject(object.getObjectPath());
    try {
      return body();
    } catch (const sdbus::Error&) {
      throw;
    } catch (const std::bad_alloc&) {
      ThrowStatus(automation::Status::OutOfMemory);
    } catch (...) {
      automation::RecordException(std::current_exception());
      ThrowStatus(automation::Status::Fail);
    }
  } catch (const sdbus::Error& error) {
    ReportFailedCall(message, error);
    throw;
  }
}

// An exported automation object of class Object with its generated adaptor. It holds the
// object weakly: the server's table holds it for the clients, its owner for itself.
template <typename Object, typename Adaptor>
class CExport : public sdbus::AdaptorInterfaces<Adaptor>, public CExportBase {
public:
  CExport(CBusServer& server, sdbus::IConnection& connection, std::string path, std::weak_ptr<Object> object)
      : sdbus::AdaptorInterfaces<Adaptor>(connection, std::move(path)), server_(server), object_(std::move(object))
  {
    this->registerAdaptor();
  }
  ~CExport() override { this->unregisterAdaptor(); }

protected:
  template <typename Body>
  auto Serve(Body&& body)
  {
    return ServeCall(server_, this->getObject(), this, [&] {
      const std::shared_ptr<Object> object = object_.lock();
      if (!object) ThrowNoSuchObject(this->getObject().getObjectPath());
      return body(*object);
    });
  }

  std::string Text(automation::Status (Object::*get)(std::wstring&) const)
  {
    return Serve([&](Object& object) {
      std::wstring value;
      Check((object.*get)(value));
      return kmtutils::EncodeUtf8(value);
    });
  }

  template <typename Put>
  void SetText(Put put, const std::string& value)
  {
    Serve([&](Object& object) { Check((object.*put)(kmtutils::DecodeUtf8(value))); });
  }

  template <typename Put>
  void SetPath(Put put, const std::string& value)
  {
    Serve([&](Object& object) { Check((object.*put)(PathArgument(value))); });
  }

  template <typename Value>
  Value Get(automation::Status (Object::*get)(Value&) const)
  {
    return Serve([&](Object& object) {
      Value value{};
      Check((object.*get)(value));
      return value;
    });
  }

  bool Truth(automation::Status (Object::*get)(automation::Bool&) const)
  {
    return Get(get) != automation::kFalse;
  }

  template <typename Put>
  void SetTruth(Put put, bool value)
  {
    Serve([&](Object& object) { Check((object.*put)(automation::ToBool(value))); });
  }

  CBusServer& server_;
  std::weak_ptr<Object> object_;
};

// The exported object of an automation object of one of the nine classes.
template <typename Object>
std::unique_ptr<CExportBase> MakeExport(CBusServer& server, sdbus::IConnection& connection, const std::string& path,
                                        const std::shared_ptr<Object>& object);

}  // namespace automation_dbus
