// The alarm service of the runtime process: watches the alarm tags, turns
// each change into an entry, appends entries (its own and those of web
// processes) and tells the web processes after every change.
#pragma once

#include "alarm/RpcKDXAbs.h"
#include "alarm/ServiceAbs.h"
#include "tags/store/UpdateObserver.h"

namespace Alarm {

class ServiceKDX : public ServiceAbs, public UpdateObserver {
public:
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

private:
    void SendContainer();

    boost::shared_ptr<ServiceBackend> backend_;
    boost::shared_ptr<RpcKDXAbs> rpc_;
    bool started_;
};

} // namespace Alarm
