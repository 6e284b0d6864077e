/*
 * Runs passes over the communications on one thread until each has its tags read and its slaves
 * filled, or a stop ends it. A pass skips work that earlier passes finished, and Run waits between
 * passes with a growing interval. Both jobs turn asynchronous requests into a bounded wait: they
 * publish a CompletionCounter in Shared, so that Stop can cancel it, and clear it afterwards. The
 * mutex in Shared guards the stop flag and this counter; once started, the per-communication lists
 * are touched by the thread alone.
 */
#include "tags/startup/StartupSynchronisation.h"

#include "tags/startup/CompletionCounter.h"
#include "tags/startup/SlaveSyncer.h"
#include "utility/Log.h"
#include "utility/WorkQueue.h"

#include <algorithm>
#include <stdexcept>

namespace KPN {
namespace DeSer {
namespace Tag {
namespace detail {

// Held by shared_ptr because work posted to the GUI thread may run after the synchronisation
// object is gone; such work keeps only a weak reference.
struct StartupSynchronisation::Shared {
  mutable std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
  bool finished = false;
  unsigned passes = 0;
  // The wait in progress, cancelled by Stop.
  std::shared_ptr<::Tag::CompletionCounter> current;
};

StartupSynchronisation::StartupSynchronisation(std::vector<ReadOnceEntry> reads,
                                               ::Tag::CommunicationAccess::SyncSlot* slots,
                                               std::function<void(unsigned)> markSynced, Timing timing)
    : m_reads(std::move(reads)),
      m_slavesDone(m_reads.size(), false),
      m_flagged(m_reads.size(), false),
      m_slots(slots),
      m_markSynced(std::move(markSynced)),
      m_timing(timing),
      m_shared(std::make_shared<Shared>()) {}

StartupSynchronisation::StartupSynchronisation(std::vector<ReadOnceEntry> reads,
                                               ::Tag::CommunicationAccess::SyncSlot* slots,
                                               std::function<void(unsigned)> markSynced)
    : StartupSynchronisation(std::move(reads), slots, std::move(markSynced), Timing()) {}

StartupSynchronisation::~StartupSynchronisation() { Stop(); }

void StartupSynchronisation::Start() {
  m_thread = std::thread([this] { Run(); });
}

void StartupSynchronisation::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->stop = true;
    // Waking the condition variable is not enough: the thread may be blocked in WaitAll on this
    // counter instead.
    if (m_shared->current) {
      m_shared->current->Cancel();
    }
    m_shared->wake.notify_all();
  }
  // A thread cannot join itself, so a call from inside markSynced only requests the stop.
  if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) {
    m_thread.join();
  }
}

bool StartupSynchronisation::IsFinished() const {
  std::lock_guard<std::mutex> lock(m_shared->mutex);
  return m_shared->finished;
}

unsigned StartupSynchronisation::GetPassCount() const {
  std::lock_guard<std::mutex> lock(m_shared->mutex);
  return m_shared->passes;
}

bool StartupSynchronisation::Stopping() const {
  std::lock_guard<std::mutex> lock(m_shared->mutex);
  return m_shared->stop;
}

void StartupSynchronisation::Run() {
  // Nothing may leave this thread: a failure ends the synchronisation.
  try {
    unsigned interval = 0;
    bool done = Pass();
    while (!done) {
      // With the default timing the waits are 100, 1000, 10000 and then again 10000 ms; the first
      // wait is not capped by maxRetryMs.
      interval = interval == 0 ? m_timing.firstRetryMs : std::min(interval * 10, m_timing.maxRetryMs);
      std::unique_lock<std::mutex> lock(m_shared->mutex);
      if (m_shared->wake.wait_for(lock, std::chrono::milliseconds(interval), [this] { return m_shared->stop; })) {
        break;
      }
      // Pass locks the same mutex, which is not recursive.
      lock.unlock();
      done = Pass();
    }
  } catch (const std::exception& e) {
    KPN_LOG(kq::Logger::Log::Error, "tag") << "start-up synchronisation ended: " << e.what() << "\n";
  } catch (...) {
    KPN_LOG(kq::Logger::Log::Error, "tag") << "start-up synchronisation ended\n";
  }
  std::lock_guard<std::mutex> lock(m_shared->mutex);
  m_shared->finished = true;
}

bool StartupSynchronisation::Pass() {
  {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    ++m_shared->passes;
  }
  std::size_t count = 0;
  for (std::size_t i = 0; i < m_reads.size(); ++i) {
    // Communications skipped after a stop are not counted, so Pass returns false and Run's next
    // wait ends at once on the stop flag.
    if (Stopping()) {
      continue;
    }
    const bool read = m_reads[i].done || Read(m_reads[i]);
    if (!read) {
      continue;
    }
    if (!m_slavesDone[i]) {
      m_slavesDone[i] = SyncSlaves(static_cast<unsigned>(i));
    }
    if (!m_slavesDone[i]) {
      continue;
    }
    ++count;
    // Later passes visit finished communications again to count them; this guard keeps markSynced
    // to one call for each.
    if (!m_flagged[i] && !Stopping()) {
      m_flagged[i] = true;
      if (m_markSynced) {
        m_markSynced(static_cast<unsigned>(i));
      }
    }
  }
  return count == m_reads.size();
}

bool StartupSynchronisation::Read(ReadOnceEntry& entry) {
  const kq::CommunicationProxy proxy = entry.proxy.Lock();
  // A missing or disabled communication is settled for good here: its tags are not read if it is
  // enabled later.
  if (!proxy || entry.tags.empty() || !proxy.isCommunicationEnabled()) {
    entry.done = true;
    return true;
  }
  std::size_t cursor = 0;
  // Each success shortens the list and each failure moves the cursor on, so the loop ends. With
  // 250 tags, if 0-99 fail and 100-199 succeed, 150 remain and 0-99 are tried again; if they fail
  // once more, the last 50 still get their turn.
  while (cursor < entry.tags.size()) {
    if (Stopping()) {
      return false;
    }
    const std::size_t end = std::min(entry.tags.size(), cursor + ChunkSize);
    const kq::Core::DataList chunk(entry.tags.begin() + cursor, entry.tags.begin() + end);
    if (ReadChunk(entry.proxy, chunk)) {
      entry.tags.erase(entry.tags.begin() + cursor, entry.tags.begin() + end);
      // A chunk that failed earlier in this pass is tried once more.
      cursor = 0;
    } else {
      cursor = end;
    }
  }
  entry.done = entry.tags.empty();
  return entry.done;
}

bool StartupSynchronisation::ReadChunk(const kq::CommunicationProxyWeak& proxy, const kq::Core::DataList& chunk) {
  auto counter = ::Tag::CompletionCounter::Make();
  {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    // Checking the flag and publishing the counter under one lock leaves no gap: either the stop
    // is seen here or Stop finds the counter to cancel.
    if (m_shared->stop) {
      return false;
    }
    m_shared->current = counter;
  }
  // Taken before posting, so that one completion is already expected; with none expected, WaitAll
  // would return true at once.
  auto notifier = counter->Notifier();
  std::weak_ptr<Shared> shared = m_shared;
  // The communication is called from the GUI thread only.
  KPN::Utility::WorkQueue::Instance().Post([proxy, chunk, counter, notifier, shared]() {
    const kq::CommunicationProxy communication = proxy.Lock();
    if (!communication) {
      // The communication vanished: the whole synchronisation ends.
      if (auto s = shared.lock()) {
        std::lock_guard<std::mutex> lock(s->mutex);
        s->stop = true;
        s->wake.notify_all();
      }
      counter->Cancel();
      return;
    }
    if (!communication.PriorityReadAsync(chunk, notifier)) {
      // Reports the refusal as a failed completion, which ends the wait without running into the
      // timeout.
      notifier(false);
    }
  });
  const bool ok = counter->WaitAll(m_timing.completionTimeoutMs);
  std::lock_guard<std::mutex> lock(m_shared->mutex);
  m_shared->current.reset();
  return ok && !m_shared->stop;
}

bool StartupSynchronisation::SyncSlaves(unsigned index) {
  if (Stopping()) {
    return false;
  }
  if (m_slots == nullptr || index >= ::Tag::CommunicationAccess::SyncSlotCount) {
    // Slaves are only distributed to the eight slots.
    return true;
  }
  auto counter = ::Tag::CompletionCounter::Make();
  {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->current = counter;
  }
  ::Tag::StartSlaveSync(m_slots, static_cast<std::uint8_t>(index), counter->Notifier());
  // The completion may already have run inside StartSlaveSync; the counter remembers it and the
  // wait then returns at once.
  const bool ok = counter->WaitAll(m_timing.completionTimeoutMs);
  std::lock_guard<std::mutex> lock(m_shared->mutex);
  m_shared->current.reset();
  return ok && !m_shared->stop;
}

}  // namespace detail
}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
