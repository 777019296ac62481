// VlocSvr as its clients meet it: a spawned server, its command line and its keys, the engine
// calls it makes, its locks, its end and its errors.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <thread>

#include <kmtutils/com.h>
#include <kmtutils/unicode.h>
#include <localserver/activation.h>

#include "fake_engine_install.h"
#include "testsupport/environment_guard.h"
#include "testsupport/scratch_hives.h"
#include "vlocsvr/movie_classes.h"
#include "vlocsvr/server_registration.h"

// POSIX leaves this declaration to the program. Handing it to posix_spawn gives the child the
// variables that the guards and scratch hives have set.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using localserver::CallResult;
using localserver::ObjectPtr;
using namespace std::chrono_literals;

// The wide form of the program path, used both to register the server and to build the expected
// LocalServer32 text.
const std::wstring kProgram = kmtutils::DecodeUtf8(VLOCSVR_PROGRAM);

// Runs vlocsvr by hand with the test's environment and no input; answers its exit code.
int RunServer(const std::vector<std::string>& arguments, std::string* errors = nullptr)
{
  std::vector<std::string> args = {VLOCSVR_PROGRAM};
  args.insert(args.end(), arguments.begin(), arguments.end());
  // The pointers refer into the strings of args, so args must not change from here until the
  // spawn. The null at the end is required by posix_spawn.
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int pipe_fds[2];
  // Close-on-exec keeps both pipe ends out of the child. Only the copy made on descriptor 2 stays
  // open there, because dup2 clears the flag.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end before reading, or the read would never see the end of
  // the pipe.
  close(pipe_fds[1]);
  std::string text;
  char chunk[1024];
  // The pipe is drained before waitpid, even when the caller wants no text: a child that filled
  // the pipe would block and never exit.
  for (ssize_t n; (n = read(pipe_fds[0], chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
  close(pipe_fds[0]);
  if (errors) *errors = text;
  int status = 0;
  // After a failed spawn there is no child to wait for, so that test comes first. A child ended by
  // a signal also gives -1, which no exit code can equal.
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Every key below HKEY_CLASSES_ROOT with its default text, as "path=text".
void Snapshot(const registry_store::HKEY& key, const std::wstring& path, std::map<std::wstring, std::wstring>& keys)
{
  kmtutils::reg_key reader;
  if (reader.Open(key, L"", kmtutils::KEY_READ) != 0) return;
  // A null name reads the default value. A key without one is recorded with empty text, so the two
  // cases look alike in a snapshot.
  keys[path] = reader.GetStringValue(nullptr, L"");
  std::wstring name;
  // Subkeys are asked for by rising index until there is none left.
  for (win32::DWORD index = 0; reader.EnumSubkey(index, name); ++index) {
    registry_store::HKEY child;
    // ASSERT_EQ works only in functions returning void, which is why the keys are collected
    // through a reference.
    ASSERT_EQ(registry_store::OpenKey(key, name, registry_store::KEY_READ, child), 0);
    // The root has an empty path, so its children get no leading backslash: first "CLSID", then
    // "CLSID\{...}".
    Snapshot(child, path.empty() ? name : path + L"\\" + name, keys);
  }
}

// Comparing two of these maps finds missing, extra and changed keys at once. Named values are not
// in them and are read with ValueOf instead.
std::map<std::wstring, std::wstring> ClassesSnapshot()
{
  std::map<std::wstring, std::wstring> keys;
  Snapshot(registry_store::HKEY_CLASSES_ROOT, L"", keys);
  return keys;
}

// The two marker texts tell a missing key from a missing value. A null name reads the default
// value.
std::wstring ValueOf(const std::wstring& path, const wchar_t* name)
{
  kmtutils::reg_key key;
  if (key.Open(kmtutils::HKEY_CLASSES_ROOT, path, kmtutils::KEY_READ) != 0) return L"<no key>";
  return key.GetStringValue(name, L"<no value>");
}

// The rows fix the less obvious answers: case does not matter, a longer word such as RegServer2
// does not count, a word without a mark does not count, and a switch is accepted after another one
// but not with more text behind it.
TEST(VlocSvrCommandLineTest, OnlyAWholeSwitchWordRegistersOrUnregisters)
{
  const std::pair<const wchar_t*, vlocsvr::ServerCommand> rows[] = {
      {L"/RegServer", vlocsvr::ServerCommand::Register},       {L"-regserver", vlocsvr::ServerCommand::Register},
      {L"/rEgSeRvEr", vlocsvr::ServerCommand::Register},       {L"/UnregServer", vlocsvr::ServerCommand::Unregister},
      {L"-UNREGSERVER", vlocsvr::ServerCommand::Unregister},   {L"/RegServer /x", vlocsvr::ServerCommand::Serve},
      {L"-Embedding", vlocsvr::ServerCommand::Serve},          {L"", vlocsvr::ServerCommand::Serve},
      {L"RegServer", vlocsvr::ServerCommand::Serve},           {L"/x /RegServer", vlocsvr::ServerCommand::Register},
      {L"/RegServer2", vlocsvr::ServerCommand::Serve},         {L"--RegServer", vlocsvr::ServerCommand::Register},
  };
  for (const auto& [line, command] : rows)
    EXPECT_EQ(vlocsvr::ParseCommandLine(line), command) << kmtutils::EncodeUtf8(line);
}

TEST(VlocSvrCommandLineTest, RegistersItsKeyTableAndRemovesItKeepingTheParents)
{
  // The spawned server writes to the same scratch hives that this process reads, so its work can
  // be checked from here.
  testsupport::ScratchHives hives;
  // Another class and AppID that must survive.
  kmtutils::reg_key other;
  ASSERT_EQ(other.Create(kmtutils::HKEY_CLASSES_ROOT, L"CLSID\\{00000000-0000-0000-0000-000000000001}", kmtutils::KEY_ALL_ACCESS), 0);
  ASSERT_EQ(other.Create(kmtutils::HKEY_CLASSES_ROOT, L"AppID\\Other.EXE", kmtutils::KEY_ALL_ACCESS), 0);
  // Holds the two foreign keys and their parents CLSID and AppID, so the final comparison also
  // proves that unregistering keeps the parents.
  const auto before = ClassesSnapshot();

  // The second round registers over the first without unregistering, so repeating the registration
  // must change nothing.
  for (const char* word : {"/RegServer", "-regserver"}) {
    ASSERT_EQ(RunServer({word}), 0) << word;
    // The path is expected in quotes, so that a folder name with spaces stays one word of the
    // command line.
    const std::wstring module = L"\"" + kProgram + L"\"";
    // Built from the state before any registration, so a key left over from the first round would
    // show up as extra.
    std::map<std::wstring, std::wstring> expected = before;
    const std::pair<std::wstring, std::wstring> written[] = {
        {L"AppID\\{E4B8B3EB-1624-4093-8C9E-25C5C0C2C6C0}", L"Velloc Local Server"},
        {L"AppID\\VlocSvr.EXE", L""},
    };
    for (const auto& [path, text] : written) expected[path] = text;
    const struct {
      const wchar_t* clsid;
      const wchar_t* name;
      const wchar_t* prog;
    } classes[] = {{L"{FC37690A-78B7-44D5-B5D4-15B671576014}", L"Movie Class", L"VlocSvr.Movie"},
                   {L"{AB5C76EF-7671-42BF-8DE0-0FE6FAFA1F8D}", L"Movie2 Class", L"VlocSvr.Movie2"},
                   {L"{E59351B9-987D-42CC-B4BF-8943AC91D587}", L"MovieVersion Class", L"VlocSvr.MovieVersion"}};
    // Each class is reachable by two names. For Movie2 the key VlocSvr.Movie2.1 carries the
    // version, and VlocSvr.Movie2 points to it through CurVer.
    for (const auto& c : classes) {
      const std::wstring key = std::wstring(L"CLSID\\") + c.clsid;
      const std::wstring prog = c.prog, prog1 = prog + L".1";
      expected[key] = c.name;
      expected[key + L"\\ProgID"] = prog1;
      expected[key + L"\\VersionIndependentProgID"] = prog;
      expected[key + L"\\Programmable"] = L"";
      expected[key + L"\\LocalServer32"] = module;
      expected[key + L"\\TypeLib"] = L"{F2474DBD-F2D4-498C-994C-EB232EAA318A}";
      expected[prog1] = c.name;
      expected[prog1 + L"\\CLSID"] = c.clsid;
      expected[prog] = c.name;
      expected[prog + L"\\CLSID"] = c.clsid;
      expected[prog + L"\\CurVer"] = prog1;
    }
    EXPECT_EQ(ClassesSnapshot(), expected);
    // AppID is a named value, which the snapshot does not hold, so it is read on its own.
    EXPECT_EQ(ValueOf(L"AppID\\VlocSvr.EXE", L"AppID"), L"{E4B8B3EB-1624-4093-8C9E-25C5C0C2C6C0}");
    EXPECT_EQ(ValueOf(L"CLSID\\{FC37690A-78B7-44D5-B5D4-15B671576014}", L"AppID"), L"{E4B8B3EB-1624-4093-8C9E-25C5C0C2C6C0}");
    EXPECT_EQ(ValueOf(L"CLSID\\{AB5C76EF-7671-42BF-8DE0-0FE6FAFA1F8D}", L"AppID"), L"{E4B8B3EB-1624-4093-8C9E-25C5C0C2C6C0}");
    // MovieVersion is the one class registered without an AppID.
    EXPECT_EQ(ValueOf(L"CLSID\\{E59351B9-987D-42CC-B4BF-8943AC91D587}", L"AppID"), L"<no value>");
  }
  ASSERT_EQ(RunServer({"/UnregServer"}), 0);
  EXPECT_EQ(ClassesSnapshot(), before);
}

TEST(VlocSvrCommandLineTest, OtherLinesServeAndEndWithTheirClient)
{
  testsupport::ScratchHives hives;
  // Each text is passed as a single argument, so "/RegServer /x" reaches the server with its space
  // inside.
  for (const char* line : {"/RegServer /x", "-Embedding"}) {
    // RunServer gives the server /dev/null as input, so no client is there and it has to end by
    // itself. A server that kept waiting would hang the test, as RunServer has no time limit.
    EXPECT_EQ(RunServer({line}), 0) << line;
    // The missing key shows that the line was not taken for a registration.
    EXPECT_EQ(ValueOf(L"CLSID\\{AB5C76EF-7671-42BF-8DE0-0FE6FAFA1F8D}", nullptr), L"<no key>") << line;
  }
}

TEST(VlocSvrCommandLineTest, AHiveThatCannotBeWrittenFailsRegistrationWithItsReason)
{
  testsupport::ScratchFolder folder;
  // A hive below a plain file: no user, root included, can make its folder.
  const std::string locked = (folder.write("plain", "x") / "registry.db").string();
  // The child inherits this variable through environ. The guard is scoped to the test, so later
  // tests get their own hive again.
  testsupport::EnvironmentGuard machine("TESSALY_MACHINE_HIVE", locked.c_str());
  std::string errors;
  EXPECT_EQ(RunServer({"/RegServer"}, &errors), 1);
  EXPECT_NE(errors.find("vlocsvr: registration failed"), std::string::npos) << errors;
  // The message must name the hive's path, so that whoever reads it knows which file could not be
  // written.
  EXPECT_NE(errors.find(locked), std::string::npos) << errors;
}

// A registered server and engine in scratch hives, with the engine's calls logged.
class VlocSvrTest : public ::testing::Test {
protected:
  // Runs after the members are built, so the engine copy already exists when it is registered.
  // Both registrations are made in this process, and the server is spawned later by the first
  // object created.
  void SetUp() override
  {
    localserver::SetStartupTimeout(30s);
    ASSERT_EQ(vlocsvr::RegisterServer(kProgram), 0);
    velloc_test::RegisterEngine(engine_.wstring());
  }

  fs::path Description(const std::string& name, const std::string& content) const
  {
    return folder_.write("work/" + name, content);
  }

  // EXPECT is used because ASSERT cannot stand in a function that returns a value. A failed
  // creation may leave the object empty, so Movie2 tests it before calling it.
  static ObjectPtr Create(const win32::CLSID& clsid, const win32::IID& iid)
  {
    ObjectPtr object;
    EXPECT_EQ(kmtutils::CreateLocalServerInstance(clsid, iid, &object, 1), win32::S_OK);
    return object;
  }

  // Without a path the object converts by way of Movie. With one, the path is set before the first
  // conversion, and the object then calls the engine library itself.
  static ObjectPtr Movie2(const std::optional<fs::path>& dll = std::nullopt)
  {
    ObjectPtr object = Create(vlocsvr::CLSID_Movie2, vlocsvr::IID_IMovie2);
    if (object && dll) {
      EXPECT_TRUE(object->Invoke("PutVellocDllPath", {dll->wstring()}).ok());
    }
    return object;
  }

  static CallResult Convert(const ObjectPtr& object, const fs::path& xml)
  {
    return object->Invoke("ConvertXmlToSwfInMemory", {xml.wstring()});
  }

  // Removing a log that does not exist is no error, so this may be called before the first engine
  // call.
  void ClearLog() const { fs::remove(log_); }
  std::vector<std::string> Calls() const { return velloc_test::LoggedCalls(log_); }

  testsupport::ScratchHives hives_;
  testsupport::ScratchFolder folder_;
  // Member order matters from here on: the copy and the log need folder_ to exist, and the guard
  // needs the text of log_. Destruction runs the other way, so the variable is restored before the
  // folder goes.
  fs::path engine_ = velloc_test::CopyEngine("ok", folder_.path() / "install/Velloc/engine.so");
  fs::path log_ = folder_.path() / "calls.log";
  // Set before a server is spawned, so that the engine inside the server process finds the log's
  // path in its environment.
  testsupport::EnvironmentGuard log_guard_{"VELLOC_FAKE_LOG", log_.c_str()};
};

// An error result holds no bytes, and the marker text then makes a comparison fail with a readable
// message.
std::string Text(const CallResult& result)
{
  const auto* bytes = std::get_if<localserver::Bytes>(&result.value);
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<no bytes>";
}

TEST_F(VlocSvrTest, Movie2GivesTheSameBytesWithTheRegisteredLibraryAndThroughMovie)
{
  const fs::path xml = Description("movie.xml", "<movie width='550'/>");
  const std::string work = xml.parent_path().string();
  const std::string folder = engine_.parent_path().string();

  // Objects are held to the end: the server ends, and frees its engine, with the last of them.
  const ObjectPtr plain = Movie2(), with_library = Movie2(engine_);
  const CallResult through_movie = Convert(plain, xml);
  ASSERT_TRUE(through_movie.ok()) << kmtutils::EncodeUtf8(through_movie.description);
  // By way of Movie the schema is velloc.xsd in lower case, next to the engine, and MovieFree is
  // logged before the call returns. Resources are looked up in the folder of the XML file.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"MovieCreate Fake Velloc 1.0", "MovieSetIgnoreErrors 0",
                                               "MovieSetResourceLocation " + work,
                                               "MovieSetSchemaLocation " + folder + "/velloc.xsd",
                                               "MovieLoadXmlFile " + xml.string(), "MovieGetSwfContentSize",
                                               "MovieGetSwfContentBinary", "MovieFree"}));
  // The lists are compared whole, so the calls of the first conversion must be gone before the
  // second.
  ClearLog();
  const CallResult by_library = Convert(with_library, xml);
  ASSERT_TRUE(by_library.ok()) << kmtutils::EncodeUtf8(by_library.description);
  // With the library path the schema is Velloc.xsd with a capital, and no MovieFree has been
  // logged when the call returns. The other calls are the same.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"MovieCreate Fake Velloc 1.0", "MovieSetIgnoreErrors 0",
                                               "MovieSetResourceLocation " + work,
                                               "MovieSetSchemaLocation " + folder + "/Velloc.xsd",
                                               "MovieLoadXmlFile " + xml.string(), "MovieGetSwfContentSize",
                                               "MovieGetSwfContentBinary"}));
  EXPECT_EQ(Text(by_library), "FWS<movie width='550'/>");
  EXPECT_EQ(Text(by_library), Text(through_movie));
}

