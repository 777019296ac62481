/*
 * Creates out-of-process COM objects, asking for a 32-bit server in modes 0 and 1 and a 64-bit one
 * in modes 2 and 3, through a mutex-guarded activator that ScopedActivator can replace.
 */
#include "kmtutils/com.h"

#include <mutex>
#include <utility>

#include <localserver/activation.h>

namespace kmtutils {
namespace {

std::mutex& ActivatorMutex()
{
  static std::mutex mutex;
  return mutex;
}

Activator& CurrentActivator()
{
  static Activator activator = [](const CLSID& clsid, DWORD clsctx, const IID& iid, ObjectPtr& object) {
    return localserver::CoCreateInstance(clsid, clsctx, iid, object);
  };
  return activator;
}

HRESULT Activate(const CLSID& clsid, DWORD clsctx, const IID& iid, ObjectPtr& object)
{
  Activator activator;
  {
    // The activator is copied under the lock and called outside it, so a slow activation holds up
    // no other thread and an activator may itself come back here without deadlock.
    std::lock_guard lock(ActivatorMutex());
    activator = CurrentActivator();
  }
  return activator(clsid, clsctx, iid, object);
}

}  // namespace

HRESULT CreateLocalServerInstance(const CLSID& clsid, const IID& iid, ObjectPtr* object, unsigned mode)
{
  // The mode is checked first, so mode 4 with a null object gives E_FAIL, not E_POINTER.
  if (mode > 3) return win32::E_FAIL;
  if (!object) return win32::E_POINTER;
  if (mode >= 2)
    return Activate(clsid, win32::CLSCTX_LOCAL_SERVER | win32::CLSCTX_ACTIVATE_64_BIT_SERVER, iid, *object);
  const HRESULT hr = Activate(clsid, win32::CLSCTX_LOCAL_SERVER | win32::CLSCTX_ACTIVATE_32_BIT_SERVER, iid, *object);
  // Systems that do not know the bitness flags refuse them as an invalid argument.
  if (hr != win32::E_INVALIDARG) return hr;
  return Activate(clsid, win32::CLSCTX_LOCAL_SERVER, iid, *object);
}

ScopedActivator::ScopedActivator(Activator activator)
{
  std::lock_guard lock(ActivatorMutex());
  previous_ = std::exchange(CurrentActivator(), std::move(activator));
}

ScopedActivator::~ScopedActivator()
{
  std::lock_guard lock(ActivatorMutex());
  CurrentActivator() = std::move(previous_);
}

}  // namespace kmtutils
