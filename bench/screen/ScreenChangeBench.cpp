// The screen manager's change back to a screen the cache holds (it looks
// the screen up and shows it; no frame is drawn) against a forced load of a
// screen of 500 items: the cache is what makes a return to a screen cheap.
// The change as a panel user sees it, from the PLC's request to the frame,
// is the panel benchmark's.
#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>

#include "bench/SummaryReporter.h"
#include "screen/ScreenChanger.h"
#include "screen/ScreenManager.h"
#include "screen/resource/Manager.h"
#include "tests/screen/ScreenManagerTestSupport.h"
#include "tests/screen/ScreenTestSupport.h"

namespace {

using namespace ScreenTest;

const std::size_t kItems = 500;
const char kCached[] = "change_to_cached_screen";
const char kForced[] = "forced_load_500_items";

void WriteScreen(TestEnvironment& env, uint16_t id, std::size_t items) {
  Fixtures::ScreenSpec s;
  s.kind = 5;
  for (std::size_t i = 0; i < items; ++i) s.items.push_back(Item(2, uint32_t(i)));
  env.WriteScreen(id, Fixtures::BuildScreenFile(s));
}

// Screens 1 and 2 (500 items) change back and forth; both stay cached
// because each is the other's latest history entry.
void ChangeToCachedScreen(benchmark::State& state) {
  TestEnvironment env;
  TestManagerEnvironment menv;
  menv.animations = false;
  WriteScreen(env, 1, 1);
  WriteScreen(env, 2, kItems);
  std::unique_ptr<Resource::Manager> resources(new Resource::Manager());
  std::unique_ptr<ScreenManager> manager(
      new ScreenManager(nullptr, eC_FromInt(800), eC_FromInt(480), menv, *resources, 1));
  resources->Setup(
      *manager, env, [] { return uint64_t(1) << 30; }, nullptr, &TestFactory());
  manager->ShowStartScreen();
  ScreenChanger::Change(2, nullptr);
  ScreenChanger::Change(1, nullptr);
  uint16_t next = 2;
  for (auto _ : state) {
    ScreenChanger::Change(next, nullptr);
    next = next == 1 ? 2 : 1;
  }
  if (env.maker.made != 2) state.SkipWithError("a screen was loaded again");
  // The loaded screens go before the object that holds them.
  resources.reset();
  manager.reset();
}

// The screen is read whole each time (no cache), then given back.
void ForcedLoad(benchmark::State& state) {
  TestEnvironment env;
  env.cacheMax = 0;
  WriteScreen(env, 2, kItems);
  TestHost host;
  Resource::Manager resources;
  resources.Setup(
      host, env, [] { return uint64_t(1) << 30; }, nullptr, &TestFactory());
  for (auto _ : state) {
    bool fromCache = false;
    benchmark::DoNotOptimize(resources.GetScreen(2, fromCache));
    resources.FlushCaches();
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark(kCached, ChangeToCachedScreen);
  benchmark::RegisterBenchmark(kForced, ForcedLoad);
  benchmark::Initialize(&argc, argv);
  Bench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double cached = reporter.MedianSeconds(kCached), forced = reporter.MedianSeconds(kForced);
  if (cached > 0 && forced > 0)
    std::cout << Bench::FigureLine(
                     "screen manager change to a cached screen, no frame drawn, against a forced "
                     "load of 500 items, speed-up",
                     forced / cached, {cached * 1e6, "us"}, {forced * 1e6, "us"}, ">=", 10)
              << std::endl;
  benchmark::Shutdown();
  return 0;
}
