/*
 * Holds the item list's add and step logic, and the factories that hand out the model's classes as
 * interfaces.
 */
#include "libblackboard/manifest.h"

#include "libblackboard/exception.h"
#include "manifest_model.h"

namespace libblackboard {

// The id goes into the set first, so a duplicate throws before items_ is touched. The item must
// not be null, as it is dereferenced at once.
void CItems::AddItem(const std::shared_ptr<IItem>& item)
{
  const std::wstring id = item->GetId();
  if (!ids_.insert(id).second)
    throw CException(L"add item with duplicated id: " + id);
  try {
    items_.push_back(item);
  } catch (...) {
    // push_back can throw when the vector grows; without this the id would stay taken with no item
    // behind it.
    ids_.erase(id);
    throw;
  }
}

std::shared_ptr<IItem> CItems::Next()
{
  // Past the end there is nothing to give; callers ask HasNext first.
  if (cursor_ >= items_.size())
    return nullptr;
  return items_[cursor_++];
}

std::shared_ptr<IManifest> CreateManifest() { return std::make_shared<CManifest>(); }
std::shared_ptr<IGradedItem> CreateGradedItem() { return std::make_shared<CGradedItem>(); }
std::shared_ptr<IScoreGrade> CreateScoreGrade() { return std::make_shared<CScoreGrade>(); }
std::shared_ptr<IPassingScore> CreatePassingScore() { return std::make_shared<CPassingScore>(); }
std::shared_ptr<IPassingPercent> CreatePassingPercent() { return std::make_shared<CPassingPercent>(); }
std::shared_ptr<IDimensions> CreateDimensions() { return std::make_shared<CDimensions>(); }

}  // namespace libblackboard
