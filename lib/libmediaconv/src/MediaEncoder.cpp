/*
 * Runs media conversions by driving a local COM server and translating its results into this
 * library's exceptions. The constructor creates the server object and connects an event sink to
 * it. Setters and getters each make one server call, except for the output format, which is held
 * here until Convert sends it as a container and codec names. Progress travels from the server to
 * the sink, then to CExeImpl::OnProgress and the listeners, which run while the Convert call is
 * still in progress. An exception from a listener is parked in a member, the server is told to
 * cancel, and Convert raises the exception afterwards.
 */
#include "libmediaconv/MediaEncoder.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include <kmtutils/com.h>
#include <kmtutils/com_error.h>

#include "libmediaconv/MediaConverterServer.h"

namespace libmediaconv {

using localserver::CallResult;
using localserver::ObjectPtr;
using localserver::Value;

// Holds the server connection and all conversion state, so the public header needs neither the COM
// helpers nor the server's ids.
class CMediaEncoder::CExeImpl : public IMediaEncoder {
public:
  CExeImpl();
  ~CExeImpl() override;

  void RemoveListener(IMediaEncoderEventListener* listener) override;
  void AddListener(IMediaEncoderEventListener* listener) override;
  void Convert() override;
  void SetSourceFile(const std::wstring& path) override;
  void SetDestinationFile(const std::wstring& path) override;
  void SetAudioBitrate(unsigned value) override;
  void SetVideoBitrate(unsigned value) override;
  void SetVideoFrameRate(float value) override;
  void SetVideoSize(unsigned width, unsigned height) override;
  // Only stores the number, without a check or a server call; an unknown format shows up in
  // Convert.
  void SetOutputFormat(int format) override { output_format_ = format; }
  std::wstring GetSourceFile() override;
  std::wstring GetDestinationFile() override;
  std::uint16_t GetAudioBitrate() override;
  std::uint16_t GetVideoBitrate() override;
  float GetVideoFrameRate() override;
  std::uint16_t GetVideoWidth() override;
  std::uint16_t GetVideoHeight() override;
  int GetOutputFormat() override { return output_format_; }
  void Cancel() override;

private:
  class CMediaEncEvent;

  // One server call through IMediaConverter; a failing one raises kmtutils::com_error.
  Value Call(const char* method, std::vector<Value> args = {});
  // A set or get with its own failure text.
  Value CallOrThrow(const char* method, std::vector<Value> args, const wchar_t* failure);
  // Reads a 32-bit integer answer and keeps its low 16 bits; an answer of another kind raises the
  // same failure text as a failed call.
  std::uint16_t GetUnsigned16(const char* method, const wchar_t* failure);
  std::wstring GetText(const char* method, const wchar_t* failure);
  void OnProgress(double progress);

  // Not owned: a listener must stay alive until it is removed or the encoder is gone. The same
  // pointer may be in the list more than once.
  std::vector<IMediaEncoderEventListener*> listeners_;
  ObjectPtr converter_;
  // The same object as converter_ when it supports the control interface, otherwise null; Cancel
  // and OnProgress check for that.
  ObjectPtr control_;
  // Shared because the server can hold its own reference to the sink, which may then outlive this
  // object.
  std::shared_ptr<CMediaEncEvent> sink_;
  // The connection of the event sink; it keeps the cookie and whether the advise succeeded.
  std::unique_ptr<kmtutils::auto_advise> advise_;
  // -1 means that no format has been chosen, and Convert refuses it like any other unknown number.
  int output_format_ = -1;
  // The last destination the server accepted, kept for the SWF patch that follows a conversion.
  std::wstring destination_;
  // What a listener threw during the running conversion: the conversion is cancelled and
  // Convert raises it once the server has stopped.
  std::exception_ptr listener_error_;
};

// The sink of IMediaConverterEvents; the event map's one entry is DISPID 1, the progress.
class CMediaEncoder::CExeImpl::CMediaEncEvent : public localserver::IObject {
public:
  // The owner is a plain pointer, not a reference count, so the owner has to call Detach before it
  // dies.
  explicit CMediaEncEvent(CExeImpl* owner) : owner_(owner) {}

  bool Supports(const win32::IID& iid) const override { return iid == brosta::DIID_IMediaConverterEvents; }

