/*
 * Refreshes the slave tags of one slot in two stages: reads from the master communications run in
 * parallel, and only when all of them succeed does a single write go to the slave communication.
 * StartSlaveSync copies the slot's lists and the proxies into a Job under a process-wide mutex,
 * then hands it to a detached thread, which works without the slots. The outcome is reported
 * through the completion.
 */
#include "tags/startup/SlaveSyncer.h"

#include "tags/startup/CompletionCounter.h"
#include "platform/comm/kq/Manager.h"
#include "utility/Log.h"

#include <array>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace Tag {

namespace {

std::atomic<unsigned> completionTimeoutMs{30000};

// Two synchronisations of one slot (start-up thread and special function)
// must not refresh its proxies at the same time.
std::mutex& SlotMutex() {
  static std::mutex mutex;
  return mutex;
}

struct Job {
  kq::CommunicationProxy slave;
  std::array<kq::CommunicationProxy, CommunicationAccess::SyncSlotCount> masters;
  std::array<kq::Core::DataList, CommunicationAccess::SyncSlotCount> lists;
  boost::function<void(bool)> completion;
};

bool Run(const Job& job) {
  auto counter = CompletionCounter::Make();
  for (unsigned m = 0; m < CommunicationAccess::SyncSlotCount; ++m) {
    const kq::CommunicationProxy& master = job.masters[m];
    if (!master || !master.isCommunicationEnabled() || job.lists[m].empty()) {
      continue;
    }
    // Notifier() counts the request before it is issued, so an early completion is not missed.
    // Refused() takes that count back but leaves the run failed: with three masters and one
    // refusal, the wait covers two completions and still returns false.
    if (!master.PriorityReadAsync(job.lists[m], counter->Notifier())) {
      counter->Refused();
    }
  }
  if (!counter->WaitAll(completionTimeoutMs.load())) {
    return false;
  }
  if (!job.slave) {
    return false;
  }
  kq::Core::DataList all;
  for (const auto& list : job.lists) {
    all.insert(all.end(), list.begin(), list.end());
  }
  return job.slave.PriorityWriteSync(all);
}

}  // namespace

void SetSlaveSyncCompletionTimeout(unsigned milliseconds) { completionTimeoutMs.store(milliseconds); }

bool StartSlaveSync(CommunicationAccess::SyncSlot* slots, std::uint8_t index,
                    const boost::function<void(bool)>& completion) {
  if (index >= CommunicationAccess::SyncSlotCount) {
    throw std::out_of_range("array<>: index out of range");
  }
  CommunicationAccess::SyncSlot& slot = slots[index];
  Job job;
  job.completion = completion;
  {
    std::lock_guard<std::mutex> lock(SlotMutex());
    bool any = false;
    for (unsigned m = 0; m < CommunicationAccess::SyncSlotCount; ++m) {
      any = any || !slot.readers[m].data.empty();
      job.lists[m] = slot.readers[m].data;
    }
    // A negative communicationIndex falls back to the slot's own index: slot 3 with -1 writes to
    // communication 3, with 5 to communication 5.
    const int slaveNumber = slot.communicationIndex >= 0 ? slot.communicationIndex : index;
    kq::detail::Manager& manager = kq::Manager::Instance();
    job.slave = manager.GetCommunication(slaveNumber);
    // A disabled slave counts as success. A missing one with tags to copy goes on to the worker,
    // where Run returns false.
    if (!any || (job.slave && !job.slave.isCommunicationEnabled())) {
      completion(true);
      return true;
    }
    for (unsigned m = 0; m < CommunicationAccess::SyncSlotCount; ++m) {
      job.masters[m] = manager.GetCommunication(static_cast<int>(m));
    }
  }
  std::thread([job]() {
    bool ok = false;
    try {
      ok = Run(job);
    } catch (const std::exception& e) {
      KPN_LOG(kq::Logger::Log::Error, "tag") << "slave synchronisation failed: " << e.what() << "\n";
    } catch (...) {
      KPN_LOG(kq::Logger::Log::Error, "tag") << "slave synchronisation failed\n";
    }
    // An exception leaving a thread function would terminate the process.
    try {
      job.completion(ok);
    } catch (...) {
    }
  }).detach();
  // True means started or already completed, not that the values were written.
  return true;
}

}  // namespace Tag
