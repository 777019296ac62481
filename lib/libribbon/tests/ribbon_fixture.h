#pragma once

#include <memory>

#include "libribbon/recording_ribbon_backend.h"
#include "libribbon/ribbon_impl.h"
#include "test_control.h"

namespace ribbon_test {

// A ribbon over the recording backend, made as the main frame makes it: created, then given an
// identifier manager with the frame's pool.
struct RibbonFixture {
  explicit RibbonFixture(bool statusBar = false, bool withManager = true)
      : ribbon(std::make_unique<CRibbon>(backend, 0, 0, statusBar))
  {
    ribbon->Create(nullptr);
    if (withManager)
      ribbon->SetIdentifierManager(&manager);
  }

  // Declared before the ribbon so that they outlive it.
  CRecordingRibbonBackend backend;
  CControlsIdentifierManager manager{40000, 50000};
  std::unique_ptr<CRibbon> ribbon;
};

inline IRibbonPanelControlsImpl& Factory(IRibbonPanelControls* controls)
{
  return dynamic_cast<IRibbonPanelControlsImpl&>(*controls);
}

}  // namespace ribbon_test
