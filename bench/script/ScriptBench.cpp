// The script interpreter's speed: commands per second of an arithmetic loop
// run as a loaded script, against a plain switch interpreter of the same
// byte code over the same value store (it looks each tag up in the store
// and reads and writes it through the value, so tag access costs on both
// sides); and the latency of one run from the project file (reading the
// byte code, pre-reading the tags, the script block).
#include "bench/SummaryReporter.h"

#include "utility/ByteOrder.h"
#include "tests/script/ScriptTestSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

using namespace Fixtures;

// Five commands per turn: add, add, compare, skip, jump.
constexpr int64_t kCommandsPerTurn = 5;

std::vector<uint8_t> LoopCode(uint64_t turns) {
  return Assemble({{"", "set", {Tag(1), CU(0)}},
                   {"", "set", {Tag(2), CU(0)}},
                   {"loop", "add", {Tag(1), Tag(1), Tag(2)}},
                   {"", "add", {Tag(2), Tag(2), CU(1)}},
                   {"", "ge", {Tag(3), Tag(2), CU(turns)}},
                   {"", "skip", {Tag(3)}},
                   {"", "jump", {To("loop")}},
                   {"", "stop", {}}});
}

// The loop loaded into a script manager over a store of its three tags.
struct Loop {
  explicit Loop(uint64_t turns) : code(LoopCode(turns)) {
    h.AddTag<int64_t>(1, 0);
    h.AddTag<int64_t>(2, 0);
    h.AddTag<uint8_t>(3, 0);
    ScriptSectionWriter scripts;
    scripts.AddScript({"LOOP", code, {}, {}, {}});
    ok = h.Load(scripts) && h.manager->LoadScript(0);
  }
  ScriptTest::Harness h;
  std::vector<uint8_t> code;
  bool ok = false;
};

void ArithmeticLoop(benchmark::State& state) {
  const uint64_t turns = uint64_t(state.range(0));
  Loop loop(turns);
  if (!loop.ok) {
    state.SkipWithError("script not loaded");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(loop.h.manager->RunLoadedScript(0));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(turns) * kCommandsPerTurn);
}

// The baseline: a switch over group and command of the byte code the loop
// uses (set, the add and greater-or-equal expressions, skip, jump, stop),
// its operands read as the interpreter reads them, each tag looked up in
// the store and read or written through its value. Answers the commands run.
class PlainInterpreter {
 public:
  PlainInterpreter(const std::vector<uint8_t>& code, const ValueStoreAbs& store) : m_code(code), m_store(store) {}

  uint64_t Run() {
    uint64_t commands = 0;
    m_pc = 0;
    for (;;) {
      const unsigned group = m_code[m_pc], command = m_code[m_pc + 1];
      m_pc += 2;
      ++commands;
      switch (group << 8 | command) {
        case 0x0001: return commands;
        case 0x0002: {
          const uint32_t at = m_pc;
          m_pc = at + U32();
          break;
        }
        case 0x0003: {
          Value* target = TagAt();
          const uint8_t type = m_code[m_pc], op = m_code[m_pc + 1];
          m_pc += 2;
          if (type != 1) return commands;
          const bool constantB = op == 56 || op == 21;
          const int64_t a = TagAt()->AsInt64();
          const int64_t b = constantB ? Constant() : TagAt()->AsInt64();
          if (op == 55 || op == 56)
            target->Set(int64_t(uint64_t(a) + uint64_t(b)));
          else
            target->Set(a >= b);
          break;
        }
        case 0x0100: {
          Value* condition = TagAt();
          if (condition->AsInt64() != 0) m_pc += 6;
          break;
        }
        case 0x0200: {
          Value* target = TagAt();
          target->Set(Constant());
          break;
        }
        default: return commands;
      }
    }
  }

 private:
  uint32_t U32() {
    const uint32_t v = KPN::Utility::ReadLe32(m_code.data() + m_pc);
    m_pc += 4;
    return v;
  }
  Value* TagAt() { return m_store.GetValue(U32()); }
  int64_t Constant() {
    ++m_pc;  // the constant's kind: all of the loop's are integers
    const int64_t v = int64_t(KPN::Utility::ReadLe64(m_code.data() + m_pc));
    m_pc += 8;
    return v;
  }

  const std::vector<uint8_t>& m_code;
  const ValueStoreAbs& m_store;
  uint32_t m_pc = 0;
};

void PlainSwitchLoop(benchmark::State& state) {
  const uint64_t turns = uint64_t(state.range(0));
  Loop loop(turns);
  PlainInterpreter plain(loop.code, loop.h.store);
  uint64_t commands = 0;
  for (auto _ : state) commands += plain.Run();
  state.SetItemsProcessed(int64_t(commands));
}
BENCHMARK(PlainSwitchLoop)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ArithmeticLoop)->Arg(100000)->Unit(benchmark::kMillisecond);

void RunFromTheFile(benchmark::State& state) {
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

// The figure: the two sides in turn over the same loop and store, medians
// of commands per second.
void PrintFigure() {
  const uint64_t turns = 100000;
  Loop loop(turns);
  if (!loop.ok) {
    std::fprintf(stderr, "script: loop not loaded, no figure\n");
    return;
  }
  PlainInterpreter plain(loop.code, loop.h.store);
  const uint64_t commands = plain.Run();
  std::vector<double> ours, theirs;
  for (int i = 0; i < 9; ++i) {
    auto start = std::chrono::steady_clock::now();
    loop.h.manager->RunLoadedScript(0);
    ours.push_back(double(commands) / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    start = std::chrono::steady_clock::now();
    plain.Run();
    theirs.push_back(double(commands) /
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  const double o = Bench::Median(ours), t = Bench::Median(theirs);
  std::printf("%s\n", Bench::FigureLine("script commands per second vs a plain switch interpreter over the same "
                                        "value store",
                                        o / t, {o / 1e6, "M/s"}, {t / 1e6, "M/s"}, ">=", 0.2)
                          .c_str());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintFigure();
  return 0;
}