TEST_F(VlocSvrTest, AnEngineCopyElsewhereIsNeverOpened)
{
  // The copy named "second" reports version 2.0 and the registered engine 1.0, so a version in an
  // answer or in the log tells which of them ran.
  const fs::path copy = velloc_test::CopyEngine("second", folder_.path() / "elsewhere/engine.so");
  const fs::path xml = Description("movie.xml", "<movie/>");
  const ObjectPtr movie2 = Movie2(copy);
  const CallResult result = Convert(movie2, xml);
  ASSERT_TRUE(result.ok()) << kmtutils::EncodeUtf8(result.description);
  EXPECT_EQ(Text(result), "FWS<movie/>");
  const ObjectPtr version = Create(vlocsvr::CLSID_MovieVersion, vlocsvr::IID_IMovieVersion);
  // The path of the copy is passed here too, and the answer still has to come from the registered
  // engine.
  const CallResult answer = version->Invoke("get_Version", {copy.wstring()});
  EXPECT_EQ(std::get<std::wstring>(answer.value), L"Fake Velloc 1.0");
  for (const std::string& call : Calls()) EXPECT_EQ(call.find("2.0"), std::string::npos) << call;
  EXPECT_NE(std::find(Calls().begin(), Calls().end(), "MovieSetSchemaLocation " + engine_.parent_path().string() + "/velloc.xsd"),
            Calls().end());
}

