// The SWF generators over a scripted core: the wrapper movie's model, the plug-in switches,
// the skins, the AS3 settings and how the pipeline's failures reach the publish error box.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <libLumbrel/as3_generation_settings.h>
#include <libLumbrel/build_listeners.h>
#include <libLumbrel/core.h>
#include <libLumbrel/settings.h>
#include <libLumbrel/video_to_swf_exception.h>
#include <libquizdom/quiz.h>
#include <libquizdom/settings.h>
#include <libswfdom/Xml2SwfConverter.h>
#include <libswfdom/movie_object.h>
#include <testsupport/scratch_folder.h>

#include "publish/path_settings.h"
#include "publish/publish_exceptions.h"
#include "publish/settings_standalone.h"
#include "publish/swf_generator.h"
#include "publish_test_support.h"

namespace {

namespace fs = std::filesystem;
using publish_tests::WriteFile;
using testsupport::ScratchFolder;

// An installation laid out under one scratch root. The methods only build strings and create
// nothing on disk, so a test that needs a plug-in file has to write it below install/plugins.
// Installation and temp folders end in a slash and the skins folder does not, a difference that
// matters to code appending names.
class CFakePaths : public publish::IPathSettings {
public:
  explicit CFakePaths(fs::path root) : root_(std::move(root)) {}
  std::wstring GetInstallationFolder() const override { return root_.wstring() + L"/"; }
  std::wstring GetSkinsFolder() const override { return (root_ / "skins").wstring(); }
  std::wstring GetTempFolder() const override { return (root_ / "temp").wstring() + L"/"; }
  std::wstring GetPreloaderSwfPath() const override { return (root_ / "plugins" / "preloader.swf").wstring(); }
  std::wstring GetPreloaderSwcPath() const override { return (root_ / "plugins" / "preloader.swc").wstring(); }
  std::wstring GetHtmlConnectorSwfPath() const override { return (root_ / "plugins" / "html_connector.swf").wstring(); }
  std::wstring GetHtmlConnectorSwcPath() const override { return (root_ / "plugins" / "htmlconnector.swc").wstring(); }

private:
  fs::path root_;
};

// A skin whose modules are one-word files. Each save is logged as well as written, so tests can
// check both the requested SWF version and how often the generator asked.
class CFakeSkin : public libLumbrel::ISkin {
public:
  std::wstring GetId() const override { return L"Plain"; }
  std::wstring GetName() const override { return L"Plain"; }
  std::wstring GetFactoryName() const override { return L"skins.PlainFactory"; }
  // Logs as core 8 for version 8. The file is really written, so a later run can find it in the
  // work folder and skip the copy.
  void SaveCoreModule(const std::wstring& path, unsigned version) const override
  {
    saved.push_back(L"core " + std::to_wstring(version));
    WriteFile(path, "core");
  }
  void SaveSkinModule(const std::wstring& path, unsigned version, const std::wstring& id) const override
  {
    saved.push_back(L"module " + std::to_wstring(version) + L" " + id);
    WriteFile(path, "module");
  }
  // Mutable because the interface's save methods are const and still have to record their calls.
  mutable std::vector<std::wstring> saved;
};

// A collection that is empty until Load is called. It then reports skinsInFolder skins, so a test
// can play an empty skins folder by setting that to 0.
class CFakeSkins : public libLumbrel::ISkins {
public:
  unsigned Count() const override { return loadedSkins; }
  // The interface returns a non-const pointer from a const method, hence the cast. The same skin
  // answers for any id and any index, so the tests cannot tell which one was asked for.
  libLumbrel::ISkin* FindSkin(const std::wstring&) const override { return const_cast<CFakeSkin*>(&skin); }
  libLumbrel::ISkin* Item(unsigned) const override { return const_cast<CFakeSkin*>(&skin); }
  int Load(const std::wstring& folder) override
  {
    // Every call is kept, repeated ones too, which lets SkinsLoadOnce count loads rather than just
    // see that one happened.
    loads.push_back(folder);
    loadedSkins = skinsInFolder;
    return static_cast<int>(skinsInFolder);
  }
  unsigned skinsInFolder = 1;
  unsigned loadedSkins = 0;
  std::vector<std::wstring> loads;
  CFakeSkin skin;
};

// What the pipeline does when asked for a movie.
enum class PipelineFault { None, EngineError, StdError, Unknown, Interrupted, NoMovie, Video, DataUnreadable };

// Stands in for the quiz and its resource pipeline. The AS2 and AS3 entry points both end in
// Produce, so a fault set on the quiz acts the same on either route.
class CFakeQuiz : public libLumbrel::IQuiz {
public:
  // The module id set here resurfaces as m1 in the saved-module log and in the file name
  // core_Plain_module_m1.swf.
  CFakeQuiz() : document(nullptr) { document.GetSettings().GetSkinSettings().SetSkinModuleId(L"m1"); }
  libquizdom::IQuiz& GetQuizDocument() override { return document; }
  const libquizdom::IQuiz& GetQuizDocument() const override { return document; }
  std::int32_t GetQuizType() const override { return libLumbrel::kQuizTypeGraded; }
  // The generator is expected to pass this path to OpenQuiz, where the fake core records it.
  std::wstring GetPath() const override { return L"/quizzes/unit3.quiz"; }
  std::wstring GetTitle() const override { return L"unit3"; }
  void SetTitle(const std::wstring&) override {}
  void Save(const std::wstring&) override {}
  void GenerateFlashQuizResources(const std::wstring& outputPath, const libLumbrel::ICompressionSettings&,
                                  const libLumbrel::ICustomBuildStepListeners*,
                                  libLumbrel::IQuizResourceConversionListener*, bool keep) override
  {
    Produce(outputPath, keep);
  }
  void GenerateAs3Swf(const std::wstring& outputPath, const libLumbrel::IAS3GenerationSettings& settings,
                      const libLumbrel::ICompressionSettings&, const libLumbrel::ICustomBuildStepListeners*,
                      libLumbrel::IQuizResourceConversionListener*, bool keep) override
  {
    // The settings are copied into members at once because the reference is only known to be valid
    // during the call.
    as3Version = settings.GetSwfVersion();
    as3Skin = settings.GetSkinFactoryName();
    as3Connector = settings.GetPlugins().GetUseHtmlConnector();
    as3Init = settings.GetInitializationCode();
    Produce(outputPath, keep);
  }
  std::wstring GetPreviewSrc() const override { return {}; }
  void SetPreviewSrc(const std::wstring&) override {}
  bool HasScreenshot() const override { return false; }
  void ExtractScreenshot(const std::wstring&) override {}
  libLumbrel::IQuizArchive& GetArchive() override { throw std::logic_error("no archive"); }
  // Fails unless skins were loaded first, so a generator that looked for the quiz's skin before
  // loading the folder would not get through.
  libLumbrel::ISkin& FindQuizSkin(const libLumbrel::ISkins& skins) const override
  {
    if (skins.Count() == 0) throw std::runtime_error("must be loaded at least one skin");
    return *skins.Item(0);
  }

