/*
 * Turns calls that arrive by method name into conversions of an XML file to SWF bytes, or into a
 * version text, and turns exceptions from that work into error results. Movie uses the engine's
 * in-process object. Movie2 uses the shared CVlocDllHelper for the path it was given and hands the
 * file to Movie when there is no helper for it. MovieVersion asks the same two sources in the same
 * order and keeps the answer. Two process-wide locks keep engine calls from overlapping, and where
 * both are needed g_movie2_lock comes first.
 */
#include "vlocsvr/movie_classes.h"

#include <mutex>
#include <optional>

#include <kmtutils/com.h>
#include <kmtutils/paths.h>
#include <kmtutils/reg_key.h>
#include <libswfdom/velloc_movie.h>
#include <localserver/activation.h>

#include "vlocsvr/VlocDllHelper.h"

namespace vlocsvr {
namespace {

using localserver::Bytes;
using localserver::CallResult;
using localserver::Value;

constexpr win32::IID kIUnknown = win32::MakeGuid("{00000000-0000-0000-C000-000000000046}");
constexpr win32::IID kIDispatch = win32::MakeGuid("{00020400-0000-0000-C000-000000000046}");

// One conversion of each class at a time in the process; Movie2's is always taken first.
std::mutex g_movie_lock;
// Movie2 holds this lock while it calls Movie, which then takes g_movie_lock. Code that took them
// the other way round could deadlock with such a call.
std::mutex g_movie2_lock;

// The ProgID the registry gives for the class, the source of its errors.
std::wstring ProgIdOf(const win32::CLSID& clsid)
{
  kmtutils::reg_key key;
  // Without the key the source is empty, and the error is still reported with its description.
  if (key.Open(kmtutils::HKEY_CLASSES_ROOT, L"CLSID\\" + win32::GuidToWText(clsid) + L"\\ProgID", kmtutils::KEY_READ) != 0)
    return {};
  return key.GetStringValue(nullptr, L"");
}

CallResult Report(const win32::CLSID& clsid, const win32::IID& iid, const std::wstring& description)
{
  return CallResult::Error(win32::E_FAIL, description, ProgIdOf(clsid), iid);
}

const std::wstring* TextArgument(const std::vector<Value>& args)
{
  // Accepts exactly one argument, and it must hold text; anything else gives null. The pointer
  // leads into args, so it is valid only as long as that vector is unchanged.
  return args.size() == 1 ? std::get_if<std::wstring>(&args[0]) : nullptr;
}

// The conversion of Movie: the engine's in-process class, made and released per call; its
// failing calls report the engine's description.
Bytes ConvertWithEngineObject(const std::wstring& xmlFilePath)
{
  // CMovie::Invoke has no handler of its own for com_error, so the engine's description is taken
  // out here and raised again as plain text. The function has no return after the handler and
  // relies on ThrowError not coming back.
  try {
    return libswfdom::ConvertWithEngineObject(xmlFilePath);
  } catch (const kmtutils::com_error& error) {
    kmtutils::ThrowError(libswfdom::GetComErrorDescription(error));
  }
}

class CMovie : public localserver::IObject {
public:
  bool Supports(const win32::IID& iid) const override { return iid == IID_IMovie || iid == kIUnknown || iid == kIDispatch; }

  CallResult Invoke(const std::string& method, std::vector<Value> args) override
  {
    const auto* path = TextArgument(args);
    // A wrong argument list gets the same answer as an unknown method. The check comes before the
    // lock, so such calls do not wait for a running conversion.
    if (method != "ConvertXmlToSwfInMemory" || !path) return CallResult::Error(win32::DISP_E_UNKNOWNNAME, L"Unknown method");
    std::lock_guard lock(g_movie_lock);
    try {
      return CallResult::Ok(ConvertWithEngineObject(*path));
    } catch (const kmtutils::error& error) {
      return Report(CLSID_Movie, IID_IMovie, error.message());
    } catch (...) {
      return Report(CLSID_Movie, IID_IMovie, L"Unknown error");
    }
  }
};

// Keeps the engine path between calls: PutVellocDllPath has to come before the conversion it is
// meant for. Without a path the conversion goes to Movie.
class CMovie2 : public localserver::IObject {
public:
  bool Supports(const win32::IID& iid) const override { return iid == IID_IMovie2 || iid == kIUnknown || iid == kIDispatch; }

