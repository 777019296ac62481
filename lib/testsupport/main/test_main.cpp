#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <locale>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>

#include "testsupport/environment_guard.h"
#include "testsupport/scratch_folder.h"
#include "testsupport/scratch_hives.h"
#ifdef TESSALY_TEST_MAIN_STARTS_XERCES
#include "xerces_platform/initializer.h"
#endif

extern char** environ;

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

std::map<std::string, std::string> Environment()
{
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const char* equals = std::strchr(*entry, '=');
    if (equals != nullptr) variables.emplace(std::string(*entry, static_cast<std::size_t>(equals - *entry)), equals + 1);
  }
  return variables;
}

// The tests of a suite share a process (CTest runs a suite in one), yet each starts as if it
// had the process to itself: fresh registry hives and per-user configuration folder (the key
// of protected passwords lives there), and the environment, working folder, file mode mask,
// locales, resource limits and signal dispositions the one before it found. No test ever touches the
// developer's own hives or folder.
class FreshStatePerTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override
  {
    environment_ = Environment();
    std::error_code error;
    folder_ = std::filesystem::current_path(error);
    mask_ = ::umask(0);
    ::umask(mask_);
    const char* c_locale = std::setlocale(LC_ALL, nullptr);
    c_locale_ = c_locale ? c_locale : "C";
    cpp_locale_ = std::locale();
    for (int signal = 1; signal < NSIG; ++signal) {
      if (::sigaction(signal, nullptr, &actions_[signal]) != 0) actions_[signal].sa_handler = SIG_ERR;
    }
    for (int resource = 0; resource < RLIM_NLIMITS; ++resource) {
      if (::getrlimit(static_cast<__rlimit_resource>(resource), &limits_[resource]) != 0) limits_[resource].rlim_cur = kUnknown;
    }
    hives_.emplace();
    config_.emplace();
    config_home_.emplace("XDG_CONFIG_HOME", config_->path().c_str());
  }

  void OnTestEnd(const ::testing::TestInfo&) override
  {
    config_home_.reset();
    config_.reset();
    hives_.reset();
    // A variable a guard left set (one guard outlived by another) goes with its test.
    const std::map<std::string, std::string> now = Environment();
    for (const auto& [name, value] : now) {
      if (!environment_.contains(name)) ::unsetenv(name.c_str());
    }
    for (const auto& [name, value] : environment_) {
      const auto found = now.find(name);
      if (found == now.end() || found->second != value) ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::error_code error;
    if (!folder_.empty() && std::filesystem::current_path(error) != folder_) std::filesystem::current_path(folder_, error);
    ::umask(mask_);
    std::setlocale(LC_ALL, c_locale_.c_str());
    std::locale::global(cpp_locale_);
    for (int signal = 1; signal < NSIG; ++signal) {
      if (actions_[signal].sa_handler != SIG_ERR) ::sigaction(signal, &actions_[signal], nullptr);
    }
    for (int resource = 0; resource < RLIM_NLIMITS; ++resource) {
      if (limits_[resource].rlim_cur != kUnknown) ::setrlimit(static_cast<__rlimit_resource>(resource), &limits_[resource]);
    }
  }

  static constexpr rlim_t kUnknown = ~rlim_t{0} - 1;

  std::map<std::string, std::string> environment_;
  std::filesystem::path folder_;
  mode_t mask_ = 022;
  std::string c_locale_;
  std::locale cpp_locale_;
  struct sigaction actions_[NSIG] = {};
  rlimit limits_[RLIM_NLIMITS] = {};
  std::optional<testsupport::ScratchHives> hives_;
  std::optional<testsupport::ScratchFolder> config_;
  std::optional<testsupport::EnvironmentGuard> config_home_;
};

// CTest bounds a whole suite run in one process (TessalyTests.cmake); this bounds each of its
// tests (TESSALY_TEST_TIMEOUT seconds) and names the one that hung, which CTest could not.
class TestTimeout : public ::testing::EmptyTestEventListener {
public:
  // The watching thread outlives the listener (GoogleTest deletes it at exit), so what they
  // share is never freed.
  explicit TestTimeout(int seconds) : watch_(new Watch(std::chrono::seconds(seconds)))
  {
    std::thread([watch = watch_] { watch->Run(); }).detach();
  }

private:
  struct Watch {
    explicit Watch(std::chrono::seconds seconds) : bound(seconds) {}

    const std::chrono::seconds bound;
    std::mutex mutex;
    std::condition_variable changed;
    std::string name;
    std::chrono::steady_clock::time_point deadline;
    bool running = false;

    [[noreturn]] void Run()
    {
      std::unique_lock lock(mutex);
      for (;;) {
        if (!running) {
          changed.wait(lock);
        } else if (changed.wait_until(lock, deadline) == std::cv_status::timeout && running &&
                   std::chrono::steady_clock::now() >= deadline) {
          std::fflush(stdout);
          std::fprintf(stderr, "\n[  TIMEOUT ] %s ran longer than %lld seconds\n", name.c_str(),
                       static_cast<long long>(bound.count()));
          std::fflush(stderr);
          std::_Exit(1);
        }
      }
    }
  };

  void OnTestStart(const ::testing::TestInfo& test) override
  {
    const std::lock_guard lock(watch_->mutex);
    watch_->name = std::string(test.test_suite_name()) + "." + test.name();
    watch_->deadline = std::chrono::steady_clock::now() + watch_->bound;
    watch_->running = true;
    watch_->changed.notify_all();
  }
  void OnTestEnd(const ::testing::TestInfo&) override
  {
    const std::lock_guard lock(watch_->mutex);
    watch_->running = false;
    watch_->changed.notify_all();
  }

  Watch* const watch_;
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
  // No code may read or write the real registry hives of whoever runs it, between tests
  // either; nor the real per-user configuration folder.
  testsupport::ScratchHives hives;
  testsupport::ScratchFolder config;
  testsupport::EnvironmentGuard config_home("XDG_CONFIG_HOME", config.path().c_str());
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
  listeners.Append(new FreshStatePerTest);
  if (const char* bound = std::getenv("TESSALY_TEST_TIMEOUT"); bound != nullptr && std::atoi(bound) > 0)
    listeners.Append(new TestTimeout(std::atoi(bound)));
  // Listeners hear a test's end in the reverse order of their adding: this one before the
  // printer writes the test's line, and before the test's state goes.
  if (!SkipsAllowed()) listeners.Append(new SkipsFail);
  return RUN_ALL_TESTS();
}
