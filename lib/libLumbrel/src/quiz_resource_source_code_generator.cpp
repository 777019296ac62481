#include "libLumbrel/quiz_resource_source_code_generator.h"

#include <algorithm>
#include <cstdint>

#include "kmtutils/placeholders.h"
#include "kmtutils/text.h"
#include "kmtutils/unicode.h"

namespace libLumbrel {

namespace {

const wchar_t kReportPortionLine[] = L"\treportTemplate += {XML_PORTION};\n";
const wchar_t kDescFunction[] = L"function {DESC_FUNC}()\n{\n\treturn {XML_PORTION};\n}\n";
const wchar_t kReportTemplateCode[] = L"\tvar reportTemplate:String = \"\";\n\t{XML_CONSTRUCTION_CODE_REPORT}\n";
const wchar_t kMainCode[] =
    L"{HEADER_CODE}function initQuiz(quizCore, parent, width, height, quizId, standaloneMode, autoSize, frameRate, "
    L"freeMode)\n"
    L"{\n"
    L"\tvar s = {XML_CONSTRUCTION_CODE};\n"
    L"\tvar xml = new XML();\n"
    L"\txml.ignoreWhite = true;\n"
    L"\txml.parseXML(s);\n\n"
    L"\tvar quizApi = quizCore.initializeQuiz(parent, xml, width, height, quizId, standaloneMode, autoSize, frameRate, "
    L"reportTemplate, freeMode);\n"
    L"\treturn quizApi;\n"
    L"}\n";

// The bytes a UTF-16 unit takes in the movie's UTF-8 string constant; a pair counts at its high
// half, a lone half as three bytes.
std::size_t Utf8Bytes(const std::u16string& units, std::size_t at)
{
  const char16_t unit = units[at];
  if (unit < 0x80) return 1;
  if (unit < 0x800) return 2;
  if (unit >= 0xD800 && unit < 0xDC00 && at + 1 < units.size() && units[at + 1] >= 0xDC00 && units[at + 1] < 0xE000)
    return 4;
  if (unit >= 0xDC00 && unit < 0xE000 && at > 0 && units[at - 1] >= 0xD800 && units[at - 1] < 0xDC00) return 0;
  return 3;
}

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

std::vector<std::wstring> MakeQuizXmlPortions(const std::wstring& text)
{
  const std::u16string units = kmtutils::ToUtf16(text);
  std::vector<std::wstring> portions;
  std::size_t start = 0;
  while (start < units.size()) {
    std::size_t end = start;
    std::size_t bytes = 0;
    while (end < units.size()) {
      // A pair's low half adds nothing, so a pair is never cut here.
      const std::size_t more = Utf8Bytes(units, end);
      if (more > 0 && bytes + more > kQuizXmlPortionBytes) break;
      bytes += more;
      ++end;
    }
    const std::wstring piece(units.begin() + static_cast<std::ptrdiff_t>(start),
                             units.begin() + static_cast<std::ptrdiff_t>(end));
    portions.push_back(MakeScriptStringLiteral(kmtutils::JoinSurrogatePairs(piece)));
    start = end;
  }
  return portions;
}

std::shared_ptr<IQuizResourceSourceCodeGenerator::IMainClass> CQuizResourceSourceCodeGenerator::GenerateSource(
    const std::wstring& quizXml, const std::wstring& /*reportTemplateXml*/)
{
  const std::vector<std::wstring> portions = MakeQuizXmlPortions(quizXml);

  // The XML is put together once, with one join, instead of by a string growing portion by
  // portion: that copies the text again for each portion, which a large quiz waits for.
  std::wstring headerCode;
  std::wstring construction;
  if (portions.empty()) {
    construction = L"\"\"";
  } else if (portions.size() == 1) {
    construction = portions.front();
  } else {
    headerCode.reserve(quizXml.size() + portions.size() * 40);
    construction = L"[";
    for (std::size_t i = 0; i < portions.size(); ++i) {
      // A function's code must stay under 64 KiB, so each holds one portion.
      const std::wstring name = L"initDesc" + kmtutils::ToWString(static_cast<std::uint32_t>(i));
      headerCode += Fill(kDescFunction, {{L"{DESC_FUNC}", name}, {L"{XML_PORTION}", portions[i]}});
      construction += (i == 0 ? L"" : L", ") + name + L"()";
    }
    construction += L"].join(\"\")";
  }

  auto mainClass = std::make_shared<CMainClass>();
  mainClass->SetFrameScript(
      0, Fill(kMainCode, {{L"{HEADER_CODE}", headerCode}, {L"{XML_CONSTRUCTION_CODE}", construction}}));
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
