#pragma once
// A collection that also finds its items by an identifier (ordered, plain code units). Every
// item is in both the vector, in creation order, and the index.

#include <map>
#include <memory>
#include <string>

#include "libquizdom/collection.h"

namespace libquizdom {

template <typename IList, typename IItem, typename CItem>
class CIndexedCollectionImpl : public CCollectionImpl<IList, IItem, CItem> {
public:
  void Clear() override
  {
    by_id_.clear();
    CCollectionImpl<IList, IItem, CItem>::Clear();
  }

protected:
  bool Contains(const std::wstring& id) const { return by_id_.count(id) != 0; }
  // Null when no item has the identifier.
  IItem* Find(const std::wstring& id) const
  {
    const auto found = by_id_.find(id);
    return found == by_id_.end() ? nullptr : found->second;
  }
  // The caller has checked that the identifier is new. A failure adds nothing to either side.
  IItem& AddIndexed(const std::wstring& id, std::shared_ptr<IItem> item)
  {
    const auto entry = by_id_.emplace(id, item.get()).first;
    try {
      return this->Add(std::move(item));
    } catch (...) {
      by_id_.erase(entry);
      throw;
    }
  }

private:
  std::map<std::wstring, IItem*> by_id_;
};

}  // namespace libquizdom
