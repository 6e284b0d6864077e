// The console report of a benchmark program that also keeps each run's time
// per iteration, so that the program can print its "name: value unit"
// summary lines after the table.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace Bench {

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // No colour codes: they would run into the summary lines.
  SummaryReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.iterations > 0) nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  std::map<std::string, double> nanoseconds;
};

}  // namespace Bench
