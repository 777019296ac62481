/*
 * Keeps a process-wide table of embedded byte blocks, keyed by type, name and language, and hands
 * out copies of them. RegisterEmbedded fills the table; every lookup goes through it under one
 * mutex. The loaders that take a numeric id accept whichever language is present, LoadResourceData
 * falls back to US English and then throws, and FindResourceData wants the exact language.
 */
#include "kmtutils/resources.h"

#include <map>
#include <mutex>
#include <optional>
#include <tuple>

#include "kmtutils/error.h"
#include "kmtutils/file_data.h"

namespace kmtutils {

namespace {

// Borrows the bytes: the table stores the pointer only, so registered data must stay alive as long
// as lookups can happen.
struct Entry {
  const unsigned char* data;
  std::size_t size;
};

using Key = std::tuple<ResourceName, ResourceName, unsigned>;

struct Table {
  std::mutex mutex;
  std::map<Key, Entry> entries;
};

// Filled by static initialisers of other translation units, so it must exist before them.
Table& GetTable()
{
  static Table table;
  return table;
}

// Returns a copy of the entry, so the caller can read the bytes after the lock is released.
std::optional<Entry> Find(const ResourceName& type, const ResourceName& name, unsigned language)
{
  Table& table = GetTable();
  std::lock_guard<std::mutex> guard(table.mutex);
  const auto found = table.entries.find(Key(type, name, language));
  if (found == table.entries.end()) return std::nullopt;
  return found->second;
}

// A lookup without a language: neutral first, then US English, then any language.
std::optional<Entry> FindAnyLanguage(const ResourceName& type, const ResourceName& name)
{
  // Find takes the table's mutex itself, so this loop has to finish before the guard below is
  // taken; std::mutex cannot be locked twice by one thread.
  for (const unsigned language : {unsigned{kLangNeutral}, unsigned{kLangEnglishUs}}) {
    if (auto entry = Find(type, name, language)) return entry;
  }
  Table& table = GetTable();
  std::lock_guard<std::mutex> guard(table.mutex);
  // Keys sort by type, name and then language, so searching from language 0 lands on the lowest
  // language of this pair: with only 1031 and 1036 registered, 1031 is chosen. When the pair is
  // absent the search lands on some later key, which the comparison rejects.
  const auto first = table.entries.lower_bound(Key(type, name, 0));
  if (first != table.entries.end() && std::get<0>(first->first) == type && std::get<1>(first->first) == name) {
    return first->second;
  }
  return std::nullopt;
}

const module_handle_tag* ProgramModuleAddress()
{
  // Any unique non-null address serves as the program's handle.
  static const char anchor = 0;
  return reinterpret_cast<const module_handle_tag*>(&anchor);
}

}  // namespace

// Folds ASCII letters only, so the result does not depend on the locale.
std::wstring ResourceName::Upper(std::wstring text)
{
  for (auto& c : text) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return text;
}

HMODULE GetProgramModule() { return ProgramModuleAddress(); }

bool LoadRcdataResource(int id, std::vector<unsigned char>& bytes)
{
  const auto entry = FindAnyLanguage(RT_RCDATA, id);
  if (!entry) {
    bytes.clear();
    return false;
  }
  bytes.assign(entry->data, entry->data + entry->size);
  return true;
}

std::string LoadRcdataString(int id)
{
  const auto entry = FindAnyLanguage(RT_RCDATA, id);
  if (!entry) return {};
  return std::string(reinterpret_cast<const char*>(entry->data), entry->size);
}

bool SaveRcdataResource(int id, const std::wstring& path)
{
  std::vector<unsigned char> bytes;
  return LoadRcdataResource(id, bytes) && WriteFileData(path, bytes);
}

std::vector<unsigned char> LoadResourceData(HMODULE /*module*/, const ResourceName& type, const ResourceName& name,
                                            LANGID language)
{
  // Neutral is not tried here unless the caller asks for it, unlike in FindAnyLanguage.
  auto entry = Find(type, name, language);
  if (!entry) entry = Find(type, name, kLangEnglishUs);
  if (!entry) ThrowError(L"Cannot find resource");
  // The size is tested before the pointer, so an empty resource with a null pointer gives an empty
  // vector, not an error.
  if (entry->size == 0) return {};
  if (!entry->data) ThrowError(L"Cannot load resource");
  return std::vector<unsigned char>(entry->data, entry->data + entry->size);
}

std::optional<std::vector<unsigned char>> FindResourceData(const ResourceName& type, const ResourceName& name,
                                                           LANGID language)
{
  const auto entry = Find(type, name, language);
  if (!entry) return std::nullopt;
  if (entry->size == 0) return std::vector<unsigned char>();
  return std::vector<unsigned char>(entry->data, entry->data + entry->size);
}

CDataBuffer::CDataBuffer(HMODULE module, const ResourceName& type, const ResourceName& name, LANGID language)
    : data_(LoadResourceData(module, type, name, language))
{
}

namespace resources_detail {

void RegisterEmbedded(const EmbeddedResource* entries, std::size_t count)
{
  Table& table = GetTable();
  std::lock_guard<std::mutex> guard(table.mutex);
  for (std::size_t i = 0; i < count; ++i) {
    const auto& e = entries[i];
    const ResourceName type = (e.type_name && *e.type_name) ? ResourceName(e.type_name) : ResourceName(e.type_id);
    const ResourceName name = (e.name && *e.name) ? ResourceName(e.name) : ResourceName(e.id);
    // emplace leaves an existing key alone, so the first registration of a duplicate wins.
    table.entries.emplace(Key(type, name, e.language), Entry{e.data, e.size});
  }
}

}  // namespace resources_detail

}  // namespace kmtutils
