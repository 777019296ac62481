// Opening a quiz file of 500 slides and 200 pictures with the publishing quiz (archive, work
// folder, validated parse of quiz.xml, loading into the document model, properties.xml),
// beside `unzip -p` of its quiz.xml followed by `xmllint --noout --schema quiz.xsd` on it, in
// the same run. The quiz is built from the all-kinds fixture's slides; it prints the ratio of
// the two wall times at the end.
//
//   bench_quiz_open [--keep] [Google Benchmark flags]

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_quiz.h"
#include "ratio_reporter.h"
#include "kmtutils/resources.h"
#include "libLumbrel/quiz.h"
#include "libLumbrel/temp_base_folder.h"
#include "libquizdom/quiz.h"
#include "libquizdom/quiz_reader.h"
#include "quizxml/quiz_document.h"
#include "testsupport/quiz_archive_builder.h"
#include "xerces_platform/initializer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

bench::CBenchQuiz g_quiz;
using bench::kSlides;

// Runs the program (found in /usr/bin) with its output to `output` (or nowhere); its exit code.
int Run(const std::vector<std::string>& argv, const fs::path& output)
{
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.empty() ? "/dev/null" : output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const std::string program = "/usr/bin/" + argv.front();
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0)
    return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

void BM_PublishingQuizOpen(benchmark::State& state)
{
  for (auto _ : state) {
    libLumbrel::CQuiz quiz(g_quiz.file.wstring(), false);
    benchmark::DoNotOptimize(quiz.GetQuizDocument().GetQuestions().GetCount());
    if (quiz.GetQuizDocument().GetQuestions().GetCount() != kSlides) {
      state.SkipWithError("the quiz did not load every slide");
      break;
    }
  }
}
BENCHMARK(BM_PublishingQuizOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// Where the opening's time goes: the validating parse alone, and the parse with the loading
// into the document model, of the same quiz.xml held in memory.
void BM_ParseQuizXml(benchmark::State& state)
{
  for (auto _ : state)
    benchmark::DoNotOptimize(quizxml::ParseQuiz(g_quiz.xml));
}
BENCHMARK(BM_ParseQuizXml)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParseAndLoadQuizXml(benchmark::State& state)
{
  for (auto _ : state) {
    std::unique_ptr<quizxml::quiz> binding = quizxml::ParseQuiz(g_quiz.xml);
    libquizdom::CQuiz quiz(nullptr);
    libquizdom::ReadQuiz(quiz, *binding);
    benchmark::DoNotOptimize(quiz.GetQuestions().GetCount());
  }
}
BENCHMARK(BM_ParseAndLoadQuizXml)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnzipAndXmllint(benchmark::State& state)
{
  for (auto _ : state) {
    if (Run({"unzip", "-p", g_quiz.file.string(), "quiz.xml"}, g_quiz.extracted) != 0 ||
        Run({"xmllint", "--noout", "--schema", g_quiz.schema.string(), g_quiz.extracted.string()}, {}) != 0) {
      state.SkipWithError("unzip or xmllint failed");
      break;
    }
  }
}
BENCHMARK(BM_UnzipAndXmllint)->Unit(benchmark::kMillisecond)->UseRealTime();


}  // namespace

int main(int argc, char** argv)
{
  bool keep = false;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--keep") == 0)
      keep = true;
    else
      rest.push_back(argv[i]);
  }
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());

  xerces_platform::CInitializer xerces;
  const fs::path folder = fs::temp_directory_path() / ("quiz-open-bench-" + std::to_string(getpid()));
  fs::create_directories(folder / "base");
  libLumbrel::TempBaseFolder() = (folder / "base").wstring();
  int status = 0;
  try {
    g_quiz = bench::BuildBenchQuiz(folder);
    bench::CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_PublishingQuizOpen", "BM_UnzipAndXmllint",
                        "publishing quiz open / (unzip -p + xmllint --schema)");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_quiz_open: %s\n", e.what());
    status = 1;
  }
  benchmark::Shutdown();
  if (keep)
    std::printf("kept %s\n", folder.c_str());
  else
    fs::remove_all(folder);
  return status;
}
