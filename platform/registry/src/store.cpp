/*
 * Keeps a Win32-style registry in SQLite hive files, one for the user and one for the machine,
 * with each key a row that names its parent row. A call turns its handle into a Target (hive, row
 * id, prefix still to walk) and does its lookups and changes inside one CHive::Run. Value and
 * enumeration calls pass through OnKey, which also checks the handle's access. Handles hold row
 * ids, not paths, so an operation first makes sure the row still exists. CTransaction keeps the
 * hive locked so that several calls of one thread commit together.
 */
#include "registry_store/store.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "hive.h"
#include "kmtutils/home_folder.h"
#include "kmtutils/unicode.h"

#ifndef TESSALY_INSTALL_PREFIX
#define TESSALY_INSTALL_PREFIX "/usr/local"
#endif

namespace registry_store {

using detail::CHive;
using detail::CStatement;
using detail::FoldName;
using kmtutils::EncodeUtf8;

// What an HKEY points to. A predefined root has no hive here, and Resolve looks it up on each use;
// an opened key shares ownership of its hive and so stays with it even if the path variables
// change.
struct KeyData {
  bool predefined = false;
  RootKey root = RootKey::CurrentUser;
  std::shared_ptr<CHive> hive;  // open keys only
  std::int64_t id = 0;          // 0 is the hive's root
  REGSAM access = 0;
};

namespace {

// No row stands for the root: top-level keys carry 0 as their parent, and KeyExists accepts it
// without a query.
constexpr std::int64_t kHiveRoot = 0;

// Process-wide and read at each write instead of being stored in handles, so switching it on also
// stops writes through keys opened earlier.
std::atomic<bool> g_machineReadOnly{false};

std::string Environment(const char* name)
{
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// Where a key operation lands: a hive, a key in it and the path still to walk from there.
struct Target {
  std::shared_ptr<CHive> hive;
  std::int64_t id = kHiveRoot;
  std::vector<std::wstring> prefix;
  REGSAM access = 0;
};

// A write the process may not make: the machine hive while it is read-only.
bool WriteRefused(const Target& target)
{
  return g_machineReadOnly.load() && target.hive && !target.hive->is_user_hive();
}

LONG Resolve(const HKEY& key, Target& target)
{
  if (!key) return win32::ERROR_INVALID_HANDLE;
  if (!key->predefined) {
    target.hive = key->hive;
    target.id = key->id;
    target.access = key->access;
    return win32::ERROR_SUCCESS;
  }
  // LocalMachine and ClassesRoot share the machine hive; CLSID under ClassesRoot is walked as
  // Software, Classes, CLSID.
  const bool user = key->root == RootKey::CurrentUser;
  target.hive = detail::GetHive(user ? UserHivePath() : MachineHivePath(), user);
  target.id = kHiveRoot;
  target.access = KEY_ALL_ACCESS;
  if (key->root == RootKey::ClassesRoot) target.prefix = {L"Software", L"Classes"};
  return win32::ERROR_SUCCESS;
}

std::vector<std::wstring> SplitPath(const std::wstring& path)
{
  std::vector<std::wstring> segments;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find(L'\\', start), path.size());
    if (end > start) segments.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return segments;
}

bool KeyExists(sqlite3* db, std::int64_t id)
{
  if (id == kHiveRoot) return true;
  CStatement select(db, "SELECT 1 FROM keys WHERE id = ?1");
  return select.Bind(1, id).Step();
}

std::optional<std::int64_t> FindChild(sqlite3* db, std::int64_t parent, const std::wstring& name)
{
  CStatement select(db, "SELECT id FROM keys WHERE parent = ?1 AND folded = ?2");
  if (!select.Bind(1, parent).Bind(2, FoldName(name)).Step()) return std::nullopt;
  return select.Int(0);
}

// Walks from the target's key along its prefix and then `segments`.
LONG Walk(sqlite3* db, const Target& target, const std::vector<std::wstring>& segments, std::int64_t& id)
{
  // A stale handle is told apart from a wrong path: ERROR_KEY_DELETED means the starting row is
  // gone, ERROR_FILE_NOT_FOUND that a segment below it is missing.
  if (!KeyExists(db, target.id)) return win32::ERROR_KEY_DELETED;
  // Run may repeat its body, so the walk must begin at the target again and not at an id left by
  // the first try.
  id = target.id;
  for (const auto* list : {&target.prefix, &segments}) {
    for (const auto& segment : *list) {
      const auto child = FindChild(db, id, segment);
      if (!child) return win32::ERROR_FILE_NOT_FOUND;
      id = *child;
    }
  }
  return win32::ERROR_SUCCESS;
}

std::string ValueName(const wchar_t* name) { return name ? EncodeUtf8(name) : std::string(); }
std::string FoldedValueName(const wchar_t* name) { return name ? FoldName(name) : std::string(); }

// predefined stays false, so Resolve uses the row id as it is and does not add the prefix a second
// time. The access is the caller's request, which OnKey tests on later use.
HKEY MakeKey(const Target& target, std::int64_t id, REGSAM access)
{
  auto key = std::make_shared<KeyData>();
  key->hive = target.hive;
  key->id = id;
  key->access = access;
  return key;
}

// Resolves the key, checks the access right an operation needs and runs `work` on the key's
// row inside one hive transaction.
LONG OnKey(const HKEY& key, REGSAM needed, bool write, const std::function<LONG(sqlite3*, std::int64_t)>& work)
{
  Target target;
  if (const LONG rc = Resolve(key, target); rc != win32::ERROR_SUCCESS) return rc;
  // One common bit is enough; the callers here each ask for a single right. Both refusals come
  // before Run, so a refused call neither opens nor creates the hive file.
  if (!(target.access & needed)) return win32::ERROR_ACCESS_DENIED;
  if (write && WriteRefused(target)) return win32::ERROR_ACCESS_DENIED;
  return target.hive->Run(write, [&](sqlite3* db) {
    std::int64_t id = kHiveRoot;
    if (const LONG rc = Walk(db, target, {}, id); rc != win32::ERROR_SUCCESS) return rc;
    return work(db, id);
  });
}

}  // namespace

HKEY PredefinedKey(RootKey root)
{
  auto key = std::make_shared<KeyData>();
  key->predefined = true;
  key->root = root;
  key->access = KEY_ALL_ACCESS;
  return key;
}

std::string UserHivePath()
{
  if (auto path = Environment("TESSALY_USER_HIVE"); !path.empty()) return path;
  const std::string config = kmtutils::XdgBaseFolder("XDG_CONFIG_HOME", ".config");
  return config.empty() ? std::string() : config + "/torvane/registry.db";
}

namespace {

// <prefix>/etc/tessaly/registry.db when the running program lies in <prefix>/lib/tessaly/;
// empty otherwise (a program of the build tree, a test).
std::string InstalledHiveOfProgram()
{
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const fs::path folder = program.parent_path();
  // Both names must match: /opt/p/lib/tessaly/app gives /opt/p/etc/tessaly/registry.db,
  // /opt/p/share/tessaly/app gives nothing.
  if (folder.filename() != "tessaly" || folder.parent_path().filename() != "lib") return {};
  return (folder.parent_path().parent_path() / "etc" / "tessaly" / "registry.db").string();
}

}  // namespace

std::string MachineHivePath()
{
  // Read on each call, ahead of the cached location, so a changed variable counts for the next use
  // of a predefined root, while opened keys keep their hive.
  if (auto path = Environment("TESSALY_MACHINE_HIVE"); !path.empty()) return path;
  // The program's file does not move while it runs.
  static const std::string installed = InstalledHiveOfProgram();
  if (!installed.empty()) return installed;
  return std::string(TESSALY_INSTALL_PREFIX) + "/etc/tessaly/registry.db";
}

void SetMachineHiveReadOnly(bool readOnly) { g_machineReadOnly.store(readOnly); }

bool IsMachineHiveReadOnly() { return g_machineReadOnly.load(); }

LONG OpenKey(const HKEY& parent, const std::wstring& path, REGSAM access, HKEY& result)
{
  Target target;
  if (const LONG rc = Resolve(parent, target); rc != win32::ERROR_SUCCESS) return rc;
  const auto segments = SplitPath(path);
  std::int64_t id = kHiveRoot;
  const LONG rc = target.hive->Run(false, [&](sqlite3* db) { return Walk(db, target, segments, id); });
  // An empty path yields another handle to the same key, with its own access. On failure result
  // keeps its old value.
  if (rc == win32::ERROR_SUCCESS) result = MakeKey(target, id, access);
  return rc;
}

LONG CreateKey(const HKEY& parent, const std::wstring& path, REGSAM access, HKEY& result, bool* created)
{
  Target target;
  if (const LONG rc = Resolve(parent, target); rc != win32::ERROR_SUCCESS) return rc;
  // The prefix is created like the other segments, so the first key made under ClassesRoot also
  // makes Software and Classes where they are missing.
  auto segments = target.prefix;
  for (auto& segment : SplitPath(path)) segments.push_back(std::move(segment));
  for (const auto& segment : segments) {
    // Counts UTF-16 code units, so a character beyond U+FFFF takes two. A name that is too long is
    // turned down before any transaction starts.
    if (kmtutils::ToUtf16(segment).size() > kMaxKeyNameLength) return win32::ERROR_INVALID_PARAMETER;
  }
  if (WriteRefused(target)) return win32::ERROR_ACCESS_DENIED;
  std::int64_t id = kHiveRoot;
  bool made = false;
  const LONG rc = target.hive->Run(true, [&](sqlite3* db) {
    if (!KeyExists(db, target.id)) return static_cast<LONG>(win32::ERROR_KEY_DELETED);
    // Both captured results are set afresh, since a repeated body must not see those of an undone
    // try.
    id = target.id;
    made = false;
    for (const auto& segment : segments) {
      // made ends up describing the last segment: if only Software exists, Software\Torvane gives
      // true, and the same call again gives false. With no segments, the parent's own key is
      // returned.
      if (const auto child = FindChild(db, id, segment)) {
        id = *child;
        made = false;
        continue;
      }
      CStatement insert(db, "INSERT INTO keys(parent, name, folded) VALUES(?1, ?2, ?3)");
      insert.Bind(1, id).Bind(2, EncodeUtf8(segment)).Bind(3, FoldName(segment)).Step();
      id = sqlite3_last_insert_rowid(db);
      made = true;
    }
    return static_cast<LONG>(win32::ERROR_SUCCESS);
  });
  if (rc == win32::ERROR_SUCCESS) {
    result = MakeKey(target, id, access);
    if (created) *created = made;
  }
  return rc;
}

LONG GetValue(const HKEY& key, const wchar_t* name, DWORD& type, std::vector<unsigned char>& data)
{
  return OnKey(key, KEY_QUERY_VALUE, false, [&](sqlite3* db, std::int64_t id) {
    CStatement select(db, "SELECT type, data FROM vals WHERE key = ?1 AND folded = ?2");
    if (!select.Bind(1, id).Bind(2, FoldedValueName(name)).Step()) return static_cast<LONG>(win32::ERROR_FILE_NOT_FOUND);
    type = static_cast<DWORD>(select.Int(0));
    data = select.Blob(1);
    return static_cast<LONG>(win32::ERROR_SUCCESS);
  });
}

LONG QueryValue(const HKEY& key, const wchar_t* name, DWORD* type, unsigned char* data, DWORD* size)
{
  // Without a size nothing tells how much fits. Null data with a size asks for the length alone;
  // both null tests whether the value exists.
  if (data && !size) return win32::ERROR_INVALID_PARAMETER;
  DWORD stored_type = win32::REG_NONE;
  std::vector<unsigned char> bytes;
  if (const LONG rc = GetValue(key, name, stored_type, bytes); rc != win32::ERROR_SUCCESS) return rc;
  if (type) *type = stored_type;
  const auto needed = static_cast<DWORD>(bytes.size());
  if (data) {
    // A 10-byte value and a 4-byte buffer set *size to 10 and copy nothing; type is already filled
    // in.
    if (*size < needed) {
      *size = needed;
      return win32::ERROR_MORE_DATA;
    }
    std::copy(bytes.begin(), bytes.end(), data);
  }
  if (size) *size = needed;
  return win32::ERROR_SUCCESS;
}

LONG SetValue(const HKEY& key, const wchar_t* name, DWORD type, const unsigned char* data, DWORD size)
{
  if (size && !data) return win32::ERROR_INVALID_PARAMETER;
  return OnKey(key, KEY_SET_VALUE, true, [&](sqlite3* db, std::int64_t id) {
    // A rewrite keeps the name's first spelling, as the Win32 registry does.
    CStatement upsert(db,
                      "INSERT INTO vals(key, name, folded, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
                      "ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data");
    // The spelling in ?2 counts only for a new row: after Path, a write to PATH meets the same
    // folded name and replaces type and data. The conflict clause relies on a unique index over
    // key and folded.
    upsert.Bind(1, id).Bind(2, ValueName(name)).Bind(3, FoldedValueName(name)).Bind(4, type).BindBlob(5, data, size);
    upsert.Step();
    return static_cast<LONG>(win32::ERROR_SUCCESS);
  });
}

LONG DeleteValue(const HKEY& key, const wchar_t* name)
{
  return OnKey(key, KEY_SET_VALUE, true, [&](sqlite3* db, std::int64_t id) {
    CStatement remove(db, "DELETE FROM vals WHERE key = ?1 AND folded = ?2");
    remove.Bind(1, id).Bind(2, FoldedValueName(name)).Step();
    // A DELETE that matches no row still succeeds in SQLite, so only the change count shows that
    // the value was missing.
    return static_cast<LONG>(sqlite3_changes(db) > 0 ? win32::ERROR_SUCCESS : win32::ERROR_FILE_NOT_FOUND);
  });
}

namespace {

// The name at `index` of the rows the query lists for the key, decoded and checked against the
// caller's buffer.
LONG EnumName(const HKEY& key, REGSAM needed, const char* sql, DWORD index, std::size_t capacity, std::wstring& name)
{
  std::string found;
  const LONG rc = OnKey(key, needed, false, [&](sqlite3* db, std::int64_t id) {
    CStatement select(db, sql);
    // Each call queries the sorted list anew, so changes between calls shift positions: once entry
    // 0 is deleted, the former entry 1 answers to index 0.
    if (!select.Bind(1, id).Bind(2, static_cast<std::int64_t>(index)).Step()) {
      return static_cast<LONG>(win32::ERROR_NO_MORE_ITEMS);
    }
    found = select.Text(0);
    return static_cast<LONG>(win32::ERROR_SUCCESS);
  });
  if (rc != win32::ERROR_SUCCESS) return rc;
  // A five-letter name needs a capacity of 6; with 5, name keeps its old content.
  std::wstring text = kmtutils::DecodeUtf8(found);
  // The caller's buffer counts UTF-16 code units and the terminating zero.
  if (kmtutils::ToUtf16(text).size() + 1 > capacity) return win32::ERROR_MORE_DATA;
  name = std::move(text);
  return win32::ERROR_SUCCESS;
}

}  // namespace

LONG EnumKey(const HKEY& key, DWORD index, std::size_t capacity, std::wstring& name)
{
  return EnumName(key, KEY_ENUMERATE_SUB_KEYS,
                  "SELECT name FROM keys WHERE parent = ?1 ORDER BY folded, name LIMIT 1 OFFSET ?2", index, capacity,
                  name);
}

LONG EnumValue(const HKEY& key, DWORD index, std::size_t capacity, std::wstring& name)
{
  return EnumName(key, KEY_QUERY_VALUE, "SELECT name FROM vals WHERE key = ?1 ORDER BY folded, name LIMIT 1 OFFSET ?2",
                  index, capacity, name);
}

LONG DeleteTree(const HKEY& parent, const std::wstring& subkey)
{
  const auto segments = SplitPath(subkey);
  // An empty path would mean the parent itself, which for a root handle can be the whole hive.
  if (segments.empty()) return win32::ERROR_INVALID_PARAMETER;
  Target target;
  if (const LONG rc = Resolve(parent, target); rc != win32::ERROR_SUCCESS) return rc;
  if (WriteRefused(target)) return win32::ERROR_ACCESS_DENIED;
  return target.hive->Run(true, [&](sqlite3* db) {
    std::int64_t id = kHiveRoot;
    if (const LONG rc = Walk(db, target, segments, id); rc != win32::ERROR_SUCCESS) return rc;
    // Values go first because the recursive query finds the subtree through the keys rows. For key
    // 5 with child 7 and grandchild 9 it yields 5, 7, 9; with the keys already deleted it would
    // yield 5 alone and strand the values of 7 and 9.
    CStatement values(db,
                      "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL "
                      "SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id) "
                      "DELETE FROM vals WHERE key IN (SELECT id FROM tree)");
    values.Bind(1, id).Step();
    CStatement keys(db,
                    "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL "
                    "SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id) "
                    "DELETE FROM keys WHERE id IN (SELECT id FROM tree)");
    keys.Bind(1, id).Step();
    return static_cast<LONG>(win32::ERROR_SUCCESS);
  });
}

namespace {

// Low byte first on any machine: U+20AC becomes AC 20.
std::vector<unsigned char> Utf16Bytes(const std::u16string& units)
{
  std::vector<unsigned char> bytes;
  bytes.reserve(units.size() * 2);
  for (const char16_t unit : units) {
    bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
    bytes.push_back(static_cast<unsigned char>(unit >> 8));
  }
  return bytes;
}

}  // namespace

LONG SetString(const HKEY& key, const wchar_t* name, const std::wstring& text, DWORD type)
{
  std::u16string units = kmtutils::ToUtf16(text);
  // The terminating zero belongs to the stored data: ab takes 6 bytes, an empty text 2.
  units.push_back(u'\0');
  const auto bytes = Utf16Bytes(units);
  return SetValue(key, name, type, bytes.data(), static_cast<DWORD>(bytes.size()));
}

LONG SetDword(const HKEY& key, const wchar_t* name, DWORD value)
{
  const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                  static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  return SetValue(key, name, win32::REG_DWORD, bytes, 4);
}

LONG SetBinary(const HKEY& key, const wchar_t* name, const std::vector<unsigned char>& bytes)
{
  return SetValue(key, name, win32::REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
}

LONG SetMultiString(const HKEY& key, const wchar_t* name, const std::vector<std::wstring>& texts)
{
  std::u16string units;
  for (const auto& text : texts) {
    units += kmtutils::ToUtf16(text);
    units.push_back(u'\0');
  }
  // Ends the list after the last text's own zero: a and bc become a 0 b c 0 0, which is 12 bytes.
  // An empty list is stored as 2 bytes.
  units.push_back(u'\0');
  const auto bytes = Utf16Bytes(units);
  return SetValue(key, name, win32::REG_MULTI_SZ, bytes.data(), static_cast<DWORD>(bytes.size()));
}

// ---------------------------------------------------------------------------------------

struct CTransaction::State {
  // Declared before the lock and so destroyed after it: the mutex lives in the hive and must
  // outlast the unlock.
  std::shared_ptr<CHive> hive;
  std::unique_lock<std::recursive_mutex> lock;
  bool open = false;
};

CTransaction::CTransaction(const HKEY& key) : state_(std::make_unique<State>()), status_(win32::ERROR_SUCCESS)
{
  Target target;
  status_ = Resolve(key, target);
  if (status_ == win32::ERROR_SUCCESS && WriteRefused(target)) status_ = win32::ERROR_ACCESS_DENIED;
  if (status_ != win32::ERROR_SUCCESS) return;
  state_->hive = target.hive;
  // Taken before the transaction begins, so other threads cannot slip operations into it; the
  // mutex is recursive, so this thread's own calls still get through.
  state_->lock = target.hive->Lock();
  status_ = target.hive->BeginExplicit();
  if (status_ == win32::ERROR_SUCCESS) {
    state_->open = true;
  } else {
    state_->lock.unlock();
  }
}

CTransaction::~CTransaction()
{
  // Undoes uncommitted work while the lock is still held; destroying state_ afterwards releases
  // it.
  if (state_->open) state_->hive->EndExplicit(false);
}

LONG CTransaction::Commit()
{
  // A transaction that never began reports its starting error; a second Commit gets
  // ERROR_INVALID_HANDLE.
  if (!state_->open) return status_ == win32::ERROR_SUCCESS ? win32::ERROR_INVALID_HANDLE : status_;
  // Cleared first so that the destructor does not roll back as well. A failed commit also ends the
  // transaction and frees the lock.
  state_->open = false;
  const LONG rc = state_->hive->EndExplicit(true);
  state_->lock.unlock();
  return rc;
}

}  // namespace registry_store
