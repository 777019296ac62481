// The converter's AS3 path against a fake compiler server running as a process of its own:
// the calls it makes, the progress it hands on, the bytes it returns and its failure texts.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include <kmtutils/com.h>
#include <localserver/activation.h>
#include <localserver/registration.h>

#include "description_writers.h"
#include "libswfdom/commands.h"
#include "libswfdom/layer.h"
#include "libswfdom/timeline.h"
#include "fake_tarn.h"
#include "libswfdom/Xml2SwfConverter.h"
#include "testsupport/environment_guard.h"
#include "testsupport/scratch_hives.h"

namespace {

namespace fs = std::filesystem;
using namespace libswfdom;
using namespace std::chrono_literals;

// Records each progress value with the thread it arrived on.
class CRecordingListener : public ITarnProgressListener {
public:
  // Both lists grow together, so threads[i] is the thread that values[i] arrived on.
  void OnProgress(double progress) override
  {
    values.push_back(progress);
    threads.push_back(std::this_thread::get_id());
  }
  std::vector<double> values;
  std::vector<std::thread::id> threads;
};

// Leaves out the array's last element. Built from iterators and not as a C string, so a zero byte
// inside the data would not cut it short.
const localserver::Bytes kFakeSwf(std::begin(fake_tarn::kSwf), std::end(fake_tarn::kSwf) - 1);

// Members are built in the order of their declaration: xml_ and log_ need folder_, and log_guard_
// is handed the characters of log_, so moving one above its source would read an object that is
// not built yet.
class As3ConverterTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    localserver::SetStartupTimeout(30s);
    // The parameters are one object for the whole process, so a path left by an earlier test would
    // add a PutDllPath call to this one's list. TearDown clears it again for the same reason.
    CXml2SwfParamsSingleton::Instance().TarnDllPath.clear();
    movie_->SetWidth(320);
    movie_->SetHeight(240);
  }
  void TearDown() override { CXml2SwfParamsSingleton::Instance().TarnDllPath.clear(); }

  // The ASSERT leaves just this function: a test that calls it runs on after a failed
  // registration, already marked as failed.
  static void RegisterFake()
  {
    const std::string program = FAKE_TARN_SERVER;
    ASSERT_EQ(localserver::RegisterLocalServerClass({CLSID_TarnMovie, L"TarnMovie Class", L"", L""},
                                                    kmtutils::DecodeUtf8(program)),
              0);
  }

  // The calls the fake logged since the last look.
  std::vector<std::string> TakeCalls()
  {
    std::vector<std::string> calls;
    // No file means that nothing was logged since the last look, which is an empty list and not an
    // error.
    if (!fs::exists(log_)) return calls;
    std::istringstream lines(testsupport::ScratchFolder::read(log_));
    for (std::string line; std::getline(lines, line);) calls.push_back(line);
    // Taking the file away keeps the calls of one table row out of the next row's list.
    fs::remove(log_);
    return calls;
  }

  std::wstring Xml() const { return xml_.wstring(); }
  std::string XmlText() const { return xml_.string(); }

  testsupport::ScratchHives hives_;
  testsupport::ScratchFolder folder_;
  fs::path xml_ = folder_.path() / "movie.xml";
  fs::path log_ = folder_.path() / "calls.log";
  testsupport::EnvironmentGuard log_guard_{fake_tarn::kLogVariable, log_.c_str()};
  testsupport::EnvironmentGuard mode_guard_{fake_tarn::kModeVariable, nullptr};
  boost::shared_ptr<CMovieObject> movie_ = CMovieObject::Create(false);
};

