#pragma once
// Objects that local servers hand out and their clients call: a method is called by its name
// with a list of values and answers a value or an error with an HRESULT. The same interface
// stands for an object of this process and for a proxy of an object in another process.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include <win32/constants.h>
#include <win32/guid.h>

namespace localserver {

using win32::CLSID;
using win32::DWORD;
using win32::GUID;
using win32::HRESULT;
using win32::IID;

class IObject;
using ObjectPtr = std::shared_ptr<IObject>;
using Bytes = std::vector<std::uint8_t>;

// Empty, bool, 32-bit integer, double, text, byte array, object reference.
using Value = std::variant<std::monostate, bool, std::int32_t, double, std::wstring, Bytes, ObjectPtr>;

// The answer of a call: S_OK (or another success code) with a value, or a failure with the
// error information the callee set.
struct CallResult {
  HRESULT hr = win32::S_OK;
  Value value;
  std::wstring description;
  std::wstring source;
  IID iid{};

  bool ok() const { return win32::SUCCEEDED(hr); }
  static CallResult Ok(Value value = {}) { return {win32::S_OK, std::move(value), {}, {}, {}}; }
  static CallResult Error(HRESULT hr, std::wstring description = {}, std::wstring source = {}, IID iid = {})
  {
    return {hr, {}, std::move(description), std::move(source), iid};
  }
};

class IObject {
public:
  virtual ~IObject() = default;
  // QueryInterface: whether the object offers the interface.
  virtual bool Supports(const IID& iid) const = 0;
  // Calls a method and waits for its answer.
  virtual CallResult Invoke(const std::string& method, std::vector<Value> args) = 0;
  // Calls a method without waiting for an answer (events). Objects of this process simply run it.
  virtual void Notify(const std::string& method, std::vector<Value> args) { Invoke(method, std::move(args)); }
  // The connection that handed the object out ended: work still running for that peer
  // should stop, since nobody is left to take its answer.
  virtual void Disconnected() {}
};

// Connection-point error codes of the platform.
constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200);
constexpr HRESULT CONNECT_E_ADVISELIMIT = static_cast<HRESULT>(0x80040201);

// The outgoing interfaces of an event source. Clients call "Advise" (interface id text,
// sink) and get a cookie, and "Unadvise" (interface id text, cookie); the source fires events
// to every sink of an interface as notifications.
class CConnectionPoints {
public:
  explicit CConnectionPoints(std::vector<IID> interfaces);

  // Answers the two methods; false for any other method, which the object handles itself.
  bool Handle(const std::string& method, const std::vector<Value>& args, CallResult& result);
  // Sends the event to the sinks advised when the call starts.
  void Fire(const IID& iid, const std::string& method, const std::vector<Value>& args);
  std::size_t SinkCount(const IID& iid) const;

private:
  std::vector<IID> interfaces_;
  mutable std::mutex mutex_;
  std::map<std::int32_t, std::pair<IID, ObjectPtr>> sinks_;
  std::int32_t next_cookie_ = 1;
};

}  // namespace localserver
