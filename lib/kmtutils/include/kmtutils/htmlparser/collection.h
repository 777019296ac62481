#pragma once
// The collection templates shared by the formatted-text model and the font resources: each
// collection owns its items through shared pointers, keeps them in insertion order and
// creates them itself; there is no removal of single items.

#include <cstddef>
#include <utility>
#include <vector>

#include <boost/make_shared.hpp>
#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

namespace kmtutils::htmlparser {

// The first operations of every collection. `CopyPolicy` is the base that decides whether
// the collection may be copied (boost::noncopyable for all of ours).
template <typename CopyPolicy, typename I>
class ICollection : public CopyPolicy {
public:
  virtual unsigned GetCount() const = 0;
  virtual void Clear() = 0;
  // std::out_of_range for an index at or beyond the count.
  virtual I& GetItem(unsigned index) = 0;
  virtual const I& GetItem(unsigned index) const = 0;
  virtual ~ICollection() = default;
};

template <typename I>
class INonCopyableCollection : public ICollection<boost::noncopyable, I> {};

// Turns a stored smart pointer into a reference to its item.
struct PointerDereferencingStrategy {
  template <typename Pointer>
  static auto& Dereference(const Pointer& pointer)
  {
    return *pointer;
  }
};

template <typename ICollectionInterface, typename I, typename Stored, typename DereferencingStrategy>
class CCollectionImpl : public ICollectionInterface {
public:
  unsigned GetCount() const override { return static_cast<unsigned>(items_.size()); }
  void Clear() override { items_.clear(); }
  I& GetItem(unsigned index) override { return DereferencingStrategy::Dereference(items_.at(index)); }
  const I& GetItem(unsigned index) const override { return DereferencingStrategy::Dereference(items_.at(index)); }

protected:
  std::vector<Stored> items_;
};

// Adds the creation of items of class C (or of a class derived from it).
template <typename ICollectionInterface, typename I, typename C>
class CSmartPointerCollectionImpl
    : public CCollectionImpl<ICollectionInterface, I, boost::shared_ptr<C>, PointerDereferencingStrategy> {
protected:
  // The item is made before it is stored, so a constructor that throws leaves the
  // collection as it was.
  template <typename T = C, typename... Args>
  T& AddNewItem(Args&&... args)
  {
    const boost::shared_ptr<T> item = boost::make_shared<T>(std::forward<Args>(args)...);
    this->items_.push_back(item);
    return *item;
  }
};

}  // namespace kmtutils::htmlparser
