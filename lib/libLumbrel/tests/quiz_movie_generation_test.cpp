// The publishing quiz's two movie runs on small quizzes made here, with the media conversion
// server, the AS2 engine server and the AS3 compiler played by in-process fakes: what each run
// leaves behind, what the listeners hear and when, and what a failure leaves.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <image/codecs.h>
#include <kmtutils/com.h>
#include <kmtutils/unicode.h>

#include "asset_export_fakes.h"
#include "libLumbrel/as3_generation_settings.h"
#include "libLumbrel/build_listeners.h"
#include "libLumbrel/compression_settings.h"
#include "libLumbrel/quiz.h"
#include "libLumbrel/temp_base_folder.h"
#include "libmediaconv/MediaConverterServer.h"
#include "libswfdom/Xml2SwfConverter.h"
#include "libswfdom/tarn_movie.h"
#include "testsupport/raw_zip.h"
#include "testsupport/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using localserver::CallResult;
using localserver::ObjectPtr;
using localserver::Value;
using testsupport::ScratchFolder;

// An image on the slide and a video: one asset that the export frame moves and one that the
// media encoder converts.
constexpr char kQuizXml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<quiz xmlns="http://www.torvane.com/lumbrel/quiz/1" title="Small" type="graded">
  <settings version="6"/>
  <assets>
    <image id="img1" src="pic.png" width="0" height="0"/>
    <video id="vid1" src="clip.flv"/>
  </assets>
  <questions>
    <trueFalseQuestion id="s0" imageId="img1" videoId="vid1">
      <direction>The sky is blue.</direction>
      <answers correctAnswerIndex="0"><answer>True</answer><answer>False</answer></answers>
    </trueFalseQuestion>
  </questions>
</quiz>)";

// The same literal is packed into the quiz file and compared with the kept copy, so a run that
// changed a single character of the template would fail that check.
constexpr char kReportTemplate[] = "<report><line>Score</line></report>";

// The two movies differ in their last character, so comparing the output with the expected one
// also shows which of the two servers made it.
const localserver::Bytes kAs3Swf = {'F', 'W', 'S', 9, 20, 0, 0, 0, 'a', 's', '3'};
const localserver::Bytes kAs2Swf = {'F', 'W', 'S', 6, 20, 0, 0, 0, 'a', 's', '2'};

std::string Utf8(const std::wstring& text) { return kmtutils::EncodeUtf8(text); }

