// The server in the test process on a private bus, its clients on threads of their own with
// their own connections: the errors clients see, released paths, path arguments, the
// caller's user, and what a client's references and locks do to the objects.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <set>
#include <tuple>

#include <automation_dbus/bus_server.h>
#include <automation_dbus/proxy.h>

#include "automation_fixture.h"
#include "in_process_server.h"
#include "quiet_core_proxy.h"

namespace {

namespace bus = com::torvane::Tessaly6;
namespace fs = std::filesystem;
using automation::Status;
using namespace automation_dbus;

template <typename Interface>
using Proxy = CProxy<Interface>;


using RootProxy = Proxy<bus::Server_proxy>;
using CoreProxy = automation_dbus_test::QuietCoreProxy;
using QuizProxy = Proxy<bus::IQuiz_proxy>;
using SkinsProxy = Proxy<bus::ISkins_proxy>;
using SkinProxy = Proxy<bus::ISkin_proxy>;
using SettingsProxy = Proxy<bus::ISettings_proxy>;
using CompressionProxy = Proxy<bus::ICompressionSettings_proxy>;
using As3Proxy = Proxy<bus::IAs3GenerationSettings_proxy>;

// The error name a client's call answers with; empty when it succeeded.
std::string ErrorOf(const std::function<void()>& call)
{
  // Only bus errors become a name. Another exception passes through, reaches the test by way of
  // RunClient's future and fails it there.
  try {
    call();
  } catch (const sdbus::Error& error) {
    return error.getName();
  }
  return {};
}

// The error's name and text, as a client prints them.
std::string ReasonOf(const std::function<void()>& call)
{
  try {
    call();
  } catch (const sdbus::Error& error) {
    return error.getName() + ": " + error.getMessage();
  }
  return {};
}

// Fixture with a server on a private bus. The member order matters: bus_ is built from the path of
// busFolder_ and server_ points into bus_, so each needs the one before it, and the bus is torn
// down before its folder.
class BusServer : public automation_test::ScratchInstallation {
protected:
  BusServer() { SetUpInstallation(); }

  std::unique_ptr<sdbus::IConnection> Connect() const { return bus_->Connect(); }
  bool ServeUntil(const std::function<bool()>& done) { return bus_->ServeUntil(done); }

  // Runs a client on a thread of its own while this thread serves.
  template <typename Client>
  auto RunClient(Client&& client)
  {
    // The client's calls block until this thread answers them, so the client needs a real thread.
    // Without the async policy the work could be deferred until get, and the future would never
    // turn ready while serving.
    auto result = std::async(std::launch::async, std::forward<Client>(client));
    // A wait of zero seconds only looks at the future, so the server is not held up between
    // messages. The check is an EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(ServeUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    // Hands on the client's result, or rethrows what the client threw.
    return result.get();
  }

