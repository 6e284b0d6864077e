#include "tags/module/LoadServices.h"

#include "tags/gateway/Service.h"
#include "tags/module/ServiceFactory.h"
#include "tags/sysvalue/Factory.h"

namespace Tag {

LoadServices::LoadServices(ValueStoreAbs* store, const boost::shared_ptr<ServiceFactory>& serviceFactory,
                           const boost::shared_ptr<Gateway::ServiceAbs>& gateways)
    : TagServicesNull(store), serviceFactory_(serviceFactory), gateways_(gateways)
{
}

LoadServices::~LoadServices() = default;

boost::shared_ptr<KPN::DeSer::Tag::SystemValueFactoryAbs> LoadServices::CreateSystemValueFactory(ProjectAbs& project)
{
    if (!serviceFactory_)
        return TagServicesNull::CreateSystemValueFactory(project);
    return serviceFactory_->CreateSystemValueFactory(&project);
}

void LoadServices::AddGateway(Value& master, Value& slave)
{
    if (gateways_)
        gateways_->AddGateway(master, slave);
}

}  // namespace Tag
