#include "libLumbrel/video_asset_processor.h"

#include <stdexcept>

#include "libLumbrel/build_listeners.h"
#include "libLumbrel/video_to_swf_exception.h"
#include "libmediaconv/MediaConvError.h"
#include "libmediaconv/MediaEncoder.h"

namespace libLumbrel {

std::wstring CSWFVideoAssetProcessor::ProcessVideo(const std::wstring& videoFilePath)
{
  const std::wstring destination = videoFilePath + L".swf";
  if (listener_) listener_->OnConvertQuizVideoStart();
  try {
    encoder_->SetSourceFile(videoFilePath);
    encoder_->SetDestinationFile(destination);
    encoder_->SetOutputFormat(libmediaconv::kFormatSwf);
    encoder_->Convert();
  } catch (const libmediaconv::CMediaConvError& e) {
    // what() is the message; the file is named apart, for the author's error box.
    throw libvideotoswf::CVideoToSwfException(e.message(), videoFilePath);
  } catch (...) {
    throw std::runtime_error("unknown exception during video to swf converting");
  }
  if (listener_) listener_->OnConvertQuizVideoEnd();
  return destination;
}

}  // namespace libLumbrel
