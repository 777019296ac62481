/*
 * Implements an object that answers a few calls by name and refuses each compilation with one
 * fixed sentence, together with its command line and its registration. Invoke offers a call to the
 * connection points first, then picks an answer by method name and argument count.
 * RegisterClassObjects hands out CreateTarnMovie as the factory, while RegisterServer and
 * UnregisterServer share kClass, so both address the same class.
 */
#include "tarnsvr/tarn_movie_class.h"

#include <mutex>

#include <kmtutils/unicode.h>
#include <libswfdom/tarn_movie.h>
#include <localserver/activation.h>
#include <localserver/registration.h>

namespace tarnsvr {
namespace {

using localserver::CallResult;
using localserver::Value;

constexpr win32::IID kIUnknown = win32::MakeGuid("{00000000-0000-0000-C000-000000000046}");
constexpr win32::IID kIDispatch = win32::MakeGuid("{00020400-0000-0000-C000-000000000046}");

const localserver::ClassRegistration kClass{libswfdom::CLSID_TarnMovie, L"TarnMovie Class", L"", L""};

class CTarnMovie : public localserver::IObject {
public:
  bool Supports(const win32::IID& iid) const override
  {
    return iid == libswfdom::IID_ITarnMovie || iid == kIUnknown || iid == kIDispatch;
  }

  // Failures come back as results. The right name with the wrong number of arguments falls through
  // to the unknown-method answer; the right number with a wrong type gives E_POINTER.
  CallResult Invoke(const std::string& method, std::vector<Value> args) override
  {
    CallResult result;
    // True means the call was one for the event connections and result is already filled.
    if (points_.Handle(method, args, result)) return result;
    if (method == "PutDllPath" && args.size() == 1) {
      // Stored as the server's setting; a library a client names is never loaded.
      const auto* path = std::get_if<std::wstring>(&args[0]);
      if (!path) return CallResult::Error(win32::E_POINTER);
      std::lock_guard lock(mutex_);
      dll_path_ = *path;
      return CallResult::Ok();
    }
    if (method == "ConvertXmlToSwfInMemory" && args.size() == 1) {
      if (!std::holds_alternative<std::wstring>(args[0])) return CallResult::Error(win32::E_POINTER);
      // The XML file is not opened and no progress event is fired before this answer.
      return CallResult::Error(win32::E_FAIL, kCompilationUnavailable, L"TarnSvr", libswfdom::IID_ITarnMovie);
    }
    if (method == "GetLog" && args.empty()) return CallResult::Ok(std::wstring(kCompilationUnavailable));
    return CallResult::Error(win32::DISP_E_UNKNOWNNAME, L"Unknown method");
  }

private:
  localserver::CConnectionPoints points_{{libswfdom::DIID_ITarnMovieEvents}};
  std::mutex mutex_;
  std::wstring dll_path_;
};

// An empty argument fails at once, since its first character is the terminating zero. The rest is
// compared as a whole, so "/RegServer2" does not match "RegServer".
bool Matches(const char* argument, const char* word)
{
  if (argument[0] != '-' && argument[0] != '/') return false;
  const std::wstring rest = kmtutils::DecodeUtf8(argument + 1);
  return kmtutils::FoldCase(rest) == kmtutils::FoldCase(kmtutils::DecodeUtf8(word));
}

}  // namespace

const wchar_t kCompilationUnavailable[] = L"ActionScript 3 SWF compilation is not available on this platform";

localserver::ObjectPtr CreateTarnMovie() { return std::make_shared<CTarnMovie>(); }

void RegisterClassObjects()
{
  localserver::RegisterClassObject(libswfdom::CLSID_TarnMovie, CreateTarnMovie, win32::CLSCTX_LOCAL_SERVER);
}

ServerCommand ParseCommandLine(int argc, const char* const* argv)
{
  // Starts behind the program's name. The first argument that matches decides, so "/RegServer
  // /UnregServer" registers.
  for (int i = 1; i < argc; ++i) {
    if (Matches(argv[i], "UnregServer")) return ServerCommand::Unregister;
    if (Matches(argv[i], "RegServer")) return ServerCommand::Register;
  }
  return ServerCommand::Serve;
}

registry_store::LONG RegisterServer(const std::wstring& program)
{
  return localserver::RegisterLocalServerClass(kClass, program, {L"", win32::GuidToWText(libswfdom::LIBID_TarnSvr), false});
}

registry_store::LONG UnregisterServer() { return localserver::UnregisterLocalServerClass(kClass); }

}  // namespace tarnsvr
