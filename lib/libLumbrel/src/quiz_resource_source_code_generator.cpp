#include "libLumbrel/quiz_resource_source_code_generator.h"

#include <algorithm>
#include <cstdint>

#include "kmtutils/placeholders.h"
#include "kmtutils/text.h"
#include "kmtutils/unicode.h"

namespace libLumbrel {

namespace {

const wchar_t kQuizPortionLine[] = L"\ts += {XML_PORTION};\n";
const wchar_t kReportPortionLine[] = L"\treportTemplate += {XML_PORTION};\n";
const wchar_t kDescFunction[] = L"function {DESC_FUNC}()\n{\n\tvar s = \"\";\n\t{XML_DESC_CODE}\treturn s;\n}\n";
const wchar_t kReportTemplateCode[] = L"\tvar reportTemplate:String = \"\";\n\t{XML_CONSTRUCTION_CODE_REPORT}\n";
const wchar_t kMainCode[] =
    L"{HEADER_CODE}function initQuiz(quizCore, parent, width, height, quizId, standaloneMode, autoSize, frameRate, "
    L"freeMode)\n"
    L"{\n"
    L"\tvar s = \"\";\n"
    L"{XML_CONSTRUCTION_CODE}"
    L"\tvar xml = new XML();\n"
    L"\txml.ignoreWhite = true;\n"
    L"\txml.parseXML(s);\n\n"
    L"\tvar quizApi = quizCore.initializeQuiz(parent, xml, width, height, quizId, standaloneMode, autoSize, frameRate, "
    L"reportTemplate, freeMode);\n"
    L"\treturn quizApi;\n"
    L"}\n";

std::wstring MakePortionLine(const wchar_t* lineTemplate, const std::wstring& literal)
{
  return kmtutils::ReplaceAll(lineTemplate, L"{XML_PORTION}", literal);
}

// Fills the template in one pass, so that text from the quiz never stands for a field.
std::wstring Fill(const wchar_t* text, const kmtutils::PlaceholderMap& values)
{
  std::wstring result = text;
  return kmtutils::ReplacePlaceholders(result, values);
}

}  // namespace

std::wstring MakeScriptStringLiteral(const std::wstring& text)
{
  return L"\"" + kmtutils::EscapeScriptString(text) + L"\"";
}

std::vector<std::wstring> MakeScriptStringPortions(const std::wstring& text)
{
  // The generated code's strings are UTF-16, so portions are cut by UTF-16 code units.
  const std::u16string units = kmtutils::ToUtf16(text);
  std::vector<std::wstring> portions;
  portions.reserve(units.size() / kScriptStringPortionLength + 1);
  for (std::size_t start = 0; start < units.size(); start += kScriptStringPortionLength) {
    const std::size_t end = std::min(units.size(), start + kScriptStringPortionLength);
    // Whole pairs become their character again; a half left at the edge stays a lone
    // surrogate value, which the escaping writes as "\uXXXX".
    const std::wstring piece(units.begin() + static_cast<std::ptrdiff_t>(start),
                             units.begin() + static_cast<std::ptrdiff_t>(end));
    portions.push_back(MakeScriptStringLiteral(kmtutils::JoinSurrogatePairs(piece)));
  }
  return portions;
}

std::shared_ptr<IQuizResourceSourceCodeGenerator::IMainClass> CQuizResourceSourceCodeGenerator::GenerateSource(
    const std::wstring& quizXml, const std::wstring& /*reportTemplateXml*/)
{
  const std::vector<std::wstring> portions = MakeScriptStringPortions(quizXml);

  std::wstring headerCode;
  std::wstring constructionCode;
  std::wstring group;
  std::size_t groupSize = 0;
  std::size_t functionCount = 0;
  headerCode.reserve(quizXml.size() * 2 + 21);

  const auto makeFunction = [&]() {
    const std::wstring name = L"initDesc" + kmtutils::ToWString(static_cast<std::uint32_t>(functionCount));
    headerCode += Fill(kDescFunction, {{L"{DESC_FUNC}", name}, {L"{XML_DESC_CODE}", group}});
    constructionCode += MakePortionLine(kQuizPortionLine, name + L"()");
    group.clear();
    groupSize = 0;
    ++functionCount;
  };

  for (std::size_t i = 0; i < portions.size(); ++i) {
    group += MakePortionLine(kQuizPortionLine, portions[i]);
    ++groupSize;
    if (groupSize >= kScriptPortionsPerFunction)
      makeFunction();
    else if (functionCount > 0 && i + 1 == portions.size())
      makeFunction();
  }
  constructionCode += group;

  auto mainClass = std::make_shared<CMainClass>();
  mainClass->SetFrameScript(
      0, Fill(kMainCode, {{L"{HEADER_CODE}", headerCode}, {L"{XML_CONSTRUCTION_CODE}", constructionCode}}));
  return mainClass;
}

std::wstring CQuizResourceSourceCodeGenerator::GenerateReportTemplateCode(const std::wstring& reportTemplateXml)
{
  std::wstring lines;
  for (const std::wstring& portion : MakeScriptStringPortions(reportTemplateXml))
    lines += MakePortionLine(kReportPortionLine, portion);
  return Fill(kReportTemplateCode, {{L"{XML_CONSTRUCTION_CODE_REPORT}", lines}});
}

}  // namespace libLumbrel
