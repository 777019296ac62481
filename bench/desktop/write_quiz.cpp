// Writes the benchmarks' 500-slide, 200-picture quiz file for the timed scripts.
//   write_bench_quiz <folder>    (prints the quiz file's path on its last line)
#include <cstdio>
#include <exception>

#include "../bench_quiz.h"

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::fputs("usage: write_bench_quiz <folder>\n", stderr);
    return 2;
  }
  try {
    const bench::CBenchQuiz quiz = bench::BuildBenchQuiz(argv[1]);
    std::printf("%s\n", quiz.file.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "write_bench_quiz: %s\n", e.what());
    return 1;
  }
  return 0;
}
