#include "libLumbrel/video_asset_processor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "asset_export_fakes.h"
#include "libLumbrel/video_to_swf_exception.h"
#include "libmediaconv/MediaConvError.h"

namespace {

using assetfakes::FakeEncoder;

TEST(SWFVideoAssetProcessor, ConvertsToASwfBesideTheVideo)
{
  FakeEncoder encoder;
  assetfakes::EventLog log;
  encoder.onConvert = [&] { log.events.push_back("converting"); };
  libLumbrel::CSWFVideoAssetProcessor processor(encoder, &log);
  EXPECT_EQ(processor.ProcessVideo(L"/res/quizvideo_1.flv"), L"/res/quizvideo_1.flv.swf");
  EXPECT_EQ(encoder.calls, (std::vector<std::wstring>{L"add listener", L"source /res/quizvideo_1.flv",
                                                      L"destination /res/quizvideo_1.flv.swf", L"format 0",
                                                      L"convert"}));
  EXPECT_EQ(log.events, (std::vector<std::string>{"video start", "converting", "video end"}));

  // Without a listener the conversion runs the same way.
  libLumbrel::CSWFVideoAssetProcessor quiet(encoder, nullptr);
  EXPECT_EQ(quiet.ProcessVideo(L"/res/clip."), L"/res/clip..swf");
}

TEST(SWFVideoAssetProcessor, FailuresBecomeRuntimeErrorsWithoutAnEndEvent)
{
  const struct {
    const char* name;
    std::function<void()> failure;
    const char* message;
  } cases[] = {
      {"media conversion error",
       [] { throw libmediaconv::CMediaConvError(L"Cannot convert \u00E9t\u00E9.flv"); },
       "Cannot convert \xC3\xA9t\xC3\xA9.flv"},
      {"output file error", [] { throw libmediaconv::CMediaConvErrorWriteOutputFile(L"Cannot write"); },
       "Cannot write"},
      {"other exception", [] { throw std::logic_error("boom"); }, "unknown exception during video to swf converting"},
      {"not an exception", [] { throw 42; }, "unknown exception during video to swf converting"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEncoder encoder;
    encoder.onConvert = c.failure;
    assetfakes::EventLog log;
    libLumbrel::CSWFVideoAssetProcessor processor(encoder, &log);
    try {
      processor.ProcessVideo(L"/res/v.flv");
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(log.events, std::vector<std::string>{"video start"});
  }
}

// A conversion error is the video's own, so that the publisher can name the video; other
// failures are not.
TEST(SWFVideoAssetProcessor, AConversionErrorNamesTheVideo)
{
  FakeEncoder encoder;
  encoder.onConvert = [] { throw libmediaconv::CMediaConvError(L"no video stream"); };
  libLumbrel::CSWFVideoAssetProcessor processor(encoder, nullptr);
  try {
    processor.ProcessVideo(L"/res/clip 1.mp4");
    ADD_FAILURE() << "no error";
  } catch (const libvideotoswf::CVideoToSwfException& e) {
    EXPECT_EQ(e.GetText(), L"no video stream");
    EXPECT_EQ(e.GetVideoPath(), L"/res/clip 1.mp4");
  }
  encoder.onConvert = [] { throw std::logic_error("boom"); };
  EXPECT_THROW(
      {
        try {
          processor.ProcessVideo(L"/res/clip 1.mp4");
        } catch (const libvideotoswf::CVideoToSwfException&) {
          ADD_FAILURE() << "an unknown failure read as a conversion error";
        }
      },
      std::runtime_error);
}

// Prepared videos convert in the background, in the order asked, before anyone waits for
// them; each ProcessVideo then tells the listener what its conversion reported, on the
// caller's thread, as if it had converted there.
TEST(SWFVideoAssetProcessor, PreparedVideosConvertInTheBackgroundAndAreHeardInOrder)
{
  FakeEncoder encoder;
  assetfakes::EventLog log;
  std::vector<std::thread::id> converters;
  std::promise<void> bothConverted;
  encoder.onConvert = [&] {
    converters.push_back(std::this_thread::get_id());
    encoder.Progress(0.5);
    encoder.Progress(1.0);
    if (converters.size() == 2) bothConverted.set_value();
  };
  libLumbrel::CSWFVideoAssetProcessor processor(encoder, &log);
  processor.PrepareVideo(L"/res/a.flv");
  processor.PrepareVideo(L"/res/b.flv");
  ASSERT_EQ(bothConverted.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready)
      << "the prepared conversions did not run before they were asked for";
  EXPECT_TRUE(log.events.empty()) << "the listener heard from another thread";
  EXPECT_EQ(encoder.calls, (std::vector<std::wstring>{L"add listener", L"source /res/a.flv",
                                                      L"destination /res/a.flv.swf", L"format 0", L"convert",
                                                      L"source /res/b.flv", L"destination /res/b.flv.swf",
                                                      L"format 0", L"convert"}));
  EXPECT_NE(converters.at(0), std::this_thread::get_id());

  EXPECT_EQ(processor.ProcessVideo(L"/res/a.flv"), L"/res/a.flv.swf");
  EXPECT_EQ(processor.ProcessVideo(L"/res/b.flv"), L"/res/b.flv.swf");
  const std::vector<std::string> one = {"video start", "video progress", "video progress", "video end"};
  std::vector<std::string> both = one;
  both.insert(both.end(), one.begin(), one.end());
  EXPECT_EQ(log.events, both);
  // Reported once: asked again, the video converts anew.
  log.events.clear();
  EXPECT_EQ(processor.ProcessVideo(L"/res/a.flv"), L"/res/a.flv.swf");
  EXPECT_EQ(log.events, one);
}

// The first video's failure is raised when the first video is asked for, whatever the later
// ones did meanwhile; the later ones are still there to be taken.
TEST(SWFVideoAssetProcessor, AFailureIsRaisedForItsOwnVideo)
{
  FakeEncoder encoder;
  int conversions = 0;
  encoder.onConvert = [&] {
    if (++conversions == 1) throw libmediaconv::CMediaConvError(L"no video stream");
  };
  assetfakes::EventLog log;
  libLumbrel::CSWFVideoAssetProcessor processor(encoder, &log);
  processor.PrepareVideo(L"/res/bad.mp4");
  processor.PrepareVideo(L"/res/good.mp4");
  try {
    processor.ProcessVideo(L"/res/bad.mp4");
    ADD_FAILURE() << "no error";
  } catch (const libvideotoswf::CVideoToSwfException& e) {
    EXPECT_EQ(e.GetText(), L"no video stream");
    EXPECT_EQ(e.GetVideoPath(), L"/res/bad.mp4");
  }
  EXPECT_EQ(log.events, std::vector<std::string>{"video start"});
  EXPECT_EQ(processor.ProcessVideo(L"/res/good.mp4"), L"/res/good.mp4.swf");
}

// The listener's exception (the author's cancel) leaves as itself; the conversion under way
// stops at its next report and the videos not begun never convert.
TEST(SWFVideoAssetProcessor, TheListenersCancelStopsEveryConversion)
{
  FakeEncoder encoder;
  std::atomic<int> begun{0};
  std::atomic<bool> stopped{false};
  encoder.onConvert = [&] {
    ++begun;
    try {
      // A long video: it reports until it is told to stop.
      for (int i = 0; i < 600; ++i) {
        encoder.Progress(i / 600.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    } catch (...) {
      stopped = true;
      throw;
    }
  };
  struct Cancelling : assetfakes::EventLog {
    void OnConvertQuizVideoProgress(double) override { throw std::runtime_error("cancelled"); }
  } log;
  libLumbrel::CSWFVideoAssetProcessor processor(encoder, &log);
  processor.PrepareVideo(L"/res/long.mp4");
  processor.PrepareVideo(L"/res/next.mp4");
  const auto started = std::chrono::steady_clock::now();
  try {
    processor.ProcessVideo(L"/res/long.mp4");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "cancelled");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << "the conversion ran to its end";
  EXPECT_TRUE(stopped);
  EXPECT_EQ(begun, 1);
  EXPECT_EQ(log.events, std::vector<std::string>{"video start"});
}

// A run that ends before its videos are asked for (another step failed) leaves no conversion
// running: the processor stops it as it goes.
TEST(SWFVideoAssetProcessor, GoingAwayStopsTheConversionUnderWay)
{
  FakeEncoder encoder;
  std::atomic<int> begun{0};
  std::promise<void> running;
  encoder.onConvert = [&] {
    if (++begun == 1) running.set_value();
    for (int i = 0; i < 600; ++i) {
      encoder.Progress(i / 600.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  };
  const auto started = std::chrono::steady_clock::now();
  {
    libLumbrel::CSWFVideoAssetProcessor processor(encoder, nullptr);
    processor.PrepareVideo(L"/res/long.mp4");
    processor.PrepareVideo(L"/res/next.mp4");
    running.get_future().wait();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_EQ(begun, 1);
  EXPECT_TRUE(encoder.listeners.empty());
}

}  // namespace