// An ofstream makes no folders, so the parents come first. An existing file is replaced, and the
// temporary stream closes at the end of its statement, so the bytes are on disk when this returns.
void WriteFile(const fs::path& path, const std::string& bytes)
{
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The media conversion server: Convert fires progress and writes the destination file.
class CFakeMediaServer : public localserver::IObject {
public:
  // Says yes to whatever interface is asked for, so the tests need not name the ids that the
  // client queries.
  bool Supports(const win32::IID&) const override { return true; }
  CallResult Invoke(const std::string& method, std::vector<Value> args) override
  {
    // Keeps the subscriber for Convert to notify and returns 1 as the subscription's cookie.
    // Neither Advise nor Unadvise reaches the call list below, so a test that looks at the first
    // calls sees the encoder's settings and not the subscription.
    if (method == "Advise") {
      sink = std::get<ObjectPtr>(args.at(1));
      return CallResult::Ok(std::int32_t{1});
    }
    if (method == "Unadvise") return CallResult::Ok();
    // A call is recorded as its name and its numeric arguments, with doubles cut to whole numbers:
    // a frame rate of 24.0 gives "put_VideoFrameRate 24", the same text as the integer 24. Strings
    // are left out, since paths differ from run to run.
    std::string call = method;
    for (const Value& arg : args) {
      if (const auto* i = std::get_if<std::int32_t>(&arg)) call += " " + std::to_string(*i);
      if (const auto* d = std::get_if<double>(&arg)) call += " " + std::to_string(static_cast<int>(*d));
    }
    calls.push_back(call);
    // Convert takes the target from here, so the destination has to be put before the conversion
    // starts.
    if (method == libmediaconv::brosta::kPutDestinationFile) destination = std::get<std::wstring>(args.at(0));
    if (method == libmediaconv::brosta::kConvert) {
      // The sink is called from inside Convert and before the file is written, so an exception
      // that comes back through Notify leaves no converted file behind.
      for (double progress : {0.5, 1.0})
        if (sink) sink->Notify(libmediaconv::brosta::kOnProgress, {progress});
      WriteFile(Utf8(destination), "FWS\x06video");
    }
    return CallResult::Ok();
  }
  ObjectPtr sink;
  std::wstring destination;
  std::vector<std::string> calls;
};

// The AS2 engine server and the AS3 compiler server: both compile from the description's
// path; the compiler fires progress first and can be told to fail.
class CFakeCompiler : public localserver::IObject {
public:
  explicit CFakeCompiler(localserver::Bytes bytes) : bytes_(std::move(bytes)) {}
  bool Supports(const win32::IID&) const override { return true; }
  CallResult Invoke(const std::string& method, std::vector<Value> args) override
  {
    // Works as in the media server: without an Advise the compilation runs silently.
    if (method == "Advise") {
      sink = std::get<ObjectPtr>(args.at(1));
      return CallResult::Ok(std::int32_t{1});
    }
    // Other calls succeed with no value and leave no trace, so the list below counts compilations
    // and nothing else.
    if (method != "ConvertXmlToSwfInMemory") return CallResult::Ok();
    // The path is recorded before the hook, the progress and the failure, so an empty list proves
    // that the server was never asked to compile.
    compiled.push_back(std::get<std::wstring>(args.at(0)));
    // The hook runs while the generation folder still exists. That lets a test read the
    // description of a run that doesn't keep its folder, or make the compilation take time.
    if (onCompile) onCompile(compiled.back());
    for (double progress : {0.25, 1.0})
      if (sink) sink->Notify(libswfdom::kTarnProgressEvent, {progress});
    // Failure comes after the progress events, so a failing compilation has already been heard by
    // the listener and the tests can check that no finish follows.
    if (fail) return CallResult::Error(win32::E_FAIL, L"1120: Access of undefined property x.", L"TarnSvr");
    return CallResult::Ok(bytes_);
  }
  ObjectPtr sink;
  std::vector<std::wstring> compiled;
  std::function<void(const std::wstring&)> onCompile;
  bool fail = false;

private:
  localserver::Bytes bytes_;
};

// Everything the three listeners hear, in one list; one event can be made to throw.
class CRecordingListeners : public libLumbrel::ISwfGenerationListener,
                            public libLumbrel::IVideoProcessingListener,
                            public libLumbrel::IQuizResourceConversionListener {
public:
  void OnFlashGenerationStart() override { Hear("swf start"); }
  void OnFlashGenerationProgress(double progress) override { Hear("swf " + Number(progress)); }
  void OnFlashGenerationFinish() override { Hear("swf finish"); }
  void OnConvertQuizVideoStart() override { Hear("video start"); }
  void OnConvertQuizVideoProgress(double progress) override { Hear("video " + Number(progress)); }
  void OnConvertQuizVideoEnd() override { Hear("video end"); }
  void OnResourceConversionStart(unsigned step) override { Hear("kind " + std::to_string(step)); }
  // Progress within one kind is left out of the list, so the expected lists name the kinds alone.
  void OnResourceConversionProgress(float) override {}

  std::vector<std::string> events;
  // Empty means that nothing throws, because no event has an empty text. The setting stays until a
  // test clears it, so the same event would throw again in a second run.
  std::string throwAt;
  std::function<void(const std::string&)> onEvent;

private:
  // Cuts to two decimals and does not round: 0.25 becomes "0.250000" and then "0.25", and 0.999
  // becomes "0.99". A share below 1 therefore starts with "0", which the tests rely on when they
  // pick events by the prefix "swf 0".
  static std::string Number(double value) { return std::to_string(value).substr(0, 4); }
  // Records first and throws last, so the event that fails is the final entry of the list. The
  // hook runs in between and may throw as well.
  void Hear(const std::string& event)
  {
    events.push_back(event);
    if (onEvent) onEvent(event);
    if (event == throwAt) throw std::runtime_error("listener failed");
  }
};

enum class Pipeline { As2, As3 };
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Pipeline. Failures then show the pipeline's name and not the raw bytes of the value.
void PrintTo(Pipeline run, std::ostream* os) { *os << (run == Pipeline::As2 ? "AS2" : "AS3"); }

// One test's surroundings: a scratch folder with the base for generation folders and the output
// folder, the settings, the recorder and the three fakes. A test opens a quiz, calls Generate, and
// the activator hands the run its fakes, which the test then inspects together with the files on
// disk.
class QuizMovieGenerationTest : public ::testing::Test {
protected:
  QuizMovieGenerationTest()
  {
    // TempBaseFolder gives a reference to a setting shared by the whole process. The members are
    // initialised before this body runs, so savedBase_ already holds the old value when it is
    // replaced here.
    libLumbrel::TempBaseFolder() = (scratch_.path() / "base").wstring();
    fs::create_directories(out_);
    // The picture is a properly encoded 6 by 4 PNG, whereas the video is a few words of text: the
    // fake media server never opens its source.
    const auto png = image::EncodePng(assetfakes::FlatBitmap(6, 4, 0xFF102030u));
    picture_.assign(png.begin(), png.end());
    // None of these modules has to exist, because the fake compiler opens no libraries. The paths
    // just turn up in the description, where a test reads them back.
    as3_.SetCoreModulePath(L"/player/core.swc");
    as3_.SetSkinModulePath(L"/player/skin.swc");
    as3_.GetPlugins().SetPreloaderPath(L"/player/preloader.swc");
    as3_.GetPlugins().SetHtmlConnectorPath(L"/player/html.swc");
  }
  // Also undoes the tests that point the setting at a folder of their own, so a later test in the
  // same process does not inherit a path that belonged to this one.
  ~QuizMovieGenerationTest() override { libLumbrel::TempBaseFolder() = savedBase_; }

  // The quiz file with the given extra members.
  std::unique_ptr<libLumbrel::CQuiz> OpenQuiz(std::vector<testsupport::CRawZipEntry> extra = {})
  {
    // Extra members go after the three standard ones, so a call without arguments gives a quiz
    // that has no report template.
    std::vector<testsupport::CRawZipEntry> members = {
        {"quiz.xml", kQuizXml}, {"pic.png", picture_}, {"clip.flv", "flv bytes"}};
    members.insert(members.end(), extra.begin(), extra.end());
    const fs::path file = scratch_.write("small.quiz", testsupport::BuildRawZip(members));
    return std::make_unique<libLumbrel::CQuiz>(file.wstring(), false);
  }

  void Generate(Pipeline run, libLumbrel::CQuiz& quiz, const fs::path& output, bool keep = false, bool listen = true)
  {
    // One recorder stands in for both build step listeners, which puts their events into a single
    // list and makes the order between them testable. The holder lives on this stack frame and so
    // outlasts the run that uses it.
    libLumbrel::CCustomBuildStepListeners holder(&listeners_, &listeners_);
    // With listen off, the run gets null for the holder and for the conversion listener alike.
    libLumbrel::IQuizResourceConversionListener* conversion = listen ? &listeners_ : nullptr;
    if (run == Pipeline::As2)
      quiz.GenerateFlashQuizResources(output.wstring(), compression_, listen ? &holder : nullptr, conversion, keep);
    else
      quiz.GenerateAs3Swf(output.wstring(), as3_, compression_, listen ? &holder : nullptr, conversion, keep);
  }

  // The generation folders left below the base.
  std::vector<fs::path> GenerationFolders() const
  {
    // The whole name has to match: "resources.tmp" and "resources12.tmp" count, while the package
    // folder "resources_1A2B" of the AS3 main class does not.
    std::vector<fs::path> found;
    const fs::path base = scratch_.path() / "base";
    // Iterating over a missing folder would throw. The constructor doesn't create the base, so a
    // missing one counts as no folders left.
    if (!fs::exists(base)) return found;
    for (const auto& entry : fs::recursive_directory_iterator(base))
      if (std::regex_match(entry.path().filename().string(), std::regex("resources[0-9]*\\.tmp")))
        found.push_back(entry.path());
    return found;
  }

  // The one kept generation folder.
  fs::path KeptFolder() const
  {
    // Throws where an ASSERT might be expected, because those macros return without a value and so
    // can't be used in a function that returns a path.
    const auto folders = GenerationFolders();
    if (folders.size() != 1) throw std::runtime_error("expected one generation folder");
    return folders.front();
  }

  // The order of these members matters: out_ is built from scratch_, and the activator comes last
  // so that it is destroyed before the fakes it hands out.
  ScratchFolder scratch_;
  std::wstring savedBase_ = libLumbrel::TempBaseFolder();
  fs::path out_ = scratch_.path() / "out";
  std::string picture_;
  libLumbrel::CCompressionSettings compression_;
  libLumbrel::CAS3GenerationSettings as3_;
  CRecordingListeners listeners_;
  std::shared_ptr<CFakeMediaServer> media_ = std::make_shared<CFakeMediaServer>();
  std::shared_ptr<CFakeCompiler> engine_ = std::make_shared<CFakeCompiler>(kAs2Swf);
  std::shared_ptr<CFakeCompiler> compiler_ = std::make_shared<CFakeCompiler>(kAs3Swf);
  kmtutils::ScopedActivator activator_{
      [this](const win32::CLSID& clsid, win32::DWORD, const win32::IID&, ObjectPtr& object) {
        // Each activation returns the same shared fake, so its recorded calls add up over the runs
        // of one test. An unknown class fails, which keeps a run from going on with a server the
        // test doesn't control.
        if (clsid == libmediaconv::brosta::CLSID_MediaConverter)
          object = media_;
        else if (clsid == libswfdom::CLSID_Movie2)
          object = engine_;
        else if (clsid == libswfdom::CLSID_TarnMovie)
          object = compiler_;
        else
          return win32::E_FAIL;
        return win32::S_OK;
      }};
};

// Tests on this fixture run once for each pipeline; those that use the base fixture directly
// concern just one of them.
class QuizMovieRuns : public QuizMovieGenerationTest, public ::testing::WithParamInterface<Pipeline> {};

TEST_P(QuizMovieRuns, ListenersHearTheStepsInOrder)
{
  auto quiz = OpenQuiz();
  const fs::path output = out_ / "quiz.swf";
  Generate(GetParam(), *quiz, output);

  // Images are kind 0 and videos kind 3; the encoder's progress reaches the video listener.
  // The AS2 engine reports nothing while it compiles: its step begins and ends around the wait
  // (which reports the time gone by, checked elsewhere).
  std::vector<std::string> expected = {"kind 0", "kind 3", "video start", "video 0.50", "video 1.00", "video end",
                                       "kind 6", "swf start"};
  if (GetParam() == Pipeline::As3)
    expected.insert(expected.end(), {"swf 0.25", "swf 1.00", "swf finish"});
  else
    expected.insert(expected.end(), {"swf finish"});
  std::vector<std::string> heard;
  // Reduces the raw list to what both sides can compare. From "kind 0", "kind 0", "kind 1", "kind
  // 3" this loop keeps "kind 0", "kind 1", "kind 3", and the erase below then drops "kind 1",
  // which is not expected by name.
  for (const std::string& event : listeners_.events) {
    // How many of these shares arrive depends on the machine's speed, so they can't be part of an
    // exact list.
    if (GetParam() == Pipeline::As2 && event.rfind("swf 0", 0) == 0) continue;
    if (event.rfind("kind ", 0) != 0 || std::find(heard.begin(), heard.end(), event) == heard.end())
      heard.push_back(event);
  }
  // Kinds without assets are reported too; only the order of the first mention is checked.
  std::erase_if(heard, [&](const std::string& e) {
    return e.rfind("kind ", 0) == 0 && std::find(expected.begin(), expected.end(), e) == expected.end();
  });
  EXPECT_EQ(heard, expected);
  // Counted on the raw list, because the loop above would have hidden a second "kind 6".
  EXPECT_EQ(std::count(listeners_.events.begin(), listeners_.events.end(), "kind 6"), 1);
  // Kind 6 follows every asset event and comes just before the compilation.
  const auto six = std::find(listeners_.events.begin(), listeners_.events.end(), "kind 6");
  ASSERT_NE(six, listeners_.events.end());
  // Also taken from the raw list, so an asset event or a second start that came late would show up
  // here as an extra entry.
  std::vector<std::string> after(six + 1, listeners_.events.end());
  if (GetParam() == Pipeline::As2) std::erase_if(after, [](const std::string& e) { return e.rfind("swf 0", 0) == 0; });
  const std::vector<std::string> compiled =
      GetParam() == Pipeline::As3 ? std::vector<std::string>{"swf start", "swf 0.25", "swf 1.00", "swf finish"}
                                  : std::vector<std::string>{"swf start", "swf finish"};
  EXPECT_EQ(after, compiled);

  // The encoder is set up from the compression settings before it converts anything.
  ASSERT_GE(media_->calls.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(media_->calls.begin(), media_->calls.begin() + 3),
            (std::vector<std::string>{"put_AudioBitrate 96", "put_VideoBitrate 600", "put_VideoFrameRate 24"}));

  const auto& bytes = GetParam() == Pipeline::As3 ? kAs3Swf : kAs2Swf;
  // The output has to be exactly what the server returned, with nothing added or changed on the
  // way to disk.
  EXPECT_EQ(ScratchFolder::read(output), std::string(bytes.begin(), bytes.end()));
  EXPECT_TRUE(GenerationFolders().empty());
}

TEST_P(QuizMovieRuns, RunWithoutListenersCompletes)
{
  auto quiz = OpenQuiz();
  Generate(GetParam(), *quiz, out_ / "quiz.swf", false, false);
  EXPECT_TRUE(listeners_.events.empty());
  EXPECT_TRUE(fs::exists(out_ / "quiz.swf"));
}

TEST_P(QuizMovieRuns, KeptFolderHoldsTheDescriptionAndTheReportTemplate)
{
  for (const bool withTemplate : {true, false}) {
    SCOPED_TRACE(withTemplate ? "with template" : "without template");
    // A new base for each pass means that the one folder counted below was made by this pass. It
    // is declared before the quiz, so the quiz is destroyed first.
    ScratchFolder base;
    libLumbrel::TempBaseFolder() = base.wpath();
    auto quiz = withTemplate ? OpenQuiz({{"report_template.xml", kReportTemplate}}) : OpenQuiz();
    Generate(GetParam(), *quiz, out_ / "quiz.swf", true);
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(base.path()))
      if (entry.path().filename().string().rfind("resources", 0) == 0) kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    const fs::path xml = kept[0] / "quizmovie.xml";
    ASSERT_TRUE(fs::exists(xml));
    // The sum shows that just one server compiled and compiled once; the next check shows that it
    // was the right one and that it was given the description inside the kept folder.
    EXPECT_EQ(compiler_->compiled.size() + engine_->compiled.size(), 1u);
    EXPECT_EQ(GetParam() == Pipeline::As3 ? compiler_->compiled : engine_->compiled,
              std::vector<std::wstring>{xml.wstring()});
    EXPECT_EQ(fs::exists(kept[0] / "report_template.xml"), withTemplate);
    if (withTemplate) {
      EXPECT_EQ(ScratchFolder::read(kept[0] / "report_template.xml"), kReportTemplate);
    }
    // The fakes outlive the pass, so without this the second one would count two compilations.
    compiler_->compiled.clear();
    engine_->compiled.clear();
  }
}

