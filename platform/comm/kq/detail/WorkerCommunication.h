// What every driver that talks to its PLC on one manager thread shares:
// the worker, the synchronous transfer bounded by SyncTimeout, the
// asynchronous transfer with its write bracket, the delivery of values and
// error reports, the subscription bookkeeping and the state and error count
// tags. A driver supplies the transfer itself, its commands and its polling.
#pragma once

#include "platform/comm/kq/Simulation/PlcValue.h"
#include "platform/comm/kq/detail/CommunicationAbs.h"
#include "platform/comm/kq/detail/Worker.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kq {
namespace detail {

class WorkerCommunication : public CommunicationAbs {
 public:
  ~WorkerCommunication() override = default;

  bool ReadSync(const Core::DataList& data) override;
  bool WriteSync(const Core::DataList& data) override;
  bool ReadAsync(const Core::DataList& data, const boost::function<void(bool)>& done) override;
  bool WriteAsync(const Core::DataList& data, const boost::function<void(bool)>& done) override;
  bool Execute(const Core::Command::Abs& command) override;
  bool Subscribe(const Core::DataList& add, const Core::DataList& remove,
                 const boost::function<void(bool)>& done) override;
  bool IsEnabled() const override;
  bool IsStopped() const override;

 protected:
  // `writesRunHere`: a write never waits at the PLC, so a synchronous one
  // may run on its caller's thread when the manager thread is idle.
  WorkerCommunication(int number, unsigned syncTimeoutMs, bool writesRunHere, ErrorSinkAbs& errors);

  // A value read from the PLC, with the data object's read stamp of the
  // moment the read began.
  struct Reading {
    DataModel::DataAbs* data;
    Simulation::PlcValue value;
    std::uint32_t stamp;
  };
  struct Transfer {
    std::vector<Reading> values;
    std::vector<std::pair<std::string, std::uint32_t>> errors;
    bool ok = true;
  };

  // On the worker (or a thread in its place): the whole transfer of a
  // request, the values read and the errors to report.
  virtual Transfer Perform(const Core::DataList& data, bool write) = 0;
  // Runs a command of a communication that is not stopped.
  virtual bool RunCommand(const Core::Command::Abs& command) = 0;
  // Under m_Mutex: whether the data object is a registered tag.
  virtual bool IsRegistered(DataModel::DataAbs* data) const = 0;
  // Under m_Mutex: the data object is no longer subscribed.
  virtual void Unsubscribed(DataModel::DataAbs*) {}
  // On the worker after a subscription change: brings the subscribed
  // data objects up to date.
  virtual void RefreshSubscriptions() = 0;
  // "Communication '<name>': ", which every report starts with.
  virtual std::string Prefix() const = 0;
  // Under m_Mutex: what the status tags show.
  virtual bool StateTagsValue() const { return m_Connected && m_Enabled; }

  // Stores read values (without any lock of ours) and reports errors. A
  // value is left out while its object is "being written" (a write under
  // way, a store the runtime holds until its write) and when the runtime
  // stored or wrote the object since the read began.
  // `dropped`, when given, gets the places in transfer.values of the
  // readings left out; `stored`, when given, the data object's read stamp
  // right after the store of each reading (kNotStored for one left out).
  void Deliver(const Transfer& transfer, std::vector<std::size_t>* dropped = nullptr,
               std::vector<std::uint32_t>* stored = nullptr);
  // No read stamp is odd (stamps count in steps of a power of two).
  static constexpr std::uint32_t kNotStored = 1;
  // Counts the error on the error count tags and reports it, unless
  // reports are suspended.
  void Report(const std::string& text, std::uint32_t kind);
  // On the worker: the connection's state, told to the status tags and
  // the connection callbacks.
  void SetConnected(bool connected);
  void UpdateStateTags();
  // CallbackCommand: `done` is called once on the worker after the
  // requests queued before it, with false when stopped first.
  bool PostCallback(const boost::function<void(bool)>& done);
  // ConnectionCallback: kept and called after each connection attempt;
  // false for an empty one.
  bool AddConnectionCallback(const boost::function<void(bool)>& callback);
  // The read stamps of the targets, taken before the PLC is asked.
  static void Stamps(const std::vector<DataModel::DataAbs*>& targets, std::vector<std::uint32_t>& stamps);

  const int m_Number;
  ErrorSinkAbs& m_Errors;
  Worker m_Worker;
  std::atomic<bool> m_Stopped{false};
  std::atomic<bool> m_Enabled{true};
  std::atomic<bool> m_ErrorsSuspended{false};

  mutable std::mutex m_Mutex;  // guards everything below and what the drivers say
  std::unordered_set<DataModel::DataAbs*> m_Subscribed;
  // Set when the subscriptions (or the tags they name) changed since the
  // subscription cycle last gathered them.
  bool m_SubscribedChanged = true;
  std::vector<DataModel::DataAbs*> m_StatusTags;
  std::vector<DataModel::DataAbs*> m_ErrorCountTags;
  std::vector<boost::function<void(bool)>> m_ConnectionCallbacks;
  std::uint64_t m_ErrorCount = 0;
  bool m_Connected = false;

 private:
  bool Sync(const Core::DataList& data, bool write);
  // The synchronous transfer itself; Sync brackets a write around it.
  bool SyncTransfer(const Core::DataList& data, bool write);
  bool Async(const Core::DataList& data, const boost::function<void(bool)>& done, bool write);

  const unsigned m_SyncTimeoutMs;
  const bool m_WritesRunHere;
};

}  // namespace detail
}  // namespace kq
