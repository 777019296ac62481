// The two movie generation runs of the publishing quiz: the AS2 resources movie compiled by the
// SWF-generation engine, and the complete AS3 quiz movie compiled by the AS3 compiler server.
// Both make a generation folder of their own, export the assets into it, generate the quiz
// code into a movie model, copy the "data" folder beside the output and have the movie
// compiled into the output file.
#include "quiz_impl.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "kmtutils/file_data.h"
#include "kmtutils/paths.h"
#include "kmtutils/temporary_folder.h"
#include "libLumbrel/as3_generation_settings.h"
#include "libLumbrel/asset_serializer.h"
#include "libLumbrel/assets_exporter.h"
#include "libLumbrel/build_listeners.h"
#include "libLumbrel/compression_settings.h"
#include "libLumbrel/quiz_as3_source_code_generator.h"
#include "libLumbrel/quiz_resource_module_generator.h"
#include "libLumbrel/quiz_resource_module_generator_as3.h"
#include "libLumbrel/quiz_resource_source_code_generator.h"
#include "libLumbrel/quiz_text_collector.h"
#include "libLumbrel/temp_base_folder.h"
#include "libLumbrel/video_asset_processor.h"
#include "libLumbrel/waiting_share.h"
#include "libmediaconv/MediaEncoder.h"
#include "libswfdom/Xml2SwfConverter.h"
#include "libswfdom/collections.h"
#include "libswfdom/layer.h"
#include "libswfdom/movie_object.h"
#include "libswfdom/timeline.h"
#include "native_path.h"

namespace libLumbrel {
namespace {

constexpr wchar_t kQuizNamespace[] = L"http://www.torvane.com/lumbrel/quiz/1";
constexpr wchar_t kReportTemplateName[] = L"report_template.xml";
constexpr wchar_t kMovieXmlName[] = L"quizmovie.xml";
constexpr wchar_t kDataFolderName[] = L"data";
// The conversion step that follows the asset kinds: the movie's compilation.
constexpr unsigned kSwfGenerationStep = 6;
constexpr std::uint32_t kGenerationFolderTries = 10000;
// SWC libraries are linked whole.
constexpr int kEmbedAll = 1;

// Hands the compiler's progress on to the quiz, which passes it to the run's SWF listener. The
// compiler's event sink swallows whatever a listener throws, so the first exception is kept
// here and raised once the compilation has returned: a listener that fails ends the run.
class CCompilerProgressGuard : public libswfdom::ITarnProgressListener {
public:
  explicit CCompilerProgressGuard(libswfdom::ITarnProgressListener& quiz) : quiz_(&quiz) {}

  void OnProgress(double progress) override
  {
    if (error_) return;
    try {
      quiz_->OnProgress(progress);
    } catch (...) {
      error_ = std::current_exception();
    }
  }

