#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kmtutils/encoding.h"
#include "kmtutils/guid.h"
#include "kmtutils/text.h"
#include "kmtutils/unicode.h"
#include "libLumbrel/as3_generation_settings.h"
#include "libLumbrel/quiz_as3_source_code_generator.h"
#include "libLumbrel/quiz_resource_source_code_generator.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_folder.h"

namespace {

using namespace libLumbrel;

const wchar_t kInitQuizHead[] =
    L"function initQuiz(quizCore, parent, width, height, quizId, standaloneMode, autoSize, frameRate, freeMode)\n"
    L"{\n"
    L"\tvar s = \"\";\n";
const wchar_t kInitQuizTail[] =
    L"\tvar xml = new XML();\n"
    L"\txml.ignoreWhite = true;\n"
    L"\txml.parseXML(s);\n"
    L"\n"
    L"\tvar quizApi = quizCore.initializeQuiz(parent, xml, width, height, quizId, standaloneMode, autoSize, frameRate, "
    L"reportTemplate, freeMode);\n"
    L"\treturn quizApi;\n"
    L"}\n";

std::wstring GenerateAs2(const std::wstring& xml)
{
  CQuizResourceSourceCodeGenerator generator;
  const auto scripts = generator.GenerateSource(xml, L"<ignored/>")->GetFrameScripts();
  EXPECT_EQ(scripts.size(), 1u);
  EXPECT_EQ(scripts.begin()->first, 0);
  return scripts.begin()->second;
}

// The generated code taken apart line by line: the initDesc functions with their string
// literals, and the lines of initQuiz that build the string.
struct As2Code {
  std::vector<std::wstring> functionNames;
  std::vector<std::vector<std::wstring>> functionLiterals;
  std::vector<std::wstring> constructionLines;  // leading tabs removed
};

As2Code Parse(const std::wstring& script)
{
  As2Code code;
  enum { Outside, InDesc, InQuiz } where = Outside;
  std::size_t start = 0;
  while (start < script.size()) {
    std::size_t end = script.find(L'\n', start);
    if (end == std::wstring::npos) end = script.size();
    std::wstring line = script.substr(start, end - start);
    start = end + 1;
    const std::wstring trimmed = line.substr(std::min(line.find_first_not_of(L'\t'), line.size()));
    if (line.starts_with(L"function initDesc")) {
      where = InDesc;
      code.functionNames.push_back(line.substr(9, line.find(L'(') - 9));
      code.functionLiterals.emplace_back();
    } else if (line.starts_with(L"function initQuiz(")) {
      where = InQuiz;
    } else if (where == InDesc && trimmed.starts_with(L"s += \"")) {
      code.functionLiterals.back().push_back(trimmed.substr(5, trimmed.size() - 6));
    } else if (where == InQuiz && trimmed.starts_with(L"s += ")) {
      code.constructionLines.push_back(trimmed);
    } else if (where == InQuiz && trimmed.starts_with(L"var xml")) {
      where = Outside;
    }
  }
  return code;
}

std::wstring Unquote(const std::wstring& literal)
{
  EXPECT_GE(literal.size(), 2u);
  EXPECT_EQ(literal.front(), L'"');
  EXPECT_EQ(literal.back(), L'"');
  return literal.substr(1, literal.size() - 2);
}

TEST(As2QuizCode, PortionsStayInlineUpTo40AndMoveIntoFunctionsOf41)
{
  struct Case {
    const char* name;
    std::size_t units;
    std::vector<std::size_t> functionPortions;
    std::size_t inlinePortions;
  };
  const Case cases[] = {
      {"empty", 0, {}, 0},
      {"one unit", 1, {}, 1},
      {"one portion", 1024, {}, 1},
      {"40 portions", 40 * 1024, {}, 40},
      {"one unit more", 40 * 1024 + 1, {41}, 0},
      {"41 portions", 41 * 1024, {41}, 0},
      {"two functions and one unit", 82 * 1024 + 1, {41, 41, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring xml;
    for (std::size_t i = 0; i < c.units; ++i) xml += static_cast<wchar_t>(L'a' + i % 26);
    const std::wstring script = GenerateAs2(xml);
    const As2Code code = Parse(script);

    ASSERT_EQ(code.functionNames.size(), c.functionPortions.size());
    std::vector<std::wstring> literals;
    for (std::size_t f = 0; f < c.functionPortions.size(); ++f) {
      const std::wstring name = L"initDesc" + std::to_wstring(f);
      EXPECT_EQ(code.functionNames[f], name);
      EXPECT_EQ(code.functionLiterals[f].size(), c.functionPortions[f]);
      literals.insert(literals.end(), code.functionLiterals[f].begin(), code.functionLiterals[f].end());
    }
    if (c.functionPortions.empty()) {
      ASSERT_EQ(code.constructionLines.size(), c.inlinePortions);
      for (const std::wstring& line : code.constructionLines) literals.push_back(line.substr(5, line.size() - 6));
    } else {
      // initQuiz only calls the functions, in order.
      std::vector<std::wstring> calls;
      for (const std::wstring& name : code.functionNames) calls.push_back(L"s += " + name + L"();");
      EXPECT_EQ(code.constructionLines, calls);
      EXPECT_TRUE(script.starts_with(L"function initDesc0()\n{\n\tvar s = \"\";\n\t\ts += \""));
    }
    EXPECT_TRUE(script.ends_with(kInitQuizTail));

    // Every portion but the last is full, and the portions in order are the XML.
    std::wstring joined;
    for (std::size_t i = 0; i < literals.size(); ++i) {
      const std::wstring text = Unquote(literals[i]);
      if (i + 1 < literals.size()) {
        EXPECT_EQ(text.size(), kScriptStringPortionLength);
      }
      joined += text;
    }
    EXPECT_EQ(joined, xml);
    if (c.units == 40 * 1024 + 1) {
      EXPECT_EQ(Unquote(literals.back()), std::wstring(1, xml.back()));
    }
  }
}

TEST(As2QuizCode, GoldenCodeOfATinyQuiz)
{
  EXPECT_EQ(GenerateAs2(L"<q a=\"1\">\tx\\y</q>"),
            std::wstring(kInitQuizHead) + L"\ts += \"<q a=\\\"1\\\">\\tx\\\\y</q>\";\n" + kInitQuizTail);
  EXPECT_EQ(GenerateAs2(L""), std::wstring(kInitQuizHead) + kInitQuizTail);
}

TEST(As2QuizCode, TextThatLooksLikeAFieldStaysInItsLiteral)
{
  const std::wstring xml = L"<q>{XML_CONSTRUCTION_CODE}{HEADER_CODE}{XML_PORTION}{DESC_FUNC}</q>";
  EXPECT_EQ(GenerateAs2(xml), std::wstring(kInitQuizHead) + L"\ts += \"" + xml + L"\";\n" + kInitQuizTail);

  CQuizResourceSourceCodeGenerator generator;
  EXPECT_EQ(generator.GenerateReportTemplateCode(L"{XML_CONSTRUCTION_CODE_REPORT}"),
            L"\tvar reportTemplate:String = \"\";\n\t\treportTemplate += \"{XML_CONSTRUCTION_CODE_REPORT}\";\n\n");
}

TEST(As2QuizCode, ReportTemplateCodeDeclaresTheStringAndAppendsThePortions)
{
  CQuizResourceSourceCodeGenerator generator;
  EXPECT_EQ(generator.GenerateReportTemplateCode(L""), L"\tvar reportTemplate:String = \"\";\n\t\n");
  EXPECT_EQ(generator.GenerateReportTemplateCode(L"<r x=\"\"/>"),
            L"\tvar reportTemplate:String = \"\";\n\t\treportTemplate += \"<r x=\\\"\\\"/>\";\n\n");
  // Long templates are cut like the quiz, but never into functions.
  const std::wstring code = generator.GenerateReportTemplateCode(std::wstring(41 * 1024 + 3, L'r'));
  EXPECT_EQ(code, L"\tvar reportTemplate:String = \"\";\n\t" + [] {
    std::wstring lines;
    for (int i = 0; i < 41; ++i) lines += L"\treportTemplate += \"" + std::wstring(1024, L'r') + L"\";\n";
    return lines + L"\treportTemplate += \"rrr\";\n";
  }() + L"\n");
}

// What each character becomes inside a literal, in the AS2 portions and the AS3 literal alike.
struct EscapeCase {
  const char* name;
  std::wstring text;
  std::wstring escaped;
};
const EscapeCase kEscapes[] = {
    {"tab", L"a\tb", L"a\\tb"},
    {"line feed", L"a\nb", L"a\\nb"},
    {"carriage return", L"a\rb", L"a\\rb"},
    {"double quote", L"a\"b", L"a\\\"b"},
    {"backslash", L"a\\b", L"a\\\\b"},
    {"control", L"a\x01" L"b", L"a\\u0001b"},
    {"line separator", L"a\x2028" L"b", L"a\\u2028b"},
    {"paragraph separator", L"a\x2029" L"b", L"a\\u2029b"},
    {"whole non-BMP character", L"a\x1F600" L"b", L"a\x1F600" L"b"},
    {"apostrophe and markup", L"<a b='c'>&amp;</a>", L"<a b='c'>&amp;</a>"},
};

TEST(QuizCodeLiterals, EscapeWhatALiteralCannotHold)
{
  CQuizResourceSourceCodeGenerator as2;
  for (const EscapeCase& c : kEscapes) {
    SCOPED_TRACE(c.name);
    const std::wstring literal = L"\"" + c.escaped + L"\"";
    EXPECT_EQ(MakeScriptStringPortions(c.text), std::vector<std::wstring>{literal});
    EXPECT_NE(GenerateAs2(c.text).find(L"\n\ts += " + literal + L";\n"), std::wstring::npos);
    EXPECT_NE(as2.GenerateReportTemplateCode(c.text).find(L"\treportTemplate += " + literal + L";\n"),
              std::wstring::npos);
    EXPECT_EQ(CQuizAS3SourceCodeGenerator::MakeXmlLiteral(c.text), literal);
  }
}

TEST(QuizCodeLiterals, APairCutAtAPortionEdgeTravelsAsTwoEscapedHalves)
{
  // U+1F600 is D83D DE00 in UTF-16; its high half is the portion's 1024th unit.
  const std::wstring xml = std::wstring(1023, L'a') + L"\x1F600" + L"b";
  const std::vector<std::wstring> portions = MakeScriptStringPortions(xml);
  ASSERT_EQ(portions.size(), 2u);
  EXPECT_EQ(portions[0], L"\"" + std::wstring(1023, L'a') + L"\\uD83D\"");
  EXPECT_EQ(portions[1], L"\"\\uDE00b\"");

  // One unit earlier the pair stays whole in the first portion.
  const std::vector<std::wstring> whole = MakeScriptStringPortions(std::wstring(1022, L'a') + L"\x1F600" + L"b");
  ASSERT_EQ(whole.size(), 2u);
  EXPECT_EQ(whole[0], L"\"" + std::wstring(1022, L'a') + L"\x1F600\"");
  EXPECT_EQ(whole[1], L"\"b\"");
}

// Joins the literals of every "s += "...";" line as the running script would, undoing the
// escapes and joining surrogate halves, and compares the result with the original file.
const char kJoinLiterals[] = R"PY(
import re, sys
code = open(sys.argv[1], encoding='utf-8', newline='').read()
want = open(sys.argv[2], encoding='utf-8', newline='').read()
literals = re.findall(r'^\t+s \+= "((?:[^"\\]|\\.)*)";$', code, re.M)
simple = {'t': '\t', 'n': '\n', 'r': '\r', '"': '"', '\\': '\\'}
units = []
for literal in literals:
    i = 0
    while i < len(literal):
        if literal[i] == '\\':
            if literal[i + 1] == 'u':
                units.append(chr(int(literal[i + 2:i + 6], 16)))
                i += 6
            else:
                units.append(simple[literal[i + 1]])
                i += 2
        else:
            units.append(literal[i])
            i += 1
got = ''.join(units).encode('utf-16-le', 'surrogatepass').decode('utf-16-le')
print(len(literals))
sys.exit(0 if got == want else 1)
)PY";

TEST(QuizCodeLiterals, JoiningTheGeneratedLiteralsGivesTheXmlBack)
{
  // Enough text for two functions, with every kind of escape, and non-BMP characters both
  // inside portions and cut at their edges.
  std::wstring xml = std::wstring(1023, L'a') + L"\x1F600";
  const std::wstring pattern = L"<x a=\"1\">\t\r\n\\\x01\x7F\x85\x2028\x2029\xE9\x4E2D\x1F600&amp;</x>";
  const std::size_t patternUnits = kmtutils::ToUtf16(pattern).size();
  for (std::size_t units = 1025; units < 83 * 1024; units += patternUnits) xml += pattern;
  const std::wstring script = GenerateAs2(xml);
  const std::size_t portions = (kmtutils::ToUtf16(xml).size() + 1023) / 1024;
  ASSERT_EQ(Parse(script).functionNames.size(), 3u);

  testsupport::ScratchFolder folder;
  const auto codeFile = folder.write("code.as", kmtutils::WStringToUtf8(script));
  const auto xmlFile = folder.write("quiz.xml", kmtutils::WStringToUtf8(xml));
  std::string output;
  EXPECT_EQ(testsupport::RunProgram({"/usr/bin/python3", "-c", kJoinLiterals, codeFile.string(), xmlFile.string()},
                                    &output),
            0);
  EXPECT_EQ(output, std::to_string(portions) + "\n");
}

// --- ActionScript 3 ---

class As3QuizCode : public testing::Test {
protected:
  As3QuizCode()
  {
    settings.SetWidth(640);
    settings.SetHeight(480);
    settings.SetFrameRate(30);
    settings.SetSkinFactoryName(L"skins.Aqua.PlayerFactory");
  }

  static std::optional<kmtutils::GUID> PinnedGuid()
  {
    return kmtutils::GUID{0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
  }

  CAS3GenerationSettings settings;
  kmtutils::ScopedGuidSource guids{&PinnedGuid};
};

TEST_F(As3QuizCode, TemplatesAreEmbeddedWithTheirPlaceholdersAndClassNames)
{
  EXPECT_EQ(CQuizAS3SourceCodeGenerator::GetTemplate(kAs3StartTemplateId),
            L"init(new XML({QUIZ_XML}), new XML({REPORT_TEMPLATE_XML}));");
  const std::wstring& mainClass = CQuizAS3SourceCodeGenerator::GetTemplate(kAs3MainClassTemplateId);
  for (const wchar_t* expected :
       {L"{FRAME_RATE}", L"\"{QUIZ_ID}\"", L"\"{PLUGINS}\"", L"\"{SKIN}\"",
        L"\"torvane.quiz.serialize.xml.attachments.InternalAssetsLoader\"", L"\"torvane.quiz.serialize.xml.QuizLoader\"",
        L"\"torvane.quiz.QuizPlayerCore\"", L"function createQuiz(", L"function init(", L"function createNewPlayerSession(",
        L"import flash.net.SharedObject;", L"// return SharedObject.getLocal(\"quiz\" + \"{QUIZ_ID}\");"})
    EXPECT_NE(mainClass.find(expected), std::wstring::npos) << testing::PrintToString(expected);
  const std::wstring& preloader = CQuizAS3SourceCodeGenerator::GetTemplate(kAs3PreloaderTemplateId);
  for (const wchar_t* expected : {L"if ({AUTO_SIZE})", L"layoutPreloader({WIDTH}, {HEIGHT});", L"stop();"})
    EXPECT_NE(preloader.find(expected), std::wstring::npos) << testing::PrintToString(expected);
  EXPECT_EQ(CQuizAS3SourceCodeGenerator::GetTemplate(2016), L"");
}

TEST_F(As3QuizCode, FramesFollowThePreloaderAndInitialisationSettings)
{
  const std::wstring start = L"init(new XML(\"<q/>\"), new XML(\"<r/>\"));";
  const std::wstring init = L"trace({WIDTH}, {HEIGHT}, {FRAME_RATE}, {AUTO_SIZE});";
  const std::wstring filledInit = L"trace(640, 480, 30, 0);";
  struct Case {
    bool showPreloader;
    bool initializationCode;
    std::vector<std::wstring> frames;  // "preloader" stands for the filled preloader template
  };
  const Case cases[] = {
      {false, false, {start, L"stop();"}},
      {false, true, {start, filledInit, L"stop();"}},
      {true, false, {L"preloader", start, L"stop();"}},
      {true, true, {L"preloader", start, filledInit, L"stop();"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "preloader " << c.showPreloader << ", code " << c.initializationCode);
    settings.GetPlugins().SetShowPreloader(c.showPreloader);
    settings.SetInitializationCode(c.initializationCode ? init : L"");
    CQuizAS3SourceCodeGenerator generator(settings);
    const auto mainClass = generator.Generate(L"<?xml version=\"1.0\"?>\n<q/>", L"<r/>");
    const auto scripts = mainClass->GetFrameScripts();
    ASSERT_EQ(scripts.size(), c.frames.size());
    int frame = 0;
    for (const auto& [number, script] : scripts) {
      EXPECT_EQ(number, frame);
      if (c.frames[static_cast<std::size_t>(frame)] == L"preloader") {
        EXPECT_TRUE(script.starts_with(L"if (loaderInfo.bytesTotal > 0")) << testing::PrintToString(script);
        EXPECT_NE(script.find(L"if (0)"), std::wstring::npos);
        EXPECT_NE(script.find(L"layoutPreloader(640, 480);"), std::wstring::npos);
      } else {
        EXPECT_EQ(script, c.frames[static_cast<std::size_t>(frame)]);
      }
      ++frame;
    }
    EXPECT_EQ(mainClass->GetImplementedInterfaces(), std::vector<std::wstring>{L"torvane.quiz.IQuizPlayerContainer"});
    const std::wstring global = mainClass->GetGlobalCode();
    for (const auto& [key, value] : CQuizAS3SourceCodeGenerator(settings).FillPlaceholders(L"", L""))
      EXPECT_EQ(global.find(key), std::wstring::npos) << testing::PrintToString(key);
    EXPECT_NE(global.find(L"getDefinitionByName(\"skins.Aqua.PlayerFactory\")"), std::wstring::npos);
    EXPECT_NE(global.find(L"ApplicationDomain.currentDomain, 30)"), std::wstring::npos);
  }
}

TEST_F(As3QuizCode, PlaceholderValuesComeFromTheSettings)
{
  struct Case {
    const char* name;
    bool autoSize;
    bool htmlConnector;
    std::wstring autoSizeValue;
    std::wstring plugins;
  };
  const Case cases[] = {
      {"plain", false, false, L"0", L""},
      {"auto size", true, false, L"1", L""},
      {"connector", false, true, L"0", L"torvane.quiz.plugins.htmlconnector.HtmlConnectorFactrory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.SetAutoSize(c.autoSize);
    settings.GetPlugins().SetUseHtmlConnector(c.htmlConnector);
    const CQuizAS3SourceCodeGenerator generator(settings);
    const kmtutils::PlaceholderMap values = generator.FillPlaceholders(L"<q/>", L"");
    EXPECT_EQ(values.size(), 9u);
    EXPECT_EQ(values.at(L"{AUTO_SIZE}"), c.autoSizeValue);
    EXPECT_EQ(values.at(L"{PLUGINS}"), c.plugins);
    EXPECT_EQ(values.at(L"{WIDTH}"), L"640");
    EXPECT_EQ(values.at(L"{HEIGHT}"), L"480");
    EXPECT_EQ(values.at(L"{FRAME_RATE}"), L"30");
    EXPECT_EQ(values.at(L"{SKIN}"), L"skins.Aqua.PlayerFactory");
    EXPECT_EQ(values.at(L"{QUIZ_ID}"), L"01234567-89AB-CDEF-0123-456789ABCDEF");
    EXPECT_EQ(values.at(L"{QUIZ_XML}"), L"\"<q/>\"");
    // A missing report template builds an empty XML.
    EXPECT_EQ(values.at(L"{REPORT_TEMPLATE_XML}"), L"\"\"");

    const std::wstring global = generator.Generate(L"<q/>", L"")->GetGlobalCode();
    EXPECT_NE(global.find(L"String(\"" + c.plugins + L"\").split(\";\")"), std::wstring::npos);
    EXPECT_NE(global.find(L"String(\"01234567-89AB-CDEF-0123-456789ABCDEF\")"), std::wstring::npos);
  }
}

TEST_F(As3QuizCode, TheStartScriptCarriesBothXmlTextsAsLiterals)
{
  const CQuizAS3SourceCodeGenerator generator(settings);
  EXPECT_EQ(generator.Generate(L"<q>\"{WIDTH}\"</q>", L"<r>{REPORT_TEMPLATE_XML}</r>")->GetFrameScripts().at(0),
            L"init(new XML(\"<q>\\\"{WIDTH}\\\"</q>\"), new XML(\"<r>{REPORT_TEMPLATE_XML}</r>\"));");
  EXPECT_EQ(generator.Generate(L"<q/>", L"")->GetFrameScripts().at(0), L"init(new XML(\"<q/>\"), new XML(\"\"));");
}

TEST_F(As3QuizCode, TheSkinNameIsEscapedInsideItsLiteral)
{
  settings.SetSkinFactoryName(L"a\"); evil(\"\\");
  const CQuizAS3SourceCodeGenerator generator(settings);
  const std::wstring global = generator.Generate(L"<q/>", L"")->GetGlobalCode();
  EXPECT_NE(global.find(L"getDefinitionByName(\"a\\\"); evil(\\\"\\\\\")"), std::wstring::npos);
  EXPECT_EQ(global.find(L"evil(\""), std::wstring::npos);
}

TEST(As3QuizId, IsANewGuidWithoutBracesEachTime)
{
  const std::wstring first = CQuizAS3SourceCodeGenerator::MakeQuizId();
  const std::wstring second = CQuizAS3SourceCodeGenerator::MakeQuizId();
  EXPECT_EQ(first.size(), 36u);
  EXPECT_EQ(second.size(), 36u);
  EXPECT_NE(first, second);
  EXPECT_EQ(first.find_first_of(L"{}"), std::wstring::npos);

  CAS3GenerationSettings settings;
  const CQuizAS3SourceCodeGenerator generator(settings);
  EXPECT_NE(generator.FillPlaceholders(L"", L"").at(L"{QUIZ_ID}"), generator.FillPlaceholders(L"", L"").at(L"{QUIZ_ID}"));

  const kmtutils::ScopedGuidSource none([] { return std::optional<kmtutils::GUID>(); });
  EXPECT_EQ(CQuizAS3SourceCodeGenerator::MakeQuizId(), L"");
}

TEST(As3XmlLiteral, StripsALeadingDeclarationOnly)
{
  struct Case {
    std::wstring xml;
    std::wstring stripped;
  };
  const Case cases[] = {
      {L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<q/>\n", L"<q/>"},
      {L"<?xml version=\"1.0\"?><q/>", L"<q/>"},
      {L" <?xml version=\"1.0\"?>\n<q/>", L" <?xml version=\"1.0\"?>\n<q/>"},
      {L"\n<?xml version=\"1.0\"?><q/>", L"\n<?xml version=\"1.0\"?><q/>"},
      {L"<?xml without end <q/>", L"<?xml without end <q/>"},
      {L"<?pi a?><?pi b?> <q/>", L"<?pi b?> <q/>"},
      {L"<?xml?>  \t", L""},
      {L"<q/>", L"<q/>"},
      {L"", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CQuizAS3SourceCodeGenerator::StripXmlDeclaration(c.xml), c.stripped) << testing::PrintToString(c.xml);
    EXPECT_EQ(CQuizAS3SourceCodeGenerator::MakeXmlLiteral(c.xml),
              L"\"" + kmtutils::EscapeScriptString(c.stripped) + L"\"");
  }
}

TEST(As3QuizCodeReport, HasNoReportTemplateCodeOfItsOwn)
{
  CAS3GenerationSettings settings;
  CQuizAS3SourceCodeGenerator generator(settings);
  try {
    generator.GenerateReportTemplateCode(L"<r/>");
    ADD_FAILURE() << "no exception";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "not implemented in CQuizAS3SourceCodeGenerator");
  }
}

}  // namespace
