// A benchmark main that also prints each benchmark's time as a ratio against a named baseline
// from the same run, so figures compare like with like on whatever machine runs them.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration && r.iterations > 0)
        times_[r.benchmark_name()] = r.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  /// Each benchmark against the baseline; a benchmark with a goal also prints whether it is met.
  void print_ratios(const std::string& baseline, const std::map<std::string, double>& goals = {}) const {
    auto base = times_.find(baseline);
    if (base == times_.end() || base->second <= 0) return;
    std::printf("\nRatios against %s:\n", baseline.c_str());
    for (const auto& [name, t] : times_) {
      const double ratio = t / base->second;
      std::printf("  %-50s %8.2f", name.c_str(), ratio);
      if (auto goal = goals.find(name); goal != goals.end())
        std::printf("   goal <= %.2f: %s", goal->second, ratio <= goal->second ? "met" : "MISSED");
      std::printf("\n");
    }
  }

 private:
  std::map<std::string, double> times_;
};

/// goals: the highest ratio each named benchmark should reach against the baseline.
inline int run_with_ratios(int argc, char** argv, const std::string& baseline,
                           const std::map<std::string, double>& goals = {}) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios(baseline, goals);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
