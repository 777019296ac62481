/*
 * Wraps the engine library so that a negative status comes out as a CVlocException carrying the
 * engine's own text, and shares one such wrapper across the process. A call goes to the library
 * held by CImpl and its status through CheckResult, which asks the same library for the error
 * text. Instance hands out the shared wrapper after checking that the path is the registered
 * engine; GetVersion answers false instead of raising.
 */
#include "vlocsvr/VlocDllHelper.h"

#include <mutex>

#include <kmtutils/paths.h>
#include <velloc_adapter/engine_library.h>
#include <velloc_adapter/registered_engine.h>

namespace {

using velloc_adapter::CEngineError;

// Held over both the test and the creation of g_instance, so two first callers cannot each load
// the library. Once set, g_instance is not replaced or cleared.
std::mutex g_instance_mutex;
std::shared_ptr<CVlocDllHelper> g_instance;

// Runs an engine call, turning the loader's own faults into the helper's exception.
template <typename Call>
auto Guarded(Call call)
{
  // Only CEngineError is translated; other exceptions pass through unchanged.
  try {
    return call();
  } catch (const CEngineError& error) {
    throw CVlocException(error.message());
  }
}

}  // namespace

class CVlocDllHelper::CImpl {
public:
  // Inside the initializers "path" is the parameter, so library can be built from it although the
  // member path is set later.
  explicit CImpl(const std::wstring& path) : library(path), path(path) {}
  velloc_adapter::CEngineLibrary library;
  std::wstring path;
};

CVlocException::CVlocException(const std::wstring& message)
    : kmtutils::error(message, "app/vlocsvr/include/vlocsvr/VlocDllHelper.h", 0)
{
}

CVlocDllHelper::CVlocDllHelper(const std::wstring& path)
    : impl_(Guarded([&] { return std::make_shared<CImpl>(path); }))
{
}

std::shared_ptr<CVlocDllHelper> CVlocDllHelper::Instance(const std::wstring& path)
{
  // Checked on each call and before the file is opened, so an unregistered path is refused even
  // when a helper already exists.
  if (!velloc_adapter::IsRegisteredEngine(path)) return nullptr;
  std::lock_guard lock(g_instance_mutex);
  // Real paths are compared, so "/a/b/../b/engine.so" finds the helper made for "/a/b/engine.so".
  if (g_instance) return kmtutils::GetRealPath(g_instance->GetPath()) == kmtutils::GetRealPath(path) ? g_instance : nullptr;
  try {
    // The constructor loads the library, so a failed load throws before the assignment. g_instance
    // then stays empty, null is returned and the next call tries again.
    g_instance = std::make_shared<CVlocDllHelper>(path);
  } catch (const CVlocException&) {
  }
  return g_instance;
}

void CVlocDllHelper::CheckResult(VellocStatus status)
{
  if (status >= 0) return;
  const auto text = Guarded([&] { return impl_->library.GetLastErrorText(); });
  // "Unknown error" stands in only when there is no text at all; a text that is present but empty
  // is raised as an empty message.
  throw CVlocException(text.value_or(L"Unknown error"));
}

void CVlocDllHelper::SetIgnoreErrors(std::int32_t ignore) { CheckResult(impl_->library.SetIgnoreErrors(ignore)); }

void CVlocDllHelper::SetResourceLocation(const std::wstring& folder)
{
  CheckResult(impl_->library.SetResourceLocation(folder));
}

void CVlocDllHelper::SetSchemaLocation(const std::wstring& path) { CheckResult(impl_->library.SetSchemaLocation(path)); }

void CVlocDllHelper::LoadXmlFile(const std::wstring& path) { CheckResult(impl_->library.LoadXmlFile(path)); }

std::int32_t CVlocDllHelper::GetSwfContentSize()
{
  std::int32_t size = 0;
  CheckResult(Guarded([&] { return impl_->library.GetSwfContentSize(size); }));
  return size;
}

void CVlocDllHelper::GetSwfContentBinary(std::vector<std::uint8_t>& buffer)
{
  CheckResult(Guarded([&] { return impl_->library.GetSwfContentBinary(buffer); }));
}

bool CVlocDllHelper::GetVersion(std::wstring& text)
{
  try {
    const auto version = impl_->library.GetVersion();
    if (!version) return false;
    // Assigned only after a successful read, so the caller's text is unchanged when the answer is
    // false.
    text = *version;
    return true;
  } catch (const CEngineError&) {
    return false;
  }
}

const std::wstring& CVlocDllHelper::GetPath() const { return impl_->path; }
