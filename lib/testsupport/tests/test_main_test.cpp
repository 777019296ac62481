// How the shared test main runs its tests: a test that skips fails with what was missing,
// unless the developer allows skips; the tests of a suite share a process yet each starts
// with the state its own process would have given it; a test that hangs is named. And how
// CTest runs them: a suite a CTest test, whose failure still names the test that failed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "testsupport/run_program.h"
#include "testsupport/scratch_folder.h"

namespace {

// The probe's output as this test prints it: CTest reads a skip marker anywhere in a test's
// output as that test's skip, and the summary reads failure and start markers as this test's
// own; either would misname this test's result.
std::string Quoted(std::string output)
{
  for (const auto& [marker, quoted] : {std::pair{"[  SKIPPED ]", "[ skipped ]"}, std::pair{"[  FAILED  ]", "[ failed ]"},
                                       std::pair{"[ RUN      ]", "[ run ]"}}) {
    for (std::size_t at; (at = output.find(marker)) != std::string::npos;)
      output.replace(at, std::string(marker).size(), quoted);
  }
  return output;
}

// The probe, its standard error merged into its output, with these variables set.
int RunProbe(const std::vector<std::string>& variables, const std::string& filter, std::string& output)
{
  std::vector<std::string> argv{"/usr/bin/env"};
  argv.insert(argv.end(), variables.begin(), variables.end());
  argv.insert(argv.end(), {"/bin/sh", "-c", "exec \"$0\" \"$1\" 2>&1", TESSALY_MAIN_PROBE, "--gtest_filter=" + filter});
  return testsupport::RunProgram(argv, &output);
}

std::size_t Count(const std::string& text, const std::string& pattern)
{
  const std::regex expression(pattern);
  return static_cast<std::size_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), expression), std::sregex_iterator()));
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

TEST(TestMainState, EachTestOfAProcessStartsWithWhatItsOwnProcessWouldHaveHad)
{
  std::string output;
  const int exitCode = RunProbe({"TESSALY_PROBE_KEPT=from the caller"}, "FreshStateProbe.*", output);
  EXPECT_EQ(exitCode, 0) << Quoted(output);
  EXPECT_NE(output.find("[  PASSED  ] 2 tests."), std::string::npos) << Quoted(output);
}

TEST(TestMainTimeout, AHangingTestEndsItsProcessAndIsNamed)
{
  std::string output;
  const int exitCode = RunProbe({"TESSALY_TEST_TIMEOUT=1"}, "HangingProbe.*", output);
  EXPECT_EQ(exitCode, 1) << Quoted(output);
  EXPECT_NE(output.find("[  TIMEOUT ] HangingProbe.NeverEnds ran longer than 1 seconds"), std::string::npos)
      << Quoted(output);
}

