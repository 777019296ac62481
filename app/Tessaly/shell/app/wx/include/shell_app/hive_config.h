#pragma once
// The toolkit's configuration interface over the user's hive, below one key of
// HKEY_CURRENT_USER: groups are sub-keys, entries are values (text as REG_SZ, numbers as
// REG_DWORD, binary as REG_BINARY). Paths use "/" as the toolkit does; ".." goes up.

#include <string>
#include <vector>

#include <wx/confbase.h>

#include <kmtutils/reg_key.h>

namespace shell_app {

class CHiveConfig : public wxConfigBase {
public:
  // `rootKey` is relative to HKEY_CURRENT_USER, separated by "\".
  explicit CHiveConfig(std::wstring rootKey);

  void SetPath(const wxString& path) override;
  const wxString& GetPath() const override { return path_; }

  bool GetFirstGroup(wxString& name, long& index) const override;
  bool GetNextGroup(wxString& name, long& index) const override;
  bool GetFirstEntry(wxString& name, long& index) const override;
  bool GetNextEntry(wxString& name, long& index) const override;
  size_t GetNumberOfEntries(bool recursive = false) const override;
  size_t GetNumberOfGroups(bool recursive = false) const override;
  bool HasGroup(const wxString& name) const override;
  bool HasEntry(const wxString& name) const override;

  // Every write is in the hive at once.
  bool Flush(bool = false) override { return true; }
  bool RenameEntry(const wxString& oldName, const wxString& newName) override;
  bool RenameGroup(const wxString& oldName, const wxString& newName) override;
  bool DeleteEntry(const wxString& name, bool deleteGroupIfEmpty = true) override;
  bool DeleteGroup(const wxString& name) override;
  bool DeleteAll() override;

protected:
  bool DoReadString(const wxString& name, wxString* value) const override;
  bool DoReadLong(const wxString& name, long* value) const override;
  bool DoReadBinary(const wxString& name, wxMemoryBuffer* buffer) const override;
  bool DoWriteString(const wxString& name, const wxString& value) override;
  bool DoWriteLong(const wxString& name, long value) override;
  bool DoWriteBinary(const wxString& name, const wxMemoryBuffer& buffer) override;

private:
  // The registry path of the current group, or of a group relative to it.
  std::wstring KeyPath(const wxString& group = wxString()) const;
  bool OpenCurrent(kmtutils::reg_key& key, kmtutils::REGSAM access) const;
  bool CreateCurrent(kmtutils::reg_key& key) const;
  // The value's type and bytes; false when it is missing.
  bool ReadValue(const wxString& name, registry_store::DWORD& type, std::vector<unsigned char>& bytes) const;
  // The group or entry at the index of the current group, which then moves on.
  bool Next(bool values, wxString& name, long& index) const;
  std::size_t Count(const std::wstring& keyPath, bool values, bool recursive) const;

  std::wstring rootKey_;
  wxString path_;
};

}  // namespace shell_app
