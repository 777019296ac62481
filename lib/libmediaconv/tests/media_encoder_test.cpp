// The media encoder against a scripted in-process server: the calls it makes, its texts, its
// listeners and its cancel.
#include "libmediaconv/MediaEncoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>

#include <kmtutils/com.h>
#include <kmtutils/com_error.h>

#include "libmediaconv/MediaConverterServer.h"
#include "swf_fixture.h"
#include "testsupport/scratch_folder.h"

namespace libmediaconv {
namespace {

namespace brosta = libmediaconv::brosta;
using localserver::CallResult;
using localserver::ObjectPtr;
using localserver::Value;

// Turns an argument into the text the call log holds, so a test can compare whole calls as
// strings. Doubles print with six decimals, so 12.5 becomes "12.500000".
std::string Render(const Value& value)
{
  // Null is written out, so a deliberately empty argument such as put_VideoCodec(null) differs
  // from an empty string.
  if (std::holds_alternative<std::monostate>(value)) return "null";
  if (const auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&value)) return std::to_string(*d);
  if (const auto* s = std::get_if<std::wstring>(&value)) return kmtutils::EncodeUtf8(*s);
  return "?";
}

// A scripted BrostaSvr: records every call as "method(arg,arg)", fails the methods it is told
// to, answers gets from a table and fires progress during Convert.
class CFakeConverter : public localserver::IObject {
public:
  bool Supports(const win32::IID& iid) const override
  {
    // Clearing offers_control hides only the control interface, which leaves an encoder built
    // afterwards without a way to cancel.
    return iid == brosta::IID_IMediaConverter || (offers_control && iid == brosta::IID_IMediaConverterControl);
  }

  CallResult Invoke(const std::string& method, std::vector<Value> args) override
  {
    // Advise and Unadvise are handled before the log, so the expected call lists hold only
    // conversion calls and not the connection set up by the constructor.
    if (method == "Advise") {
      if (!advise_succeeds) return CallResult::Error(localserver::CONNECT_E_NOCONNECTION);
      sink = std::get<ObjectPtr>(args.at(1));
      // The cookie is an arbitrary number that the encoder has to hand back on Unadvise.
      return CallResult::Ok(std::int32_t{42});
    }
    if (method == "Unadvise") {
      unadvised_cookie = std::get<std::int32_t>(args.at(1));
      sink.reset();
      return CallResult::Ok();
    }
    std::string call = method + "(";
    // Joins the arguments with commas and no spaces, for example "put_VideoSize(320,240)".
    for (std::size_t i = 0; i < args.size(); ++i) call += (i ? "," : "") + Render(args[i]);
    calls.push_back(call + ")");
    // Looked up after the call is logged, so a call that is told to fail still appears in calls.
    if (const auto failure = failures.find(method); failure != failures.end()) return failure->second;
    if (method == brosta::kConvert) {
      for (double p : progress) {
        // Runs the listeners synchronously inside Convert; a cancel they cause has therefore set
        // the flag by the next line.
        if (sink) sink->Notify(brosta::kOnProgress, {p});
        // Checked after each event, so the events after a cancel are never sent and Convert ends
        // as an aborted call.
        if (cancelled) return CallResult::Error(win32::E_ABORT, L"The conversion was cancelled.");
      }
      if (on_convert) on_convert();
      return CallResult::Ok();
    }
    if (method == brosta::kCancel) cancelled = true;
    // A method without an entry succeeds with no value, which is enough for the puts and reads as
    // empty text in the path gets.
    if (const auto answer = answers.find(method); answer != answers.end()) return CallResult::Ok(answer->second);
    return CallResult::Ok();
  }

