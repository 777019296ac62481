#include "registry_store/store.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/scratch_hives.h"

namespace {


using namespace registry_store;

// Children that have not ended by then are killed, well before CTest's own two minutes.
constexpr auto kJoinBound = std::chrono::seconds(30);

class ProcessesTest : public ::testing::Test {
protected:
  // Runs `work` in a forked child; its result (true for success) is the child's exit code.
  static pid_t Spawn(const std::function<bool()>& work)
  {
    const pid_t pid = fork();
    if (pid == 0) _exit(work() ? 0 : 1);
    return pid;
  }

  // Waits for the children, killing them after the deadline; true when all succeeded.
  static bool Join(const std::vector<pid_t>& children, std::chrono::seconds limit)
  {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool all_ok = true;
    for (const pid_t child : children) {
      int status = 0;
      while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
          kill(child, SIGKILL);
          waitpid(child, &status, 0);
          all_ok = false;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      all_ok = all_ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return all_ok;
  }

  static DWORD ReadDword(const HKEY& key, const std::wstring& name)
  {
    DWORD type = 0;
    std::vector<unsigned char> data;
    if (GetValue(key, name.c_str(), type, data) != 0 || type != win32::REG_DWORD || data.size() != 4) return 0xFFFFFFFF;
    return data[0] | data[1] << 8 | data[2] << 16 | static_cast<DWORD>(data[3]) << 24;
  }

  testsupport::ScratchHives hives_;
};

TEST_F(ProcessesTest, AValueWrittenByOneProcessIsReadByAnother)
{
  HKEY key;
  ASSERT_EQ(CreateKey(HKEY_CURRENT_USER, L"Software\\Torvane", KEY_READ | KEY_WRITE, key), 0);
  ASSERT_EQ(SetDword(key, L"FromParent", 7), 0);

  const pid_t child = Spawn([&] {
    // The child uses the handle it inherited; the store opens its own connection for it.
    return ReadDword(key, L"FromParent") == 7 && SetDword(key, L"FromChild", 9) == 0;
  });
  ASSERT_TRUE(Join({child}, kJoinBound));
  EXPECT_EQ(ReadDword(key, L"FromChild"), 9u);
}

// The user hive keeps a write-ahead log, the machine hive a rollback journal; both must
// serialise writers of several processes. The machine hive syncs every commit fully, so it
// gets fewer values.
struct WritersCase {
  RootKey root;
  int values_each;
};

class ConcurrentWriters : public ProcessesTest, public ::testing::WithParamInterface<WritersCase> {};

TEST_P(ConcurrentWriters, LoseNothing)
{
  const HKEY root = PredefinedKey(GetParam().root);
  constexpr int kWriters = 2;
  const int kValuesEach = GetParam().values_each;
  std::vector<pid_t> children;
  for (int writer = 0; writer < kWriters; ++writer) {
    children.push_back(Spawn([writer, root, kValuesEach] {
      HKEY key;
      if (CreateKey(root, L"Software\\Shared", KEY_READ | KEY_WRITE, key) != 0) return false;
      for (int i = 0; i < kValuesEach; ++i) {
        const std::wstring name = L"w" + std::to_wstring(writer) + L"-" + std::to_wstring(i);
        if (SetDword(key, name.c_str(), static_cast<DWORD>(i)) != 0) return false;
      }
      return true;
    }));
  }
  ASSERT_TRUE(Join(children, kJoinBound));

  HKEY key;
  ASSERT_EQ(OpenKey(root, L"Software\\Shared", KEY_READ, key), 0);
  int found = 0;
  for (int writer = 0; writer < kWriters; ++writer) {
    for (int i = 0; i < kValuesEach; ++i) {
      found += ReadDword(key, L"w" + std::to_wstring(writer) + L"-" + std::to_wstring(i)) == static_cast<DWORD>(i);
    }
  }
  EXPECT_EQ(found, kWriters * kValuesEach);
  // Both created the same key; exactly one exists.
  HKEY software;
  ASSERT_EQ(OpenKey(root, L"Software", KEY_READ, software), 0);
  std::wstring name;
  EXPECT_EQ(EnumKey(software, 0, 256, name), 0);
  EXPECT_EQ(EnumKey(software, 1, 256, name), win32::ERROR_NO_MORE_ITEMS);
}

INSTANTIATE_TEST_SUITE_P(Hives, ConcurrentWriters,
                         ::testing::Values(WritersCase{RootKey::CurrentUser, 1000},
                                           WritersCase{RootKey::LocalMachine, 100}));

TEST_F(ProcessesTest, ThreadsShareAHiveWhileOneHoldsATransaction)
{
  HKEY key;
  ASSERT_EQ(CreateKey(HKEY_CURRENT_USER, L"Software\\Threads", KEY_READ | KEY_WRITE, key), 0);
  constexpr int kThreads = 4;
  constexpr int kValuesEach = 200;
  std::vector<int> failures(kThreads + 1, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kValuesEach; ++i) {
        const std::wstring name = L"t" + std::to_wstring(t) + L"-" + std::to_wstring(i);
        failures[t] += SetDword(key, name.c_str(), static_cast<DWORD>(i)) != 0;
      }
    });
  }
  threads.emplace_back([&] {
    // The other threads wait for the hive until this one commits.
    CTransaction transaction(key);
    failures[kThreads] += transaction.Status() != 0;
    failures[kThreads] += SetDword(key, L"batch-a", 1) != 0;
    failures[kThreads] += SetDword(key, L"batch-b", 2) != 0;
    failures[kThreads] += transaction.Commit() != 0;
  });
  for (auto& thread : threads) thread.join();

  EXPECT_EQ(failures, std::vector<int>(kThreads + 1, 0));
  int found = 0;
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kValuesEach; ++i) {
      found += ReadDword(key, L"t" + std::to_wstring(t) + L"-" + std::to_wstring(i)) == static_cast<DWORD>(i);
    }
  }
  EXPECT_EQ(found, kThreads * kValuesEach);
  EXPECT_EQ(ReadDword(key, L"batch-b"), 2u);
}

