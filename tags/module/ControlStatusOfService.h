#pragma once
// The control/status service as the tag services hold it: the service
// itself, and the aggregate that combines the communications' connection
// states for the process's connection status.
#include "tags/cs/ServiceAbs.h"
#include "tags/module/ControlStatusAbs.h"

#include <boost/shared_ptr.hpp>

namespace Tag {

class Services;

class ControlStatusOfService : public ControlStatusAbs {
public:
    explicit ControlStatusOfService(const boost::shared_ptr<CS::ServiceAbs>& service) : service_(service) {}

    void OnConnectionStatusChanged(std::uint8_t) override {}
    void ResetModifierReferences() override
    {
        if (service_)
            service_->ResetModifierReferences();
    }
    std::unique_ptr<StatusAggregateAbs> CreateStatusAggregate() override;

    const boost::shared_ptr<CS::ServiceAbs>& GetService() const { return service_; }

private:
    boost::shared_ptr<CS::ServiceAbs> service_;
};

// The control/status service of these tag services; null where there is none.
CS::ServiceAbs* ControlStatusServiceOf(const Services* services);

}  // namespace Tag
