/*
 * Wraps the engine's C functions in a class that owns both the loaded library and one handle made
 * from it. The constructor either binds all entry points and gets a handle or throws, so the other
 * methods call through their pointers unchecked. Texts go in as UTF-16 and come back through
 * ReadText. Movie bytes are fetched in two steps: GetSwfContentSize gives a checked count, and the
 * caller passes a vector of that size to GetSwfContentBinary. Negative statuses are returned,
 * while broken interface rules are thrown.
 */
#include "velloc_adapter/engine_library.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>

#include <kmtutils/swf_content.h>
#include <kmtutils/unicode.h>

namespace velloc_adapter {
namespace {

// Filled in behind every buffer and checked after the engine wrote into it.
constexpr std::size_t kGuardBytes = 256;
constexpr std::uint8_t kGuardByte = 0xA5;
constexpr std::size_t kGuardUnits = 64;
// A Unicode noncharacter, which does not occur in ordinary text, so text running past the end is
// unlikely to look like an untouched guard.
constexpr char16_t kGuardUnit = 0xFDD0;
// Longest error or version text accepted, in UTF-16 units.
constexpr std::int32_t kMaxTextUnits = 1 << 20;

template <typename Function>
void Bind(void* module, const char* name, Function& function)
{
  // A missing name gives a null pointer, which the constructor checks for all entry points
  // together.
  function = reinterpret_cast<Function>(dlsym(module, name));
}

}  // namespace

const wchar_t kEngineWrotePastBuffer[] = L"The SWF engine wrote past the end of its buffer";
const wchar_t kEngineInvalidMovieSize[] = L"The SWF engine reported an invalid movie size";
const wchar_t kEngineEmptyMovie[] = L"The SWF engine produced an empty movie";

CEngineError::CEngineError(Kind kind, const std::wstring& message) : kmtutils::error(message, __FILE__, __LINE__), kind_(kind)
{
}

CEngineLibrary::CEngineLibrary(const std::wstring& path)
{
  // A relative path would load whatever the current folder or the search path holds.
  if (path.empty() || path.front() != L'/') throw CEngineError(CEngineError::Kind::CannotLoad, L"can not load dll");
  // RTLD_NOW resolves the library's symbols here, so an unresolved one fails the load and not some
  // later call. RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
  module_ = dlopen(kmtutils::EncodeUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module_) throw CEngineError(CEngineError::Kind::CannotLoad, L"can not load dll");

  // The indexes below rely on the order of the names in this list: a swapped pair would bind a
  // function to a pointer of the wrong type, and the cast in Bind hides that from the compiler.
  static constexpr std::array<const char*, VELLOC_EXPORT_COUNT> kNames = {VELLOC_EXPORT_NAMES};
  VellocMovieCreateFn create = nullptr;
  Bind(module_, kNames[0], create);
  Bind(module_, kNames[1], free_);
  Bind(module_, kNames[2], get_last_error_);
  Bind(module_, kNames[3], get_last_error_size_);
  Bind(module_, kNames[4], set_ignore_errors_);
  Bind(module_, kNames[5], set_resource_location_);
  Bind(module_, kNames[6], set_schema_location_);
  Bind(module_, kNames[7], load_xml_file_);
  Bind(module_, kNames[8], get_content_size_);
  Bind(module_, kNames[9], get_content_);
  Bind(module_, kNames[10], get_version_size_);
  Bind(module_, kNames[11], get_version_);
  const bool complete = create && free_ && get_last_error_ && get_last_error_size_ && set_ignore_errors_ &&
                        set_resource_location_ && set_schema_location_ && load_xml_file_ && get_content_size_ &&
                        get_content_ && get_version_size_ && get_version_;
  // Runs only when every entry point was found, so a null handle stands for both a missing name
  // and a failed creation.
  if (complete) handle_ = create();
  if (!handle_) {
    // The destructor does not run when a constructor throws, so the library has to be released
    // here.
    dlclose(module_);
    module_ = nullptr;
    throw CEngineError(CEngineError::Kind::Invalid, L"invalid dll");
  }
}

CEngineLibrary::~CEngineLibrary()
{
  // The handle goes first, since the code that frees it lives in the library being closed. Neither
  // can be null here, because a constructor that finished has set both.
  free_(handle_);
  dlclose(module_);
}

VellocStatus CEngineLibrary::SetIgnoreErrors(std::int32_t ignore) { return set_ignore_errors_(handle_, ignore); }

VellocStatus CEngineLibrary::SetResourceLocation(const std::wstring& folder)
{
  // The converted string is a temporary that lasts until the call returns, so the engine can use
  // the pointer only during the call.
  return set_resource_location_(handle_, kmtutils::ToUtf16(folder).c_str());
}

VellocStatus CEngineLibrary::SetSchemaLocation(const std::wstring& path)
{
  return set_schema_location_(handle_, kmtutils::ToUtf16(path).c_str());
}

VellocStatus CEngineLibrary::LoadXmlFile(const std::wstring& path)
{
  return load_xml_file_(handle_, kmtutils::ToUtf16(path).c_str());
}

VellocStatus CEngineLibrary::GetSwfContentSize(std::int32_t& size)
{
  std::int32_t count = 0;
  const VellocStatus status = get_content_size_(handle_, &count);
  if (status < 0) return status;
  // The sign is tested before the cast, which would turn -1 into 4294967295. On this throw, as on
  // a negative status, the caller's size is left unchanged.
  if (count < 0 || static_cast<std::uint32_t>(count) > kmtutils::swf_content::kMaxMovieLength)
    throw CEngineError(CEngineError::Kind::Fault, kEngineInvalidMovieSize);
  if (count == 0) throw CEngineError(CEngineError::Kind::Fault, kEngineEmptyMovie);
  size = count;
  return status;
}

VellocStatus CEngineLibrary::GetSwfContentBinary(std::vector<std::uint8_t>& bytes)
{
  // The vector's size on entry is the request, so the caller must size it with the count the
  // engine reported.
  const std::size_t count = bytes.size();
  if (count == 0 || count > kmtutils::swf_content::kMaxMovieLength)
    throw CEngineError(CEngineError::Kind::Fault, kEngineInvalidMovieSize);
  // For a movie of 1000 bytes the vector grows to 1256, and bytes 1000 to 1255 form the guard.
  // Growing may move the storage, so the pointer for the engine is taken only afterwards.
  bytes.resize(count + kGuardBytes);
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(count), bytes.end(), kGuardByte);
  const VellocStatus status = get_content_(handle_, bytes.data());
  const bool intact = std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(count), bytes.end(),
                                  [](std::uint8_t byte) { return byte == kGuardByte; });
  // Cuts the guard off before anything is thrown or returned, so the caller gets back a vector of
  // the size it passed in.
  bytes.resize(count);
  if (!intact) throw CEngineError(CEngineError::Kind::Fault, kEngineWrotePastBuffer);
  return status;
}