  // Has to return void because ASSERT_EQ below expands to a bare return. Faults that throw, and
  // NoMovie, leave before anything is written; the other two go on to write the output.
  void Produce(const std::wstring& outputPath, bool)
  {
    switch (fault) {
      case PipelineFault::EngineError: throw libswfdom::CXml2SwfException(L"engine said no");
      case PipelineFault::StdError: throw std::runtime_error("disk full");
      // An int does not derive from std::exception, so only a catch-all handler sees it and no
      // message text can be taken from it.
      case PipelineFault::Unknown: throw 42;
      case PipelineFault::Interrupted: throw publish::CInterruptedException();
      // Returns normally without writing a file, so the generator has to notice the missing movie
      // itself.
      case PipelineFault::NoMovie: return;
      case PipelineFault::Video:
        throw libvideotoswf::CVideoToSwfException(L"Media Converter reported an error: no video stream",
                                                  L"/tmp/resources1.tmp/clip 1.mp4");
      case PipelineFault::None:
      case PipelineFault::DataUnreadable: break;
    }
    const fs::path out(outputPath);
    // The hex escape ends at the space, so the fourth byte is 10. These bytes differ from the ones
    // the fake engine gives, which tells the tests whose movie reached the output.
    WriteFile(outputPath, "FWS\x0a movie bytes");
    WriteFile((out.parent_path() / "data" / "img1.png").wstring(), "png");
    // One file sits a folder deeper, so a copy that took only the top level of data would lose it.
    WriteFile((out.parent_path() / "data" / "fonts" / "f1.swf").wstring(), "font");
    // A media file that cannot be copied beside the output (a pipe is refused at once).
    if (fault == PipelineFault::DataUnreadable) {
      // The movie and two good data files already exist at this point, so the failure comes while
      // copying, after the pipeline itself has succeeded.
      ASSERT_EQ(::mkfifo((out.parent_path() / "data" / "sound2.mp3").c_str(), 0600), 0);
    }
  }

