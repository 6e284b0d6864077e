#include "tags/module/ControlStatusOfService.h"

#include "tags/status/ConnectionStatusAggregator.h"

namespace Tag {

std::unique_ptr<StatusAggregateAbs> ControlStatusOfService::CreateStatusAggregate()
{
    return std::unique_ptr<StatusAggregateAbs>(new detail::ConnectionStatusAggregator);
}

}  // namespace Tag