// A title set on the quiz is the one the movie's quiz carries.
TEST_P(QuizMovieRuns, TheMovieCarriesATitleSetOnTheQuiz)
{
  auto quiz = OpenQuiz();
  quiz->SetTitle(L"Renamed quiz");
  Generate(GetParam(), *quiz, out_ / "quiz.swf", true);
  // All files of the kept folder are joined, so the check does not depend on which of them carries
  // the quiz in either pipeline.
  std::string generated;
  for (const auto& entry : fs::recursive_directory_iterator(KeptFolder()))
    if (entry.is_regular_file()) generated += ScratchFolder::read(entry.path());
  EXPECT_NE(generated.find("Renamed quiz"), std::string::npos);
  // "Small" is the title in the quiz file. The search is case-sensitive, so a path that contains
  // "small.quiz" would not match.
  EXPECT_EQ(generated.find("Small"), std::string::npos);
}

// A "data" folder that appears in the generation folder during the run goes beside the output,
// also for an output named without a folder, which lies in the current folder.
TEST_P(QuizMovieRuns, DataFolderIsCopiedBesideTheOutput)
{
  // By the time the first asset kind is announced the generation folder exists; if it did not,
  // at(0) would throw and end the run.
  listeners_.onEvent = [this](const std::string& event) {
    if (event == "kind 0") WriteFile(GenerationFolders().at(0) / "data" / "sub" / "page.txt", "page");
  };
  for (const bool relative : {false, true}) {
    SCOPED_TRACE(relative ? "relative output" : "absolute output");
    const fs::path folder = out_ / (relative ? "relative" : "absolute");
    fs::create_directories(folder);
    auto quiz = OpenQuiz();
    const fs::path previous = fs::current_path();
    // The current folder belongs to the whole process, so it is switched for the run alone and put
    // back before the checks, which use paths built from the scratch folder.
    if (relative) fs::current_path(folder);
    Generate(GetParam(), *quiz, relative ? fs::path("quiz.swf") : folder / "quiz.swf");
    fs::current_path(previous);
    EXPECT_EQ(ScratchFolder::read(folder / "data" / "sub" / "page.txt"), "page");
    EXPECT_TRUE(fs::exists(folder / "quiz.swf"));
  }
}

