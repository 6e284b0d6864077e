#include "alarm/AlarmFactory.h"

#include <boost/make_shared.hpp>

namespace Alarm {

boost::shared_ptr<ServiceAbs> FactoryKDX::CreateService() { return boost::make_shared<ServiceNull>(); }

boost::shared_ptr<ServiceAbs> FactoryRemote::CreateService() { return boost::make_shared<ServiceNull>(); }

} // namespace Alarm
