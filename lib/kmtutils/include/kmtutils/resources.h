#pragma once
// Resources embedded into the program at build time (tessaly_add_resources in CMake) and
// read back from one process-wide table keyed by type, name and language.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kmtutils {

// Module handles have no meaning here: every module's resources sit in the one table of the
// process, so the handle is carried for the callers' sake and ignored. A null handle still
// means "no module" where a caller asks for one (CModuleVersion).
struct module_handle_tag;
using HMODULE = const module_handle_tag*;
// The handle of the running program.
HMODULE GetProgramModule();

using LANGID = std::uint16_t;
constexpr LANGID kLangNeutral = 0;
constexpr LANGID kLangEnglishUs = 1033;

// A resource type or name: a number, or a text compared without regard to ASCII case.
class ResourceName {
public:
  ResourceName(int number) : value_(number) {}
  ResourceName(const wchar_t* name) : value_(Upper(name ? name : L"")) {}
  ResourceName(const std::wstring& name) : value_(Upper(name)) {}

  // The number of a numbered resource; nothing for a named one.
  std::optional<int> GetNumber() const
  {
    if (const int* number = std::get_if<int>(&value_)) return *number;
    return std::nullopt;
  }
  bool operator<(const ResourceName& other) const { return value_ < other.value_; }
  bool operator==(const ResourceName& other) const { return value_ == other.value_; }

private:
  static std::wstring Upper(std::wstring text);
  std::variant<int, std::wstring> value_;
};

inline const ResourceName RT_RCDATA{10};
inline const ResourceName RT_VERSION{16};

// The RCDATA resource; false with the vector emptied when there is none. An empty resource
// gives an empty vector and true.
bool LoadRcdataResource(int id, std::vector<unsigned char>& bytes);
// The RCDATA resource's bytes as they are; empty when there is none.
std::string LoadRcdataString(int id);
// Writes the RCDATA resource to the file, replacing it through a temporary file; false when
// the resource is missing or the file cannot be written.
bool SaveRcdataResource(int id, const std::wstring& path);

// The resource in the language, else in US English (1033). Throws kmtutils::error
// "Cannot find resource" when neither exists.
std::vector<unsigned char> LoadResourceData(HMODULE module, const ResourceName& type, const ResourceName& name,
                                            LANGID language);
// The resource in exactly that language, without a fallback; nothing when there is none.
std::optional<std::vector<unsigned char>> FindResourceData(const ResourceName& type, const ResourceName& name,
                                                           LANGID language);

namespace resources_detail {

// One entry of the code that tessaly_add_resources generates. A type or name with an
// empty text is the number beside it.
struct EmbeddedResource {
  const wchar_t* type_name;
  int type_id;
  const wchar_t* name;
  int id;
  unsigned language;
  const unsigned char* data;
  std::size_t size;
};

// Called by the generated code before main. An entry already there stays as it is.
void RegisterEmbedded(const EmbeddedResource* entries, std::size_t count);

}  // namespace resources_detail

}  // namespace kmtutils