  libquizdom::CQuiz document;
  PipelineFault fault = PipelineFault::None;
  std::int32_t as3Version = 0;
  std::wstring as3Skin;
  std::wstring as3Init;
  bool as3Connector = false;
};

// Hands out one quiz and one skin collection for the whole test, so what a generator did to them
// can be read from the members afterwards.
class CFakeCore : public libLumbrel::ICore {
public:
  libLumbrel::IQuiz& GetCurrentQuiz() override { return quiz; }
  const libLumbrel::IQuiz& GetCurrentQuiz() const override { return quiz; }
  libLumbrel::IQuiz& OpenQuiz(const std::wstring& path) override
  {
    // Recorded before the failure below, so a failed attempt to open is logged too.
    opened.push_back(path);
    if (openFails) {
      // The inner exception has to be in flight when throw_with_nested runs, since that is what it
      // attaches to the outer one. The error box is expected to show both, outer text first: quiz
      // parsing error, then the unexpected element.
      try {
        throw std::runtime_error("line 3: unexpected element 'colour'");
      } catch (...) {
        std::throw_with_nested(std::runtime_error("quiz parsing error"));
      }
    }
    return quiz;
  }
  libLumbrel::IQuiz& CreateNewQuiz(const std::wstring&) override { return quiz; }
  libLumbrel::ISkins& GetSkins() override { return skins; }
  const libLumbrel::ISkins& GetSkins() const override { return skins; }
  std::wstring GetDefaultSkinModuleId() const override { return {}; }
  void SetDefaultSkinModuleId(const std::wstring&) override {}
  std::wstring GetCurrentSkinId() const override { return {}; }
  void SetCurrentSkinId(const std::wstring&) override {}
  libLumbrel::ISettings& GetSettings() override { return settings; }
  const libLumbrel::ISettings& GetSettings() const override { return settings; }

