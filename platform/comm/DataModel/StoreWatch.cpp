#include "platform/comm/DataModel/StoreWatch.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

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

struct Listeners {
  std::mutex mutex;
  std::vector<std::pair<std::size_t, std::function<void()>>> entries;
  std::size_t last = 0;
  // Read without the lock: a store with nobody listening takes none.
  std::atomic<bool> any{false};
};

// Never destroyed: a communication may stop after the statics are gone.
Listeners& TheListeners() {
  static Listeners* listeners = new Listeners;
  return *listeners;
}

}  // namespace

void DataAbs::Journal() {
  if ((m_Restricted.fetch_or(JournaledBit) & JournaledBit) == 0) StoreWatch::Add(this);
}

void DataAbs::Released() { StoreWatch::Tell(); }

void StoreWatch::Add(DataAbs* data) {
  WatchJournal& journal = TheJournal();
  {
    std::lock_guard<std::mutex> lock(journal.mutex);
    journal.entries.push_back(data);
    journal.any = true;
  }
  Tell();
}

void StoreWatch::Tell() {
  Listeners& listeners = TheListeners();
  if (!listeners.any.load()) return;
  std::lock_guard<std::mutex> lock(listeners.mutex);
  for (const auto& entry : listeners.entries) entry.second();
}

std::size_t StoreWatch::AddListener(std::function<void()> listener) {
  Listeners& listeners = TheListeners();
  std::lock_guard<std::mutex> lock(listeners.mutex);
  listeners.entries.emplace_back(++listeners.last, std::move(listener));
  listeners.any = true;
  return listeners.last;
}

void StoreWatch::RemoveListener(std::size_t id) {
  Listeners& listeners = TheListeners();
  std::lock_guard<std::mutex> lock(listeners.mutex);
  auto& entries = listeners.entries;
  entries.erase(std::remove_if(entries.begin(), entries.end(), [id](const auto& entry) { return entry.first == id; }),
                entries.end());
  listeners.any = !entries.empty();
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