TEST_F(VlocSvrTest, ARejectedDescriptionGivesTheEnginesTextFromMovie2)
{
  const fs::path xml = Description("bad.xml", "error:Undefined objectId 'img1' at line 3\n");
  // Both ways of converting are tried, with the library path and through Movie.
  for (const auto& object : {Movie2(engine_), Movie2()}) {
    const CallResult result = Convert(object, xml);
    EXPECT_EQ(result.hr, win32::E_FAIL);
    EXPECT_EQ(result.description, L"Undefined objectId 'img1' at line 3");
    // Even when Movie does the work inside, the error must carry the name and interface of the
    // object that the client called.
    EXPECT_EQ(result.source, L"VlocSvr.Movie2.1");
    EXPECT_EQ(result.iid, vlocsvr::IID_IMovie2);
  }
  const CallResult direct = Convert(Create(vlocsvr::CLSID_Movie, vlocsvr::IID_IMovie), xml);
  EXPECT_EQ(direct.source, L"VlocSvr.Movie.1");
  EXPECT_EQ(direct.description, L"Undefined objectId 'img1' at line 3");
  // An empty value in place of a path is refused with E_POINTER.
  EXPECT_EQ(Movie2()->Invoke("PutVellocDllPath", {localserver::Value()}).hr, win32::E_POINTER);
}

