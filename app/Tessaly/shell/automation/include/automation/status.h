#pragma once
// What every member of the automation objects answers, and the lock every live object holds
// on the module, so that a process serving clients knows when the last of them has gone.

#include <cstdint>
#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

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

// Why the last failing member of this thread failed, for a client that shows the reason:
// what kind of failure it was and the system's own text (the exception's, or a message id's
// translation). A member that fails records it; the bus clears it before each call and
// reads it when the call's status is not Ok.
enum class ErrorKind { Fail, InvalidArg, NotFound, Refused };
struct ErrorInfo {
  ErrorKind kind = ErrorKind::Fail;
  std::wstring text;
};
void SetErrorInfo(ErrorKind kind, std::wstring text) noexcept;
void ClearErrorInfo() noexcept;
std::optional<ErrorInfo> GetErrorInfo();
// Records the reason and answers the status, Fail unless told otherwise.
Status Failure(ErrorKind kind, std::wstring text, Status status = Status::Fail) noexcept;

// The exception's text, followed by those of the exceptions nested in it.
std::wstring DescribeException(const std::exception& error);
// The message id's translation, then the detail; the detail alone while no translator is
// installed.
std::wstring ExplainFailure(const wchar_t* messageId, const std::wstring& detail);
// What a detached object answers.
Status Detached() noexcept;

// The reason of an exception that a member caught: the bad arguments of the core
// (std::invalid_argument, std::out_of_range) are InvalidArg, anything else Fail.
void RecordException(std::exception_ptr error) noexcept;

// Runs a member's body: an exception of the core never reaches the client, it only fails
// the call, with the exception's text as the reason.
template <typename Body>
Status Guard(Body&& body) noexcept
{
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory;
  } catch (...) {
    RecordException(std::current_exception());
    return Status::Fail;
  }
}

// A member of a child object: Fail while it is detached, else the body under Guard.
template <typename Target, typename Body>
Status CallAttached(bool attached, Target* target, Body&& body) noexcept
{
  if (!attached || target == nullptr) return Detached();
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