  testsupport::ScratchFolder busFolder_;
  std::optional<automation_dbus_test::CInProcessServer> bus_{std::in_place, busFolder_.path()};
  CBusServer* server_ = &bus_->Server();
};

TEST(BusErrors, EveryStatusHasItsErrorName)
{
  const std::pair<Status, std::string> table[] = {
      {Status::Ok, ""},
      {Status::Fail, "com.torvane.Tessaly6.Error.Fail"},
      {Status::InvalidArg, "com.torvane.Tessaly6.Error.InvalidArg"},
      {Status::OutOfMemory, "com.torvane.Tessaly6.Error.OutOfMemory"},
      // Events are signals on the bus, so the connection-point codes are plain failures.
      {Status::NoConnection, "com.torvane.Tessaly6.Error.Fail"},
      {Status::CannotConnect, "com.torvane.Tessaly6.Error.Fail"},
  };
  // The number after the check tells which row failed, since two statuses share the name Fail with
  // the plain failure.
  for (const auto& [status, name] : table) EXPECT_EQ(ErrorName(status), name) << static_cast<int>(status);
}

TEST(BusErrors, EveryKindOfReasonHasItsErrorName)
{
  using automation::ErrorKind;
  const std::pair<ErrorKind, std::string> table[] = {
      {ErrorKind::Fail, "com.torvane.Tessaly6.Error.Fail"},
      {ErrorKind::InvalidArg, "com.torvane.Tessaly6.Error.InvalidArg"},
      {ErrorKind::NotFound, "com.torvane.Tessaly6.Error.NotFound"},
      {ErrorKind::Refused, "com.torvane.Tessaly6.Error.Refused"},
  };
  for (const auto& [kind, name] : table) EXPECT_EQ(ErrorName(kind), name) << static_cast<int>(kind);
}

TEST(BusCallers, OnlyTheServersOwnUserIsAllowed)
{
  EXPECT_TRUE(IsCallerAllowed(::geteuid()));
  EXPECT_FALSE(IsCallerAllowed(::geteuid() + 1));
  // Root gets no exception either. When the tests themselves run as root, 0 is the allowed user,
  // so 1000 stands in as the foreign one.
  EXPECT_FALSE(IsCallerAllowed(0 == ::geteuid() ? 1000 : 0));
}

TEST(BusPaths, AbsoluteOrEmptyOnly)
{
  const std::pair<std::wstring, bool> table[] = {
      {L"/home/u/quiz.quiz", true}, {L"", true},          {L"quiz.quiz", false},
      {L"./quiz.quiz", false},      {L"../q.quiz", false}, {L"~/quiz.quiz", false},
  };
  // The empty path passes the check, while "~/quiz.quiz" fails like any other relative path,
  // because no shell has expanded it.
  for (const auto& [path, accepted] : table) EXPECT_EQ(IsAcceptedPathArgument(path), accepted);
}

// Each row pairs a call with the error name it must give, the empty string meaning success. One
// client runs the rows in order over a single connection, so a failed call also must not spoil the
// ones after it. The names are compared as whole lists at the end, which shows every mismatch at
// once.
TEST_F(BusServer, MembersAnswerTheErrorsOfTheirStatus)
{
  const fs::path missing = scratch_.path() / "missing.quiz";
  const auto errors = RunClient([&] {
    auto connection = Connect();
    RootProxy root(*connection, kRootPath);
    const std::string corePath = root.CreateCore();
    CoreProxy core(*connection, corePath);
    // The skins are numbered from 1. With three of them, Item(3) is the last valid one, Item(4) is
    // not found, and Item(0) is an invalid argument rather than a missing skin.
    SkinsProxy skins(*connection, core.GetSkins());
    SettingsProxy settings(*connection, core.GetSettings());
    CompressionProxy compression(*connection, settings.GetCompression());
    QuizProxy quiz(*connection, core.GetCurrentQuiz());
    // A real settings object, used for the relative module path below. The generation rows then
    // try two wrong paths: the Core's, which exists but is of the wrong kind and gives InvalidArg,
    // and number 999, which was never handed out and gives NoSuchObject.
    const std::string settingsPath = root.CreateAs3GenerationSettings();
    const std::string output = (scratch_.path() / "quiz.swf").string();
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"", [&] { EXPECT_EQ(skins.GetCount(), 3); }},
        {kErrorInvalidArg, [&] { skins.Item(0); }},
        {kErrorNotFound, [&] { skins.Item(4); }},
        {"", [&] { skins.Item(3); }},
        {kErrorInvalidArg, [&] { compression.SetAudioBitrate(100); }},
        {"", [&] { compression.SetAudioBitrate(80); }},
        {kErrorNotFound, [&] { core.OpenQuiz(missing.string()); }},
        {kErrorRefused, [&] { settings.SaveToRegistry("HKEY_LOCAL_MACHINE\\Software\\Test"); }},
        {kErrorInvalidArg, [&] { core.CreateNewQuizOfType((scratch_.path() / "new.quiz").string(), 2); }},
        // Relative paths would name files in the server's own working folder.
        {kErrorInvalidArg, [&] { core.OpenQuiz("missing.quiz"); }},
        {kErrorInvalidArg, [&] { quiz.Save("copy.quiz"); }},
        {kErrorInvalidArg, [&] { quiz.GenerateFlashQuizResources("out/quiz.swf"); }},
        {kErrorInvalidArg, [&] { quiz.ExtractScreenshot("shot.png"); }},
        {kErrorInvalidArg, [&] { settings.SaveToFile("settings.xml"); }},
        {kErrorInvalidArg, [&] { As3Proxy(*connection, settingsPath).SetCoreModulePath("core.swc"); }},
        // Only the server's own settings objects drive an AS3 generation.
        {kErrorInvalidArg, [&] { quiz.GenerateAs3Swf(output, corePath); }},
        {kErrorNoSuchObject, [&] { quiz.GenerateAs3Swf(output, "/com/torvane/Tessaly6/As3GenerationSettings/999"); }},
        {kErrorNoSuchObject, [&] { root.Release("/com/torvane/Tessaly6/Core/999"); }},
    };
    std::vector<std::string> got;
    for (const auto& [expected, call] : calls) got.push_back(ErrorOf(call));
    std::vector<std::string> expected;
    for (const auto& call : calls) expected.push_back(call.first);
    return std::make_pair(got, expected);
  });
  EXPECT_EQ(errors.first, errors.second);
}

