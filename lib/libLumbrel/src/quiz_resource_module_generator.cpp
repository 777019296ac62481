/*
 * Turns a quiz into ActionScript on the timeline of a movie model. GenerateResources exports the
 * assets through the serializer, then asks that same serializer for the player's quiz document and
 * the report template's path, so the export has to come first. Generate then adds a layer of its
 * own, where the report template code goes in as an included file and the main class's frame
 * scripts follow as inline script. The include file stays in the resource folder, which must last
 * until the movie has been compiled.
 */
#include "libLumbrel/quiz_resource_module_generator.h"

#include <cstdio>
#include <stdexcept>

#include <boost/shared_ptr.hpp>

#include "kmtutils/encoding.h"
#include "kmtutils/file_data.h"
#include "kmtutils/paths.h"
#include "libLumbrel/text_files.h"
#include "libswfdom/collections.h"
#include "libswfdom/commands.h"
#include "libswfdom/layer.h"
#include "libswfdom/movie_object.h"
#include "libswfdom/timeline.h"
#include "native_path.h"
#include "quizxml/quiz_document.h"

namespace libLumbrel {

namespace {

// A new file, never one that appeared under the chosen name meanwhile, and a write that is
// checked: the engine would otherwise fail later on an include it cannot explain.
std::wstring WriteReportTemplateInclude(const std::wstring& resourceFolder, const std::wstring& code)
{
  const std::wstring path = kmtutils::GetUniqueFileName(resourceFolder, L"reportTemplate", L"as");
  const auto fail = [&](const std::wstring& file) {
    throw std::runtime_error("Could not write the report template file " + kmtutils::WStringToUtf8(file));
  };
  // With an empty path there is no chosen name to report, so the message names the plain file in
  // the folder instead.
  if (path.empty()) fail(kmtutils::AddTrailingSlash(resourceFolder) + L"reportTemplate.as");

  const std::string bytes = kmtutils::WStringToUtf8(code);
  kmtutils::CFileHandle file;
  if (!file.Open(path.c_str(), kmtutils::GENERIC_WRITE, 0, kmtutils::CREATE_NEW, kmtutils::FILE_ATTRIBUTE_NORMAL))
    fail(path);
  const bool written = file.Write(bytes.data(), bytes.size());
  // Close comes first in the condition, so the handle is released even after a failed write and
  // the partial file can then be removed. A close that fails counts as a failed write.
  if (!file.Close() || !written) {
    std::remove(NativePath(path).c_str());
    fail(path);
  }
  return path;
}

}  // namespace

// The exporter, the source generator and the settings are kept as pointers and not owned, so they
// must outlive this object.
CQuizResourceModuleGenerator::CQuizResourceModuleGenerator(IAssetsExporter& exporter,
                                                           IQuizResourceSourceCodeGenerator& sourceGenerator,
                                                           const ICompressionSettings& compressionSettings,
                                                           const std::wstring& namespaceUri)
    : exporter_(&exporter),
      sourceGenerator_(&sourceGenerator),
      compressionSettings_(&compressionSettings),
      namespace_(namespaceUri)
{
}

void CQuizResourceModuleGenerator::GenerateResources(const libquizdom::IQuiz& quiz, IAssetSerializer& serializer,
                                                     const std::wstring& resourceFolder,
                                                     libswfdom::CMovieObject& movie)
{
  exporter_->ExportAssets(quiz, resourceFolder, serializer);
  const std::wstring quizXml = SerializeQuizXml(serializer.GetPlayerQuiz());
  // An empty path means the quiz has no report template, and ReadFile then gives an empty text
  // instead of failing.
  const std::wstring reportTemplateXml = ReadFile(serializer.GetReportTemplatePath());
  Generate(movie, quizXml, reportTemplateXml, resourceFolder);
}

void CQuizResourceModuleGenerator::Generate(libswfdom::CMovieObject& movie, const std::wstring& quizXml,
                                            const std::wstring& reportTemplateXml,
                                            const std::wstring& resourceFolder)
{
  const boost::shared_ptr<libswfdom::CTimeLine> track = movie.GetLayers()->AddLayer()->AddFrame();

  // This runs for an empty template too: the generated code still declares reportTemplate as an
  // empty string, which the main script passes to initializeQuiz.
  const std::wstring reportCode = sourceGenerator_->GenerateReportTemplateCode(reportTemplateXml);
  const std::wstring includePath = WriteReportTemplateInclude(resourceFolder, reportCode);
  track->AddActions(0)->AddActionScriptFile(includePath);

  // The report template argument stays empty because its code has already gone in through the
  // include.
  const auto mainClass = sourceGenerator_->GenerateSource(quizXml, std::wstring());
  for (const auto& [frame, script] : mainClass->GetFrameScripts()) track->AddActions(frame)->AddActionScript(script);
}

std::wstring CQuizResourceModuleGenerator::SerializeQuizXml(const quizxml::quiz& document) const
{
  // The binding writes its elements in the schema's one namespace; the serialiser names it
  // as the default namespace with "quiz.xsd" as schema location.
  return kmtutils::Utf8ToWString(quizxml::SerializeQuiz(document));
}

std::wstring CQuizResourceModuleGenerator::ReadFile(const std::wstring& path)
{
  return path.empty() ? std::wstring() : ReadTextFile(path);
}

}  // namespace libLumbrel
