/*
 * Returns the ribbon's identifier manager as a reference and throws std::logic_error when there is
 * none.
 */
#include "libribbon/ribbon.h"

#include <stdexcept>

namespace libribbon {

IControlsIdentifierManager& RequireIdentifierManager(IRibbonEx& ribbon)
{
  IControlsIdentifierManager* manager = ribbon.GetIdentifierManager();
  if (manager == nullptr)
    throw std::logic_error("no identifier manager");
  return *manager;
}

}  // namespace libribbon
