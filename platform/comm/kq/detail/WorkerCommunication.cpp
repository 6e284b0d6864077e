#include "platform/comm/kq/detail/WorkerCommunication.h"

#include "platform/comm/DataModel/StoreWatch.h"
#include "platform/comm/kq/Error/MessageAbs.h"
#include "platform/wince/WakeBatch.h"

#include <condition_variable>
#include <memory>
#include <unordered_map>

namespace kq {
namespace detail {

using Simulation::PlcValue;

namespace {

// Reports, on the error observers, of one synchronous request may take at
// most this long to be delivered before the request returns anyway.
const unsigned kDeliveryBoundMs = 2000;

// One synchronous request between the caller and the worker.
struct SyncState {
  enum Phase { Pending, Delivering, Done, Cancelled };
  std::mutex mutex;
  std::condition_variable signal;
  Phase phase = Pending;
  bool result = false;

  void Finish(bool ok) {
    std::lock_guard<std::mutex> lock(mutex);
    phase = Done;
    result = ok;
    signal.notify_all();
  }
};

// Marks the listed objects as written from the moment a write is asked
// for until it has ended, failed or been dropped: a read begun before that
// end answers with what the PLC held before the write and must not replace
// the runtime's datum (nor, while the write waits in the queue, what it
// will send).
void BeginWrite(const Core::DataList& data) {
  for (DataModel::DataAbs* d : data) {
    if (d) d->BeginWrite();
  }
}

void EndWrite(const Core::DataList& data) {
  for (DataModel::DataAbs* d : data) {
    if (d) d->EndWrite();
  }
}

struct WriteBracket {
  explicit WriteBracket(const Core::DataList& d) : data(d) { BeginWrite(data); }
  ~WriteBracket() { EndWrite(data); }
  WriteBracket(const WriteBracket&) = delete;
  WriteBracket& operator=(const WriteBracket&) = delete;
  const Core::DataList& data;
};

}  // namespace

WorkerCommunication::WorkerCommunication(int number, unsigned syncTimeoutMs, bool writesRunHere, ErrorSinkAbs& errors)
    : m_Number(number), m_Errors(errors), m_SyncTimeoutMs(syncTimeoutMs), m_WritesRunHere(writesRunHere) {}

bool WorkerCommunication::IsStopped() const { return m_Stopped; }

bool WorkerCommunication::IsEnabled() const { return !m_Stopped && m_Enabled; }

void WorkerCommunication::Stamps(const std::vector<DataModel::DataAbs*>& targets, std::vector<std::uint32_t>& stamps) {
  stamps.clear();
  stamps.reserve(targets.size());
  for (DataModel::DataAbs* data : targets) stamps.push_back(data->GetReadStamp());
}

void WorkerCommunication::Deliver(const Transfer& transfer, std::vector<std::size_t>* dropped,
                                  std::vector<std::uint32_t>* stored) {
  // The values of one transfer reach the threads that react to them
  // together: a thread woken by the first finds them all stored.
  const WakeBatch::Scope batch;
  const DataModel::StoreWatch::DeliveryScope delivering;
  for (std::size_t k = 0; k < transfer.values.size(); ++k) {
    const Reading& reading = transfer.values[k];
    // The check and the store under one lock: a store of the runtime
    // lands either before the check (and the reading is dropped) or
    // after the store (and wins).
    std::lock_guard<DataModel::DataLock> lock(reading.data->GetLock());
    if (reading.data->IsRestrictedAccess() || !reading.data->IsReadCurrent(reading.stamp)) {
      if (dropped) dropped->push_back(k);
      if (stored) stored->push_back(kNotStored);
      continue;
    }
    Simulation::Store(*reading.data, reading.value);
    if (stored) stored->push_back(reading.data->GetReadStamp());
  }
  for (const auto& error : transfer.errors) Report(error.first, error.second);
}

void WorkerCommunication::Report(const std::string& text, std::uint32_t kind) {
  if (m_ErrorsSuspended) return;
  std::vector<DataModel::DataAbs*> counters;
  std::uint64_t count = 0;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    count = ++m_ErrorCount;
    counters = m_ErrorCountTags;
  }
  for (DataModel::DataAbs* counter : counters) Simulation::Store(*counter, PlcValue::FromUInt(count));
  m_Errors.Report(text, kind, m_Number);
}

void WorkerCommunication::UpdateStateTags() {
  std::vector<DataModel::DataAbs*> tags;
  bool state;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    tags = m_StatusTags;
    state = StateTagsValue();
  }
  for (DataModel::DataAbs* tag : tags) Simulation::Store(*tag, PlcValue::FromBool(state));
}

void WorkerCommunication::SetConnected(bool connected) {
  std::vector<boost::function<void(bool)>> callbacks;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Connected = connected;
    callbacks = m_ConnectionCallbacks;
  }
  UpdateStateTags();
  for (auto& callback : callbacks) callback(connected);
}

bool WorkerCommunication::PostCallback(const boost::function<void(bool)>& done) {
  return m_Worker.Post(
      [done] {
        if (done) done(true);
      },
      [done] {
        if (done) done(false);
      });
}

bool WorkerCommunication::AddConnectionCallback(const boost::function<void(bool)>& callback) {
  if (!callback) return false;
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_ConnectionCallbacks.push_back(callback);
  return true;
}

bool WorkerCommunication::Sync(const Core::DataList& data, bool write) {
  if (m_Stopped) return false;
  if (!write) return SyncTransfer(data, false);
  // Ends also on a time-out: a write still running then holds the
  // manager thread, so no read begins before it is done.
  WriteBracket bracket(data);
  return SyncTransfer(data, true);
}

