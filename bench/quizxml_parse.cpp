// Opening a quiz against xmllint: generates a quiz of 500 slides from the binding's fixtures
// and quizzes of 10,000 and 40,000 slides shaped like real ones (every slide kind, a picture
// of its own for each, formatted questions and feedback), then times one whole process of
// ParseQuiz and one of `xmllint --noout --schema quiz.xsd` per file, interleaved, and prints
// the medians of wall time, CPU time and peak memory with their ratios, and the time a slide
// costs at both sizes. An empty quiz shows what start-up alone costs.
//
//   bench_quizxml_parse [--repetitions N] [--keep]
//   bench_quizxml_parse --parse FILE [N]  (the timed child: ParseQuiz of FILE, N times)
//   bench_quizxml_parse --measure CMD...  (the launcher that times one child)

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_quiz.h"
#include "kmtutils/file_data.h"
#include "kmtutils/paths.h"
#include "kmtutils/resources.h"
#include "kmtutils/unicode.h"
#include "quizxml/quiz_document.h"
#include "testsupport/quiz_archive_builder.h"
#include "xerces_platform/initializer.h"

extern char** environ;

namespace {

constexpr std::size_t kFixtureSlides = 500;
const std::size_t kRealisticSlides[] = {10000, 40000};
constexpr int kDefaultRepetitions = 5;

std::string ReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + path);
  // One buffer of the file's size, as a caller holding the bytes has.
  in.seekg(0, std::ios::end);
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    throw std::runtime_error("cannot read " + path);
  return bytes;
}

template <typename T>
T Median(std::vector<T> values)
{
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The child: what opening a quiz costs a fresh process, start-up included. With `calls`
// above one it opens the quiz that often and prints each call's milliseconds: the first
// call also loads the grammars, later ones show the parse alone.
int ParseOnce(const char* path, int calls)
{
  xerces_platform::CInitializer xerces;
  const std::string bytes = ReadFile(path);
  try {
    for (int i = 0; i < calls; ++i) {
      const auto start = std::chrono::steady_clock::now();
      const std::unique_ptr<quizxml::quiz> quiz = quizxml::ParseQuiz(bytes);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (calls > 1)
        std::printf("%.3f\n", ms);
      else
        std::printf("%zu slides\n", quiz->questions() ? quiz->questions()->question().size() : 0);
    }
    return 0;
  } catch (const xml_schema::exception& e) {
    std::wcerr << path << L": " << e << std::endl;
    return 2;
  }
}

// The first and the median later call of ParseQuiz within one process.
std::pair<double, double> InProcessCalls(const std::string& self, const std::string& path)
{
  const std::string command = self + " --parse '" + path + "' 4";
  FILE* out = popen(command.c_str(), "r");
  if (!out)
    throw std::runtime_error("cannot run " + command);
  std::vector<double> calls;
  for (double ms; std::fscanf(out, "%lf", &ms) == 1;)
    calls.push_back(ms);
  if (pclose(out) != 0 || calls.size() < 2)
    throw std::runtime_error(command + " failed");
  return {calls.front(), Median(std::vector<double>(calls.begin() + 1, calls.end()))};
}

// A valid quiz of `count` slides: the settings and assets of slides-all-kinds.xml, then its
// slides over and over.
std::string GenerateQuiz(std::size_t count)
{
  const std::string slides = ReadFile(std::string(QUIZXML_FIXTURES) + "/slides-all-kinds.xml");
  const std::size_t open = slides.find("<questions>");
  const std::size_t close = slides.find("</questions>");
  if (open == std::string::npos || close == std::string::npos)
    throw std::runtime_error("the fixture does not have the expected shape");
  const std::vector<std::string> kinds = testsupport::QuizSlideElements(slides);

  std::string quiz = slides.substr(0, open + 11);
  for (std::size_t i = 0; i < count; ++i)
    quiz += kinds[i % kinds.size()];
  quiz += slides.substr(close);
  return quiz;
}

struct CRun {
  double wallSeconds = 0;
  double cpuSeconds = 0;
  long peakKiB = 0;
};

// The launcher: runs argv with its output discarded and prints its wall time, CPU time, peak
// memory and exit status. It is a fresh process, so the child it forks starts small: a child
// spawned straight from the driver would count the driver's own peak as its own.
int Measure(char** argv)
{
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0)
    return 1;
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    execvp(argv[0], argv);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR)
      return 1;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  std::printf("%.6f %.6f %ld %d\n", wall, cpu, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return 0;
}

