// The converter: the description it writes, the compiler it picks, the calls it makes, the
// bytes and files it gives back, and its texts for each failure.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <kmtutils/com.h>
#include <kmtutils/reg_key.h>
#include <localserver/activation.h>

#include "description_writers.h"
#include "fastxml/xml_exception.h"
#include "libswfdom/Xml2SwfConverter.h"
#include "testsupport/scratch_hives.h"

namespace {

namespace fs = std::filesystem;
using namespace libswfdom;
using localserver::CallResult;
using localserver::Value;

// Records every call; answers from a table, the content by default.
class CRecordingObject : public localserver::IObject {
public:
  explicit CRecordingObject(win32::IID iid) : iid_(iid) {}
  bool Supports(const win32::IID& iid) const override { return iid == iid_; }
  // Text and flag arguments are appended to the method name, so PutIgnoreErrors with false is
  // recorded as "PutIgnoreErrors false". Arguments of other types leave no trace in the record.
  // The call is recorded before the answer is looked up, so failing calls are listed too.
  CallResult Invoke(const std::string& method, std::vector<Value> args) override
  {
    std::string call = method;
    for (const Value& arg : args) {
      if (const auto* text = std::get_if<std::wstring>(&arg)) call += " " + kmtutils::EncodeUtf8(*text);
      if (const auto* flag = std::get_if<bool>(&arg)) call += *flag ? " true" : " false";
    }
    calls.push_back(call);
    if (const auto answer = answers.find(method); answer != answers.end()) return answer->second;
    return CallResult::Ok();
  }
  std::vector<std::string> calls;
  // Keyed by method name, so repeated calls of one method get the same answer. A method without an
  // entry succeeds with no value.
  std::map<std::string, CallResult> answers;

private:
  win32::IID iid_;
};

const localserver::Bytes kSwf = {'F', 'W', 'S', 8, 1, 2, 3};

class ConverterTest : public ::testing::Test {
public:  // the failure table arranges through the fixture
  // Also called again for each row of the failure table, to put back answers that an earlier row
  // replaced. It only assigns, so running it twice does no harm, but an answer it doesn't set has
  // to be erased by the caller.
  void SetUp() override
  {
    engine_->answers["GetSwfContent"] = CallResult::Ok(kSwf);
    engine_->answers["GetSwfContentSize"] = CallResult::Ok(static_cast<std::int32_t>(kSwf.size()));
    server_->answers["ConvertXmlToSwfInMemory"] = CallResult::Ok(kSwf);
    movie_->SetWidth(100);
    movie_->SetHeight(50);
    // The parameters are shared by the whole process, so a path set by one test would otherwise
    // reach the next.
    CXml2SwfParamsSingleton::Instance().VellocDllPath.clear();
  }
  void TearDown() override
  {
    localserver::RevokeClassObject(cookie_);
    CXml2SwfParamsSingleton::Instance().VellocDllPath.clear();
  }

  // The engine class's key, with its registered library when given.
  static void RegisterEngine(const std::optional<std::wstring>& path)
  {
    kmtutils::reg_key key;
    ASSERT_EQ(key.Create(kmtutils::HKEY_CLASSES_ROOT, L"CLSID\\{E746DFBF-498F-4276-B2FF-D460F8126568}\\InprocServer32",
                         kmtutils::KEY_ALL_ACCESS), 0);
    // Without a path the key exists but holds no value, which is a different failure from a class
    // that can't be activated.
    if (path) key.SetStringValue(*path, nullptr);
  }

  // VlocSvr answers with the recording object, or is not registered at all.
  kmtutils::ScopedActivator ServerActivator(bool registered)
  {
    // The callback reads the fixture through this, so the activator must not outlive the test.
    // Tests keep it in a local variable while they convert.
    return kmtutils::ScopedActivator([this, registered](const win32::CLSID& clsid, win32::DWORD, const win32::IID& iid,
                                                        localserver::ObjectPtr& object) {
      // Another class or interface gets the same answer as an unregistered server, so a request
      // with the wrong ids is not mistaken for a working one.
      if (!registered || clsid != CLSID_Movie2 || iid != IID_IMovie2) return win32::REGDB_E_CLASSNOTREG;
      object = server_;
      return win32::S_OK;
    });
  }

