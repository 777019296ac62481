/*
 * Maps the toolkit's "/"-separated groups and entries onto registry keys and values. The object
 * holds no open key: a call works out the key's path from rootKey_ and path_, opens it, does its
 * work and lets it go. Reads open an existing key and fail when it is missing, while writes create
 * it. Entry names that carry a path are handled by wxConfigPathChanger, which moves path_ to the
 * entry's group and restores it when the method returns, so path_ changes for a moment even in
 * const reads.
 */
#include "shell_app/hive_config.h"

#include <vector>

#include <kmtutils/unicode.h>
#include <registry_store/store.h>
#include <win32/constants.h>

namespace shell_app {
namespace {

namespace rs = registry_store;

// Value names have no length limit of their own here; this bounds a listing's buffer.
constexpr std::size_t kLongestName = 16384;

std::wstring Wide(const wxString& text) { return text.ToStdWstring(); }

// "/a/b/../c" and the like into the list of names, "." and ".." resolved.
std::vector<std::wstring> Segments(const std::wstring& path, std::vector<std::wstring> base)
{
  // A leading "/" makes the path absolute, so the base is dropped: "/a/b/../c" gives a, c whatever
  // the current group is.
  if (!path.empty() && path[0] == L'/') base.clear();
  std::size_t start = 0;
  // The bound is <= so that an empty path or a trailing "/" yields one last empty part, which is
  // skipped below. An empty path therefore returns the base unchanged.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find(L'/', start), path.size());
    const std::wstring part = path.substr(start, end - start);
    if (part == L"..") {
      // Going up from the root stays at the root, so no number of ".." leads out of rootKey_.
      if (!base.empty()) base.pop_back();
    } else if (!part.empty() && part != L".") {
      base.push_back(part);
    }
    start = end + 1;
  }
  return base;
}

std::vector<std::wstring> SegmentsOf(const wxString& path) { return Segments(Wide(path), {}); }

// The separator goes before each name, not between names. The result can be appended to rootKey_
// directly, and an empty list adds nothing: a, c with a backslash gives "\a\c".
std::wstring Join(const std::vector<std::wstring>& segments, wchar_t separator)
{
  std::wstring joined;
  for (const auto& segment : segments) {
    joined += separator;
    joined += segment;
  }
  return joined;
}

// Text values as the registry holds them: UTF-16LE with a closing zero.
std::wstring TextOf(const std::vector<unsigned char>& bytes)
{
  // The low byte comes first, and an odd last byte is ignored. Bytes 41 00 42 00 00 00 become "AB"
  // once the closing zero is removed.
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  while (!units.empty() && units.back() == u'\0') units.pop_back();
  return kmtutils::FromUtf16(units);
}

// Needs at least four bytes; the callers check for exactly four first. Bytes 01 02 00 00 give 513.
// The top byte is made unsigned before the shift so that it cannot run into the sign bit of an
// int.
unsigned DwordOf(const std::vector<unsigned char>& bytes)
{
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<unsigned>(bytes[3]) << 24);
}

}  // namespace

CHiveConfig::CHiveConfig(std::wstring rootKey) : rootKey_(std::move(rootKey)) {}

void CHiveConfig::SetPath(const wxString& path)
{
  // An empty path is the root, as the toolkit's own configurations take it.
  if (path.empty()) {
    path_.clear();
    return;
  }
  // path_ is kept resolved, either empty for the root or like "/a/b" with no trailing "/". From
  // "/a/b", the path "../c" gives "/a/c".
  path_ = wxString(Join(Segments(Wide(path), SegmentsOf(path_)), L'/'));
}

// An empty group gives the current group's key. With path_ "/a", the group "b" gives rootKey_
// followed by "\a\b", and "/b" gives rootKey_ followed by "\b".
std::wstring CHiveConfig::KeyPath(const wxString& group) const
{
  return rootKey_ + Join(Segments(Wide(group), SegmentsOf(path_)), L'\\');
}

bool CHiveConfig::OpenCurrent(kmtutils::reg_key& key, kmtutils::REGSAM access) const
{
  return key.Open(kmtutils::HKEY_CURRENT_USER, KeyPath(), access) == 0;
}

// Unlike OpenCurrent this makes the key when it is missing, so the first write to a new group
// brings that group into being.
bool CHiveConfig::CreateCurrent(kmtutils::reg_key& key) const
{
  return key.Create(kmtutils::HKEY_CURRENT_USER, KeyPath(), kmtutils::KEY_READ | kmtutils::KEY_WRITE) == 0;
}

bool CHiveConfig::GetFirstGroup(wxString& name, long& index) const
{
  index = 0;
  return GetNextGroup(name, index);
}

bool CHiveConfig::GetNextGroup(wxString& name, long& index) const { return Next(false, name, index); }

bool CHiveConfig::GetFirstEntry(wxString& name, long& index) const
{
  index = 0;
  return GetNextEntry(name, index);
}

