#include "libLumbrel/video_asset_processor.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(encoder.calls, (std::vector<std::wstring>{L"source /res/quizvideo_1.flv",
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

}  // namespace
