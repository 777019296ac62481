// The stand-in compiler server: what it answers, how it registers, and what the converter makes
// of it when it runs as its own program.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <thread>

#include <kmtutils/com.h>
#include <kmtutils/reg_key.h>
#include <kmtutils/unicode.h>
#include <libswfdom/Xml2SwfConverter.h>
#include <libswfdom/movie_object.h>
#include <libswfdom/collections.h>
#include <libswfdom/commands.h>
#include <libswfdom/layer.h>
#include <libswfdom/timeline.h>
#include <localserver/activation.h>

#include "tarnsvr/tarn_movie_class.h"
#include "testsupport/scratch_folder.h"
#include "testsupport/scratch_hives.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using localserver::CallResult;
using localserver::Value;

// Spelled out here, so the expected key does not come from the constant the server registers with.
const std::wstring kClassKey = L"CLSID\\{A88A0464-C1AA-4F60-A536-8491F13F7B29}";

// Children of this process whose command name is the server's, ended ones not yet reaped too.
int ServerChildren()
{
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // Entries of /proc that are no process give no such line, and a process may end between the
    // listing and the reading.
    if (!std::getline(stat, line)) continue;
    // The command name stands in parentheses and may hold blanks or parentheses itself, so it ends
    // at the last closing one. From "4711 (tarnsvr) S 4700" come the name tarnsvr, the state S and
    // the parent 4700.
    const auto close = line.rfind(')');
    const auto open = line.find('(');
    if (open == std::string::npos || close == std::string::npos) continue;
    // Skips the parenthesis and the blank behind it, so that the state is read first.
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    int parent = 0;
    rest >> state >> parent;
    if (parent == getpid() && line.substr(open + 1, close - open - 1) == "tarnsvr") ++count;
  }
  return count;
}

// Keeps each value it is told, so an empty list shows that no progress event arrived.
class CRecordingListener : public libswfdom::ITarnProgressListener {
public:
  void OnProgress(double progress) override { values.push_back(progress); }
  std::vector<double> values;
};

TEST(TarnMovieTest, AnswersEveryCompilationWithTheSentenceAndStoresTheLibraryPath)
{
  const auto movie = tarnsvr::CreateTarnMovie();
  EXPECT_TRUE(movie->Supports(libswfdom::IID_ITarnMovie));
  // One call and the whole answer expected for it; the rows run in order against the same object.
  struct Row {
    const char* method;
    std::vector<Value> args;
    win32::HRESULT hr;
    Value value;
    std::wstring description;
  };
  const std::wstring sentence = L"ActionScript 3 SWF compilation is not available on this platform";
  // The second row has the right number of arguments but a wrong type, which must give E_POINTER
  // and not the unknown-method answer that "Compile" gets.
  const Row rows[] = {
      {"PutDllPath", {std::wstring(L"/opt/tarn/missing.so")}, win32::S_OK, {}, L""},
      {"PutDllPath", {std::int32_t{1}}, win32::E_POINTER, {}, L""},
      {"ConvertXmlToSwfInMemory", {std::wstring(L"/tmp/movie.xml")}, win32::E_FAIL, {}, sentence},
      {"GetLog", {}, win32::S_OK, sentence, L""},
      {"Compile", {}, win32::DISP_E_UNKNOWNNAME, {}, L"Unknown method"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.method);
    const CallResult result = movie->Invoke(row.method, row.args);
    EXPECT_EQ(result.hr, row.hr);
    EXPECT_EQ(result.value, row.value);
    EXPECT_EQ(result.description, row.description);
    // Of these rows only the refused compilation is expected to name the interface its error comes
    // from.
    if (row.hr == win32::E_FAIL) {
      EXPECT_EQ(result.iid, libswfdom::IID_ITarnMovie);
    }
  }
  EXPECT_EQ(sentence, tarnsvr::kCompilationUnavailable);
}

TEST(TarnMovieTest, OffersItsProgressEventsButFiresNone)
{
  const auto movie = tarnsvr::CreateTarnMovie();
  // Declared before advise, so it is destroyed after it: the event object holds a plain pointer to
  // this listener.
  CRecordingListener listener;
  kmtutils::auto_advise advise(movie, std::make_shared<libswfdom::CTarnMovieEvents>(&listener),
                               libswfdom::DIID_ITarnMovieEvents);
  // Without a standing connection the empty list at the end would prove nothing.
  EXPECT_TRUE(advise.advised());
  EXPECT_EQ(movie->Invoke("ConvertXmlToSwfInMemory", {std::wstring(L"/tmp/movie.xml")}).hr, win32::E_FAIL);
  EXPECT_TRUE(listener.values.empty());
}

TEST(TarnSvrCommandLineTest, RegistersOrUnregistersOnlyWhenAsked)
{
  // COM starts a local server with "-Embedding", which must serve like no argument at all. The
  // last two rows show that a switch needs its leading sign and that a longer word is not taken
  // for it.
  const struct {
    std::vector<const char*> argv;
    tarnsvr::ServerCommand command;
  } rows[] = {
      {{"tarnsvr", "-Embedding"}, tarnsvr::ServerCommand::Serve},
      {{"tarnsvr"}, tarnsvr::ServerCommand::Serve},
      {{"tarnsvr", "/RegServer"}, tarnsvr::ServerCommand::Register},
      {{"tarnsvr", "-regserver"}, tarnsvr::ServerCommand::Register},
      {{"tarnsvr", "/UNREGSERVER"}, tarnsvr::ServerCommand::Unregister},
      {{"tarnsvr", "RegServer"}, tarnsvr::ServerCommand::Serve},
      {{"tarnsvr", "/RegServer2"}, tarnsvr::ServerCommand::Serve},
  };
  for (const auto& row : rows)
    EXPECT_EQ(tarnsvr::ParseCommandLine(static_cast<int>(row.argv.size()), row.argv.data()), row.command)
        << row.argv.back();
}