  CallResult Invoke(const std::string& method, std::vector<Value> args) override
  {
    if (method == "PutVellocDllPath" && args.size() == 1) {
      const auto* path = std::get_if<std::wstring>(&args[0]);
      // One argument that is not text gives E_POINTER; a wrong number of arguments falls through
      // to the unknown-method answer below.
      if (!path) return CallResult::Error(win32::E_POINTER);
      // Takes mutex_ rather than g_movie2_lock, so setting a path does not wait for a running
      // conversion. That conversion keeps the path it started with.
      std::lock_guard lock(mutex_);
      dll_path_ = *path;
      return CallResult::Ok();
    }
    const auto* path = TextArgument(args);
    if (method != "ConvertXmlToSwfInMemory" || !path) return CallResult::Error(win32::DISP_E_UNKNOWNNAME, L"Unknown method");
    std::lock_guard lock(g_movie2_lock);
    try {
      return CallResult::Ok(ConvertWithEngineDll(*path));
    } catch (const kmtutils::error& error) {
      return Report(CLSID_Movie2, IID_IMovie2, error.message());
    } catch (const kmtutils::com_error& error) {
      const std::wstring description = libswfdom::GetComErrorDescription(error);
      // A com_error may carry no description; the client then gets a fixed text instead of an
      // empty one.
      return Report(CLSID_Movie2, IID_IMovie2, description.empty() ? L"Unknown Error" : description);
    } catch (...) {
      return Report(CLSID_Movie2, IID_IMovie2, L"Unknown error");
    }
  }

private:
  Bytes ConvertWithEngineDll(const std::wstring& xmlFilePath)
  {
    std::wstring dllPath;
    {
      // The path is copied and the lock let go at once, so the whole conversion works with one
      // path and PutVellocDllPath is not held up.
      std::lock_guard lock(mutex_);
      dllPath = dll_path_;
    }
    // Null when no path was set or when Instance refuses it or cannot load it; these cases lead to
    // Movie below. Once there is a helper, its failures are raised and Movie is not tried.
    const auto helper = dllPath.empty() ? nullptr : CVlocDllHelper::Instance(dllPath);
    if (helper) {
      try {
        // The helper and its engine handle are shared by the Movie2 objects of the process, so the
        // settings are made anew for each conversion, before the file is loaded. g_movie2_lock,
        // held by Invoke, keeps two such sequences from mixing.
        helper->SetIgnoreErrors(0);
        helper->SetResourceLocation(kmtutils::GetFolderPath(xmlFilePath));
        // The schema is looked for beside the library: "/opt/Velloc/libvelloc.so" gives
        // "/opt/Velloc/Velloc.xsd". The resource folder above is that of the XML file instead.
        helper->SetSchemaLocation(kmtutils::GetFolderPath(dllPath) + L"/Velloc.xsd");
        helper->LoadXmlFile(xmlFilePath);
        // The size can be read only after the file is loaded, and the buffer must have that size
        // before it is filled. GetSwfContentSize raises for counts below 1, so the cast gets no
        // negative number.
        Bytes bytes(static_cast<std::size_t>(helper->GetSwfContentSize()));
        helper->GetSwfContentBinary(bytes);
        return bytes;
      } catch (const CVlocException& error) {
        kmtutils::ThrowError(error.message());
      } catch (...) {
        kmtutils::ThrowError(L"Unknown error during SWF generation");
      }
    }
    // No library of our own: Movie of this same server compiles it.
    localserver::ObjectPtr movie;
    // Runs with g_movie2_lock still held; Movie takes g_movie_lock within the call, which is the
    // order both classes rely on.
    kmtutils::CreateLocalServerInstance(CLSID_Movie, IID_IMovie, &movie, 1);
    if (!movie) kmtutils::ThrowError(L"Cannot create IMovie");
    Value result = kmtutils::InvokeChecked(movie, IID_IMovie, "ConvertXmlToSwfInMemory", {xmlFilePath});
    auto* bytes = std::get_if<Bytes>(&result);
    // An answer of another type becomes an empty array.
    return bytes ? std::move(*bytes) : Bytes();
  }

