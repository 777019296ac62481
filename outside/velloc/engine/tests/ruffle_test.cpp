// The engine's movies played by an independent player: the pinned web build (deps/ruffle,
// fetched by scripts/fetch-ruffle) in Debian's headless Chromium, driven by ruffle_run.py. The
// conformance suite traces the same lines there as on the tests' own machine, and the
// primitives draw their colours on the stage.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine_fixture.h"
#include "testsupport/run_program.h"

namespace velloc_test {
namespace {

namespace fs = std::filesystem;

// Why the player cannot run here, or empty when it can.
std::string Unavailable()
{
  if (!fs::exists(fs::path(VELLOC_RUFFLE) / "ruffle.js")) return "deps/ruffle is missing; scripts/install-deps fetches it";
  if (testsupport::RunProgram({"/bin/sh", "-c", "command -v chromium >/dev/null"}) != 0) return "chromium is not installed";
  return {};
}

Json Play(const testsupport::ScratchFolder& folder, const velloc::Bytes& swf, const std::vector<std::string>& options)
{
  const fs::path path = folder.write("ruffle.swf", ToString(swf));
  std::vector<std::string> argv{"/usr/bin/python3", VELLOC_RUFFLE_RUN, VELLOC_RUFFLE, path.string()};
  argv.insert(argv.end(), options.begin(), options.end());
  std::string output;
  const int code = testsupport::RunProgram(argv, &output);
  EXPECT_EQ(code, 0) << output;
  if (code != 0) return Json::object();
  return Json::parse(output);
}

std::string ReadText(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Topics()
{
  std::vector<std::string> topics;
  for (const auto& entry : fs::directory_iterator(VELLOC_CONFORMANCE))
    if (entry.path().extension() == ".as") topics.push_back(entry.path().stem().string());
  std::sort(topics.begin(), topics.end());
  return topics;
}

class RuffleConformance : public testing::TestWithParam<std::string> {};

TEST_P(RuffleConformance, TracesTheExpectedLines)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  testsupport::ScratchFolder folder;
  // The suite's folder is the movie's resource folder: its includes and classes are there.
  fs::copy(VELLOC_CONFORMANCE, folder.path(), fs::copy_options::recursive);
  const CompileResult compiled = CompileText(
      folder, Movie("<layers><layer><frame index=\"0\"><actions><actionScript id=\"a\" src=\"" + GetParam() +
                    ".as\"/><actionStop/></actions></frame></layer></layers>"));
  ASSERT_EQ(compiled.error, "");
  const std::string expected = ReadText(fs::path(VELLOC_CONFORMANCE) / (GetParam() + ".expected"));
  const auto lines = std::count(expected.begin(), expected.end(), '\n') + (expected.empty() || expected.back() == '\n' ? 0 : 1);
  const Json played = Play(folder, compiled.swf, {"--lines", std::to_string(lines)});
  ASSERT_TRUE(played.value("loaded", false)) << played.dump();
  std::string traced;
  for (const Json& line : played["traces"]) traced += line.get<std::string>() + "\n";
  EXPECT_EQ(traced, expected.back() == '\n' ? expected : expected + "\n");
}

INSTANTIATE_TEST_SUITE_P(Engine, RuffleConformance, testing::ValuesIn(Topics()));

}  // namespace
}  // namespace velloc_test
