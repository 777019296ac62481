#pragma once
// The state of a publishing quiz. Opening, saving and the questions about the quiz live in
// quiz.cpp; the two movie generation runs in quiz_movie_generation.cpp.

#include <memory>
#include <string>

#include "kmtutils/temporary_folder.h"
#include "libLumbrel/asset_extractor.h"
#include "libLumbrel/build_listeners.h"
#include "libLumbrel/quiz.h"
#include "libLumbrel/quiz_archive.h"
#include "libmediaconv/MediaEncoder.h"
#include "libquizdom/quiz.h"
#include "libswfdom/tarn_movie.h"
#include "quizxml/quiz.h"

namespace libswfdom {
class CMovieObject;
}  // namespace libswfdom

namespace libLumbrel {

namespace quiz_detail {

// Gives the compiler's OnProgress(double) a name of its own on the quiz.
class CCompilerProgressSink : public libswfdom::ITarnProgressListener {
public:
  void OnProgress(double progress) final { OnCompilerProgress(progress); }
  virtual void OnCompilerProgress(double progress) = 0;
};

}  // namespace quiz_detail

class CQuiz::Impl : public quiz_detail::CCompilerProgressSink {
public:
  // The empty quiz over a temporary archive.
  Impl();
  // Opens (or with `create` first makes) the quiz file at the path.
  Impl(const std::wstring& path, bool create);
  ~Impl() override;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // std::logic_error "quiz is not loaded" without a document.
  void CheckLoaded() const;
  // The work folder, made on first use below the temporary base folder.
  const std::wstring& GetWorkFolder();

  // Opening.
  void ParseQuizIndex();
  void LoadQuizProperties();
  // Writes the archive at the target with the index carrying the title; std::runtime_error
  // "can't save quiz file" when it cannot, the target then left as it was.
  void SaveWithTitle(const std::wstring& target, const std::wstring& title);

  // The generation runs (quiz_movie_generation.cpp).
  void RunAs2Generation(const std::wstring& outputPath, const ICompressionSettings& compression,
                        const ICustomBuildStepListeners* listeners,
                        IQuizResourceConversionListener* conversionListener, bool keep);
  void RunAs3Generation(const std::wstring& outputPath, const IAS3GenerationSettings& settings,
                        const ICompressionSettings& compression, const ICustomBuildStepListeners* listeners,
                        IQuizResourceConversionListener* conversionListener, bool keep);
  void GenerateAs2Resources(const ICompressionSettings& compression,
                            const std::shared_ptr<kmtutils::temporary_folder>& generationFolder,
                            const std::wstring& outputPath, IQuizResourceConversionListener* conversionListener);
  void GenerateAs3Movie(const IAS3GenerationSettings& settings, const ICompressionSettings& compression,
                        const std::shared_ptr<kmtutils::temporary_folder>& generationFolder,
                        const std::wstring& outputPath, IQuizResourceConversionListener* conversionListener);
  // A new folder "resources<n>.tmp" below the temporary base folder.
  std::shared_ptr<kmtutils::temporary_folder> CreateGenerationFolder();
  // std::logic_error "quiz xml not loaded" without a binding root.
  void CheckXmlLoaded() const;
  void ConfigureMediaEncoder(libmediaconv::IMediaEncoder& encoder, const ICompressionSettings& compression);
  void SetupAs3Movie(libswfdom::CMovieObject& movie, const IAS3GenerationSettings& settings);
  void WriteSwfFile(libswfdom::CMovieObject& movie, const std::wstring& movieXmlPath, const std::wstring& outputPath);
  // The AS2 movie through the engine, the SWF listener hearing the wait; the file is written
  // only once the bytes are there.
  void CompileAs2Movie(libswfdom::CMovieObject& movie, const std::wstring& xmlPath, const std::wstring& outputPath);
  // The extracted "report_template.xml" in the folder, or empty text when the quiz has none.
  std::wstring GetReportTemplatePath(const std::wstring& folder);
  // AS3 compiler progress, to the run's SWF listener.
  void OnCompilerProgress(double progress) override;

  // Destroyed in reverse order: the document before its extractor, both before the archive
  // they read, and the work folder last.
  kmtutils::temporary_folder workFolder_;
  std::wstring path_;
  CQuizArchive archive_;
  std::unique_ptr<quizxml::CT_quiz> root_;
  std::unique_ptr<CAssetExtractor> extractor_;
  std::unique_ptr<libquizdom::CQuiz> document_;
  // The listeners of the latest generation run, not owned.
  IVideoProcessingListener* videoListener_ = nullptr;
  ISwfGenerationListener* swfListener_ = nullptr;
  std::wstring previewSrc_;
  // The title that the archive's index holds.
  std::wstring savedTitle_;
};

}  // namespace libLumbrel
