#include "libswfdom/tarn_movie.h"

namespace libswfdom {
namespace {

constexpr win32::IID kIUnknown = win32::MakeGuid("{00000000-0000-0000-C000-000000000046}");
constexpr win32::IID kIDispatch = win32::MakeGuid("{00020400-0000-0000-C000-000000000046}");

}  // namespace

bool CTarnMovieEvents::Supports(const win32::IID& iid) const
{
  return iid == DIID_ITarnMovieEvents || iid == kIUnknown || iid == kIDispatch;
}

localserver::CallResult CTarnMovieEvents::Invoke(const std::string& method, std::vector<localserver::Value> args)
{
  // The progress travels as a number; a whole number may arrive as an integer.
  if (method == kTarnProgressEvent && args.size() == 1) {
    if (const auto* value = std::get_if<double>(&args[0])) return {OnProgress(*value), {}, {}, {}, {}};
    if (const auto* value = std::get_if<std::int32_t>(&args[0])) return {OnProgress(*value), {}, {}, {}, {}};
  }
  // An event sink ignores what it has no entry for, as a dispatch sink would.
  return localserver::CallResult::Ok();
}

win32::HRESULT CTarnMovieEvents::OnProgress(double progress)
{
  // An event is answered, never unwound through the connection that delivers it: a listener's
  // failure stays with the listener.
  std::lock_guard lock(mutex_);
  try {
    if (listener_) listener_->OnProgress(progress);
  } catch (...) {
  }
  return win32::S_OK;
}

void CTarnMovieEvents::Detach()
{
  std::lock_guard lock(mutex_);
  listener_ = nullptr;
}

}  // namespace libswfdom
