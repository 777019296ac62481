/*
 * Builds ActionScript source text for the engine's tests, from strings laid out here or from
 * template files read from disk. The two quiz builders turn UTF-16 quiz XML into escaped literals
 * and wrap them in the same initQuiz function, which parses the joined string and hands it to
 * quizCore; they differ in how they cut the XML and put it together again. initQuiz also passes on
 * reportTemplate, which it does not declare itself: ReportTemplateScript writes that declaration.
 * The wrapper scripts are templates whose keys are replaced one after another.
 */
#include "generated_scripts.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "kmtutils/text.h"
#include "kmtutils/unicode.h"

namespace velloc_test {

namespace {

constexpr std::size_t kPortion = 1024;
// A group is closed once it holds more than this, so a full function carries 41 portions, or 41 *
// 1024 = 41984 units.
constexpr std::size_t kPortionsPerFunction = 40;

// One portion as a literal: the units (a pair cut at the edge stays a lone half, which the
// escaping writes as \uXXXX), escaped, in double quotes, as UTF-8.
std::string Literal(const std::u16string& units)
{
  // Each unit is copied into a wchar_t of its own, so a pair is still two halves until the next
  // call joins it, which must come before escaping and encoding.
  std::wstring wide(units.begin(), units.end());
  wide = kmtutils::JoinSurrogatePairs(wide);
  return "\"" + kmtutils::EncodeUtf8(kmtutils::EscapeScriptString(wide)) + "\"";
}

std::vector<std::string> PortionLines(const std::u16string& xml, const std::string& variable)
{
  std::vector<std::string> lines;
  // substr stops at the end of the text, so the last portion may be shorter: 2500 units give 1024,
  // 1024 and 452. Empty text gives no lines.
  for (std::size_t at = 0; at < xml.size(); at += kPortion)
    lines.push_back("\t" + variable + " += " + Literal(xml.substr(at, kPortion)) + ";\n");
  return lines;
}

std::string Replace(std::string text, const std::string& key, const std::string& value)
{
  // The search goes on behind the inserted value, so a value that contains the key is not expanded
  // again.
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
  return text;
}

}  // namespace

std::string ConcatenatedQuizScript(const std::u16string& quizXml)
{
  const std::vector<std::string> lines = PortionLines(quizXml, "s");
  std::string header, construction, group;
  std::size_t inGroup = 0, functions = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    group += lines[i];
    ++inGroup;
    const bool last = i + 1 == lines.size();
    // Up to 40 portions stay inline in initQuiz. With 41 or more they move to functions, and then
    // the remainder gets one too: 100 portions give functions of 41, 41 and 18.
    if (inGroup > kPortionsPerFunction || (functions > 0 && inGroup > 0 && last)) {
      const std::string name = "initDesc" + std::to_string(functions++);
      header += "function " + name + "()\n{\n\tvar s = \"\";\n\t" + group + "\treturn s;\n}\n";
      construction += "\ts += " + name + "();\n";
      group.clear();
      inGroup = 0;
    }
  }
  // What is left here is the inline text of a script without functions; otherwise the last pass
  // has emptied the group.
  construction += group;
  return header +
         "function initQuiz(quizCore, parent, width, height, quizId, standaloneMode, autoSize, frameRate, freeMode)\n"
         "{\n\tvar s = \"\";\n" +
         construction +
         "\tvar xml = new XML();\n"
         "\txml.ignoreWhite = true;\n"
         "\txml.parseXML(s);\n\n"
         "\tvar quizApi = quizCore.initializeQuiz(parent, xml, width, height, quizId, standaloneMode, autoSize, frameRate, "
         "reportTemplate, freeMode);\n"
         "\treturn quizApi;\n}\n";
}

