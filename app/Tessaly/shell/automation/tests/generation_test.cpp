// The generations through the objects, end to end: the all-kinds quiz file, the media
// conversion server stand-in converting its clips, and an engine that answers a small real
// movie, with the servers registered in scratch hives as the publishing tests do.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <kmtutils/com.h>
#include <kmtutils/swf_content.h>
#include <kmtutils/unicode.h>
#include <localserver/activation.h>
#include <localserver/registration.h>
#include <libmediaconv/MediaConverterServer.h>
#include <testsupport/quiz_archive_builder.h>

#include "automation/as3_settings.h"
#include "automation/core.h"
#include "automation/quiz.h"
#include "automation_fixture.h"
#include "fake_quiz.h"

namespace {

namespace fs = std::filesystem;
using automation::Status;
using localserver::CallResult;
using localserver::ObjectPtr;
using localserver::Value;

// The engine server: answers every description with one real, empty movie of the stage.
class CFakeEngine : public localserver::IObject {
public:
  bool Supports(const win32::IID& iid) const override { return iid == libswfdom::IID_IMovie2; }
  CallResult Invoke(const std::string& method, std::vector<Value>) override
  {
    if (method != "ConvertXmlToSwfInMemory") return CallResult::Ok();
    ++conversions;
    const std::string movie = testsupport::MakeSwfMovie(720, 540);
    return CallResult::Ok(localserver::Bytes(movie.begin(), movie.end()));
  }
  int conversions = 0;
};

class AutomationGeneration : public automation_test::ScratchInstallation {
protected:
  // Font lookups see only the test's fonts, whatever the machine has installed.
  testsupport::EnvironmentGuard fonts_{"FONTCONFIG_FILE", TESSALY_TEST_FONTS_CONF};
};

TEST_F(AutomationGeneration, As2ResourcesOfTheAllKindsQuiz)
{
  using namespace std::chrono_literals;
  SetUpInstallation();
  localserver::SetStartupTimeout(30s);
  ASSERT_EQ(localserver::RegisterLocalServerClass(
                {libmediaconv::brosta::CLSID_MediaConverter, L"MediaConverter Class", L"", L""},
                kmtutils::DecodeUtf8(BROSTASVR_PROGRAM)),
            0);
  const auto engine = std::make_shared<CFakeEngine>();
  kmtutils::ScopedActivator activator(
      [&](const win32::CLSID& clsid, win32::DWORD clsctx, const win32::IID& iid, ObjectPtr& object) {
        if (clsid != libswfdom::CLSID_Movie2) return localserver::CoCreateInstance(clsid, clsctx, iid, object);
        object = engine;
        return win32::S_OK;
      });
  const auto archive = testsupport::BuildAllKindsQuizArchive(scratch_.path());
  ASSERT_FALSE(archive.videoSources.empty());

  std::shared_ptr<automation::CCore> core;
  ASSERT_EQ(automation::CCore::Create(core), Status::Ok);
  ASSERT_EQ(core->OpenQuiz(archive.file.wstring()), Status::Ok);
  const auto sink = std::make_shared<automation_test::CRecordingSink>();
  unsigned cookie = 0;
  ASSERT_EQ(core->Advise(sink, cookie), Status::Ok);
  std::shared_ptr<automation::CQuiz> quiz;
  ASSERT_EQ(core->GetCurrentQuiz(quiz), Status::Ok);

  fs::create_directories(scratch_.path() / "out");
  const fs::path output = scratch_.path() / "out" / "resources.swf";
  ASSERT_EQ(quiz->GenerateFlashQuizResources(output.wstring()), Status::Ok);
  EXPECT_EQ(engine->conversions, 1);
  const kmtutils::swf_content movie(output.wstring());
  EXPECT_TRUE(movie.IsValid());
  EXPECT_FLOAT_EQ(movie.GetWidth(), 720.0f);

  // Start first and Finish last; the clips' conversion between them, its progress rising
  // from 0 to 100.
  const auto& events = sink->events;
  ASSERT_GE(events.size(), 4u);
  EXPECT_EQ(events.front(), "Start");
  EXPECT_EQ(events.back(), "Finish");
  const auto videoStart = std::find(events.begin(), events.end(), "VideoStart");
  const auto videoEnd = std::find(events.begin(), events.end(), "VideoEnd");
  ASSERT_NE(videoStart, events.end());
  ASSERT_NE(videoEnd, events.end());
  EXPECT_LT(videoStart, videoEnd);
  long last = 0;
  for (auto it = videoStart + 1; it != videoEnd; ++it) {
    ASSERT_EQ(it->rfind("Video ", 0), 0u) << *it;
    const long progress = std::stol(it->substr(6));
    EXPECT_GE(progress, last);
    EXPECT_LE(progress, 100);
    last = progress;
  }
  EXPECT_EQ(std::count(events.begin(), events.end(), "Start"), 1);

  // There is no AS3 compiler here: the start is raised, the finish is not, and nothing is
  // written.
  sink->events.clear();
  std::shared_ptr<automation::CAs3GenerationSettings> settings;
  ASSERT_EQ(automation::CAs3GenerationSettings::Create(settings), Status::Ok);
  const fs::path as3Output = scratch_.path() / "out" / "quiz.swf";
  EXPECT_EQ(quiz->GenerateAs3Swf(as3Output.wstring(), settings), Status::Fail);
  ASSERT_FALSE(sink->events.empty());
  EXPECT_EQ(sink->events.front(), "Start");
  EXPECT_EQ(std::count(sink->events.begin(), sink->events.end(), "Finish"), 0);
  EXPECT_FALSE(fs::exists(as3Output));
}

}  // namespace
