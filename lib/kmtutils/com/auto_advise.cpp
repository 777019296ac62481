/*
 * Holds an event subscription for the guard's lifetime: the constructor calls Advise and keeps the
 * int32 cookie, and the destructor calls Unadvise only if that succeeded.
 */
#include "kmtutils/com.h"

namespace kmtutils {

auto_advise::auto_advise(ObjectPtr source, const ObjectPtr& sink, const IID& iid) : source_(std::move(source)), iid_(iid)
{
  if (!source_ || !sink) return;
  const localserver::CallResult result = source_->Invoke("Advise", {win32::GuidToWText(iid_), sink});
  const auto* cookie = std::get_if<std::int32_t>(&result.value);
  advised_ = result.ok() && cookie;
  if (advised_) cookie_ = *cookie;
}

auto_advise::~auto_advise()
{
  if (advised_) source_->Invoke("Unadvise", {win32::GuidToWText(iid_), cookie_});
}

}  // namespace kmtutils