// One process holds a transaction open on a hive while another, with a connection of its
// own, opens the hive and reads: the read neither waits for the transaction nor sees it.
class ReadDuringTransaction : public ProcessesTest, public ::testing::WithParamInterface<RootKey> {};

TEST_P(ReadDuringTransaction, AFreshReaderReadsAtOnce)
{
  const HKEY root = PredefinedKey(GetParam());
  {
    HKEY key;
    ASSERT_EQ(CreateKey(root, L"Software\\Torvane", KEY_READ | KEY_WRITE, key), 0);
    ASSERT_EQ(SetDword(key, L"Committed", 7), 0);
  }
  int ready[2], finish[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(finish), 0);
  const pid_t holder = Spawn([&] {
    close(finish[1]);
    HKEY key;
    if (OpenKey(root, L"Software\\Torvane", KEY_READ | KEY_WRITE, key) != 0) return false;
    CTransaction transaction(key);
    if (transaction.Status() != 0 || SetDword(key, L"Pending", 1) != 0) return false;
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1) return false;
    // Holds the transaction until the reader is done (or the parent is gone), then drops it.
    return read(finish[0], &byte, 1) >= 0;
  });
  close(ready[1]);
  close(finish[0]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the holder did not start its transaction";

  const pid_t reader = Spawn([&] {
    const auto started = std::chrono::steady_clock::now();
    HKEY key;
    if (OpenKey(root, L"Software\\Torvane", KEY_READ, key) != 0) return false;
    const bool values = ReadDword(key, L"Committed") == 7 && ReadDword(key, L"Pending") == 0xFFFFFFFF;
    // A reader stuck behind the lock waits out the 30 s busy time-out; a loaded machine may
    // take a second or two to start one that is not.
    return values && std::chrono::steady_clock::now() - started < std::chrono::seconds(5);
  });
  const bool read_at_once = Join({reader}, kJoinBound);
  close(finish[1]);
  close(ready[0]);
  EXPECT_TRUE(read_at_once);
  ASSERT_TRUE(Join({holder}, kJoinBound));
  HKEY key;
  ASSERT_EQ(OpenKey(root, L"Software\\Torvane", KEY_READ, key), 0);
  EXPECT_EQ(ReadDword(key, L"Pending"), 0xFFFFFFFFu);  // the holder never committed
}

INSTANTIATE_TEST_SUITE_P(Hives, ReadDuringTransaction, ::testing::Values(RootKey::CurrentUser, RootKey::LocalMachine));

// Reads through a root key hold no key handle, yet the hive stays open between them: after
// the file is moved away the open connection still answers, where reopening by name would
// find nothing.
TEST_F(ProcessesTest, ReadsWithoutAKeyHandleKeepTheHiveOpen)
{
  {
    HKEY key;
    ASSERT_EQ(CreateKey(HKEY_CURRENT_USER, L"Software\\Torvane", KEY_READ | KEY_WRITE, key), 0);
    ASSERT_EQ(SetDword(key, L"Value", 5), 0);
  }
  const auto read = [] {
    HKEY key;
    return OpenKey(HKEY_CURRENT_USER, L"Software\\Torvane", KEY_READ, key) == 0 ? ReadDword(key, L"Value") : 0u;
  };
  ASSERT_EQ(read(), 5u);
  const std::string hive = hives_.user_hive().string();
  ASSERT_EQ(rename(hive.c_str(), (hive + ".moved").c_str()), 0);
  EXPECT_EQ(read(), 5u);
  EXPECT_EQ(read(), 5u);
}

}  // namespace
