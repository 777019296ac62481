#pragma once
// The stored lists of publishing (FTP accounts, mail recipients, recent folders): sub-keys
// Item0 to Item9 of one key below the application's "Options" key, most recent first.

#include <cstddef>
#include <functional>
#include <string>

#include <kmtutils/reg_key.h>

namespace publish {

// The most items a stored list keeps.
constexpr std::size_t kMaxListItems = 10;

// Rewrites HKEY_CURRENT_USER\<options key>\<list>: the old sub-tree goes and Item0 to
// Item<count-1> (at most ten) are written by `writeItem`, all in one transaction. When any
// step or `writeItem` fails, nothing changes and the answer is false.
bool RewriteRegistryList(const std::wstring& list, std::size_t count,
                         const std::function<bool(kmtutils::reg_key& item, std::size_t index)>& writeItem);

// Calls `readItem` for each sub-key of the list, in the registry's order, stopping after ten
// or at the first one that does not open. A missing list reads nothing.
void ReadRegistryList(const std::wstring& list, const std::function<void(const kmtutils::reg_key& item)>& readItem);

}  // namespace publish
