/*
 * Builds the ActionScript 3 source of a quiz movie from resource templates and the generation
 * settings. One set of placeholder values is computed per run and filled into the frame scripts
 * and the class-level code, which are collected in a main class object. The quiz and report XML
 * travel inside the code as string literals.
 */
#include "libLumbrel/quiz_as3_source_code_generator.h"

#include <stdexcept>

#include "kmtutils/encoding.h"
#include "kmtutils/guid.h"
#include "kmtutils/resources.h"
#include "kmtutils/text.h"
#include "libLumbrel/quiz_resource_source_code_generator.h"

namespace libLumbrel {

namespace {

// All three templates are loaded on the first call, whichever id is asked for, and kept for the
// life of the process, so the returned references stay valid. An unknown id gives an empty text,
// not an error.
const std::wstring& LoadTemplate(int resourceId)
{
  // "ANSI" resource text is UTF-8 here.
  static const std::wstring start = kmtutils::AnsiToWString(kmtutils::LoadRcdataString(kAs3StartTemplateId));
  static const std::wstring mainClass = kmtutils::AnsiToWString(kmtutils::LoadRcdataString(kAs3MainClassTemplateId));
  static const std::wstring preloader = kmtutils::AnsiToWString(kmtutils::LoadRcdataString(kAs3PreloaderTemplateId));
  static const std::wstring none;
  switch (resourceId) {
    case kAs3StartTemplateId: return start;
    case kAs3MainClassTemplateId: return mainClass;
    case kAs3PreloaderTemplateId: return preloader;
    default: return none;
  }
}

}  // namespace

const std::wstring& CQuizAS3SourceCodeGenerator::GetTemplate(int resourceId)
{
  return LoadTemplate(resourceId);
}

std::shared_ptr<IQuizResourceSourceCodeGenerator::IMainClass> CQuizAS3SourceCodeGenerator::GenerateSource(
    const std::wstring& quizXml, const std::wstring& reportTemplateXml)
{
  return Generate(quizXml, reportTemplateXml);
}

std::wstring CQuizAS3SourceCodeGenerator::GenerateReportTemplateCode(const std::wstring& /*reportTemplateXml*/)
{
  throw std::logic_error("not implemented in CQuizAS3SourceCodeGenerator");
}

std::shared_ptr<CQuizAS3SourceCodeGenerator::CAS3MainClass> CQuizAS3SourceCodeGenerator::Generate(
    const std::wstring& quizXml, const std::wstring& reportTemplateXml) const
{
  const kmtutils::PlaceholderMap placeholders = FillPlaceholders(quizXml, reportTemplateXml);
  auto mainClass = std::make_shared<CAS3MainClass>();
  // Frames are numbered without gaps, whatever is left out. With preloader and initialization code
  // they are 0 preloader, 1 start, 2 initialization, 3 stop; with neither, 0 start and 1 stop.
  int frame = 0;
  if (settings_->GetPlugins().GetShowPreloader())
    mainClass->SetFrameScript(frame++, ApplyPlaceholders(GetTemplate(kAs3PreloaderTemplateId), placeholders));
  mainClass->SetFrameScript(frame++, ApplyPlaceholders(GetTemplate(kAs3StartTemplateId), placeholders));
  // The caller's code is code: filled like the templates, never escaped.
  const std::wstring initializationCode = settings_->GetInitializationCode();
  if (!initializationCode.empty()) mainClass->SetFrameScript(frame++, ApplyPlaceholders(initializationCode, placeholders));
  // Stands in the last frame so that the timeline halts there instead of looping back and running
  // the earlier scripts again.
  mainClass->SetFrameScript(frame, L"stop();");

  mainClass->SetGlobalCode(ApplyPlaceholders(GetTemplate(kAs3MainClassTemplateId), placeholders));
  mainClass->AddImplementedInterface(kQuizPlayerContainerInterface);
  return mainClass;
}

// Called once per run, so that each script sees the same {QUIZ_ID}; a second call would make a new
// one.
kmtutils::PlaceholderMap CQuizAS3SourceCodeGenerator::FillPlaceholders(const std::wstring& quizXml,
                                                                       const std::wstring& reportTemplateXml) const
{
  return {
      {L"{QUIZ_XML}", MakeXmlLiteral(quizXml)},
      {L"{REPORT_TEMPLATE_XML}", MakeXmlLiteral(reportTemplateXml)},
      // The skin's factory name stands inside a string literal of the class-level code.
      {L"{SKIN}", kmtutils::EscapeScriptString(settings_->GetSkinFactoryName())},
      {L"{AUTO_SIZE}", settings_->GetAutoSize() ? L"1" : L"0"},
      {L"{WIDTH}", kmtutils::ToWString(settings_->GetWidth())},
      {L"{HEIGHT}", kmtutils::ToWString(settings_->GetHeight())},
      {L"{FRAME_RATE}", kmtutils::ToWString(settings_->GetFrameRate())},
      {L"{QUIZ_ID}", MakeQuizId()},
      {L"{PLUGINS}", kmtutils::Join(GetPluginFactoryClass(), L";")},
  };
}

std::wstring CQuizAS3SourceCodeGenerator::ApplyPlaceholders(const std::wstring& text,
                                                            const kmtutils::PlaceholderMap& placeholders)
{
  // The replacement works on a copy, which keeps the cached templates unchanged for the next run.
  std::wstring result = text;
  return kmtutils::ReplacePlaceholders(result, placeholders);
}

std::wstring CQuizAS3SourceCodeGenerator::MakeXmlLiteral(const std::wstring& xml)
{
  return MakeScriptStringLiteral(StripXmlDeclaration(xml));
}

// Cuts a leading "<?...?>" and trims the rest: "<?xml version="1.0"?> <quiz/>" becomes "<quiz/>".
// Text that does not begin with "<?", or never closes it, is returned as it is.
std::wstring CQuizAS3SourceCodeGenerator::StripXmlDeclaration(const std::wstring& xml)
{
  if (!xml.starts_with(L"<?")) return xml;
  const std::size_t end = xml.find(L"?>");
  if (end == std::wstring::npos) return xml;
  return kmtutils::TrimCopy(xml.substr(end + 2));
}

std::wstring CQuizAS3SourceCodeGenerator::MakeQuizId()
{
  std::wstring guid;
  // The size test also protects the subtraction below, which would wrap around for a shorter text.
  // Failure gives an empty id and the run goes on.
  if (!kmtutils::CreateGuidString(guid) || guid.size() < 2) return {};
  // Drops the first and last character, the braces of the usual GUID form: "{12AB}" would give
  // "12AB".
  return guid.substr(1, guid.size() - 2);
}

// Holds one class or none; the caller joins the names with ";" for {PLUGINS}, which is empty when
// the HTML connector is off.
std::vector<std::wstring> CQuizAS3SourceCodeGenerator::GetPluginFactoryClass() const
{
  std::vector<std::wstring> classes;
  if (settings_->GetPlugins().GetUseHtmlConnector()) classes.emplace_back(kHtmlConnectorFactoryClass);
  return classes;
}

}  // namespace libLumbrel
