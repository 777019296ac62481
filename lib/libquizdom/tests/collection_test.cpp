/*
 * Checks the list template under the model's collections and the two optional holders. A small
 * list of integers appends each item's value to a vector when the item is destroyed, so release
 * order can be compared as plain data. ThrownBy turns an exception into a kind and a text that are
 * compared as values. The cases go through index checks, references held across growth, release by
 * Clear and by destruction, and an add whose constructor throws.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "libquizdom/collection.h"
#include "libquizdom/optional_value.h"
#include "libquizdom/word_lists.h"
#include "thrown.h"

namespace {

using namespace libquizdom;
using quizdom_test::Kind;
using quizdom_test::Thrown;
using quizdom_test::ThrownBy;

// A list built the way every list of the model is: an interface with its factory, the
// template underneath.
class IItem {
public:
  virtual int GetValue() const = 0;
  virtual ~IItem() = default;
};

class CItem : public IItem {
public:
  CItem(int value, std::vector<int>* released) : value_(value), released_(released)
  {
    // A throw in the constructor means the destructor does not run for this object, so a refused
    // value is not appended to released_.
    if (value < 0) throw std::invalid_argument("negative");
  }
  ~CItem() override
  {
    if (released_) released_->push_back(value_);
  }
  int GetValue() const override { return value_; }

private:
  int value_;
  std::vector<int>* released_;
};

class IItems : public ICollection<IItem> {
public:
  virtual IItem& AddItem(int value) = 0;
};

class CItems : public CCollectionImpl<IItems, IItem, CItem> {
public:
  // The vector is not owned. It must outlive the list, because item destructors still append to it
  // while the list is destroyed; the tests declare it first.
  explicit CItems(std::vector<int>* released = nullptr) : released_(released) {}
  IItem& AddItem(int value) override { return AddNew(value, released_); }

private:
  std::vector<int>* released_;
};

const Thrown kOutOfRange{Kind::OutOfRange, "index is out of range"};

}  // namespace

TEST(Collection, IndexesAreCheckedAgainstTheCount)
{
  CItems items;
  const CItems& readonly = items;
  EXPECT_EQ(items.GetCount(), 0u);
  // With a count of 0 even index 0 is past the end.
  EXPECT_EQ(ThrownBy([&] { items.GetItem(0); }), kOutOfRange);
  EXPECT_EQ(ThrownBy([&] { readonly.GetItem(0); }), kOutOfRange);

  for (int value : {10, 20, 30}) items.AddItem(value);
  EXPECT_EQ(items.GetCount(), 3u);
  EXPECT_EQ(items.GetItem(2).GetValue(), 30);
  EXPECT_EQ(readonly.GetItem(0).GetValue(), 10);
  EXPECT_EQ(ThrownBy([&] { items.GetItem(3); }), kOutOfRange);
  // The largest index would wrap to 0 in a check that added one to it.
  EXPECT_EQ(ThrownBy([&] { readonly.GetItem(UINT32_MAX); }), kOutOfRange);
}

TEST(Collection, ReferencesStayValidWhileItemsAreAppended)
{
  CItems items;
  IItem& first = items.AddItem(7);
  const IItem* first_address = &first;
  for (int i = 0; i < 1000; ++i) items.AddItem(i + 100);
  ASSERT_EQ(items.GetCount(), 1001u);
  // Under AddressSanitizer a moved item would make this read fail.
  EXPECT_EQ(first.GetValue(), 7);
  EXPECT_EQ(&items.GetItem(0), first_address);
}

TEST(Collection, WordReferencesStayValidWhileWordsAreAppended)
{
  CWordBankWords words;
  words.AddWord(L"first");
  const std::wstring& first = words.GetItem(0);
  for (int i = 0; i < 1000; ++i) words.AddWord(L"word" + std::to_wstring(i));
  EXPECT_EQ(first, L"first");
  // The first word takes index 0, so word999, the thousandth one appended after it, is at 1000.
  EXPECT_EQ(words.GetItem(1000), L"word999");
}

TEST(Collection, ClearReleasesEveryItemInIndexOrder)
{
  std::vector<int> released;
  CItems items(&released);
  items.Clear();
  EXPECT_EQ(items.GetCount(), 0u);
  EXPECT_TRUE(released.empty());

  for (int value : {1, 2, 3}) items.AddItem(value);
  items.Clear();
  EXPECT_EQ(items.GetCount(), 0u);
  EXPECT_EQ(released, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ThrownBy([&] { items.GetItem(0); }), kOutOfRange);

  // A cleared list can be filled again and starts at index 0.
  items.AddItem(4);
  EXPECT_EQ(items.GetItem(0).GetValue(), 4);
}

TEST(Collection, DestructionReleasesItemsInIndexOrder)
{
  std::vector<int> released;
  {
    CItems items(&released);
    for (int value : {5, 6, 7}) items.AddItem(value);
  }
  EXPECT_EQ(released, (std::vector<int>{5, 6, 7}));
}

TEST(Collection, AFailingConstructorAddsNothing)
{
  CItems items;
  items.AddItem(1);
  // The CItem constructor refuses the value, and the count below must still be 1.
  EXPECT_EQ(ThrownBy([&] { items.AddItem(-1); }), (Thrown{Kind::InvalidArgument, "negative"}));
  EXPECT_EQ(items.GetCount(), 1u);
}

TEST(OptionalValue, ResetKeepsNothingReachableAndNeverThrows)
{
  COptionalValue<std::uint32_t> value;
  EXPECT_FALSE(value.Has());
  value.Reset();
  EXPECT_FALSE(value.Has());
  EXPECT_EQ(ThrownBy([&] { value.Get("value is undefined"); }), (Thrown{Kind::LogicError, "value is undefined"}));
  // Zero is a value like others: presence is kept apart from it.
  value.Set(0);
  EXPECT_TRUE(value.Has());
  EXPECT_EQ(value.Get("unused"), 0u);
  value.Reset();
  EXPECT_FALSE(value.Has());
  EXPECT_EQ(ThrownBy([&] { value.Get("value is undefined"); }).kind, Kind::LogicError);
}

TEST(OptionalReference, NullIsRefusedAndRemoveNeverThrows)
{
  const int first = 1;
  const int second = 2;
  COptionalReference<const int> reference;
  reference.Remove();
  EXPECT_FALSE(reference.Has());
  reference.Set(&first, "null");
  EXPECT_EQ(ThrownBy([&] { reference.Set(nullptr, "null passed"); }), (Thrown{Kind::InvalidArgument, "null passed"}));
  // The refused null must leave the earlier target in place.
  EXPECT_EQ(&reference.Get("unset"), &first);
  reference.Set(&second, "null");
  EXPECT_EQ(&reference.Get("unset"), &second);
  reference.Remove();
  EXPECT_EQ(ThrownBy([&] { reference.Get("unset"); }), (Thrown{Kind::LogicError, "unset"}));
}
