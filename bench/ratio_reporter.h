#pragma once
// The console report of a Google Benchmark run, plus the wall times it keeps so that the
// program can print its ratios to the reference runs at the end.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace bench {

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

  // Prints "label: ratio" of the two benchmarks' wall times; says so when either did not run.
  void PrintRatio(const std::string& ours, const std::string& reference, const char* label) const
  {
    const auto found = times_.find(ours);
    const auto base = times_.find(reference);
    if (found != times_.end() && base != times_.end() && base->second > 0)
      std::printf("%s: %.2f\n", label, found->second / base->second);
    else
      std::printf("%s: no ratio, %s or %s did not run\n", label, ours.c_str(), reference.c_str());
  }

  // The wall time kept for the benchmark (its median with repetitions), in its unit; -1 when
  // it did not run.
  double Time(const std::string& name) const
  {
    const auto found = times_.find(name);
    return found == times_.end() ? -1 : found->second;
  }

private:
  std::map<std::string, double> times_;
  std::set<std::string> medians_;
};

}  // namespace bench