// Runs argv through the launcher; throws when it fails, after a second run that shows why.
CRun Run(const std::string& self, const std::vector<std::string>& argv, bool showErrors)
{
  std::vector<char*> args = {const_cast<char*>(self.c_str()), const_cast<char*>("--measure")};
  for (const std::string& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0)
    throw std::runtime_error("no pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  if (!showErrors)
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t launcher = 0;
  const int spawned = posix_spawn(&launcher, self.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string report;
  char buffer[256];
  for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0)
      report.append(buffer, static_cast<std::size_t>(n));
    else if (errno != EINTR)
      break;
  }
  close(out[0]);
  if (spawned != 0)
    throw std::runtime_error("cannot start " + self + ": " + std::strerror(spawned));
  int status = 0;
  while (waitpid(launcher, &status, 0) < 0 && errno == EINTR) {
  }

  CRun run;
  int exitCode = -1;
  if (std::sscanf(report.c_str(), "%lf %lf %ld %d", &run.wallSeconds, &run.cpuSeconds, &run.peakKiB, &exitCode) != 4)
    throw std::runtime_error("cannot run " + argv[0]);
  if (exitCode != 0) {
    if (!showErrors)
      Run(self, argv, true);
    throw std::runtime_error(argv[0] + " failed on " + argv.back());
  }
  return run;
}

struct CMedians {
  double wall = 0;
  double cpu = 0;
  long peakKiB = 0;
};

CMedians Medians(const std::vector<CRun>& runs)
{
  std::vector<double> wall, cpu;
  std::vector<long> peak;
  for (const CRun& run : runs) {
    wall.push_back(run.wallSeconds);
    cpu.push_back(run.cpuSeconds);
    peak.push_back(run.peakKiB);
  }
  return {Median(wall), Median(cpu), Median(peak)};
}

struct CQuizFile {
  std::string label;
  std::string path;
  std::size_t slides = 0;
  std::size_t bytes = 0;
  CMedians parseQuiz;
  CMedians xmllint;
};

