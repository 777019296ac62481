#include <gtest/gtest.h>

#include "testsupport/scratch_hives.h"
#include "xerces_platform/initializer.h"

int main(int argc, char** argv)
{
  // Like the program's main: Xerces is started once for the whole process.
  xerces_platform::CInitializer xerces;
  // No test may read or write the real registry hives of whoever runs it.
  testsupport::ScratchHives hives;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
