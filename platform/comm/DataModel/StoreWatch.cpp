#include "platform/comm/DataModel/StoreWatch.h"

#include <atomic>
#include <mutex>

namespace DataModel {

namespace detail {
thread_local bool t_delivering = false;
}  // namespace detail

namespace {

struct WatchJournal {
  std::mutex mutex;
  std::vector<DataAbs*> entries;
  // Read without the lock: a cycle with nothing journaled takes none.
  std::atomic<bool> any{false};
};

WatchJournal& TheJournal() {
  static WatchJournal journal;
  return journal;
}

}  // namespace

void DataAbs::Journal() {
  if ((m_Restricted.fetch_or(JournaledBit) & JournaledBit) == 0) StoreWatch::Add(this);
}

void StoreWatch::Add(DataAbs* data) {
  WatchJournal& journal = TheJournal();
  std::lock_guard<std::mutex> lock(journal.mutex);
  journal.entries.push_back(data);
  journal.any = true;
}

void StoreWatch::Take(const std::function<bool(const DataAbs*)>& mine, std::vector<DataAbs*>& taken) {
  WatchJournal& journal = TheJournal();
  if (!journal.any.load()) return;
  std::lock_guard<std::mutex> lock(journal.mutex);
  std::size_t kept = 0;
  for (DataAbs* data : journal.entries) {
    if (mine(data)) {
      // Cleared before the cycle reads it: a store from now on is
      // journaled again.
      data->m_Restricted.fetch_and(~DataAbs::JournaledBit);
      taken.push_back(data);
    } else {
      journal.entries[kept++] = data;
    }
  }
  journal.entries.resize(kept);
  journal.any = kept != 0;
}

}  // namespace DataModel
