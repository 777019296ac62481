/*
 * Serves the engine to callers that name methods by text and pass variant values. Invoke takes the
 * lock and hands the call to Dispatch, which stores properties or runs a method on the object's
 * CEngineLibrary. Load creates that library on first need, and the stored properties are passed on
 * with each LoadXmlFile. Content can be fetched only after a successful load, and engine failures,
 * whether a negative status or a CEngineError, come back as failed results.
 */
#include "velloc_adapter/engine_class.h"

#include <memory>
#include <mutex>

#include <libswfdom/velloc_movie.h>
#include <localserver/activation.h>

#include "velloc_adapter/engine_library.h"
#include "velloc_adapter/registered_engine.h"

namespace velloc_adapter {
namespace {

using localserver::CallResult;
using localserver::Value;

constexpr win32::IID kIUnknown = win32::MakeGuid("{00000000-0000-0000-C000-000000000046}");

CallResult Failure(const std::wstring& description)
{
  return CallResult::Error(win32::E_FAIL, description, {}, libswfdom::IID_IVellocMovie);
}

class CEngineMovie : public localserver::IObject {
public:
  bool Supports(const win32::IID& iid) const override { return iid == libswfdom::IID_IVellocMovie || iid == kIUnknown; }

  CallResult Invoke(const std::string& method, std::vector<Value> args) override
  {
    // Held for the whole call, because the methods below share the engine and the stored state.
    // The mutex is not recursive, so nothing under Dispatch may call Invoke.
    std::lock_guard lock(mutex_);
    try {
      return Dispatch(method, args);
    } catch (const CEngineError& error) {
      return Failure(error.message());
    }
  }

private:
  CallResult Dispatch(const std::string& method, std::vector<Value>& args)
  {
    // Null unless there is exactly one argument and it is a string. A known method with wrong
    // arguments thus falls through to the unknown-name error at the end.
    const auto* text = args.size() == 1 ? std::get_if<std::wstring>(&args[0]) : nullptr;
    if (method == "PutIgnoreErrors" && args.size() == 1 && std::holds_alternative<bool>(args[0])) {
      ignore_errors_ = std::get<bool>(args[0]);
      return CallResult::Ok();
    }
    if (method == "PutResourceLocation" && text) {
      resource_location_ = *text;
      return CallResult::Ok();
    }
    if (method == "PutSchemaLocation" && text) {
      schema_location_ = *text;
      return CallResult::Ok();
    }
    if (method == "LoadXmlFile" && text) return LoadXmlFile(*text);
    if (method == "GetSwfContent" && args.empty()) return GetSwfContent();
    if (method == "GetSwfContentSize" && args.empty()) return GetSwfContentSize();
    if (method == "GetVersion" && args.empty()) return GetVersion();
    return CallResult::Error(win32::DISP_E_UNKNOWNNAME, L"Unknown method");
  }

  CallResult Load()
  {
    if (engine_) return CallResult::Ok();
    std::wstring path, problem;
    if (!ResolveRegisteredEngine(path, problem)) return Failure(problem);
    // If the constructor throws, engine_ stays empty and the next call tries to load again.
    engine_ = std::make_unique<CEngineLibrary>(path);
    return CallResult::Ok();
  }

  // The engine's own text for a failing status.
  CallResult Check(VellocStatus status)
  {
    // Zero and positive statuses both count as success; only negative ones are failures.
    if (status >= 0) return CallResult::Ok();
    return Failure(engine_->GetLastErrorText().value_or(L"Unknown error"));
  }

  CallResult LoadXmlFile(const std::wstring& path)
  {
    // Forgets the size of the previous movie, which GetSwfContentSize would otherwise go on
    // answering.
    content_.reset();
    CallResult result = Load();
    // The properties reach the engine in the order the server sets them, before the movie.
    if (result.ok()) result = Check(engine_->SetIgnoreErrors(ignore_errors_ ? 1 : 0));
    // A location that was never set is not sent at all, which differs from sending an empty one.
    if (result.ok() && resource_location_) result = Check(engine_->SetResourceLocation(*resource_location_));
    if (result.ok() && schema_location_) result = Check(engine_->SetSchemaLocation(*schema_location_));
    if (result.ok()) result = Check(engine_->LoadXmlFile(path));
    // One failed step, even a property, skips the rest and leaves the object without a movie.
    loaded_ = result.ok();
    return result;
  }

  CallResult GetSwfContent()
  {
    if (!loaded_) return Failure(L"No movie has been loaded");
    std::int32_t size = 0;
    CallResult result = Check(engine_->GetSwfContentSize(size));
    if (!result.ok()) return result;
    // The size is at least 1 and within the movie cap here, because the library throws for
    // anything else.
    localserver::Bytes bytes(static_cast<std::size_t>(size));
    result = Check(engine_->GetSwfContentBinary(bytes));
    if (!result.ok()) return result;
    content_ = static_cast<std::int32_t>(bytes.size());
    return CallResult::Ok(std::move(bytes));
  }

  CallResult GetSwfContentSize()
  {
    // Once the content has been fetched, the size answered is that of the delivered bytes, without
    // asking the engine again.
    if (content_) return CallResult::Ok(*content_);
    if (!loaded_) return Failure(L"No movie has been loaded");
    std::int32_t size = 0;
    CallResult result = Check(engine_->GetSwfContentSize(size));
    if (result.ok()) result.value = size;
    return result;
  }

  CallResult GetVersion()
  {
    // Needs the library but no movie, so the version can be read before any load.
    if (CallResult result = Load(); !result.ok()) return result;
    const auto version = engine_->GetVersion();
    if (!version) return CallResult::Error(win32::E_FAIL, {}, {}, libswfdom::IID_IVellocMovie);
    return CallResult::Ok(*version);
  }

  std::mutex mutex_;
  std::unique_ptr<CEngineLibrary> engine_;
  bool ignore_errors_ = false;
  std::optional<std::wstring> resource_location_;
  std::optional<std::wstring> schema_location_;
  bool loaded_ = false;
  std::optional<std::int32_t> content_;
};

}  // namespace

win32::DWORD RegisterEngineClass()
{
  // The factory makes a new object on each call, so each has its own properties, lock and engine
  // handle.
  return localserver::RegisterClassObject(
      libswfdom::CLSID_VellocMovie, [] { return std::make_shared<CEngineMovie>(); }, win32::CLSCTX_INPROC_SERVER);
}

}  // namespace velloc_adapter
