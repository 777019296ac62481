#include "libLumbrel/video_asset_processor.h"

#include <stdexcept>

#include "libLumbrel/build_listeners.h"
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
    // what() is the message in the ANSI code page.
    throw std::runtime_error(e.what());
  } catch (...) {
    throw std::runtime_error("unknown exception during video to swf converting");
  }
  if (listener_) listener_->OnConvertQuizVideoEnd();
  return destination;
}

}  // namespace libLumbrel
