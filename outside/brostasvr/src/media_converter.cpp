/*
 * Serves the media converter to clients: calls arrive by method name, fill a settings record, and
 * Convert runs ffmpeg on a copy of it. The output goes to a temporary file that replaces the
 * destination after success. One mutex guards the settings and the marker of the running
 * conversion, but it is released while ffmpeg works, so that a cancel or a disconnect can get
 * through. Progress travels back to the client as events, and failures as error results with a
 * description.
 */
#include "brostasvr/media_converter.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>

#include <ffmpeg_runner/ffmpeg_runner.h>
#include <kmtutils/unicode.h>
#include <libmediaconv/MediaConverterServer.h>
#include <localserver/activation.h>

namespace brostasvr {

namespace {

namespace brosta = libmediaconv::brosta;
using localserver::CallResult;
using localserver::Value;

constexpr win32::IID kIUnknown = win32::MakeGuid("{00000000-0000-0000-C000-000000000046}");
constexpr win32::IID kIDispatch = win32::MakeGuid("{00020400-0000-0000-C000-000000000046}");

// A conversion that runs longer than this is stopped: ffmpeg hanging on a broken file must
// not hold the publish run for ever.
constexpr auto kTimeLimit = std::chrono::hours(1);

// Gives null unless there is exactly one argument and it is a string, so a put with the wrong type
// is not taken for a text property.
const std::wstring* Text(const std::vector<Value>& args)
{
  return args.size() == 1 ? std::get_if<std::wstring>(&args[0]) : nullptr;
}

// Refuses what the 16-bit settings cannot hold: 65535 passes, while 65536, which a plain cast
// would turn into 0, and -1 give no value.
std::optional<std::uint16_t> Unsigned16(const Value& value)
{
  const auto* number = std::get_if<std::int32_t>(&value);
  if (!number || *number < 0 || *number > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(*number);
}

CallResult Failure(win32::HRESULT hr, const std::wstring& description)
{
  return CallResult::Error(hr, description, L"BrostaSvr.MediaConverter", brosta::IID_IMediaConverter);
}

// The output is written to a fresh file beside the destination and renamed over it only when
// ffmpeg succeeded, so a failed or cancelled conversion leaves the destination as it was.
class CPendingOutput {
public:
  // For "/out/a.swf" the pattern is "/out/.a.swf.XXXXXX". The file has to be in the destination's
  // own folder because rename does not work across file systems. If it cannot be created, path_
  // stays empty and ok() is false.
  explicit CPendingOutput(const std::string& destination)
  {
    const auto slash = destination.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : destination.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? destination : destination.substr(slash + 1);
    std::string pattern = (slash == std::string::npos ? std::string() : folder) + "." + name + ".XXXXXX";
    // mkostemp creates the file with mode 0600, which the rename would carry over to the
    // destination; the fchmod below lets others read it. The descriptor is closed at once, since
    // ffmpeg opens the file by name.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return;
    ::fchmod(fd, 0644);
    ::close(fd);
    path_ = pattern;
  }
  // Removes the temporary file on each path that did not commit it.
  ~CPendingOutput()
  {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  // A copy would unlink the same file a second time, perhaps while the other object still needs
  // it.
  CPendingOutput(const CPendingOutput&) = delete;
  CPendingOutput& operator=(const CPendingOutput&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  // Clearing path_ after the rename tells the destructor that nothing is left to remove. If the
  // rename fails, path_ stays set and the temporary file is still cleaned up.
  bool CommitTo(const std::string& destination)
  {
    if (::rename(path_.c_str(), destination.c_str()) != 0) return false;
    path_.clear();
    return true;
  }

private:
  std::string path_;
};

class CMediaConverter : public localserver::IObject {
public:
  bool Supports(const win32::IID& iid) const override
  {
    return iid == brosta::IID_IMediaConverter || iid == brosta::IID_IMediaConverterControl || iid == kIUnknown ||
           iid == kIDispatch;
  }

  CallResult Invoke(const std::string& method, std::vector<Value> args) override
  {
    CallResult result;
    // Calls that belong to the event connections are handled first, without taking mutex_.
    if (points_.Handle(method, args, result)) return result;
    // Convert and Cancel lock mutex_ themselves, so they have to be dispatched before the lock
    // below; std::mutex cannot be locked twice by one thread.
    if (method == brosta::kConvert) return Convert();
    if (method == brosta::kCancel) return Cancel();
    std::lock_guard lock(mutex_);
    if (method == brosta::kGetSourceFile) return CallResult::Ok(settings_.source);
    if (method == brosta::kGetDestinationFile) return CallResult::Ok(settings_.destination);
    if (method == brosta::kGetVideoBitrate) return CallResult::Ok(std::int32_t{settings_.video_bitrate});
    if (method == brosta::kGetAudioBitrate) return CallResult::Ok(std::int32_t{settings_.audio_bitrate});
    if (method == brosta::kGetVideoFrameRate) return CallResult::Ok(settings_.frame_rate);
    if (method == brosta::kGetVideoWidth) return CallResult::Ok(std::int32_t{settings_.width});
    if (method == brosta::kGetVideoHeight) return CallResult::Ok(std::int32_t{settings_.height});
    if (const auto* text = Text(args)) {
      if (method == brosta::kPutSourceFile) return Set(settings_.source, *text);
      if (method == brosta::kPutDestinationFile) return Set(settings_.destination, *text);
      if (method == brosta::kPutFormat) return Set(settings_.container, *text);
      if (method == brosta::kPutVideoCodec) return Set(settings_.video_codec, *text);
      if (method == brosta::kPutAudioCodec) return Set(settings_.audio_codec, *text);
    }
    // An empty value instead of a string means no video codec, which makes the conversion sound
    // only.
    if (method == brosta::kPutVideoCodec && args.size() == 1 && std::holds_alternative<std::monostate>(args[0])) {
      settings_.video_codec.reset();
      return CallResult::Ok();
    }
    if (method == brosta::kPutVideoEnabled && args.size() == 1 && std::holds_alternative<bool>(args[0])) {
      settings_.video_enabled = std::get<bool>(args[0]);
      return CallResult::Ok();
    }
    if ((method == brosta::kPutVideoBitrate || method == brosta::kPutAudioBitrate) && args.size() == 1) {
      const auto value = Unsigned16(args[0]);
      if (!value) return Failure(win32::E_INVALIDARG, L"The bitrate is out of range.");
      (method == brosta::kPutVideoBitrate ? settings_.video_bitrate : settings_.audio_bitrate) = *value;
      return CallResult::Ok();
    }
    if (method == brosta::kPutVideoFrameRate && args.size() == 1) {
      const auto* rate = std::get_if<double>(&args[0]);
      // The isfinite test is needed for NaN, which would pass both range comparisons.
      if (!rate || !std::isfinite(*rate) || *rate < 0 || *rate > 1000)
        return Failure(win32::E_INVALIDARG, L"The frame rate is out of range.");
      settings_.frame_rate = *rate;
      return CallResult::Ok();
    }
    if (method == brosta::kPutVideoSize && args.size() == 2) {
      const auto width = Unsigned16(args[0]);
      const auto height = Unsigned16(args[1]);
      // Both values are checked before either is stored, so a bad height does not leave a new
      // width beside the old height.
      if (!width || !height) return Failure(win32::E_INVALIDARG, L"The video size is out of range.");
      settings_.width = *width;
      settings_.height = *height;
      return CallResult::Ok();
    }
    // Also reached by a known put method whose arguments have the wrong number or type, unless its
    // own branch reported them.
    return CallResult::Error(win32::DISP_E_UNKNOWNNAME, L"Unknown method");
  }

  // Stops a running conversion when its client has gone; with none running this does nothing.
  void Disconnected() override { Cancel(); }

private:
  // Serves both the plain strings and the optional video codec. The caller must hold mutex_.
  template <typename T>
  static CallResult Set(T& field, const std::wstring& value)
  {
    field = value;
    return CallResult::Ok();
  }

  // Only signals; the waiting Convert call then reports the abort. A cancel while idle is not
  // remembered, because each conversion gets its own CCancel.
  CallResult Cancel()
  {
    std::lock_guard lock(mutex_);
    if (running_) running_->Cancel();
    return CallResult::Ok();
  }

  // Blocks until the conversion ends. It claims running_ under the lock, so a second call
  // meanwhile fails, and it works on a copy, so properties set during the run count for the next
  // one.
  CallResult Convert()
  {
    CConversionSettings settings;
    auto cancel = std::make_shared<ffmpeg_runner::CCancel>();
    {
      std::lock_guard lock(mutex_);
      if (running_) return Failure(win32::E_UNEXPECTED, L"A conversion is already running.");
      settings = settings_;
      // The picture flag holds for one conversion.
      settings_.video_enabled = true;
      running_ = cancel;
    }
    // Runs without mutex_; holding it would make Cancel wait until ffmpeg had finished.
    CallResult result = Run(settings, *cancel);
    std::lock_guard lock(mutex_);
    running_.reset();
    return result;
  }

  CallResult Run(const CConversionSettings& settings, const ffmpeg_runner::CCancel& cancel)
  {
    if (settings.destination.empty()) return Failure(win32::E_INVALIDARG, L"No destination file was set.");
    const std::string destination = kmtutils::EncodeUtf8(settings.destination);
    // Created before the arguments because they need its path. Each early return below deletes the
    // file again through the destructor.
    CPendingOutput output(destination);
    if (!output.ok())
      return Failure(brosta::E_CANT_ACCESS_FILE, L"Cannot write the output file \"" + settings.destination + L"\".");
    CArguments built = BuildArguments(settings, ffmpeg_runner::FileArgument(output.path()));
    if (!built.error.empty()) return Failure(win32::E_INVALIDARG, built.error);

    ffmpeg_runner::Job job;
    job.arguments = std::move(built.arguments);
    job.time_limit = kTimeLimit;
    // A bare pointer is enough, since Convert keeps the object alive until Run has returned.
    job.cancel = &cancel;
    // Progress without a known fraction is not reported.
    job.on_progress = [this](const ffmpeg_runner::Progress& progress) {
      if (const auto fraction = progress.Fraction())
        points_.Fire(brosta::DIID_IMediaConverterEvents, brosta::kOnProgress, {*fraction});
    };
    const ffmpeg_runner::Result ran = ffmpeg_runner::Run(job);
    switch (ran.outcome) {
    case ffmpeg_runner::Outcome::Cancelled:
      return Failure(win32::E_ABORT, L"The conversion was cancelled.");
    case ffmpeg_runner::Outcome::TimedOut:
      return Failure(win32::E_FAIL, L"The conversion did not end within an hour.");
    case ffmpeg_runner::Outcome::NotStarted:
      return Failure(win32::E_FAIL, kmtutils::DecodeUtf8(ran.last_error_line));
    // Exited covers failing exits too, so the result is still checked below.
    case ffmpeg_runner::Outcome::Exited:
      break;
    }
    // ffmpeg's own last error line is preferred; if it is empty, the signal or the exit code is
    // named.
    if (!ran.Succeeded()) {
      std::wstring line = kmtutils::DecodeUtf8(ran.last_error_line);
      if (line.empty())
        line = ran.signal ? L"ffmpeg was ended by signal " + std::to_wstring(ran.signal) + L"."
                          : L"ffmpeg ended with exit code " + std::to_wstring(ran.exit_code) + L".";
      return Failure(win32::E_FAIL, line);
    }
    // Only here does the destination change, after ffmpeg has succeeded.
    if (!output.CommitTo(destination))
      return Failure(brosta::E_CANT_ACCESS_FILE, L"Cannot write the output file \"" + settings.destination + L"\".");
    return CallResult::Ok();
  }

  // Guards settings_ and running_, but not points_, which is used without it.
  std::mutex mutex_;
  CConversionSettings settings_;
  // Null while idle, so it also serves as the busy flag.
  std::shared_ptr<ffmpeg_runner::CCancel> running_;
  localserver::CConnectionPoints points_{{brosta::DIID_IMediaConverterEvents}};
};

// The server's second class: the start-up check only creates it.
class CClass2 : public localserver::IObject {
public:
  bool Supports(const win32::IID& iid) const override
  {
    return iid == brosta::IID_IClass2 || iid == kIUnknown || iid == kIDispatch;
  }
  CallResult Invoke(const std::string&, std::vector<Value>) override
  {
    return CallResult::Error(win32::DISP_E_UNKNOWNNAME, L"Unknown method");
  }
};

}  // namespace

// Each activation gets a new object, so settings are not shared between converters. The program
// calls this before RunServer.
void RegisterClassObjects()
{
  localserver::RegisterClassObject(brosta::CLSID_MediaConverter, [] { return std::make_shared<CMediaConverter>(); },
                                   win32::CLSCTX_LOCAL_SERVER);
  localserver::RegisterClassObject(brosta::CLSID_Class2, [] { return std::make_shared<CClass2>(); },
                                   win32::CLSCTX_LOCAL_SERVER);
}

}  // namespace brostasvr
