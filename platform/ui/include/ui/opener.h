#pragma once
// Opening a file, folder or web address with the desktop's associated program.

#include <string>
#include <vector>

#include "ui/installed.h"
#include "ui/owner_window.h"

namespace ui {

class IOpener {
public:
  virtual ~IOpener() = default;
  // True when the opener was started.
  virtual bool Open(const std::wstring& target, HWND owner) = 0;
};

IOpener* Install(IOpener* opener);
// The installed opener, or null: callers then use the desktop's opener directly.
IOpener* GetOpener();

// Records what would have been opened and answers as a test says.
class CFakeOpener : public IOpener {
public:
  explicit CFakeOpener(bool succeeds = true) : succeeds_(succeeds) {}
  bool Open(const std::wstring& target, HWND owner) override
  {
    opened_.push_back(target);
    owners_.push_back(owner);
    return succeeds_;
  }
  void SetSucceeds(bool succeeds) { succeeds_ = succeeds; }
  const std::vector<std::wstring>& Opened() const { return opened_; }
  const std::vector<HWND>& Owners() const { return owners_; }

private:
  bool succeeds_;
  std::vector<std::wstring> opened_;
  std::vector<HWND> owners_;
};

}  // namespace ui
