// Scripts compiled to AVM1 and run by the tests' own machine: the quiz code rebuilds its XML,
// the wrapper's templates do what they say, and unsupported text fails at its line.

#include "as2_compiler.h"
#include "avm1_machine.h"
#include "engine_error.h"
#include "engine_fixture.h"
#include "generated_scripts.h"

namespace velloc_test {
namespace {

using avm1::CMachine;
using avm1::ObjectPtr;
using avm1::U16;
using avm1::Value;

// XML text of `units` UTF-16 units, with every character the literals must escape.
std::u16string QuizXml(std::size_t units)
{
  // One repeat is 68 units and mixes quotes, a backslash, tab, CR and LF with plain ASCII, so a
  // unit of this text is also one UTF-8 byte.
  const std::u16string pattern = u"<question id=\"q\" text=\"a\\b\">\t\r\n<answer>x &amp; y</answer></question>";
  std::u16string xml;
  while (xml.size() < units) xml += pattern;
  // The loop adds whole patterns and overshoots, so the text is trimmed to the exact length the
  // limits are tested with. The cut may fall inside a tag; that does no harm, because the test's
  // XML object stores the text and does not parse it. With zero units the loop does not run and
  // the text stays empty.
  xml.resize(units);
  return xml;
}

std::u16string CjkXml(std::size_t units)
{
  std::u16string xml;
  // The characters run from U+4E00 to U+55CF and then repeat. Each is one UTF-16 unit but three
  // UTF-8 bytes, so these texts reach a byte limit at a third of the units that ASCII needs.
  for (std::size_t i = 0; xml.size() < units; ++i) xml += static_cast<char16_t>(0x4E00 + i % 2000);
  return xml;
}

// A character outside the BMP whose pair is cut by the first portion edge.
std::u16string CutPairXml()
{
  // With 1023 ASCII units in front, the high half of the pair is unit 1023 and the low half unit
  // 1024. A portion of 1024 units therefore ends between the two halves.
  std::u16string xml = QuizXml(1023);
  xml += u"\U0001F600";
  xml += u"<end/>";
  return xml;
}

// The text goes in unescaped, so it must not hold the closing mark of a CDATA section, which would
// end the section early.
std::string CData(const std::string& text) { return "<![CDATA[" + text + "]]>"; }

std::string ActionsMovie(const std::string& actions)
{
  // Everything lands on frame 0 of a single layer, which is why the tests can expect frame 0 for
  // each DoAction block and run the blocks one after another on one machine.
  return Movie("<layers><layer><frame index=\"0\"><actions>" + actions + "</actions></frame></layer></layers>");
}

// The host objects the quiz code meets: XML and the player core.
struct QuizHost {
  // One machine serves all blocks of a movie, so what one script defines on the timeline is there
  // for the next script and for the later call of initQuiz.
  CMachine machine;
  // Holds the arguments of the latest initializeQuiz call and stays empty until the script makes
  // one, so the test checks its size before indexing.
  std::vector<Value> initializeArguments;
  // An empty object that is only compared by identity: initQuiz must hand back this very pointer.
  ObjectPtr quizApi = std::make_shared<avm1::Object>();

  // Puts an XML constructor on the global object before any script runs, so that "new XML()" in
  // the quiz code reaches the native function below.
  QuizHost()
  {
    auto xml = std::make_shared<avm1::Object>();
    // Runs once for each new XML object and gives that instance its own parseXML. Nothing is
    // parsed: parseXML keeps its first argument under "parsed", where the test reads back the
    // exact text the script rebuilt. A call without arguments would throw from at(0).
    xml->native = [](const ObjectPtr& self, const std::vector<Value>&) {
      auto parse = std::make_shared<avm1::Object>();
      parse->native = [](const ObjectPtr& target, const std::vector<Value>& arguments) {
        target->members[u"parsed"] = arguments.at(0);
        return Value{};
      };
      self->members[u"parseXML"] = Value::Of(parse);
      return Value{};
    };
    machine.global->members[u"XML"] = Value::Of(xml);
  }

