#include <gtest/gtest.h>

#include "testsupport/environment_guard.h"
#include "testsupport/scratch_folder.h"
#include "testsupport/scratch_hives.h"
#ifdef TESSALY_TEST_MAIN_STARTS_XERCES
#include "xerces_platform/initializer.h"
#endif

int main(int argc, char** argv)
{
#ifdef TESSALY_TEST_MAIN_STARTS_XERCES
  // Like the program's main: Xerces is started once for the whole process.
  xerces_platform::CInitializer xerces;
#endif
  // No test may read or write the real registry hives of whoever runs it.
  testsupport::ScratchHives hives;
  // Nor the real per-user configuration folder (the key of protected passwords lives there).
  testsupport::ScratchFolder config;
  testsupport::EnvironmentGuard config_home("XDG_CONFIG_HOME", config.path().c_str());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