TEST_P(QuizMovieRuns, WithoutDataFolderNothingIsCopied)
{
  auto quiz = OpenQuiz();
  Generate(GetParam(), *quiz, out_ / "quiz.swf");
  EXPECT_FALSE(fs::exists(out_ / "data"));
}

// The player needs its data files, so a copy that fails fails the run, before anything is
// compiled.
TEST_P(QuizMovieRuns, FailedDataCopyFailsTheRun)
{
  auto quiz = OpenQuiz();
  listeners_.onEvent = [this](const std::string& event) {
    if (event != "kind 0") return;
    const fs::path data = GenerationFolders().at(0) / "data";
    fs::create_directories(data);
    // A named pipe is neither a regular file nor a folder, and this is what the copy stops at. The
    // ASSERT leaves just the lambda, not the test.
    ASSERT_EQ(mkfifo((data / "pipe").c_str(), 0600), 0);
  };
  try {
    Generate(GetParam(), *quiz, out_ / "quiz.swf");
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Can not copy file"), std::string::npos) << e.what();
  }
  // Empty lists on both servers show that the copy comes before the compilation, so a missing data
  // file costs no compile time and yields no movie.
  EXPECT_TRUE(compiler_->compiled.empty());
  EXPECT_TRUE(engine_->compiled.empty());
  EXPECT_FALSE(fs::exists(out_ / "quiz.swf"));
  EXPECT_TRUE(GenerationFolders().empty());
}

