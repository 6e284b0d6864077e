#include "tags/module/ServiceFactory.h"

#include "tags/cs/ServiceKDX.h"

#include <boost/make_shared.hpp>

namespace Tag {

boost::shared_ptr<ControlStatusOfService> ServiceFactoryKDX::CreateControlStatusService()
{
    return boost::make_shared<ControlStatusOfService>(boost::make_shared<CS::ServiceKDX>());
}

boost::shared_ptr<ControlStatusOfService> ServiceFactoryKVB::CreateControlStatusService()
{
    return boost::make_shared<ControlStatusOfService>(boost::make_shared<CS::ServiceKVB>());
}

}  // namespace Tag
