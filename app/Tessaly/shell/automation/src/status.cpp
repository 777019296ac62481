/*
 * Keeps the reason for a failure beside its status, as a kind and a text that GetErrorInfo reads
 * back on the same thread. Failure stores a reason and returns the status in one step,
 * RecordException stores one from an exception, and ToHresult turns a status into the platform's
 * result code. Apart from that, CLumbrelModuleFree counts locks and runs a callback when the count
 * returns to zero.
 */
#include "automation/status.h"

#include <kmtutils/unicode.h>
#include <libi18n/global_translator.h>
#include <win32/constants.h>

namespace automation {
namespace {

// The connection-point codes of the bus.
constexpr std::int32_t kNoConnection = static_cast<std::int32_t>(0x80040200);
constexpr std::int32_t kCannotConnect = static_cast<std::int32_t>(0x80040202);
// The platform's sharing violation: another holds what the call would replace.
constexpr std::int32_t kSharingViolation = static_cast<std::int32_t>(0x80070020);

// Members run on the thread that serves the clients; each thread keeps its own reason.
thread_local std::optional<ErrorInfo> t_errorInfo;

// Rethrows each nested exception to reach its text, then recurses into it: "a" holding "b" holding
// "c" reads "a: b: c". An empty text adds nothing but the walk goes on; a nested object that is
// not a std::exception ends it.
void AppendNested(const std::exception& error, std::wstring& text)
{
  try {
    std::rethrow_if_nested(error);
  } catch (const std::exception& nested) {
    const std::wstring inner = kmtutils::DecodeUtf8(nested.what());
    if (!inner.empty()) text += L": " + inner;
    AppendNested(nested, text);
  } catch (...) {
  }
}

}  // namespace

void SetErrorInfo(ErrorKind kind, std::wstring text) noexcept
{
  try {
    t_errorInfo = ErrorInfo{kind, std::move(text)};
  } catch (...) {
    // Without memory for the text the status alone has to do.
    t_errorInfo.reset();
  }
}

void ClearErrorInfo() noexcept { t_errorInfo.reset(); }

std::optional<ErrorInfo> GetErrorInfo() { return t_errorInfo; }

Status Failure(ErrorKind kind, std::wstring text, Status status) noexcept
{
  SetErrorInfo(kind, std::move(text));
  return status;
}

std::wstring DescribeException(const std::exception& error)
{
  std::wstring text = kmtutils::DecodeUtf8(error.what());
  AppendNested(error, text);
  return text;
}

std::wstring ExplainFailure(const wchar_t* messageId, const std::wstring& detail)
{
  // "M" with detail "d" gives "M (d)"; if either is empty, the other stands alone without
  // brackets.
  const std::wstring message = libi18n::TranslateString(messageId);
  if (message.empty()) return detail;
  return detail.empty() ? message : message + L" (" + detail + L")";
}

Status Detached() noexcept
{
  return Failure(ErrorKind::Fail, L"the object is detached: the Core that made it replaced or released what it presented");
}

// The pointer must hold an exception, since rethrowing a null one is undefined.
void RecordException(std::exception_ptr error) noexcept
{
  // Describing an exception can itself throw, for instance without memory, and an exception
  // leaving a noexcept function would end the program.
  try {
    // The two argument errors also derive from std::exception, so their handlers must stay ahead
    // of the general one.
    try {
      std::rethrow_exception(error);
    } catch (const std::invalid_argument& e) {
      SetErrorInfo(ErrorKind::InvalidArg, DescribeException(e));
    } catch (const std::out_of_range& e) {
      SetErrorInfo(ErrorKind::InvalidArg, DescribeException(e));
    } catch (const std::exception& e) {
      SetErrorInfo(ErrorKind::Fail, DescribeException(e));
    } catch (...) {
      SetErrorInfo(ErrorKind::Fail, L"unknown exception");
    }
  } catch (...) {
    t_errorInfo.reset();
  }
}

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
  // The callback may lock again, so the caller gets the count this call produced, not a later one.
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
