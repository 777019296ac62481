#include "automation/status.h"

#include <win32/constants.h>

namespace automation {
namespace {

// The connection-point codes of the bus.
constexpr std::int32_t kNoConnection = static_cast<std::int32_t>(0x80040200);
constexpr std::int32_t kCannotConnect = static_cast<std::int32_t>(0x80040202);
// The platform's sharing violation: another holds what the call would replace.
constexpr std::int32_t kSharingViolation = static_cast<std::int32_t>(0x80070020);

}  // namespace

std::int32_t ToHresult(Status status)
{
  switch (status) {
    case Status::Ok: return win32::S_OK;
    case Status::Fail: return win32::E_FAIL;
    case Status::InvalidArg: return win32::E_INVALIDARG;
    case Status::OutOfMemory: return win32::E_OUTOFMEMORY;
    case Status::NoConnection: return kNoConnection;
    case Status::CannotConnect: return kCannotConnect;
    case Status::InUse: return kSharingViolation;
  }
  return win32::E_FAIL;
}

CLumbrelModuleFree& CLumbrelModuleFree::Instance()
{
  static CLumbrelModuleFree module;
  return module;
}

long CLumbrelModuleFree::Lock() { return ++count_; }

long CLumbrelModuleFree::Unlock()
{
  const long count = --count_;
  if (count == 0 && lastUnlock_) {
    // A copy: the callback may replace itself.
    const auto callback = lastUnlock_;
    callback();
  }
  return count;
}

long CLumbrelModuleFree::GetLockCount() const { return count_; }

void CLumbrelModuleFree::SetLastUnlockCallback(std::function<void()> callback) { lastUnlock_ = std::move(callback); }

}  // namespace automation
