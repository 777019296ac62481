#pragma once
// The tables of a movie's requests that the editor's windows keep: each entry a name and what
// runs for it. The names are what a window declares to its control.

#include <string>
#include <vector>

// The table's entry of that name (names compare exactly), or null.
template <class Entry>
const Entry* FindRequest(const std::vector<Entry>& table, const std::wstring& name)
{
  for (const Entry& entry : table)
    if (name == entry.name)
      return &entry;
  return nullptr;
}

// The table's names, in table order, after the names already in the list.
template <class Entry>
void AppendRequestNames(const std::vector<Entry>& table, std::vector<std::wstring>& names)
{
  for (const Entry& entry : table)
    names.emplace_back(entry.name);
}
