#pragma once
// Turns a quiz video into a SWF movie through the media conversion client.

#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "libLumbrel/publishing_interfaces.h"
#include "libmediaconv/MediaEncoder.h"

namespace libLumbrel {

class IVideoProcessingListener;

// The conversions run one after the other on a thread of the processor's own, in the order
// they were asked for; what the listener hears of each comes on the caller's thread, from
// ProcessVideo, in the same order as if the conversion ran there.
class CSWFVideoAssetProcessor : public IVideoAssetProcessor, private libmediaconv::IMediaEncoderEventListener {
public:
  // Neither is owned. The publishing quiz configures the encoder (bitrates, frame rate) before
  // the run and leaves it to the processor until the processor is gone; the listener may be
  // null.
  CSWFVideoAssetProcessor(libmediaconv::IMediaEncoder& encoder, IVideoProcessingListener* listener);
  // Stops the conversion under way (at its next progress report) and drops those not begun.
  ~CSWFVideoAssetProcessor() override;
  CSWFVideoAssetProcessor(const CSWFVideoAssetProcessor&) = delete;
  CSWFVideoAssetProcessor& operator=(const CSWFVideoAssetProcessor&) = delete;

  // Starts converting the video in the background.
  void PrepareVideo(const std::wstring& videoFilePath) override;

  // Converts the video to "<path>.swf" (or takes the conversion PrepareVideo started) and
  // returns that path. A media conversion error becomes libvideotoswf::CVideoToSwfException (a
  // std::runtime_error) with its message and the video's path, any other failure
  // std::runtime_error "unknown exception during video to swf converting"; the end event
  // follows only success. What the listener throws leaves as itself and stops the conversions.
  std::wstring ProcessVideo(const std::wstring& videoFilePath) override;

private:
  struct Conversion {
    std::wstring source;
    std::vector<double> progress;  // as the encoder reported it
    bool done = false;
    std::exception_ptr error;
  };

  void OnProgress(double progress) override;
  void Convert(Conversion& conversion);
  void Work();
  void Stop();

  libmediaconv::IMediaEncoder* encoder_;
  IVideoProcessingListener* listener_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::shared_ptr<Conversion>> queue_;               // not begun, in order
  std::map<std::wstring, std::shared_ptr<Conversion>> byPath_;  // not yet reported
  std::shared_ptr<Conversion> current_;                          // the worker's
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace libLumbrel