// The proxies stay alive on the client's side after the release, so the calls that follow really
// reach the server with a dead path.
TEST_F(BusServer, AReleasedPathIsNoObjectAnyMore)
{
  const auto result = RunClient([&] {
    auto connection = Connect();
    RootProxy root(*connection, kRootPath);
    const std::string settingsPath = root.CreateAs3GenerationSettings();
    As3Proxy settings(*connection, settingsPath);
    // Read before the release, so that the later error is known to come from the release and not
    // from a path that never worked.
    const uint32_t width = settings.GetWidth();
    root.Release(settingsPath);
    const std::string afterRelease = ErrorOf([&] { settings.GetWidth(); });
    const std::string secondRelease = ErrorOf([&] { root.Release(settingsPath); });

    // A skin the client still holds outlives its Core's release, detached.
    const std::string corePath = root.CreateCore();
    CoreProxy core(*connection, corePath);
    SkinsProxy skins(*connection, core.GetSkins());
    SkinProxy skin(*connection, skins.Item(1));
    const std::string id = skin.GetId();
    root.Release(corePath);
    const std::string coreAfter = ErrorOf([&] { core.GetSkins(); });
    // The client's own reference keeps the skin's path exported, so the call arrives, but without
    // its Core the skin can only fail. That is why Fail is expected here and NoSuchObject for the
    // Core.
    const std::string skinAfter = ErrorOf([&] { skin.GetId(); });
    return std::vector<std::string>{std::to_string(width), afterRelease, secondRelease, id.empty() ? "no id" : "id",
                                    coreAfter, skinAfter};
  });
  EXPECT_EQ(result, (std::vector<std::string>{"720", kErrorNoSuchObject, kErrorNoSuchObject, "id",
                                              kErrorNoSuchObject, kErrorFail}));
}

TEST_F(BusServer, AForeignUserIsDenied)
{
  // Makes every caller look like another user, since a test cannot easily connect as one. It is
  // set before the client starts, so its first call is already judged by it.
  server_->SetCallerUidSource([](const sdbus::Message&) { return ::geteuid() + 1; });
  const auto errors = RunClient([&] {
    auto connection = Connect();
    RootProxy root(*connection, kRootPath);
    return std::vector<std::string>{ErrorOf([&] { root.CreateCore(); }), ErrorOf([&] { root.LockServer(true); })};
  });
  EXPECT_EQ(errors, (std::vector<std::string>{kErrorAccessDenied, kErrorAccessDenied}));
  // A refusal must come before the member does anything: no object was exported for CreateCore and
  // no lock was counted for LockServer.
  EXPECT_TRUE(server_->ExportedPaths().empty());
  EXPECT_EQ(automation::CLumbrelModuleFree::Instance().GetLockCount(), baseLocks_);
}

