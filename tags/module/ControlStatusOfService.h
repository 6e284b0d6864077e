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
  explicit ControlStatusOfService(const boost::shared_ptr<CS::ServiceAbs>& service) : m_service(service) {}

  void OnConnectionStatusChanged(std::uint8_t) override {}
  void ResetModifierReferences() override {
    if (m_service) m_service->ResetModifierReferences();
  }
  std::unique_ptr<StatusAggregateAbs> CreateStatusAggregate() override;

  const boost::shared_ptr<CS::ServiceAbs>& GetService() const { return m_service; }

 private:
  boost::shared_ptr<CS::ServiceAbs> m_service;
};

// The control/status service of these tag services; null where there is none.
CS::ServiceAbs* ControlStatusServiceOf(const Services* services);

}  // namespace Tag
