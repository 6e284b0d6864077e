// A runtime process for the alarm tests: a Q2Q server with the serving
// runtime's alarm service over four alarm tags. It raises alarm 1 at start
// and alarm 2 when a web process connects, prints "PORT <n>", then
// "COUNT <n>" and "LAST <number> <state code>" whenever its entry list
// changes, and ends when its stdin closes.
#include "alarm/AlarmFactory.h"
#include "alarm/ServiceAbs.h"
#include "project/values/BoolValue.h"
#include "rpc/Module.h"
#include "tags/store/ValueManager.h"
#include "utility/WorkQueue.h"

#include <boost/make_shared.hpp>

#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace {

const std::uint32_t Base = 0x3000;
const std::uint32_t AlarmCount = 4;

}  // namespace

int main() {
  ValueManager* manager = ValueManager::Instance();
  manager->AddBucket(Base, AlarmCount);
  BitValue* bits[AlarmCount];
  for (std::uint32_t k = 0; k < AlarmCount; ++k) {
    bits[k] = new BitValue(false);
    bits[k]->alarmNumber = static_cast<std::uint16_t>(k);
    bits[k]->definitionFlags[1] = 1;
    bits[k]->definitionFlags[2] = 1;
    manager->SetValue(Base + k, KPN::Utility::OptionalOwner<Value>::Own(bits[k]));
  }
  Q2Q::ModuleKDXDaemon module(0);
  Alarm::FactorySettings settings;
  settings.alarmCount = AlarmCount;
  settings.alarmBaseId = Base;
  settings.historySize = 100;
  Alarm::FactoryKDXDaemon factory(module.GetRpcClient());
  boost::shared_ptr<Alarm::ServiceAbs> service = factory.Create(settings);
  if (!service) return 2;
  service->Start();
  bits[1]->Set(true);
  module.GetIO()->AddConnectHandler(
      [bits](int) { KPN::Utility::WorkQueue::Instance().Post([bits] { bits[2]->Set(true); }); });
  module.GetRpcClient()->Start();
  std::printf("PORT %u\n", static_cast<unsigned>(module.GetPort()));
  std::fflush(stdout);

  std::uint32_t shown = 0xFFFFFFFFu;
  for (;;) {
    KPN::Utility::WorkQueue::Instance().ProcessPending();
    const std::uint32_t count = service->GetEntryCount();
    if (count != shown) {
      shown = count;
      std::printf("COUNT %u\n", count);
      if (count > 0) {
        const Alarm::Alarm& last = *(service->End() - 1);
        std::printf("LAST %u %c\n", static_cast<unsigned>(last.GetNumber()), last.GetStateCode());
      }
      std::fflush(stdout);
    }
    pollfd input = {0, POLLIN, 0};
    if (::poll(&input, 1, 5) > 0) {
      char c;
      if (::read(0, &c, 1) <= 0) break;
    }
  }
  service.reset();
  return 0;
}