std::optional<std::wstring> CEngineLibrary::ReadText(VellocGetSizeFn size_function, VellocGetTextFn text_function)
{
  std::int32_t size = 0;
  if (size_function(handle_, &size) < 0 || size < 0 || size > kMaxTextUnits) return std::nullopt;
  // An empty buffer is never handed over: a size of 0 is simply no text.
  if (size == 0) return std::wstring();
  // A size of 6 gives 70 units, of which 6 to 69 are the guard.
  std::u16string buffer(static_cast<std::size_t>(size) + kGuardUnits, kGuardUnit);
  // Clears the part the engine may fill, so if it writes nothing the result is an empty text and
  // not guard units.
  std::fill_n(buffer.begin(), size, u'\0');
  const VellocStatus status = text_function(handle_, buffer.data(), size);
  // Checked before the status, because an overrun has to be reported even when the engine also
  // says that it failed.
  if (!std::all_of(buffer.begin() + size, buffer.end(), [](char16_t unit) { return unit == kGuardUnit; }))
    throw CEngineError(CEngineError::Kind::Fault, kEngineWrotePastBuffer);
  if (status < 0) return std::nullopt;
  // For "1.2" the engine reports 4, and the first zero at index 3 leaves three units. With no zero
  // among them, find answers npos and the minimum keeps the whole size.
  buffer.resize(static_cast<std::size_t>(size));
  // Sizes count UTF-16 units, the terminating zero included; the text ends at its first zero.
  buffer.resize(std::min(buffer.find(u'\0'), buffer.size()));
  return kmtutils::FromUtf16(buffer);
}

std::optional<std::wstring> CEngineLibrary::GetLastErrorText() { return ReadText(get_last_error_size_, get_last_error_); }

std::optional<std::wstring> CEngineLibrary::GetVersion() { return ReadText(get_version_size_, get_version_); }

}  // namespace velloc_adapter
