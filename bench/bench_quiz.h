#pragma once
// The benchmarks' large quiz: the all-kinds fixture's slides repeated to 500, with 200
// pictures and a real file for every other asset, written as a quiz file.

#include <cstddef>
#include <filesystem>
#include <string>

namespace bench {

constexpr std::size_t kSlides = 500;
constexpr int kPictures = 200;

struct CBenchQuiz {
  std::filesystem::path folder;
  std::filesystem::path file;
  std::filesystem::path schema;
  std::filesystem::path extracted;
  std::string xml;
};

// Writes bench.quiz (and quiz.xsd beside it) into the folder and prints its size; the
// second form with another number of slides (the same pictures and media).
CBenchQuiz BuildBenchQuiz(const std::filesystem::path& folder);
CBenchQuiz BuildBenchQuiz(const std::filesystem::path& folder, std::size_t slides);

// The quiz.xml of a quiz shaped like the ones authors write: `slides` slides of every kind,
// mostly multiple choice and true/false, each with a picture of its own, a formatted question,
// its answers and formatted feedback; a slide in ten also has a sound, a video, an equation and a
// movie. Deterministic for a given count.
std::string GenerateRealisticQuizXml(std::size_t slides);

}  // namespace bench