TEST_F(VlocSvrTest, GetVersionAnswersItsFirstVersion)
{
  const ObjectPtr version = Create(vlocsvr::CLSID_MovieVersion, vlocsvr::IID_IMovieVersion);
  const CallResult first = version->Invoke("get_Version", {engine_.wstring()});
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(std::get<std::wstring>(first.value), L"Fake Velloc 1.0");
  // Another engine registered now: the object keeps its answer.
  velloc_test::RegisterEngine(velloc_test::CopyEngine("second", folder_.path() / "other/engine.so").wstring());
  // The path is empty this time, and the answer is still the one kept from the first call.
  const CallResult second = version->Invoke("get_Version", {std::wstring()});
  EXPECT_EQ(std::get<std::wstring>(second.value), L"Fake Velloc 1.0");
  // A new object without a path reads the engine's in-process class.
  const CallResult fresh = Create(vlocsvr::CLSID_MovieVersion, vlocsvr::IID_IMovieVersion)->Invoke("get_Version", {std::wstring()});
  // The new object answers 2.0, so the kept answer belongs to one object and not to the whole
  // server.
  EXPECT_EQ(std::get<std::wstring>(fresh.value), L"Fake Velloc 2.0");
}

TEST_F(VlocSvrTest, ConversionsAndVersionReadsNeverOverlapInTheEngine)
{
  // Set before the first object spawns the server, which reads its environment from then on. The
  // delay stretches the engine's calls, so calls without a lock would be likely to meet.
  testsupport::EnvironmentGuard delay("VELLOC_FAKE_DELAY_MS", "150");
  const fs::path xml = Description("movie.xml", "<movie/>");
  const ObjectPtr first = Movie2(engine_), second = Movie2(engine_);
  const ObjectPtr version = Create(vlocsvr::CLSID_MovieVersion, vlocsvr::IID_IMovieVersion);
  // launch::async forces real threads. With the default policy the calls could be put off until
  // get() and run one after another.
  auto a = std::async(std::launch::async, [&] { return Convert(first, xml); });
  auto b = std::async(std::launch::async, [&] { return Convert(second, xml); });
  auto c = std::async(std::launch::async, [&] { return version->Invoke("get_Version", {engine_.wstring()}); });
  EXPECT_TRUE(a.get().ok());
  EXPECT_TRUE(b.get().ok());
  EXPECT_TRUE(c.get().ok());
  const auto calls = Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "OVERLAP"), 0);
  // Two loads show that both conversions really ran in the engine.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "MovieLoadXmlFile " + xml.string()), 2);

  // Movie2's way through Movie beside a conversion of Movie itself: both finish.
  const ObjectPtr fallback = Movie2();
  const ObjectPtr movie = Create(vlocsvr::CLSID_Movie, vlocsvr::IID_IMovie);
  auto d = std::async(std::launch::async, [&] { return Convert(fallback, xml); });
  auto e = std::async(std::launch::async, [&] { return Convert(movie, xml); });
  // The wait is bounded, so two calls that block each other show up as a status other than ready
  // after 20 seconds.
  ASSERT_EQ(d.wait_for(20s), std::future_status::ready);
  ASSERT_EQ(e.wait_for(20s), std::future_status::ready);
  EXPECT_EQ(Text(d.get()), "FWS<movie/>");
  EXPECT_EQ(Text(e.get()), "FWS<movie/>");
}

