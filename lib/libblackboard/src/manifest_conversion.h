#pragma once
// The model turned into the tvmanifest binding, one conversion per element.

#include <memory>

#include "libblackboard/manifest.h"
#include "tvmanifest/tvmanifest.h"

namespace libblackboard {

// Fills a CT_items: graded items into its graded sequence, the others into its simple one,
// each kind in the order the visits come.
class CItemVisitor : public IItemVisitor {
public:
  explicit CItemVisitor(tvmanifest::CT_items& items) : items_(items) {}
  void VisitGradedItem(IGradedItem& item) override;
  void VisitItem(IItem& item) override;

private:
  tvmanifest::CT_items& items_;
};

class CGradeVisitor : public IGradeVisitor {
public:
  explicit CGradeVisitor(tvmanifest::CT_grade& grade) : grade_(grade) {}
  void VisitPercentageGrade(IPercentageGrade& grade) override;
  void VisitScoreGrade(IScoreGrade& grade) override;

private:
  tvmanifest::CT_grade& grade_;
};

// The passing child of a graded item.
class CPassingVisitor : public IPassingVisitor {
public:
  explicit CPassingVisitor(tvmanifest::CT_gradedItem& item) : item_(item) {}
  void VisitPassingScore(IPassingScore& passing) override;
  void VisitPassingPercent(IPassingPercent& passing) override;

private:
  tvmanifest::CT_gradedItem& item_;
};

// The passing child of a score grade.
class CPassingVisitorScoreGrade : public IPassingVisitor {
public:
  explicit CPassingVisitorScoreGrade(tvmanifest::CT_scoreGrade& grade) : grade_(grade) {}
  void VisitPassingScore(IPassingScore& passing) override;
  void VisitPassingPercent(IPassingPercent& passing) override;

private:
  tvmanifest::CT_scoreGrade& grade_;
};

// Throw CException "passing for graded item not set" or "passing for score grade not set"
// for a graded item or score grade without a passing condition.
std::unique_ptr<tvmanifest::CT_manifest> ConvertManifest(const IManifest& manifest);
std::unique_ptr<tvmanifest::CT_content> ConvertContent(const IContent& content);
std::unique_ptr<tvmanifest::CT_entry> ConvertEntry(const IEntry& entry);
std::unique_ptr<tvmanifest::CT_dimensions> ConvertDimensions(const IDimensions& dimensions);
std::unique_ptr<tvmanifest::CT_items> ConvertItems(IItems& items);
std::unique_ptr<tvmanifest::CT_grade> ConvertGrade(IGrade& grade);

}  // namespace libblackboard
