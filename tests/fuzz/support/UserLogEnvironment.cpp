/*
 * Takes a LogWriter from start to empty queue within one call, so the records are out of its queue
 * before the writer is destroyed.
 */
#include "tests/fuzz/support/UserLogEnvironment.h"

#include "userlog/FilenamePrefixCreator.h"
#include "userlog/LogWriter.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace FuzzSupport {

void WriteLogRecords(UL::EnvironmentAbs& environment, const std::vector<std::string>& texts) {
  UL::LogWriter writer(environment);
  writer.Start();
  writer.Configure("log", UL::FilenamePrefixCreatorDefault("line4"));
  writer.SetActive(true);
  for (const std::string& text : texts) writer.Add("anna", UL::KindInfo, text);
  writer.RequestFlush();
  // The flush runs on the writer's thread; one that never ends is a finding.
  const auto start = std::chrono::steady_clock::now();
  // Both conditions count: a flush can end while records are still pending, and the loop then
  // requests another.
  while (writer.IsFlushPending() || writer.PendingCount() != 0) {
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) std::abort();
    if (!writer.IsFlushPending()) writer.RequestFlush();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

}  // namespace FuzzSupport