bool WorkerCommunication::SyncTransfer(const Core::DataList& data, bool write) {
  if (m_Worker.IsWorkerThread()) {
    Transfer t = Perform(data, write);
    Deliver(t);
    return t.ok;
  }
  if (write && m_WritesRunHere) {
    // A write that never waits at the PLC: when nothing is queued
    // before it and the manager thread is idle, it runs here as that
    // thread's next job, without handing it over and back.
    bool ok = false;
    if (m_Worker.RunHereIfIdle([&] {
          Transfer t = Perform(data, true);
          Deliver(t);
          m_Errors.WaitDelivered(kDeliveryBoundMs);
          ok = t.ok;
        }))
      return ok;
  }
  // The caller waits for the worker: its thread must not wait for the
  // end of a load.
  m_Worker.LaunchNow();
  auto state = std::make_shared<SyncState>();
  Core::DataList copy(data);
  const bool posted = m_Worker.Post(
      [this, state, copy, write] {
        {
          std::lock_guard<std::mutex> lock(state->mutex);
          if (state->phase == SyncState::Cancelled) return;
        }
        Transfer t = Perform(copy, write);
        {
          std::lock_guard<std::mutex> lock(state->mutex);
          if (state->phase == SyncState::Cancelled) return;
          state->phase = SyncState::Delivering;
        }
        Deliver(t);
        m_Errors.WaitDelivered(kDeliveryBoundMs);
        state->Finish(t.ok);
      },
      [state] { state->Finish(false); });
  if (!posted) return false;
  std::unique_lock<std::mutex> lock(state->mutex);
  const bool finished = state->signal.wait_for(lock, std::chrono::milliseconds(m_SyncTimeoutMs),
                                               [&] { return state->phase == SyncState::Done; });
  if (finished) return state->result;
  if (state->phase == SyncState::Delivering) {
    // Values are being stored right now; that never blocks for long.
    state->signal.wait(lock, [&] { return state->phase == SyncState::Done; });
    return state->result;
  }
  state->phase = SyncState::Cancelled;
  lock.unlock();
  Report(Prefix() + (write ? "write" : "read") + " timed out after " + std::to_string(m_SyncTimeoutMs) + " ms",
         Error::KindTimeout);
  m_Errors.WaitDelivered(kDeliveryBoundMs);
  return false;
}

bool WorkerCommunication::Async(const Core::DataList& data, const boost::function<void(bool)>& done, bool write) {
  if (m_Stopped) return false;
  Core::DataList copy(data);
  if (write) BeginWrite(copy);
  const bool posted = m_Worker.Post(
      [this, copy, done, write] {
        Transfer t = Perform(copy, write);
        if (write) EndWrite(copy);
        Deliver(t);
        if (!t.errors.empty()) m_Errors.WaitDelivered(kDeliveryBoundMs);
        if (done) done(t.ok);
      },
      [copy, done, write] {
        if (write) EndWrite(copy);
        if (done) done(false);
      });
  if (!posted && write) EndWrite(copy);
  return posted;
}

bool WorkerCommunication::ReadSync(const Core::DataList& data) { return Sync(data, false); }
bool WorkerCommunication::WriteSync(const Core::DataList& data) { return Sync(data, true); }
bool WorkerCommunication::ReadAsync(const Core::DataList& data, const boost::function<void(bool)>& done) {
  return Async(data, done, false);
}
bool WorkerCommunication::WriteAsync(const Core::DataList& data, const boost::function<void(bool)>& done) {
  return Async(data, done, true);
}

bool WorkerCommunication::Execute(const Core::Command::Abs& command) {
  if (m_Stopped) return false;
  return RunCommand(command);
}

bool WorkerCommunication::Subscribe(const Core::DataList& add, const Core::DataList& remove,
                                    const boost::function<void(bool)>& done) {
  if (m_Stopped) return false;
  bool all = true;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The lists are the changes since the last call, without their
    // order: a tag subscribed and unsubscribed again, or the other way
    // round, is in both. Each removal cancels one addition of the same
    // object, so only the net change applies, and an object in both
    // lists as often stays as it was.
    std::unordered_map<DataModel::DataAbs*, unsigned> removals;
    for (DataModel::DataAbs* data : remove) ++removals[data];
    for (DataModel::DataAbs* data : add) {
      if (!removals.empty()) {
        auto removal = removals.find(data);
        if (removal != removals.end() && removal->second != 0) {
          --removal->second;
          continue;
        }
      }
      if (IsRegistered(data)) {
        if (m_Subscribed.insert(data).second) {
          m_SubscribedChanged = true;
          data->SetWatched(true);
        }
      } else {
        all = false;
      }
    }
    for (const auto& removal : removals) {
      if (removal.second != 0) {
        if (m_Subscribed.erase(removal.first)) {
          m_SubscribedChanged = true;
          removal.first->SetWatched(false);
        }
        Unsubscribed(removal.first);
      }
    }
  }
  // A request naming an object that is no registered tag is answered
  // false and, as any request not accepted, never completes; the
  // registered objects in it are subscribed all the same.
  const boost::function<void(bool)> completion = all ? done : boost::function<void(bool)>();
  const bool posted = m_Worker.Post(
      [this, completion] {
        RefreshSubscriptions();
        if (completion) completion(true);
      },
      [completion] {
        if (completion) completion(false);
      });
  return posted && all;
}

}  // namespace detail
}  // namespace kq
