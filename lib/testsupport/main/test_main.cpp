#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "testsupport/environment_guard.h"
#include "testsupport/scratch_folder.h"
#include "testsupport/scratch_hives.h"
#ifdef TESSALY_TEST_MAIN_STARTS_XERCES
#include "xerces_platform/initializer.h"
#endif

namespace {

// A test skips when something the install step provides is missing (the web player, a
// program, a locale). The test command installs all of it, so a skip there is a failure that
// says what was missing; a developer without some of it sets TESSALY_ALLOW_SKIPS=1. The
// failure is added when the test ends (GoogleTest reports a part's result under a lock that a
// failure added from within the report would wait on).
class SkipsFail : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { reasons_.clear(); }
  void OnTestPartResult(const ::testing::TestPartResult& result) override
  {
    if (!result.skipped()) return;
    if (!reasons_.empty()) reasons_ += "; ";
    reasons_ += result.message();
  }
  void OnTestEnd(const ::testing::TestInfo& test) override
  {
    if (!test.result()->Skipped()) return;
    ADD_FAILURE() << "The test could not run: " << reasons_ << "\n(TESSALY_ALLOW_SKIPS=1 lets it skip instead)";
  }

  std::string reasons_;
};

bool SkipsAllowed()
{
  const char* allowed = std::getenv("TESSALY_ALLOW_SKIPS");
  return allowed != nullptr && std::strcmp(allowed, "1") == 0;
}

}  // namespace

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
  // Listeners hear a test's end in the reverse order of their adding: this one before the
  // printer writes the test's line.
  if (!SkipsAllowed()) ::testing::UnitTest::GetInstance()->listeners().Append(new SkipsFail);
  return RUN_ALL_TESTS();
}
