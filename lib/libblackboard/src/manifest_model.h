/*
 * Plain in-memory storage behind the model interfaces, with class templates for what several kinds
 * have in common. The concrete item, grade and passing classes add an Accept that calls their own
 * visitor method, so the conversion can tell kinds apart without casts. A manifest creates its
 * content, and the content its entry and item list, at construction, and none of these can be
 * swapped later. Dimensions, passing conditions and the total grade are held by shared pointer, so
 * a change made through the caller's pointer shows in the model.
 */
#pragma once
// The model's implementations. Callers know only the interfaces and the factories.

#include <cstddef>
#include <set>
#include <vector>

#include "libblackboard/manifest.h"

namespace libblackboard {

class CDimensions : public IDimensions {
public:
  std::uint32_t GetWidth() const override { return width_; }
  void SetWidth(std::uint32_t width) override { width_ = width; }
  std::uint32_t GetHeight() const override { return height_; }
  void SetHeight(std::uint32_t height) override { height_ = height; }

private:
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
};

class CEntry : public IEntry {
public:
  const std::wstring& GetPath() const override { return path_; }
  void SetPath(const std::wstring& path) override { path_ = path; }
  std::shared_ptr<IDimensions> GetDimensions() const override { return dimensions_; }
  void SetDimensions(const std::shared_ptr<IDimensions>& dimensions) override { dimensions_ = dimensions; }

private:
  std::wstring path_;
  std::shared_ptr<IDimensions> dimensions_;
};

// The id and title every kind of item keeps.
template <class Interface>
class CItemImpl : public Interface {
public:
  // Refers to the field itself, so a later SetId changes what the caller reads; AddItem takes a
  // copy for that reason.
  const std::wstring& GetId() const override { return id_; }
  // A list that already holds this item is not told of the new id.
  void SetId(const std::wstring& id) override { id_ = id; }
  const std::wstring& GetTitle() const override { return title_; }
  void SetTitle(const std::wstring& title) override { title_ = title; }

private:
  std::wstring id_;
  std::wstring title_;
};

class CGradedItem : public CItemImpl<IGradedItem> {
public:
  void Accept(IItemVisitor& visitor) override { visitor.VisitGradedItem(*this); }
  std::optional<double> GetMaxScore() const override { return maxScore_; }
  void SetMaxScore(std::optional<double> maxScore) override { maxScore_ = maxScore; }
  double GetWeight() const override { return weight_; }
  void SetWeight(double weight) override { weight_ = weight; }
  std::shared_ptr<IPassing> GetPassing() const override { return passing_; }
  void SetPassing(const std::shared_ptr<IPassing>& passing) override { passing_ = passing; }

private:
  // Optional so that unset differs from zero: after SetMaxScore(0.0) the conversion writes 0,
  // after std::nullopt it writes no maximum score.
  std::optional<double> maxScore_;
  // The conversion writes the weight in every case, so an item whose weight was not set goes out
  // with 1.
  double weight_ = 1.0;
  std::shared_ptr<IPassing> passing_;
};

// There is one cursor per list, shared by everyone who holds the list, so two walks must not
// overlap: a Reset in one sends the other back to the start.
class CItems : public IItems {
public:
  void AddItem(const std::shared_ptr<IItem>& item) override;
  void Reset() override { cursor_ = 0; }
  bool HasNext() const override { return cursor_ < items_.size(); }
  std::shared_ptr<IItem> Next() override;

private:
  // Grows together with ids_; AddItem changes both or neither.
  std::vector<std::shared_ptr<IItem>> items_;
  // Ids as they were when their items were added; compared exactly, code unit by code unit.
  std::set<std::wstring> ids_;
  // An index and not an iterator, so it stays valid when items_ reallocates, and items added
  // during a walk are still reached.
  std::size_t cursor_ = 0;
};

// The value and the passing condition of a grade.
template <class Interface>
class CGradeImpl : public Interface {
public:
  double GetValue() const override { return value_; }
  void SetValue(double value) override { value_ = value; }
  std::shared_ptr<IPassing> GetPassing() const override { return passing_; }
  void SetPassing(const std::shared_ptr<IPassing>& passing) override { passing_ = passing; }

private:
  double value_ = 0;
  std::shared_ptr<IPassing> passing_;
};

class CScoreGrade : public CGradeImpl<IScoreGrade> {
public:
  void Accept(IGradeVisitor& visitor) override { visitor.VisitScoreGrade(*this); }
};

// The value of a passing condition.
template <class Interface>
class CPassingImpl : public Interface {
public:
  double GetValue() const override { return value_; }
  void SetValue(double value) override { value_ = value; }

private:
  // The unit comes from the class: 80 means 80 points in CPassingScore and 80 percent in
  // CPassingPercent. The number is stored as given, with no range check.
  double value_ = 0;
};

class CPassingScore : public CPassingImpl<IPassingScore> {
public:
  void Accept(IPassingVisitor& visitor) override { visitor.VisitPassingScore(*this); }
};

class CPassingPercent : public CPassingImpl<IPassingPercent> {
public:
  void Accept(IPassingVisitor& visitor) override { visitor.VisitPassingPercent(*this); }
};

// The entry and the item list exist from construction and have no setter, so GetEntry and GetItems
// do not return null here; the conversion relies on this and dereferences them unchecked.
class CContent : public IContent {
public:
  std::shared_ptr<IEntry> GetEntry() const override { return entry_; }
  const std::wstring& GetTitle() const override { return title_; }
  void SetTitle(const std::wstring& title) override { title_ = title; }
  std::shared_ptr<IItems> GetItems() const override { return items_; }
  const std::wstring& GetDescription() const override { return description_; }
  void SetDescription(const std::wstring& description) override { description_ = description; }
  std::shared_ptr<IGrade> GetTotalGrade() const override { return totalGrade_; }
  void SetTotalGrade(const std::shared_ptr<IGrade>& grade) override { totalGrade_ = grade; }

private:
  std::shared_ptr<IEntry> entry_ = std::make_shared<CEntry>();
  std::wstring title_;
  std::shared_ptr<IItems> items_ = std::make_shared<CItems>();
  std::wstring description_;
  std::shared_ptr<IGrade> totalGrade_;
};

class CManifest : public IManifest {
public:
  std::shared_ptr<IContent> GetContent() const override { return content_; }

private:
  // Shared, so a content taken from a manifest stays usable after the manifest itself is gone.
  std::shared_ptr<IContent> content_ = std::make_shared<CContent>();
};

}  // namespace libblackboard