  CallResult Invoke(const std::string& method, std::vector<Value> args) override
  {
    // Answers anything but a progress event with exactly one argument with an error code, so
    // args[0] below exists.
    if (method != brosta::kOnProgress || args.size() != 1) return CallResult::Error(win32::DISP_E_UNKNOWNNAME);
    // The share may arrive as a double or as a whole number, so an integer 1 is passed on as 1.0.
    double progress = 0;
    if (const auto* d = std::get_if<double>(&args[0]))
      progress = *d;
    else if (const auto* i = std::get_if<std::int32_t>(&args[0]))
      progress = *i;
    else
      return CallResult::Error(win32::DISP_E_TYPEMISMATCH);
    // After Detach a late event is still answered with success but reaches nobody.
    if (owner_) owner_->OnProgress(progress);
    return CallResult::Ok();
  }

  void Detach() { owner_ = nullptr; }

private:
  CExeImpl* owner_;
};

CMediaEncoder::CExeImpl::CExeImpl()
{
  // A local pointer keeps converter_ unset until both the result code and the object have been
  // checked.
  ObjectPtr converter;
  if (win32::FAILED(kmtutils::CreateLocalServerInstance(brosta::CLSID_MediaConverter, brosta::IID_IMediaConverter,
                                                        &converter, 1)) ||
      !converter)
    throw CMediaConvError(L"Cannot create MediaEncoder instance");
  converter_ = std::move(converter);
  // The control interface is optional and is asked for only here; without it conversions still run
  // but cannot be cancelled.
  if (converter_->Supports(brosta::IID_IMediaConverterControl)) control_ = converter_;
  sink_ = std::make_shared<CMediaEncEvent>(this);
  advise_ = std::make_unique<kmtutils::auto_advise>(converter_, sink_, brosta::DIID_IMediaConverterEvents);
}

CMediaEncoder::CExeImpl::~CExeImpl()
{
  // Disconnects first, so the server is told to drop the sink while the sink and the converter
  // still exist.
  advise_.reset();
  // A server that still holds the sink must not reach this object any more.
  sink_->Detach();
}

void CMediaEncoder::CExeImpl::RemoveListener(IMediaEncoderEventListener* listener)
{
  // Removes the first match only: a listener added twice still hears progress once after one
  // removal. An unknown pointer changes nothing.
  const auto found = std::find(listeners_.begin(), listeners_.end(), listener);
  if (found != listeners_.end()) listeners_.erase(found);
}

void CMediaEncoder::CExeImpl::AddListener(IMediaEncoderEventListener* listener) { listeners_.push_back(listener); }

Value CMediaEncoder::CExeImpl::Call(const char* method, std::vector<Value> args)
{
  return kmtutils::InvokeChecked(converter_, brosta::IID_IMediaConverter, method, std::move(args));
}

Value CMediaEncoder::CExeImpl::CallOrThrow(const char* method, std::vector<Value> args, const wchar_t* failure)
{
  // Replaces the server's error with the fixed text of the operation; the server's code and
  // description are dropped here.
  try {
    return Call(method, std::move(args));
  } catch (const kmtutils::com_error&) {
    throw CMediaConvError(failure);
  }
}

std::uint16_t CMediaEncoder::CExeImpl::GetUnsigned16(const char* method, const wchar_t* failure)
{
  const Value value = CallOrThrow(method, {}, failure);
  const auto* number = std::get_if<std::int32_t>(&value);
  if (!number) throw CMediaConvError(failure);
  // Keeps the low 16 bits: 65535 comes back unchanged, while 65536 would come back as 0.
  return static_cast<std::uint16_t>(*number);
}

std::wstring CMediaEncoder::CExeImpl::GetText(const char* method, const wchar_t* failure)
{
  const Value value = CallOrThrow(method, {}, failure);
  // A null text from the server counts as an empty path, not as a failure.
  if (std::holds_alternative<std::monostate>(value)) return {};
  const auto* text = std::get_if<std::wstring>(&value);
  if (!text) throw CMediaConvError(failure);
  return *text;
}

void CMediaEncoder::CExeImpl::SetSourceFile(const std::wstring& path)
{
  CallOrThrow(brosta::kPutSourceFile, {path}, L"Failed to set SorceFile Path");
}

void CMediaEncoder::CExeImpl::SetDestinationFile(const std::wstring& path)
{
  CallOrThrow(brosta::kPutDestinationFile, {path}, L"Failed to set DestinationFile Path");
  // Reached only if the server took the path; after a refusal the earlier destination stays in
  // force.
  destination_ = path;
}

void CMediaEncoder::CExeImpl::SetAudioBitrate(unsigned value)
{
  // Cut to 16 bits first, then widened to the integer type a Value carries: 96 is sent as 96,
  // 70000 as 4464.
  CallOrThrow(brosta::kPutAudioBitrate, {static_cast<std::int32_t>(static_cast<std::uint16_t>(value))},
              L"Failed to set Audio Bitrate");
}

void CMediaEncoder::CExeImpl::SetVideoBitrate(unsigned value)
{
  CallOrThrow(brosta::kPutVideoBitrate, {static_cast<std::int32_t>(static_cast<std::uint16_t>(value))},
              L"Failed to set Video Bitrate");
}

void CMediaEncoder::CExeImpl::SetVideoFrameRate(float value)
{
  CallOrThrow(brosta::kPutVideoFrameRate, {static_cast<double>(value)}, L"Failed to set Video Framerate");
}

void CMediaEncoder::CExeImpl::SetVideoSize(unsigned width, unsigned height)
{
  // No text of its own: the server's failure goes up as it is.
  Call(brosta::kPutVideoSize, {static_cast<std::int32_t>(static_cast<std::uint16_t>(width)),
                               static_cast<std::int32_t>(static_cast<std::uint16_t>(height))});
}

std::wstring CMediaEncoder::CExeImpl::GetSourceFile()
{
  return GetText(brosta::kGetSourceFile, L"Failed to get SourceFile Path");
}

std::wstring CMediaEncoder::CExeImpl::GetDestinationFile()
{
  return GetText(brosta::kGetDestinationFile, L"Failed to get DestinationFile Path");
}

std::uint16_t CMediaEncoder::CExeImpl::GetAudioBitrate()
{
  return GetUnsigned16(brosta::kGetAudioBitrate, L"Failed to get Audio Bitrate");
}

std::uint16_t CMediaEncoder::CExeImpl::GetVideoBitrate()
{
  return GetUnsigned16(brosta::kGetVideoBitrate, L"Failed to get Video Bitrate");
}

float CMediaEncoder::CExeImpl::GetVideoFrameRate()
{
  const Value value = CallOrThrow(brosta::kGetVideoFrameRate, {}, L"Failed to get Video Framerate");
  // Accepts a whole number as well as a double, as the progress sink does.
  if (const auto* d = std::get_if<double>(&value)) return static_cast<float>(*d);
  if (const auto* i = std::get_if<std::int32_t>(&value)) return static_cast<float>(*i);
  throw CMediaConvError(L"Failed to get Video Framerate");
}

std::uint16_t CMediaEncoder::CExeImpl::GetVideoWidth()
{
  return GetUnsigned16(brosta::kGetVideoWidth, L"Failed to get Video Width");
}

std::uint16_t CMediaEncoder::CExeImpl::GetVideoHeight()
{
  return GetUnsigned16(brosta::kGetVideoHeight, L"Failed to get Video Height");
}

void CMediaEncoder::CExeImpl::Cancel()
{
  // Without the control interface this fails at once and makes no server call.
  if (!control_) throw CMediaConvError(L"Failed to cancel conversion");
  // A failure reported by the server leaves as kmtutils::com_error, unlike the missing interface
  // above.
  kmtutils::InvokeChecked(control_, brosta::IID_IMediaConverterControl, brosta::kCancel);
}

void CMediaEncoder::CExeImpl::OnProgress(double progress)
{
  // After one listener has thrown, events that arrive before the server stops are ignored, so the
  // first exception is the one kept.
  if (listener_error_) return;
  // The list must not change during this loop, because it holds iterators into the vector.
  for (IMediaEncoderEventListener* listener : listeners_) {
    try {
      listener->OnProgress(progress);
    } catch (...) {
      // An exception cannot travel back through the server: stop the conversion and raise it
      // from Convert once the server has let go.
      listener_error_ = std::current_exception();
      // Invoked directly and the result ignored, since a failing cancel must not raise a second
      // error inside the server's callback.
      if (control_) control_->Invoke(brosta::kCancel, {});
      return;
    }
  }
}

void CMediaEncoder::CExeImpl::Convert()
{
  const wchar_t* container = nullptr;
  const wchar_t* video_codec = nullptr;
  const wchar_t* audio_codec = nullptr;
  // Picks the container and codecs before the server is touched. The sound formats leave
  // video_codec null, which the calls below test.
  switch (output_format_) {
  case kFormatSwf: container = L"swf", video_codec = L"flv", audio_codec = L"libmp3lame"; break;
  case kFormatFlv: container = L"flv", video_codec = L"flv", audio_codec = L"libmp3lame"; break;
  case kFormatMp3: container = L"mp3", audio_codec = L"libmp3lame"; break;
  case kFormatWav: container = L"wav", audio_codec = L"pcm_s16le"; break;
  default: throw CMediaConvError(L"Unknown media output format");
  }
  // Forgets an exception left from earlier; while one is set, OnProgress would pass nothing on.
  listener_error_ = nullptr;
  try {
    if (!video_codec) Call(brosta::kPutVideoEnabled, {false});
    Call(brosta::kPutFormat, {std::wstring(container)});
    Call(brosta::kPutVideoCodec, {video_codec ? Value(std::wstring(video_codec)) : Value()});
    Call(brosta::kPutAudioCodec, {std::wstring(audio_codec)});
    Call(brosta::kConvert);
    // Covers a server that finishes successfully despite the cancel. The exchange empties the
    // member before the throw, and the patch below is skipped.
    if (listener_error_) std::rethrow_exception(std::exchange(listener_error_, nullptr));
    PatchSwfVideoHeader(destination_, output_format_);
  } catch (const kmtutils::com_error& error) {
    // A listener's own exception wins over the failure its cancel caused.
    if (listener_error_) std::rethrow_exception(std::exchange(listener_error_, nullptr));
    const std::wstring message = L"Media Converter reported an error: " + error.Description();
    // The one code that gets its own exception class, so callers can tell an unwritable output
    // file from other failures.
    if (error.Error() == brosta::E_CANT_ACCESS_FILE) throw CMediaConvErrorWriteOutputFile(message);
    throw CMediaConvError(message);
  }
}

// CMediaEncoder forwards every call to its implementation.
CMediaEncoder::CMediaEncoder() : impl_(new CExeImpl) {}
// The implementation has this one owner, as copying is deleted; deleting it also ends the event
// connection.
CMediaEncoder::~CMediaEncoder() { delete impl_; }
void CMediaEncoder::RemoveListener(IMediaEncoderEventListener* listener) { impl_->RemoveListener(listener); }
void CMediaEncoder::AddListener(IMediaEncoderEventListener* listener) { impl_->AddListener(listener); }
void CMediaEncoder::Convert() { impl_->Convert(); }
void CMediaEncoder::SetSourceFile(const std::wstring& path) { impl_->SetSourceFile(path); }
void CMediaEncoder::SetDestinationFile(const std::wstring& path) { impl_->SetDestinationFile(path); }
void CMediaEncoder::SetAudioBitrate(unsigned value) { impl_->SetAudioBitrate(value); }
void CMediaEncoder::SetVideoBitrate(unsigned value) { impl_->SetVideoBitrate(value); }
void CMediaEncoder::SetVideoFrameRate(float value) { impl_->SetVideoFrameRate(value); }
void CMediaEncoder::SetVideoSize(unsigned width, unsigned height) { impl_->SetVideoSize(width, height); }
void CMediaEncoder::SetOutputFormat(int format) { impl_->SetOutputFormat(format); }
std::wstring CMediaEncoder::GetSourceFile() { return impl_->GetSourceFile(); }
std::wstring CMediaEncoder::GetDestinationFile() { return impl_->GetDestinationFile(); }
std::uint16_t CMediaEncoder::GetAudioBitrate() { return impl_->GetAudioBitrate(); }
std::uint16_t CMediaEncoder::GetVideoBitrate() { return impl_->GetVideoBitrate(); }
float CMediaEncoder::GetVideoFrameRate() { return impl_->GetVideoFrameRate(); }
std::uint16_t CMediaEncoder::GetVideoWidth() { return impl_->GetVideoWidth(); }
std::uint16_t CMediaEncoder::GetVideoHeight() { return impl_->GetVideoHeight(); }
int CMediaEncoder::GetOutputFormat() { return impl_->GetOutputFormat(); }
void CMediaEncoder::Cancel() { impl_->Cancel(); }

}  // namespace libmediaconv
