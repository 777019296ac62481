/*
 * Copies a manifest model into tvmanifest binding objects from the top down: the manifest converts
 * its content, and the content its entry, items and total grade. Where the model has kinds, a
 * visitor holds a reference to the binding object being filled, and the model's Accept picks the
 * method that writes to it. Optional parts are set only when the model has them, while a missing
 * passing condition ends the conversion with an exception.
 */
#include "manifest_conversion.h"

#include "kmtutils/text.h"
#include "libblackboard/exception.h"

namespace libblackboard {

// The graded item is built apart and appended last, so a missing passing condition throws before
// anything reaches items_.
void CItemVisitor::VisitGradedItem(IGradedItem& item)
{
  tvmanifest::CT_gradedItem graded(item.GetId());
  if (const std::optional<double> maxScore = item.GetMaxScore())
    graded.maxScore(*maxScore);
  graded.title(item.GetTitle());
  graded.weight(item.GetWeight());
  const std::shared_ptr<IPassing> passing = item.GetPassing();
  if (!passing)
    throw CException(L"passing for graded item not set");
  // The visitor writes into the local graded, so it has to run before push_back takes that object
  // as it stands.
  CPassingVisitor visitor(graded);
  passing->Accept(visitor);
  items_.gradedItem().push_back(graded);
}

void CItemVisitor::VisitItem(IItem& item)
{
  tvmanifest::CT_item simple(item.GetId());
  simple.title(item.GetTitle());
  items_.simpleItem().push_back(simple);
}

void CGradeVisitor::VisitPercentageGrade(IPercentageGrade& grade)
{
  grade_.percentage(tvmanifest::CT_percentageGrade(grade.GetValue()));
}

void CGradeVisitor::VisitScoreGrade(IScoreGrade& grade)
{
  tvmanifest::CT_scoreGrade score(grade.GetValue());
  const std::shared_ptr<IPassing> passing = grade.GetPassing();
  if (!passing)
    throw CException(L"passing for score grade not set");
  // Sets the passing child on the local score; this must come before score is handed to grade_.
  CPassingVisitorScoreGrade visitor(score);
  passing->Accept(visitor);
  grade_.score(score);
}

void CPassingVisitor::VisitPassingScore(IPassingScore& passing) { item_.passingScore(passing.GetValue()); }
void CPassingVisitor::VisitPassingPercent(IPassingPercent& passing) { item_.passingPercent(passing.GetValue()); }

void CPassingVisitorScoreGrade::VisitPassingScore(IPassingScore& passing) { grade_.passingScore(passing.GetValue()); }
void CPassingVisitorScoreGrade::VisitPassingPercent(IPassingPercent& passing)
{
  grade_.passingPercent(passing.GetValue());
}

std::unique_ptr<tvmanifest::CT_manifest> ConvertManifest(const IManifest& manifest)
{
  // The binding gives "version" its default, 1.1.
  return std::make_unique<tvmanifest::CT_manifest>(ConvertContent(*manifest.GetContent()));
}

// Entry and title are passed on even when empty, while items, description and total grade are set
// only when there is something to hold.
std::unique_ptr<tvmanifest::CT_content> ConvertContent(const IContent& content)
{
  auto result = std::make_unique<tvmanifest::CT_content>(ConvertEntry(*content.GetEntry()), content.GetTitle());

  // An "items" element must hold at least one item.
  const std::shared_ptr<IItems> items = content.GetItems();
  // HasNext looks at the list's own cursor. If an earlier walk left it at the end, a full list
  // would look empty here and its items would be dropped.
  items->Reset();
  if (items->HasNext())
    result->items(ConvertItems(*items));

  std::wstring description = content.GetDescription();
  if (!description.empty()) {
    // The pair has to go first: "a\r\nb" becomes "a\nb", whereas replacing the single "\r" first
    // would give "a\n\nb".
    description = kmtutils::ReplaceAll(description, L"\r\n", L"\n");
    description = kmtutils::ReplaceAll(description, L"\r", L"\n");
    result->description(description);
  }

  if (const std::shared_ptr<IGrade> grade = content.GetTotalGrade())
    result->totalGrade(ConvertGrade(*grade));
  return result;
}

std::unique_ptr<tvmanifest::CT_entry> ConvertEntry(const IEntry& entry)
{
  auto result = std::make_unique<tvmanifest::CT_entry>(entry.GetPath());
  if (const std::shared_ptr<IDimensions> dimensions = entry.GetDimensions())
    result->dimensions(ConvertDimensions(*dimensions));
  return result;
}

std::unique_ptr<tvmanifest::CT_dimensions> ConvertDimensions(const IDimensions& dimensions)
{
  return std::make_unique<tvmanifest::CT_dimensions>(dimensions.GetWidth(), dimensions.GetHeight());
}

// Walks the list's own cursor and leaves it at the end, which is why the parameter is not const.
std::unique_ptr<tvmanifest::CT_items> ConvertItems(IItems& items)
{
  auto result = std::make_unique<tvmanifest::CT_items>();
  CItemVisitor visitor(*result);
  items.Reset();
  while (items.HasNext())
    items.Next()->Accept(visitor);
  return result;
}

std::unique_ptr<tvmanifest::CT_grade> ConvertGrade(IGrade& grade)
{
  auto result = std::make_unique<tvmanifest::CT_grade>();
  CGradeVisitor visitor(*result);
  grade.Accept(visitor);
  return result;
}

}  // namespace libblackboard
