#include <gtest/gtest.h>

#include "xerces_platform/initializer.h"

int main(int argc, char** argv)
{
  // Like the program's main: Xerces is started once for the whole process.
  xerces_platform::CInitializer xerces;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