std::string QuizScript(const std::u16string& quizXml)
{
  // Pieces of at most 60000 bytes of UTF-8, a pair never cut.
  std::vector<std::string> literals;
  std::size_t start = 0;
  while (start < quizXml.size()) {
    std::size_t end = start, bytes = 0;
    while (end < quizXml.size()) {
      const char16_t unit = quizXml[end];
      const bool pair = unit >= 0xD800 && unit < 0xDC00 && end + 1 < quizXml.size() && quizXml[end + 1] >= 0xDC00 &&
                        quizXml[end + 1] < 0xE000;
      // A pair takes 4 bytes for 2 units. A lone half falls to the last branch and counts 3.
      const std::size_t size = pair ? 4 : unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
      // No character needs more than 4 bytes, so an empty piece takes at least one and the outer
      // loop moves on. ASCII text fills a piece with 60000 units, pairs fill it with 30000.
      if (bytes + size > 60000) break;
      bytes += size;
      end += pair ? 2 : 1;
    }
    literals.push_back(Literal(quizXml.substr(start, end - start)));
    start = end;
  }
  // Empty XML still needs a valid expression, hence the empty literal; a single piece is written
  // straight into initQuiz without a function.
  std::string header, construction = literals.empty() ? "\"\"" : literals.front();
  if (literals.size() > 1) {
    construction = "[";
    for (std::size_t i = 0; i < literals.size(); ++i) {
      const std::string name = "initDesc" + std::to_string(i);
      header += "function " + name + "()\n{\n\treturn " + literals[i] + ";\n}\n";
      construction += (i ? ", " : "") + name + "()";
    }
    construction += "].join(\"\")";
  }
  return header +
         "function initQuiz(quizCore, parent, width, height, quizId, standaloneMode, autoSize, frameRate, freeMode)\n"
         "{\n\tvar s = " +
         construction +
         ";\n"
         "\tvar xml = new XML();\n"
         "\txml.ignoreWhite = true;\n"
         "\txml.parseXML(s);\n\n"
         "\tvar quizApi = quizCore.initializeQuiz(parent, xml, width, height, quizId, standaloneMode, autoSize, frameRate, "
         "reportTemplate, freeMode);\n"
         "\treturn quizApi;\n}\n";
}

std::string ReportTemplateScript(const std::u16string& reportXml)
{
  std::string lines;
  for (const std::string& line : PortionLines(reportXml, "reportTemplate")) lines += line;
  return "\tvar reportTemplate:String = \"\";\n\t" + lines + "\n";
}

// The publisher's own templates, read from its source folder, so that the engine compiles
// exactly what a publish hands it.
std::string PublishTemplate(const char* name)
{
  std::ifstream in(std::string(TESSALY_PUBLISH_TEMPLATES) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // A file that did not open and an empty one both stop the test here, before an empty script can
  // be compiled.
  if (!in || text.str().empty()) throw std::runtime_error(std::string("missing publish template ") + name);
  return text.str();
}

std::string StartPreloaderScript(const std::string& preloaderSprite)
{
  return Replace(PublishTemplate("start_preloader.as"), "{PRELOADER_SPRITE}", preloaderSprite);
}

std::string InitQuizScript(const std::string& resourceInstance, const std::string& coreInstance, int width, int height,
                           const std::string& quizId, int frameRate, const std::string& plugins)
{
  std::string text = PublishTemplate("init_quiz.as");
  // One pass per key, in a fixed order; no value holds a key.
  text = Replace(text, "{SHOW_RES_ID}", resourceInstance);
  text = Replace(text, "{SHOW_CORE_ID}", coreInstance);
  text = Replace(text, "{SHOW_PARENT_ID}", "this");
  text = Replace(text, "{WIDTH}", std::to_string(width));
  text = Replace(text, "{HEIGHT}", std::to_string(height));
  text = Replace(text, "{QUIZ_ID}", quizId);
  text = Replace(text, "{PLUGINS}", plugins);
  text = Replace(text, "{FRAME_RATE}", std::to_string(frameRate));
  return text;
}

std::string ShowConnectorScript(const std::string& connectorInstance)
{
  return Replace("this.{SHOW_CTRL}.initialize(g_quizAPI);\n", "{SHOW_CTRL}", connectorInstance);
}

}  // namespace velloc_test
