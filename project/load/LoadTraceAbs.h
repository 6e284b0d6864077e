#pragma once
// The start-up trace that the project load writes while the runtime's
// diagnostics trace is on: nested time spans and memory figures around its
// steps. The application hands in the device's trace; without one the load
// writes nothing.

#include <string>

namespace KPN {
namespace DeSer {

class LoadTraceAbs {
 public:
  virtual ~LoadTraceAbs() = default;
  // Opens a time span; the next Write closes it.
  virtual void StartTimer() = 0;
  virtual void Write(const std::string& text) = 0;
  // Remembers the free memory; StopMemoryTrace writes what was used since.
  virtual void StartMemoryTrace() = 0;
  virtual void StopMemoryTrace(const std::string& label) = 0;
  virtual void WriteMemoryStatus(const std::string& label) = 0;
};

}  // namespace DeSer
}  // namespace KPN