// No uid source is set here, so the server's normal lookup has to recognise the client, which runs
// as the same user as the server.
TEST_F(BusServer, TheCallersOwnUserIsServedFromTheBusCredentials)
{
  const std::string path = RunClient([&] {
    auto connection = Connect();
    RootProxy root(*connection, kRootPath);
    std::string made = root.CreateAs3GenerationSettings();
    root.Release(made);
    return made;
  });
  // rfind from position 0 matches only at the start, so this tests the prefix and leaves the
  // number open.
  EXPECT_EQ(path.rfind("/com/torvane/Tessaly6/As3GenerationSettings/", 0), 0u) << path;
}

TEST_F(BusServer, EveryHandedPathIsOneReferenceOfItsClient)
{
  // The client's connection comes back, so that it stays on the bus while the counts are read.
  auto [connection, first, second] = RunClient([&] {
    auto connection = Connect();
    RootProxy root(*connection, kRootPath);
    CoreProxy core(*connection, root.CreateCore());
    std::string first = core.GetSkins();
    std::string second = core.GetSkins();
    // Moving the pointer leaves the connection itself where it was, so the proxies that refer to
    // it still find it alive when they are destroyed on return.
    return std::make_tuple(std::move(connection), first, second);
  });
  // The same object keeps its path; the client now holds it twice, and once more after the
  // Core's release still holds the collection alone.
  EXPECT_EQ(first, second);
  // References are counted per client, under its unique bus name, and per path. Two GetSkins calls
  // returned one path, hence 2; a client has to release it as often as it was handed out.
  EXPECT_EQ(server_->ReferencesOf(connection->getUniqueName(), first), 2);
  const auto exported = server_->ExportedPaths();
  EXPECT_EQ(std::count_if(exported.begin(), exported.end(),
                          [](const std::string& path) { return path.find("/Core/") != std::string::npos; }),
            1);
  // Closing the connection is the only release in this test. The server learns of it through a bus
  // message, so it has to go on serving until the list is empty; a check right away could come too
  // early.
  connection.reset();
  EXPECT_TRUE(ServeUntil([&] { return server_->ExportedPaths().empty(); }));
}

// Each object is released before the next is made. A server that reused freed numbers would hand
// out the same path three times, and the set would hold one entry instead of three. Reuse would
// let a stale path reach a stranger's object.
TEST_F(BusServer, NumbersAreNeverUsedTwice)
{
  const auto paths = RunClient([&] {
    auto connection = Connect();
    RootProxy root(*connection, kRootPath);
    std::vector<std::string> made;
    for (int i = 0; i < 3; ++i) {
      made.push_back(root.CreateAs3GenerationSettings());
      root.Release(made.back());
    }
    return made;
  });
  EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()).size(), paths.size());
}

TEST_F(BusServer, AClientThatLeavesTakesItsReferencesAndLocksAlong)
{
  // Taken before the client starts, so the final comparison covers everything the client added.
  const long base = automation::CLumbrelModuleFree::Instance().GetLockCount();
  RunClient([&] {
    auto connection = Connect();
    RootProxy root(*connection, kRootPath);
    // Locked twice on purpose: a cleanup that gave back one lock per client, and not one per call,
    // would leave the count too high.
    root.LockServer(true);
    root.LockServer(true);
    CoreProxy core(*connection, root.CreateCore());
    QuizProxy quiz(*connection, core.GetCurrentQuiz());
    EXPECT_TRUE(quiz.GetAllQuestionsSupported());
    // The connection closes here without a Release.
  });
  // The wait comes before the lock count is read, because the server handles the client's
  // departure only while it serves.
  EXPECT_TRUE(ServeUntil([&] { return server_->ExportedPaths().empty(); }));
  EXPECT_EQ(automation::CLumbrelModuleFree::Instance().GetLockCount(), base);
}

