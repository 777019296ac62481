/*
 * Converts videos to SWF on one worker thread, so that PrepareVideo returns at once and
 * ProcessVideo can wait for the result later. A request is one shared Conversion, held in queue_
 * for the worker and in byPath_ for the waiting caller. The encoder reports to OnProgress, which
 * stores the values, and ProcessVideo passes them to the listener on its own caller's thread.
 * mutex_ guards the lists, stopping_, the current conversion and its progress and done flag;
 * changed_ wakes the waiting threads.
 */
#include "libLumbrel/video_asset_processor.h"

#include <stdexcept>

#include "libLumbrel/build_listeners.h"
#include "libLumbrel/video_to_swf_exception.h"
#include "libmediaconv/MediaConvError.h"

namespace libLumbrel {

namespace {

// What the encoder hears from the processor when the conversion is to stop: the encoder
// cancels the server's conversion and raises this from Convert.
struct CStopped {};

}  // namespace

CSWFVideoAssetProcessor::CSWFVideoAssetProcessor(libmediaconv::IMediaEncoder& encoder,
                                                 IVideoProcessingListener* listener)
    : encoder_(&encoder), listener_(listener)
{
  // The encoder is borrowed and must outlive this object, whose destructor still calls it.
  encoder_->AddListener(this);
}

CSWFVideoAssetProcessor::~CSWFVideoAssetProcessor()
{
  // The worker is joined before the listener is removed, because a running conversion is stopped
  // through OnProgress.
  Stop();
  encoder_->RemoveListener(this);
}

void CSWFVideoAssetProcessor::Stop()
{
  {
    const std::lock_guard lock(mutex_);
    // The flag ends an idle worker's wait and makes the next OnProgress throw. A conversion that
    // reports no progress runs to its end before the join returns.
    stopping_ = true;
    queue_.clear();
  }
  changed_.notify_all();
  // Joined without the mutex: the worker takes it again to finish, so holding it here would
  // deadlock.
  if (worker_.joinable()) worker_.join();
  const std::lock_guard lock(mutex_);
  // What was asked for is dropped; the processor can start over.
  byPath_.clear();
  stopping_ = false;
}

void CSWFVideoAssetProcessor::PrepareVideo(const std::wstring& videoFilePath)
{
  auto conversion = std::make_shared<Conversion>();
  conversion->source = videoFilePath;
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) return;
    queue_.push_back(conversion);
    byPath_[videoFilePath] = conversion;
    // Started with the first request, and again after Stop, whose join leaves the thread not
    // joinable.
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
  }
  changed_.notify_all();
}

void CSWFVideoAssetProcessor::Work()
{
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    const std::shared_ptr<Conversion> conversion = queue_.front();
    queue_.erase(queue_.begin());
    current_ = conversion;
    // Unlocked while converting, since OnProgress takes the same mutex and PrepareVideo must be
    // able to queue more.
    lock.unlock();
    Convert(*conversion);
    lock.lock();
    // Set only after Convert has returned and under the lock, so whoever sees it may read error
    // without the lock.
    conversion->done = true;
    current_ = nullptr;
    changed_.notify_all();
  }
}

void CSWFVideoAssetProcessor::Convert(Conversion& conversion)
{
  try {
    encoder_->SetSourceFile(conversion.source);
    encoder_->SetDestinationFile(conversion.source + L".swf");
    encoder_->SetOutputFormat(libmediaconv::kFormatSwf);
    encoder_->Convert();
  } catch (...) {
    // An exception that left the thread's function would end the program; it is kept for
    // ProcessVideo to raise.
    conversion.error = std::current_exception();
  }
}

void CSWFVideoAssetProcessor::OnProgress(double progress)
{
  const std::lock_guard lock(mutex_);
  if (stopping_) throw CStopped();
  if (!current_) return;
  current_->progress.push_back(progress);
  changed_.notify_all();
}

std::wstring CSWFVideoAssetProcessor::ProcessVideo(const std::wstring& videoFilePath)
{
  if (listener_) listener_->OnConvertQuizVideoStart();
  std::shared_ptr<Conversion> conversion;
  {
    const std::lock_guard lock(mutex_);
    const auto found = byPath_.find(videoFilePath);
    if (found != byPath_.end()) conversion = found->second;
  }
  if (!conversion) {
    PrepareVideo(videoFilePath);
    const std::lock_guard lock(mutex_);
    conversion = byPath_.at(videoFilePath);
  }
  std::size_t heard = 0;
  for (;;) {
    std::vector<double> progress;
    bool done = false;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return conversion->done || conversion->progress.size() > heard; });
      progress.assign(conversion->progress.begin() + static_cast<std::ptrdiff_t>(heard), conversion->progress.end());
      // Counts the values already taken: with heard at 1 and three stored, the last two are
      // delivered and heard becomes 3.
      heard = conversion->progress.size();
      done = conversion->done;
      // Forgotten once done, so a later call for the same path converts again.
      if (done) byPath_.erase(videoFilePath);
    }
    // The listener is called without the mutex, so a slow one does not hold up the worker.
    try {
      for (const double share : progress)
        if (listener_) listener_->OnConvertQuizVideoProgress(share);
    } catch (...) {
      // The publisher's cancel: nothing more converts.
      Stop();
      throw;
    }
    if (done) break;
  }
  if (conversion->error) {
    try {
      std::rethrow_exception(conversion->error);
    } catch (const libmediaconv::CMediaConvError& e) {
      // what() is the message; the file is named apart, for the author's error box.
      throw libvideotoswf::CVideoToSwfException(e.message(), videoFilePath);
    } catch (...) {
      throw std::runtime_error("unknown exception during video to swf converting");
    }
  }
  if (listener_) listener_->OnConvertQuizVideoEnd();
  return videoFilePath + L".swf";
}

}  // namespace libLumbrel
