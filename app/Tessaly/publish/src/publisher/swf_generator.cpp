/*
 * Turns the current quiz into a Flash movie and writes it as an SWF file or a projector
 * executable. Generate reopens the quiz, saves the skin's core and skin modules into the work
 * folder, has the subclass fill a byte buffer through GenerateMovie, then writes that buffer out.
 * The ActionScript 2 subclass compiles the quiz resources first and then a wrapper movie that
 * joins them with the modules; the ActionScript 3 one gets a finished movie from the core.
 * Failures are mostly turned into CQuizPublishException with a translated message, while an
 * interruption passes through unchanged.
 */
#include "publish/swf_generator.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "kmtutils/encoding.h"
#include "kmtutils/error.h"
#include "kmtutils/guid.h"
#include "kmtutils/paths.h"
#include "kmtutils/placeholders.h"
#include "kmtutils/resources.h"
#include "kmtutils/text.h"
#include "libLumbrel/as3_generation_settings.h"
#include "libLumbrel/build_listeners.h"
#include "libLumbrel/core.h"
#include "libLumbrel/quiz_archive.h"
#include "libLumbrel/video_to_swf_exception.h"
#include "libLumbrel/waiting_share.h"
#include "libi18n/global_translator.h"
#include "libquizdom/quiz.h"
#include "libquizdom/settings.h"
#include "libswfdom/Xml2SwfConverter.h"
#include "libswfdom/actions.h"
#include "libswfdom/collections.h"
#include "libswfdom/commands.h"
#include "libswfdom/graphic_objects.h"
#include "libswfdom/layer.h"
#include "libswfdom/movie_object.h"
#include "libswfdom/timeline.h"
#include "libswfdom/transform.h"
#include "publish/destination_settings.h"
#include "publish/movie_output.h"
#include "publish/output_settings.h"
#include "publish/path_settings.h"
#include "publish/publish_exceptions.h"
#include "publish/settings_standalone.h"
#include "publish/compression_settings_standalone.h"

