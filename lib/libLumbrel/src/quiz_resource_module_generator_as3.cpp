/*
 * Puts the generated AS3 quiz code on a new layer of the movie: the main class's frame scripts
 * first, then its global code, and finally the interface the class implements. The quiz XML and
 * the report template go into one GenerateSource call, so this version writes no include file and
 * leaves the resource folder unused.
 */
#include "libLumbrel/quiz_resource_module_generator_as3.h"

#include <stdexcept>

#include <boost/shared_ptr.hpp>

#include "libswfdom/actions.h"
#include "libswfdom/collections.h"
#include "libswfdom/commands.h"
#include "libswfdom/layer.h"
#include "libswfdom/movie_object.h"
#include "libswfdom/timeline.h"
#include "quizxml/quiz_document.h"

namespace libLumbrel {

CQuizResourceModuleGeneratorAs3::CQuizResourceModuleGeneratorAs3(IAssetsExporter& exporter,
                                                                 IQuizAS3SourceCodeGenerator& sourceGenerator,
                                                                 const ICompressionSettings& compressionSettings)
    : CQuizResourceModuleGenerator(exporter, sourceGenerator, compressionSettings, quizxml::kQuizNamespace)
{
}

void CQuizResourceModuleGeneratorAs3::Generate(libswfdom::CMovieObject& movie, const std::wstring& quizXml,
                                               const std::wstring& reportTemplateXml,
                                               const std::wstring& /*resourceFolder*/)
{
  const boost::shared_ptr<libswfdom::CTimeLine> track = movie.GetLayers()->AddLayer()->AddFrame();

  const auto generated = GetSourceGenerator().GenerateSource(quizXml, reportTemplateXml);
  // The general main class lacks the global code and the interface list read below, so a generator
  // that returns another kind, or null, is a programming error.
  const auto mainClass = std::dynamic_pointer_cast<IQuizAS3SourceCodeGenerator::IAS3MainClass>(generated);
  if (!mainClass) throw std::logic_error("generated class must be instance of IAS3MainClass");

  for (const auto& [frame, script] : mainClass->GetFrameScripts())
    track->AddActions(frame)->AddAction(libswfdom::CActionScript3::Create(script));

  const std::wstring globalCode = mainClass->GetGlobalCode();
  // Empty global code adds no action; otherwise it becomes an action of its own at index 0, after
  // the frame scripts.
  if (!globalCode.empty()) {
    const boost::shared_ptr<libswfdom::CActionScript3> classCode = libswfdom::CActionScript3::Create(std::wstring());
    classCode->AppendCode(globalCode);
    track->AddActions(0)->AddAction(classCode);
  }

  // No interface leaves the movie's setting alone. Two or more throw, by which time the scripts
  // are already in the movie.
  const std::vector<std::wstring> interfaces = mainClass->GetImplementedInterfaces();
  if (interfaces.size() > 1) throw std::logic_error("only one implemented interface currently supported");
  if (interfaces.size() == 1) movie.SetMainClassInterface(interfaces.front());
}

}  // namespace libLumbrel