TEST_F(VlocSvrTest, ReleasingTheLastObjectEndsTheServer)
{
  const fs::path xml = Description("movie.xml", "<movie/>");
  ObjectPtr movie2 = Movie2(engine_);
  ASSERT_TRUE(Convert(movie2, xml).ok());
  // The engine runs inside the server, so the process that it logs is the server's own.
  const int pid = velloc_test::LoggedProcess(log_);
  ASSERT_GT(pid, 0);
  // Signal 0 delivers nothing and only tells whether the process exists.
  EXPECT_EQ(kill(pid, 0), 0);
  // Drops the only object of this test, which must make the server leave.
  movie2.reset();
  // The server ends on its own time after the release, so the test polls for up to ten seconds
  // instead of checking once.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (kill(pid, 0) == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
  // A child that has exited but was not waited for still exists for kill, so this also needs the
  // process to have been collected.
  EXPECT_NE(kill(pid, 0), 0) << "the server still runs";
}

TEST_F(VlocSvrTest, AnAbortingEngineIsReportedAndTheNextConversionWorks)
{
  const CallResult crashed = Convert(Movie2(engine_), Description("crash.xml", "abort"));
  EXPECT_FALSE(crashed.ok());
  // The reason names the signal, so a crash can be told from an ordinary refusal by the engine.
  EXPECT_NE(crashed.description.find(L"SIGABRT"), std::wstring::npos) << kmtutils::EncodeUtf8(crashed.description);
  // The old process is gone, so this object can only be served by a newly spawned one.
  const CallResult next = Convert(Movie2(engine_), Description("movie.xml", "<movie/>"));
  EXPECT_EQ(Text(next), "FWS<movie/>");
}

}  // namespace