// Reads the key's default value under HKEY_CLASSES_ROOT. A key that cannot be opened gives
// "(missing)", which keeps it apart from a key whose default value is empty.
std::wstring ReadDefault(const std::wstring& path)
{
  kmtutils::reg_key key;
  if (key.Open(kmtutils::HKEY_CLASSES_ROOT, path, kmtutils::KEY_READ) != 0) return L"(missing)";
  return key.GetStringValue(nullptr, L"");
}

// Registers the built server program before each test, so that activation by class id starts it as
// a process of its own. The members are constructed before SetUp runs, so hives_ is in place when
// the registration is written.
class TarnSvrProcessTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    localserver::SetStartupTimeout(30s);
    // A fatal failure here makes the framework skip the test's body, which could not find the
    // server.
    ASSERT_EQ(tarnsvr::RegisterServer(kmtutils::DecodeUtf8(TARNSVR_PROGRAM)), 0);
  }
  // The parameters are one object for the whole process, so a library path left in them would
  // reach later tests.
  void TearDown() override { libswfdom::CXml2SwfParamsSingleton::Instance().TarnDllPath.clear(); }

  // Waits until no server child of ours is left, reaped ones gone from the list.
  static bool NoServerLeft()
  {
    // The server ends in its own time once its last object is released, so this polls every 20 ms
    // for up to 10 seconds. The steady clock keeps a change of the system time from moving the
    // deadline.
    for (const auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;) {
      if (ServerChildren() == 0) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  testsupport::ScratchHives hives_;
  testsupport::ScratchFolder folder_;
};

TEST_F(TarnSvrProcessTest, RegistersUnderTheCompilersClassWithoutAProgId)
{
  // The program's path is registered in quotes, so a blank in it does not split the command.
  EXPECT_EQ(ReadDefault(kClassKey + L"\\LocalServer32"), L"\"" + kmtutils::DecodeUtf8(TARNSVR_PROGRAM) + L"\"");
  EXPECT_EQ(ReadDefault(kClassKey + L"\\TypeLib"), L"{7299FDF7-5DD0-4D53-809B-1864516F6D4E}");
  EXPECT_EQ(ReadDefault(kClassKey + L"\\ProgID"), L"(missing)");
  // Removing the class must take its key away, not just the values below it.
  ASSERT_EQ(tarnsvr::UnregisterServer(), 0);
  EXPECT_EQ(ReadDefault(kClassKey), L"(missing)");
}

TEST_F(TarnSvrProcessTest, TheConverterReportsTheSentenceAndLeavesNoServerBehind)
{
  const auto movie = libswfdom::CMovieObject::Create(false);
  movie->SetWidth(320);
  movie->SetHeight(240);
  // One frame with a script is enough to make this a movie that needs the ActionScript 3 compiler.
  movie->GetLayers()->AddLayer()->AddFrame()->AddActions(0)->AddActionScript3(L"stop();\n");
  const std::wstring xml = (folder_.path() / "movie.xml").wstring();
  // The converter's own line with the XML file's name comes first, then the server's description.
  // Comparing the whole text shows that the description came through from the other process
  // unchanged.
  const std::wstring expected = L"Error during Swf generation. Xml file name: " + xml + L"\n" +
                                L"ActionScript 3 SWF compilation is not available on this platform";
  libswfdom::WriteMovieXml(*movie, xml, libswfdom::kEngineAs3);
  // A library path is accepted and never loaded: a file that does not exist changes nothing.
  libswfdom::CXml2SwfParamsSingleton::Instance().TarnDllPath = (folder_.path() / "missing.so").wstring();
  CRecordingListener listener;
  // Both outputs start with content: the failed conversion must empty the bytes but leave the log
  // as it was.
  std::wstring log = L"untouched";
  std::vector<unsigned char> bytes = {1};
  try {
    libswfdom::ConvertMovieXmlAs3(xml, bytes, &listener, &log);
    // Reached only when the call returns without throwing, which would otherwise pass unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const libswfdom::CXml2SwfException& error) {
    EXPECT_EQ(error.message(), expected);
  }
  EXPECT_TRUE(bytes.empty());
  EXPECT_TRUE(listener.values.empty());
  EXPECT_EQ(log, L"untouched");
  EXPECT_TRUE(NoServerLeft());

  // What the automation call reads: the converter's text over the whole movie.
  try {
    // The second way in starts from the movie object and is given the same XML path, so the same
    // text is expected.
    libswfdom::ConvertMovieToSwf(*movie, xml, bytes, libswfdom::kEngineAs3);
    ADD_FAILURE() << "no error";
  } catch (const libswfdom::CXml2SwfException& error) {
    EXPECT_EQ(error.message(), expected);
  }
  EXPECT_TRUE(NoServerLeft());
}

}  // namespace
