#pragma once

namespace libupdate {

class ICheckUpdatesResult;

// Told when a background check has ended, on the check's own thread: an implementation
// that touches windows hands the call over to its UI thread first.
class IUpdateListener {
public:
  virtual ~IUpdateListener() = default;
  virtual void OnCheckUpdatesComplete(const ICheckUpdatesResult* result) = 0;
};

}  // namespace libupdate
