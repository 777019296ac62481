/*
 * Tests the script code generated to carry a quiz's XML into a movie, first as ActionScript 2 and
 * then as ActionScript 3. For AS2, GenerateAs2 takes the single frame script, Parse picks out its
 * literals and Unquote strips their quotes, so that sizes, cut points and joined content can be
 * compared with the XML put in. One escape table serves both languages, and a Python script joins
 * a generated quiz back independently of the C++ code. For AS3, the fixture fixes the settings and
 * the GUID, so frame scripts and placeholder values can be compared as exact text; the quiz id
 * test stays outside it because it needs GUIDs that change.
 */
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

// The fixed text around the "var s = ..." line of initQuiz. The golden tests compare a whole
// script with head + line + tail, so even a changed tab or line feed in the generated code fails
// them.
const wchar_t kInitQuizHead[] =
    L"function initQuiz(quizCore, parent, width, height, quizId, standaloneMode, autoSize, frameRate, freeMode)\n"
    L"{\n";
const wchar_t kInitQuizTail[] =
    L"\tvar xml = new XML();\n"
    L"\txml.ignoreWhite = true;\n"
    L"\txml.parseXML(s);\n"
    L"\n"
    L"\tvar quizApi = quizCore.initializeQuiz(parent, xml, width, height, quizId, standaloneMode, autoSize, frameRate, "
    L"reportTemplate, freeMode);\n"
    L"\treturn quizApi;\n"
    L"}\n";

// Returns the script of frame 0, the only frame expected. The second argument is a marker: the
// exact comparisons in the golden tests would fail if it showed up in the script. The checks are
// EXPECT because the fatal ASSERT macros can't be used in a function that returns a value.
std::wstring GenerateAs2(const std::wstring& xml)
{
  CQuizResourceSourceCodeGenerator generator;
  const auto scripts = generator.GenerateSource(xml, L"<ignored/>")->GetFrameScripts();
  EXPECT_EQ(scripts.size(), 1u);
  EXPECT_EQ(scripts.begin()->first, 0);
  return scripts.begin()->second;
}

// The generated code taken apart line by line: the initDesc functions with the literal each
// returns, and the line of initQuiz that builds the string.
struct As2Code {
  std::vector<std::wstring> functionNames;
  std::vector<std::wstring> functionLiterals;
  std::wstring construction;  // what "var s = " is given in initQuiz
};

// Walks the script line by line and remembers which function it is in. This works only because
// line feeds in the XML are escaped, so a literal never spreads over several lines. Lines that
// match no branch, such as braces and the rest of initQuiz, are skipped.
As2Code Parse(const std::wstring& script)
{
  As2Code code;
  enum { Outside, InDesc, InQuiz } where = Outside;
  std::size_t start = 0;
  while (start < script.size()) {
    std::size_t end = script.find(L'\n', start);
    // A last line without a line feed ends at the end of the script; start then becomes size + 1
    // and the loop stops.
    if (end == std::wstring::npos) end = script.size();
    std::wstring line = script.substr(start, end - start);
    start = end + 1;
    if (line.starts_with(L"function initDesc")) {
      where = InDesc;
      // "function " is 9 characters, so the name runs from there up to the parenthesis.
      code.functionNames.push_back(line.substr(9, line.find(L'(') - 9));
      // An empty slot goes in together with the name, so both vectors keep the same length and
      // index f means the same function in each. The return line fills the slot later.
      code.functionLiterals.emplace_back();
    } else if (line.starts_with(L"function initQuiz(")) {
      where = InQuiz;
    } else if (where == InDesc && line.starts_with(L"\treturn \"")) {
      EXPECT_EQ(code.functionLiterals.back(), L"") << "one literal a function";
      // Skips the tab and "return " (8 characters) and drops the closing semicolon, hence size -
      // 9. The quotes stay on for Unquote to check.
      code.functionLiterals.back() = line.substr(8, line.size() - 9);
    } else if (where == InQuiz && line.starts_with(L"\tvar s = ")) {
      // The same cut for the tab and "var s = " (9 characters) plus the semicolon. The text is
      // either one quoted literal or the [..].join("") expression.
      code.construction = line.substr(9, line.size() - 10);
      EXPECT_EQ(line.back(), L';');
      where = Outside;
    }
  }
  return code;
}

