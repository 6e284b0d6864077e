#pragma once
// One request/acknowledge handshake: on the rising edge of the request the
// acknowledge is set and sent and the operation starts; the acknowledge is
// cleared and sent once both the operation has finished (its resetter was
// called) and the PLC has taken the request back, in either order.

#include "tags/cs/RequestEdge.h"

#include <boost/function.hpp>

#include <atomic>
#include <memory>

namespace Tag {
namespace CS {
namespace detail {
namespace detail {

// Called by an operation when its job is over (any thread, once). Holds
// the handshake's state shared, so a late call after the handshake is gone
// changes only that state.
class StatusBitResetter {
public:
    struct State {
        std::atomic<bool> done{false};
        std::atomic<bool> withdrawn{false};
        std::atomic<bool> alive{true};
        boost::function<void(bool)> acknowledge;
    };

    explicit StatusBitResetter(std::shared_ptr<State> state) : state_(std::move(state)) {}
    void operator()() const
    {
        state_->done.exchange(true);
        if (state_->withdrawn.load() && state_->alive.load()) {
            state_->acknowledge(false);
        }
    }

private:
    std::shared_ptr<State> state_;
};

class OperationWithHandshake {
public:
    using Operation = boost::function<void(const StatusBitResetter&)>;

    OperationWithHandshake(boost::function<bool()> request, boost::function<void(bool)> acknowledge,
                           Operation operation)
        : request_(std::move(request)), operation_(std::move(operation)), state_(std::make_shared<StatusBitResetter::State>())
    {
        state_->acknowledge = std::move(acknowledge);
    }
    ~OperationWithHandshake() { state_->alive.store(false); }

    void operator()()
    {
        const StatusBitResetter resetter(state_);
        if (request_.Rising()) {
            state_->done.exchange(false);
            state_->withdrawn.exchange(false);
            state_->acknowledge(true);
            operation_(resetter);
        } else if (request_.Falling()) {
            state_->withdrawn.exchange(true);
            if (state_->done.load()) {
                resetter();
            }
        }
    }

    OperationWithHandshake(const OperationWithHandshake&) = delete;
    OperationWithHandshake& operator=(const OperationWithHandshake&) = delete;

private:
    RequestEdge request_;
    Operation operation_;
    std::shared_ptr<StatusBitResetter::State> state_;
};

}  // namespace detail
}  // namespace detail
}  // namespace CS
}  // namespace Tag