  std::mutex mutex_;
  std::wstring dll_path_;
};

// Keeps the first non-empty version it reads and gives it to later calls on the same object,
// whatever path they name.
class CMovieVersion : public localserver::IObject {
public:
  bool Supports(const win32::IID& iid) const override
  {
    return iid == IID_IMovieVersion || iid == kIUnknown || iid == kIDispatch;
  }

  CallResult Invoke(const std::string& method, std::vector<Value> args) override
  {
    const auto* path = TextArgument(args);
    if (method != "get_Version" || !path) return CallResult::Error(win32::DISP_E_UNKNOWNNAME, L"Unknown method");
    {
      // The block lets mutex_ go before g_movie2_lock is taken, so a known version is answered
      // without waiting for a conversion.
      std::lock_guard lock(mutex_);
      if (version_ && !version_->empty()) return CallResult::Ok(*version_);
    }
    // The engine's calls never overlap a conversion.
    std::lock_guard lock(g_movie2_lock);
    const std::optional<std::wstring> version = ReadVersion(*path);
    if (!version) return CallResult::Error(win32::E_FAIL);
    std::lock_guard state(mutex_);
    // Another call may have stored a version while this one waited for g_movie2_lock; a non-empty
    // one is kept.
    if (!version_ || version_->empty()) version_ = version;
    // An empty version is answered as success without a value and does not count as known, so the
    // next call reads again.
    if (version_->empty()) return CallResult::Ok();
    return CallResult::Ok(*version_);
  }

private:
  // The caller must hold g_movie2_lock. No value means the read failed; an empty text means it
  // worked but there was nothing in it.
  static std::optional<std::wstring> ReadVersion(const std::wstring& dllPath)
  {
    try {
      if (const auto helper = dllPath.empty() ? nullptr : CVlocDllHelper::Instance(dllPath)) {
        std::wstring text;
        // A helper that cannot give its version ends the attempt; the in-process object is tried
        // only when there is no helper.
        if (!helper->GetVersion(text)) return std::nullopt;
        return text;
      }
      std::lock_guard lock(g_movie_lock);
      localserver::ObjectPtr object;
      if (win32::FAILED(libswfdom::CreateVellocMovie(object))) return std::nullopt;
      return libswfdom::IVellocMovie(object).GetVersion();
    } catch (...) {
      return std::nullopt;
    }
  }

  std::mutex mutex_;
  std::optional<std::wstring> version_;
};

}  // namespace

localserver::ObjectPtr CreateMovie() { return std::make_shared<CMovie>(); }
// Each call makes a new object, so a path set on one Movie2 is not seen by another.
localserver::ObjectPtr CreateMovie2() { return std::make_shared<CMovie2>(); }
localserver::ObjectPtr CreateMovieVersion() { return std::make_shared<CMovieVersion>(); }

void RegisterClassObjects()
{
  localserver::RegisterClassObject(CLSID_Movie, CreateMovie, win32::CLSCTX_LOCAL_SERVER);
  localserver::RegisterClassObject(CLSID_Movie2, CreateMovie2, win32::CLSCTX_LOCAL_SERVER);
  localserver::RegisterClassObject(CLSID_MovieVersion, CreateMovieVersion, win32::CLSCTX_LOCAL_SERVER);
}

}  // namespace vlocsvr
