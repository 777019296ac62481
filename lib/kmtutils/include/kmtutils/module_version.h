#pragma once
// What the program is: the version record embedded at build time (tessaly_add_version_record
// in CMake), read from the program's resources or from a file.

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

}  // namespace kmtutils
