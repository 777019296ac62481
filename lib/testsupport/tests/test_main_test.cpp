// How the shared test main treats a test that skips: it fails with what was missing, unless
// the developer allows skips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/run_program.h"

namespace {

// The probe's output as this test prints it: CTest reads a skip marker anywhere in a test's
// output as that test's skip, which would hide this test's failure.
std::string Quoted(std::string output)
{
  for (std::size_t at; (at = output.find("[  SKIPPED ]")) != std::string::npos;) output.replace(at, 12, "[ skipped ]");
  return output;
}

TEST(TestMainSkips, ASkipFailsWithItsReasonUnlessSkipsAreAllowed)
{
  struct Case {
    const char* allow;  // TESSALY_ALLOW_SKIPS, or nullptr for unset
    const char* filter;
    int exitCode;
    bool skipped;  // the run reports the test as skipped
    bool failed;   // the run reports it as failed, with the reason
  };
  const Case cases[] = {
      {nullptr, "SkippingProbe.LacksWhatItNeeds", 1, false, true},
      {"0", "SkippingProbe.LacksWhatItNeeds", 1, false, true},
      {"", "SkippingProbe.LacksWhatItNeeds", 1, false, true},
      {"yes", "SkippingProbe.LacksWhatItNeeds", 1, false, true},
      {"1", "SkippingProbe.LacksWhatItNeeds", 0, true, false},
      // A test that has what it needs passes either way.
      {nullptr, "SkippingProbe.HasWhatItNeeds", 0, false, false},
      {"1", "SkippingProbe.HasWhatItNeeds", 0, false, false},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.filter) + " with TESSALY_ALLOW_SKIPS=" + (c.allow ? c.allow : "(unset)");
    std::vector<std::string> argv{"/usr/bin/env"};
    if (c.allow != nullptr) argv.push_back(std::string("TESSALY_ALLOW_SKIPS=") + c.allow);
    argv.insert(argv.end(), {TESSALY_MAIN_PROBE, std::string("--gtest_filter=") + c.filter});
    std::string output;
    const int exitCode = testsupport::RunProgram(argv, &output);
    EXPECT_EQ(output.find("[  SKIPPED ]") != std::string::npos, c.skipped) << label << "\n" << Quoted(output);
    EXPECT_EQ(exitCode, c.exitCode) << label << "\n" << Quoted(output);
    EXPECT_EQ(output.find("[  FAILED  ]") != std::string::npos, c.failed) << label << "\n" << Quoted(output);
    if (c.failed) {
      EXPECT_NE(output.find("The test could not run: the probe's player is missing"), std::string::npos)
          << label << "\n" << Quoted(output);
      EXPECT_NE(output.find("TESSALY_ALLOW_SKIPS=1"), std::string::npos) << label << "\n" << Quoted(output);
    }
  }
}

}  // namespace
