// The script interpreter's speed: commands per second of an arithmetic loop
// run as a loaded script, and the latency of one run from the project file
// (reading the byte code, pre-reading the tags, the script block).
#include "tests/script/ScriptTestSupport.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Fixtures;

// Five commands per turn: add, add, compare, skip, jump.
constexpr int64_t kCommandsPerTurn = 5;

void ArithmeticLoop(benchmark::State& state)
{
    const uint64_t turns = uint64_t(state.range(0));
    ScriptTest::Harness h;
    h.AddTag<int64_t>(1, 0);
    h.AddTag<int64_t>(2, 0);
    h.AddTag<uint8_t>(3, 0);
    ScriptSectionWriter scripts;
    scripts.AddScript({"LOOP",
                       Assemble({{"", "set", {Tag(1), CU(0)}},
                                 {"", "set", {Tag(2), CU(0)}},
                                 {"loop", "add", {Tag(1), Tag(1), Tag(2)}},
                                 {"", "add", {Tag(2), Tag(2), CU(1)}},
                                 {"", "ge", {Tag(3), Tag(2), CU(turns)}},
                                 {"", "skip", {Tag(3)}},
                                 {"", "jump", {To("loop")}},
                                 {"", "stop", {}}}),
                       {}, {}, {}});
    if (!h.Load(scripts) || !h.manager->LoadScript(0)) {
        state.SkipWithError("script not loaded");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(h.manager->RunLoadedScript(0));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(turns) * kCommandsPerTurn);
}
BENCHMARK(ArithmeticLoop)->Arg(100000)->Unit(benchmark::kMillisecond);

void RunFromTheFile(benchmark::State& state)
{
    ScriptTest::Harness h;
    h.AddTag<int32_t>(1, 0, 0);
    h.AddTag<int32_t>(2, 0, 0);
    h.AddTag<int32_t>(3, 0, 1);
    ScriptSectionWriter scripts;
    scripts.AddScript({"SHORT", Assemble({{"", "add", {Tag(1), Tag(2), Tag(3)}}, {"", "stop", {}}}), {1, 2, 3}, {}, {}});
    if (!h.Load(scripts)) {
        state.SkipWithError("section not read");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(h.manager->RunEventScript(0, false));
        h.access.log.clear();
    }
}
BENCHMARK(RunFromTheFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