// Removes the surrounding quotes only and leaves escapes as they are. The result equals the source
// text only for XML that needs no escaping.
std::wstring Unquote(const std::wstring& literal)
{
  EXPECT_GE(literal.size(), 2u);
  EXPECT_EQ(literal.front(), L'"');
  EXPECT_EQ(literal.back(), L'"');
  return literal.substr(1, literal.size() - 2);
}

// The bytes the text takes as the movie's UTF-8 string constant.
std::size_t Utf8Size(const std::wstring& text) { return kmtutils::WStringToUtf8(text).size(); }

// Checks where the XML is cut. Up to 60000 UTF-8 bytes stay as one literal inside initQuiz; beyond
// that, each constant gets its own initDesc function. A character is never split between
// constants: 59997 letters plus a four-byte character would make 60001 bytes, so the character
// moves on and the sizes are 59997 and 4 + 1 = 5.
TEST(As2QuizCode, TheXmlIsOneConstantInlineOrConstantsOfFunctionsJoinedOnce)
{
  const std::wstring cjk = L"\x4E2D";     // three bytes
  const std::wstring accent = L"\xE9";    // two bytes
  const std::wstring smile = L"\x1F600";  // a pair, four bytes
  const auto repeat = [](const std::wstring& unit, std::size_t count) {
    std::wstring text;
    for (std::size_t i = 0; i < count; ++i) text += unit;
    return text;
  };
  struct Case {
    const char* name;
    std::wstring xml;
    // Left empty for two rows that are told apart by xml: the empty quiz, and the large one whose
    // sizes are checked by rule instead of by list.
    std::vector<std::size_t> constantBytes;  // each constant's size; one alone stays in initQuiz
  };
  const Case cases[] = {
      {"empty", L"", {}},
      {"one unit", L"a", {1}},
      {"a full constant", repeat(L"a", 60000), {60000}},
      {"one byte more", repeat(L"a", 60001), {60000, 1}},
      {"three-byte characters", repeat(cjk, 20001), {60000, 3}},
      {"two-byte characters", repeat(accent, 30000) + L"ab", {60000, 2}},
      {"a pair that would cross the edge starts the next", repeat(L"a", 59997) + smile + L"b", {59997, 5}},
      {"a pair that fits stays", repeat(L"a", 59996) + smile + L"b", {60000, 1}},
      {"a 1.4 MB quiz", repeat(L"<q>x</q>", 175000), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring script = GenerateAs2(c.xml);
    const As2Code code = Parse(script);
    EXPECT_TRUE(script.ends_with(kInitQuizTail));

    std::vector<std::wstring> literals;
    // No functions means the XML fitted in one constant, and the construction itself is the
    // literal. Otherwise the construction holds only calls, and the literals come from the
    // functions.
    if (code.functionNames.empty()) {
      literals.push_back(code.construction);
    } else {
      // initQuiz calls the functions in order, inside one join.
      std::wstring calls;
      for (std::size_t f = 0; f < code.functionNames.size(); ++f) {
        const std::wstring name = L"initDesc" + std::to_wstring(f);
        EXPECT_EQ(code.functionNames[f], name);
        calls += (f == 0 ? L"" : L", ") + name + L"()";
      }
      EXPECT_EQ(code.construction, L"[" + calls + L"].join(\"\")");
      EXPECT_TRUE(script.starts_with(L"function initDesc0()\n{\n\treturn \""));
      literals = code.functionLiterals;
    }
    std::wstring joined;
    std::vector<std::size_t> sizes;
    for (const std::wstring& literal : literals) {
      // None of the XML in the table contains a character that needs escaping, so the unquoted
      // text is the XML itself and its UTF-8 size is the size of the constant.
      const std::wstring text = Unquote(literal);
      EXPECT_LE(Utf8Size(text), kQuizXmlPortionBytes);
      sizes.push_back(Utf8Size(text));
      joined += text;
    }
    EXPECT_EQ(joined, c.xml);
    if (!c.constantBytes.empty() || c.xml.empty()) {
      // An empty quiz still produces one literal, so sizes is {0} and would not equal the row's
      // empty list. The code text is compared instead.
      if (c.xml.empty()) {
        EXPECT_EQ(code.construction, L"\"\"");
      } else {
        EXPECT_EQ(sizes, c.constantBytes);
      }
    } else {
      // A large quiz: every constant but the last is full, so a few dozen hold it.
      ASSERT_GT(sizes.size(), 20u);
      // 175000 units of 8 bytes are 1400000 bytes: 23 constants of 60000 and a last one of 20000,
      // 24 in all.
      EXPECT_LT(sizes.size(), 30u);
      for (std::size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], kQuizXmlPortionBytes);
    }
  }
}