  void RethrowListenerError() const
  {
    if (error_) std::rethrow_exception(error_);
  }

private:
  libswfdom::ITarnProgressListener* quiz_;
  std::exception_ptr error_;
};

// The output path as the run uses it: a bare file name lies in the current folder, so that its
// "data" folder goes beside it and never to the root.
std::wstring AbsoluteOutputPath(const std::wstring& outputPath)
{
  return kmtutils::MakeAbsolutePath(outputPath, kmtutils::GetCurrentFolder());
}

// The generation folder's "data" sub-folder goes beside the output file. The player reads its
// files at run time, so a copy that fails fails the run.
void CopyDataFolder(const std::wstring& generationFolder, const std::wstring& outputPath)
{
  const std::wstring source = kmtutils::AddTrailingSlash(generationFolder) + kDataFolderName;
  if (!kmtutils::DirectoryExists(source)) return;
  kmtutils::CopyFolder(source, kmtutils::AddTrailingSlash(kmtutils::GetFolderPath(outputPath)) + kDataFolderName,
                       true);
}

std::wstring MovieXmlPath(const std::wstring& generationFolder)
{
  return kmtutils::AddTrailingSlash(generationFolder) + kMovieXmlName;
}

// What both runs do first: check the quiz, take the run's listeners and make the generation
// folder, which goes when the run lets go of it unless it is kept.
std::shared_ptr<kmtutils::temporary_folder> StartRun(CQuiz::Impl& quiz, const ICustomBuildStepListeners* listeners,
                                                     bool keep)
{
  quiz.CheckLoaded();
  quiz.CheckXmlLoaded();
  quiz.videoListener_ = listeners ? listeners->GetVideoProcessingListener() : nullptr;
  quiz.swfListener_ = listeners ? listeners->GetSwfGenerationListener() : nullptr;
  std::shared_ptr<kmtutils::temporary_folder> folder = quiz.CreateGenerationFolder();
  folder->SetKeep(keep);
  return folder;
}

// The media encoder of a run, set up from the compression settings, and the video processor
// over it, which passes its progress to the run's video listener.
struct CVideoConversion {
  CVideoConversion(CQuiz::Impl& quiz, const ICompressionSettings& compression)
      : processor(encoder, quiz.videoListener_)
  {
    quiz.ConfigureMediaEncoder(encoder, compression);
  }
  libmediaconv::CMediaEncoder encoder;
  CSWFVideoAssetProcessor processor;
};

}  // namespace

void CQuiz::Impl::CheckXmlLoaded() const
{
  if (!root_) throw std::logic_error("quiz xml not loaded");
}

std::shared_ptr<kmtutils::temporary_folder> CQuiz::Impl::CreateGenerationFolder()
{
  auto folder = std::make_shared<kmtutils::temporary_folder>();
  folder->CreateUnique(GetTempBaseFolder(), L"resources", L".tmp", kGenerationFolderTries);
  return folder;
}

void CQuiz::Impl::RunAs2Generation(const std::wstring& outputPath, const ICompressionSettings& compression,
                                   const ICustomBuildStepListeners* listeners,
                                   IQuizResourceConversionListener* conversionListener, bool keep)
{
  GenerateAs2Resources(compression, StartRun(*this, listeners, keep), AbsoluteOutputPath(outputPath),
                       conversionListener);
}

void CQuiz::Impl::RunAs3Generation(const std::wstring& outputPath, const IAS3GenerationSettings& settings,
                                   const ICompressionSettings& compression, const ICustomBuildStepListeners* listeners,
                                   IQuizResourceConversionListener* conversionListener, bool keep)
{
  GenerateAs3Movie(settings, compression, StartRun(*this, listeners, keep), AbsoluteOutputPath(outputPath),
                   conversionListener);
}

void CQuiz::Impl::GenerateAs2Resources(const ICompressionSettings& compressionSettings,
                                       const std::shared_ptr<kmtutils::temporary_folder>& folder,
                                       const std::wstring& outputPath,
                                       IQuizResourceConversionListener* conversionListener)
{
  const std::wstring& generationFolder = folder->GetPath();
  CQuizTextCollector textCollector;
  CAssetsExporter exporter(textCollector, conversionListener);
  const boost::shared_ptr<libswfdom::CMovieObject> movie = libswfdom::CMovieObject::Create(true);
  CQuizResourceSourceCodeGenerator sourceGenerator;

  CVideoConversion video(*this, compressionSettings);

  const std::wstring reportTemplatePath = GetReportTemplatePath(generationFolder);
  const boost::shared_ptr<libswfdom::CTimeLine> frame = movie->GetLayers()->AddLayer()->AddFrame();
  CAssetSerializer serializer(compressionSettings, *movie->GetObjects(), *frame, *root_, &video.processor,
                              reportTemplatePath);
  CQuizResourceModuleGenerator moduleGenerator(exporter, sourceGenerator, compressionSettings, kQuizNamespace);
  moduleGenerator.GenerateResources(*document_, serializer, generationFolder, *movie);

  CopyDataFolder(generationFolder, outputPath);
  if (conversionListener) conversionListener->OnResourceConversionStart(kSwfGenerationStep);
  CompileAs2Movie(*movie, MovieXmlPath(generationFolder), outputPath);
}

void CQuiz::Impl::CompileAs2Movie(libswfdom::CMovieObject& movie, const std::wstring& xmlPath,
                                  const std::wstring& outputPath)
{
  libswfdom::WriteMovieXml(movie, xmlPath, 0);
  // The engine says nothing while it compiles: the SWF listener hears the time going by, so
  // the author sees the step move and a cancel is heard while the engine works.
  if (swfListener_) swfListener_->OnFlashGenerationStart();
  const auto started = std::chrono::steady_clock::now();
  std::vector<unsigned char> bytes;
  libswfdom::ConvertMovieXmlAs2(
      xmlPath, bytes,
      [&] {
        if (swfListener_) swfListener_->OnFlashGenerationProgress(WaitingShare(std::chrono::steady_clock::now() - started));
      },
      kWaitingReportInterval);
  {
    // An uncommitted file is discarded when it closes, so a failed write leaves an earlier
    // output as it was.
    kmtutils::COutputFile file;
    if (!file.Create(outputPath) || !file.Write(bytes.data(), bytes.size()))
      throw libswfdom::CXml2SwfExceptionOutputFile(L"Error writing to file " + outputPath);
    file.Commit();
    if (!file.Close()) throw libswfdom::CXml2SwfExceptionOutputFile(L"Error writing to file " + outputPath);
  }
  if (!swfListener_) return;
  try {
    swfListener_->OnFlashGenerationFinish();
  } catch (...) {
    std::error_code error;
    std::filesystem::remove(NativePath(outputPath), error);
    throw;
  }
}

void CQuiz::Impl::GenerateAs3Movie(const IAS3GenerationSettings& as3Settings,
                                   const ICompressionSettings& compressionSettings,
                                   const std::shared_ptr<kmtutils::temporary_folder>& folder,
                                   const std::wstring& outputPath,
                                   IQuizResourceConversionListener* conversionListener)
{
  const std::wstring& generationFolder = folder->GetPath();
  CQuizTextCollector textCollector;
  CAssetsExporter exporter(textCollector, conversionListener);
  const boost::shared_ptr<libswfdom::CMovieObject> movie = libswfdom::CMovieObject::Create(true);
  CQuizAS3SourceCodeGenerator sourceGenerator(as3Settings);
  SetupAs3Movie(*movie, as3Settings);

  CVideoConversion video(*this, compressionSettings);

  const std::wstring reportTemplatePath = GetReportTemplatePath(generationFolder);
  const boost::shared_ptr<libswfdom::CTimeLine> frame = movie->GetLayers()->AddLayer()->AddFrame();
  CAssetSerializerAs3 serializer(compressionSettings, *movie->GetObjects(), *frame, *root_, &video.processor,
                                 reportTemplatePath);
  // The preloader takes the first frame, so the assets follow on the second.
  if (as3Settings.GetPlugins().GetShowPreloader()) serializer.SetExportFrame(1);
  CQuizResourceModuleGeneratorAs3 moduleGenerator(exporter, sourceGenerator, compressionSettings);
  moduleGenerator.GenerateResources(*document_, serializer, generationFolder, *movie);

  CopyDataFolder(generationFolder, outputPath);
  if (conversionListener) conversionListener->OnResourceConversionStart(kSwfGenerationStep);
  WriteSwfFile(*movie, MovieXmlPath(generationFolder), outputPath);
}

std::wstring CQuiz::Impl::GetReportTemplatePath(const std::wstring& folder)
{
  if (!archive_.HasFile(kReportTemplateName)) return {};
  // The member's own spelling of the name is the file's, since members are found ignoring case.
  return archive_.GetFile(kReportTemplateName)->Extract(folder, kMaxDocumentMemberSize);
}

void CQuiz::Impl::ConfigureMediaEncoder(libmediaconv::IMediaEncoder& encoder,
                                        const ICompressionSettings& compressionSettings)
{
  encoder.SetAudioBitrate(static_cast<unsigned>(compressionSettings.GetAudioBitrate()));
  encoder.SetVideoBitrate(static_cast<unsigned>(compressionSettings.GetVideoQuality()));
  encoder.SetVideoFrameRate(static_cast<float>(compressionSettings.GetFrameRate()));
}

void CQuiz::Impl::SetupAs3Movie(libswfdom::CMovieObject& movie, const IAS3GenerationSettings& as3Settings)
{
  movie.SetSaveObjectsFirst(false);
  movie.SetWidth(static_cast<float>(as3Settings.GetWidth()));
  movie.SetHeight(static_cast<float>(as3Settings.GetHeight()));
  movie.SetFrameRate(static_cast<float>(as3Settings.GetFrameRate()));
  movie.SetSwfVersion(as3Settings.GetSwfVersion());
  movie.SetBackgroundColor(static_cast<int>(as3Settings.GetBackgroundColor()));

  const IAS3GenerationSettings::IPlugins& plugins = as3Settings.GetPlugins();
  const bool preloader = plugins.GetShowPreloader();
  const int frame = preloader ? 1 : 0;
  movie.AddSwcLibrary({as3Settings.GetCoreModulePath(), kEmbedAll, frame});
  movie.AddSwcLibrary({as3Settings.GetSkinModulePath(), kEmbedAll, frame});
  if (preloader) movie.AddSwcLibrary({plugins.GetPreloaderPath(), kEmbedAll, 0});
  if (plugins.GetUseHtmlConnector()) movie.AddSwcLibrary({plugins.GetHtmlConnectorPath(), kEmbedAll, frame});
}

void CQuiz::Impl::WriteSwfFile(libswfdom::CMovieObject& movie, const std::wstring& xmlPath,
                               const std::wstring& outputPath)
{
  libswfdom::WriteMovieXml(movie, xmlPath, libswfdom::kEngineAs3);
  std::error_code error;
  if (!std::filesystem::exists(NativePath(xmlPath), error))
    throw std::runtime_error("generated movie xml doesn't exists");

  if (swfListener_) swfListener_->OnFlashGenerationStart();
  std::vector<unsigned char> bytes;
  CCompilerProgressGuard guard(static_cast<quiz_detail::CCompilerProgressSink&>(*this));
  libswfdom::ConvertMovieXmlAs3(xmlPath, bytes, &guard, nullptr);
  guard.RethrowListenerError();

  {
    // An uncommitted file is discarded when it closes, so a failed write leaves an earlier
    // output as it was.
    kmtutils::COutputFile file;
    if (!file.Create(outputPath) || !file.Write(bytes.data(), bytes.size()))
      throw std::runtime_error("error saving swf content to file");
    file.Commit();
    if (!file.Close()) throw std::runtime_error("error saving swf content to file");
  }

  if (!swfListener_) return;
  try {
    swfListener_->OnFlashGenerationFinish();
  } catch (...) {
    // The run has failed after all, and a failed run leaves no output.
    std::filesystem::remove(NativePath(outputPath), error);
    throw;
  }
}

void CQuiz::Impl::OnCompilerProgress(double progress)
{
  if (swfListener_) swfListener_->OnFlashGenerationProgress(progress);
}

}  // namespace libLumbrel