// A listener that throws ends the run: no output, and the generation folder goes unless kept.
TEST_P(QuizMovieRuns, ThrowingListenerEndsTheRun)
{
  // The events run through the stages of a run: the first asset, the middle of a video, the step
  // before compiling, the compilation itself and its end. Even a throw at "swf finish", when the
  // movie is already compiled, may leave no output.
  const struct {
    const char* event;
    bool keep;
    bool as3Only;
  } cases[] = {
      {"kind 0", false, false},     {"kind 0", true, false},     {"video 0.50", false, false},
      {"kind 6", false, false},     {"swf start", false, false}, {"swf 0.25", false, true},
      {"swf finish", false, false}, {"swf finish", true, false},
  };
  for (const auto& c : cases) {
    // The AS2 engine reports no progress of its own, so an exact "swf 0.25" can't be counted on
    // there.
    if (c.as3Only && GetParam() != Pipeline::As3) continue;
    SCOPED_TRACE(std::string(c.event) + (c.keep ? " kept" : ""));
    ScratchFolder base;
    libLumbrel::TempBaseFolder() = base.wpath();
    auto quiz = OpenQuiz();
    listeners_.events.clear();
    listeners_.throwAt = c.event;
    const fs::path output = out_ / "quiz.swf";
    // Just the fact that something is thrown matters here; that the exception keeps its type and
    // text is checked in a test of its own.
    EXPECT_ANY_THROW(Generate(GetParam(), *quiz, output, c.keep));
    EXPECT_FALSE(fs::exists(output));
    EXPECT_EQ(listeners_.events.back(), c.event) << "nothing is heard after the failure";
    std::size_t kept = 0;
    // The comparison adds 1 for a folder whose name starts with "resources" and 0 for anything
    // else.
    for (const auto& entry : fs::directory_iterator(base.path()))
      kept += entry.path().filename().string().rfind("resources", 0) == 0;
    EXPECT_EQ(kept, c.keep ? 1u : 0u);
  }
}

