/*
 * Tests activation end to end: the fixture registers the test server's classes, and the cases
 * create objects through CoCreateInstance and call them in a real child process or, for two cases,
 * in the test process itself. Process ids obtained through the objects tell whether a child was
 * shared, replaced or ended. The registrations must be written before the first creation, and
 * dropping the last object of a child ends it, so the order in which pointers are reset is part of
 * what is tested. A last test checks the parsing of the command text without any server.
 */
#include "localserver/activation.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

#include "localserver/connection.h"
#include "localserver/registration.h"
#include "server/test_server_ids.h"
#include "testsupport/environment_guard.h"
#include "testsupport/scratch_folder.h"
#include "testsupport/scratch_hives.h"

namespace {

using namespace localserver;
using namespace std::chrono_literals;

const ClassRegistration kTestObjectEntry{test_server::kTestObject, L"Test Object", L"TestServer.Object.1",
                                         L"TestServer.Object"};
const ClassRegistration kEventSourceEntry{test_server::kEventSource, L"Event Source", L"TestServer.Events.1",
                                          L"TestServer.Events"};
// Registered with the test server's path like the other two, but the server has no such class: the
// child starts and creation still fails, with CLASS_E_CLASSNOTAVAILABLE.
const ClassRegistration kNotServedEntry{test_server::kNotServed, L"Not Served", L"TestServer.NotServed.1",
                                        L"TestServer.NotServed"};

std::wstring TestServerPath()
{
  // The path has to be ASCII, since each char is widened by itself without decoding.
  const std::string path = TESSALY_TEST_SERVER;
  return std::wstring(path.begin(), path.end());
}

// Equality for a round trip, stricter and looser than ==: the types must match, so int32 1 differs
// from 1.0; NaN equals NaN; and 0.0 differs from -0.0, which only the sign bit reveals.
bool Same(const Value& a, const Value& b)
{
  if (a.index() != b.index()) return false;
  if (const auto* x = std::get_if<double>(&a)) {
    const double y = std::get<double>(b);
    return (std::isnan(*x) && std::isnan(y)) || (*x == y && std::signbit(*x) == std::signbit(y));
  }
  return a == b;
}

// A client object that the server calls back: it records the thread of each call.
class CCallbackObject : public IObject {
public:
  bool Supports(const IID&) const override { return true; }
  CallResult Invoke(const std::string& method, std::vector<Value> args) override
  {
    // Recorded before the arguments are checked, so refused calls count too. The vector has no
    // lock; the test reads it only after its own Invoke has returned.
    threads.push_back(std::this_thread::get_id());
    if (method != "Echo" || args.size() != 1) return CallResult::Error(win32::DISP_E_UNKNOWNNAME);
    return CallResult::Ok(std::move(args[0]));
  }
  std::vector<std::thread::id> threads;
};

// Asks the object for the process it lives in. A failed call or an answer of another type gives
// -1, which is why tests that expect two different children also check for an id above 0.
std::int32_t ServerPid(const ObjectPtr& object)
{
  const CallResult result = object->Invoke("GetProcessId", {});
  const auto* pid = std::get_if<std::int32_t>(&result.value);
  return result.ok() && pid ? *pid : -1;
}

class ActivationTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Set anew before each test, because CreationFailuresAnswerTheirResult changes it for every
    // row.
    SetStartupTimeout(30s);
    for (const auto* entry : {&kTestObjectEntry, &kEventSourceEntry, &kNotServedEntry})
      ASSERT_EQ(RegisterLocalServerClass(*entry, TestServerPath()), 0);
  }

  ObjectPtr Create(const CLSID& clsid = test_server::kTestObject, const IID& iid = test_server::kITest)
  {
    // A function that returns a value cannot use the fatal ASSERT macros, so a failed creation is
    // only noted here and the callers check the pointer before using it.
    ObjectPtr object;
    EXPECT_EQ(CoCreateInstance(clsid, win32::CLSCTX_LOCAL_SERVER, iid, object), win32::S_OK);
    return object;
  }

  // A class whose "LocalServer32" command is the given text.
  static void RegisterCommand(const CLSID& clsid, const std::wstring& command)
  {
    // The text is stored exactly as given, without the quotes that RegisterLocalServerClass adds,
    // so a test can store a relative path or an unclosed quote. A later call for the same class
    // replaces the command.
    registry_store::HKEY key;
    ASSERT_EQ(registry_store::CreateKey(registry_store::HKEY_CLASSES_ROOT,
                                        L"CLSID\\" + win32::GuidToWText(clsid) + L"\\LocalServer32",
                                        registry_store::KEY_WRITE, key),
              0);
    ASSERT_EQ(registry_store::SetString(key, nullptr, command), 0);
  }

  // Members are built before SetUp runs, which matters because SetUp already writes to the
  // registry.
  testsupport::ScratchHives hives_;
  testsupport::ScratchFolder folder_;
};

