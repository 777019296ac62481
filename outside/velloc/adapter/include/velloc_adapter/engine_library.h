#pragma once
// The SWF engine's library, loaded by absolute path with its twelve entry points bound and one
// engine handle made. Every buffer handed to the engine carries a guard zone behind it, and
// every size the engine reports is checked before anything of that size is allocated.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <kmtutils/error.h>
#include <velloc/velloc.h>

namespace velloc_adapter {

class CEngineError : public kmtutils::error {
public:
  enum class Kind {
    CannotLoad,  // "can not load dll"
    Invalid,     // "invalid dll": an entry point is missing or no handle was made
    Fault,       // the engine broke the rules of its interface
  };
  CEngineError(Kind kind, const std::wstring& message);
  Kind kind() const { return kind_; }

private:
  Kind kind_;
};

class CEngineLibrary {
public:
  // Raises CEngineError: CannotLoad for a relative path or a library that does not load,
  // Invalid (with the library released again) for a missing entry point or a null handle.
  explicit CEngineLibrary(const std::wstring& path);
  ~CEngineLibrary();
  CEngineLibrary(const CEngineLibrary&) = delete;
  CEngineLibrary& operator=(const CEngineLibrary&) = delete;

  // The engine's own statuses, negative on failure.
  VellocStatus SetIgnoreErrors(std::int32_t ignore);
  VellocStatus SetResourceLocation(const std::wstring& folder);
  VellocStatus SetSchemaLocation(const std::wstring& path);
  VellocStatus LoadXmlFile(const std::wstring& path);
  // A count below 1 or above the movie cap raises CEngineError (Fault): an empty movie is no
  // movie, and a huge one is refused before it is allocated.
  VellocStatus GetSwfContentSize(std::int32_t& size);
  // Fills `bytes`, which holds the count just read; a write past its end raises CEngineError.
  VellocStatus GetSwfContentBinary(std::vector<std::uint8_t>& bytes);

  // The engine's last error text; nothing when it cannot be read.
  std::optional<std::wstring> GetLastErrorText();
  // The engine's version text; nothing when it cannot be read.
  std::optional<std::wstring> GetVersion();

private:
  std::optional<std::wstring> ReadText(VellocGetSizeFn size, VellocGetTextFn text);

  void* module_ = nullptr;
  VellocHandle handle_ = nullptr;
  VellocMovieFreeFn free_ = nullptr;
  VellocGetTextFn get_last_error_ = nullptr;
  VellocGetSizeFn get_last_error_size_ = nullptr;
  VellocSetFlagFn set_ignore_errors_ = nullptr;
  VellocSetTextFn set_resource_location_ = nullptr;
  VellocSetTextFn set_schema_location_ = nullptr;
  VellocSetTextFn load_xml_file_ = nullptr;
  VellocGetSizeFn get_content_size_ = nullptr;
  VellocGetBytesFn get_content_ = nullptr;
  VellocGetSizeFn get_version_size_ = nullptr;
  VellocGetTextFn get_version_ = nullptr;
};

// Texts of the faults the engine can commit against its interface.
extern const wchar_t kEngineWrotePastBuffer[];
extern const wchar_t kEngineInvalidMovieSize[];
extern const wchar_t kEngineEmptyMovie[];

}  // namespace velloc_adapter