std::string Format(const char* format, double a, double b = 0, double c = 0)
{
  char text[128];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

int Bench(int repetitions, bool keep)
{
  const std::string folder = kmtutils::EncodeUtf8(kmtutils::CreateUniqueFolder(L"", L"quizxml-bench", L""));
  if (folder.empty())
    throw std::runtime_error("no temporary folder");
  // xmllint validates against the very text that the binding embeds.
  const std::string schema = folder + "/quiz.xsd";
  if (!kmtutils::WriteFile(kmtutils::DecodeUtf8(schema), kmtutils::LoadRcdataString(quizxml::kQuizSchemaResourceId)))
    throw std::runtime_error("cannot write " + schema);

  std::vector<CQuizFile> files;
  std::vector<std::string> texts;
  files.push_back({"empty quiz", folder + "/quiz-empty.xml", 0, 0, {}, {}});
  texts.push_back("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\"/>\n");
  files.push_back({std::to_string(kFixtureSlides) + " fixture", folder + "/quiz-fixture.xml", kFixtureSlides, 0, {}, {}});
  texts.push_back(GenerateQuiz(kFixtureSlides));
  for (std::size_t count : kRealisticSlides) {
    files.push_back({std::to_string(count) + " slides", folder + "/quiz-" + std::to_string(count) + ".xml", count, 0,
                     {}, {}});
    texts.push_back(bench::GenerateRealisticQuizXml(count));
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    files[i].bytes = texts[i].size();
    if (!kmtutils::WriteFile(kmtutils::DecodeUtf8(files[i].path), texts[i]))
      throw std::runtime_error("cannot write " + files[i].path);
  }
  texts.clear();

  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  for (CQuizFile& file : files) {
    const std::vector<std::string> parseQuiz = {self, "--parse", file.path};
    const std::vector<std::string> xmllint = {"xmllint", "--noout", "--schema", schema, file.path};
    // A first untimed round checks that both accept the file and warms the page cache.
    Run(self, parseQuiz, false);
    Run(self, xmllint, false);
    std::vector<CRun> ours, theirs;
    for (int i = 0; i < repetitions; ++i) {
      ours.push_back(Run(self, parseQuiz, false));
      theirs.push_back(Run(self, xmllint, false));
    }
    file.parseQuiz = Medians(ours);
    file.xmllint = Medians(theirs);
  }

  std::printf("Medians of %d interleaved runs, one process each.\n\n", repetitions);
  std::printf("%-13s %9s | %-28s | %-28s | %-20s\n", "quiz", "size", "wall ms  ParseQuiz / xmllint",
              "CPU ms   ParseQuiz / xmllint", "peak MiB  ParseQuiz / xmllint");
  for (const CQuizFile& f : files) {
    const std::string size = f.bytes >= 100000 ? Format("%.2f MB", f.bytes / 1e6) : Format("%.0f B", f.bytes);
    std::printf("%-13s %9s | %7.1f %7.1f  ratio %5.2f | %7.1f %7.1f  ratio %5.2f | %6.1f %6.1f  ratio %4.2f\n",
                f.label.c_str(), size.c_str(), f.parseQuiz.wall * 1e3, f.xmllint.wall * 1e3,
                f.parseQuiz.wall / f.xmllint.wall, f.parseQuiz.cpu * 1e3, f.xmllint.cpu * 1e3,
                f.parseQuiz.cpu / f.xmllint.cpu, f.parseQuiz.peakKiB / 1024.0, f.xmllint.peakKiB / 1024.0,
                static_cast<double>(f.parseQuiz.peakKiB) / static_cast<double>(f.xmllint.peakKiB));
  }
  const double startup = files[0].parseQuiz.wall;
  const double small = files[1].parseQuiz.wall;
  std::printf("\nParseQuiz on %s: %.1f ms a process, of which process start-up (the empty quiz) %.1f ms:"
              " parsing is %.0f%%.\n",
              files[1].label.c_str(), small * 1e3, startup * 1e3, 100.0 * (small - startup) / small);
  // Linear in the slide count when a slide costs the same at both sizes.
  const CQuizFile& fewer = files[files.size() - 2];
  const CQuizFile& more = files.back();
  const double perSlideFewer = (fewer.parseQuiz.wall - startup) / static_cast<double>(fewer.slides);
  const double perSlideMore = (more.parseQuiz.wall - startup) / static_cast<double>(more.slides);
  std::printf("A slide (start-up taken off): %.1f us at %s, %.1f us at %s, ratio %.2f; xmllint %.1f us and %.1f us.\n",
              perSlideFewer * 1e6, fewer.label.c_str(), perSlideMore * 1e6, more.label.c_str(),
              perSlideMore / perSlideFewer,
              (fewer.xmllint.wall - files[0].xmllint.wall) / static_cast<double>(fewer.slides) * 1e6,
              (more.xmllint.wall - files[0].xmllint.wall) / static_cast<double>(more.slides) * 1e6);
  std::printf("Within one process (first call loads the grammars; median of three later calls):\n");
  for (const CQuizFile& f : files) {
    const auto [first, later] = InProcessCalls(self, f.path);
    std::printf("  %-13s first call %7.1f ms, later calls %7.1f ms\n", f.label.c_str(), first, later);
  }

  if (keep)
    std::printf("Files kept in %s\n", folder.c_str());
  else
    kmtutils::DeleteFolder(kmtutils::DecodeUtf8(folder), true);
  return 0;
}

}  // namespace

int main(int argc, char** argv)
{
  try {
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--parse") == 0)
      return ParseOnce(argv[2], argc == 4 ? std::max(1, std::atoi(argv[3])) : 1);
    if (argc > 2 && std::strcmp(argv[1], "--measure") == 0)
      return Measure(argv + 2);
    int repetitions = kDefaultRepetitions;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
      if (std::strcmp(argv[i], "--repetitions") == 0 && i + 1 < argc) {
        repetitions = std::max(1, std::atoi(argv[++i]));
      } else if (std::strcmp(argv[i], "--keep") == 0) {
        keep = true;
      } else {
        std::fprintf(stderr, "usage: %s [--repetitions N] [--keep] | --parse FILE\n", argv[0]);
        return 2;
      }
    }
    return Bench(repetitions, keep);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