// Pins the complete script for a quiz with escapes, for an empty one and for one a single byte
// over the limit. In the last, the initDesc functions come before initQuiz.
TEST(As2QuizCode, GoldenCodeOfATinyQuiz)
{
  EXPECT_EQ(GenerateAs2(L"<q a=\"1\">\tx\\y</q>"),
            std::wstring(kInitQuizHead) + L"\tvar s = \"<q a=\\\"1\\\">\\tx\\\\y</q>\";\n" + kInitQuizTail);
  EXPECT_EQ(GenerateAs2(L""), std::wstring(kInitQuizHead) + L"\tvar s = \"\";\n" + kInitQuizTail);
  EXPECT_EQ(GenerateAs2(std::wstring(60001, L'x')),
            L"function initDesc0()\n{\n\treturn \"" + std::wstring(60000, L'x') +
                L"\";\n}\n"
                L"function initDesc1()\n{\n\treturn \"x\";\n}\n" +
                kInitQuizHead + L"\tvar s = [initDesc0(), initDesc1()].join(\"\");\n" + kInitQuizTail);
}

// The generated code must be filled in so that inserted text is not searched for fields again;
// otherwise a quiz that mentions {XML_PORTION} in its own text would be altered.
TEST(As2QuizCode, TextThatLooksLikeAFieldStaysInItsLiteral)
{
  const std::wstring xml = L"<q>{XML_CONSTRUCTION_CODE}{HEADER_CODE}{XML_PORTION}{DESC_FUNC}</q>";
  EXPECT_EQ(GenerateAs2(xml), std::wstring(kInitQuizHead) + L"\tvar s = \"" + xml + L"\";\n" + kInitQuizTail);
  // The 60000 letters fill the first constant exactly, so the field-like text lands whole in the
  // second one and the function path is tested as well as the inline one.
  const std::wstring large = std::wstring(60000, L'x') + xml;
  const As2Code code = Parse(GenerateAs2(large));
  ASSERT_EQ(code.functionLiterals.size(), 2u);
  EXPECT_EQ(code.functionLiterals[1], L"\"" + xml + L"\"");

  CQuizResourceSourceCodeGenerator generator;
  EXPECT_EQ(generator.GenerateReportTemplateCode(L"{XML_CONSTRUCTION_CODE_REPORT}"),
            L"\tvar reportTemplate:String = \"\";\n\t\treportTemplate += \"{XML_CONSTRUCTION_CODE_REPORT}\";\n\n");
}

