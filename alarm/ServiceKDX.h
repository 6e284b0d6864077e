// The alarm service of the runtime process: watches the alarm tags, turns
// each change into an entry, appends entries (its own and those of web
// processes) and tells the web processes after every change.
#pragma once

#include "alarm/RpcKDXAbs.h"
#include "alarm/ServiceAbs.h"
#include "tags/store/UpdateObserver.h"

#include <chrono>
#include <unordered_map>
#include <vector>

class BitValue;

namespace Alarm {

class ServiceKDX : public ServiceAbs, public UpdateObserver {
 public:
  // How long changes that come while a burst is being stored join it.
  static constexpr std::chrono::milliseconds JoiningTime{20};

  ServiceKDX(const boost::shared_ptr<ServiceBackend>& backend, const boost::shared_ptr<AlarmTextService>& texts,
             const boost::shared_ptr<RpcKDXAbs>& rpc);
  ~ServiceKDX() override;

  int AppendEntry(const Alarm& entry) override;
  void AcknowledgeAll(bool onlySelected) override;
  void Acknowledge(const Alarm& entry) override;
  void UpdateIndicators() override;
  void ClearAllHistory() override;
  void Start() override;
  bool ClearHistory(const std::vector<std::uint8_t>& numberMask) override;
  bool LoadHistory(bool keepUnstored) override;
  void ClearSysHistory() override;

  // An alarm tag changed (GUI thread).
  void OnTagChanged(DataModel::DataAbs* data) override;
  // An alarm tag's data changed (any thread): the changes that come before
  // the GUI thread takes them are handed over together, in their order.
  void OnValueChanged(DataModel::DataAbs* data) override;

  // The changes not yet taken; shared with the reporting threads.
  struct Changes;

 private:
  // Told on a reporting thread when its batch ends.
  static void BatchEnded(void* target);
  // Posts the GUI thread's item that takes the pending changes.
  void PostDelivery(bool atOnce);
  // GUI thread: storing is over; pending changes get an item.
  void EndStoring();
  void SendContainer();
  // GUI thread: delivers the changes handed over so far.
  void DeliverChanges();
  // Takes the changes handed over so far; false when there are none.
  // While a reporting thread's batch is still open and few are pending,
  // waits for more or for its end, until `waitUntil`.
  bool TakeChanges(std::chrono::steady_clock::time_point waitUntil);
  // The alarm tag whose data object it is; null when it is none.
  BitValue* DefinitionOf(DataModel::DataAbs* data) const;
  // An entry of the tag's change at `now` (the panel clock's seconds).
  void AppendChange(BitValue& definition, std::uint32_t now);

  boost::shared_ptr<ServiceBackend> m_backend;
  boost::shared_ptr<RpcKDXAbs> m_rpc;
  bool m_started;
  // Shared with the work items posted for it; they find the service gone
  // through the liveness token.
  boost::shared_ptr<Changes> m_changes;
  boost::shared_ptr<ServiceKDX*> m_alive;
  // The alarm tags by their data objects, made at the start: a change
  // names only its data object.
  std::unordered_map<const DataModel::DataAbs*, BitValue*> m_definitions;
  // The changes being delivered; kept to lend its memory to the next burst.
  std::vector<DataModel::DataAbs*> m_delivering;
  std::vector<BitValue*> m_deliveringDefinitions;
};

}  // namespace Alarm
