// The console report of a benchmark program, without colour codes, that also
// keeps the time per iteration of every repetition, so that the program can
// print its figure lines after the table in the one form scripts/bench
// collects:
//   <figure name>: <ratio> (ours <value> <unit>, baseline <value> <unit>) target <op> <number>
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace Bench {

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // No colour codes: they would run into the figure lines.
  SummaryReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Aggregate rows (mean, median, stddev, cv) are no times of their own.
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0) continue;
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      // The name and arguments, without the run settings (min_time, repeats).
      const std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
      repetitions[name].push_back(seconds);
      nanoseconds[name] = seconds * 1e9;
    }
  }

  // Median over the repetitions of a benchmark, in seconds per iteration;
  // 0 when it did not run.
  double MedianSeconds(const std::string& name) const {
    const auto found = repetitions.find(name);
    if (found == repetitions.end() || found->second.empty()) return 0;
    std::vector<double> times = found->second;
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  }

  // Seconds per iteration of each repetition, by benchmark name.
  std::map<std::string, std::vector<double>> repetitions;
  // Nanoseconds per iteration of the last repetition, by benchmark name.
  std::map<std::string, double> nanoseconds;
};

// A measured amount with its unit, as a figure line shows it.
struct Quantity {
  double value;
  std::string unit;
};

// A duration in the unit that keeps it between 1 and 1000.
inline Quantity Duration(double seconds) {
  if (seconds >= 1) return {seconds, "s"};
  if (seconds >= 1e-3) return {seconds * 1e3, "ms"};
  if (seconds >= 1e-6) return {seconds * 1e6, "us"};
  return {seconds * 1e9, "ns"};
}

// Three significant digits without an exponent.
inline std::string Number(double v) {
  char buf[64];
  const double a = v < 0 ? -v : v;
  std::snprintf(buf, sizeof buf, a >= 100 ? "%.0f" : a >= 10 ? "%.1f" : "%.2f", v);
  return buf;
}

// A target in its shortest form: 10, 1.3, 0.7.
inline std::string Target(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// One figure line (without the line end).
inline std::string FigureLine(const std::string& name, double ratio, const Quantity& ours, const Quantity& baseline,
                              const char* op, double target) {
  return name + ": " + Number(ratio) + " (ours " + Number(ours.value) + " " + ours.unit + ", baseline " +
         Number(baseline.value) + " " + baseline.unit + ") target " + op + " " + Target(target);
}

// The wall time of one call of a frame function, in seconds.
inline double Seconds(void (*frame)()) {
  const auto start = std::chrono::steady_clock::now();
  frame();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace Bench