// The expected texts show a tab before the block of append lines and a line feed after it. That is
// why the first append line has two tabs, the later ones have one, and an empty template leaves a
// line holding just a tab.
TEST(As2QuizCode, ReportTemplateCodeDeclaresTheStringAndAppendsThePortions)
{
  CQuizResourceSourceCodeGenerator generator;
  EXPECT_EQ(generator.GenerateReportTemplateCode(L""), L"\tvar reportTemplate:String = \"\";\n\t\n");
  EXPECT_EQ(generator.GenerateReportTemplateCode(L"<r x=\"\"/>"),
            L"\tvar reportTemplate:String = \"\";\n\t\treportTemplate += \"<r x=\\\"\\\"/>\";\n\n");
  // Long templates are cut like the quiz, but never into functions.
  const std::wstring code = generator.GenerateReportTemplateCode(std::wstring(41 * 1024 + 3, L'r'));
  // 41 * 1024 + 3 characters give 41 lines of 1024 and a last one of three. The limit here is 1024
  // units, not the 60000 bytes used for the quiz.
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
// Some literals are split, as in L"a\x01" L"b", because a hex escape takes in every hex digit that
// follows: \x01b would be the single character 0x1B. The last two rows hold text that must pass
// through unchanged.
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

// Runs each row through both portion functions, the AS2 quiz and report code, and the AS3 literal,
// so the escaping can't drift apart between them. The rows are short enough to give exactly one
// portion each.
TEST(QuizCodeLiterals, EscapeWhatALiteralCannotHold)
{
  CQuizResourceSourceCodeGenerator as2;
  for (const EscapeCase& c : kEscapes) {
    SCOPED_TRACE(c.name);
    const std::wstring literal = L"\"" + c.escaped + L"\"";
    EXPECT_EQ(MakeScriptStringPortions(c.text), std::vector<std::wstring>{literal});
    EXPECT_EQ(MakeQuizXmlPortions(c.text), std::vector<std::wstring>{literal});
    // The line feeds on both sides make this match the whole line, so nothing may stand before or
    // after the literal.
    EXPECT_NE(GenerateAs2(c.text).find(L"\n\tvar s = " + literal + L";\n"), std::wstring::npos);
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
  // 1022 letters and the two halves make exactly 1024 units, so the cut falls after the pair and
  // only "b" is left over.
  ASSERT_EQ(whole.size(), 2u);
  EXPECT_EQ(whole[0], L"\"" + std::wstring(1022, L'a') + L"\x1F600\"");
  EXPECT_EQ(whole[1], L"\"b\"");
}

// Joins the literals the initDesc functions return (or the one initQuiz holds) as the running script would, undoing the
// escapes and joining surrogate halves, and compares the result with the original file.
const char kJoinLiterals[] = R"PY(
import re, sys
code = open(sys.argv[1], encoding='utf-8', newline='').read()
want = open(sys.argv[2], encoding='utf-8', newline='').read()
literals = re.findall(r'^\t(?:return|var s =) "((?:[^"\\]|\\.)*)";$', code, re.M)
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
  // Enough text for three functions, with every kind of escape, and non-BMP characters
  // throughout, so that some stand at the constants' edges.
  std::wstring xml = std::wstring(1023, L'a') + L"\x1F600";
  // No literal needs splitting here, since each hex escape is followed by a backslash or an
  // ampersand, neither of which is a hex digit.
  const std::wstring pattern = L"<x a=\"1\">\t\r\n\\\x01\x7F\x85\x2028\x2029\xE9\x4E2D\x1F600&amp;</x>";
  while (kmtutils::WStringToUtf8(xml).size() < 150000) xml += pattern;
  const std::wstring script = GenerateAs2(xml);
  const std::size_t functions = Parse(script).functionNames.size();
  // The XML ends just above 150000 bytes, which at up to 60000 a constant needs three functions.
  ASSERT_EQ(functions, 3u);

  testsupport::ScratchFolder folder;
  const auto codeFile = folder.write("code.as", kmtutils::WStringToUtf8(script));
  const auto xmlFile = folder.write("quiz.xml", kmtutils::WStringToUtf8(xml));
  std::string output;
  // The exit code is 0 only if the joined text equals the XML file. The script also prints how
  // many literals it found, which must match the number of functions, so a literal its pattern
  // missed is noticed too.
  EXPECT_EQ(testsupport::RunProgram({"/usr/bin/python3", "-c", kJoinLiterals, codeFile.string(), xmlFile.string()},
                                    &output),
            0);
  EXPECT_EQ(output, std::to_string(functions) + "\n");
}

// --- ActionScript 3 ---

class As3QuizCode : public testing::Test {
protected:
  // Gives each setting a value of its own, so a placeholder filled from the wrong setting shows up
  // in the comparisons.
  As3QuizCode()
  {
    settings.SetWidth(640);
    settings.SetHeight(480);
    settings.SetFrameRate(30);
    settings.SetSkinFactoryName(L"skins.Aqua.PlayerFactory");
  }

  // A fixed GUID in place of a random one, so that {QUIZ_ID} becomes
  // 01234567-89AB-CDEF-0123-456789ABCDEF in the tests of this fixture. It is static because the
  // source is passed as a plain function pointer.
  static std::optional<kmtutils::GUID> PinnedGuid()
  {
    return kmtutils::GUID{0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
  }

  CAS3GenerationSettings settings;
  // Keeps PinnedGuid in place for as long as the fixture lives.
  kmtutils::ScopedGuidSource guids{&PinnedGuid};
};

TEST_F(As3QuizCode, TemplatesAreEmbeddedWithTheirPlaceholdersAndClassNames)
{
  // The XML placeholders have no quotes around them because their values bring their own. {SKIN},
  // {QUIZ_ID} and {PLUGINS} stand inside quotes in the main class template, so their values must
  // come without.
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
  // An id without a template gives an empty string, not an exception.
  EXPECT_EQ(CQuizAS3SourceCodeGenerator::GetTemplate(2016), L"");
}

// Checks which frames exist and in what order: the optional preloader, the start script, the
// optional initialisation code, then stop(). Frames that are switched off leave no gap, so the
// start script is frame 0 without a preloader and frame 1 with one.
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
    // Empty initialisation code adds no frame at all. When present, its placeholders are filled
    // like those of the templates.
    settings.SetInitializationCode(c.initializationCode ? init : L"");
    CQuizAS3SourceCodeGenerator generator(settings);
    // The declaration and the line feed after it are stripped, which is why the start frame is
    // expected to hold just <q/>.
    const auto mainClass = generator.Generate(L"<?xml version=\"1.0\"?>\n<q/>", L"<r/>");
    const auto scripts = mainClass->GetFrameScripts();
    // Fatal, because the loop below indexes c.frames by frame number.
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
    // Only the keys matter here: no placeholder may be left unfilled in the class code, whatever
    // its value would have been.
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
    // Pins the number of placeholders, so a new one has to be added to this test as well.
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
    // The plugin names go into one string that the movie splits at semicolons; without plugins
    // that string is empty.
    EXPECT_NE(global.find(L"String(\"" + c.plugins + L"\").split(\";\")"), std::wstring::npos);
    EXPECT_NE(global.find(L"String(\"01234567-89AB-CDEF-0123-456789ABCDEF\")"), std::wstring::npos);
  }
}