  std::wstring Xml() const { return (folder_.path() / "movie.xml").wstring(); }

  // Members are built in the order they are declared, so the scratch hives are in place before the
  // initializer of cookie_ registers the engine class.
  testsupport::ScratchHives hives_;
  testsupport::ScratchFolder folder_;
  std::shared_ptr<CRecordingObject> engine_ = std::make_shared<CRecordingObject>(IID_IVellocMovie);
  std::shared_ptr<CRecordingObject> server_ = std::make_shared<CRecordingObject>(IID_IMovie2);
  // Activation hands out the fixture's own engine object, which lets a test set its answers
  // beforehand and read its calls afterwards.
  win32::DWORD cookie_ = localserver::RegisterClassObject(
      CLSID_VellocMovie, [this] { return engine_; }, win32::CLSCTX_INPROC_SERVER);
  boost::shared_ptr<CMovieObject> movie_ = CMovieObject::Create(false);
};

TEST_F(ConverterTest, TheSwfFileHoldsTheServersBytesAndThePathIsPassedOnlyWhenSet)
{
  const auto server = ServerActivator(true);
  const fs::path swf = folder_.path() / "quiz.swf";
  ConvertMovieToSwfFile(*movie_, Xml(), swf.wstring(), 0);
  const std::string bytes = testsupport::ScratchFolder::read(swf);
  EXPECT_EQ(bytes, std::string(kSwf.begin(), kSwf.end()));
  EXPECT_EQ(server_->calls, std::vector<std::string>{"ConvertXmlToSwfInMemory " + kmtutils::EncodeUtf8(Xml())});
  // A server that answers must keep the in-process engine out of it entirely.
  EXPECT_TRUE(engine_->calls.empty());

  server_->calls.clear();
  CXml2SwfParamsSingleton::Instance().VellocDllPath = L"/opt/tessaly/Velloc/libvelloc.so";
  // The old content shows that the result replaces the caller's bytes and is not appended to them.
  std::vector<unsigned char> out = {9, 9};
  ConvertMovieXmlAs2(Xml(), out);
  EXPECT_EQ(out, kSwf);
  EXPECT_EQ(server_->calls, (std::vector<std::string>{"PutVellocDllPath /opt/tessaly/Velloc/libvelloc.so",
                                                      "ConvertXmlToSwfInMemory " + kmtutils::EncodeUtf8(Xml())}));
  EXPECT_EQ(&CXml2SwfParamsSingleton::Instance(), &CXml2SwfParamsSingleton::Instance());
}

TEST_F(ConverterTest, EverySelectorButOneTakesTheAs2Path)
{
  const auto server = ServerActivator(true);
  const std::string as2 = libswfdom_test::WriteAs2(*movie_);
  for (int selector : {0, 2, -1}) {
    SCOPED_TRACE(selector);
    // Cleared in each pass, so the count of one below covers only the current selector.
    server_->calls.clear();
    std::vector<unsigned char> bytes;
    ConvertMovieToSwf(*movie_, Xml(), bytes, selector);
    EXPECT_EQ(bytes, kSwf);
    EXPECT_EQ(testsupport::ScratchFolder::read(Xml()), as2);
    EXPECT_EQ(server_->calls.size(), 1u);
  }
  // Only the description is compared for the AS3 selector; nothing is compiled here.
  WriteMovieXml(*movie_, Xml(), kEngineAs3);
  EXPECT_EQ(testsupport::ScratchFolder::read(Xml()), libswfdom_test::WriteAs3(*movie_));
}

// The description of a small movie is written only when it is closed: a write that fails
// there stops the AS2 conversion with the document's error before any compiler sees the file.
TEST_F(ConverterTest, AWriteFailureAtCloseReachesTheCaller)
{
  // This Linux device can be opened, but writing to it fails as if the disk were full. The error
  // therefore comes from the write and not from opening the file.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const auto server = ServerActivator(true);
  for (int selector : {0, 2, -1}) {
    SCOPED_TRACE(selector);
    // A recognizable value that must still be there after the failure, since the output may change
    // only on success.
    std::vector<unsigned char> bytes = {7};
    EXPECT_THROW(ConvertMovieToSwf(*movie_, L"/dev/full", bytes, selector), fastxml::CXmlException);
    EXPECT_THROW(WriteMovieXml(*movie_, L"/dev/full", selector), fastxml::CXmlException);
    EXPECT_EQ(bytes, std::vector<unsigned char>{7});
  }
  EXPECT_TRUE(server_->calls.empty());
  // The same movie to a writable file converts, so the failure was the write's.
  std::vector<unsigned char> bytes;
  ConvertMovieToSwf(*movie_, Xml(), bytes, 0);
  EXPECT_EQ(bytes, kSwf);
}

// The engine is set up before it loads the file: error handling, then the description's folder for
// resources, then the schema. The schema path comes from the registered library, so
// /opt/tessaly/Velloc/libvelloc.so leads to velloc.xsd in the same folder. The size is asked for
// after the content.
TEST_F(ConverterTest, WithoutVlocSvrTheInProcessEngineCompilesInItsOrder)
{
  const auto server = ServerActivator(false);
  RegisterEngine(L"/opt/tessaly/Velloc/libvelloc.so");
  std::vector<unsigned char> bytes;
  ConvertMovieXmlAs2(Xml(), bytes);
  EXPECT_EQ(bytes, kSwf);
  const std::string folder = folder_.path().string();
  EXPECT_EQ(engine_->calls, (std::vector<std::string>{"PutIgnoreErrors false", "PutResourceLocation " + folder,
                                                      "PutSchemaLocation /opt/tessaly/Velloc/velloc.xsd",
                                                      "LoadXmlFile " + folder + "/movie.xml", "GetSwfContent",
                                                      "GetSwfContentSize"}));
}

// Rows with server set to false go through the in-process engine, the others through the server
// object. Each row changes only what its failure needs on top of the answers from SetUp. The loads
// column tells failures before the engine gets the file from those after it.
TEST_F(ConverterTest, FailuresGiveTheirTexts)
{
  struct Row {
    const char* name;
    bool server;
    std::function<void(ConverterTest&)> arrange;
    std::wstring message;  // "{XML}" stands for the description's path
    bool loads;            // whether the engine was asked to load the file
  };
  const std::wstring lead = L"Error during Swf generation. Xml file name: {XML}\r\nError description: ";
  const Row rows[] = {
      {"no engine class", false, [](ConverterTest&) {}, L"Velloc is not installed. Error code: 80040154", false},
      {"no registered path", false, [](ConverterTest&) { RegisterEngine(std::nullopt); },
       L"Can't find Velloc registry entry", false},
      {"engine error", false,
       [](ConverterTest& t) {
         RegisterEngine(L"/opt/v/libvelloc.so");
         t.engine_->answers["LoadXmlFile"] = CallResult::Error(win32::E_FAIL, L"Unknown element <squar> at line 4");
       },
       lead + L"Unknown element <squar> at line 4", true},
      {"engine error without text", false,
       [](ConverterTest& t) {
         RegisterEngine(L"/opt/v/libvelloc.so");
         t.engine_->answers["GetSwfContent"] = CallResult::Error(win32::E_FAIL);
       },
       lead, true},
      {"negative count", false,
       [](ConverterTest& t) {
         RegisterEngine(L"/opt/v/libvelloc.so");
         // The count is signed, so a negative one has to be refused before it is used as a length.
         t.engine_->answers["GetSwfContentSize"] = CallResult::Ok(std::int32_t{-1});
       },
       lead + L"The engine reported an invalid movie size", true},
      {"count beyond the array", false,
       [](ConverterTest& t) {
         RegisterEngine(L"/opt/v/libvelloc.so");
         // The content holds seven bytes; trusting a count of 1000 would read far past its end.
         t.engine_->answers["GetSwfContentSize"] = CallResult::Ok(std::int32_t{1000});
       },
       lead + L"The engine reported an invalid movie size", true},
      {"server error", true,
       [](ConverterTest& t) {
         // The server's own text must reach the caller. A second attempt with the in-process
         // engine would give a different message, as this row registers no library path.
         t.server_->answers["ConvertXmlToSwfInMemory"] =
             CallResult::Error(win32::E_FAIL, L"vlocsvr was ended by signal SIGABRT (6).", L"VlocSvr.Movie2.1");
       },
       lead + L"vlocsvr was ended by signal SIGABRT (6).", false},
      {"server answers no array", true,
       [](ConverterTest& t) { t.server_->answers["ConvertXmlToSwfInMemory"] = CallResult::Ok(std::wstring(L"x")); },
       L"Failed to get upper bound", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Fresh hives for each row, so a library path registered by an earlier row can't turn a later
    // failure into a success.
    testsupport::ScratchHives hives;
    engine_->calls.clear();
    // SetUp gives this method no answer, so the error from an earlier row would stay in the table.
    engine_->answers.erase("LoadXmlFile");
    SetUp();
    row.arrange(*this);
    const auto server = ServerActivator(row.server);
    std::vector<unsigned char> bytes;
    std::wstring message = row.message;
    // The placeholder is five characters long. Rows without it keep their message as it stands.
    if (const auto at = message.find(L"{XML}"); at != std::wstring::npos) message.replace(at, 5, Xml());
    try {
      ConvertMovieXmlAs2(Xml(), bytes);
      // Records the failure and goes on, so the remaining rows still run.
      ADD_FAILURE() << "no error";
    } catch (const CXml2SwfException& error) {
      EXPECT_EQ(error.message(), message);
      // The error carries the source path it was raised from, so moving the throw to another file
      // changes this value.
      EXPECT_EQ(error.source_file(), "lib/libswfdom/include/libswfdom/Xml2SwfConverter.h");
    }
    const bool loaded = std::find(engine_->calls.begin(), engine_->calls.end(),
                                  "LoadXmlFile " + kmtutils::EncodeUtf8(Xml())) != engine_->calls.end();
    EXPECT_EQ(loaded, row.loads);
  }
}

TEST_F(ConverterTest, AnUnwritableSwfFileLeavesNothingBehind)
{
  const auto server = ServerActivator(true);
  const fs::path swf = folder_.path() / "missing/quiz.swf";
  try {
    ConvertMovieToSwfFile(*movie_, Xml(), swf.wstring(), 0);
    ADD_FAILURE() << "no error";
  } catch (const CXml2SwfExceptionOutputFile& error) {
    EXPECT_EQ(error.message(), L"Error writing to file " + swf.wstring());
  }
  EXPECT_FALSE(fs::exists(swf));
  // The conversion must not create the missing folder on the way to its error.
  EXPECT_FALSE(fs::exists(swf.parent_path()));
}

TEST_F(ConverterTest, DescriptionErrorsPassThroughAndAnEmptyResultWritesAnEmptyFile)
{
  const auto server = ServerActivator(true);
  const fs::path swf = folder_.path() / "quiz.swf";
  // The description's folder is missing, so the conversion stops at its first step, before the
  // server is called or the SWF file is created.
  EXPECT_THROW(ConvertMovieToSwfFile(*movie_, (folder_.path() / "missing/movie.xml").wstring(), swf.wstring(), 0),
               fastxml::CXmlException);
  EXPECT_TRUE(server_->calls.empty());
  EXPECT_FALSE(fs::exists(swf));

  // An array of no bytes is a valid result, unlike an answer that is no array: the file is created
  // with length 0.
  server_->answers["ConvertXmlToSwfInMemory"] = CallResult::Ok(localserver::Bytes());
  ConvertMovieToSwfFile(*movie_, Xml(), swf.wstring(), 0);
  ASSERT_TRUE(fs::exists(swf));
  EXPECT_EQ(fs::file_size(swf), 0u);
}


}  // namespace