// The AS2 engine says nothing while it compiles: the SWF listener hears the time go by, a
// rising share below 1, about every tenth of a second; what it throws (a cancel) ends the run.
TEST_F(QuizMovieGenerationTest, As2EngineCompilesWhileTheSwfListenerHearsTheWait)
{
  // At one report about every tenth of a second, 450 ms leaves room for some four. The test asks
  // for two, so a slow machine does not fail it.
  engine_->onCompile = [](const std::wstring&) { std::this_thread::sleep_for(std::chrono::milliseconds(450)); };
  auto quiz = OpenQuiz();
  const fs::path output = out_ / "quiz.swf";
  Generate(Pipeline::As2, *quiz, output);
  std::vector<double> shares;
  // "swf 0.12" passes the prefix and gives 0.12 from its fifth character on, whereas "swf start"
  // and "swf finish" do not match.
  for (const std::string& event : listeners_.events)
    if (event.rfind("swf 0", 0) == 0) shares.push_back(std::stod(event.substr(4)));
  EXPECT_GE(shares.size(), 2u) << ::testing::PrintToString(listeners_.events);
  // Equal neighbours are accepted, which the cut to two decimals makes possible even when the real
  // shares rise.
  EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
  for (const double share : shares) EXPECT_LT(share, 1.0);
  EXPECT_EQ(listeners_.events.back(), "swf finish");
  EXPECT_TRUE(fs::exists(output));

  // The listener gives up during the wait: the run ends with its exception, without output.
  fs::remove(output);
  // The earlier output and events are removed, so what is found below belongs to the second run.
  // The engine still sleeps as set above, which gives the listener a wait to interrupt.
  listeners_.events.clear();
  listeners_.onEvent = [](const std::string& event) {
    if (event.rfind("swf 0", 0) == 0) throw std::runtime_error("cancelled");
  };
  try {
    Generate(Pipeline::As2, *quiz, output);
    ADD_FAILURE() << "the run went on";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "cancelled");
  }
  EXPECT_FALSE(fs::exists(output));
  // Start without finish shows that the run was broken off during the compilation and not before
  // it.
  EXPECT_NE(std::find(listeners_.events.begin(), listeners_.events.end(), "swf start"), listeners_.events.end());
  EXPECT_EQ(std::find(listeners_.events.begin(), listeners_.events.end(), "swf finish"), listeners_.events.end());
}