// Placeholders inside the quiz or report text stay as written, so filled-in values must not be
// scanned again. Quotes in the XML are escaped.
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
  // In the escaped form a backslash stands between the parenthesis and the quote, so this text can
  // appear only if the escaping was left out.
  EXPECT_EQ(global.find(L"evil(\""), std::wstring::npos);
}

// Uses the normal GUID source, not the pinned one. 36 characters are 32 hex digits and 4 hyphens.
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
  // Each call to FillPlaceholders draws a new id, so code that needs the same id in two places
  // must reuse one map.
  EXPECT_NE(generator.FillPlaceholders(L"", L"").at(L"{QUIZ_ID}"), generator.FillPlaceholders(L"", L"").at(L"{QUIZ_ID}"));

  // When the source yields no GUID, the id is empty and nothing is thrown.
  const kmtutils::ScopedGuidSource none([] { return std::optional<kmtutils::GUID>(); });
  EXPECT_EQ(CQuizAS3SourceCodeGenerator::MakeQuizId(), L"");
}

TEST(As3XmlLiteral, StripsALeadingDeclarationOnly)
{
  struct Case {
    std::wstring xml;
    std::wstring stripped;
  };
  // The rows fix the rule: a leading <?...?> of whatever name is removed once, together with the
  // white space around what remains. If anything precedes it, even a space or line feed, or if it
  // has no ?>, the text stays as it is. A second instruction is kept.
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
    // MakeXmlLiteral is expected to be the stripping followed by escaping and quoting, in that
    // order.
    EXPECT_EQ(CQuizAS3SourceCodeGenerator::MakeXmlLiteral(c.xml),
              L"\"" + kmtutils::EscapeScriptString(c.stripped) + L"\"");
  }
}

// The AS3 generator takes the report template through Generate, as part of the start script.
// Calling the separate method must throw std::logic_error with exactly this message; an exception
// of another type isn't caught here and fails the test.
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