TEST_F(ActivationTest, ValuesTravelToTheServerAndBackUnchanged)
{
  const ObjectPtr object = Create();
  ASSERT_TRUE(object);
  Bytes ten_megabytes(10 << 20);
  // The multiplication comes before the shift: i = 1 gives 7919 >> 3 = 989, stored as 221, and i =
  // 2 gives 1979, stored as 187. Neighbouring bytes differ irregularly, so a piece shifted by a
  // few bytes would show.
  for (std::size_t i = 0; i < ten_megabytes.size(); ++i) ten_megabytes[i] = static_cast<std::uint8_t>(i * 7919 >> 3);
  // Values at the edges of each type: doubles that JSON has no number for, a string with a null
  // inside (hence the explicit length 3), characters that need escaping, and byte arrays of 0, 1
  // and 3 bytes, which differ in their base64 padding.
  const Value table[] = {
      Value{},
      Value{true},
      Value{false},
      Value{std::int32_t{0}},
      Value{std::numeric_limits<std::int32_t>::min()},
      Value{std::numeric_limits<std::int32_t>::max()},
      Value{0.1},
      Value{-0.0},
      Value{std::numeric_limits<double>::denorm_min()},
      Value{std::numeric_limits<double>::max()},
      Value{std::numeric_limits<double>::quiet_NaN()},
      Value{std::numeric_limits<double>::infinity()},
      Value{-std::numeric_limits<double>::infinity()},
      Value{std::wstring()},
      Value{std::wstring(L"a\0b", 3)},
      Value{std::wstring(L"\U0001F600 \u00e9\"\\\n")},
      Value{Bytes()},
      Value{Bytes{0xFF}},
      Value{Bytes{0, 1, 2}},
      Value{ten_megabytes},
      Value{ObjectPtr()},
  };
  for (std::size_t row = 0; row < std::size(table); ++row) {
    const CallResult result = object->Invoke("Echo", {table[row]});
    ASSERT_EQ(result.hr, win32::S_OK) << "row " << row;
    EXPECT_TRUE(Same(result.value, table[row])) << "row " << row;
  }
}

TEST_F(ActivationTest, AnObjectReferenceIsCalledBackOnTheCallingThread)
{
  const ObjectPtr object = Create();
  ASSERT_TRUE(object);
  auto callback = std::make_shared<CCallbackObject>();
  const CallResult result = object->Invoke("CallBack", {ObjectPtr(callback), std::wstring(L"\U0001F600")});
  ASSERT_EQ(result.hr, win32::S_OK);
  EXPECT_TRUE(Same(result.value, std::wstring(L"\U0001F600")));
  // The server calls back while this thread is still inside Invoke, and the waiting thread itself
  // must run that call, exactly once.
  ASSERT_EQ(callback->threads.size(), 1u);
  EXPECT_EQ(callback->threads[0], std::this_thread::get_id());

  // A reference to the server's own object comes back as that object, not as a proxy.
  const CallResult child = object->Invoke("MakeChild", {});
  ASSERT_EQ(child.hr, win32::S_OK);
  const auto* proxy = std::get_if<ObjectPtr>(&child.value);
  ASSERT_TRUE(proxy && *proxy);
  EXPECT_EQ(ServerPid(*proxy), ServerPid(object));
  const CallResult echoed = object->Invoke("Echo", {*proxy});
  ASSERT_EQ(echoed.hr, win32::S_OK);
  // Pointer equality: the client hands out the proxy it already holds for the object instead of
  // making a second one.
  EXPECT_EQ(std::get<ObjectPtr>(echoed.value), *proxy);
}

