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
      // Repeated runs count by their median; a single run by itself.
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        times_[r.run_name.str()] = r.GetAdjustedCPUTime();
      else if (r.run_type == Run::RT_Iteration && r.iterations > 0 && r.repetitions <= 1)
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
/// interleaved: when above 0, each benchmark runs that many times in short turns shuffled with
/// the others' (a command-line flag still overrides it), and the ratios compare medians, so that
/// the machine's drift during the run weighs on the baseline and the rest alike.
inline int run_with_ratios(int argc, char** argv, const std::string& baseline,
                           const std::map<std::string, double>& goals = {}, int interleaved = 0) {
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=" + std::to_string(interleaved);
  char shuffled[] = "--benchmark_enable_random_interleaving=true";
  char medians_only[] = "--benchmark_report_aggregates_only=true";
  if (interleaved > 0 && argc > 0) args.insert(args.begin() + 1, {repetitions.data(), shuffled, medians_only});
  argc = static_cast<int>(args.size());
  benchmark::Initialize(&argc, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios(baseline, goals);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
