#pragma once
// What every member of the automation objects answers, and the lock every live object holds
// on the module, so that a process serving clients knows when the last of them has gone.

#include <cstdint>
#include <functional>
#include <new>

namespace automation {

enum class Status { Ok, Fail, InvalidArg, OutOfMemory, NoConnection, CannotConnect, InUse };

// Why a member answered InUse, in words a client can show.
inline constexpr char kInUseReason[] =
    "The quiz of this Core is open in the editor window; close the window before opening or creating another.";

// The result code the bus answers for each status.
std::int32_t ToHresult(Status status);

// Truth values as the automation members carry them.
using Bool = std::int16_t;
constexpr Bool kTrue = -1;
constexpr Bool kFalse = 0;
inline Bool ToBool(bool value) { return value ? kTrue : kFalse; }

// Runs a member's body: an exception of the core never reaches the client, it only fails
// the call.
template <typename Body>
Status Guard(Body&& body) noexcept
{
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory;
  } catch (...) {
    return Status::Fail;
  }
}

// A member of a child object: Fail while it is detached, else the body under Guard.
template <typename Target, typename Body>
Status CallAttached(bool attached, Target* target, Body&& body) noexcept
{
  if (!attached || target == nullptr) return Status::Fail;
  return Guard([&] { return body(*target); });
}

// The module of the process: counts the live objects and the clients' server locks.
class CLumbrelModuleFree {
public:
  static CLumbrelModuleFree& Instance();

  long Lock();
  // Runs the last-unlock callback when the count reaches 0.
  long Unlock();
  long GetLockCount() const;
  // The program hangs its exit rule here; an empty function removes it.
  void SetLastUnlockCallback(std::function<void()> callback);

private:
  long count_ = 0;
  std::function<void()> lastUnlock_;
};

// One lock of the module for the life of the object that holds it.
class CModuleLock {
public:
  CModuleLock() { CLumbrelModuleFree::Instance().Lock(); }
  ~CModuleLock() { CLumbrelModuleFree::Instance().Unlock(); }
  CModuleLock(const CModuleLock&) = delete;
  CModuleLock& operator=(const CModuleLock&) = delete;
};

}  // namespace automation
