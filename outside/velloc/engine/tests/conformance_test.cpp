// The conformance suite: each script of tests/conformance is compiled by the engine for SWF 6
// (DefineFunction) and SWF 8 (DefineFunction2 with registers) and run on the tests' own AVM1
// machine; its trace lines must be the ones written beside it.

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "as2_compiler.h"
#include "avm1_machine.h"
#include "engine_error.h"

namespace velloc_test {
namespace {

std::string ReadText(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Conformance {
  std::string topic;
  int swfVersion;
};

void PrintTo(const Conformance& c, std::ostream* os) { *os << c.topic << " SWF " << c.swfVersion; }

std::vector<Conformance> Topics()
{
  std::vector<Conformance> topics;
  for (const auto& entry : std::filesystem::directory_iterator(VELLOC_CONFORMANCE))
    if (entry.path().extension() == ".as")
      for (int version : {6, 8}) topics.push_back({entry.path().stem().string(), version});
  std::sort(topics.begin(), topics.end(), [](const Conformance& a, const Conformance& b) {
    return a.topic != b.topic ? a.topic < b.topic : a.swfVersion < b.swfVersion;
  });
  return topics;
}

class ConformanceSuite : public testing::TestWithParam<Conformance> {};

TEST_P(ConformanceSuite, TracesTheExpectedLines)
{
  const std::filesystem::path folder = VELLOC_CONFORMANCE;
  const std::string script = ReadText(folder / (GetParam().topic + ".as"));
  std::string expected = ReadText(folder / (GetParam().topic + ".expected"));
  ASSERT_FALSE(script.empty());
  ASSERT_FALSE(expected.empty());
  velloc::ScriptNames names;
  velloc::Bytes code;
  try {
    // The suite's folder is the class path and the folder of includes.
    const velloc::ScriptSource source = [&](const std::string& path) -> std::optional<std::string> {
      if (path.find("..") != std::string::npos || !std::filesystem::is_regular_file(folder / path)) return std::nullopt;
      return ReadText(folder / path);
    };
    code = velloc::CompileActionScript(GetParam().topic + ".as", script, names, GetParam().swfVersion, source);
  } catch (const velloc::CEngineError& e) {
    FAIL() << e.what();
  }
  // Any function is of the kind the version asks for.
  bool function1 = false, function2 = false;
  for (const std::string& line : avm1::Disassemble(code)) {
    function1 |= line.rfind("DefineFunction ", 0) == 0;
    function2 |= line.rfind("DefineFunction2 ", 0) == 0;
  }
  EXPECT_FALSE(GetParam().swfVersion < 7 ? function2 : function1);

  avm1::CMachine machine;
  machine.swfVersion = GetParam().swfVersion;
  try {
    machine.RunFrame(code);
  } catch (const avm1::CError& e) {
    ADD_FAILURE() << "the run failed: " << e.what();
  }
  std::string traced;
  for (const std::u16string& line : machine.traces) traced += avm1::Utf8(line) + "\n";
  if (!expected.empty() && expected.back() != '\n') expected += '\n';
  EXPECT_EQ(traced, expected);
}

INSTANTIATE_TEST_SUITE_P(Engine, ConformanceSuite, testing::ValuesIn(Topics()), [](const testing::TestParamInfo<Conformance>& info) {
  return info.param.topic + "Swf" + std::to_string(info.param.swfVersion);
});

}  // namespace
}  // namespace velloc_test
