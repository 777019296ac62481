#pragma once
// The list interface every list of the quiz model is built on, and its implementation.
// A collection owns its items through shared pointers and creates them itself through the
// factories of the list; items are never inserted, moved, removed or reordered one by one.
// Because items are held by pointer, a reference to an item stays valid while later items
// are appended, until Clear or the collection's end.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace libquizdom {

// Throws std::out_of_range "index is out of range".
[[noreturn]] void ThrowIndexOutOfRange();

template <typename I>
class ICollection {
public:
  virtual std::uint32_t GetCount() const = 0;
  // std::out_of_range "index is out of range" when the index is not below the count.
  virtual I& GetItem(std::uint32_t index) = 0;
  virtual const I& GetItem(std::uint32_t index) const = 0;
  virtual ~ICollection() = default;
  virtual void Clear() = 0;
};

// IList: the list interface implemented (an ICollection over IItem, or derived from one).
// IItem: the item interface stored. CItem: the class the list's common factory creates; a
// list whose factories create several classes passes IItem itself.
template <typename IList, typename IItem, typename CItem>
class CCollectionImpl : public IList {
public:
  CCollectionImpl() = default;
  CCollectionImpl(const CCollectionImpl&) = delete;
  CCollectionImpl& operator=(const CCollectionImpl&) = delete;
  ~CCollectionImpl() override { ReleaseItems(); }

  std::uint32_t GetCount() const override { return static_cast<std::uint32_t>(items_.size()); }
  IItem& GetItem(std::uint32_t index) override
  {
    if (index >= items_.size()) ThrowIndexOutOfRange();
    return *items_[index];
  }
  const IItem& GetItem(std::uint32_t index) const override
  {
    if (index >= items_.size()) ThrowIndexOutOfRange();
    return *items_[index];
  }
  void Clear() override
  {
    ReleaseItems();
    items_.clear();
  }

protected:
  using ItemClass = CItem;

  // Appends a new item. When the vector cannot grow the failure propagates and the item goes
  // with the caller's pointer; the collection is unchanged.
  IItem& Add(std::shared_ptr<IItem> item)
  {
    items_.push_back(std::move(item));
    return *items_.back();
  }
  // Makes a C from the arguments and appends it; the item is whole before it is stored, so a
  // constructor that throws leaves the collection as it was.
  template <typename C = CItem, typename... Args>
  C& AddNew(Args&&... args)
  {
    auto item = std::make_shared<C>(std::forward<Args>(args)...);
    C& added = *item;
    Add(std::move(item));
    return added;
  }

private:
  // First created, first released: destruction runs in a fixed, predictable order.
  void ReleaseItems() noexcept
  {
    for (auto& item : items_) item.reset();
  }

  std::vector<std::shared_ptr<IItem>> items_;
};

}  // namespace libquizdom
