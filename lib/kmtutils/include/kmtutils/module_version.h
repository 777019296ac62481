#pragma once
// What the program is and what it runs on: the version record embedded at build time
// (tessaly_add_version_record in CMake) and a one-line description of the system.

#include <cstdint>
#include <string>

#include "kmtutils/resources.h"

namespace kmtutils {

class CModuleVersion {
public:
  // A null module leaves every text empty. `key` is a language and code page pair in eight
  // hexadecimal digits ("040904b0"), `name` a value of that string table; both may be null.
  explicit CModuleVersion(HMODULE module = nullptr, const wchar_t* key = nullptr, const wchar_t* name = nullptr);

  void LoadFromModule(HMODULE module, const wchar_t* key, const wchar_t* name);
  // Reads the version record found in a file (a program built with one, or the record
  // itself). A file without one leaves every text as it was.
  void LoadFromFile(const std::wstring& path, const wchar_t* key, const wchar_t* name);

  const std::wstring& GetStringValue() const { return string_value_; }
  const std::wstring& GetFileVersion() const { return file_version_; }
  const std::wstring& GetProductVersion() const { return product_version_; }
  const std::wstring& GetShortFileVersion() const { return short_file_version_; }
  const std::wstring& GetShortProductVersion() const { return short_product_version_; }
  const std::wstring& GetFileRevision() const { return file_revision_; }
  const std::wstring& GetProductRevision() const { return product_revision_; }

private:
  // False when the bytes hold no well-formed record.
  bool LoadFromRecord(const std::string& record, const wchar_t* key, const wchar_t* name);

  std::wstring string_value_;
  std::wstring file_version_;
  std::wstring product_version_;
  std::wstring short_file_version_;
  std::wstring short_product_version_;
  std::wstring file_revision_;
  std::wstring product_revision_;
};

// "{OS_NAME} {OS_SERVICE_PACK} [Version: {OS_MAJOR_VERSION}.{OS_MINOR_VERSION}.{OS_BUILD_NUMBER}]"
// for the running system: the distribution's name from os-release, no service pack, and
// the kernel's version numbers.
std::wstring GetOsDescription();

namespace os_description {

// The template filled with these values.
std::wstring Format(const std::wstring& name, const std::wstring& service_pack, std::uint32_t major,
                    std::uint32_t minor, std::uint32_t build);
// PRETTY_NAME of an os-release text, else NAME, else "<Unrecognized OS version>".
std::wstring NameFromOsRelease(const std::string& os_release);
// The first three numbers of a kernel release such as "6.1.0-18-amd64"; missing ones are 0.
void ParseKernelRelease(const std::string& release, std::uint32_t& major, std::uint32_t& minor,
                        std::uint32_t& build);

}  // namespace os_description

}  // namespace kmtutils