TEST_F(ActivationTest, ErrorsCarryTheirResultDescriptionSourceAndInterface)
{
  const ObjectPtr object = Create();
  ASSERT_TRUE(object);
  const CallResult result =
      object->Invoke("Fail", {std::int32_t{win32::E_ACCESSDENIED}, std::wstring(L"Zugriff verweigert \U0001F600")});
  // The test passed only the code and the text; the source and the interface have to be supplied
  // on the way back.
  EXPECT_EQ(result.hr, win32::E_ACCESSDENIED);
  EXPECT_EQ(result.description, L"Zugriff verweigert \U0001F600");
  EXPECT_EQ(result.source, L"TestServer.Object.1");
  EXPECT_EQ(result.iid, test_server::kITest);
  EXPECT_EQ(object->Invoke("NoSuchMethod", {}).hr, win32::DISP_E_UNKNOWNNAME);
  EXPECT_TRUE(object->Supports(test_server::kITest));
  EXPECT_FALSE(object->Supports(test_server::kIEventSource));
}

TEST_F(ActivationTest, CreationFailuresAnswerTheirResult)
{
  // With exec the shell becomes the sleep, so ending the child leaves no second process behind.
  // Its 30 s are far longer than the 500 ms it is given to answer.
  const std::filesystem::path silent = folder_.write("silent.sh", "#!/bin/sh\nexec sleep 30\n");
  std::filesystem::permissions(silent, std::filesystem::perms::owner_all);
  const std::filesystem::path not_executable = folder_.write("plain.txt", "text");
  struct Row {
    const char* name;
    CLSID clsid;
    std::wstring command;  // none: registered as the test server
    IID iid;
    HRESULT expected;
  };
  // Shared by several rows, each of which overwrites the command the row before it stored.
  const CLSID other = win32::MakeGuid("{6F1C2A3B-00FF-4C5D-9E8F-102030405060}");
  const Row rows[] = {
      {"not registered", win32::MakeGuid("{6F1C2A3B-00FE-4C5D-9E8F-102030405060}"), L"", test_server::kITest,
       win32::REGDB_E_CLASSNOTREG},
      {"missing program", other, L"/nonexistent/server", test_server::kITest, win32::CO_E_SERVER_EXEC_FAILURE},
      {"relative program", other, L"test_server", test_server::kITest, win32::CO_E_SERVER_EXEC_FAILURE},
      {"unclosed quote", other, L"\"" + TestServerPath(), test_server::kITest, win32::CO_E_SERVER_EXEC_FAILURE},
      {"not executable", other, not_executable.wstring(), test_server::kITest, win32::CO_E_SERVER_EXEC_FAILURE},
      {"program that ends at once", other, L"/bin/false", test_server::kITest, win32::CO_E_SERVER_EXEC_FAILURE},
      {"program that never answers", other, silent.wstring(), test_server::kITest, win32::CO_E_SERVER_EXEC_FAILURE},
      {"class the server does not serve", test_server::kNotServed, {}, test_server::kITest,
       win32::CLASS_E_CLASSNOTAVAILABLE},
      {"interface the object lacks", test_server::kTestObject, {}, test_server::kIEventSource,
       win32::E_NOINTERFACE},
  };
  for (const Row& row : rows) {
    // An empty command leaves the registry as it is: the first row then has no registration at
    // all, and the last two use what SetUp wrote.
    if (!row.command.empty()) RegisterCommand(row.clsid, row.command);
    // Only the silent program waits for the start-up time; the others must fail by themselves.
    const bool waits = row.command == silent.wstring();
    SetStartupTimeout(waits ? 500ms : 60s);
    ObjectPtr object;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CoCreateInstance(row.clsid, win32::CLSCTX_LOCAL_SERVER, row.iid, object), row.expected) << row.name;
    EXPECT_FALSE(object) << row.name;
    // The limit lies below the 60 s start-up time, so a row that failed merely by running into
    // that timeout is caught here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s) << row.name;
  }
}

