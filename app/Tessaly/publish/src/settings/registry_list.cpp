/*
 * Stores a list as numbered subkeys below the options key, one per entry, and reads it back. The
 * callers supply a callback that writes or reads a single entry's values, so the same code serves
 * lists of different kinds. Both directions stop at kMaxListItems.
 */
#include "publish/registry_list.h"

#include <algorithm>

#include <kmtutils/text.h>
#include <registry_store/store.h>
#include <win32/constants.h>

#include "publish/settings_keys.h"

namespace publish {

namespace {

std::wstring ItemName(std::size_t index) { return L"Item" + kmtutils::IntToWString(static_cast<std::int32_t>(index)); }

}  // namespace

bool RewriteRegistryList(const std::wstring& list, std::size_t count,
                         const std::function<bool(kmtutils::reg_key& item, std::size_t index)>& writeItem)
{
  // Declared before the transaction that uses its handle, and therefore destroyed after it.
  kmtutils::reg_key options;
  if (options.Create(kmtutils::HKEY_CURRENT_USER, GetOptionsRegistryKey(), kmtutils::KEY_READ | kmtutils::KEY_WRITE) != 0)
    return false;
  // The old list is deleted before the new one is written: both in one transaction, so a
  // failure on the way keeps the old list whole.
  registry_store::CTransaction transaction(options.Handle());
  if (transaction.Status() != win32::ERROR_SUCCESS) return false;
  const auto deleted = options.RecurseDeleteKey(list);
  // A list that was never saved is no error.
  if (deleted != win32::ERROR_SUCCESS && deleted != win32::ERROR_FILE_NOT_FOUND) return false;
  kmtutils::reg_key listKey;
  if (listKey.Create(options.Handle(), list, kmtutils::KEY_READ | kmtutils::KEY_WRITE) != 0) return false;
  // Entries past the limit are dropped without failing the call.
  for (std::size_t i = 0; i < std::min(count, kMaxListItems); ++i) {
    kmtutils::reg_key item;
    if (item.Create(listKey.Handle(), ItemName(i), kmtutils::KEY_READ | kmtutils::KEY_WRITE) != 0) return false;
    // One refused entry gives up the whole rewrite: the return skips Commit.
    if (!writeItem(item, i)) return false;
  }
  return transaction.Commit() == win32::ERROR_SUCCESS;
}

void ReadRegistryList(const std::wstring& list, const std::function<void(const kmtutils::reg_key& item)>& readItem)
{
  kmtutils::reg_key listKey;
  if (listKey.Create(kmtutils::HKEY_CURRENT_USER, GetOptionsRegistryKey() + L"\\" + list,
                     kmtutils::KEY_READ | kmtutils::KEY_WRITE) != 0)
    return;
  for (kmtutils::DWORD index = 0; index < kMaxListItems; ++index) {
    std::wstring name;
    // The first index without a subkey ends the list.
    if (!listKey.EnumSubkey(index, name)) break;
    kmtutils::reg_key item;
    if (item.Open(listKey.Handle(), name, kmtutils::KEY_READ) != 0) break;
    readItem(item);
  }
}

}  // namespace publish
