/*
 * Puts a result back to not checked and empties its texts.
 */
#include "libupdate/check_updates_result.h"

namespace libupdate {

void CCheckUpdatesResult::Reset()
{
  status_ = kStatusNotChecked;
  version_.clear();
  releaseNotes_.clear();
  url_.clear();
  response_.clear();
}

}  // namespace libupdate
