#include "testsupport/sanitizers.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// The runtime's entry point is exported from the program (g++ loads it as a library, clang
// links it in), so its presence tells whether the sanitizer really runs, whatever the compiler
// said at build time.
TEST(Sanitizers, TheBuildCountsAsSanitizedExactlyWhenTheAddressSanitizerRuntimeIsLoaded)
{
  const bool runtimeLoaded = ::dlsym(RTLD_DEFAULT, "__asan_init") != nullptr;
  EXPECT_EQ(testsupport::kAddressSanitizer, runtimeLoaded);
}

}  // namespace
