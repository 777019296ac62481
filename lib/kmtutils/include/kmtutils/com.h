#pragma once
// Creation of outside servers that run in a process of their own, and the connection-point
// guard that keeps an event sink advised while it lives.

#include <functional>

#include <localserver/object.h>

namespace kmtutils {

using localserver::ObjectPtr;
using win32::CLSID;
using win32::DWORD;
using win32::HRESULT;
using win32::IID;

// Creates an object of an out-of-process server with no outer object. Modes 0 and 1 ask for a
// 32-bit server and, when the system answers E_INVALIDARG (it does not know the bitness flags),
// once more for a plain local server; modes 2 and 3 ask for a 64-bit server; a mode above 3
// answers E_FAIL without asking. The answer is the HRESULT of the last request.
HRESULT CreateLocalServerInstance(const CLSID& clsid, const IID& iid, ObjectPtr* object, unsigned mode);

// What CreateLocalServerInstance asks: class, context, interface, the object on success.
using Activator = std::function<HRESULT(const CLSID&, DWORD clsctx, const IID&, ObjectPtr&)>;

// Replaces the activator for its own lifetime. The real one creates through the registry
// store and takes either bitness flag as met: there is one kind of server here.
class ScopedActivator {
public:
  explicit ScopedActivator(Activator activator);
  ~ScopedActivator();
  ScopedActivator(const ScopedActivator&) = delete;
  ScopedActivator& operator=(const ScopedActivator&) = delete;

private:
  Activator previous_;
};

// Advises the sink on the source's connection point for the interface, and unadvises it when
// the guard goes, only when the advise succeeded. A failed advise is not reported. Held by a
// shared pointer for as long as the events are wanted.
class auto_advise {
public:
  auto_advise(ObjectPtr source, const ObjectPtr& sink, const IID& iid);
  ~auto_advise();
  auto_advise(const auto_advise&) = delete;
  auto_advise& operator=(const auto_advise&) = delete;

  bool advised() const { return advised_; }

private:
  ObjectPtr source_;
  IID iid_;
  std::int32_t cookie_ = 0;
  bool advised_ = false;
};

}  // namespace kmtutils
