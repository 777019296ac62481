#pragma once
// Turns a quiz video into a SWF movie through the media conversion client.

#include <string>

#include "libLumbrel/publishing_interfaces.h"

namespace libmediaconv {
class IMediaEncoder;
}  // namespace libmediaconv

namespace libLumbrel {

class IVideoProcessingListener;

class CSWFVideoAssetProcessor : public IVideoAssetProcessor {
public:
  // Neither is owned. The publishing quiz configures the encoder (bitrates, frame rate, its
  // progress listener) before the run; the listener may be null.
  CSWFVideoAssetProcessor(libmediaconv::IMediaEncoder& encoder, IVideoProcessingListener* listener)
      : encoder_(&encoder), listener_(listener)
  {
  }

  // Converts the video to "<path>.swf" and returns that path. A media conversion error becomes
  // libvideotoswf::CVideoToSwfException (a std::runtime_error) with its message and the
  // video's path, any other failure std::runtime_error
  // "unknown exception during video to swf converting"; the end event follows only success.
  std::wstring ProcessVideo(const std::wstring& videoFilePath) override;

private:
  libmediaconv::IMediaEncoder* encoder_;
  IVideoProcessingListener* listener_;
};

}  // namespace libLumbrel