  CFakeQuiz quiz;
  CFakeSkins skins;
  libLumbrel::CSettings settings;
  std::vector<std::wstring> opened;
  bool openFails = false;
};

// Keeps only the step numbers; progress values are dropped. The AS2 run is expected to announce a
// single start with 6.
class CStepListener : public libLumbrel::IQuizResourceConversionListener {
public:
  void OnResourceConversionStart(unsigned step) override { steps.push_back(step); }
  void OnResourceConversionProgress(float) override {}
  std::vector<unsigned> steps;
};

// Stand for the translated error texts. An expected message begins with one of them, followed by
// the reason in brackets, which shows which message id the generator chose.
const char kMessages[] =
    "<message id=\"IDS_QUIZ_ERROR_LOAD_SKINS\">No skins</message>"
    "<message id=\"IDS_QUIZ_ERROR_GENERATING_RES\">Resources failed</message>"
    "<message id=\"IDS_QUIZ_ERROR_SAVE_TO_SWF\">SWF failed</message>"
    "<message id=\"IDS_QUIZ_ERROR_VIDEO_CONVERSION\">Video failed</message>"
    "<message id=\"IDS_QUIZ_ERROR_OPEN_QUIZ_PUBLISH\">Cannot open the quiz</message>";

// Member order carries the set-up: work and paths need scratch, and scopedPaths needs paths. As
// members are destroyed in reverse, scopedPaths is gone before the paths it was given. The
// constructor body runs last, when the members it uses exist.
class SwfGenerator : public ::testing::Test {
protected:
  SwfGenerator()
  {
    fs::create_directories(work);
    fs::create_directories(scratch.path() / "out");
    // These three numbers come back in the wrapper's start-up call, as 720, 540 after this and as
    // 24 near its end.
    settings.GetOutputSettings().SetMovieWidth(720);
    settings.GetOutputSettings().SetMovieHeight(540);
    settings.GetOutputSettings().SetFrameRate(24);
  }

  // The AS2 generator whose engine writes the description and answers fixed bytes.
  publish::CSwfGeneratorAs2 As2()
  {
    // The callback captures the fixture, and the generator gets pointers to its settings and core,
    // so the generator must not outlive the test. Each run overwrites description with the XML of
    // the latest movie.
    return publish::CSwfGeneratorAs2(&settings, &core, work.wstring() + L"/",
                                     [this](libswfdom::CMovieObject& movie, const std::wstring& xmlPath,
                                            std::vector<unsigned char>& bytes) {
                                       // The description is written to the path the generator
                                       // chose and read back straight away, so the tests do not
                                       // depend on the file still existing after Generate.
                                       libswfdom::WriteMovieXml(movie, xmlPath, 0);
                                       description = ScratchFolder::read(xmlPath);
                                       // Eight fixed bytes, whatever the movie holds. Tests of the
                                       // output compare against them, and tests of the content
                                       // look at description.
                                       bytes.assign({'F', 'W', 'S', 8, 1, 2, 3, 4});
                                     });
  }

