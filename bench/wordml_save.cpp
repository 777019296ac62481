// Saving a Word document of 2000 tables of four cells: the in-process writer against
// python-docx writing the same document with Debian's python3, in the same run. The python
// figure includes its interpreter's start-up; BM_PythonStartup shows what that alone costs.
//
//   bench_wordml_save [benchmark options]

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "wordml/wordml.h"
#include "xerces_platform/initializer.h"

namespace {

// Times building and saving a document in this process, and child processes that do the same work
// or only start up. The benchmarks write into one scratch folder, which Scratch creates on first
// use and main removes after the last run. Run starts the children and turns their end into an
// exit code. The script receives only an output path, not this count, so the comparison holds only
// while it writes as many tables itself.
constexpr int kTables = 2000;

std::filesystem::path Scratch()
{
  static const std::filesystem::path folder = [] {
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable string,
    // and it is the changed string that becomes the path.
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-wordml-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      throw std::runtime_error("cannot create a scratch folder");
    return std::filesystem::path(pattern);
  }();
  return folder;
}

// Needs at least the program's full path, since posix_spawn does not search PATH. The arguments
// are taken by value because the child's argument array points into these strings. Returns -1 when
// the start fails or a signal ends the child.
int Run(std::vector<std::string> argv)
{
  std::vector<char*> args;
  for (auto& arg : argv)
    args.push_back(arg.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
    return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_WordmlSave(benchmark::State& state)
{
  const std::wstring path = (Scratch() / "wordml").wstring();
  for (auto _ : state) {
    auto word = wordml::CreateApplication();
    auto document = word->AddDocument();
    auto body = document->GetBody();
    wordexport::CWordFont font;
    for (int t = 1; t <= kTables; ++t) {
      body->AppendParagraph()->AppendText(L"Question " + std::to_wstring(t), font);
      auto table = body->AppendTable(2, 2);
      for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 2; ++c)
          table->GetCell(r, c)->GetLastParagraph()->AppendText(
              L"Cell " + std::to_wstring(t) + L"." + std::to_wstring(r) + L"." + std::to_wstring(c), font);
    }
    document->Save(path);
    word->Quit();
  }
  // Save is given the path without an extension, yet the file is measured as wordml.docx.
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(Scratch() / "wordml.docx"));
}

void BM_PythonDocxSave(benchmark::State& state)
{
  const std::string path = (Scratch() / "python.docx").string();
  for (auto _ : state) {
    if (Run({"/usr/bin/python3", WORDML_BENCH_SCRIPT, path}) != 0)
      state.SkipWithError("python3-docx failed");
  }
  // file_size throws for a missing file, which is what a failed script may leave.
  if (std::filesystem::exists(path))
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

// Importing docx is part of this figure, so taking it from the save time leaves the script's own
// work.
void BM_PythonStartup(benchmark::State& state)
{
  for (auto _ : state) {
    if (Run({"/usr/bin/python3", "-c", "import docx"}) != 0)
      state.SkipWithError("python3-docx missing");
  }
}

}  // namespace

BENCHMARK(BM_WordmlSave)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
// Real time is needed because the work is done in a child, while this process mostly waits and
// uses little CPU time of its own.
BENCHMARK(BM_PythonDocxSave)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_PythonStartup)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

int main(int argc, char** argv)
{
  // The written parts are checked by parsing them back.
  xerces_platform::CInitializer xerces;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Runs after the benchmarks have read their file sizes; if a filter left them all out, this call
  // creates the folder and removes it at once.
  std::filesystem::remove_all(Scratch());
  return 0;
}
