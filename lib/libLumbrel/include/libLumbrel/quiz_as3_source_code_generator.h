#pragma once
// ActionScript 3 code of the quiz player movie: the main class's frame scripts (preloader,
// start, the caller's initialisation code, stop), its class-level code and its interface,
// filled from three embedded templates and the AS3 generation settings.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kmtutils/placeholders.h"
#include "libLumbrel/as3_generation_settings.h"
#include "libLumbrel/publishing_interfaces.h"

namespace libLumbrel {

// RCDATA resources of the templates.
constexpr int kAs3StartTemplateId = 2013;
constexpr int kAs3MainClassTemplateId = 2014;
constexpr int kAs3PreloaderTemplateId = 2015;

// The interface every generated main class implements, and the factory of the plug-in that
// connects the player to its HTML page.
inline constexpr const wchar_t* kQuizPlayerContainerInterface = L"torvane.quiz.IQuizPlayerContainer";
inline constexpr const wchar_t* kHtmlConnectorFactoryClass = L"torvane.quiz.plugins.htmlconnector.HtmlConnectorFactrory";

class IQuizAS3SourceCodeGenerator : public IQuizResourceSourceCodeGenerator {
public:
  class IAS3MainClass : public IMainClass {
  public:
    virtual std::wstring GetGlobalCode() const = 0;
    virtual void SetGlobalCode(const std::wstring& code) = 0;
    // In the order of addition.
    virtual std::vector<std::wstring> GetImplementedInterfaces() const = 0;
    virtual void AddImplementedInterface(const std::wstring& name) = 0;
  };
};

class CQuizAS3SourceCodeGenerator : public IQuizAS3SourceCodeGenerator {
public:
  class CAS3MainClass : public IAS3MainClass {
  public:
    std::map<int, std::wstring> GetFrameScripts() const override { return frameScripts_; }
    void SetFrameScript(int frame, const std::wstring& script) override { frameScripts_[frame] = script; }
    std::wstring GetGlobalCode() const override { return globalCode_; }
    void SetGlobalCode(const std::wstring& code) override { globalCode_ = code; }
    std::vector<std::wstring> GetImplementedInterfaces() const override { return interfaces_; }
    void AddImplementedInterface(const std::wstring& name) override { interfaces_.push_back(name); }

  private:
    std::map<int, std::wstring> frameScripts_;
    std::wstring globalCode_;
    std::vector<std::wstring> interfaces_;
  };

  // The settings are not owned and must outlive the generator.
  explicit CQuizAS3SourceCodeGenerator(const IAS3GenerationSettings& settings) : settings_(&settings) {}

  // Generate's main class.
  std::shared_ptr<IMainClass> GenerateSource(const std::wstring& quizXml,
                                             const std::wstring& reportTemplateXml) override;
  // Always std::logic_error: the report template travels inside the start script.
  std::wstring GenerateReportTemplateCode(const std::wstring& reportTemplateXml) override;

  // Frame scripts from frame 0: the preloader when the settings show one, the start script,
  // the settings' initialisation code when there is any, "stop();". Then the class-level code
  // and the container interface.
  std::shared_ptr<CAS3MainClass> Generate(const std::wstring& quizXml, const std::wstring& reportTemplateXml) const;

  // The values of every placeholder of the templates for this generation; {QUIZ_ID} is new
  // each time.
  kmtutils::PlaceholderMap FillPlaceholders(const std::wstring& quizXml, const std::wstring& reportTemplateXml) const;
  // Every placeholder in one pass: inserted values are never searched for placeholders.
  static std::wstring ApplyPlaceholders(const std::wstring& text, const kmtutils::PlaceholderMap& placeholders);
  // The whole XML, its declaration stripped, as one string literal.
  static std::wstring MakeXmlLiteral(const std::wstring& xml);
  // Text that starts with "<?" and holds "?>" loses everything up to the first "?>" and the
  // white space around the rest; any other text stays as it is.
  static std::wstring StripXmlDeclaration(const std::wstring& xml);
  // A new GUID's 36 characters without braces; empty when none can be made.
  static std::wstring MakeQuizId();
  // The plug-in factory classes the settings ask for.
  std::vector<std::wstring> GetPluginFactoryClass() const;

  // The template text of the resource, read once per process; empty when it is missing.
  static const std::wstring& GetTemplate(int resourceId);

private:
  const IAS3GenerationSettings* settings_;
};

}  // namespace libLumbrel
