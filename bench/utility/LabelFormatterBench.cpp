// Axis labels are formatted on every repaint of a trend graph or scale; the
// figures are the cost of one label.
#include <benchmark/benchmark.h>

#include "bench/SummaryReporter.h"

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "utility/DateTimeFormatters.h"
#include "utility/NumberFormatter.h"
#include "utility/TextListFormatter.h"

using namespace KPN::Utility;

namespace {

// The formatter is built outside the loop, so only formatting is timed; the growing value keeps
// the label from being the same each pass.
void NumberLabel(benchmark::State& state) {
  NumberFormatter formatter(1, "%%");
  double value = 0.0;
  for (auto _ : state) {
    value += 0.1;
    benchmark::DoNotOptimize(formatter.Format(&value).data());
  }
}

void DateTimeLabel(benchmark::State& state) {
  DateTimeFormatterDMYYYYHMS formatter(true);
  // The count runs from 1601, not 1970: 13,350,000,000 s less the 11,644,473,600 s between them is
  // 1,705,526,400 s of Unix time, in January 2024.
  uint64_t ms = 13350000000000ull;  // in 2024
  for (auto _ : state) {
    ms += 1000;
    benchmark::DoNotOptimize(formatter.Format(&ms).data());
  }
}

void TextListLabel(benchmark::State& state) {
  const std::vector<std::string> texts = {"off", "low", "mid", "high"};
  TextListFormatter formatter(&texts);
  double value = 0.0;
  for (auto _ : state) {
    // Runs 1, 2, 3, 0 and round again, staying within the four texts; whole steps are exact in a
    // double, so the comparison with 3.0 is reliable.
    value = value >= 3.0 ? 0.0 : value + 1.0;
    benchmark::DoNotOptimize(formatter.Format(&value).data());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Local time as on a panel in central Europe.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  // Makes the C library take up the TZ just set, before any label is formatted.
  tzset();
  benchmark::RegisterBenchmark("label_number_unit", NumberLabel);
  benchmark::RegisterBenchmark("label_date_time", DateTimeLabel);
  benchmark::RegisterBenchmark("label_text_list", TextListLabel);
  benchmark::Initialize(&argc, argv);
  Bench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Adding 0.5 before the truncating cast rounds to the nearest nanosecond: 81.6 prints as 82.
  for (const auto& entry : reporter.nanoseconds)
    std::cout << entry.first << ": " << static_cast<long long>(entry.second + 0.5) << " ns\n";
  benchmark::Shutdown();
  return 0;
}
