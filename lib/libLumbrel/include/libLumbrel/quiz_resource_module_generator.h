#pragma once
// The quiz code step of an ActionScript 2 publish run: exports the assets, serialises the
// player quiz and puts the generated code into a new layer of the movie.

#include <string>

#include "libLumbrel/publishing_interfaces.h"

namespace libLumbrel {

class ICompressionSettings;

class CQuizResourceModuleGenerator : public IQuizResourceModuleGenerator {
public:
  // Nothing is owned. The compression settings are kept for the run and not read here.
  CQuizResourceModuleGenerator(IAssetsExporter& exporter, IQuizResourceSourceCodeGenerator& sourceGenerator,
                               const ICompressionSettings& compressionSettings, const std::wstring& namespaceUri);

  // Exports the assets, then generates the code from the player quiz and the report template.
  void GenerateResources(const libquizdom::IQuiz& quiz, IAssetSerializer& serializer,
                         const std::wstring& resourceFolder, libswfdom::CMovieObject& movie) override;

  // The engine's part. AS2: frame 0 of a new layer gets the report template's include file
  // ("reportTemplate<n>.as" in the resource folder), then initQuiz and its functions.
  // std::runtime_error naming the include file when it cannot be written.
  virtual void Generate(libswfdom::CMovieObject& movie, const std::wstring& quizXml,
                        const std::wstring& reportTemplateXml, const std::wstring& resourceFolder);

  // The player quiz as XML text, with the quiz namespace as default namespace.
  std::wstring SerializeQuizXml(const quizxml::quiz& document) const;
  // The file's text decoded as UTF-8; empty when there is no path or the file cannot be read.
  static std::wstring ReadFile(const std::wstring& path);

  const std::wstring& GetNamespace() const { return namespace_; }

protected:
  IAssetsExporter& GetExporter() const { return *exporter_; }
  IQuizResourceSourceCodeGenerator& GetSourceGenerator() const { return *sourceGenerator_; }
  const ICompressionSettings& GetCompressionSettings() const { return *compressionSettings_; }

private:
  IAssetsExporter* exporter_;
  IQuizResourceSourceCodeGenerator* sourceGenerator_;
  const ICompressionSettings* compressionSettings_;
  std::wstring namespace_;
};

}  // namespace libLumbrel
