#pragma once
// What a Blackboard package manifest says: one manifest with one content, whose entry names
// the start page and its size, with a title, a description, the items the LMS grades and an
// optional total grade. Items, grades and passing conditions come in kinds that visitors
// tell apart. The model enforces only unique item ids; the writer enforces the rest.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace libblackboard {

class IItemVisitor;
class IGradeVisitor;
class IPassingVisitor;

class IDimensions {
public:
  virtual ~IDimensions() = default;
  // Pixels.
  virtual std::uint32_t GetWidth() const = 0;
  virtual void SetWidth(std::uint32_t width) = 0;
  virtual std::uint32_t GetHeight() const = 0;
  virtual void SetHeight(std::uint32_t height) = 0;
};

class IEntry {
public:
  virtual ~IEntry() = default;
  // The start page inside the package, "/" separated.
  virtual const std::wstring& GetPath() const = 0;
  virtual void SetPath(const std::wstring& path) = 0;
  // Empty when none is set; an empty pointer removes them.
  virtual std::shared_ptr<IDimensions> GetDimensions() const = 0;
  virtual void SetDimensions(const std::shared_ptr<IDimensions>& dimensions) = 0;
};

class IItem {
public:
  virtual ~IItem() = default;
  virtual const std::wstring& GetId() const = 0;
  virtual void SetId(const std::wstring& id) = 0;
  virtual void Accept(IItemVisitor& visitor) = 0;
  virtual const std::wstring& GetTitle() const = 0;
  virtual void SetTitle(const std::wstring& title) = 0;
};

class IPassing {
public:
  virtual ~IPassing() = default;
  virtual double GetValue() const = 0;
  virtual void SetValue(double value) = 0;
  virtual void Accept(IPassingVisitor& visitor) = 0;
};

// The value is a score in points.
class IPassingScore : public IPassing {};
// The value is a percent.
class IPassingPercent : public IPassing {};

class IGradedItem : public IItem {
public:
  // Absent unless set; setting an empty value clears it.
  virtual std::optional<double> GetMaxScore() const = 0;
  virtual void SetMaxScore(std::optional<double> maxScore) = 0;
  virtual double GetWeight() const = 0;
  virtual void SetWeight(double weight) = 0;
  // Empty until set; the writer refuses a graded item without one.
  virtual std::shared_ptr<IPassing> GetPassing() const = 0;
  virtual void SetPassing(const std::shared_ptr<IPassing>& passing) = 0;
};

// The items in the order they were added; ids are unique. Iterate with Reset, then Next
// while HasNext.
class IItems {
public:
  virtual ~IItems() = default;
  // Throws CException "add item with duplicated id: " + id, leaving the list as it was.
  virtual void AddItem(const std::shared_ptr<IItem>& item) = 0;
  virtual void Reset() = 0;
  virtual bool HasNext() const = 0;
  virtual std::shared_ptr<IItem> Next() = 0;
};

class IGrade {
public:
  virtual ~IGrade() = default;
  virtual void Accept(IGradeVisitor& visitor) = 0;
};

class IScoreGrade : public IGrade {
public:
  // The maximum score.
  virtual double GetValue() const = 0;
  virtual void SetValue(double value) = 0;
  virtual std::shared_ptr<IPassing> GetPassing() const = 0;
  virtual void SetPassing(const std::shared_ptr<IPassing>& passing) = 0;
};

class IPercentageGrade : public IGrade {
public:
  // The passing percent.
  virtual double GetValue() const = 0;
};

class IContent {
public:
  virtual ~IContent() = default;
  virtual std::shared_ptr<IEntry> GetEntry() const = 0;
  virtual const std::wstring& GetTitle() const = 0;
  virtual void SetTitle(const std::wstring& title) = 0;
  virtual std::shared_ptr<IItems> GetItems() const = 0;
  virtual const std::wstring& GetDescription() const = 0;
  virtual void SetDescription(const std::wstring& description) = 0;
  // Empty when the content has none; an empty pointer removes it.
  virtual std::shared_ptr<IGrade> GetTotalGrade() const = 0;
  virtual void SetTotalGrade(const std::shared_ptr<IGrade>& grade) = 0;
};

class IManifest {
public:
  virtual ~IManifest() = default;
  virtual std::shared_ptr<IContent> GetContent() const = 0;
};

class IItemVisitor {
public:
  virtual ~IItemVisitor() = default;
  virtual void VisitGradedItem(IGradedItem& item) = 0;
  virtual void VisitItem(IItem& item) = 0;
};

class IGradeVisitor {
public:
  virtual ~IGradeVisitor() = default;
  virtual void VisitPercentageGrade(IPercentageGrade& grade) = 0;
  virtual void VisitScoreGrade(IScoreGrade& grade) = 0;
};

class IPassingVisitor {
public:
  virtual ~IPassingVisitor() = default;
  virtual void VisitPassingScore(IPassingScore& passing) = 0;
  virtual void VisitPassingPercent(IPassingPercent& passing) = 0;
};

// A manifest with its content, whose entry and item list come with it.
std::shared_ptr<IManifest> CreateManifest();
// Weight 1, no maximum score, no passing condition.
std::shared_ptr<IGradedItem> CreateGradedItem();
std::shared_ptr<IScoreGrade> CreateScoreGrade();
std::shared_ptr<IPassingScore> CreatePassingScore();
std::shared_ptr<IPassingPercent> CreatePassingPercent();
// 0 by 0.
std::shared_ptr<IDimensions> CreateDimensions();

}  // namespace libblackboard