bool CHiveConfig::GetNextEntry(wxString& name, long& index) const { return Next(true, name, index); }

// The index is a position in the key's enumeration and moves on only after a success. A missing
// key, a negative index and the end of the list all return false and leave name and index as they
// were.
bool CHiveConfig::Next(bool values, wxString& name, long& index) const
{
  kmtutils::reg_key key;
  std::wstring found;
  if (!OpenCurrent(key, kmtutils::KEY_READ) || index < 0) return false;
  const auto at = static_cast<rs::DWORD>(index);
  // The two calls report differently: EnumValue returns 0 on success, EnumSubkey returns true.
  if (values ? rs::EnumValue(key.Handle(), at, kLongestName, found) != 0 : !key.EnumSubkey(at, found)) return false;
  name = wxString(found);
  ++index;
  return true;
}

// A missing key counts as 0. With recursive set, the sub-keys' own totals are added: for groups a
// and b, where a holds c, the call for a returns 1 and the one for b returns 0, so the result is 1
// + 2 = 3.
std::size_t CHiveConfig::Count(const std::wstring& keyPath, bool values, bool recursive) const
{
  kmtutils::reg_key key;
  if (key.Open(kmtutils::HKEY_CURRENT_USER, keyPath, kmtutils::KEY_READ) != 0) return 0;
  std::size_t count = 0;
  std::wstring name;
  if (values) {
    while (rs::EnumValue(key.Handle(), static_cast<rs::DWORD>(count), kLongestName, name) == 0) ++count;
  }
  // Serves both as the enumeration index and as the number of direct sub-keys.
  std::size_t groups = 0;
  while (key.EnumSubkey(static_cast<kmtutils::DWORD>(groups), name)) {
    ++groups;
    if (recursive) count += Count(keyPath + L"\\" + name, values, true);
  }
  return values ? count : count + groups;
}

size_t CHiveConfig::GetNumberOfEntries(bool recursive) const { return Count(KeyPath(), true, recursive); }

size_t CHiveConfig::GetNumberOfGroups(bool recursive) const { return Count(KeyPath(), false, recursive); }

bool CHiveConfig::HasGroup(const wxString& name) const
{
  kmtutils::reg_key key;
  return key.Open(kmtutils::HKEY_CURRENT_USER, KeyPath(name), kmtutils::KEY_READ) == 0;
}

bool CHiveConfig::HasEntry(const wxString& name) const
{
  rs::DWORD type = 0;
  std::vector<unsigned char> bytes;
  return ReadValue(name, type, bytes);
}

// Copies the value with its type and bytes unchanged, then deletes the old one. An existing entry
// under the new name is not overwritten. The write comes first, so if it fails the old entry is
// still there; if the deletion fails, both remain and the result is false.
bool CHiveConfig::RenameEntry(const wxString& oldName, const wxString& newName)
{
  kmtutils::reg_key key;
  rs::DWORD type = 0;
  std::vector<unsigned char> bytes;
  if (!OpenCurrent(key, kmtutils::KEY_READ | kmtutils::KEY_WRITE) ||
      rs::GetValue(key.Handle(), Wide(oldName).c_str(), type, bytes) != 0 || HasEntry(newName))
    return false;
  return rs::SetValue(key.Handle(), Wide(newName).c_str(), type, bytes.data(), static_cast<rs::DWORD>(bytes.size())) == 0 &&
         rs::DeleteValue(key.Handle(), Wide(oldName).c_str()) == 0;
}

bool CHiveConfig::RenameGroup(const wxString&, const wxString&)
{
  // The hive moves no sub-tree; nothing of the program renames groups.
  return false;
}

bool CHiveConfig::DeleteEntry(const wxString& name, bool deleteGroupIfEmpty)
{
  const wxConfigPathChanger changer(this, name);
  kmtutils::reg_key key;
  if (!OpenCurrent(key, kmtutils::KEY_READ | kmtutils::KEY_WRITE) || key.DeleteValue(Wide(changer.Name()).c_str()) != 0)
    return false;
  // The root group is kept even when it is empty. Otherwise just the entry's own group is removed;
  // a parent left empty by this stays.
  if (deleteGroupIfEmpty && !path_.empty() && GetNumberOfEntries() == 0 && GetNumberOfGroups() == 0) {
    const std::wstring group = KeyPath();
    key.Close();
    kmtutils::reg_key parent;
    // A backslash is certain to be found, because path_ is not empty here and Join puts one before
    // each name.
    const std::size_t cut = group.rfind(L'\\');
    if (parent.Open(kmtutils::HKEY_CURRENT_USER, group.substr(0, cut), kmtutils::KEY_ALL_ACCESS) == 0)
      parent.RecurseDeleteKey(group.substr(cut + 1));
  }
  // The entry is gone by now, so failing to remove its empty group does not change the result.
  return true;
}