  // Makes a fresh core object whose initializeQuiz records its arguments and returns quizApi. The
  // native function captures the host by pointer, so the host must outlive the core and must not
  // be moved while the core is in use.
  ObjectPtr Core()
  {
    auto core = std::make_shared<avm1::Object>();
    auto initialize = std::make_shared<avm1::Object>();
    initialize->native = [this](const ObjectPtr&, const std::vector<Value>& arguments) {
      initializeArguments = arguments;
      return Value::Of(quizApi);
    };
    core->members[u"initializeQuiz"] = Value::Of(initialize);
    return core;
  }
};

// One text to rebuild, the generator that turns it into a script, and the helper functions that
// script has to contain. An empty list of functions means the text must stay inline in the script.
struct QuizCase {
  const char* name;
  std::u16string xml;
  std::vector<std::string> functions;  // the initDescN the script must define
  // The generator under test. Cases that name none use QuizScript; the Concatenated cases pass
  // ConcatenatedQuizScript, whose text is joined from portions.
  std::string (*shape)(const std::u16string&) = QuizScript;
};

// Text of `units` ASCII units, then a character outside the BMP.
std::u16string PairAfter(std::size_t units)
{
  std::u16string xml = QuizXml(units);
  xml += u"\U0001F600";
  return xml;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// QuizCase. Failures then show the short case name instead of a dump of the object.
void PrintTo(const QuizCase& c, std::ostream* os) { *os << c.name; }

class QuizCode : public testing::TestWithParam<QuizCase> {};

// Takes each text through the whole chain: script generator, movie XML, compiled SWF, machine, and
// finally a call of initQuiz whose forwarded arguments must hold the original text. The checks on
// the script come first, because a correct result alone would not show how the text was divided.
TEST_P(QuizCode, RebuildsTheQuizXmlAndReportTemplate)
{
  const QuizCase& c = GetParam();
  const std::u16string report = u"<report title=\"R\u00e9sultat\">\t\"quoted\"\\</report>";
  const std::string script = c.shape(c.xml);
  for (const std::string& name : c.functions) EXPECT_NE(script.find("function " + name + "()"), std::string::npos) << name;
  // The number after the last expected one must be absent, so the list is exact and not just a
  // subset. With three names this looks for initDesc3, and with an empty list for initDesc0.
  EXPECT_EQ(script.find("function initDesc" + std::to_string(c.functions.size()) + "()"), std::string::npos);

  testsupport::ScratchFolder folder;
  // The report template reaches the compiler as a file named by src and the quiz code as inline
  // CDATA, so one movie covers both ways of supplying a script.
  folder.write("reportTemplate1.as", ReportTemplateScript(report));
  const CompileResult compiled = CompileText(
      folder, ActionsMovie("<actionScript id=\"a1\" src=\"reportTemplate1.as\"/><actionScript id=\"a2\">" + CData(script) +
                           "</actionScript>"));
  // Stops here on a compile error, since everything below reads the SWF.
  ASSERT_EQ(compiled.error, "");
  const Json back = ReadBack(folder, compiled.swf);
  EXPECT_EQ(back["errors"], Json::array());
  EXPECT_EQ(TagsNamed(back["tags"], "DoAction").size(), 2u);

  QuizHost host;
  const auto blocks = avm1::DoActionTags(compiled.swf);
  ASSERT_EQ(blocks.size(), 2u);
  // Both blocks must have run before initQuiz is called: the first sets reportTemplate and the
  // second defines initQuiz and its helpers.
  for (const auto& block : blocks) {
    EXPECT_EQ(block.frame, 0);
    host.machine.RunFrame(block.actions);
  }
  for (const std::string& name : c.functions) EXPECT_TRUE(host.machine.timeline->members.count(U16(name))) << name;
  EXPECT_EQ(host.machine.timeline->members[u"reportTemplate"].text, report);

  // The nine arguments of initQuiz become ten for initializeQuiz. The core drops out because it is
  // the object being called, the XML object goes in at index 1 and the report template at index 8.
  // So 800 stays at index 2 and 24 at index 7, while the parent moves from 1 to 0.
  const ObjectPtr parent = std::make_shared<avm1::Object>();
  const Value result = host.machine.Call(host.machine.timeline->members[u"initQuiz"], host.machine.timeline,
                                         {Value::Of(host.Core()), Value::Of(parent), Value::Number(800), Value::Number(600),
                                          Value::Text(u"id-1"), Value::Boolean(true), Value::Boolean(false),
                                          Value::Number(24), Value::Boolean(false)});
  EXPECT_EQ(result.object, host.quizApi);
  const std::vector<Value>& a = host.initializeArguments;
  ASSERT_EQ(a.size(), 10u);
  EXPECT_EQ(a[0].object, parent);
  ASSERT_EQ(a[1].kind, Value::Kind::Object);
  const Value parsed = a[1].object->members[u"parsed"];
  EXPECT_EQ(parsed.kind, Value::Kind::String);
  // The length has its own check so that a lost or added unit shows as two plain numbers. The full
  // comparison below uses EXPECT_TRUE to keep tens of thousands of characters out of the failure
  // message.
  EXPECT_EQ(parsed.text.size(), c.xml.size());
  EXPECT_TRUE(parsed.text == c.xml) << "the rebuilt XML differs";
  EXPECT_TRUE(a[1].object->members[u"ignoreWhite"].boolean);
  EXPECT_EQ(a[2].number, 800);
  EXPECT_EQ(a[4].text, u"id-1");
  EXPECT_EQ(a[7].number, 24);
  // The quiz script is generated from the quiz text alone, so this value can only have come from
  // the variable set by the included report template.
  EXPECT_EQ(a[8].text, report);
}

// Most cases sit on either side of a limit. 45000 CJK units at 20000 a constant need three
// constants. After 59997 ASCII bytes a four-byte pair would reach 60001, one over 60000. In the
// concatenated shape 40 portions stay inline and one unit more moves the text into a function. 82
// * 1024 + 1 units make 83 portions, which fill three functions as 41 + 41 + 1. The names become
// part of the test names, so they must be unique and use only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Engine, QuizCode,
    testing::Values(QuizCase{"OneConstantInline", QuizXml(60000), {}},
                    QuizCase{"OneUnitMore", QuizXml(60001), {"initDesc0", "initDesc1"}},
                    // 20000 three-byte characters a constant.
                    QuizCase{"CjkConstants", CjkXml(45000), {"initDesc0", "initDesc1", "initDesc2"}},
                    // The pair would end one byte past the first constant, so it starts the second.
                    QuizCase{"PairMovesToTheNextConstant", PairAfter(59997), {"initDesc0", "initDesc1"}},
                    QuizCase{"Empty", u"", {}},
                    QuizCase{"ConcatenatedInline40Portions", QuizXml(40 * 1024), {}, ConcatenatedQuizScript},
                    QuizCase{"ConcatenatedOneUnitMore", QuizXml(40 * 1024 + 1), {"initDesc0"}, ConcatenatedQuizScript},
                    QuizCase{"ConcatenatedThreeFunctions", QuizXml(82 * 1024 + 1), {"initDesc0", "initDesc1", "initDesc2"},
                             ConcatenatedQuizScript},
                    // 41 portions of three-byte characters: the function is over 64 KiB.
                    QuizCase{"ConcatenatedCjkFunction", CjkXml(41 * 1024), {"initDesc0"}, ConcatenatedQuizScript},
                    QuizCase{"ConcatenatedPairCutAtPortionEdge", CutPairXml(), {}, ConcatenatedQuizScript},
                    QuizCase{"ConcatenatedEmpty", u"", {}, ConcatenatedQuizScript}),
    [](const testing::TestParamInfo<QuizCase>& info) { return std::string(info.param.name); });

// Looks at the compiled bytes, not at the running result, because the question is in which string
// constant the character is stored and in what encoding.
TEST(QuizCode, APairCutBetweenConstantsIsWholeInTheSecond)
{
  const std::string script = ConcatenatedQuizScript(CutPairXml());
  // These two assertions prove that the generated script really ends one literal with the high
  // half and starts the next with the low half. Without that cut the byte checks below would pass
  // without testing anything.
  ASSERT_NE(script.find("\\uD83D\""), std::string::npos);
  ASSERT_NE(script.find("\"\\uDE00"), std::string::npos);
  velloc::ScriptNames names;
  const velloc::Bytes code = velloc::CompileActionScript("quiz", script, names);
  // The pair is one four-byte sequence; no lone half (which has no valid UTF-8) and no U+FFFD.
  const std::string bytes(code.begin(), code.end());
  // Finding the character directly before the end tag shows that the compiler moved the high half
  // over to the second constant. The next three checks exclude the three-byte forms of the lone
  // halves, ED A0 BD for D83D and ED B8 80 for DE00, and the replacement character EF BF BD.
  EXPECT_NE(bytes.find("\xF0\x9F\x98\x80<end/>"), std::string::npos);
  EXPECT_EQ(bytes.find("\xED\xA0\xBD"), std::string::npos);
  EXPECT_EQ(bytes.find("\xED\xB8\x80"), std::string::npos);
  EXPECT_EQ(bytes.find("\xEF\xBF\xBD"), std::string::npos);
}

// A script and the complete action listing it must compile to, including the constant pool at the
// front and the End action.
struct Disassembly {
  const char* name;
  std::string script;
  // Numbers after If, Jump and the function actions are byte counts, so they change with any
  // change to the code they span. In IfUndefined, "If 11" skips a constant push (5 bytes), a push
  // of true (5) and SetVariable (1). In IfNotFalseElse, "If 19" skips 5 + 8 + 1 plus the 5-byte
  // Jump, and "Jump 14" skips 5 + 8 + 1.
  std::vector<std::string> ops;
  // Decides between registers and names inside functions: the same kind of function is a
  // DefineFunction2 with registers at 8 and a plain DefineFunction at 6.
  int swfVersion = 8;
};

void PrintTo(const Disassembly& c, std::ostream* os) { *os << c.name; }

class ScriptOps : public testing::TestWithParam<Disassembly> {};

TEST_P(ScriptOps, AreTheExpectedActions)
{
  velloc::ScriptNames names;
  // Compares the whole listing, so a correct but differently ordered or longer encoding fails too.
  // Cases have to be updated when the generated code is changed on purpose.
  EXPECT_EQ(avm1::Disassemble(velloc::CompileActionScript("t", GetParam().script, names, GetParam().swfVersion)), GetParam().ops);
}

// Some numbers are bit sets or offsets. Function flags 42 are 2 + 8 + 32, which suppress this,
// arguments and super; 38 is 2 + 4 + 32, which loads arguments into register 1 instead. GetURL2
// 128 is POST, 2 a load into a target, and 67 is GET (64) plus target (2) plus variables (1).
// gotoAndPlay(3) becomes GotoFrame 2 because frames count from zero in the file, and
// duplicateMovieClip adds 16384 to the depth.
INSTANTIATE_TEST_SUITE_P(
    Engine, ScriptOps,
    testing::Values(
        Disassembly{"IfUndefined",
                    "if (g_initialization == undefined) {\n\tg_initialization = true;\n}",
                    {"ConstantPool \"g_initialization\"", "Push \"g_initialization\"", "GetVariable", "Push undefined", "Equals2",
                     "Not", "If 11", "Push \"g_initialization\"", "Push true", "SetVariable", "End"}},
        Disassembly{"IfNotFalseElse",
                    "if (a != false) { b = 1; } else { b = 2; }",
                    {"ConstantPool \"a\" \"b\"", "Push \"a\"", "GetVariable", "Push false", "Equals2", "Not", "Not", "If 19",
                     "Push \"b\"", "Push 1", "SetVariable", "Jump 14", "Push \"b\"", "Push 2", "SetVariable", "End"}},
        Disassembly{"MemberCall",
                    "g_preloaderMovie.startPreloader(this);",
                    {"ConstantPool \"this\" \"g_preloaderMovie\" \"startPreloader\"", "Push \"this\"", "GetVariable", "Push 1",
                     "Push \"g_preloaderMovie\"", "GetVariable", "Push \"startPreloader\"", "CallMethod", "Pop", "End"}},
        Disassembly{"MemberSetAndAppend",
                    "var s = \"\";\ns += \"a\";\nxml.ignoreWhite = true;",
                    {"ConstantPool \"s\" \"\" \"a\" \"xml\" \"ignoreWhite\"", "Push \"s\"", "Push \"\"", "DefineLocal", "Push \"s\"",
                     "Push \"s\"", "GetVariable", "Push \"a\"", "Add2", "SetVariable", "Push \"xml\"", "GetVariable",
                     "Push \"ignoreWhite\"", "Push true", "SetMember", "End"}},
        // Parameters and locals live in registers; this, arguments and super are left out.
        Disassembly{"FunctionWithReturn",
                    "var g;\nfunction f(a:String, b):String\n{\n\tvar c = a;\n\treturn c;\n}\nx = new XML();",
                    {"ConstantPool \"g\" \"x\" \"XML\"", "DefineFunction2 f(r1:a,r2:b) registers 4 flags 42 16", "Push r:1",
                     "StoreRegister 3", "Pop", "Push r:3", "Return", "Push \"g\"", "DefineLocal2", "Push \"x\"", "Push 0",
                     "Push \"XML\"", "NewObject", "SetVariable", "End"}},
        // Before SWF 7 a function's names are looked up by name.
        Disassembly{"FunctionWithReturnSwf6",
                    "function f(a) { var c = a; return c; }",
                    {"ConstantPool \"c\" \"a\"", "DefineFunction f(a) 19", "Push \"c\"", "Push \"a\"", "GetVariable",
                     "DefineLocal", "Push \"c\"", "GetVariable", "Return", "End"},
                    6},
        // A nested function reads the locals through the activation, so none is in a register.
        Disassembly{"ClosureKeepsLocalsByName",
                    "function f() { var n = 1; return function () { return n + arguments.length; }; }",
                    {"ConstantPool \"n\" \"length\"", "DefineFunction2 f() registers 1 flags 42 45", "Push \"n\"",
                     "Push 1", "DefineLocal", "DefineFunction2 () registers 2 flags 38 19", "Push \"n\"", "GetVariable",
                     "Push r:1", "Push \"length\"", "GetMember", "Add2", "Return", "Return", "End"}},
        Disassembly{"EscapesAndComments",
                    "// a comment\nt = \"\\t\\n\\r\\\"\\\\\\u0041\"; /* more\n */",
                    {"ConstantPool \"t\" \"\t\n\r\"\\A\"", "Push \"t\"", "Push \"\t\n\r\"\\A\"", "SetVariable", "End"}},
        // The timeline's global functions are actions of their own.
        Disassembly{"TimelineActions",
                    "play(); stop(); nextFrame(); prevFrame(); gotoAndPlay(3); gotoAndStop(\"intro\"); gotoAndPlay(f);",
                    {"ConstantPool \"f\"", "Play", "Stop", "NextFrame", "PrevFrame", "GotoFrame 2", "Play", "GotoLabel \"intro\"",
                     "Push \"f\"", "GetVariable", "GotoFrame2 1", "End"}},
        Disassembly{"UrlsAndCommands",
                    "getURL(\"a.html\", \"_self\"); getURL(u, \"_top\", \"POST\"); loadMovie(\"m.swf\", clip); "
                    "loadVariables(\"v.txt\", clip, \"GET\"); fscommand(\"quit\"); fscommand(c, \"x\");",
                    {"ConstantPool \"u\" \"_top\" \"m.swf\" \"clip\" \"v.txt\" \"FSCommand:\" \"c\" \"x\"", "GetURL \"a.html\" \"_self\"",
                     "Push \"u\"", "GetVariable", "Push \"_top\"", "GetURL2 128", "Push \"m.swf\"", "Push \"clip\"", "GetVariable",
                     "GetURL2 2", "Push \"v.txt\"", "Push \"clip\"", "GetVariable", "GetURL2 67", "GetURL \"FSCommand:quit\" \"\"",
                     "Push \"FSCommand:\"", "Push \"c\"", "GetVariable", "Add2", "Push \"x\"", "GetURL2 0", "End"}},
        Disassembly{"ClipsAndValues",
                    "startDrag(\"a\", true, 1, 2, 3, 4); stopDrag(); duplicateMovieClip(\"a\", \"b\", 5); removeMovieClip(\"b\"); "
                    "t = getTimer() + random(4) + int(x); trace(targetPath(this));",
                    {"ConstantPool \"a\" \"b\" \"t\" \"x\" \"this\"", "Push 1", "Push 2", "Push 3", "Push 4", "Push 1", "Push true",
                     "Push \"a\"", "StartDrag", "EndDrag", "Push \"a\"", "Push \"b\"", "Push 5", "Push 16384", "Add2", "CloneSprite",
                     "Push \"b\"", "RemoveSprite", "Push \"t\"", "GetTime", "Push 4", "RandomNumber", "Add2", "Push \"x\"",
                     "GetVariable", "ToInteger", "Add2", "SetVariable", "Push \"this\"", "GetVariable", "TargetPath", "Trace",
                     "End"}}),
    [](const testing::TestParamInfo<Disassembly>& info) { return std::string(info.param.name); });

// A script that must be refused, with the full text of the message, so the wording, the script
// name and the line are all fixed by the case.
struct ScriptError {
  const char* name;
  std::string script;
  std::string error;
};

void PrintTo(const ScriptError& c, std::ostream* os) { *os << c.name; }

class ScriptErrors : public testing::TestWithParam<ScriptError> {};

TEST_P(ScriptErrors, NameTheScriptAndLine)
{
  velloc::ScriptNames names;
  try {
    velloc::CompileActionScript("init_quiz.as", GetParam().script, names);
    // Reached only when the script compiles. Without it a script that is wrongly accepted would
    // pass the test, as the only comparison is in the catch block.
    ADD_FAILURE() << "compiled";
  } catch (const velloc::CEngineError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Engine, ScriptErrors,
    testing::Values(
        ScriptError{"With", "var a = 1;\nwith (a) {\n}", "init_quiz.as, line 2: \"with\" is not supported"},
        ScriptError{"TellTarget", "var a;\r\n\r\ntellTarget (\"/a\") { play(); }", "init_quiz.as, line 3: \"tellTarget\" is not supported"},
        ScriptError{"UnterminatedString", "var a;\nvar s = \"abc;\nvar b;", "init_quiz.as, line 2: unterminated string"},
        ScriptError{"UnterminatedSingleQuoted", "var s = 'abc\";", "init_quiz.as, line 1: unterminated string"},
        ScriptError{"UnknownEscape", "/* one\ntwo */\nvar s = \"a\\qb\";", "init_quiz.as, line 3: unknown escape \"\\q\""},
        ScriptError{"OctalEscape", "s = 'a';\ns = '\\101';", "init_quiz.as, line 2: octal escapes are not allowed; use \\x or \\u"},
        ScriptError{"ShortUnicodeEscape", "s = \"\\u12\";", "init_quiz.as, line 1: \\u needs four hexadecimal digits"},
        ScriptError{"ShortHexEscape", "s = \"\\x4\";", "init_quiz.as, line 1: \\x needs two hexadecimal digits"},
        ScriptError{"BadNumber", "var a = 1;\nvar b = 12abc;", "init_quiz.as, line 2: a bad number \"12a\""},
        ScriptError{"BadExponent", "var b = 1e+;", "init_quiz.as, line 1: a bad number \"1e+;\""},
        ScriptError{"MissingOperand", "var a = 1;\nvar b = a + ;", "init_quiz.as, line 2: expected a value, found \";\""},
        ScriptError{"UnterminatedComment", "var a;\n/* open\n", "init_quiz.as, line 2: unterminated comment"},
        ScriptError{"ReturnOutsideFunction", "return 1;", "init_quiz.as, line 1: \"return\" outside a function"},
        ScriptError{"MissingBrace", "function f()\n{\n\tvar a;\n", "init_quiz.as, line 4: expected \"}\", found the end of the script"},
        ScriptError{"MissingParenthesis", "if (a\n{ b = 1; }", "init_quiz.as, line 2: expected \")\", found \"{\""},
        ScriptError{"TwoStatementsOnALine", "a = 1 b = 2;", "init_quiz.as, line 1: expected \";\", found \"b\""},
        ScriptError{"AssignToCall", "f() = 1;", "init_quiz.as, line 1: the left side of \"=\" cannot be assigned"},
        ScriptError{"IncrementALiteral", "\n3++;", "init_quiz.as, line 2: \"++\" needs a name, a member or an element"},
        ScriptError{"ElseWithoutIf", "a = 1;\nelse b = 2;", "init_quiz.as, line 2: \"else\" without \"if\""},
        ScriptError{"BreakOutsideLoop", "if (a) {\n\tbreak;\n}", "init_quiz.as, line 2: \"break\" outside a loop or switch"},
        ScriptError{"ContinueInSwitch", "switch (a) {\ncase 1:\n\tcontinue;\n}", "init_quiz.as, line 3: \"continue\" outside a loop"},
        ScriptError{"BreakOutOfTry", "while (a) {\n\ttry {\n\t\tbreak;\n\t} finally {}\n}",
                    "init_quiz.as, line 3: \"break\" cannot leave a try block"},
        ScriptError{"TwoDefaults", "switch (a) {\ndefault:\ndefault:\n}", "init_quiz.as, line 3: a second \"default\" in one switch"},
        ScriptError{"TryAlone", "try {\n}\nx = 1;", "init_quiz.as, line 3: expected \"catch\" or \"finally\", found \"x\""},
        ScriptError{"ThrowWithoutValue", "function f() {\n\tthrow\n}", "init_quiz.as, line 3: expected a value after \"throw\" on its line"},
        ScriptError{"ParameterTwice", "function f(a, a) {}", "init_quiz.as, line 1: a parameter named twice"},
        ScriptError{"GlobalActionArguments", "gotoAndPlay();", "init_quiz.as, line 1: gotoAndPlay expects 1 argument, found 0"},
        ScriptError{"SendMethod", "getURL(\"a\", \"b\", \"PUT\");", "init_quiz.as, line 1: expected \"GET\" or \"POST\" as the method"},
        ScriptError{"NestedTooDeeply", "a = " + std::string(300, '(') + "1" + std::string(300, ')') + ";",
                    "init_quiz.as, line 1: the script is nested too deeply"},
        ScriptError{"BlocksTooDeep", "\n" + std::string(300, '{') + std::string(300, '}'), "init_quiz.as, line 2: the script is nested too deeply"},
        ScriptError{"StrayCharacter", "a = 1;\na = @;", "init_quiz.as, line 2: unexpected character"}),
    [](const testing::TestParamInfo<ScriptError>& info) { return std::string(info.param.name); });

// The name in the message depends on where the text came from: the id for an inline script, the
// file name for one loaded through src.
TEST(Scripts, ErrorsInTheMovieNameTheScriptIdOrIncludeFile)
{
  testsupport::ScratchFolder folder;
  folder.write("broken.as", "var a;\nwhile (a {}\n");
  CompileResult inline_ = CompileText(folder, ActionsMovie("<actionScript id=\"init\">\r\n\t\t" + CData("var a;\n\nwith (a) {}") + "\r\n\t</actionScript>"));
  EXPECT_EQ(inline_.error, "init, line 3: \"with\" is not supported");
  CompileResult include = CompileText(folder, ActionsMovie("<actionScript id=\"init\" src=\"broken.as\"/>"));
  EXPECT_EQ(include.error, "broken.as, line 2: expected \")\", found \"{\"");
  // With no script text to point into, the error gives the line of the element in the movie XML.
  // Only part of the message is compared.
  CompileResult missing = CompileText(folder, ActionsMovie("\r\n<actionScript id=\"init\" src=\"gone.as\"/>"));
  EXPECT_NE(missing.error.find("line 3, <actionScript>: missing file"), std::string::npos) << missing.error;
}

// Resolves an include and an imported class from the folder that holds the movie's resources, then
// runs the result to show that both take part.
TEST(Scripts, IncludesAndClassesComeFromTheResourceFolder)
{
  testsupport::ScratchFolder folder;
  std::filesystem::create_directories(folder.path() / "lib");
  // The package is the folder and the class is the file name, so lib.Greeter must be in
  // lib/Greeter.as.
  folder.write("lib/Greeter.as", "class lib.Greeter {\n\tvar word = \"hello\";\n\tfunction greet(who) { return word + \" \" + who; }\n}\n");
  folder.write("names.as", "var who = \"you\";\n");
  const CompileResult compiled = CompileText(
      folder, ActionsMovie("<actionScript id=\"a1\">" + CData("#include \"names.as\"\nimport lib.Greeter;\ntrace(new Greeter().greet(who));") +
                           "</actionScript>"));
  ASSERT_EQ(compiled.error, "");
  CMachine machine;
  for (const auto& block : avm1::DoActionTags(compiled.swf)) machine.RunFrame(block.actions);
  // "hello" comes from the class member and "you" from the included file, so this one trace fails
  // if either is missing.
  EXPECT_EQ(machine.traces, (std::vector<std::u16string>{u"hello you"}));

  // The class file is replaced by a faulty one and compiled anew. The script now uses the full
  // class name without an import, and the error must name the class file and its line, not the
  // frame script that asked for it.
  folder.write("lib/Greeter.as", "class lib.Greeter {\n\tfunction greet(who) {\n\t\treturn who +;\n\t}\n}\n");
  const CompileResult broken = CompileText(folder, ActionsMovie("<actionScript id=\"a1\">" + CData("x = new lib.Greeter();") + "</actionScript>"));
  EXPECT_EQ(broken.error, "lib/Greeter.as, line 3: expected a value, found \";\"");
}

// Each class exists in two places with a different answer, so the traces reveal which file was
// taken.
TEST(Scripts, ClassPathFoldersAreSearchedAfterTheResourceFolder)
{
  testsupport::ScratchFolder folder;
  std::filesystem::create_directories(folder.path() / "first" / "lib");
  std::filesystem::create_directories(folder.path() / "second" / "lib");
  folder.write("first/lib/A.as", "class lib.A { function name() { return \"first A\"; } }");
  folder.write("second/lib/A.as", "class lib.A { function name() { return \"second A\"; } }");
  folder.write("second/lib/B.as", "class lib.B { function name() { return \"second B\"; } }");
  folder.write("lib/B.as", "class lib.B { function name() { return \"resource B\"; } }");
  // Written out by hand because the class path is an attribute of the movie element itself; its
  // folders are separated by semicolons and are relative to the scratch folder.
  const std::string xml = "<movie compressed=\"0\" classPath=\"first;second\"><layers><layer><frame index=\"0\"><actions>"
                          "<actionScript id=\"a\">" +
                          CData("import lib.*;\ntrace(new A().name());\ntrace(new B().name());") +
                          "</actionScript></actions></frame></layer></layers></movie>";
  const CompileResult compiled = CompileText(folder, xml);
  ASSERT_EQ(compiled.error, "");
  CMachine machine;
  for (const auto& block : avm1::DoActionTags(compiled.swf)) machine.RunFrame(block.actions);
  // A is in both class path folders and the first one wins. B is in the second folder and in the
  // resource folder, and the resource folder goes before the class path.
  EXPECT_EQ(machine.traces, (std::vector<std::u16string>{u"first A", u"resource B"}));
}

// Compiles the preloader and quiz start templates into frame 0 and runs them against recording
// objects, so the calls, their arguments and their order can be compared as one list of strings.
TEST(Scripts, WrapperTemplatesStartThePreloaderAndTheQuiz)
{
  const std::string frame0 =
      "<actionScript id=\"a1\">" + CData(StartPreloaderScript("sprPreloader")) + "</actionScript>";
  const std::string frame0b = "<actionScript id=\"a2\">" +
                              CData(InitQuizScript("res_1", "core_1", 640, 480, "0A1B2C3D-0000-4000-8000-00000000000F", 24,
                                                   ShowConnectorScript("html_1"))) +
                              "</actionScript><actionStop/>";
  testsupport::ScratchFolder folder;
  const CompileResult compiled = CompileText(
      folder, Movie("<layers><layer><frame index=\"0\"><actions>" + frame0 + "</actions><actions>" + frame0b +
                    "</actions></frame></layer></layers>"));
  ASSERT_EQ(compiled.error, "");
  EXPECT_EQ(ReadBack(folder, compiled.swf)["errors"], Json::array());

  // What the scripts call, in order.
  CMachine machine;
  std::vector<std::string> calls;
  // Makes a callable value that appends its call to the log as text and returns a fixed result.
  // The log is captured by reference and must outlive the machine's use of these objects; name and
  // result are copied, since they end with this call.
  const auto recorder = [&](const std::string& name, Value result = Value{}) {
    auto f = std::make_shared<avm1::Object>();
    f->native = [&calls, name, result](const ObjectPtr&, const std::vector<Value>& arguments) {
      std::string call = name + "(";
      for (std::size_t i = 0; i < arguments.size(); ++i) {
        const Value& v = arguments[i];
        call += i ? "," : "";
        // Numbers are cut to whole ones, and whatever is not a string, number or boolean is
        // written as "object", undefined included. That is enough for the list below, where
        // objects matter only by position.
        call += v.kind == Value::Kind::String ? avm1::Narrow(v.text)
                : v.kind == Value::Kind::Number ? std::to_string(static_cast<int>(v.number))
                : v.kind == Value::Kind::Boolean ? (v.boolean ? "true" : "false")
                                                  : "object";
      }
      calls.push_back(call + ")");
      return result;
    };
    return Value::Of(f);
  };
  auto api = std::make_shared<avm1::Object>();
  for (const char* method : {"setUserName", "setUserEmail", "setUserId", "startQuiz"}) api->members[U16(method)] = recorder(method);
  auto preloader = std::make_shared<avm1::Object>();
  preloader->members[u"startPreloader"] = recorder("startPreloader");
  preloader->members[u"stopPreloader"] = recorder("stopPreloader");
  auto resources = std::make_shared<avm1::Object>();
  resources->members[u"initQuiz"] = recorder("initQuiz", Value::Of(api));
  auto connector = std::make_shared<avm1::Object>();
  connector->members[u"initialize"] = recorder("initialize");
  ObjectPtr t = machine.timeline;
  t->members[u"sprPreloader"] = Value::Of(preloader);
  t->members[u"res_1"] = Value::Of(resources);
  // A string in place of a core object, so that the log shows "core" and proves that this variable
  // was passed as the first argument.
  t->members[u"core_1"] = Value::Text(u"core");
  t->members[u"html_1"] = Value::Of(connector);
  // Of the user details only the email is set on the timeline, and accordingly setUserEmail is the
  // only one of the three setters expected in the log.
  t->members[u"email"] = Value::Text(u"a@b.c");

  // Runs the frame twice on the same machine, as happens when a timeline returns to it. The
  // expected list holds each call once, so the scripts have to guard themselves against a second
  // start.
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& block : avm1::DoActionTags(compiled.swf)) machine.RunFrame(block.actions);
  // The order is part of the check: the preloader starts first, the connector is initialized and
  // the email set before startQuiz, and the preloader stops only after the quiz has started.
  EXPECT_EQ(calls, (std::vector<std::string>{"startPreloader(object)",
                                             "initQuiz(core,object,640,480,0A1B2C3D-0000-4000-8000-00000000000F,true,true,24,true)",
                                             "initialize(object)", "setUserEmail(a@b.c)", "startQuiz()", "stopPreloader()"}));
  EXPECT_TRUE(machine.stopped);
  EXPECT_EQ(t->members[u"_highquality"].number, 2);
  EXPECT_EQ(t->members[u"g_initialization"].boolean, false);
  // getQuizAPI has to return the same object that initQuiz returned, still available after the
  // frame scripts have finished. The kind is asserted first because the value is then called.
  const Value getter = t->members[u"getQuizAPI"];
  ASSERT_EQ(getter.kind, Value::Kind::Object);
  EXPECT_EQ(machine.Call(getter, t, {}).object, api);
}

TEST(Scripts, GetUrlAndStop)
{
  testsupport::ScratchFolder folder;
  const CompileResult compiled =
      CompileText(folder, ActionsMovie("<actionGetURL url=\"https://example.org/a\" target=\"_blank\"/><actionStop/>"));
  ASSERT_EQ(compiled.error, "");
  CMachine machine;
  for (const auto& block : avm1::DoActionTags(compiled.swf)) machine.RunFrame(block.actions);
  // Exactly one URL must have been opened; the assertion also protects the index below.
  ASSERT_EQ(machine.urls.size(), 1u);
  EXPECT_EQ(machine.urls[0], (std::pair<std::string, std::string>{"https://example.org/a", "_blank"}));
  EXPECT_TRUE(machine.stopped);
}

}  // namespace
}  // namespace velloc_test

