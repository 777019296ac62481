/*
 * Gathers the libraries and export lists of an ActionScript description. Libraries are kept once
 * each, while export lists form a stack whose bottom entry is pushed by the constructor and stays
 * for the object's lifetime.
 */
#include "libswfdom/tarn_action_script.h"

#include <algorithm>
#include <stdexcept>

namespace libswfdom {

const CTarnExportInfo& CTarnExports::GetExport(std::size_t index) const
{
  if (index >= exports_.size()) throw std::runtime_error("CTarnExports::GetExport - index out of range");
  return exports_[index];
}

CTarnActionScript::CTarnActionScript() { PushExports(); }

void CTarnActionScript::AddComponent(const CSwcLibraryInfo& library)
{
  const bool known = std::any_of(libraries_.begin(), libraries_.end(), [&library](const CSwcLibraryInfo& entry) {
    // All three fields must match to count as a repeat, so the same path with another frame index
    // is stored as a second entry.
    return entry.path == library.path && entry.embedType == library.embedType && entry.frameIndex == library.frameIndex;
  });
  if (!known) libraries_.push_back(library);
}

const CSwcLibraryInfo& CTarnActionScript::GetComponent(std::size_t index) const
{
  if (index >= libraries_.size()) throw std::out_of_range("CTarnActionScript::GetComponent - index out of range");
  return libraries_[index];
}

void CTarnActionScript::PushExports() { exports_.push_back(boost::shared_ptr<CTarnExports>(new CTarnExports)); }

void CTarnActionScript::PopExports()
{
  // With two lists one may go; with one left the call throws and the stack is unchanged.
  if (exports_.size() < 2) throw std::logic_error("CTarnActionScript::PopExports - the movie's export list stays");
  exports_.pop_back();
}

}  // namespace libswfdom
