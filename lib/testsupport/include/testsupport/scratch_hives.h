#pragma once

#include <filesystem>

#include "testsupport/environment_guard.h"
#include "testsupport/scratch_folder.h"

namespace testsupport {

// Points the per-user and machine registry hives at fresh files in a scratch folder for the
// life of the object. The test main makes one for the whole process, so no test ever touches
// the developer's real hives; a test that needs empty hives of its own makes another.
class ScratchHives {
public:
  ScratchHives();

  std::filesystem::path user_hive() const { return folder_.path() / "user.db"; }
  std::filesystem::path machine_hive() const { return folder_.path() / "machine.db"; }

private:
  ScratchFolder folder_;
  EnvironmentGuard user_;
  EnvironmentGuard machine_;
};

}  // namespace testsupport