  ScratchFolder scratch;
  fs::path work = scratch.path() / "work";
  CFakePaths paths{scratch.path() / "install"};
  publish::CScopedPathSettings scopedPaths{paths};
  publish::CSettingsStandalone settings;
  CFakeCore core;
  std::string description;
  publish_tests::ScopedTranslator translator{kMessages};
};

// The wrapper movie holds, in order, the preloader and its start script, the core, resource
// and module sprites, the module's export, the core and resource placements and the start-up.
TEST_F(SwfGenerator, As2WrapperMovieOrder)
{
  auto generator = As2();
  CStepListener listener;
  const fs::path output = scratch.path() / "out" / "unit3.swf";
  ASSERT_TRUE(generator.Generate(output.wstring(), &listener, nullptr));
  // The generator opens the quiz again by its path, though the core already has a current one.
  EXPECT_EQ(core.opened, std::vector<std::wstring>{L"/quizzes/unit3.quiz"});
  EXPECT_EQ(listener.steps, std::vector<unsigned>{6});
  // The output holds the engine's eight bytes. The pipeline's own movie is only an ingredient,
  // placed in the wrapper as work/quiz.swf.
  EXPECT_EQ(ScratchFolder::read(output), std::string("FWS\x08\x01\x02\x03\x04", 8));
  // The data folder has to travel with the movie, including its subfolder.
  EXPECT_EQ(ScratchFolder::read(scratch.path() / "out" / "data" / "fonts" / "f1.swf"), "font");
  EXPECT_EQ(core.skins.skin.saved, (std::vector<std::wstring>{L"core 8", L"module 8 m1"}));
  EXPECT_TRUE(fs::exists(work / "core_Plain.swf"));
  EXPECT_TRUE(fs::exists(work / "core_Plain_module_m1.swf"));

  // Objects first (the preloader, then core, resource and module), then frame 0's placement
  // and script, then frame 1's export, placements and start-up.
  const std::vector<std::string> order = {"plugins/preloader.swf\"",
                                          "work/core_Plain.swf\"",
                                          "work/quiz.swf\"",
                                          "work/core_Plain_module_m1.swf\"",
                                          "<frame index=\"0\">",
                                          "id=\"sprPreloader\" objectId=\"sprPreloader\"",
                                          "g_preloaderMovie = this.sprPreloader;",
                                          "<frame index=\"1\">",
                                          "<export objectId=\"spr3_",
                                          "objectId=\"spr1_",
                                          "objectId=\"spr2_",
                                          ".initQuiz(show1_",
                                          ", this, 720, 540, \"",
                                          "\", true, true, 24, true);",
                                          "stopPreloader()"};
  // Each search starts where the last text was found, so a text that occurs only earlier in the
  // description counts as missing. That turns a list of plain searches into a check of order.
  std::size_t at = 0;
  for (const std::string& text : order) {
    const std::size_t found = description.find(text, at);
    ASSERT_NE(found, std::string::npos) << text << " after " << at << "\n" << description;
    at = found;
  }
  EXPECT_NE(description.find("sprPreloader"), std::string::npos);
  // No template placeholder, meaning capitals or underscores in braces, may survive in the
  // finished scripts.
  EXPECT_FALSE(std::regex_search(description, std::regex("\\{[A-Z_]+\\}"))) << description;
  // The destination is still the default here, not an LMS, so the connector's start-up line must
  // be absent.
  EXPECT_EQ(description.find("initialize(g_quizAPI)"), std::string::npos);
}

// One combination of destination and plug-in file. The name also becomes part of the test's name.
struct ConnectorCase {
  const char* name;
  int destination;
  bool connectorPresent;
  bool expected;
};

// The connector needs both conditions, so one row lacks the file and another lacks the LMS
// destination, with only the first row expecting it.
const ConnectorCase kConnectorCases[] = {
    {"LmsWithConnector", 2, true, true},
    {"LmsWithoutConnector", 2, false, false},
    {"WebWithConnector", 0, true, false},
};

// Derives from the plain fixture so that parameterised tests share its members, while the TEST_F
// cases stay unparameterised.
class SwfGeneratorConnector : public SwfGenerator, public ::testing::WithParamInterface<ConnectorCase> {};

TEST_P(SwfGeneratorConnector, OnlyForLmsWithTheFile)
{
  const ConnectorCase& c = GetParam();
  settings.GetDestinationSettings().SetDestinationType(c.destination);
  // Written to the path that CFakePaths reports for the connector movie; in the row without it the
  // path leads to nothing.
  if (c.connectorPresent) scratch.write("install/plugins/html_connector.swf", "connector");
  auto generator = As2();
  ASSERT_TRUE(generator.Generate((scratch.path() / "out" / "unit3.swf").wstring(), nullptr, nullptr));
  // The embedded movie and the script line that starts it must appear together or not at all: a
  // call without its movie would be as wrong as a movie nobody starts.
  EXPECT_EQ(description.find("html_connector.swf") != std::string::npos, c.expected);
  EXPECT_EQ(description.find("initialize(g_quizAPI);") != std::string::npos, c.expected);
}

// GoogleTest allows only letters, digits and underscores in these names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, SwfGeneratorConnector, ::testing::ValuesIn(kConnectorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SwfGenerator, QuizIdIsAPlainGuid)
{
  auto generator = As2();
  ASSERT_TRUE(generator.Generate((scratch.path() / "out" / "unit3.swf").wstring(), nullptr, nullptr));
  // The id is the first quoted argument of the call, after the show, this, width and height, so
  // the next pair of quotes encloses it.
  const std::size_t call = description.find("initQuiz(");
  ASSERT_NE(call, std::string::npos);
  const std::size_t open = description.find('"', call);
  const std::size_t close = description.find('"', open + 1);
  const std::string id = description.substr(open + 1, close - open - 1);
  // 32 hex digits and 4 hyphens make 36. A GUID in braces would have 38 and would also fail the
  // character check.
  EXPECT_EQ(id.size(), 36u) << id;
  EXPECT_EQ(id.find_first_not_of("0123456789ABCDEFabcdef-"), std::string::npos) << id;
}

TEST_F(SwfGenerator, SkinsLoadOnce)
{
  auto generator = As2();
  // The same generator, core and work folder serve both rounds, so anything repeated would show in
  // the logs below.
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(generator.Generate((scratch.path() / "out" / "unit3.swf").wstring(), nullptr, nullptr));
  // A second load would add a second entry, so comparing the whole list checks the folder and the
  // count together.
  EXPECT_EQ(core.skins.loads, std::vector<std::wstring>{(scratch.path() / "install" / "skins").wstring()});
  // The modules already in the work folder are not copied again.
  EXPECT_EQ(core.skins.skin.saved.size(), 2u);
}

TEST_F(SwfGenerator, NoSkinIsALoadError)
{
  // Load still runs but reports 0 skins, as an empty skins folder would.
  core.skins.skinsInFolder = 0;
  auto generator = As2();
  try {
    generator.Generate((scratch.path() / "out" / "unit3.swf").wstring(), nullptr, nullptr);
    // FAIL records the failure and returns without throwing, so the handler below cannot hide it.
    FAIL() << "published without skins";
  } catch (const publish::CQuizPublishException& e) {
    EXPECT_EQ(e.GetText(), L"No skins");
  }
  // The failure must leave no movie behind.
  EXPECT_FALSE(fs::exists(scratch.path() / "out" / "unit3.swf"));
}

// A failure of the pipeline or of opening the quiz, with the full text the author should see.
struct FaultCase {
  const char* name;
  PipelineFault fault;
  bool openFails;
  std::wstring text;  // empty: interrupted
};

// The bracketed part is the exception's own text where there is one. An engine error gets the SWF
// message and other standard errors the resources message; a thrown int and a missing movie have
// no text, so both show res. For the video, the path /tmp/resources1.tmp/clip 1.mp4 is cut down to
// clip 1.mp4.
const FaultCase kFaultCases[] = {
    {"Engine", PipelineFault::EngineError, false, L"SWF failed (engine said no)"},
    {"Std", PipelineFault::StdError, false, L"Resources failed (disk full)"},
    {"Unknown", PipelineFault::Unknown, false, L"Resources failed (res)"},
    {"NoMovie", PipelineFault::NoMovie, false, L"Resources failed (res)"},
    {"Interrupted", PipelineFault::Interrupted, false, L""},
    // The author learns why the quiz could not be read, with the cause the parser gave.
    {"OpenFails", PipelineFault::None, true,
     L"Cannot open the quiz (quiz parsing error: line 3: unexpected element 'colour')"},
    // A video has its own message, naming the video by its file's name.
    {"Video", PipelineFault::Video, false, L"Video failed (clip 1.mp4: Media Converter reported an error: no video stream)"},
    // The player reads the media files at run time: an output without them is no output.
    {"DataUnreadable", PipelineFault::DataUnreadable, false, L"Resources failed (Can not copy file - sound2.mp3)"},
};

class SwfGeneratorFault : public SwfGenerator, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SwfGeneratorFault, ReachesThePublishErrorOrUnwinds)
{
  const FaultCase& c = GetParam();
  // Both switches are set before the generator runs, because the fakes read them at the moment
  // they are called.
  core.quiz.fault = c.fault;
  core.openFails = c.openFails;
  auto generator = As2();
  const fs::path output = scratch.path() / "out" / "unit3.swf";
  try {
    generator.Generate(output.wstring(), nullptr, nullptr);
    FAIL() << "no error";
  } catch (const publish::CQuizPublishException& e) {
    EXPECT_EQ(e.GetText(), c.text);
  } catch (const publish::CInterruptedException&) {
    // Only the interrupted row has an empty text, so an interruption in another row fails here. If
    // that row raised a publish error instead, the text comparison above would fail unless the
    // message were empty too.
    EXPECT_TRUE(c.text.empty());
  }
  // Holds for the unreadable media file as well, where a finished movie already existed before the
  // copy failed.
  EXPECT_FALSE(fs::exists(output));
}

