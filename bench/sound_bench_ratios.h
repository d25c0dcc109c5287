#pragma once

// A main for the sound benchmarks: runs them as usual, then prints how each named pair compares
// (the second's time divided by the first's), so that a comparison with an outside library
// reads as one number.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tinbrawl {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // With repetitions the median stands for the benchmark; without, its one run.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        seconds_[name] = seconds_of(run);
        has_median_[name] = true;
      } else if (run.run_type == Run::RT_Iteration && !has_median_[name]) {
        seconds_[name] = seconds_of(run);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  const std::map<std::string, double>& seconds() const { return seconds_; }

 private:
  // The time on the clock for a benchmark whose work is shared by threads, else the CPU time.
  static double seconds_of(const Run& run) {
    return run.run_name.time_type.empty() ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
  }

  std::map<std::string, double> seconds_;
  std::map<std::string, bool> has_median_;
};

inline int run_with_ratios(int argc, char** argv,
                           const std::vector<std::pair<std::string, std::string>>& pairs) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& [ours, theirs] : pairs) {
    const auto a = reporter.seconds().find(ours);
    const auto b = reporter.seconds().find(theirs);
    if (a == reporter.seconds().end() || b == reporter.seconds().end())
      continue;
    std::printf("%s / %s: %.2f\n", theirs.c_str(), ours.c_str(), b->second / a->second);
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace tinbrawl
