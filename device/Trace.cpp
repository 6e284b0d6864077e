#include "device/Trace.h"

#include <cstdint>
#include <deque>

#include "utility/Log.h"
#include "utility/SystemInfo.h"
#include "utility/TimerRegistry.h"

namespace KPN {
namespace Utility {

namespace {

struct Snapshot {
  uint64_t physical;
  uint64_t virtualMemory;
  bool taken;
};

struct State {
  bool enabled = false;
  uint32_t traceStart = 0;
  uint64_t totalPhysical = 0;
  uint64_t totalVirtual = 0;
  uint32_t timerStart = 0;
  std::deque<uint32_t> timers;
  std::deque<Snapshot> memory;
};

State& S() {
  static State state;
  return state;
}

uint32_t Now() { return static_cast<uint32_t>(GetMilliseconds()); }

void WriteLine(const std::string& line) { KPN_LOG(kq::Logger::Log::Info, "Trace") << line << "\n"; }

// Whether the lines reach the log. Where they do not, the memory is not
// asked for (each look reads two files of the system's).
bool LinesShown() { return IsLogEnabled(kq::Logger::Log::Info, "Trace"); }

int64_t SignedDifference(uint64_t before, uint64_t now) {
  return before >= now ? static_cast<int64_t>(before - now) : -static_cast<int64_t>(now - before);
}

unsigned Percent(uint64_t part, uint64_t total) {
  if (total == 0) return 0;
  return static_cast<unsigned>(static_cast<float>(part) / static_cast<float>(total) * 100.0f);
}

}  // namespace

namespace Trace {

void Init() {
  State& s = S();
  if (s.enabled) return;
  s.enabled = true;
  GetTotalMemory(s.totalPhysical, s.totalVirtual);
  s.traceStart = Now();
}

void StartTimer() {
  State& s = S();
  if (s.timerStart != 0) s.timers.push_back(s.timerStart);
  s.timerStart = Now();
  // A tick count of 0 would read as "no span"; one millisecond is nothing.
  if (s.timerStart == 0) s.timerStart = 1;
}

void Write(const std::string& text) {
  State& s = S();
  if (!s.enabled) return;
  const uint32_t now = Now();
  if (s.timerStart != 0) {
    WriteLine("[" + std::to_string(now - s.traceStart) + "] [" + std::to_string(now - s.timerStart) + "] " + text);
    if (!s.timers.empty()) {
      s.timerStart = s.timers.back();
      s.timers.pop_back();
    } else {
      s.timerStart = 0;
    }
  } else {
    WriteLine("[" + std::to_string(now - s.traceStart) + "] " + text);
  }
}

void StartMemoryTrace() {
  Snapshot snap{};
  if (LinesShown()) {
    GetFreeMemory(snap.physical, snap.virtualMemory);
    snap.taken = true;
  }
  S().memory.push_back(snap);
}

void StopMemoryTrace(const std::string& label) {
  State& s = S();
  if (s.memory.empty()) {
    Write("No memory size trace started");
    return;
  }
  Snapshot before = s.memory.back();
  s.memory.pop_back();
  if (!LinesShown()) {
    // The line goes nowhere, but it ends its time span all the same.
    Write("<" + label + ">");
    return;
  }
  Snapshot now{};
  GetFreeMemory(now.physical, now.virtualMemory);
  // Lines shown only since the start: nothing was taken to compare with.
  if (!before.taken) before = now;
  // Memory freed meanwhile is a negative usage, not a wrapped-round count.
  Write("<" + label + "> Memory usage (phys/virt): " + std::to_string(SignedDifference(before.physical, now.physical)) +
        " / " + std::to_string(SignedDifference(before.virtualMemory, now.virtualMemory)));
}

void WriteMemoryStatus(const std::string& label) {
  Write("<" + label + "> " + (LinesShown() ? GetAvailableMemoryText() : std::string()));
}

void WriteTotalMemory() {
  State& s = S();
  Write("Total Memory (phys/virt): " + std::to_string(s.totalPhysical) + " / " + std::to_string(s.totalVirtual));
}

void Reset() { S() = State(); }

}  // namespace Trace

std::string GetAvailableMemoryText() {
  uint64_t p = 0, v = 0;
  GetFreeMemory(p, v);
  const State& s = S();
  return "Available Memory (phys/virt): " + std::to_string(p) + " / " + std::to_string(v) + " - (" +
         std::to_string(Percent(p, s.totalPhysical)) + "% / " + std::to_string(Percent(v, s.totalVirtual)) + "%)";
}

}  // namespace Utility
}  // namespace KPN
