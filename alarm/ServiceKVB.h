// The alarm service of a web process: a copy of the runtime's entry list
// that changes only by the runtime's pushes; every change is a request to
// the runtime process.
#pragma once

#include "alarm/RpcKVB.h"
#include "alarm/ServiceAbs.h"

namespace Alarm {

class ServiceKVB : public ServiceAbs {
 public:
  ServiceKVB(const boost::shared_ptr<ServiceBackend>& backend, const boost::shared_ptr<AlarmTextService>& texts,
             const boost::shared_ptr<RpcKVB>& rpc);
  ~ServiceKVB() override;

  int AppendEntry(const Alarm& entry) override;
  void AcknowledgeAll(bool onlySelected) override;
  void Acknowledge(const Alarm& entry) override;
  void UpdateIndicators() override;
  void ClearAllHistory() override;
  // GettingHistoryFailed when the runtime does not answer.
  void Start() override;
  bool ClearHistory(const std::vector<std::uint8_t>& numberMask) override;
  bool LoadHistory(bool keepUnstored) override;
  void ClearSysHistory() override;

 private:
  boost::shared_ptr<ServiceBackend> m_backend;
  boost::shared_ptr<RpcKVB> m_rpc;
};

}  // namespace Alarm
