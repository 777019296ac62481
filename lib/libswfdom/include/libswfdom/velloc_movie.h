#pragma once
// The SWF-generation engine's in-process class as the converter and VlocSvr drive it: the
// class and interface ids, one checked wrapper per operation, and the lookup of the engine's
// registered library.

#include <cstdint>
#include <string>

#include <kmtutils/com_error.h>
#include <localserver/object.h>

namespace libswfdom {

constexpr win32::CLSID CLSID_VellocMovie = win32::MakeGuid("{E746DFBF-498F-4276-B2FF-D460F8126568}");
constexpr win32::IID IID_IVellocMovie = win32::MakeGuid("{49AAD002-40F9-4A97-877C-917593CED1F7}");

// Every operation raises kmtutils::com_error (carrying IID_IVellocMovie and the engine's error
// information) when the engine answers a failure.
class IVellocMovie {
public:
  explicit IVellocMovie(localserver::ObjectPtr object) : object_(std::move(object)) {}

  void LoadXmlFile(const std::wstring& path);
  std::int32_t GetSwfContentSize();
  localserver::Bytes GetSwfContent();
  void PutIgnoreErrors(bool ignore);
  void PutResourceLocation(const std::wstring& folder);
  std::wstring GetVersion();
  void PutSchemaLocation(const std::wstring& path);

private:
  localserver::ObjectPtr object_;
};

// The engine object of the in-process class (CLSCTX_ALL); the HRESULT of the creation.
win32::HRESULT CreateVellocMovie(localserver::ObjectPtr& object);

// One conversion by a fresh engine object, released again: the calls and their order that the
// converter's in-process path and VlocSvr's Movie class share. Raises kmtutils::error ("Velloc is
// not installed. Error code: " + HRESULT, "Can't find Velloc registry entry") and
// kmtutils::com_error for a failing engine call or a byte count that does not fit the content.
localserver::Bytes ConvertWithEngineObject(const std::wstring& xmlFilePath);

// The default value of CLSID\{engine class}\InprocServer32 in HKEY_CLASSES_ROOT: the path of
// the engine's library itself, not its folder. Empty when the key or the value is missing.
std::wstring GetVellocInstallFolder();

// The description the error carries; empty when the server set none.
std::wstring GetComErrorDescription(const kmtutils::com_error& error);

}  // namespace libswfdom
