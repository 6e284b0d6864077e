// The cost of running a special function by id: the look-up in the full
// runtime table, the caller check and the call of a function that does
// nothing (the trace is off).
#include "bench/SummaryReporter.h"
#include "sf/Registration.h"

#include <benchmark/benchmark.h>

#include <iostream>

namespace {

void ExecuteFunctionThatDoesNothing(benchmark::State& state) {
  SF::CallerMasks masks;
  for (unsigned id = 0; id < 0x1900; ++id) masks[static_cast<std::uint16_t>(id)] = 0x07;
  SF::SpecialFunctions table(masks);
  SF::RegistrationContext context = SF::MakeRegistrationContext(table, nullptr, nullptr, nullptr);
  SF::BuildRuntimeTable(context);
  const SF::Param first(9, 1u), second(9, 2u);
  // 0x0090: the clock key that does nothing and answers true.
  for (auto _ : state) benchmark::DoNotOptimize(table.Execute(0x0090, first, second, nullptr, SF::Caller::Script, 3));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("sf_execute_nothing", ExecuteFunctionThatDoesNothing);
  benchmark::Initialize(&argc, argv);
  Bench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& entry : reporter.nanoseconds)
    std::cout << entry.first << ": " << static_cast<long long>(entry.second + 0.5) << " ns\n";
  benchmark::Shutdown();
  return 0;
}
