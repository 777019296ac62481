// The stand-in engine's script compiler on a generated script of about 5,000 lines shaped like
// a player's code (functions, loops, switches, object and array literals, member updates),
// beside `node --check` parsing the same text as JavaScript in the same run. The node figure
// is left out when node is not installed.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <as2_compiler.h>
#include <kmtutils/paths.h>
#include <kmtutils/temporary_folder.h>
#include <kmtutils/unicode.h>

namespace {

constexpr int kUnits = 125;  // 40 lines each

std::string Script()
{
  std::string s;
  for (int i = 0; i < kUnits; ++i) {
    const std::string n = std::to_string(i);
    s += "function Item" + n + "(name, score) {\n"
         "\tthis.name = name;\n"
         "\tthis.score = score;\n"
         "\tthis.answers = [];\n"
         "}\n"
         "Item" + n + ".prototype.add = function (text, correct) {\n"
         "\tthis.answers.push({text: text, correct: correct, weight: 1.5e2});\n"
         "\treturn this.answers.length;\n"
         "};\n"
         "Item" + n + ".prototype.evaluate = function (given) {\n"
         "\tvar total = 0;\n"
         "\tfor (var i = 0; i < this.answers.length; i++) {\n"
         "\t\tvar a = this.answers[i];\n"
         "\t\tif (a.correct && given[i] === true) {\n"
         "\t\t\ttotal += a.weight;\n"
         "\t\t} else if (!a.correct && given[i]) {\n"
         "\t\t\ttotal -= a.weight / 2;\n"
         "\t\t}\n"
         "\t}\n"
         "\tswitch (this.score) {\n"
         "\t\tcase 0:\n"
         "\t\t\treturn 0;\n"
         "\t\tcase 1:\n"
         "\t\t\treturn total > 0 ? 1 : 0;\n"
         "\t\tdefault:\n"
         "\t\t\treturn Math.max(0, total) * this.score;\n"
         "\t}\n"
         "};\n"
         "function report" + n + "(list) {\n"
         "\tvar out = \"\";\n"
         "\tfor (var key in list) {\n"
         "\t\tout += key + \"=\" + list[key] + \"\\n\";\n"
         "\t}\n"
         "\ttry {\n"
         "\t\tlist.count++;\n"
         "\t} catch (e) {\n"
         "\t\tout = 'failed: ' + e;\n"
         "\t}\n"
         "\treturn (out.length << 1) | 0x10;\n"
         "}\n";
  }
  return s;
}

const std::string& Text()
{
  static const std::string text = Script();
  return text;
}

void BM_CompileScript(benchmark::State& state)
{
  for (auto _ : state) {
    velloc::ScriptNames names;
    benchmark::DoNotOptimize(velloc::CompileActionScript("player.as", Text(), names));
  }
  state.counters["lines"] = 40.0 * kUnits;
}

// The reference: node parses the same text as JavaScript, process start included.
void BM_NodeCheck(benchmark::State& state)
{
  if (std::system("command -v node >/dev/null 2>&1") != 0) {
    state.SkipWithError("node is not installed");
    return;
  }
  kmtutils::temporary_folder folder;
  folder.CreateUnique(kmtutils::GetTempFolder(), L"bench_velloc_script", L"", 10000);
  const std::string path = kmtutils::EncodeUtf8(folder.GetPath()) + "/player.js";
  std::ofstream(path, std::ios::binary) << Text();
  const std::string command = "node --check '" + path + "'";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("node --check refused the script");
      return;
    }
  state.counters["lines"] = 40.0 * kUnits;
}

}  // namespace

BENCHMARK(BM_CompileScript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeCheck)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