namespace publish {

namespace {

namespace fs = std::filesystem;

constexpr unsigned kGeneratingSwfStep = 6;

// The link itself is examined, not its target, so a dangling link counts as existing. A failed
// lookup goes into the local error code instead of being thrown.
bool Exists(const std::wstring& path)
{
  std::error_code error;
  return fs::exists(fs::symlink_status(fs::path(path), error));
}

// Only builds the exception; the caller has to throw it. The key is translated for display, while
// the detail is passed on as given.
CQuizPublishException PublishError(const wchar_t* key, const std::wstring& detail)
{
  return CQuizPublishException(libi18n::TranslateString(key), detail);
}

std::wstring Template(int id) { return kmtutils::AnsiToWString(kmtutils::LoadRcdataString(id)); }

// Binary mode keeps the bytes exact, since text mode on Windows would alter line ends. An empty
// file gives an empty vector, and only a failed open throws.
std::vector<unsigned char> ReadWholeFile(const std::wstring& path)
{
  std::ifstream in(fs::path(path), std::ios::binary);
  if (!in) throw PublishError(L"IDS_QUIZ_ERROR_GENERATING_RES", L"can't open output file");
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<unsigned char> ProjectorImage()
{
  std::vector<unsigned char> image;
  kmtutils::LoadRcdataResource(kProjectorImageId, image);
  return image;
}

}  // namespace

// File names are appended directly to workFolder, so it must end with a path separator. Both
// settings and core must be non-null, as they are used without a check.
CSwfGenerator::CSwfGenerator(ISettingsStandalone* settings, libLumbrel::ICore* core, std::wstring workFolder)
    : core_(core), settings_(settings), workFolder_(std::move(workFolder))
{
}

// Runs one step and maps whatever it throws to a publish error. The first two handlers must stay
// ahead of the general ones, which would otherwise turn a cancel, or an error that already has its
// message, into a generic resource failure.
void CSwfGenerator::RunPipeline(const std::function<void()>& step)
{
  try {
    step();
  } catch (const CInterruptedException&) {
    throw;
  } catch (const CQuizPublishException&) {
    throw;
  } catch (const libswfdom::CXml2SwfException& e) {
    throw PublishError(L"IDS_QUIZ_ERROR_SAVE_TO_SWF", e.message());
  } catch (const libvideotoswf::CVideoToSwfException& e) {
    // The author learns which video it was, by the name its file has in the quiz.
    const std::wstring video = kmtutils::GetFileName(e.GetVideoPath());
    // For a file intro.avi and the text "bad stream" the detail reads "intro.avi: bad stream";
    // without a file name it is the text alone.
    throw PublishError(L"IDS_QUIZ_ERROR_VIDEO_CONVERSION", video.empty() ? e.GetText() : video + L": " + e.GetText());
  } catch (const std::exception& e) {
    throw PublishError(L"IDS_QUIZ_ERROR_GENERATING_RES", kmtutils::AnsiToWString(e.what()));
  } catch (...) {
    throw PublishError(L"IDS_QUIZ_ERROR_GENERATING_RES", L"res");
  }
}

// An empty output path gives false before anything is touched; later failures are reported by
// exceptions, so callers must handle both.
bool CSwfGenerator::Generate(const std::wstring& outputFile,
                             libLumbrel::IQuizResourceConversionListener* conversionListener,
                             const libLumbrel::ICustomBuildStepListeners* listeners)
{
  if (outputFile.empty()) return false;
  // The quiz is read again as the editor last saved it; one never saved to a file of its own
  // was saved into the temporary archive it lives in.
  try {
    libLumbrel::IQuiz& current = core_->GetCurrentQuiz();
    const std::wstring path = current.GetPath().empty() ? current.GetArchive().GetPath() : current.GetPath();
    core_->OpenQuiz(path);
  } catch (const CInterruptedException&) {
    throw;
  } catch (const std::exception& e) {
    throw PublishError(L"IDS_QUIZ_ERROR_OPEN_QUIZ_PUBLISH", DescribeCause(e));
  }
  const CQuizPlugins plugins(true, settings_->GetDestinationSettings().GetDestinationType() == kDestinationLms);
  std::wstring corePath, modulePath;
  // The modules have to be on disk before GenerateMovie runs, because the movie refers to them by
  // path.
  if (!WriteResourceModules(corePath, modulePath)) return false;

  std::vector<unsigned char> bytes;
  GenerateMovie(bytes, corePath, modulePath, plugins, conversionListener, listeners);

  // Checked only after GenerateMovie, so files put there during generation are included. For an
  // output C:\out\quiz.swf they land in C:\out\data.
  const std::wstring data = workFolder_ + L"data";
  if (kmtutils::DirectoryExists(data)) {
    // The player reads these files at run time: an output without them is broken, so a copy
    // that fails fails the publish (the output is still being assembled away from its place).
    try {
      kmtutils::CopyFolder(data, (fs::path(outputFile).parent_path() / L"data").wstring(), true);
    } catch (const kmtutils::error& e) {
      throw PublishError(L"IDS_QUIZ_ERROR_GENERATING_RES", e.message());
    } catch (const std::exception& e) {
      throw PublishError(L"IDS_QUIZ_ERROR_GENERATING_RES", kmtutils::AnsiToWString(e.what()));
    }
  }
  // Both forms go to outputFile exactly as given; the extension is not adjusted here, so the
  // caller must choose a name that fits the setting.
  if (settings_->GetOutputSettings().GetGenerateExeFile())
    WriteProjectorExe(outputFile, ProjectorImage(), bytes);
  else
    WriteSwfFile(outputFile, bytes);
  return true;
}

// The skins folder is read on the first call only, but the quiz's skin is looked up on each call,
// so it follows the current quiz. With no folder configured, skins the core already holds are
// enough; having none at all is an error.
libLumbrel::ISkin& CSwfGenerator::LoadSkins()
{
  libLumbrel::ISkins& skins = core_->GetSkins();
  if (!skinsLoaded_) {
    skinsLoaded_ = true;
    const IPathSettings* paths = settings_->GetPathSettings();
    if (paths != nullptr && !paths->GetSkinsFolder().empty()) skins.Load(paths->GetSkinsFolder());
    if (skins.Count() == 0) throw PublishError(L"IDS_QUIZ_ERROR_LOAD_SKINS", {});
  }
  return core_->GetCurrentQuiz().FindQuizSkin(skins);
}

// Fills both path arguments and makes sure the files exist. It reports failure by throwing, so the
// result is true whenever it returns.
bool CSwfGenerator::WriteResourceModules(std::wstring& corePath, std::wstring& modulePath)
{
  const libLumbrel::ISkin& skin = LoadSkins();
  const std::wstring moduleId =
      core_->GetCurrentQuiz().GetQuizDocument().GetSettings().GetSkinSettings().GetSkinModuleId();
  const std::wstring skinId = skin.GetId();
  // The ids come from skin descriptors and quiz files: only plain names may become files.
  if (!kmtutils::IsSinglePathComponent(skinId) || (!moduleId.empty() && !kmtutils::IsSinglePathComponent(moduleId)))
    throw PublishError(L"IDS_QUIZ_ERROR_GENERATING_RES", L"skin");
  // Skin "blue" with module "round" gives core_blue.swf and core_blue_module_round.swf. An empty
  // module id is allowed and gives core_blue_module_.swf.
  corePath = workFolder_ + L"core_" + skinId + L".swf";
  modulePath = workFolder_ + L"core_" + skinId + L"_module_" + moduleId + L".swf";

  // Wraps each save so that the error detail starts with the module that failed, "core" or "skin".
  // A cancel must leave unchanged here too.
  const auto save = [](const std::function<void()>& step, const wchar_t* detail) {
    try {
      step();
    } catch (const CInterruptedException&) {
      throw;
    } catch (const std::exception& e) {
      throw PublishError(L"IDS_QUIZ_ERROR_GENERATING_RES", std::wstring(detail) + L": " + DescribeCause(e));
    } catch (...) {
      throw PublishError(L"IDS_QUIZ_ERROR_GENERATING_RES", detail);
    }
  };
  // A module already in the work folder is reused without being rewritten. The names carry the ids
  // but no module version, so one work folder must hold modules of a single version.
  if (!Exists(corePath)) save([&] { skin.SaveCoreModule(corePath, GetCoreModuleVersion()); }, L"core");
  if (!Exists(modulePath)) save([&] { skin.SaveSkinModule(modulePath, GetSkinModuleVersion(), moduleId); }, L"skin");
  return true;
}

// Translates the publish settings into those the core's ActionScript 3 generator takes. Path
// settings are optional: without them the preloader and connector paths are empty strings, though
// their switches are still set.
void CSwfGenerator::FillAs3Settings(libLumbrel::IAS3GenerationSettings& as3, const CQuizPlugins& plugins,
                                    const std::wstring& corePath, const std::wstring& modulePath) const
{
  const IOutputSettings& output = settings_->GetOutputSettings();
  as3.SetWidth(static_cast<std::uint32_t>(output.GetMovieWidth()));
  as3.SetHeight(static_cast<std::uint32_t>(output.GetMovieHeight()));
  as3.SetFrameRate(static_cast<std::uint32_t>(output.GetFrameRate()));
  as3.SetAutoSize(output.GetAutoSize());
  as3.SetBackgroundColor(output.GetBackgroundColor());
  // Only 9 is kept; any other configured version, such as 8 or 11, becomes 10.
  as3.SetSwfVersion(output.GetFlashVersion() == 9 ? 9 : 10);
  as3.SetCoreModulePath(corePath);
  as3.SetSkinModulePath(modulePath);
  // Searches the skins the core already holds without loading any, so WriteResourceModules, which
  // calls LoadSkins, must have run first.
  as3.SetSkinFactoryName(core_->GetCurrentQuiz().FindQuizSkin(core_->GetSkins()).GetFactoryName());
  const IPathSettings* paths = settings_->GetPathSettings();
  libLumbrel::IAS3GenerationSettings::IPlugins& switches = as3.GetPlugins();
  switches.SetShowPreloader(plugins.GetShowPreloader());
  switches.SetPreloaderPath(paths ? paths->GetPreloaderSwcPath() : std::wstring());
  switches.SetUseHtmlConnector(plugins.GetUseHtmlConnector());
  switches.SetHtmlConnectorPath(paths ? paths->GetHtmlConnectorSwcPath() : std::wstring());
  as3.SetInitializationCode(Template(kInitQuizAs3TemplateId));
}

// --- ActionScript 2

CSwfGeneratorAs2::CSwfGeneratorAs2(ISettingsStandalone* settings, libLumbrel::ICore* core, std::wstring workFolder,
                                   MovieCompiler compiler)
    : CSwfGenerator(settings, core, std::move(workFolder)), compiler_(std::move(compiler))
{
  // A compiler passed in replaces the default one. The default captures this, so the generator
  // must stay at the same address for as long as the function may be called.
  if (!compiler_)
    compiler_ = [this](libswfdom::CMovieObject& movie, const std::wstring& xmlPath, std::vector<unsigned char>& bytes) {
      // The converter reads the movie from this XML file, so it has to be written first.
      libswfdom::WriteMovieXml(movie, xmlPath, 0);
      // The engine says nothing while it compiles: the SWF step shows the time going by, and
      // a cancel is heard meanwhile.
      const auto started = std::chrono::steady_clock::now();
      libswfdom::ConvertMovieXmlAs2(
          xmlPath, bytes,
          [this, started] {
            // The member is read at each report instead of being captured, because this function
            // is created in the constructor, before GenerateMovie sets the listener. It stays null
            // when nobody listens.
            if (compiling_ != nullptr)
              compiling_->OnFlashGenerationProgress(
                  libLumbrel::WaitingShare(std::chrono::steady_clock::now() - started));
          },
          libLumbrel::kWaitingReportInterval);
    };
}

// Works in two passes: the quiz resources are compiled to quiz.swf, then a wrapper movie that
// loads that file and the modules is described in quiz.xml and compiled into bytes.
void CSwfGeneratorAs2::GenerateMovie(std::vector<unsigned char>& bytes, const std::wstring& corePath,
                                     const std::wstring& modulePath, const CQuizPlugins& plugins,
                                     libLumbrel::IQuizResourceConversionListener* conversionListener,
                                     const libLumbrel::ICustomBuildStepListeners* listeners)
{
  const std::wstring resourcePath = WorkFolder() + L"quiz.swf";
  // The resources movie and the wrapper movie are compiled by one engine server.
  const libswfdom::CAs2EngineServerHold engine;
  RunPipeline([&] {
    Core().GetCurrentQuiz().GenerateFlashQuizResources(
        resourcePath, Settings().GetCompressionSettings().GetCompressionSettings(), listeners, conversionListener,
        Settings().IsDebugMode());
  });
  // A pipeline that ends without an exception has not proved that it wrote the file, and the
  // wrapper movie needs it as a source.
  if (!Exists(resourcePath)) throw PublishError(L"IDS_QUIZ_ERROR_GENERATING_RES", L"res");

  const boost::shared_ptr<libswfdom::CMovieObject> movie = libswfdom::CMovieObject::Create(true);
  BuildMovie(*movie, plugins, corePath, modulePath, resourcePath);
  if (conversionListener != nullptr) conversionListener->OnResourceConversionStart(kGeneratingSwfStep);
  compiling_ = listeners != nullptr ? listeners->GetSwfGenerationListener() : nullptr;
  // Clears compiling_ on every way out, including a throw from the compiler. The listener belongs
  // to the caller, and a pointer left behind could be used after it is gone.
  struct CEndCompiling {
    libLumbrel::ISwfGenerationListener*& listener;
    ~CEndCompiling() { listener = nullptr; }
  } endCompiling{compiling_};
  if (compiling_ != nullptr) compiling_->OnFlashGenerationStart();
  // Only converter errors are translated here; anything else, a cancel included, goes to the
  // caller as it is. In both cases the finish notice below is skipped, so a listener may see a
  // start without a finish.
  try {
    compiler_(*movie, WorkFolder() + L"quiz.xml", bytes);
  } catch (const libswfdom::CXml2SwfException& e) {
    throw PublishError(L"IDS_QUIZ_ERROR_SAVE_TO_SWF", e.message());
  }
  if (compiling_ != nullptr) compiling_->OnFlashGenerationFinish();
}

// Describes the wrapper movie on a single layer. The preloader and the HTML connector are placed
// with index 0; the core, the resources, the exported skin module and the start code use index 1.
void CSwfGeneratorAs2::BuildMovie(libswfdom::CMovieObject& movie, const CQuizPlugins& plugins,
                                  const std::wstring& corePath, const std::wstring& modulePath,
                                  const std::wstring& resourcePath) const
{
  const IOutputSettings& output = Settings().GetOutputSettings();
  movie.SetFrameRate(static_cast<float>(output.GetFrameRate()));
  movie.SetWidth(static_cast<float>(output.GetMovieWidth()));
  movie.SetHeight(static_cast<float>(output.GetMovieHeight()));
  movie.SetBackgroundColor(static_cast<int>(output.GetBackgroundColor()));
  movie.SetSaveObjectsFirst(false);

  const boost::shared_ptr<libswfdom::CTimeLine> frame = movie.GetLayers()->AddLayer()->AddFrame();
  libswfdom::CObjectsCollection& objects = *movie.GetObjects();

  if (plugins.GetShowPreloader()) {
    const std::wstring name = L"sprPreloader";
    const auto preloader = objects.CreateSprite();
    preloader->SetId(name);
    preloader->SetName(name);
    const IPathSettings* paths = Settings().GetPathSettings();
    preloader->SetSourceFile(paths ? paths->GetPreloaderSwfPath() : std::wstring());
    // The instance id must equal the name given to BuildPreloaderCode, since the script finds the
    // sprite by it.
    frame->ShowObject(0, preloader->GetId(), libswfdom::kIdentityMatrix)->SetInstanceId(name);
    frame->AddActions(0)->AddActionScript(BuildPreloaderCode(name));
  }

  const auto coreSprite = objects.CreateSprite();
  coreSprite->SetSourceFile(corePath);
  const auto resourceSprite = objects.CreateSprite();
  resourceSprite->SetSourceFile(resourcePath);
  const auto moduleSprite = objects.CreateSprite();
  moduleSprite->SetSourceFile(modulePath);

  // The skin module is exported but never shown, so it has no instance id to hand to the start
  // code.
  frame->AddExport(1, moduleSprite->GetId());
  // The ids returned for the shown objects are kept because the start code addresses the core and
  // the resources by them, so both must be shown before that code is built.
  const std::wstring coreInstance =
      frame->ShowObject(1, coreSprite->GetId(), libswfdom::kIdentityMatrix)->GetInstanceId();
  const std::wstring resourceInstance =
      frame->ShowObject(1, resourceSprite->GetId(), libswfdom::kIdentityMatrix)->GetInstanceId();

  std::wstring quizId;
  // Drops the first and last character, the braces of the usual GUID form, so 38 characters become
  // 36. Strings of two characters or fewer are left alone, which also keeps the length from
  // wrapping below zero.
  if (kmtutils::CreateGuidString(quizId) && quizId.size() > 2) quizId = quizId.substr(1, quizId.size() - 2);
  frame->AddActions(1)->AddActionScript(BuildInitCode(plugins, movie, *frame, resourceInstance, coreInstance, quizId));
}

std::wstring CSwfGeneratorAs2::BuildPreloaderCode(const std::wstring& instanceName)
{
  std::wstring code = Template(kStartPreloaderTemplateId);
  return kmtutils::ReplacePlaceholders(code, {{L"{PRELOADER_SPRITE}", instanceName}});
}

// Besides returning the script, this can change the movie: with the connector switched on,
// BuildShowCode adds a sprite to it. Call it once per movie, or the connector is placed twice.
std::wstring CSwfGeneratorAs2::BuildInitCode(const CQuizPlugins& plugins, libswfdom::CMovieObject& movie,
                                             libswfdom::CTimeLine& frame,
                                             const std::wstring& resourceInstance, const std::wstring& coreInstance,
                                             const std::wstring& quizId) const
{
  const IOutputSettings& output = Settings().GetOutputSettings();
  const std::wstring pluginCode = plugins.GetUseHtmlConnector() ? BuildShowCode(movie, frame) : std::wstring();
  // Values pass through an unsigned type, so sizes and frame rate must not be negative: -1 would
  // come out as 4294967295.
  const auto number = [](int value) { return kmtutils::ToWString(static_cast<std::uint32_t>(value)); };
  std::wstring code = Template(kInitQuizTemplateId);
  return kmtutils::ReplacePlaceholders(code, {
                                                 {L"{SHOW_RES_ID}", resourceInstance},
                                                 {L"{SHOW_CORE_ID}", coreInstance},
                                                 {L"{SHOW_PARENT_ID}", L"this"},
                                                 {L"{WIDTH}", number(output.GetMovieWidth())},
                                                 {L"{HEIGHT}", number(output.GetMovieHeight())},
                                                 {L"{AUTO_SIZE}", output.GetAutoSize() ? L"true" : L"false"},
                                                 {L"{QUIZ_ID}", quizId},
                                                 {L"{PLUGINS}", pluginCode},
                                                 {L"{FRAME_RATE}", number(output.GetFrameRate())},
                                             });
}

// Places the connector sprite and returns the script line that starts it. When no connector file
// is configured or found, it adds nothing and returns an empty string, so the quiz is built
// without it.
std::wstring CSwfGeneratorAs2::BuildShowCode(libswfdom::CMovieObject& movie, libswfdom::CTimeLine& frame) const
{
  const IPathSettings* paths = Settings().GetPathSettings();
  const std::wstring connector = paths ? paths->GetHtmlConnectorSwfPath() : std::wstring();
  if (connector.empty() || !Exists(connector)) return {};
  const auto sprite = movie.GetObjects()->CreateSprite();
  sprite->SetSourceFile(connector);
  sprite->SetLockRoot(false);
  const std::wstring instance = frame.ShowObject(0, sprite->GetId(), libswfdom::kIdentityMatrix)->GetInstanceId();
  std::wstring code = L"this.{SHOW_CTRL}.initialize(g_quizAPI);\n";
  // For an instance id c1 the result is "this.c1.initialize(g_quizAPI);" and a line end.
  return kmtutils::ReplacePlaceholders(code, {{L"{SHOW_CTRL}", instance}});
}

// --- ActionScript 3

void CSwfGeneratorAs3::GenerateMovie(std::vector<unsigned char>& bytes, const std::wstring& corePath,
                                     const std::wstring& modulePath, const CQuizPlugins& plugins,
                                     libLumbrel::IQuizResourceConversionListener* conversionListener,
                                     const libLumbrel::ICustomBuildStepListeners* listeners)
{
  // Unlike the ActionScript 2 path there is no wrapper movie: the core writes the complete movie
  // to quiz.swf in one pass, and it is read back so that Generate can wrap or save the bytes.
  libLumbrel::CAS3GenerationSettings as3;
  FillAs3Settings(as3, plugins, corePath, modulePath);
  const std::wstring moviePath = WorkFolder() + L"quiz.swf";
  RunPipeline([&] {
    Core().GetCurrentQuiz().GenerateAs3Swf(moviePath, as3, Settings().GetCompressionSettings().GetCompressionSettings(),
                                           listeners, conversionListener, Settings().IsDebugMode());
  });
  if (!Exists(moviePath)) throw PublishError(L"IDS_QUIZ_ERROR_GENERATING_RES", L"output file doesn't exists");
  bytes = ReadWholeFile(moviePath);
}

}  // namespace publish
