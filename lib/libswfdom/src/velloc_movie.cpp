/*
 * Converts an XML movie description to SWF bytes through the Velloc COM engine. The IVellocMovie
 * methods are thin wrappers that pass a method name and arguments to Call, and those with a result
 * check its type through Expect. ConvertWithEngineObject runs the whole sequence: create the
 * engine, set error handling, resource folder and schema, load the XML, then fetch content and
 * size. Failures reach the caller as exceptions.
 */
#include "libswfdom/velloc_movie.h"

#include <kmtutils/guid.h>
#include <kmtutils/paths.h>
#include <kmtutils/swf_content.h>
#include <kmtutils/text.h>
#include <kmtutils/reg_key.h>
#include <localserver/activation.h>

namespace libswfdom {
namespace {

using localserver::Value;

Value Call(const localserver::ObjectPtr& object, const char* method, std::vector<Value> args = {})
{
  return kmtutils::InvokeChecked(object, IID_IVellocMovie, method, std::move(args));
}

// An answer of the wrong shape is the engine's fault as much as a failing one.
template <typename T>
T Expect(Value value)
{
  // The value is moved out, so a large byte array is not copied on its way to the caller.
  if (auto* answer = std::get_if<T>(&value)) return std::move(*answer);
  throw kmtutils::com_error(win32::E_UNEXPECTED, IID_IVellocMovie);
}

}  // namespace

void IVellocMovie::LoadXmlFile(const std::wstring& path) { Call(object_, "LoadXmlFile", {path}); }

std::int32_t IVellocMovie::GetSwfContentSize() { return Expect<std::int32_t>(Call(object_, "GetSwfContentSize")); }

localserver::Bytes IVellocMovie::GetSwfContent() { return Expect<localserver::Bytes>(Call(object_, "GetSwfContent")); }

void IVellocMovie::PutIgnoreErrors(bool ignore) { Call(object_, "PutIgnoreErrors", {ignore}); }

void IVellocMovie::PutResourceLocation(const std::wstring& folder) { Call(object_, "PutResourceLocation", {folder}); }

std::wstring IVellocMovie::GetVersion()
{
  Value value = Call(object_, "GetVersion");
  // The engine may answer no version at all, which reads as empty text.
  if (std::holds_alternative<std::monostate>(value)) return {};
  return Expect<std::wstring>(std::move(value));
}

void IVellocMovie::PutSchemaLocation(const std::wstring& path) { Call(object_, "PutSchemaLocation", {path}); }

win32::HRESULT CreateVellocMovie(localserver::ObjectPtr& object)
{
  // CLSCTX_ALL accepts the server in whichever context it is registered, in process or out of it.
  return localserver::CoCreateInstance(CLSID_VellocMovie, win32::CLSCTX_ALL, IID_IVellocMovie, object);
}

localserver::Bytes ConvertWithEngineObject(const std::wstring& xmlFilePath)
{
  localserver::ObjectPtr object;
  const win32::HRESULT hr = CreateVellocMovie(object);
  if (win32::FAILED(hr))
    kmtutils::ThrowError(L"Velloc is not installed. Error code: " + kmtutils::ToHexWString(static_cast<std::uint32_t>(hr)));
  IVellocMovie engine(object);
  engine.PutIgnoreErrors(false);
  // The XML file's own folder becomes the resource location, and it is set before the load.
  engine.PutResourceLocation(kmtutils::GetFolderPath(xmlFilePath));
  const std::wstring server = GetVellocInstallFolder();
  if (server.empty()) kmtutils::ThrowError(L"Can't find Velloc registry entry");
  // The registry value names the server file rather than a folder, so its last part is cut off
  // before the schema's name is added.
  engine.PutSchemaLocation(kmtutils::GetFolderPath(server) + L"/velloc.xsd");
  engine.LoadXmlFile(xmlFilePath);
  localserver::Bytes content = engine.GetSwfContent();
  const std::int32_t count = engine.GetSwfContentSize();
  // The count comes apart from the array: one that does not fit it would read past its end.
  if (count < 0 || static_cast<std::uint64_t>(count) > content.size() ||
      static_cast<std::uint32_t>(count) > kmtutils::swf_content::kMaxMovieLength)
    throw kmtutils::com_error(win32::E_FAIL, IID_IVellocMovie, L"The engine reported an invalid movie size");
  // The array may be longer than the movie: 100 bytes with a count of 80 are cut to the first 80.
  content.resize(static_cast<std::size_t>(count));
  return content;
}

// Reads where the engine's in-process server is registered. A class id that can't be turned into
// text, a missing key and a missing value all give empty text, which ConvertWithEngineObject
// reports as one error.
std::wstring GetVellocInstallFolder()
{
  std::wstring clsid;
  if (!kmtutils::GuidToString(CLSID_VellocMovie, clsid)) return {};
  kmtutils::reg_key key;
  if (key.Open(kmtutils::HKEY_CLASSES_ROOT, L"CLSID\\" + clsid + L"\\InprocServer32", kmtutils::KEY_READ) != 0)
    return {};
  // The null name asks for the key's default value, where COM registration keeps the server's
  // path.
  return key.GetStringValue(nullptr, L"");
}

std::wstring GetComErrorDescription(const kmtutils::com_error& error) { return error.Description(); }

}  // namespace libswfdom