namespace velloc_test {
namespace {

// Files of a class path held in memory.
velloc::ScriptSource Files(std::map<std::string, std::string> files)
{
  // The returned function owns the map, so it may outlive the argument. An empty optional says
  // that there is no such file, which the compiler turns into its own error with the line that
  // asked for it.
  return [files = std::move(files)](const std::string& path) -> std::optional<std::string> {
    const auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    return found->second;
  };
}

// Checks first the shape of the class setup code, by counting and ordering actions, and then its
// effect, by running it twice.
TEST(Classes, AreSetUpAsTheAuthoringToolDoes)
{
  const velloc::ScriptSource source = Files({{"p/I.as", "interface p.I { function f():Void; }"},
                                             {"p/Base.as", "class p.Base { var v = 1; }"},
                                             {"p/C.as", "import p.*;\nclass p.C extends Base implements I {\n"
                                                        "  function get x() { return v; }\n  function f():Void {}\n}"}});
  velloc::ScriptNames names;
  const std::vector<std::string> ops = avm1::Disassemble(velloc::CompileActionScript("t.as", "var c = new p.C();", names, 8, source));
  const auto count = [&](const std::string& op) { return std::count(ops.begin(), ops.end(), op); };
  // Three classes, each once, guarded, with the package made once; bases before C.
  EXPECT_EQ(count("Extends"), 1);
  EXPECT_EQ(count("ImplementsOp"), 1);
  EXPECT_EQ(count("Push \"ASSetPropFlags\""), 3);
  EXPECT_EQ(count("Push \"addProperty\""), 1);
  EXPECT_EQ(count("Push \"__get__x\""), 2);  // set, then read for addProperty
  // Gives the position of the first match, or the size of the list when there is none, so a
  // missing action on the left of the comparisons below fails them.
  const auto at = [&](const std::string& op) { return std::find(ops.begin(), ops.end(), op) - ops.begin(); };
  EXPECT_LT(at("Push \"Base\""), at("Push \"C\""));
  EXPECT_LT(at("Push \"I\""), at("Push \"C\""));
  EXPECT_LT(at("Extends"), at("ImplementsOp"));

  avm1::CMachine machine;
  // The second pass meets classes that already exist on this machine. The trace goes through the
  // getter x to the member v inherited from Base, and must give 1 both times.
  for (int pass = 0; pass < 2; ++pass) machine.RunFrame(velloc::CompileActionScript("t.as", "var c = new p.C();\ntrace(c.x);", names, 8, source));
  EXPECT_EQ(machine.traces, (std::vector<std::u16string>{u"1", u"1"}));
}

// A small class path given as path and text, the frame script that uses it, and the full message
// expected.
struct ClassError {
  const char* name;
  std::map<std::string, std::string> files;
  std::string script;
  std::string error;
};

void PrintTo(const ClassError& c, std::ostream* os) { *os << c.name; }

class ClassErrors : public testing::TestWithParam<ClassError> {};

TEST_P(ClassErrors, NameTheFileAndLine)
{
  velloc::ScriptNames names;
  try {
    velloc::CompileActionScript("t.as", GetParam().script, names, 8, Files(GetParam().files));
    // Marks a script that compiles as a failure; the message is compared only when the compiler
    // throws.
    ADD_FAILURE() << "compiled";
  } catch (const velloc::CEngineError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().error);
  }
}

// Each error belongs to the file with the fault, not to t.as, unless the frame script itself is at
// fault. For ExtendsItself, A loads B and B names A again, so the circle is reported in B.as. An
// include of itself is stopped by the limit of 16 nested files. "x = I;" and "x = A;" show that
// merely naming a class is enough for its file to be read and checked.
INSTANTIATE_TEST_SUITE_P(
    Engine, ClassErrors,
    testing::Values(
        ClassError{"MissingInclude", {}, "a = 1;\n#include \"gone.as\"", "t.as, line 2: #include \"gone.as\": no such file"},
        ClassError{"FaultInInclude", {{"bad.as", "var a;\nx = ;"}}, "#include \"bad.as\"", "bad.as, line 2: expected a value, found \";\""},
        ClassError{"IncludeItself", {{"loop.as", "#include \"loop.as\""}}, "#include \"loop.as\"",
                   "loop.as, line 1: #include \"loop.as\" nests more than 16 files deep"},
        ClassError{"WrongClassInFile", {{"a/B.as", "class a.C {}"}}, "x = new a.B();", "a/B.as, line 1: the file holds \"a.C\", expected \"a.B\""},
        ClassError{"FaultInClassBody", {{"a/B.as", "class a.B {\n\tfunction f() {\n\t\twith (this) {}\n\t}\n}"}}, "import a.B;\nx = new B();",
                   "a/B.as, line 3: \"with\" is not supported"},
        ClassError{"MissingBase", {{"B.as", "class B extends Gone {}"}}, "x = new B();", "B.as, line 1: no class \"Gone\" on the class path"},
        ClassError{"ExtendsItself", {{"A.as", "class A extends B {}"}, {"B.as", "class B extends A {}"}}, "x = new A();",
                   "B.as, line 1: class \"A\" extends itself"},
        ClassError{"ImplementsAClass", {{"A.as", "class A implements B {}"}, {"B.as", "class B {}"}}, "x = new A();",
                   "A.as, line 1: \"B\" is a class, not an interface"},
        ClassError{"InterfaceMethodBody", {{"I.as", "interface I {\n\tfunction f() {}\n}"}}, "x = I;",
                   "I.as, line 2: an interface method has no body"},
        ClassError{"TwoConstructors", {{"A.as", "class A {\n\tfunction A() {}\n\tfunction A(x) {}\n}"}}, "x = A;",
                   "A.as, line 3: a second constructor"},
        ClassError{"ClassInAFrameScript", {}, "var a;\nclass A {}", "t.as, line 2: \"class\" belongs in a class file of its own"}),
    [](const testing::TestParamInfo<ClassError>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velloc_test
