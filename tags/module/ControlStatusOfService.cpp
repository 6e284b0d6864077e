#include "tags/module/ControlStatusOfService.h"
#include "tags/module/Services.h"

#include "tags/status/ConnectionStatusAggregator.h"

namespace Tag {

std::unique_ptr<StatusAggregateAbs> ControlStatusOfService::CreateStatusAggregate() {
  return std::unique_ptr<StatusAggregateAbs>(new detail::ConnectionStatusAggregator);
}

CS::ServiceAbs* ControlStatusServiceOf(const Services* services) {
  const boost::shared_ptr<ControlStatusOfService> status =
      services ? boost::dynamic_pointer_cast<ControlStatusOfService>(services->GetControlStatusService())
               : boost::shared_ptr<ControlStatusOfService>();
  return status ? status->GetService().get() : nullptr;
}

}  // namespace Tag