// Each row runs one conversion and compares the whole list of calls, so a missing, extra or
// misplaced call fails. With everything given, Advise comes first, the library path goes in before
// the compilation, the log is asked for after it and Unadvise comes last. After a refused Advise
// there is nothing to Unadvise.
TEST_F(As3ConverterTest, TheServerIsCalledOnlyForWhatTheCallerGave)
{
  RegisterFake();
  struct Row {
    const char* name;
    bool listener;
    bool log;
    const wchar_t* dllPath;
    const char* mode;
    std::vector<std::string> calls;  // "{XML}" stands for the description's path
    std::vector<double> progress;
  };
  const Row rows[] = {
      {"nothing", false, false, L"", nullptr, {"ConvertXmlToSwfInMemory {XML}"}, {}},
      {"listener", true, false, L"", nullptr, {"Advise", "ConvertXmlToSwfInMemory {XML}", "Unadvise"}, {0.25, 0.5, 1.0}},
      {"log", false, true, L"", nullptr, {"ConvertXmlToSwfInMemory {XML}", "GetLog"}, {}},
      {"library", false, false, L"/opt/tarn/Tarn Compiler.so", nullptr,
       {"PutDllPath /opt/tarn/Tarn Compiler.so", "ConvertXmlToSwfInMemory {XML}"}, {}},
      {"everything", true, true, L"/opt/tarn/tarn.so", nullptr,
       {"Advise", "PutDllPath /opt/tarn/tarn.so", "ConvertXmlToSwfInMemory {XML}", "GetLog", "Unadvise"},
       {0.25, 0.5, 1.0}},
      // A refused advise is no error: the compilation runs without progress.
      {"refused advise", true, false, L"", "noadvise", {"Advise", "ConvertXmlToSwfInMemory {XML}"}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testsupport::EnvironmentGuard mode(fake_tarn::kModeVariable, row.mode);
    // Set for the empty path too, since the singleton would otherwise keep the previous row's
    // library.
    CXml2SwfParamsSingleton::Instance().TarnDllPath = row.dllPath;
    CRecordingListener listener;
    // Both outputs start out filled. The log must be replaced, not added to, when it is asked for
    // and keep its text otherwise; the three bytes must give way to the result.
    std::wstring log = L"earlier text";
    std::vector<unsigned char> bytes = {1, 2, 3};
    ConvertMovieXmlAs3(Xml(), bytes, row.listener ? &listener : nullptr, row.log ? &log : nullptr);
    EXPECT_EQ(bytes, kFakeSwf);
    EXPECT_EQ(log, row.log ? fake_tarn::kLog : L"earlier text");
    std::vector<std::string> expected = row.calls;
    // The placeholder is 5 characters long. Calls without it, such as Advise, stay as they are.
    for (auto& call : expected)
      if (const auto at = call.find("{XML}"); at != std::string::npos) call.replace(at, 5, XmlText());
    EXPECT_EQ(TakeCalls(), expected);
    EXPECT_EQ(listener.values, row.progress);
    // Progress has to arrive on the thread that called the conversion. In rows without progress
    // the list is empty and this checks nothing.
    for (const auto& thread : listener.threads) EXPECT_EQ(thread, std::this_thread::get_id());
  }
}

// Compares what a conversion leaves beside its description with the same movie written straight
// into a second folder. As the two folders differ, the files can match only if no folder path gets
// into them.
TEST_F(As3ConverterTest, ConvertingAMovieWritesTheAs3DescriptionWithItsClassesAndCallsOnlyTheCompilation)
{
  RegisterFake();
  movie_->GetLayers()->AddLayer()->AddFrame()->AddActions(0)->AddActionScript3(L"stop();\n");
  CXml2SwfParamsSingleton::Instance().TarnDllPath.clear();
  std::vector<unsigned char> bytes;
  ConvertMovieToSwf(*movie_, Xml(), bytes, kEngineAs3);
  EXPECT_EQ(bytes, kFakeSwf);
  // No listener, log or library path was given, so the compilation is the one call expected.
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{"ConvertXmlToSwfInMemory " + XmlText()});

  // The same movie written on its own: the same description and the same class files.
  testsupport::ScratchFolder expected;
  EXPECT_EQ(testsupport::ScratchFolder::read(xml_), libswfdom_test::WriteAs3(*movie_, expected));
  // Counts the compared files, so that a folder without classes cannot pass for a match.
  std::size_t classes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(expected.path())) {
    if (!entry.is_regular_file() || entry.path().extension() != ".as") continue;
    ++classes;
    // The same place below the other folder, for example torvane/resources/MainMovie.as.
    const fs::path written = folder_.path() / fs::relative(entry.path(), expected.path());
    ASSERT_TRUE(fs::exists(written)) << written;
    EXPECT_EQ(testsupport::ScratchFolder::read(written), testsupport::ScratchFolder::read(entry.path()));
  }
  EXPECT_GT(classes, 0u);

  const fs::path swf = folder_.path() / "quiz.swf";
  ConvertMovieToSwfFile(*movie_, Xml(), swf.wstring(), kEngineAs3);
  EXPECT_EQ(testsupport::ScratchFolder::read(swf), std::string(kFakeSwf.begin(), kFakeSwf.end()));
}

