#pragma once

// A main for the sound benchmarks: runs them as usual, then prints how each named pair compares
// (the second's time divided by the first's) with what the pair compares, so that a comparison
// with an outside library reads as one number and says whether it is like for like.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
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

// One comparison, printed as "theirs / ours": their time over ours, and what the two measure, so
// that a ratio of unlike work never reads as a like-for-like one.
struct Ratio {
  std::string ours;
  std::string theirs;
  std::string compares;
};

inline int run_with_ratios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  bool heading = false;
  for (const Ratio& ratio : ratios) {
    const auto a = reporter.seconds().find(ratio.ours);
    const auto b = reporter.seconds().find(ratio.theirs);
    if (a == reporter.seconds().end() || b == reporter.seconds().end())
      continue;
    if (!heading) {
      std::printf(
          "Ratios, A / B: A's time over B's (above 1: B is faster), and what they compare:\n");
      heading = true;
    }
    std::printf("%s / %s: %.2f  [%s]\n", ratio.theirs.c_str(), ratio.ours.c_str(),
                b->second / a->second, ratio.compares.c_str());
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace tinbrawl
