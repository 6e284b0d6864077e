#include "rpc/SendScope.h"

#include "rpc/RelaxProcessor.h"

#include <algorithm>
#include <chrono>
#include <linux/membarrier.h>
#include <mutex>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Q2Q {
namespace detail {

namespace {

// Every thread's record, while the thread lives. Never destroyed, so that a
// thread ending after the static objects are gone still finds it.
struct Registry {
  std::mutex lock;
  std::vector<SendScope::Record*> records;
};

Registry& Records() {
  static Registry* registry = new Registry;
  return *registry;
}

long Membarrier(int command) { return ::syscall(SYS_membarrier, command, 0, 0); }

// Takes the thread's record out of the registry when the thread ends.
struct RecordOwner {
  SendScope::Record* record = nullptr;
  ~RecordOwner() {
    if (!record) return;
    Registry& registry = Records();
    {
      std::lock_guard<std::mutex> guard(registry.lock);
      registry.records.erase(std::find(registry.records.begin(), registry.records.end(), record));
    }
    SendScope::m_mine = nullptr;
    delete record;
  }
};

// Set once the thread's record owner is gone (the thread is ending).
thread_local bool ownerGone = false;

}  // namespace

SendScope::Record& SendScope::Register() {
  Record* record = new Record;
  {
    Registry& registry = Records();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.records.push_back(record);
  }
  if (ownerGone) {
    // A scope opened by a thread-local object's destructor after the
    // owner ended: the record stays registered for good (a few bytes).
    m_mine = record;
    return *record;
  }
  static thread_local struct Owner : RecordOwner {
    ~Owner() { ownerGone = true; }
  } owner;
  owner.record = record;
  m_mine = record;
  return *record;
}

void SendScope::Prepare() {
  static const bool ready = [] {
    const bool registered = Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0;
    m_asymmetric.store(registered);
    return registered;
  }();
  (void)ready;
}

void SendScope::WaitForScopesToEnd() {
  // Orders every other thread's mark before its load of the pointer, as
  // the caller's clearing of the pointer is before its reading of the
  // records: a thread either sees the pointer cleared or is seen inside
  // its scope.
  if (m_asymmetric.load() && Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0)
    // Registered, so this does not fail; the slower barrier for all
    // processes serves all the same.
    Membarrier(MEMBARRIER_CMD_GLOBAL);
  const Record* self = m_mine;
  Registry& registry = Records();
  // Held while waiting, so that no record is freed meanwhile; a thread
  // only takes it before its first scope, so none waited for needs it.
  std::lock_guard<std::mutex> guard(registry.lock);
  for (Record* record : registry.records) {
    if (record == self) continue;
    const unsigned long left = record->left.load(std::memory_order_acquire);
    for (unsigned round = 0;
         record->depth.load(std::memory_order_seq_cst) != 0 && record->left.load(std::memory_order_acquire) == left;
         ++round)
      BackOff(round, 64, 64, std::chrono::microseconds(50));
  }
}

}  // namespace detail
}  // namespace Q2Q