// What the video listener throws while a video converts (the publisher's cancel) stops the
// conversion and leaves the run as itself, not as a failed conversion.
TEST_P(QuizMovieRuns, AListenersExceptionInsideAVideoConversionLeavesAsItself)
{
  auto quiz = OpenQuiz();
  // The fake fires 0.5 inside Convert, so the exception has to cross the server call and still
  // arrive with its own text, not with a conversion error in its place.
  listeners_.throwAt = "video 0.50";
  const fs::path output = out_ / "quiz.swf";
  try {
    Generate(GetParam(), *quiz, output);
    ADD_FAILURE() << "the run went on";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "listener failed");
  }
  EXPECT_FALSE(fs::exists(output));
  // The next run of the same quiz converts the video again, as if nothing had happened.
  listeners_.throwAt.clear();
  listeners_.events.clear();
  Generate(GetParam(), *quiz, output);
  EXPECT_TRUE(fs::exists(output));
  // "video end" can be heard here only if the second run went through the video step again and
  // completed it.
  EXPECT_NE(std::find(listeners_.events.begin(), listeners_.events.end(), "video end"), listeners_.events.end());
}

// The index in the test names follows this order: 0 is AS2 and 1 is AS3.
INSTANTIATE_TEST_SUITE_P(Runs, QuizMovieRuns, ::testing::Values(Pipeline::As2, Pipeline::As3));

// The libraries of the player and the export frame of the assets follow the preloader.
TEST_F(QuizMovieGenerationTest, As3LibrariesAndExportsFollowThePreloader)
{
  // Without a preloader everything sits on frame 0. With one, the preloader takes frame 0 and the
  // player's libraries, the HTML connector and the exported assets move to frame 1. The order of
  // the libraries is checked too.
  const struct {
    bool preloader;
    bool htmlConnector;
    std::vector<std::string> libraries;  // path:frame
    std::string exportFrame;
  } cases[] = {
      {false, false, {"/player/core.swc:0", "/player/skin.swc:0"}, "0"},
      {false, true, {"/player/core.swc:0", "/player/skin.swc:0", "/player/html.swc:0"}, "0"},
      {true, false, {"/player/core.swc:1", "/player/skin.swc:1", "/player/preloader.swc:0"}, "1"},
      {true, true,
       {"/player/core.swc:1", "/player/skin.swc:1", "/player/preloader.swc:0", "/player/html.swc:1"}, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.preloader) + std::to_string(c.htmlConnector));
    ScratchFolder base;
    libLumbrel::TempBaseFolder() = base.wpath();
    as3_.GetPlugins().SetShowPreloader(c.preloader);
    as3_.GetPlugins().SetUseHtmlConnector(c.htmlConnector);
    auto quiz = OpenQuiz();
    std::string xml;
    // The run doesn't keep its folder, so the description is read while the compiler is being
    // called; afterwards it would be gone. The hook refers to a local of this pass and is replaced
    // in the next pass before it is used again.
    compiler_->onCompile = [&](const std::wstring& path) { xml = ScratchFolder::read(Utf8(path)); };
    Generate(Pipeline::As3, *quiz, out_ / "quiz.swf");

    std::vector<std::string> libraries;
    // Expects the attributes in exactly this order. A match becomes "path:frame", such as
    // "/player/core.swc:1".
    const std::regex library("<library path=\"([^\"]*)\" embedTypes=\"all\" frameIndex=\"([0-9]+)\"");
    for (std::sregex_iterator it(xml.begin(), xml.end(), library), end; it != end; ++it)
      libraries.push_back((*it)[1].str() + ":" + (*it)[2].str());
    EXPECT_EQ(libraries, c.libraries);

    // The image and the video are exported on the frame after the preloader.
    std::vector<std::string> frames;
    const std::regex exportFrame("<resourceExport className=\"[^\"]*\" frameIndex=\"([0-9]+)\"");
    for (std::sregex_iterator it(xml.begin(), xml.end(), exportFrame), end; it != end; ++it)
      frames.push_back((*it)[1].str());
    // One export for the image and one for the video, so with the preloader the expected list is
    // "1", "1".
    EXPECT_EQ(frames, std::vector<std::string>(2, c.exportFrame));
  }
}

