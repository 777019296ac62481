#pragma once
// The quiz code step of an ActionScript 3 publish run: the generated main class becomes AS3
// actions of a new layer and the movie's main class interface.

#include <string>

#include "libLumbrel/quiz_as3_source_code_generator.h"
#include "libLumbrel/quiz_resource_module_generator.h"

namespace libLumbrel {

class CQuizResourceModuleGeneratorAs3 : public CQuizResourceModuleGenerator {
public:
  // The player quiz is written in the quiz namespace.
  CQuizResourceModuleGeneratorAs3(IAssetsExporter& exporter, IQuizAS3SourceCodeGenerator& sourceGenerator,
                                  const ICompressionSettings& compressionSettings);

  // Each frame script as an AS3 action at its frame, the class-level code as a second action
  // at frame 0, the one implemented interface as the movie's. The resource folder is not
  // used. std::logic_error when the source generator makes no AS3 main class or more than one
  // interface.
  void Generate(libswfdom::CMovieObject& movie, const std::wstring& quizXml, const std::wstring& reportTemplateXml,
                const std::wstring& resourceFolder) override;
};

}  // namespace libLumbrel
