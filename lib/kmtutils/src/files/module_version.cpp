/*
 * Reads version numbers and one optional named string from a text record, which comes from a
 * module's version resource or is searched for in the bytes of a program file. Both loaders pass
 * what they find to LoadFromRecord, which checks the markers, reads "field=value" lines and fills
 * the members. A missing or unusable record is not reported by the loaders: the members just keep
 * their earlier values.
 */
#include "kmtutils/module_version.h"

#include <array>
#include <charconv>
#include <fstream>
#include <sstream>

#include "kmtutils/encoding.h"
#include "kmtutils/error.h"
#include "kmtutils/file_data.h"
#include "kmtutils/text.h"

namespace kmtutils {

namespace {

constexpr char kSoh = '\x01';
// Spelled apart so that this code's own copy of the marker is not taken for a record
// when a program file is searched.
std::string RecordStart() { return std::string(1, kSoh) + "TESSALY-" + std::string("VERSION-RECORD") + kSoh + "\n"; }
std::string RecordEnd() { return std::string(1, kSoh) + "END" + kSoh; }
constexpr std::size_t kMaxRecordSize = 4096;

// Four 16-bit numbers of "a.b.c.d"; missing parts are 0. False on anything else.
bool ParseVersion(const std::string& text, std::array<std::uint32_t, 4>& parts)
{
  // "1.2" gives 1, 2, 0, 0. A part above 65535, a final dot as in "1." and a fifth part as in
  // "1.2.3.4.5" are refused; parts read before the failure stay in the array.
  parts = {0, 0, 0, 0};
  std::size_t position = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const char* first = text.data() + position;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, parts[i]);
    if (ec != std::errc() || parts[i] > 0xFFFF) return false;
    position = static_cast<std::size_t>(end - text.data());
    if (position == text.size()) return true;
    if (text[position] != '.') return false;
    ++position;
  }
  return false;
}

std::wstring Number(std::uint32_t value) { return ToWString(value); }

}  // namespace

CModuleVersion::CModuleVersion(HMODULE module, const wchar_t* key, const wchar_t* name)
{
  LoadFromModule(module, key, name);
}

void CModuleVersion::LoadFromModule(HMODULE module, const wchar_t* key, const wchar_t* name)
{
  // Without a module nothing is loaded and the members stay as they are.
  if (!module) return;
  // Every module's resources are in the program's one table.
  std::vector<unsigned char> record;
  try {
    record = LoadResourceData(module, RT_VERSION, 1, kLangEnglishUs);
  } catch (const error&) {
    return;
  }
  LoadFromRecord(std::string(record.begin(), record.end()), key, name);
}

void CModuleVersion::LoadFromFile(const std::wstring& path, const wchar_t* key, const wchar_t* name)
{
  std::vector<unsigned char> bytes;
  try {
    bytes = LoadFileData(path);
  } catch (const error&) {
    return;
  }
  const std::string data(bytes.begin(), bytes.end());
  const std::string start = RecordStart();
  // The marker bytes may also occur where no valid record follows, so the search goes on past each
  // rejected match.
  for (std::size_t at = data.find(start); at != std::string::npos; at = data.find(start, at + 1)) {
    // The limit counts from the start marker, so a record whose end marker lies beyond 4096 bytes
    // is rejected.
    if (LoadFromRecord(data.substr(at, kMaxRecordSize), key, name)) return;
  }
}

bool CModuleVersion::LoadFromRecord(const std::string& record, const wchar_t* key, const wchar_t* name)
{
  const std::string start = RecordStart();
  if (record.compare(0, start.size(), start) != 0) return false;
  const std::size_t end = record.find(RecordEnd(), start.size());
  if (end == std::string::npos) return false;

  std::array<std::uint32_t, 4> file{};
  std::array<std::uint32_t, 4> product{};
  bool has_file = false;
  bool has_product = false;
  std::string string_value;
  // Stays empty unless both key and name are given, and then no string is looked for.
  const std::string wanted = (key && name) ? "StringFileInfo\\" + WStringToUtf8(key) + "\\" + WStringToUtf8(name) : "";

  std::istringstream lines(record.substr(start.size(), end - start.size()));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string field = line.substr(0, equals);
    // Only the first '=' divides the line, so a value may contain more of them.
    const std::string value = line.substr(equals + 1);
    if (field == "FileVersion") {
      // The last line of a repeated field decides: a malformed one after a good one makes the
      // whole record fail.
      has_file = ParseVersion(value, file);
    } else if (field == "ProductVersion") {
      has_product = ParseVersion(value, product);
    } else if (!wanted.empty() && CompareNoCase(Utf8ToWString(field), Utf8ToWString(wanted)) == 0) {
      string_value = value;
    }
  }
  if (!has_file || !has_product) return false;

  short_product_version_ = Number(product[0]) + L"." + Number(product[1]) + L"." + Number(product[2]);
  product_revision_ = Number(product[3]);
  product_version_ = short_product_version_ + L"." + product_revision_;
  short_file_version_ = Number(file[0]) + L"." + Number(file[1]) + L"." + Number(file[2]);
  file_revision_ = Number(file[3]);
  file_version_ = short_file_version_ + L"." + file_revision_;
  // A string that was asked for but not found clears the member; one not asked for leaves it
  // alone.
  if (!wanted.empty()) string_value_ = Utf8ToWString(string_value);
  return true;
}

}  // namespace kmtutils
