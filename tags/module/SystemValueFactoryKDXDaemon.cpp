#include "tags/module/SystemValueFactoryKDXDaemon.h"

#include "project/values/Value.h"
#include "rpc/TransportAbs.h"
#include "tags/store/ValueManager.h"
#include "utility/WorkQueue.h"

#include <atomic>
#include <memory>

namespace Tag {
namespace SystemValue {

namespace {

// The transport tells the number of connected web processes on its own
// thread; the value takes it on the GUI thread, and only while the value
// store, which owns the value, still exists.
class WebUserCount {
 public:
  explicit WebUserCount(Value& value) : m_value(&value), m_alive(std::make_shared<std::atomic<bool>>(true)) {}

  void Changed(unsigned count) const {
    if (!m_alive->load()) return;
    const std::shared_ptr<std::atomic<bool>> alive = m_alive;
    Value* value = m_value;
    KPN::Utility::WorkQueue::Instance().Post([alive, value, count] {
      if (alive->load()) value->Set(count);
    });
  }
  void Forget() const { m_alive->store(false); }

 private:
  Value* m_value;
  std::shared_ptr<std::atomic<bool>> m_alive;
};

}  // namespace

FactoryKDXDaemon::FactoryKDXDaemon(Sources sources, const boost::shared_ptr<Q2Q::BAsio::detail::IOAbs>& io)
    : Factory(std::move(sources)), m_io(io) {}

void FactoryKDXDaemon::InitWebProcessValue(Value& value) { value.Set(false); }

void FactoryKDXDaemon::PostCreation_WebUserCount(Value& value) const {
  if (!m_io) return;
  const std::shared_ptr<WebUserCount> counter = std::make_shared<WebUserCount>(value);
  // The value goes with the store; later connection changes touch nothing.
  if (ValueManager* store = ValueManager::Instance()) store->AddDestructionCallback([counter] { counter->Forget(); });
  m_io->AddConnectHandler([counter](int count) { counter->Changed(static_cast<unsigned>(count)); });
  m_io->AddCloseHandler([counter](int count) { counter->Changed(static_cast<unsigned>(count)); });
}

}  // namespace SystemValue
}  // namespace Tag