TEST_F(BusServer, LockServerCountsPerClient)
{
  const long base = automation::CLumbrelModuleFree::Instance().GetLockCount();
  const auto result = RunClient([&] {
    auto connection = Connect();
    RootProxy root(*connection, kRootPath);
    root.LockServer(true);
    // The server shares this process, so the client can read the counter directly. LockServer has
    // already answered, so its lock is included.
    const long locked = automation::CLumbrelModuleFree::Instance().GetLockCount();
    root.LockServer(false);
    // An unlock without a lock of this client would take another client's lock away.
    const std::string extra = ErrorOf([&] { root.LockServer(false); });
    return std::make_pair(locked, extra);
  });
  EXPECT_EQ(result.first, base + 1);
  EXPECT_EQ(result.second, kErrorRefused);
  // The refused unlock must not have touched the counter; had it gone through, the count would be
  // base - 1.
  EXPECT_EQ(automation::CLumbrelModuleFree::Instance().GetLockCount(), base);
}

TEST_F(BusServer, AFailingCallCarriesItsReasonAndTheServerWritesIt)
{
  const fs::path missing = scratch_.path() / "missing.quiz";
  // This file exists, so OpenQuiz gets past the lookup and fails for a different reason than with
  // the missing one. That makes a leftover reason from an earlier call visible.
  const fs::path corrupt = scratch_.write("corrupt.quiz", "not a zip archive");
  // Capturing covers the whole process, and so the server's lines too. It has to start before the
  // client's first call and is read only after RunClient has returned.
  testing::internal::CaptureStderr();
  const auto reasons = RunClient([&] {
    auto connection = Connect();
    RootProxy root(*connection, kRootPath);
    CoreProxy core(*connection, root.CreateCore());
    SettingsProxy settings(*connection, core.GetSettings());
    CompressionProxy compression(*connection, settings.GetCompression());
    return std::vector<std::string>{
        ReasonOf([&] { core.OpenQuiz(missing.string()); }),
        ReasonOf([&] { compression.SetJpegCompressionQuality(101); }),
        ReasonOf([&] { core.OpenQuiz("relative.quiz"); }),
        ReasonOf([&] { root.LockServer(false); }),
        // A call after a failure does not answer with the old reason.
        ReasonOf([&] { core.OpenQuiz(corrupt.string()); }),
        ReasonOf([&] { compression.SetJpegCompressionQuality(100); }),
    };
  });
  const std::string written = testing::internal::GetCapturedStderr();
  const std::vector<std::string> expected{
      std::string(kErrorNotFound) + ": file not found: " + missing.string(),
      std::string(kErrorInvalidArg) + ": Jpeg compression quality is out of range",
      std::string(kErrorInvalidArg) + ": A path must be absolute: relative.quiz",
      std::string(kErrorRefused) + ": this client holds no lock of the server",
      // No translator in this process: the core's own text alone.
      std::string(kErrorFail) + ": cannot open file",
      "",
  };
  // The quality limit is tested on both sides: 101 is out of range, while 100 succeeds and gives
  // an empty reason even though the call before it failed.
  EXPECT_EQ(reasons, expected);
  // One line each on the server's error stream, naming the member.
  EXPECT_NE(written.find("tessaly: OpenQuiz: " + expected[0] + "\n"), std::string::npos) << written;
  // The line is built from the text the client received, so both sides must carry the same reason,
  // and the closing newline rules out anything written after it.
  EXPECT_NE(written.find("tessaly: SetJpegCompressionQuality: " + expected[1] + "\n"), std::string::npos) << written;
  EXPECT_NE(written.find("tessaly: LockServer: " + expected[3] + "\n"), std::string::npos) << written;
}

}  // namespace
