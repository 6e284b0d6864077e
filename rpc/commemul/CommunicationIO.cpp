#include "rpc/commemul/CommunicationIO.h"

#include "platform/comm/kq/Manager.h"

namespace CommEmulQ2Q {
namespace Rpc {
namespace detail {

namespace {
kq::CommunicationProxy Find(unsigned comm) {
  kq::detail::Manager& manager = kq::Manager::Instance();
  if (comm >= manager.GetNumCommunications()) return kq::CommunicationProxy();
  return manager.GetCommunication(static_cast<int>(comm));
}
}  // namespace

bool IO::ReadSync(unsigned comm, const kq::Core::DataList& data) {
  kq::CommunicationProxy proxy = Find(comm);
  return proxy && proxy.PriorityReadSync(data);
}

bool IO::WriteSync(unsigned comm, const kq::Core::DataList& data) {
  kq::CommunicationProxy proxy = Find(comm);
  return proxy && proxy.PriorityWriteSync(data);
}

bool IO::ReadAsync(unsigned comm, const kq::Core::DataList& data, boost::function<void(bool)> done) {
  kq::CommunicationProxy proxy = Find(comm);
  return proxy && proxy.PriorityReadAsync(data, done);
}

bool IO::WriteAsync(unsigned comm, const kq::Core::DataList& data, boost::function<void(bool)> done) {
  kq::CommunicationProxy proxy = Find(comm);
  return proxy && proxy.PriorityWriteAsync(data, done);
}

bool IO::Execute(unsigned comm, const kq::Core::Command::Abs& command) {
  kq::CommunicationProxy proxy = Find(comm);
  return proxy && proxy.Execute(command);
}

}  // namespace detail
}  // namespace Rpc
}  // namespace CommEmulQ2Q