TEST_F(QuizMovieGenerationTest, As3MainClassIsInTheResourcesPackageFolder)
{
  auto quiz = OpenQuiz();
  Generate(Pipeline::As3, *quiz, out_ / "quiz.swf", true);
  const fs::path kept = KeptFolder();
  std::vector<std::string> mainClasses;
  for (const auto& entry : fs::recursive_directory_iterator(kept))
    if (entry.path().filename().string().rfind("MainMovie", 0) == 0)
      mainClasses.push_back(entry.path().lexically_relative(kept).string());
  ASSERT_EQ(mainClasses.size(), 1u);
  // The folder path follows the package, as ActionScript 3 requires, and the numbers in both names
  // are free to differ between runs.
  EXPECT_TRUE(std::regex_match(mainClasses[0], std::regex("torvane/resources_[0-9A-Fa-f]+/MainMovie_[0-9]+\\.as")))
      << mainClasses[0];
  // The description names the same class as the movie's main class.
  const std::string xml = ScratchFolder::read(kept / "quizmovie.xml");
  // The stem drops ".as", so "MainMovie_12.as" is looked for as "MainMovie_12".
  const std::string name = fs::path(mainClasses[0]).stem().string();
  EXPECT_NE(xml.find(name), std::string::npos);
}

TEST_F(QuizMovieGenerationTest, As3StageComesFromTheSettings)
{
  as3_.SetWidth(800);
  as3_.SetHeight(600);
  as3_.SetFrameRate(30);
  as3_.SetBackgroundColor(0x0000FF);  // red, in the COLORREF layout
  as3_.SetSwfVersion(10);
  auto quiz = OpenQuiz();
  Generate(Pipeline::As3, *quiz, out_ / "quiz.swf", true);
  const std::string xml = ScratchFolder::read(KeptFolder() / "quizmovie.xml");
  std::smatch tag;
  ASSERT_TRUE(std::regex_search(xml, tag, std::regex("<movie [^>]*>")));
  std::map<std::string, std::string> attributes;
  const std::string text = tag.str();
  const std::regex attribute("([A-Za-z]+)=\"([^\"]*)\"");
  // Collects the attributes by name, so their order in the tag is of no importance. One that is
  // missing reads as an empty string below and fails its check.
  for (std::sregex_iterator it(text.begin(), text.end(), attribute), end; it != end; ++it)
    attributes[(*it)[1].str()] = (*it)[2].str();
  // A pixel is 20 twips, so 800 pixels become 16000 and 600 become 12000.
  EXPECT_EQ(attributes["width"], "16000tw");
  EXPECT_EQ(attributes["height"], "12000tw");
  // Compared as a number, so "30" and "30.0" would both do.
  EXPECT_DOUBLE_EQ(std::stod(attributes["frameRate"]), 30.0);
  // COLORREF keeps red in the lowest byte, while the description writes it first: 0x0000FF has to
  // come out as #ff0000, and a value copied unchanged would read #0000ff.
  EXPECT_TRUE(std::regex_match(attributes["backgroundColor"], std::regex("#ff0000", std::regex::icase)))
      << attributes["backgroundColor"];
  EXPECT_EQ(attributes["version"], "10");
}

// A failing compiler or an output that cannot be written: the error, no Finish, and an
// earlier output left as it was.
TEST_F(QuizMovieGenerationTest, As3FailuresLeaveNoNewOutput)
{
  ScratchFolder other;
  // Nothing can be created below a regular file, so saving to this path fails whatever rights the
  // tests run with.
  const fs::path blocker = other.write("blocker", "a file, not a folder");
  const struct {
    const char* name;
    bool compilerFails;
    fs::path output;
    const char* message;
  } cases[] = {
      {"compiler fails", true, out_ / "quiz.swf", "1120: Access of undefined property x."},
      {"unwritable output", false, blocker / "quiz.swf", "error saving swf content to file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, so the check at the end compares with a file that this case
    // alone could have changed.
    WriteFile(out_ / "quiz.swf", "earlier movie");
    compiler_->fail = c.compilerFails;
    listeners_.events.clear();
    auto quiz = OpenQuiz();
    try {
      Generate(Pipeline::As3, *quiz, c.output);
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // Both cases reach the compilation. In the second it even succeeds, and yet no finish is
    // heard, because the movie could not be saved.
    EXPECT_EQ(std::count(listeners_.events.begin(), listeners_.events.end(), "swf start"), 1);
    EXPECT_EQ(std::count(listeners_.events.begin(), listeners_.events.end(), "swf finish"), 0);
    EXPECT_EQ(ScratchFolder::read(out_ / "quiz.swf"), "earlier movie");
    EXPECT_FALSE(fs::exists(blocker / "quiz.swf"));
    EXPECT_TRUE(GenerationFolders().empty());
  }
}

}  // namespace
