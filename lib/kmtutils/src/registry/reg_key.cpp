#include "kmtutils/reg_key.h"

#include <algorithm>
#include <vector>

#include "kmtutils/text.h"
#include "kmtutils/unicode.h"

namespace kmtutils {

namespace {

// Read buffers as the key class sizes them: 65536 UTF-16 units, or more for a long default.
constexpr std::size_t kReadBufferUnits = 65536;
constexpr std::size_t kFirstEnumBufferUnits = 4096;

// The value when it fits a read buffer of `bytes` bytes, as the key class sizes its
// buffers; a larger value reads as missing. Only the value itself is allocated.
bool Query(const HKEY& key, const wchar_t* name, std::size_t bytes, DWORD& type, std::vector<unsigned char>& data)
{
  return registry_store::GetValue(key, name, type, data) == win32::ERROR_SUCCESS && data.size() <= bytes;
}

bool IsText(DWORD type)
{
  return type == win32::REG_SZ || type == win32::REG_EXPAND_SZ || type == win32::REG_MULTI_SZ;
}

// Registry text is UTF-16LE; the read stops at the first zero unit, so a multi-string gives
// its first string.
std::wstring TextOf(const std::vector<unsigned char>& buffer)
{
  std::u16string units;
  for (std::size_t i = 0; i + 1 < buffer.size(); i += 2) {
    const auto unit = static_cast<char16_t>(buffer[i] | (buffer[i + 1] << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  return FromUtf16(units);
}

// A REG_DWORD shorter than four bytes reads with zeros after it, as from a zeroed buffer.
DWORD DwordOf(std::vector<unsigned char> buffer)
{
  buffer.resize(std::max<std::size_t>(buffer.size(), 4), 0);
  return static_cast<DWORD>(buffer[0]) | static_cast<DWORD>(buffer[1]) << 8 | static_cast<DWORD>(buffer[2]) << 16 |
         static_cast<DWORD>(buffer[3]) << 24;
}

}  // namespace

reg_key::~reg_key() { Close(); }

void reg_key::Take(HKEY key, REGSAM access)
{
  key_ = std::move(key);
  view_flags_ = access & (KEY_WOW64_32KEY | KEY_WOW64_64KEY);
}

LONG reg_key::Open(const HKEY& parent, const std::wstring& path, REGSAM access)
{
  HKEY opened;
  const LONG rc = registry_store::OpenKey(parent, path, access, opened);
  if (rc == win32::ERROR_SUCCESS) Take(std::move(opened), access);
  return rc;
}

LONG reg_key::Create(const HKEY& parent, const std::wstring& path, REGSAM access)
{
  HKEY created;
  const LONG rc = registry_store::CreateKey(parent, path, access, created);
  if (rc == win32::ERROR_SUCCESS) Take(std::move(created), access);
  return rc;
}

bool reg_key::Close()
{
  key_.reset();
  view_flags_ = 0;
  return true;
}

std::wstring reg_key::GetStringValue(const wchar_t* name, const std::wstring& default_value) const
{
  // The buffer counts UTF-16 units, as the registry does.
  const std::size_t units = std::max(ToUtf16(default_value).size() + 1, kReadBufferUnits);
  DWORD type = win32::REG_NONE;
  std::vector<unsigned char> buffer;
  if (!Query(key_, name, units * 2, type, buffer)) return default_value;
  if (IsText(type)) return TextOf(buffer);
  // A number reads as lower-case hexadecimal, so 255 gives "ff".
  if (type == win32::REG_DWORD) return ToHexWString(DwordOf(buffer));
  return default_value;
}

DWORD reg_key::GetDwordValue(const wchar_t* name, DWORD default_value) const
{
  DWORD type = win32::REG_NONE;
  std::vector<unsigned char> buffer;
  if (!Query(key_, name, kReadBufferUnits * 2, type, buffer)) return default_value;
  if (type == win32::REG_DWORD) return DwordOf(buffer);
  // Text that is no number gives 0, not the default.
  if (IsText(type)) return static_cast<DWORD>(ToInt(TextOf(buffer)));
  return default_value;
}

bool reg_key::SetStringValue(const std::wstring& text, const wchar_t* name)
{
  const std::wstring written = text.substr(0, text.find(L'\0'));
  return registry_store::SetString(key_, name, written) == win32::ERROR_SUCCESS;
}

bool reg_key::SetDwordValue(DWORD value, const wchar_t* name)
{
  return registry_store::SetDword(key_, name, value) == win32::ERROR_SUCCESS;
}

LONG reg_key::DeleteValue(const wchar_t* name) { return registry_store::DeleteValue(key_, name); }

LONG reg_key::RecurseDeleteKey(const std::wstring& subkey) { return registry_store::DeleteTree(key_, subkey); }

bool reg_key::EnumSubkey(DWORD index, std::wstring& name) const
{
  name.clear();
  for (std::size_t capacity = kFirstEnumBufferUnits;; capacity *= 2) {
    const LONG rc = registry_store::EnumKey(key_, index, capacity, name);
    if (rc == win32::ERROR_SUCCESS) return true;
    if (rc != win32::ERROR_MORE_DATA) {
      name.clear();
      return false;
    }
  }
}

}  // namespace kmtutils