TEST_F(ActivationTest, OneChildServesEveryObjectWhileAnyLives)
{
  ObjectPtr first = Create();
  // Another class, but registered with the same program, so it is served by the same child.
  ObjectPtr second = Create(test_server::kEventSource, test_server::kIEventSource);
  ObjectPtr third = Create();
  ASSERT_TRUE(first && second && third);
  const std::int32_t pid = ServerPid(first);
  EXPECT_GT(pid, 0);
  EXPECT_EQ(ServerPid(third), pid);
  first.reset();
  third.reset();
  // The event source still holds the child.
  ObjectPtr fourth = Create();
  EXPECT_EQ(ServerPid(fourth), pid);
  // The fourth object keeps the child alive while the second goes. Only after the fourth is
  // released is nothing left, and the next creation must start another process.
  second.reset();
  fourth.reset();
  EXPECT_NE(ServerPid(Create()), pid);
}

TEST_F(ActivationTest, CallsOfSeveralThreadsRunAtOnce)
{
  const ObjectPtr object = Create();
  ASSERT_TRUE(object);
  constexpr int kThreads = 4;
  std::atomic<int> met{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&] {
      // Each thread tells the server to expect 4 calls and counts only a true answer, so met
      // reaches 4 only if all four calls succeed.
      const CallResult result = object->Invoke("Rendezvous", {std::int32_t{kThreads}});
      if (result.ok() && std::get<bool>(result.value)) ++met;
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(met.load(), kThreads);
}

TEST_F(ActivationTest, AServerDyingInACallFailsThatCallAndLaterOnesAndTheNextCreationStartsAFreshChild)
{
  const ObjectPtr object = Create();
  ASSERT_TRUE(object);
  const std::int32_t pid = ServerPid(object);
  const auto start = std::chrono::steady_clock::now();
  const CallResult result = object->Invoke("Abort", {});
  // The short limit shows that the caller learns of the death itself instead of waiting for some
  // timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_EQ(result.hr, win32::RPC_E_DISCONNECTED);
  EXPECT_NE(result.description.find(L"SIGABRT"), std::wstring::npos) << std::string(result.description.begin(), result.description.end());
  EXPECT_NE(result.description.find(TestServerPath()), std::wstring::npos);
  // A proxy whose server died stays disconnected; it does not start a new child by itself.
  EXPECT_EQ(object->Invoke("Echo", {std::int32_t{1}}).hr, win32::RPC_E_DISCONNECTED);

  // The dead object is still held here, so this also shows that a lost child is not reused merely
  // because a client keeps a proxy to it.
  const ObjectPtr next = Create();
  ASSERT_TRUE(next);
  const std::int32_t next_pid = ServerPid(next);
  EXPECT_GT(next_pid, 0);
  EXPECT_NE(next_pid, pid);
}

TEST_F(ActivationTest, TheServerInheritsNoDescriptorOfTheClient)
{
  // Opened the careless way, without close-on-exec.
  const std::filesystem::path marker = folder_.write("client-only.txt", "secret");
  const int leaked = open(marker.c_str(), O_RDONLY);
  ASSERT_GE(leaked, 0);
  const ObjectPtr object = Create();
  // Closed only once the child exists: a descriptor closed earlier could not have been inherited,
  // and the test would prove nothing.
  close(leaked);
  ASSERT_TRUE(object);
  const CallResult result = object->Invoke("OpenFiles", {});
  ASSERT_TRUE(result.ok());
  const std::wstring files = std::get<std::wstring>(result.value);
  // An empty listing would satisfy the check after this one, so something that must be open is
  // looked for first.
  EXPECT_NE(files.find(L"socket:"), std::wstring::npos) << "the listing itself works";
  EXPECT_EQ(files.find(marker.wstring()), std::wstring::npos);
}

// The server ends by itself, and only after the threads that served its client ended: one
// still ending while the process exits would free what the exit frees.
TEST_F(ActivationTest, ReleasingTheLastObjectEndsTheServer)
{
  // For a child with id 123 the first row expects the log "123 0" and the second "123 worker
  // ended" followed by "123 0". The order of these lines is the point: the worker has to end
  // before the process does.
  const struct {
    const char* call;
    const char* thread_log;
  } cases[] = {{nullptr, ""}, {"LogThreadEnd", " worker ended\n"}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.call ? row.call : "no call");
    const std::filesystem::path log = folder_.path() / "exits.log";
    std::filesystem::remove(log);
    // Set before the object is created, because the child takes its environment when it starts.
    // Both rows use the same file, hence the removal above.
    testsupport::EnvironmentGuard guard(test_server::kExitLogVariable, log.c_str());
    ObjectPtr object = Create();
    ASSERT_TRUE(object);
    const std::int32_t pid = ServerPid(object);
    if (row.call) {
      ASSERT_TRUE(object->Invoke(row.call, {}).ok());
    }
    // Signal 0 only asks whether a process exists, and an ended child that nobody has reaped still
    // does. The -1 expected next therefore needs the release to have waited for the child.
    object.reset();
    // The child was reaped on release, after it ended by itself.
    EXPECT_EQ(kill(pid, 0), -1);
    const std::string thread_log = *row.thread_log ? std::to_string(pid) + row.thread_log : "";
    EXPECT_EQ(testsupport::ScratchFolder::read(log), thread_log + std::to_string(pid) + " 0\n");
  }
}

