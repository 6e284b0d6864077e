// Trend recording's hot paths: how far the time stamps of many blocks
// sampling every second stray from one second apart (KAVENO_TREND_JITTER_SECONDS, default 60), and
// saving and loading an archive of a large block.
#include "tests/trend/TrendTestSupport.h"
#include "trend/FileManager.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Runs in real time: the manager's threads sample against the system clock while this thread
// sleeps, and the error is then worked out from the stored time stamps alone.
void SamplingJitter(benchmark::State& state) {
  // Text that is not a number makes atoi return 0, so the run does not sleep at all.
  const int seconds =
      std::getenv("KAVENO_TREND_JITTER_SECONDS") ? std::atoi(std::getenv("KAVENO_TREND_JITTER_SECONDS")) : 60;
  const int blocks = int(state.range(0));
  for (auto _ : state) {
    const std::string dir = TrendTest::MakeTempDir();
    auto env = std::make_shared<TrendTest::FakeEnvironment>(dir);
    env->UseSystemClock();
    long worst = 0, total = 0, samples = 0;
    Fixtures::GraphSectionWriter section;
    const std::uint32_t tag = env->AddTag<double>(1.5);
    for (int b = 0; b < blocks; ++b) {
      Fixtures::GraphBlockSpec s;
      s.id = std::uint16_t(b + 1);
      // Ten rows more than the seconds slept: a 60 s run gets 70 rows, so at one sample a second
      // the block does not fill up.
      s.capacity = std::uint32_t(seconds + 10);
      s.tags = {{tag, 0}};
      section.Add(s);
    }
    GraphBlockManager manager(env, false);
    TrendTest::Create(manager, section);
    manager.StartThreads();
    for (int b = 0; b < blocks; ++b) manager.StartStopGraphBlock(std::uint16_t(b + 1), 1, 1);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    // The threads are stopped before the series are read, so no row is added during the
    // comparison.
    manager.StopThreads();
    for (int b = 0; b < blocks; ++b) {
      Trend::GraphBlock* block = manager.GetBlock(std::size_t(b));
      const Trend::GraphDataSeries* times = block->GetTimeStampSeries(false);
      // Adding to i, rather than subtracting from the unsigned count, keeps an empty block from
      // wrapping round; blocks with no row or one row give no gap.
      for (std::uint32_t i = 0; i + 1 < block->GetCount(); ++i) {
        // The lower index holds the newer time. Stamps of 5003 and 4000 give a gap of 1003 and an
        // error of 3; a gap of 997 counts the same.
        const long gap = long(times->GetValue(i) - times->GetValue(i + 1));
        const long off = std::labs(gap - 1000);
        worst = std::max(worst, off);
        total += off;
        ++samples;
      }
    }
    state.counters["samples"] = double(samples);
    state.counters["worst_gap_error_ms"] = double(worst);
    state.counters["mean_gap_error_ms"] = samples ? double(total) / double(samples) : 0.0;
    boost::filesystem::remove_all(dir);
  }
}
// Wall time is reported because the thread mostly sleeps, which CPU time would miss.
BENCHMARK(SamplingJitter)->Arg(64)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void ArchiveSaveLoad(benchmark::State& state) {
  const std::string dir = TrendTest::MakeTempDir();
  auto env = std::make_shared<TrendTest::FakeEnvironment>(dir);
  env->texts[1] = "arch";
  Fixtures::GraphBlockSpec spec;
  spec.id = 1;
  spec.capacity = std::uint32_t(state.range(0));
  spec.archiving = true;
  spec.directoryText = 1;
  for (int t = 0; t < 8; ++t) {
    env->texts[100 + t] = "Tag" + std::to_string(t);
    // Text ids 100 to 107 stay clear of id 1, the directory's text; t = 3 gives "Tag3" under id
    // 103 with the value 0.75.
    spec.tags.push_back({env->AddTag<double>(t * 0.25), 100u + t});
  }
  Fixtures::GraphSectionWriter section;
  section.Add(spec);
  GraphBlockManager manager(env, false);
  TrendTest::Create(manager, section);
  manager.InitGraphArchives();
  Trend::GraphBlock* block = manager.GetBlock(0);
  manager.StartStopGraphBlock(1, 1, 1);
  // Fills the block to its capacity before timing starts, moving the fake clock by hand so that
  // 100000 rows need no waiting.
  for (std::uint32_t i = 0; i < spec.capacity; ++i) {
    env->now += 1000;
    block->Sample();
  }
  manager.StartStopGraphBlock(1, 0, 1);
  for (auto _ : state) {
    // One timed pass covers both requests. Code and name are set again before the second, so it
    // does not depend on what the first leaves in them.
    block->SetArchiveRequest(0x0C0D);
    block->GetArchiveNameValue()->SetText("big");
    block->ProcessArchiveRequest();
    block->SetArchiveRequest(0x0C16);
    block->GetArchiveNameValue()->SetText("big");
    block->ProcessArchiveRequest();
    benchmark::DoNotOptimize(block->GetCount());
  }
  state.counters["rows"] = double(block->GetCount());
  boost::filesystem::remove_all(dir);
}
BENCHMARK(ArchiveSaveLoad)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
