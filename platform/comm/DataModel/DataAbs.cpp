#include "platform/comm/DataModel/DataAbs.h"

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <mutex>

namespace DataModel {

DataAbs::DataAbs() : m_Restricted(0) {}

DataAbs::~DataAbs() {
  if (detail::t_openStoreHolds != 0) ForgetHold();
  if (!m_Observers) return;
  for (const Entry& entry : *m_Observers) {
    if (entry.owned) delete entry.observer;
  }
}

void DataAbs::AddObserver(ObserverAbs* observer) {
  if (!observer) return;
  std::lock_guard<DataLock> lock(m_Lock);
  Observers().push_back(Entry{observer, false});
}

void DataAbs::AddObserver(std::unique_ptr<ObserverAbs> observer) {
  if (!observer) return;
  std::lock_guard<DataLock> lock(m_Lock);
  Observers().push_back(Entry{observer.get(), true});
  observer.release();
}

void DataAbs::RemoveObserver(ObserverAbs* observer) {
  if (!observer) return;
  std::vector<ObserverAbs*> doomed;
  {
    std::lock_guard<DataLock> lock(m_Lock);
    if (!m_Observers) return;
    std::vector<Entry>& observers = *m_Observers;
    auto end = std::remove_if(observers.begin(), observers.end(), [&](const Entry& entry) {
      if (entry.observer != observer) return false;
      if (entry.owned) doomed.push_back(entry.observer);
      return true;
    });
    observers.erase(end, observers.end());
  }
  // An observer added twice as owned is still one object.
  std::sort(doomed.begin(), doomed.end());
  doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
  for (ObserverAbs* owned : doomed) delete owned;
}

std::size_t DataAbs::GetObserverCount() const {
  std::lock_guard<DataLock> lock(m_Lock);
  return m_Observers ? m_Observers->size() : 0;
}

void DataAbs::Notify(void (ObserverAbs::*operation)(DataAbs*)) {
  std::lock_guard<DataLock> lock(m_Lock);
  // An observer may remove itself (or others) from inside a notification;
  // walk a snapshot and skip entries that are gone by then.
  if (!m_Observers || m_Observers->empty()) return;
  // Most data objects have one observer: nothing can come after it, so
  // there is nothing to snapshot.
  if (m_Observers->size() == 1) {
    ObserverAbs* const only = m_Observers->front().observer;
    (only->*operation)(this);
    return;
  }
  // A few observers fit the snapshot without a heap allocation; this runs
  // for every change of every observed value.
  const boost::container::small_vector<Entry, 8> snapshot(m_Observers->begin(), m_Observers->end());
  for (const Entry& entry : snapshot) {
    bool present = std::any_of(m_Observers->begin(), m_Observers->end(),
                               [&](const Entry& e) { return e.observer == entry.observer; });
    if (present) (entry.observer->*operation)(this);
  }
}

std::vector<DataAbs::Entry>& DataAbs::Observers() {
  if (!m_Observers) m_Observers.reset(new std::vector<Entry>);
  return *m_Observers;
}

void DataAbs::NotifyValueChanged() { Notify(&ObserverAbs::OnValueChanged); }
void DataAbs::NotifyValueChangedLocked() { Notify(&ObserverAbs::OnValueChanged); }
void DataAbs::NotifyBeginUpdate() { Notify(&ObserverAbs::OnBeginUpdate); }
void DataAbs::NotifyEndUpdate() { Notify(&ObserverAbs::OnEndUpdate); }

bool DataAbs::SetRestrictedAccess(bool restricted) {
  // Only the flag bit changes: the write counts beside it stay.
  const std::uint32_t previous =
      restricted ? m_Restricted.fetch_or(RestrictedBit) : m_Restricted.fetch_and(~RestrictedBit);
  if (!restricted && (previous & (DeferredBit | RestrictedBit | WriteMask)) == (DeferredBit | RestrictedBit))
    TakeDeferred();
  // A communication that held back a reading of a watched object takes it
  // now: the one that rests while nothing changes is told.
  if (!restricted && (previous & (RestrictedBit | WatchedBit)) == (RestrictedBit | WatchedBit)) Released();
  return ((previous & RestrictedBit) != 0) != restricted;
}

bool DataAbs::DeferWhileBusy() {
  std::uint32_t now = m_Restricted.load();
  do {
    if ((now & (RestrictedBit | WriteMask)) == 0) return false;
  } while (!m_Restricted.compare_exchange_weak(now, now | DeferredBit));
  return true;
}

namespace {

std::mutex& HandlerLock() {
  static std::mutex lock;
  return lock;
}

std::function<void(DataAbs&)>& Handler() {
  static std::function<void(DataAbs&)> handler;
  return handler;
}

}  // namespace

void SetDeferredValueHandler(std::function<void(DataAbs&)> handler) {
  std::lock_guard<std::mutex> lock(HandlerLock());
  Handler().swap(handler);
}

void DataAbs::TakeDeferred() {
  if ((m_Restricted.fetch_and(~DeferredBit) & DeferredBit) == 0) return;
  // A copy, so that the handler may run while another thread replaces it.
  std::function<void(DataAbs&)> handler;
  {
    std::lock_guard<std::mutex> lock(HandlerLock());
    handler = Handler();
  }
  if (handler) handler(*this);
}

}  // namespace DataModel
