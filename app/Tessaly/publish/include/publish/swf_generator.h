#pragma once
// Turning the current quiz of the core into the published movie: a SWF file, or a projector
// carrying it. CSwfGenerator reopens the quiz, writes the skin's modules into the work
// folder, asks its subclass for the movie bytes, copies the "data" folder beside the output
// and writes the output file.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

namespace libLumbrel {
class ICore;
class ISkin;
class IAS3GenerationSettings;
class ICustomBuildStepListeners;
class IQuizResourceConversionListener;
class ISwfGenerationListener;
}  // namespace libLumbrel

namespace libswfdom {
class CMovieObject;
class CTimeLine;
}  // namespace libswfdom

namespace publish {

class ISettingsStandalone;

class ISwfGenerator {
public:
  virtual ~ISwfGenerator() = default;
  virtual bool Generate(const std::wstring& outputFile, libLumbrel::IQuizResourceConversionListener* conversionListener,
                        const libLumbrel::ICustomBuildStepListeners* listeners) = 0;
  class CQuizPlugins;
  virtual void GenerateMovie(std::vector<unsigned char>& bytes, const std::wstring& corePath,
                             const std::wstring& modulePath, const CQuizPlugins& plugins,
                             libLumbrel::IQuizResourceConversionListener* conversionListener,
                             const libLumbrel::ICustomBuildStepListeners* listeners) = 0;
  virtual unsigned GetSkinModuleVersion() const = 0;
  virtual unsigned GetCoreModuleVersion() const = 0;
};

// The plug-in switches of one generation.
class ISwfGenerator::CQuizPlugins {
public:
  CQuizPlugins(bool showPreloader, bool useHtmlConnector)
      : showPreloader_(showPreloader), useHtmlConnector_(useHtmlConnector)
  {
  }
  bool GetShowPreloader() const { return showPreloader_; }
  bool GetUseHtmlConnector() const { return useHtmlConnector_; }

private:
  bool showPreloader_;
  bool useHtmlConnector_;
};

class CSwfGenerator : public ISwfGenerator {
public:
  using CQuizPlugins = ISwfGenerator::CQuizPlugins;

  // The work folder ends with a separator.
  CSwfGenerator(ISettingsStandalone* settings, libLumbrel::ICore* core, std::wstring workFolder);

  // False for an empty output path or modules that were not written; errors of the steps
  // are CQuizPublishException (CInterruptedException passes on).
  bool Generate(const std::wstring& outputFile, libLumbrel::IQuizResourceConversionListener* conversionListener,
                const libLumbrel::ICustomBuildStepListeners* listeners) override;

  // The quiz's skin; the skins folder is loaded on the first call only.
  libLumbrel::ISkin& LoadSkins();
  bool WriteResourceModules(std::wstring& corePath, std::wstring& modulePath);
  void FillAs3Settings(libLumbrel::IAS3GenerationSettings& as3, const CQuizPlugins& plugins,
                       const std::wstring& corePath, const std::wstring& modulePath) const;

protected:
  ISettingsStandalone& Settings() const { return *settings_; }
  libLumbrel::ICore& Core() const { return *core_; }
  const std::wstring& WorkFolder() const { return workFolder_; }
  // Runs the core's pipeline, mapping what it throws to the publish errors.
  static void RunPipeline(const std::function<void()>& step);

private:
  bool skinsLoaded_ = false;
  libLumbrel::ICore* core_;
  ISettingsStandalone* settings_;
  std::wstring workFolder_;
};

class CSwfGeneratorAs2 : public CSwfGenerator {
public:
  // Compiles the wrapper movie into bytes; the engine's converter unless a test replaces it.
  using MovieCompiler =
      std::function<void(libswfdom::CMovieObject& movie, const std::wstring& xmlPath, std::vector<unsigned char>& bytes)>;

  CSwfGeneratorAs2(ISettingsStandalone* settings, libLumbrel::ICore* core, std::wstring workFolder,
                   MovieCompiler compiler = {});

  void GenerateMovie(std::vector<unsigned char>& bytes, const std::wstring& corePath, const std::wstring& modulePath,
                     const CQuizPlugins& plugins, libLumbrel::IQuizResourceConversionListener* conversionListener,
                     const libLumbrel::ICustomBuildStepListeners* listeners) override;
  unsigned GetSkinModuleVersion() const override { return 8; }
  unsigned GetCoreModuleVersion() const override { return 8; }

  void BuildMovie(libswfdom::CMovieObject& movie, const CQuizPlugins& plugins, const std::wstring& corePath,
                  const std::wstring& modulePath, const std::wstring& resourcePath) const;
  static std::wstring BuildPreloaderCode(const std::wstring& instanceName);
  std::wstring BuildInitCode(const CQuizPlugins& plugins, libswfdom::CMovieObject& movie, libswfdom::CTimeLine& frame,
                             const std::wstring& resourceInstance, const std::wstring& coreInstance,
                             const std::wstring& quizId) const;
  // The HTML connector's sprite and its start-up line; nothing when the connector is missing.
  std::wstring BuildShowCode(libswfdom::CMovieObject& movie, libswfdom::CTimeLine& frame) const;

private:
  MovieCompiler compiler_;
  // The SWF listener of the generation in progress, which hears the engine's wait.
  libLumbrel::ISwfGenerationListener* compiling_ = nullptr;
};

class CSwfGeneratorAs3 : public CSwfGenerator {
public:
  using CSwfGenerator::CSwfGenerator;

  void GenerateMovie(std::vector<unsigned char>& bytes, const std::wstring& corePath, const std::wstring& modulePath,
                     const CQuizPlugins& plugins, libLumbrel::IQuizResourceConversionListener* conversionListener,
                     const libLumbrel::ICustomBuildStepListeners* listeners) override;
  unsigned GetSkinModuleVersion() const override { return 9; }
  unsigned GetCoreModuleVersion() const override { return 9; }
};

// Resource numbers of the ActionScript templates.
constexpr int kStartPreloaderTemplateId = 2003;
constexpr int kInitQuizTemplateId = 2004;
constexpr int kInitQuizAs3TemplateId = 2005;

}  // namespace publish