bool CHiveConfig::DeleteGroup(const wxString& name)
{
  const std::wstring group = KeyPath(name);
  // KeyPath starts with rootKey_, so an equal length means the name resolved to the root, as "/"
  // does. That is refused here; DeleteAll is the way to remove the root.
  if (group.size() <= rootKey_.size()) return false;
  kmtutils::reg_key parent;
  const std::size_t cut = group.rfind(L'\\');
  return parent.Open(kmtutils::HKEY_CURRENT_USER, group.substr(0, cut), kmtutils::KEY_ALL_ACCESS) == 0 &&
         parent.RecurseDeleteKey(group.substr(cut + 1)) == 0;
}

bool CHiveConfig::DeleteAll()
{
  const std::size_t cut = rootKey_.rfind(L'\\');
  kmtutils::reg_key parent;
  // A root key without a backslash has no parent path to open and is refused.
  if (cut == std::wstring::npos ||
      parent.Open(kmtutils::HKEY_CURRENT_USER, rootKey_.substr(0, cut), kmtutils::KEY_ALL_ACCESS) != 0)
    return false;
  const kmtutils::LONG rc = parent.RecurseDeleteKey(rootKey_.substr(cut + 1));
  // A key that was not there to begin with counts as deleted.
  return rc == 0 || rc == win32::ERROR_FILE_NOT_FOUND;
}

bool CHiveConfig::ReadValue(const wxString& name, rs::DWORD& type, std::vector<unsigned char>& bytes) const
{
  const wxConfigPathChanger changer(this, name);
  kmtutils::reg_key key;
  return OpenCurrent(key, kmtutils::KEY_READ) &&
         rs::GetValue(key.Handle(), Wide(changer.Name()).c_str(), type, bytes) == 0;
}

bool CHiveConfig::DoReadString(const wxString& name, wxString* value) const
{
  // Numbers are turned into text as unsigned, so a stored FFFFFFFF reads as "4294967295". Types
  // other than text and four-byte numbers fail and leave *value untouched.
  rs::DWORD type = 0;
  std::vector<unsigned char> bytes;
  if (!ReadValue(name, type, bytes)) return false;
  if (type == win32::REG_SZ || type == win32::REG_EXPAND_SZ) {
    *value = wxString(TextOf(bytes));
  } else if (type == win32::REG_DWORD && bytes.size() == 4) {
    *value = wxString::Format("%u", DwordOf(bytes));
  } else {
    return false;
  }
  return true;
}

bool CHiveConfig::DoReadLong(const wxString& name, long* value) const
{
  rs::DWORD type = 0;
  std::vector<unsigned char> bytes;
  if (!ReadValue(name, type, bytes)) return false;
  // Going through a signed 32-bit type restores negative numbers: a stored FFFFFFFF reads as -1.
  if (type == win32::REG_DWORD && bytes.size() == 4) {
    *value = static_cast<std::int32_t>(DwordOf(bytes));
    return true;
  }
  wxString text;
  // A number stored as text is accepted too, provided that the whole text converts.
  return type == win32::REG_SZ && DoReadString(name, &text) && text.ToLong(value);
}

bool CHiveConfig::DoReadBinary(const wxString& name, wxMemoryBuffer* buffer) const
{
  rs::DWORD type = 0;
  std::vector<unsigned char> bytes;
  if (!ReadValue(name, type, bytes) || type != win32::REG_BINARY) return false;
  // AppendData adds to what the buffer holds, so the length is reset first to replace the old
  // contents.
  buffer->SetDataLen(0);
  buffer->AppendData(bytes.data(), bytes.size());
  return true;
}

bool CHiveConfig::DoWriteString(const wxString& name, const wxString& value)
{
  const wxConfigPathChanger changer(this, name);
  kmtutils::reg_key key;
  return CreateCurrent(key) && rs::SetString(key.Handle(), Wide(changer.Name()).c_str(), Wide(value)) == 0;
}

bool CHiveConfig::DoWriteLong(const wxString& name, long value)
{
  const wxConfigPathChanger changer(this, name);
  // The registry's numbers are 32 bits wide.
  if (value < INT32_MIN || value > static_cast<long>(UINT32_MAX)) return false;
  kmtutils::reg_key key;
  // A negative value is stored as its 32-bit pattern: -1 becomes FFFFFFFF, which DoReadLong turns
  // back into -1.
  return CreateCurrent(key) && rs::SetDword(key.Handle(), Wide(changer.Name()).c_str(), static_cast<rs::DWORD>(value)) == 0;
}

bool CHiveConfig::DoWriteBinary(const wxString& name, const wxMemoryBuffer& buffer)
{
  const wxConfigPathChanger changer(this, name);
  // The copy takes GetDataLen bytes, the part in use, and not the buffer's allocated size.
  const auto* data = static_cast<const unsigned char*>(buffer.GetData());
  kmtutils::reg_key key;
  return CreateCurrent(key) &&
         rs::SetBinary(key.Handle(), Wide(changer.Name()).c_str(), std::vector<unsigned char>(data, data + buffer.GetDataLen())) == 0;
}

}  // namespace shell_app