INSTANTIATE_TEST_SUITE_P(Cases, SwfGeneratorFault, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Pairs the Flash version in the settings with the SWF version the pipeline should be given.
struct As3Case {
  int flashVersion;
  std::int32_t swfVersion;
};

class SwfGeneratorAs3 : public SwfGenerator, public ::testing::WithParamInterface<As3Case> {};

TEST_P(SwfGeneratorAs3, FlashVersionIsTheSwfVersion)
{
  settings.GetOutputSettings().SetFlashVersion(GetParam().flashVersion);
  // Takes no engine callback, unlike the AS2 generator: the movie comes straight from the quiz's
  // AS3 pipeline.
  publish::CSwfGeneratorAs3 generator(&settings, &core, work.wstring() + L"/");
  const fs::path output = scratch.path() / "out" / "unit3.swf";
  ASSERT_TRUE(generator.Generate(output.wstring(), nullptr, nullptr));
  EXPECT_EQ(core.quiz.as3Version, GetParam().swfVersion);
  EXPECT_EQ(core.quiz.as3Skin, L"skins.PlainFactory");
  // The placeholder must still be there: the initialisation code is passed on unfilled, whereas
  // the AS2 wrapper may hold none.
  EXPECT_NE(core.quiz.as3Init.find(L"{AUTO_SIZE}"), std::wstring::npos);
  // The skin modules are asked for at version 9 in both cases, even when the movie itself is
  // version 10.
  EXPECT_EQ(core.skins.skin.saved, (std::vector<std::wstring>{L"core 9", L"module 9 m1"}));
  // These are the bytes Produce wrote, so the pipeline's movie is the output itself and no wrapper
  // surrounds it.
  EXPECT_EQ(ScratchFolder::read(output), "FWS\x0a movie bytes");
}

// Gives the names Flash9 and Flash10.
INSTANTIATE_TEST_SUITE_P(Cases, SwfGeneratorAs3, ::testing::Values(As3Case{9, 9}, As3Case{10, 10}),
                         [](const auto& info) { return "Flash" + std::to_string(info.param.flashVersion); });

TEST_F(SwfGenerator, ExeCarriesTheProjectorImage)
{
  // With this set and an exe output path, the movie is attached to a projector instead of being
  // written alone.
  settings.GetOutputSettings().SetGenerateExeFile(true);
  auto generator = As2();
  const fs::path output = scratch.path() / "out" / "unit3.exe";
  ASSERT_TRUE(generator.Generate(output.wstring(), nullptr, nullptr));
  // The image line takes 23 bytes, the movie 8, and then come four fixed bytes and the movie's
  // length as a four-byte little-endian number, 8 here: 23 + 8 + 4 + 4 = 39. The length is given
  // explicitly because the literal contains zero bytes, at the first of which a string built from
  // the pointer alone would end.
  EXPECT_EQ(ScratchFolder::read(output),
            std::string("#!fake projector image\nFWS\x08\x01\x02\x03\x04\x56\x34\x12\xFA\x08\x00\x00\x00", 39));
}

}  // namespace
