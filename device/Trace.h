// The start-up and performance trace: time-stamped lines on the log channel
// "Trace", nested time spans, and the panel's memory (totals, what is
// available, and what a section of work consumed).
#pragma once

#include <string>

namespace KPN {
namespace Utility {
namespace Trace {

void Init();
void StartTimer();
void Write(const std::string& text);
void StartMemoryTrace();
void StopMemoryTrace(const std::string& label);
void WriteMemoryStatus(const std::string& label);
void WriteTotalMemory();
// For tests: forgets everything, as at process start.
void Reset();

}  // namespace Trace

std::string GetAvailableMemoryText();

}  // namespace Utility
}  // namespace KPN
