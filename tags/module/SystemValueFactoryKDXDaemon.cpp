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
    explicit WebUserCount(Value& value) : value_(&value), alive_(std::make_shared<std::atomic<bool>>(true)) {}

    void Changed(unsigned count) const
    {
        if (!alive_->load())
            return;
        const std::shared_ptr<std::atomic<bool>> alive = alive_;
        Value* value = value_;
        KPN::Utility::WorkQueue::Instance().Post([alive, value, count] {
            if (alive->load())
                value->Set(count);
        });
    }
    void Forget() const { alive_->store(false); }

private:
    Value* value_;
    std::shared_ptr<std::atomic<bool>> alive_;
};

}  // namespace

FactoryKDXDaemon::FactoryKDXDaemon(Sources sources, const boost::shared_ptr<Q2Q::BAsio::detail::IOAbs>& io)
    : Factory(std::move(sources)), io_(io)
{
}

void FactoryKDXDaemon::InitWebProcessValue(Value& value)
{
    value.Set(false);
}

void FactoryKDXDaemon::PostCreation_WebUserCount(Value& value) const
{
    if (!io_)
        return;
    const std::shared_ptr<WebUserCount> counter = std::make_shared<WebUserCount>(value);
    // The value goes with the store; later connection changes touch nothing.
    if (ValueManager* store = ValueManager::Instance())
        store->AddDestructionCallback([counter] { counter->Forget(); });
    io_->AddConnectHandler([counter](int count) { counter->Changed(static_cast<unsigned>(count)); });
    io_->AddCloseHandler([counter](int count) { counter->Changed(static_cast<unsigned>(count)); });
}

}  // namespace SystemValue
}  // namespace Tag
