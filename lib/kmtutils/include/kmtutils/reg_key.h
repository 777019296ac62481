#pragma once
// The system's one way into the registry: an owned key handle with typed reads that fall
// back to the caller's default, writes of text and 32-bit numbers, deletion and sub-key
// enumeration. Nothing here throws.

#include <string>

#include <registry_store/store.h>

namespace kmtutils {

using registry_store::DWORD;
using registry_store::HKEY;
using registry_store::LONG;
using registry_store::REGSAM;

using registry_store::HKEY_CLASSES_ROOT;
using registry_store::HKEY_CURRENT_USER;
using registry_store::HKEY_LOCAL_MACHINE;

using registry_store::KEY_ALL_ACCESS;
using registry_store::KEY_CREATE_SUB_KEY;
using registry_store::KEY_ENUMERATE_SUB_KEYS;
using registry_store::KEY_QUERY_VALUE;
using registry_store::KEY_READ;
using registry_store::KEY_SET_VALUE;
using registry_store::KEY_WOW64_32KEY;
using registry_store::KEY_WOW64_64KEY;
using registry_store::KEY_WRITE;

class reg_key {
public:
  reg_key() = default;
  virtual ~reg_key();
  reg_key(const reg_key&) = delete;
  reg_key& operator=(const reg_key&) = delete;

  // Both answer the Win32 error code. On success a held key is replaced; on failure the
  // held key stays as it was.
  LONG Open(const HKEY& parent, const std::wstring& path, REGSAM access);
  LONG Create(const HKEY& parent, const std::wstring& path, REGSAM access);
  // True when no key was held or it was closed.
  bool Close();

  // A null name reads the key's default value. A missing key or value, or one of a type
  // that cannot be read as asked, gives the default.
  std::wstring GetStringValue(const wchar_t* name, const std::wstring& default_value) const;
  DWORD GetDwordValue(const wchar_t* name, DWORD default_value) const;

  // The value first, the name second. Text is written up to its first zero character.
  bool SetStringValue(const std::wstring& text, const wchar_t* name);
  bool SetDwordValue(DWORD value, const wchar_t* name);

  LONG DeleteValue(const wchar_t* name);
  // Deletes the sub-key with everything below it, in one transaction.
  LONG RecurseDeleteKey(const std::wstring& subkey);
  // The sub-key at the index, in the order of their names; false past the last one,
  // with `name` empty.
  bool EnumSubkey(DWORD index, std::wstring& name) const;

  // The held key, for opening keys below it; empty when none is held.
  const HKEY& Handle() const { return key_; }
  // KEY_WOW64_32KEY and KEY_WOW64_64KEY of the access the key was opened with.
  REGSAM ViewFlags() const { return view_flags_; }

private:
  void Take(HKEY key, REGSAM access);

  HKEY key_;
  REGSAM view_flags_ = 0;
};

}  // namespace kmtutils