TEST_F(As3ConverterTest, FailuresGiveTheirTexts)
{
  struct Row {
    const char* name;
    bool registered;
    const char* mode;
    // The whole text, or its beginning when `contains` is set.
    std::function<std::wstring(const std::wstring& xml)> message;
    const char* contains;
  };
  // Has to outlive the rows: the compiler error row's lambda holds a reference to it and is called
  // in the loop below.
  const auto lead = [](const std::wstring& xml) { return L"Error during Swf generation. Xml file name: " + xml + L"\n"; };
  const Row rows[] = {
      {"not registered", false, nullptr, [](const std::wstring&) { return std::wstring(L"Can not create TarnSvr instance"); },
       nullptr},
      {"compiler error", true, "fail", [&](const std::wstring& xml) { return lead(xml) + fake_tarn::kFailure; }, nullptr},
      {"no byte array", true, "text", [](const std::wstring&) { return std::wstring(L"Failed to get upper bound"); },
       nullptr},
      // The server's end is named after its program and how it ended.
      {"server dies", true, "die", lead, "/fake_tarn_server\" was ended by signal SIGKILL (9)."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Made before RegisterFake and gone at the end of the row, so that one row's registration does
    // not serve the next.
    testsupport::ScratchHives hives;
    if (row.registered) RegisterFake();
    testsupport::EnvironmentGuard mode(fake_tarn::kModeVariable, row.mode);
    CRecordingListener listener;
    std::wstring log = L"untouched";
    std::vector<unsigned char> bytes = {1, 2, 3};
    try {
      ConvertMovieXmlAs3(Xml(), bytes, &listener, &log);
      // ADD_FAILURE does not return, so the checks after the catch and the remaining rows still
      // run.
      ADD_FAILURE() << "no error";
    } catch (const CXml2SwfException& error) {
      const std::wstring expected = row.message(Xml());
      if (row.contains) {
        // On a message that is too short, substr gives what there is, so this reports a mismatch
        // instead of throwing.
        EXPECT_EQ(error.message().substr(0, expected.size()), expected);
        EXPECT_NE(error.message().find(kmtutils::DecodeUtf8(row.contains)), std::wstring::npos)
            << kmtutils::EncodeUtf8(error.message());
      } else {
        EXPECT_EQ(error.message(), expected);
      }
      EXPECT_EQ(error.source_file(), "lib/libswfdom/include/libswfdom/Xml2SwfConverter.h");
    }
    // A failure empties the byte vector, although it came in with three bytes, but leaves the
    // caller's log text alone.
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(log, L"untouched");
  }
}

TEST(TarnMovieEventsTest, HandsOnlyTheProgressToTheListenerAndAnswersEveryEvent)
{
  CRecordingListener listener;
  CTarnMovieEvents sink(&listener);
  // A double or an int32 counts as progress, so the first two events arrive as 0.75 and 1.0. The
  // text 0.5, the event without arguments and the 0.5 of another event are dropped, yet still
  // answered with S_OK.
  const struct {
    const char* method;
    std::vector<localserver::Value> args;
  } events[] = {
      {kTarnProgressEvent, {0.75}},
      {kTarnProgressEvent, {std::int32_t{1}}},
      {kTarnProgressEvent, {std::wstring(L"0.5")}},
      {kTarnProgressEvent, {}},
      {"OnCompiled", {0.5}},
  };
  for (const auto& event : events) EXPECT_EQ(sink.Invoke(event.method, event.args).hr, win32::S_OK) << event.method;
  EXPECT_EQ(listener.values, (std::vector<double>{0.75, 1.0}));
  // Once the conversion let go of it, a late event reaches no listener.
  sink.Detach();
  EXPECT_EQ(sink.Invoke(kTarnProgressEvent, {0.9}).hr, win32::S_OK);
  EXPECT_EQ(listener.values, (std::vector<double>{0.75, 1.0}));

  // A sink may have no listener at all; progress then ends in the sink, still with S_OK.
  CTarnMovieEvents alone;
  EXPECT_EQ(alone.OnProgress(0.5), win32::S_OK);

  // An exception from the listener must stay inside Invoke, and the event is answered as if it had
  // been delivered.
  class CThrowingListener : public ITarnProgressListener {
  public:
    void OnProgress(double) override { throw std::runtime_error("listener failed"); }
  } throwing;
  EXPECT_EQ(CTarnMovieEvents(&throwing).Invoke(kTarnProgressEvent, {0.5}).hr, win32::S_OK);
  EXPECT_TRUE(alone.Supports(DIID_ITarnMovieEvents));
  EXPECT_FALSE(alone.Supports(IID_ITarnMovie));
}

}  // namespace