// The probe registered as TessalyTests.cmake registers a test binary, run by CTest as
// scripts/test runs it, its report read by scripts/test-summary.
class ProbeUnderCTest : public ::testing::Test {
protected:
  // Writes the CTest file of the probe: its suites, or a CTest test per GoogleTest test.
  void Register(bool perTest, const std::string& perTestSuites, int timeout = 60, const std::string& browserSuites = "",
                const std::string& extra = "")
  {
    scratch_.write("CTestTestfile.cmake",
                   "set(TEST_EXECUTABLE [==[" TESSALY_MAIN_PROBE "]==])\n"
                   "set(TEST_EMULATOR \"\")\n"
                   "set(TEST_WORKING_DIR [==[" + scratch_.path().string() + "]==])\n"
                   "set(TEST_TIMEOUT " + std::to_string(timeout) + ")\n"
                   "set(TEST_PER_TEST_SUITES [==[" + perTestSuites + "]==])\n"
                   "set(TEST_ENVIRONMENT \"TESSALY_PROBE_KEPT=from the caller\")\n"
                   "set(TEST_PROPERTIES \" LABELS probe\")\n"
                   "set(TEST_BROWSER_SUITES [==[" + browserSuites + "]==])\n"
                   "set(TEST_BROWSER_STATE /run/the-shared-browser.json)\n"
                   "set(TESTS_FILE [==[" + (scratch_.path() / "tests.cmake").string() + "]==])\n"
                   "set(SUITES_FILE [==[" + (scratch_.path() / "suites.cmake").string() + "]==])\n"
                   "include([==[" TESSALY_TEST_LIST_SCRIPT "]==])\n"
                   "include([==[" + (scratch_.path() / (perTest ? "tests.cmake" : "suites.cmake")).string() + "]==])\n" +
                   extra);
  }
  // CTest's output, with the options of scripts/test; `summary` gets what scripts/test-summary
  // prints from its report.
  int RunCTest(const std::vector<std::string>& arguments, std::string& output, std::string& summary)
  {
    const std::string report = (scratch_.path() / "report.xml").string();
    std::vector<std::string> argv{"/usr/bin/env", "TESSALY_ALLOW_SKIPS=1", TESSALY_CTEST, "--test-dir", scratch_.path().string(),
                                  "--output-on-failure", "--output-junit", report, "--test-output-size-passed", "65536",
                                  "--test-output-truncation", "middle"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const int exitCode = testsupport::RunProgram(argv, &output);
    testsupport::RunProgram({"python3", TESSALY_TEST_SUMMARY, report}, &summary);
    return exitCode;
  }

  testsupport::ScratchFolder scratch_;
};

TEST_F(ProbeUnderCTest, ASuiteIsOneCTestTestUnlessItRunsAProcessATest)
{
  struct Case {
    const char* label;
    bool perTest;
    const char* perTestSuites;
    std::vector<std::string> names;  // in CTest's order
  };
  const Case cases[] = {
      {"suites", false, "",
       {"SkippingProbe.*", "FreshStateProbe.*", "HangingProbe.*", "FailingProbe.*", "Small/ParameterProbe.*"}},
      {"suites, one kept a process a test", false, "^Small/",
       {"SkippingProbe.*", "FreshStateProbe.*", "HangingProbe.*", "FailingProbe.*", "Small/ParameterProbe.Passes/0",
        "Small/ParameterProbe.Passes/1"}},
      {"tests", true, "",
       {"SkippingProbe.LacksWhatItNeeds", "SkippingProbe.HasWhatItNeeds", "FreshStateProbe.FirstChangesWhatAProcessHolds",
        "FreshStateProbe.SecondFindsWhatTheProcessHadBeforeTheFirst", "HangingProbe.NeverEnds", "FailingProbe.PassesBefore",
        "FailingProbe.FailsInTheMiddle", "FailingProbe.PassesAfter", "Small/ParameterProbe.Passes/0",
        "Small/ParameterProbe.Passes/1"}},
  };
  for (const Case& c : cases) {
    Register(c.perTest, c.perTestSuites);
    std::string output, summary;
    EXPECT_EQ(RunCTest({"-N"}, output, summary), 0) << c.label << "\n" << Quoted(output);
    std::vector<std::string> names;
    const std::regex listed(R"(Test +#\d+: ([^\n]+)\n)");
    for (std::sregex_iterator it(output.begin(), output.end(), listed), end; it != end; ++it) names.push_back((*it)[1]);
    EXPECT_EQ(names, c.names) << c.label << "\n" << Quoted(output);
    EXPECT_EQ(output.find("DISABLED"), std::string::npos) << c.label << "\n" << Quoted(output);
  }
}

// A browser suite (BROWSER) starts no browser of its own: it requires the fixture that starts
// the run's one, and is told where that browser is; it keeps the environment every test gets.
TEST_F(ProbeUnderCTest, ABrowserSuiteRequiresTheSharedBrowserAndIsToldWhereItIs)
{
  struct Case {
    const char* label;
    bool perTest;
    const char* perTestSuites;
  };
  const Case cases[] = {{"suites", false, ""}, {"suites, the browser one kept a process a test", false, "^Small/"},
                        {"tests", true, ""}};
  for (const Case& c : cases) {
    Register(c.perTest, c.perTestSuites, 60, "^(Small/|Failing)");
    std::string output, summary;
    ASSERT_EQ(RunCTest({"--show-only=json-v1"}, output, summary), 0) << c.label << "\n" << Quoted(output);
    const nlohmann::json listed = nlohmann::json::parse(output);
    ASSERT_FALSE(listed["tests"].empty()) << c.label;
    for (const nlohmann::json& test : listed["tests"]) {
      const std::string name = test["name"];
      nlohmann::json fixtures = nlohmann::json::array(), environment = nlohmann::json::array();
      for (const nlohmann::json& property : test["properties"]) {
        if (property["name"] == "FIXTURES_REQUIRED") fixtures = property["value"];
        if (property["name"] == "ENVIRONMENT") environment = property["value"];
      }
      const bool browser = name.rfind("Small/", 0) == 0 || name.rfind("Failing", 0) == 0;
      EXPECT_EQ(fixtures, browser ? nlohmann::json{"shared_browser"} : nlohmann::json::array()) << c.label << ": " << name;
      const auto named = [&](const std::string& variable) {
        return std::find(environment.begin(), environment.end(), variable) != environment.end();
      };
      EXPECT_EQ(named("TESSALY_SHARED_BROWSER=/run/the-shared-browser.json"), browser) << c.label << ": " << environment;
      EXPECT_TRUE(named("TESSALY_PROBE_KEPT=from the caller")) << c.label << ": " << environment;
      const bool grouped = name.size() > 2 && name.compare(name.size() - 2, 2, ".*") == 0;
      EXPECT_EQ(named("TESSALY_TEST_TIMEOUT=60"), grouped) << c.label << ": " << environment;
    }
  }
}

// A shared browser that did not start fails its suites, naming why, and not the others.
TEST_F(ProbeUnderCTest, ABrowserSuiteFailsWhenTheSharedBrowserDidNotStart)
{
  Register(false, "^Small/", 60, "^Small/",
           "add_test(SharedBrowser.start /bin/sh -c \"echo chromium did not open its DevTools port; exit 1\")\n"
           "set_tests_properties(SharedBrowser.start PROPERTIES FIXTURES_SETUP shared_browser)\n");
  std::string output, summary;
  EXPECT_NE(RunCTest({"-R", "SharedBrowser|Small/|SkippingProbe"}, output, summary), 0) << Quoted(output);
  EXPECT_EQ(Count(output, R"(Small/ParameterProbe\.Passes/\d \.+\*\*\*Not Run)"), 2u) << Quoted(output);
  EXPECT_EQ(Count(output, R"(SkippingProbe\.\* \.+ +Passed)"), 1u) << Quoted(output);
  EXPECT_NE(output.find("chromium did not open its DevTools port"), std::string::npos) << Quoted(output);
  // The summary names both the fixture that failed and the tests it kept from running.
  EXPECT_NE(summary.find("Small/ParameterProbe.Passes/0: Fixture dependency failed"), std::string::npos) << summary;
  EXPECT_NE(Count(summary, R"(failed:\n +SharedBrowser\.start)"), 0u) << summary;
}

TEST_F(ProbeUnderCTest, AFailingTestIsNamedRunAgainAndItsSuiteNeighboursStillRun)
{
  Register(false, "");
  std::string output, summary;
  EXPECT_NE(RunCTest({"-E", "Hanging", "--repeat", "until-pass:2"}, output, summary), 0) << Quoted(output);
  // The suite fails, twice (the second try is the rerun), and CTest's output names the test.
  EXPECT_EQ(Count(output, R"(FailingProbe\.\* \.+\*\*\*Failed)"), 2u) << Quoted(output);
  EXPECT_EQ(Count(output, R"(\[  FAILED  \] FailingProbe\.FailsInTheMiddle \()"), 2u) << Quoted(output);
  EXPECT_EQ(Count(output, R"(\[       OK \] FailingProbe\.PassesAfter \()"), 2u) << Quoted(output);
  EXPECT_EQ(Count(output, R"(FreshStateProbe\.\* \.+ +Passed)"), 1u) << Quoted(output);
  // The summary names the test that failed, not only its suite, and no test that passed.
  const std::size_t failedList = summary.find("-- 1 test(s) failed:\n   FailingProbe.FailsInTheMiddle\n");
  EXPECT_NE(failedList, std::string::npos) << Quoted(summary);
  EXPECT_EQ(summary.find("FailingProbe.Passes", failedList), std::string::npos) << Quoted(summary);
  // The slowest tests are tests, not suites.
  EXPECT_NE(summary.find("-- ten slowest tests:"), std::string::npos) << Quoted(summary);
  EXPECT_EQ(summary.find("Probe.*"), std::string::npos) << Quoted(summary);
  // A test that skipped in a suite that passed is named with its reason.
  EXPECT_NE(summary.find("SkippingProbe.LacksWhatItNeeds: the probe's player is missing"), std::string::npos)
      << Quoted(summary);
}

TEST_F(ProbeUnderCTest, ATestThatHangsInASuiteIsNamed)
{
  // A bound of a second, as a test binary registered with TIMEOUT 1 has.
  Register(false, "", 1);
  std::string output, summary;
  EXPECT_NE(RunCTest({"-R", "HangingProbe"}, output, summary), 0) << Quoted(output);
  EXPECT_NE(output.find("[  TIMEOUT ] HangingProbe.NeverEnds ran longer than 1 seconds"), std::string::npos)
      << Quoted(output);
  EXPECT_NE(summary.find("HangingProbe.NeverEnds"), std::string::npos) << Quoted(summary);
}

}  // namespace
