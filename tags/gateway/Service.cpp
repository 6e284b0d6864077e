#include "tags/gateway/Service.h"

#include "project/values/Value.h"
#include "tags/comm/CommunicationAccess.h"

namespace Tag {
namespace Gateway {

namespace {

const std::uint8_t NoCommunication = 0xFF;

}  // namespace

void SlaveTarget::ValueChanged(Value* master) {
  if (master == nullptr || master == &m_slave || !master->AssignTo(m_slave)) return;
  const std::uint8_t communication = m_slave.GetCommunicationIndex();
  DataModel::DataAbs* data = m_slave.GetData();
  if (communication == NoCommunication || data == nullptr) return;
  // A failed write reaches the operator through the communication's error
  // report; nothing is left to do here.
  CommunicationAccess::Instance().WriteAsync(communication, kq::Core::DataList(1, data), [](bool) {});
}

void ServiceAbs::AddGateway(Value& master, Value& slave) {
  AttachGatewayObserver(std::unique_ptr<GatewayTarget>(new SlaveTarget(slave)), master);
}

void Service::AttachGatewayObserver(std::unique_ptr<GatewayTarget> target, Value& master) {
  if (!target || master.GetData() == nullptr) return;
  master.GetData()->AddObserver(
      std::unique_ptr<DataModel::ObserverAbs>(new GatewayObserver(std::move(target), master)));
}

}  // namespace Gateway
}  // namespace Tag