TEST_F(ActivationTest, KillingTheClientEndsTheServer)
{
  // Orphaned servers come to this process, so that it can see them end and reap them.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  // The forked process plays the client: it creates the object, reports the server's id through
  // the pipe and then waits to be killed. If creation fails it still writes, sending -1, so the
  // parent gets an answer and fails on the check for an id above 0.
  const pid_t client = fork();
  if (client == 0) {
    close(report[0]);
    ObjectPtr object;
    std::int32_t pid = -1;
    if (CoCreateInstance(test_server::kTestObject, win32::CLSCTX_LOCAL_SERVER, test_server::kITest, object) == 0)
      pid = ServerPid(object);
    [[maybe_unused]] const auto written = write(report[1], &pid, sizeof pid);
    pause();
    // The child must not return into the test framework or run the exit handlers it shares with
    // the parent, hence _exit.
    _exit(0);
  }
  // With the parent's own write end closed, a client that dies before writing makes the read
  // return 0 instead of blocking forever.
  close(report[1]);
  std::int32_t server = -1;
  ASSERT_EQ(read(report[0], &server, sizeof server), static_cast<ssize_t>(sizeof server));
  close(report[0]);
  // SIGKILL cannot be handled, so no destructor in the client releases the object; the server has
  // to notice the loss by itself.
  kill(client, SIGKILL);
  ASSERT_EQ(waitpid(client, nullptr, 0), client);
  ASSERT_GT(server, 0);

  int status = 0;
  bool ended = false;
  // Polled with WNOHANG, so a server that never ends costs 10 s and a failure instead of a hanging
  // test.
  for (const auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;) {
    if (waitpid(server, &status, WNOHANG) == server) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
  // Keeps a failed run from leaving a server behind. The status then shows a signal, so the exit
  // check fails too.
  if (!ended) {
    kill(server, SIGKILL);
    waitpid(server, &status, 0);
  }
  EXPECT_TRUE(ended);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// An in-process object standing for a class of this process.
class CLocalObject : public IObject {
public:
  explicit CLocalObject(IID iid) : iid_(iid) {}
  // One interface only, so that asking for another reaches the E_NOINTERFACE case.
  bool Supports(const IID& iid) const override { return iid == iid_; }
  CallResult Invoke(const std::string&, std::vector<Value>) override { return CallResult::Ok(std::int32_t{42}); }

private:
  IID iid_;
};

TEST_F(ActivationTest, AProcessCreatingAClassItServesGetsItsOwnObject)
{
  int made = 0;
  // SetUp has also registered this class with the test server, so both sources exist and the
  // process's own factory has to win. The counter and the cast show that the object came straight
  // from it, not through a proxy.
  const DWORD cookie = RegisterClassObject(
      test_server::kTestObject,
      [&] {
        ++made;
        return std::make_shared<CLocalObject>(test_server::kITest);
      },
      win32::CLSCTX_LOCAL_SERVER);
  ObjectPtr object;
  EXPECT_EQ(CoCreateInstance(test_server::kTestObject, win32::CLSCTX_LOCAL_SERVER, test_server::kITest, object),
            win32::S_OK);
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(dynamic_cast<CLocalObject*>(object.get()));
  EXPECT_EQ(CoCreateInstance(test_server::kTestObject, win32::CLSCTX_LOCAL_SERVER, test_server::kIEventSource, object),
            win32::E_NOINTERFACE);
  RevokeClassObject(cookie);
  // Revoked, the class comes from the registered server again.
  ASSERT_EQ(CoCreateInstance(test_server::kTestObject, win32::CLSCTX_LOCAL_SERVER, test_server::kITest, object),
            win32::S_OK);
  EXPECT_NE(ServerPid(object), getpid());
}

TEST_F(ActivationTest, InProcessClassesNeedTheirKeyAndAFactory)
{
  const CLSID clsid = win32::MakeGuid("{6F1C2A3B-0100-4C5D-9E8F-102030405060}");
  const IID iid = win32::MakeGuid("{6F1C2A3B-1100-4C5D-9E8F-102030405060}");
  ObjectPtr object;
  // Creation succeeds only with both the factory and the InprocServer32 key. The failures share
  // one code but have different causes: first the key is missing, then the context leaves out
  // in-process servers, and at the end the factory is revoked.
  const DWORD cookie = RegisterClassObject(clsid, [&] { return std::make_shared<CLocalObject>(iid); },
                                           win32::CLSCTX_INPROC_SERVER);
  EXPECT_EQ(CoCreateInstance(clsid, win32::CLSCTX_ALL, iid, object), win32::REGDB_E_CLASSNOTREG);
  registry_store::HKEY key;
  ASSERT_EQ(registry_store::CreateKey(registry_store::HKEY_CLASSES_ROOT,
                                      L"CLSID\\" + win32::GuidToWText(clsid) + L"\\InprocServer32",
                                      registry_store::KEY_WRITE, key),
            0);
  EXPECT_EQ(CoCreateInstance(clsid, win32::CLSCTX_LOCAL_SERVER, iid, object), win32::REGDB_E_CLASSNOTREG);
  EXPECT_EQ(CoCreateInstance(clsid, win32::CLSCTX_ALL, iid, object), win32::S_OK);
  EXPECT_TRUE(object);
  RevokeClassObject(cookie);
  EXPECT_EQ(CoCreateInstance(clsid, win32::CLSCTX_ALL, iid, object), win32::REGDB_E_CLASSNOTREG);
}

TEST_F(ActivationTest, AProgIdLeadsToItsClass)
{
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(L"TestServer.Object.1", clsid), win32::S_OK);
  EXPECT_EQ(clsid, test_server::kTestObject);
  // Cleared so that the second lookup cannot pass on what the first one left. It uses the
  // version-independent name in lower case, so it covers case-insensitive matching as well.
  clsid = {};
  EXPECT_EQ(CLSIDFromProgID(L"testserver.object", clsid), win32::S_OK);
  EXPECT_EQ(clsid, test_server::kTestObject);
  // "CLSID" exists as a key once classes are registered, yet it leads to no class. The failure
  // text shows the length of the name, 0, 18 or 5, which tells the three apart.
  for (const wchar_t* missing : {L"", L"TestServer.Missing", L"CLSID"})
    EXPECT_EQ(CLSIDFromProgID(missing, clsid), win32::CO_E_CLASSSTRING) << std::wstring(missing).size();
}

TEST(LocalServerProgramTest, TakesTheQuotedPartOrTheWholeCommand)
{
  // Without quotes the whole text is the program, spaces included; with quotes only the part
  // between them counts and the arguments are dropped. An unclosed quote gives an empty program,
  // and creating a class with such a command fails with CO_E_SERVER_EXEC_FAILURE.
  const std::pair<std::wstring, std::wstring> rows[] = {
      {L"/opt/a b/server", L"/opt/a b/server"},
      {L"\"/opt/a b/server\"", L"/opt/a b/server"},
      {L"\"/opt/server\" -x", L"/opt/server"},
      {L"\"/opt/server", L""},
      {L"", L""},
  };
  for (const auto& [command, program] : rows) EXPECT_EQ(LocalServerProgram(command), program);
}

}  // namespace
