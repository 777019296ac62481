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
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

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

constexpr std::size_t kSlides = 500;
constexpr int kPictures = 200;

struct CBenchQuiz {
  fs::path folder;
  fs::path file;
  fs::path schema;
  fs::path extracted;
  std::string xml;
};
CBenchQuiz g_quiz;

// The all-kinds quiz.xml with its slides repeated to `kSlides`, every picture reference moved
// on to the next of `kPictures` pictures, and an assets element of those pictures and the
// fixture's other assets.
std::string GenerateQuizXml()
{
  const std::string xml = testsupport::AllKindsQuizXml();
  const std::size_t assetsBegin = xml.find("<assets>");
  const std::size_t assetsEnd = xml.find("</assets>");
  const std::size_t open = xml.find("<questions>");
  const std::size_t close = xml.find("</questions>");
  if (assetsBegin == std::string::npos || assetsEnd == std::string::npos || open == std::string::npos ||
      close == std::string::npos)
    throw std::runtime_error("the all-kinds quiz.xml does not have the expected shape");
  const std::vector<std::string> kinds = testsupport::QuizSlideElements(xml);

  std::string out = xml.substr(0, assetsBegin);
  out += "<assets>\n";
  for (int i = 1; i <= kPictures; ++i)
    out += "    <image id=\"img" + std::to_string(i) + "\" src=\"img" + std::to_string(i) +
           (i % 4 == 0 ? ".jpg" : ".png") + "\" width=\"0\" height=\"0\"/>\n";
  // The fixture's other assets stay: answers may only name media that exist.
  const std::regex other(R"re(<(?:sound|equation|video|font|flash) [^>]*/>)re");
  const std::string assets = xml.substr(assetsBegin, assetsEnd - assetsBegin);
  for (auto it = std::sregex_iterator(assets.begin(), assets.end(), other); it != std::sregex_iterator(); ++it)
    out += "    " + it->str() + "\n";
  out += "  </assets>";
  out += xml.substr(assetsEnd + 9, open + 11 - (assetsEnd + 9));

  const std::regex picture(R"re(imageId="img\d+")re");
  int next = 0;
  for (std::size_t i = 0; i < kSlides; ++i) {
    const std::string& slide = kinds[i % kinds.size()];
    std::string moved;
    std::size_t from = 0;
    for (auto it = std::sregex_iterator(slide.begin(), slide.end(), picture); it != std::sregex_iterator(); ++it) {
      moved += slide.substr(from, static_cast<std::size_t>(it->position()) - from);
      moved += "imageId=\"img" + std::to_string(next++ % kPictures + 1) + "\"";
      from = static_cast<std::size_t>(it->position() + it->length());
    }
    out += moved + slide.substr(from);
  }
  out += xml.substr(close);
  return out;
}

void BuildQuiz(const fs::path& folder)
{
  g_quiz.folder = folder;
  g_quiz.file = folder / "bench.quiz";
  g_quiz.schema = folder / "quiz.xsd";
  g_quiz.extracted = folder / "extracted-quiz.xml";
  std::vector<testsupport::QuizArchiveMember> members;
  members.push_back({"quiz.xml", GenerateQuizXml()});
  members.push_back({"properties.xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<quizProperties xmlns=\"http://www.torvane.com/lumbrel/props\" previewSrc=\"img1.png\"/>\n"});
  for (int i = 1; i <= kPictures; ++i) {
    const auto seed = static_cast<std::uint32_t>(i);
    const std::string name = "img" + std::to_string(i) + (i % 4 == 0 ? ".jpg" : ".png");
    members.push_back({name, i % 4 == 0 ? testsupport::MakeJpegPicture(320, 240, seed)
                                        : testsupport::MakePngPicture(160 + i % 7 * 16, 120, seed)});
  }
  // A real file for every other asset src, as the all-kinds archive has.
  const testsupport::GeneratedMedia generated = testsupport::MakeGeneratedMedia(folder);
  const std::string& xml = members.front().bytes;
  const std::regex source(R"re(<(?:sound|equation|video|flash) [^>]*src="([^"]+)")re");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), source); it != std::sregex_iterator(); ++it) {
    const std::string name = (*it)[1].str();
    const std::string extension = name.substr(name.rfind('.') + 1);
    const std::map<std::string, std::string> bytes = {
        {"mp3", generated.mp3}, {"flv", generated.flv}, {"mp4", generated.mp4}, {"wav", testsupport::MakeWavSound(1.0)},
        {"wmf", testsupport::MakeWmfEquation(160, 40)}, {"swf", testsupport::MakeSwfMovie(320, 240)}};
    const auto found = bytes.find(extension);
    if (found == bytes.end())
      throw std::runtime_error("no maker for " + name);
    members.push_back({name, found->second});
  }
  testsupport::WriteQuizArchive(g_quiz.file, members);
  g_quiz.xml = members.front().bytes;
  std::ofstream(g_quiz.schema, std::ios::binary) << kmtutils::LoadRcdataString(quizxml::kQuizSchemaResourceId);
  std::printf("quiz: %zu slides, %d pictures, quiz.xml %zu bytes, archive %ju bytes\n", kSlides, kPictures,
              members.front().bytes.size(), static_cast<std::uintmax_t>(fs::file_size(g_quiz.file)));
}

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

// The console report, plus the wall times kept for the ratio.
class CRatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions their median stands for the benchmark, else its one run.
    for (const Run& run : runs) {
      if (run.error_occurred)
        continue;
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        times_[name] = run.GetAdjustedRealTime();
        medians_.insert(name);
      } else if (run.run_type == Run::RT_Iteration && !medians_.count(name)) {
        times_[name] = run.GetAdjustedRealTime();
      }
    }
  }
  void PrintRatio() const
  {
    const auto ours = times_.find("BM_PublishingQuizOpen");
    const auto reference = times_.find("BM_UnzipAndXmllint");
    if (ours != times_.end() && reference != times_.end() && reference->second > 0)
      std::printf("publishing quiz open / (unzip -p + xmllint --schema): %.2f\n", ours->second / reference->second);
  }

private:
  std::map<std::string, double> times_;
  std::set<std::string> medians_;
};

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
    BuildQuiz(folder);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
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