  bool offers_control = true;
  bool advise_succeeds = true;
  ObjectPtr sink;
  // Stays 0 until Unadvise arrives, so a test can tell that the disconnect took place.
  std::int32_t unadvised_cookie = 0;
  std::vector<std::string> calls;
  std::map<std::string, CallResult> failures;
  // The numeric gets need an entry, because the encoder treats a missing number as a failure.
  std::map<std::string, Value> answers{{brosta::kGetAudioBitrate, std::int32_t{0}},
                                      {brosta::kGetVideoBitrate, std::int32_t{0}},
                                      {brosta::kGetVideoFrameRate, 0.0},
                                      {brosta::kGetVideoWidth, std::int32_t{0}},
                                      {brosta::kGetVideoHeight, std::int32_t{0}}};
  std::vector<double> progress;
  std::function<void()> on_convert;
  // Stays set until a test clears it; a later Convert with progress events would otherwise abort
  // after the first one.
  bool cancelled = false;
};

// Writes "name:progress" into a log shared by several listeners, which shows their order as well
// as their values.
class CRecordingListener : public IMediaEncoderEventListener {
public:
  CRecordingListener(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  void OnProgress(double progress) override { log_.push_back(name_ + ":" + std::to_string(progress)); }

private:
  std::string name_;
  // A reference, so the log has to outlive the listener.
  std::vector<std::string>& log_;
};

// Routes server creation to the fake for the length of one test and notes what was asked for.
class MediaEncoderTest : public testing::Test {
protected:
  std::shared_ptr<CFakeConverter> server_ = std::make_shared<CFakeConverter>();
  std::vector<std::string> requests_;
  // Declared last and so destroyed first: the callback uses server_ and requests_, which must
  // still exist while it is installed.
  kmtutils::ScopedActivator activator_{[this](const win32::CLSID& clsid, win32::DWORD clsctx, const win32::IID& iid,
                                              ObjectPtr& object) {
    // One entry per creation: class id, interface id and context flags, separated by spaces.
    requests_.push_back(kmtutils::EncodeUtf8(win32::GuidToWText(clsid)) + " " + kmtutils::EncodeUtf8(win32::GuidToWText(iid)) + " " + std::to_string(clsctx));
    object = server_;
    return win32::S_OK;
  }};
};

// One output format and the exact server calls, in order, that Convert has to make for it.
struct FormatCase {
  int format;
  std::vector<std::string> calls;
};

// Found by GoogleTest through argument-dependent lookup; it prints the format number in failure
// messages.
void PrintTo(const FormatCase& c, std::ostream* out) { *out << "format " << c.format; }

class MediaEncoderFormats : public MediaEncoderTest, public testing::WithParamInterface<FormatCase> {};

// Compares the whole log, so an extra, missing or reordered call fails the test too.
TEST_P(MediaEncoderFormats, ConvertPutsContainerAndCodecsThenStarts)
{
  CMediaEncoder encoder;
  encoder.SetOutputFormat(GetParam().format);
  EXPECT_EQ(encoder.GetOutputFormat(), GetParam().format);
  EXPECT_TRUE(server_->calls.empty()) << "the format reaches the server only with Convert";
  encoder.Convert();
  EXPECT_EQ(server_->calls, GetParam().calls);
}

// The numbers are written out instead of the enum names, which also pins the values of the
// constants. The sound formats 2 and 3 switch video off first and send a null video codec.
INSTANTIATE_TEST_SUITE_P(
    Formats, MediaEncoderFormats,
    testing::Values(
        FormatCase{0, {"put_Format(swf)", "put_VideoCodec(flv)", "put_AudioCodec(libmp3lame)", "Convert()"}},
        FormatCase{1, {"put_Format(flv)", "put_VideoCodec(flv)", "put_AudioCodec(libmp3lame)", "Convert()"}},
        FormatCase{2, {"put_VideoEnabled(false)", "put_Format(mp3)", "put_VideoCodec(null)",
                       "put_AudioCodec(libmp3lame)", "Convert()"}},
        FormatCase{3, {"put_VideoEnabled(false)", "put_Format(wav)", "put_VideoCodec(null)",
                       "put_AudioCodec(pcm_s16le)", "Convert()"}}));

// Covers the number just past the last format and -1, the value a new encoder starts with.
TEST_F(MediaEncoderTest, UnknownFormatsAreRefusedBeforeAnyServerCall)
{
  CMediaEncoder encoder;
  for (int format : {4, -1}) {
    encoder.SetOutputFormat(format);
    try {
      encoder.Convert();
      ADD_FAILURE() << format;
    } catch (const CMediaConvError& error) {
      EXPECT_EQ(error.message(), L"Unknown media output format");
    }
  }
  // Neither attempt may leave a trace on the server, not even a first put.
  EXPECT_TRUE(server_->calls.empty());
}

// Checks the class, interface and context flags of the creation request, and that the event
// connection lasts as long as the encoder.
TEST_F(MediaEncoderTest, CreatesTheServerClassAsA32BitLocalServerAndAdvisesOnce)
{
  {
    CMediaEncoder encoder;
    const std::string expected = kmtutils::EncodeUtf8(win32::GuidToWText(brosta::CLSID_MediaConverter)) + " " +
                                 kmtutils::EncodeUtf8(win32::GuidToWText(brosta::IID_IMediaConverter)) + " " +
                                 std::to_string(win32::CLSCTX_LOCAL_SERVER | win32::CLSCTX_ACTIVATE_32_BIT_SERVER);
    // A list with exactly one entry also shows that the server is created only once.
    EXPECT_EQ(requests_, std::vector<std::string>{expected});
    EXPECT_NE(server_->sink, nullptr);
    EXPECT_TRUE(server_->sink->Supports(brosta::DIID_IMediaConverterEvents));
  }
  // Checked after the inner scope, because the encoder's destructor does the disconnecting.
  EXPECT_EQ(server_->unadvised_cookie, 42);
}

TEST_F(MediaEncoderTest, AServerThatCannotBeCreatedGivesItsText)
{
  // Installed on top of the fixture's activator, so creation fails in this test only.
  kmtutils::ScopedActivator failing([](const win32::CLSID&, win32::DWORD, const win32::IID&, ObjectPtr&) {
    return win32::REGDB_E_CLASSNOTREG;
  });
  try {
    CMediaEncoder encoder;
    ADD_FAILURE();
  } catch (const CMediaConvError& error) {
    EXPECT_EQ(error.message(), L"Cannot create MediaEncoder instance");
  }
}

// Each set or get: its one server call, and its own text when the server fails it (the
// server's description stays out).
struct OperationCase {
  // Doubles as the test name suffix, so it may hold only characters that are valid in a GoogleTest
  // name.
  const char* name;
  std::function<void(IMediaEncoder&)> run;
  std::string call;
  // The exact text the exception must carry, compared as a whole string.
  const wchar_t* failure;
};

void PrintTo(const OperationCase& c, std::ostream* out) { *out << c.name; }

class MediaEncoderOperations : public MediaEncoderTest, public testing::WithParamInterface<OperationCase> {};

// Runs the operation twice on one encoder: first to see its single call, then with that method
// failing.
TEST_P(MediaEncoderOperations, MakeOneCallAndNameTheirFailure)
{
  CMediaEncoder encoder;
  GetParam().run(encoder);
  EXPECT_EQ(server_->calls, std::vector<std::string>{GetParam().call});

  // Cuts the method name out of the expected call: "put_AudioBitrate(96)" gives
  // "put_AudioBitrate".
  const std::string method = GetParam().call.substr(0, GetParam().call.find('('));
  // The description is there to show that it does not leak: the message must equal the operation's
  // own text.
  server_->failures[method] = CallResult::Error(win32::E_FAIL, L"disk on fire");
  try {
    GetParam().run(encoder);
    ADD_FAILURE() << "no exception";
  } catch (const CMediaConvError& error) {
    EXPECT_EQ(error.message(), GetParam().failure);
  }
}

// SetVideoSize and Cancel are absent because they pass the server's error on unchanged; they have
// tests of their own.
const OperationCase kOperations[] = {
    {"SetSourceFile", [](IMediaEncoder& e) { e.SetSourceFile(L"/m/in put.avi"); }, "put_SourceFile(/m/in put.avi)",
     L"Failed to set SorceFile Path"},
    {"SetDestinationFile", [](IMediaEncoder& e) { e.SetDestinationFile(L"/m/out.swf"); },
     "put_DestinationFile(/m/out.swf)", L"Failed to set DestinationFile Path"},
    {"SetAudioBitrate", [](IMediaEncoder& e) { e.SetAudioBitrate(96); }, "put_AudioBitrate(96)",
     L"Failed to set Audio Bitrate"},
    {"SetVideoBitrate", [](IMediaEncoder& e) { e.SetVideoBitrate(400); }, "put_VideoBitrate(400)",
     L"Failed to set Video Bitrate"},
    {"SetVideoFrameRate", [](IMediaEncoder& e) { e.SetVideoFrameRate(12.5f); }, "put_VideoFrameRate(12.500000)",
     L"Failed to set Video Framerate"},
    {"GetSourceFile", [](IMediaEncoder& e) { e.GetSourceFile(); }, "get_SourceFile()", L"Failed to get SourceFile Path"},
    {"GetDestinationFile", [](IMediaEncoder& e) { e.GetDestinationFile(); }, "get_DestinationFile()",
     L"Failed to get DestinationFile Path"},
    {"GetAudioBitrate", [](IMediaEncoder& e) { e.GetAudioBitrate(); }, "get_AudioBitrate()",
     L"Failed to get Audio Bitrate"},
    {"GetVideoBitrate", [](IMediaEncoder& e) { e.GetVideoBitrate(); }, "get_VideoBitrate()",
     L"Failed to get Video Bitrate"},
    {"GetVideoFrameRate", [](IMediaEncoder& e) { e.GetVideoFrameRate(); }, "get_VideoFrameRate()",
     L"Failed to get Video Framerate"},
    {"GetVideoWidth", [](IMediaEncoder& e) { e.GetVideoWidth(); }, "get_VideoWidth()", L"Failed to get Video Width"},
    {"GetVideoHeight", [](IMediaEncoder& e) { e.GetVideoHeight(); }, "get_VideoHeight()",
     L"Failed to get Video Height"},
};

// Names each case after its operation, so a failing one can be read and filtered by name.
INSTANTIATE_TEST_SUITE_P(All, MediaEncoderOperations, testing::ValuesIn(kOperations),
                         [](const testing::TestParamInfo<OperationCase>& info) { return info.param.name; });

// Covers what the gets do with the answers: null, text outside ASCII, the largest 16-bit number
// and a double narrowed to float.
TEST_F(MediaEncoderTest, GetsAnswerTheServersValues)
{
  // Replaces the whole default table, so every get called here needs its own entry or it reads as
  // missing.
  server_->answers = {{brosta::kGetSourceFile, Value()},
                      {brosta::kGetDestinationFile, Value(std::wstring(L"/m/ü 😀.swf"))},
                      {brosta::kGetAudioBitrate, Value(std::int32_t{128})},
                      {brosta::kGetVideoBitrate, Value(std::int32_t{65535})},
                      {brosta::kGetVideoFrameRate, Value(29.97)},
                      {brosta::kGetVideoWidth, Value(std::int32_t{320})},
                      {brosta::kGetVideoHeight, Value(std::int32_t{240})}};
  CMediaEncoder encoder;
  EXPECT_EQ(encoder.GetSourceFile(), L"") << "a null text reads as empty";
  EXPECT_EQ(encoder.GetDestinationFile(), L"/m/ü 😀.swf");
  EXPECT_EQ(encoder.GetAudioBitrate(), 128);
  EXPECT_EQ(encoder.GetVideoBitrate(), 65535);
  EXPECT_FLOAT_EQ(encoder.GetVideoFrameRate(), 29.97f);
  EXPECT_EQ(encoder.GetVideoWidth(), 320);
  EXPECT_EQ(encoder.GetVideoHeight(), 240);
  // A value of the wrong kind is a failed get, not a guess.
  server_->answers[brosta::kGetVideoWidth] = Value(std::wstring(L"wide"));
  EXPECT_THROW(encoder.GetVideoWidth(), CMediaConvError);
}

// The size setter has no text of its own, so code and description must arrive in a com_error
// exactly as the server gave them.
TEST_F(MediaEncoderTest, VideoSizeFailureRaisesTheServersError)
{
  CMediaEncoder encoder;
  encoder.SetVideoSize(320, 240);
  EXPECT_EQ(server_->calls, std::vector<std::string>{"put_VideoSize(320,240)"});
  server_->failures[brosta::kPutVideoSize] = CallResult::Error(win32::E_INVALIDARG, L"odd size");
  try {
    encoder.SetVideoSize(0, 0);
    ADD_FAILURE();
  } catch (const kmtutils::com_error& error) {
    EXPECT_EQ(error.Error(), win32::E_INVALIDARG);
    EXPECT_EQ(error.Description(), L"odd size");
  }
}

// A server failure of Convert, and whether it must come out as the write-failure class.
struct ConvertFailureCase {
  const char* name;
  win32::HRESULT hr;
  std::wstring description;
  bool write_output;
};

void PrintTo(const ConvertFailureCase& c, std::ostream* out) { *out << c.name; }

class MediaEncoderConvertFailures : public MediaEncoderTest,
                                    public testing::WithParamInterface<ConvertFailureCase> {};

// The handler takes the base class, so one test body covers both exception types; the cast then
// tells which one was thrown.
TEST_P(MediaEncoderConvertFailures, CarryTheServersDescriptionAndTheWriteFailureClass)
{
  CMediaEncoder encoder;
  encoder.SetOutputFormat(kFormatFlv);
  server_->failures[brosta::kConvert] = CallResult::Error(GetParam().hr, GetParam().description);
  try {
    encoder.Convert();
    ADD_FAILURE();
  } catch (const CMediaConvError& error) {
    EXPECT_EQ(error.message(), L"Media Converter reported an error: " + GetParam().description);
    EXPECT_EQ(dynamic_cast<const CMediaConvErrorWriteOutputFile*>(&error) != nullptr, GetParam().write_output);
  }
  // The object stays usable.
  server_->failures.clear();
  // Same encoder, no new server: a failed conversion must not leave state behind that breaks the
  // next one.
  EXPECT_NO_THROW(encoder.Convert());
}

// Only 0x80070780 counts as a write failure; 0x80070005, access denied, stays a general error.
// With no description the message is just the fixed prefix.
INSTANTIATE_TEST_SUITE_P(
    Failures, MediaEncoderConvertFailures,
    testing::Values(ConvertFailureCase{"CannotWrite", static_cast<win32::HRESULT>(0x80070780),
                                       L"Cannot write \"/m/out.flv\".", true},
                    ConvertFailureCase{"Other", win32::E_FAIL, L"in.avi: Invalid data found", false},
                    ConvertFailureCase{"AccessDenied", static_cast<win32::HRESULT>(0x80070005), L"denied", false},
                    ConvertFailureCase{"NoDescription", win32::E_FAIL, L"", false}),
    [](const testing::TestParamInfo<ConvertFailureCase>& info) { return info.param.name; });

// A put inside Convert is reported with the conversion prefix, unlike the setters with their own
// texts.
TEST_F(MediaEncoderTest, FailuresOfTheCodecPutsAreConversionFailures)
{
  CMediaEncoder encoder;
  encoder.SetOutputFormat(kFormatMp3);
  server_->failures[brosta::kPutAudioCodec] = CallResult::Error(win32::E_FAIL, L"no such codec");
  try {
    encoder.Convert();
    ADD_FAILURE();
  } catch (const CMediaConvError& error) {
    EXPECT_EQ(error.message(), L"Media Converter reported an error: no such codec");
  }
  // The log ends at the put that failed, so Convert() was never sent.
  EXPECT_EQ(server_->calls.back(), "put_AudioCodec(libmp3lame)") << "nothing is started after a failed put";
}

// The list goes from a, b, a to b, a, because removal takes the first match. Each progress value
// then reaches b before a.
TEST_F(MediaEncoderTest, ListenersHearProgressInOrderAndRemovalTakesOneEntry)
{
  std::vector<std::string> log;
  CRecordingListener a("a", log), b("b", log), c("c", log);
  CMediaEncoder encoder;
  encoder.AddListener(&a);
  encoder.AddListener(&b);
  encoder.AddListener(&a);
  encoder.RemoveListener(&a);
  encoder.RemoveListener(&c);  // never added: nothing happens
  server_->progress = {0.25, 1.0};
  encoder.SetOutputFormat(kFormatSwf);
  encoder.Convert();
  EXPECT_EQ(log, (std::vector<std::string>{"b:0.250000", "a:0.250000", "b:1.000000", "a:1.000000"}));
}

// A refused Advise is not an error for the encoder: the conversion runs, and only the progress is
// lost.
TEST_F(MediaEncoderTest, WithoutAnEventConnectionConvertStillWorks)
{
  server_->advise_succeeds = false;
  std::vector<std::string> log;
  CRecordingListener a("a", log);
  CMediaEncoder encoder;
  encoder.AddListener(&a);
  server_->progress = {0.5};
  encoder.SetOutputFormat(kFormatWav);
  EXPECT_NO_THROW(encoder.Convert());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(server_->calls.back(), "Convert()");
}

// A type of its own, so the test can tell that the listener's exception came out and not a
// conversion error.
struct ListenerFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Follows one failure through all stages: the listener throws at 0.1, the encoder sends Cancel,
// the fake ends Convert with E_ABORT, and the listener's exception replaces that error.
TEST_F(MediaEncoderTest, AThrowingListenerCancelsAndItsExceptionLeavesConvert)
{
  std::vector<std::string> log;
  CRecordingListener before("before", log), after("after", log);
  struct CThrowing : IMediaEncoderEventListener {
    void OnProgress(double) override { throw ListenerFailure("stop now"); }
  } throwing;
  CMediaEncoder encoder;
  encoder.AddListener(&before);
  encoder.AddListener(&throwing);
  encoder.AddListener(&after);
  server_->progress = {0.1, 0.2, 0.3};
  encoder.SetOutputFormat(kFormatSwf);
  EXPECT_THROW(encoder.Convert(), ListenerFailure);
  // The listener behind the throwing one hears nothing, and 0.2 and 0.3 are never delivered.
  EXPECT_EQ(log, std::vector<std::string>{"before:0.100000"});
  EXPECT_TRUE(server_->cancelled);
  EXPECT_EQ(server_->calls.back(), "Cancel()");

  // The next conversion starts afresh.
  server_->cancelled = false;
  encoder.RemoveListener(&throwing);
  log.clear();
  EXPECT_NO_THROW(encoder.Convert());
  // Three progress values for each of the two remaining listeners.
  EXPECT_EQ(log.size(), 6u);
}

// Covers both ways a cancel can fail: the server refuses it, or the server has no control
// interface.
TEST_F(MediaEncoderTest, CancelGoesThroughTheControlInterface)
{
  {
    CMediaEncoder encoder;
    encoder.Cancel();
    EXPECT_EQ(server_->calls, std::vector<std::string>{"Cancel()"});
    server_->failures[brosta::kCancel] = CallResult::Error(win32::E_UNEXPECTED, L"nothing runs");
    EXPECT_THROW(encoder.Cancel(), kmtutils::com_error);
  }
  // Set before the second encoder is built, because the interface is asked for only in the
  // constructor.
  server_->offers_control = false;
  server_->calls.clear();
  CMediaEncoder encoder;
  try {
    encoder.Cancel();
    ADD_FAILURE();
  } catch (const CMediaConvError& error) {
    EXPECT_EQ(error.message(), L"Failed to cancel conversion");
  }
  // The failure comes from the encoder itself, without a call to the server.
  EXPECT_TRUE(server_->calls.empty());
}

// The fake writes no output, so files prepared here take its place and the patched byte shows
// which path the encoder remembered.
TEST_F(MediaEncoderTest, DestinationIsKeptOnlyWhenTheServerTookIt)
{
  testsupport::ScratchFolder folder;
  const auto good = folder.write("good.swf", test::SwfWithVideoAt(40));
  const auto other = folder.write("other.swf", test::SwfWithVideoAt(40));
  CMediaEncoder encoder;
  encoder.SetDestinationFile(good.wstring());
  // Stays set during Convert, which does no harm because Convert does not send the destination
  // again.
  server_->failures[brosta::kPutDestinationFile] = CallResult::Error(win32::E_FAIL);
  EXPECT_THROW(encoder.SetDestinationFile(other.wstring()), CMediaConvError);
  encoder.SetOutputFormat(kFormatSwf);
  encoder.Convert();
  // The patch after the conversion went to the path the server accepted.
  EXPECT_EQ(static_cast<unsigned char>(testsupport::ScratchFolder::read(good)[21]), 1);
  EXPECT_EQ(testsupport::ScratchFolder::read(other), test::SwfWithVideoAt(40));
}

// All four files have the same content, so only the chosen format can decide whether byte 21
// becomes 1.
TEST_F(MediaEncoderTest, OnlySwfOutputsArePatchedAfterConversion)
{
  testsupport::ScratchFolder folder;
  for (int format : {kFormatSwf, kFormatFlv, kFormatMp3, kFormatWav}) {
    const auto file = folder.write("out" + std::to_string(format), test::SwfWithVideoAt(40));
    CMediaEncoder encoder;
    encoder.SetDestinationFile(file.wstring());
    encoder.SetOutputFormat(format);
    encoder.Convert();
    // Compares two booleans, so it fails both for an unpatched SWF and for a patched file of
    // another format.
    EXPECT_EQ(testsupport::ScratchFolder::read(file)[21] == 1, format == kFormatSwf) << format;
  }
}

}  // namespace
}  // namespace libmediaconv
