// The converter's AS2 path against the real server and the engine's in-process class, with a
// stand-in engine behind both.
#include <gtest/gtest.h>

#include <kmtutils/com.h>
#include <localserver/activation.h>
#include <localserver/registration.h>

#include "fake_engine_install.h"
#include "libswfdom/Xml2SwfConverter.h"
#include "libswfdom/movie_object.h"
#include "testsupport/environment_guard.h"
#include "testsupport/scratch_hives.h"
#include "velloc_adapter/engine_class.h"
#include "vlocsvr/server_registration.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Gives each test its own hives, folder, engine copy and call log. The order of the members
// matters: folder_ must exist before the paths built from it, log_ before the guard that hands its
// name to the fake engine, and hives_ comes before anything that may register.
class ConverterEndToEndTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    localserver::SetStartupTimeout(30s);
    velloc_test::RegisterEngine(engine_.wstring());
    movie_->SetWidth(550);
    movie_->SetHeight(400);
    // The singleton outlives the fixture, so the path is cleared here and again in TearDown;
    // otherwise one test's engine path would steer the next.
    libswfdom::CXml2SwfParamsSingleton::Instance().VellocDllPath.clear();
  }
  void TearDown() override
  {
    localserver::RevokeClassObject(cookie_);
    libswfdom::CXml2SwfParamsSingleton::Instance().VellocDllPath.clear();
  }

  // The XML the conversion wrote. The fake engine answers "FWS" followed by that text, so a file
  // holding "<movie/>" gives "FWS<movie/>".
  std::string Described() const { return testsupport::ScratchFolder::read(xml_); }

  testsupport::ScratchHives hives_;
  testsupport::ScratchFolder folder_;
  fs::path engine_ = velloc_test::CopyEngine("ok", folder_.path() / "install/Velloc/libvelloc.so");
  fs::path xml_ = folder_.path() / "work/movie.xml";
  fs::path log_ = folder_.path() / "calls.log";
  testsupport::EnvironmentGuard log_guard_{"VELLOC_FAKE_LOG", log_.c_str()};
  // Offers the engine's class inside the test process, which is what the conversion falls back on
  // when VlocSvr is not registered.
  win32::DWORD cookie_ = velloc_adapter::RegisterEngineClass();
  boost::shared_ptr<libswfdom::CMovieObject> movie_ = libswfdom::CMovieObject::Create(false);
};

TEST_F(ConverterEndToEndTest, TheSwfFileHoldsTheEnginesBytesThroughVlocSvr)
{
  ASSERT_EQ(vlocsvr::RegisterServer(kmtutils::DecodeUtf8(VLOCSVR_PROGRAM)), 0);
  fs::create_directories(xml_.parent_path());
  // The same file that SetUp registered: the server's helper refuses a path that is not the
  // registered engine, and Movie would then do the work.
  libswfdom::CXml2SwfParamsSingleton::Instance().VellocDllPath = engine_.wstring();
  const fs::path swf = folder_.path() / "out/quiz.swf";
  fs::create_directories(swf.parent_path());
  libswfdom::ConvertMovieToSwfFile(*movie_, xml_.wstring(), swf.wstring(), 0);
  EXPECT_EQ(testsupport::ScratchFolder::read(swf), "FWS" + Described());
  // The bytes alone do not tell which way was taken, so the log is read for the schema call with
  // the path beside the library and for the process that made the calls.
  const auto calls = velloc_test::LoggedCalls(log_);
  // Through the library in the server's own process, not the in-process class of this one.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "MovieSetSchemaLocation " + engine_.parent_path().string() + "/Velloc.xsd"),
            calls.end());
  EXPECT_NE(velloc_test::LoggedProcess(log_), getpid());
}

TEST_F(ConverterEndToEndTest, WithoutVlocSvrTheInProcessEngineCompiles)
{
  fs::create_directories(xml_.parent_path());
  std::vector<unsigned char> bytes;
  libswfdom::ConvertMovieToSwf(*movie_, xml_.wstring(), bytes, 0);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "FWS" + Described());
  // The same check as above with the opposite result: the calls were logged by this process.
  EXPECT_EQ(velloc_test::LoggedProcess(log_), getpid());

  // Removes the calls logged so far, so that the check at the end speaks for the refused engine
  // alone.
  fs::remove(log_);
  // Mode 0766 lets the group and others write the file, which is the reason for the refusal
  // expected below.
  velloc_test::RegisterEngine(velloc_test::CopyEngine("ok", folder_.path() / "loose/engine.so", fs::perms(0766)).wstring());
  try {
    libswfdom::ConvertMovieXmlAs2(xml_.wstring(), bytes);
    ADD_FAILURE() << "an engine others may write was loaded";
  } catch (const libswfdom::CXml2SwfException& error) {
    EXPECT_NE(error.message().find(L"may be changed by other users"), std::wstring::npos);
  }
  // No new log means that the refused engine was not called, not just that the conversion failed.
  EXPECT_FALSE(fs::exists(log_));
}

}  // namespace
