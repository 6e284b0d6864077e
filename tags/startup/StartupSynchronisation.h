#pragma once
// The start-up synchronisation thread: reads the tags marked "read once" of
// every communication (in chunks, on the GUI thread through the work queue)
// and fills the gateway slaves of every communication from their masters,
// retrying what failed with a growing interval until everything is done or
// it is stopped. When a communication is done with both jobs its
// synchronised flag is set.

#include "platform/comm/kq/CommunicationProxy.h"
#include "platform/comm/kq/Core/DataList.h"
#include "tags/comm/CommunicationAccess.h"

#include <boost/function.hpp>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace KPN {
namespace DeSer {
namespace Tag {
namespace detail {

struct ReadOnceEntry {
  kq::CommunicationProxyWeak proxy;
  kq::Core::DataList tags;
  bool done = false;
};

class StartupSynchronisation {
 public:
  static constexpr std::size_t ChunkSize = 100;

  struct Timing {
    unsigned firstRetryMs = 100;
    unsigned maxRetryMs = 10000;
    // Longest wait for one read or slave completion.
    unsigned completionTimeoutMs = 30000;
  };
  // markSynced (i) is called on the start-up thread once communication i
  // is done.
  StartupSynchronisation(std::vector<ReadOnceEntry> reads, ::Tag::CommunicationAccess::SyncSlot* slots,
                         std::function<void(unsigned)> markSynced, Timing timing);
  StartupSynchronisation(std::vector<ReadOnceEntry> reads, ::Tag::CommunicationAccess::SyncSlot* slots,
                         std::function<void(unsigned)> markSynced);
  // Stops and joins the thread.
  ~StartupSynchronisation();

  void Start();
  // Wakes the thread at once; it starts nothing more and sets no flag.
  // Returns when the thread has ended.
  void Stop();
  bool IsFinished() const;
  // Number of passes run so far.
  unsigned GetPassCount() const;

 private:
  struct Shared;

  void Run();
  // True when every communication is done.
  bool Pass();
  bool Read(ReadOnceEntry& entry);
  bool ReadChunk(const kq::CommunicationProxyWeak& proxy, const kq::Core::DataList& chunk);
  bool SyncSlaves(unsigned index);
  bool Stopping() const;

  std::vector<ReadOnceEntry> m_reads;
  std::vector<bool> m_slavesDone;
  std::vector<bool> m_flagged;
  ::Tag::CommunicationAccess::SyncSlot* m_slots;
  std::function<void(unsigned)> m_markSynced;
  Timing m_timing;
  std::shared_ptr<Shared> m_shared;
  std::thread m_thread;
};

}  // namespace detail
}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
