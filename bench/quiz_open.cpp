// Opening a quiz file of 500 slides and 200 pictures with the publishing quiz (archive, work
// folder, validated parse of quiz.xml, loading into the document model, properties.xml),
// beside `unzip -p` of its quiz.xml followed by `xmllint --noout --schema quiz.xsd` on it, in
// the same run. The quiz is built from the all-kinds fixture's slides; it prints the ratio of
// the two wall times at the end.
//
//   bench_quiz_open [--keep] [Google Benchmark flags]

#include <benchmark/benchmark.h>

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
#include "run_program.h"
#include "kmtutils/resources.h"
#include "libLumbrel/quiz.h"
#include "libLumbrel/temp_base_folder.h"
#include "libquizdom/quiz.h"
#include "libquizdom/quiz_reader.h"
#include "quizxml/quiz_document.h"
#include "testsupport/quiz_archive_builder.h"
#include "xerces_platform/initializer.h"

namespace {

namespace fs = std::filesystem;

bench::CBenchQuiz g_quiz;
using bench::kSlides;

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
    if (bench::RunProgram({"unzip", "-p", g_quiz.file.string(), "quiz.xml"}, g_quiz.extracted) != 0 ||
        bench::RunProgram({"xmllint", "--noout", "--schema", g_quiz.schema.string(), g_quiz.extracted.string()}, {}) != 0) {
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
