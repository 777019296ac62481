#pragma once
// The registry of the platform: hierarchical keys with typed values, kept in SQLite files.
//
// Two hives: the per-user hive (HKEY_CURRENT_USER) and the machine hive (HKEY_LOCAL_MACHINE,
// whose "Software\Classes" sub-tree is HKEY_CLASSES_ROOT). Key and value names compare by
// simple case folding and keep the spelling they were first written with. Values are bytes
// with a Win32 type number, laid out as Win32 lays them out (REG_SZ as UTF-16LE with its
// terminating zero, REG_DWORD as 4 little-endian bytes), so every reader applies the Win32
// conversion rules on the same bytes. Every operation answers a Win32 error code.
//
// Several threads and processes may use one hive at once: each write is one transaction,
// and a CTransaction groups several writes into one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <win32/constants.h>

namespace registry_store {

using win32::DWORD;
using LONG = std::int32_t;
using REGSAM = std::uint32_t;

// Access rights of a key handle.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
// The 32-bit and 64-bit views are one and the same here; the bits are only carried along.
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_WOW64_RES = 0x0300;
constexpr REGSAM DELETE = 0x00010000;
constexpr REGSAM READ_CONTROL = 0x00020000;
constexpr REGSAM KEY_READ = READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;
constexpr REGSAM KEY_WRITE = READ_CONTROL | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

// Longest key name, in UTF-16 code units, as the Win32 registry allows.
constexpr std::size_t kMaxKeyNameLength = 255;

enum class RootKey { ClassesRoot, CurrentUser, LocalMachine };

struct KeyData;
// A key handle. Closing is dropping the last copy; an empty handle is no key.
using HKEY = std::shared_ptr<const KeyData>;

// The predefined roots. Each call resolves the hive file anew, so a test that points the
// environment at another hive reaches it through the same constant.
HKEY PredefinedKey(RootKey root);
inline const HKEY HKEY_CLASSES_ROOT = PredefinedKey(RootKey::ClassesRoot);
inline const HKEY HKEY_CURRENT_USER = PredefinedKey(RootKey::CurrentUser);
inline const HKEY HKEY_LOCAL_MACHINE = PredefinedKey(RootKey::LocalMachine);

// Hive files: $TESSALY_USER_HIVE, else $XDG_CONFIG_HOME/torvane/registry.db (default
// ~/.config); $TESSALY_MACHINE_HIVE, else <prefix>/etc/tessaly/registry.db of the
// installation the running program lies in (<prefix>/lib/tessaly/), else of the prefix the
// build was configured with.
std::string UserHivePath();
std::string MachineHivePath();

// With true, every write under HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT answers
// ERROR_ACCESS_DENIED for the rest of the process (or until false): the program reads the
// installation's hive but only the registration step writes it.
void SetMachineHiveReadOnly(bool readOnly);
bool IsMachineHiveReadOnly();

// Key paths are separated by "\" only: "/" is an ordinary character of a key name, as in
// the Win32 registry. Empty segments are skipped; an empty path names the parent itself.

// ERROR_FILE_NOT_FOUND when a key on the path is missing; ERROR_INVALID_HANDLE for an
// empty or closed parent.
LONG OpenKey(const HKEY& parent, const std::wstring& path, REGSAM access, HKEY& result);
// Creates the missing keys of the path. `created`, when given, tells whether the last
// key was new. ERROR_INVALID_PARAMETER for a name longer than kMaxKeyNameLength;
// ERROR_ACCESS_DENIED when the hive cannot be written.
LONG CreateKey(const HKEY& parent, const std::wstring& path, REGSAM access, HKEY& result,
               bool* created = nullptr);

// The value's type and bytes, the Win32 way: `data` may be null to ask for the size only;
// when `*size` is too small the answer is ERROR_MORE_DATA with `*size` set to the size
// needed. A null `name` (or an empty one) is the key's default value. Needs KEY_QUERY_VALUE.
LONG QueryValue(const HKEY& key, const wchar_t* name, DWORD* type, unsigned char* data, DWORD* size);
// The same into a vector, without a size limit.
LONG GetValue(const HKEY& key, const wchar_t* name, DWORD& type, std::vector<unsigned char>& data);
// Writes or replaces the value. Needs KEY_SET_VALUE.
LONG SetValue(const HKEY& key, const wchar_t* name, DWORD type, const unsigned char* data, DWORD size);
LONG DeleteValue(const HKEY& key, const wchar_t* name);

// The sub-key at `index` in the order of their folded names. `capacity` is the caller's
// buffer in UTF-16 code units with its terminating zero: a longer name answers
// ERROR_MORE_DATA. Past the last sub-key: ERROR_NO_MORE_ITEMS. Needs KEY_ENUMERATE_SUB_KEYS.
LONG EnumKey(const HKEY& key, DWORD index, std::size_t capacity, std::wstring& name);

// The value name at `index` in the order of the folded names, with the same buffer rule and
// answers as EnumKey (the default value has the empty name). Needs KEY_QUERY_VALUE.
LONG EnumValue(const HKEY& key, DWORD index, std::size_t capacity, std::wstring& name);

// Deletes the sub-key with all its sub-keys and values in one transaction.
// ERROR_FILE_NOT_FOUND when it is missing; an empty sub-key name is refused with
// ERROR_INVALID_PARAMETER, so an empty name can never wipe the parent itself.
LONG DeleteTree(const HKEY& parent, const std::wstring& subkey);

// Typed writers over SetValue, laid out as Win32 lays them out, for code below the registry key class.
LONG SetString(const HKEY& key, const wchar_t* name, const std::wstring& text, DWORD type = win32::REG_SZ);
LONG SetDword(const HKEY& key, const wchar_t* name, DWORD value);
LONG SetBinary(const HKEY& key, const wchar_t* name, const std::vector<unsigned char>& bytes);
LONG SetMultiString(const HKEY& key, const wchar_t* name, const std::vector<std::wstring>& texts);

// Groups the writes of this thread to the key's hive into one transaction: nothing of them
// is seen by others before Commit, and all of them are undone when the object goes without
// Commit. Other threads of the process wait for the hive until then.
class CTransaction {
public:
  explicit CTransaction(const HKEY& key);
  ~CTransaction();
  CTransaction(const CTransaction&) = delete;
  CTransaction& operator=(const CTransaction&) = delete;

  // ERROR_SUCCESS when the transaction could start; otherwise the writes run alone.
  LONG Status() const { return status_; }
  LONG Commit();

private:
  struct State;
  std::unique_ptr<State> state_;
  LONG status_;
};

}  // namespace registry_store
