// A test binary over the shared test main, run by test_main_test.cpp to see how the main
// treats its tests: one that skips, as a test does when the web player or a program it needs
// is missing; two that run in one process, the second looking for what the first left; one
// that hangs; and a suite with a failing test among passing ones.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <string>
#include <thread>

TEST(SkippingProbe, LacksWhatItNeeds)
{
  GTEST_SKIP() << "the probe's player is missing";
}

TEST(SkippingProbe, HasWhatItNeeds)
{
  EXPECT_EQ(1 + 1, 2);
}

namespace {

std::string Variable(const char* name)
{
  const char* value = std::getenv(name);
  return value ? value : "";
}

void Handler(int) {}

rlim_t FileSizeLimit()
{
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  return limit.rlim_cur;
}

// What the first test saw, for the second, which runs after it in the same process.
std::string firstUserHive, firstMachineHive, firstConfig;
std::filesystem::path folderBefore;
mode_t maskBefore = 0;
rlim_t fileSizeBefore = 0;

}  // namespace

TEST(FreshStateProbe, FirstChangesWhatAProcessHolds)
{
  firstUserHive = Variable("TESSALY_USER_HIVE");
  firstMachineHive = Variable("TESSALY_MACHINE_HIVE");
  firstConfig = Variable("XDG_CONFIG_HOME");
  ASSERT_FALSE(firstUserHive.empty());
  ASSERT_FALSE(firstMachineHive.empty());
  ASSERT_FALSE(firstConfig.empty());
  std::ofstream(firstUserHive) << "written";
  std::ofstream(firstMachineHive) << "written";
  std::ofstream(std::filesystem::path(firstConfig) / "settings") << "written";
  // Left as a test that forgets to put things back leaves them.
  setenv("TESSALY_PROBE_LEFT_BEHIND", "first", 1);
  unsetenv("TESSALY_PROBE_KEPT");
  folderBefore = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::path(firstConfig));
  maskBefore = umask(077);
  std::setlocale(LC_ALL, "C.UTF-8");
  std::locale::global(std::locale("C.UTF-8"));
  std::signal(SIGUSR1, Handler);
  std::signal(SIGXFSZ, SIG_IGN);
  fileSizeBefore = FileSizeLimit();
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &limit);
}

TEST(FreshStateProbe, SecondFindsWhatTheProcessHadBeforeTheFirst)
{
  ASSERT_FALSE(firstUserHive.empty()) << "run after FirstChangesWhatAProcessHolds";
  EXPECT_NE(Variable("TESSALY_USER_HIVE"), firstUserHive);
  EXPECT_NE(Variable("TESSALY_MACHINE_HIVE"), firstMachineHive);
  EXPECT_NE(Variable("XDG_CONFIG_HOME"), firstConfig);
  EXPECT_FALSE(std::filesystem::exists(Variable("TESSALY_USER_HIVE")));
  EXPECT_FALSE(std::filesystem::exists(Variable("TESSALY_MACHINE_HIVE")));
  EXPECT_TRUE(std::filesystem::is_empty(Variable("XDG_CONFIG_HOME")));
  // What the first test wrote is gone with its test.
  EXPECT_FALSE(std::filesystem::exists(firstUserHive));
  EXPECT_FALSE(std::filesystem::exists(firstConfig));
  EXPECT_EQ(std::getenv("TESSALY_PROBE_LEFT_BEHIND"), nullptr);
  EXPECT_EQ(Variable("TESSALY_PROBE_KEPT"), "from the caller");
  EXPECT_EQ(std::filesystem::current_path(), folderBefore);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(mask, maskBefore);
  EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
  EXPECT_EQ(std::locale().name(), "C");
  struct sigaction action {};
  sigaction(SIGUSR1, nullptr, &action);
  EXPECT_EQ(action.sa_handler, SIG_DFL);
  sigaction(SIGXFSZ, nullptr, &action);
  EXPECT_EQ(action.sa_handler, SIG_DFL);
  EXPECT_EQ(FileSizeLimit(), fileSizeBefore);
}

TEST(HangingProbe, NeverEnds)
{
  std::this_thread::sleep_for(std::chrono::hours(1));
}

TEST(FailingProbe, PassesBefore)
{
  EXPECT_TRUE(true);
}

TEST(FailingProbe, FailsInTheMiddle)
{
  ADD_FAILURE() << "the probe's answer is wrong";
}

TEST(FailingProbe, PassesAfter)
{
  EXPECT_TRUE(true);
}

TEST(DISABLED_OffProbe, IsNeverListed)
{
  ADD_FAILURE() << "a disabled suite ran";
}

class ParameterProbe : public ::testing::TestWithParam<int> {};

TEST_P(ParameterProbe, Passes)
{
  EXPECT_GE(GetParam(), 0);
}

INSTANTIATE_TEST_SUITE_P(Small, ParameterProbe, ::testing::Values(0, 1));
