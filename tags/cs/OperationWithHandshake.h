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

  explicit StatusBitResetter(std::shared_ptr<State> state) : m_state(std::move(state)) {}
  void operator()() const {
    m_state->done.exchange(true);
    if (m_state->withdrawn.load() && m_state->alive.load()) {
      m_state->acknowledge(false);
    }
  }

 private:
  std::shared_ptr<State> m_state;
};

class OperationWithHandshake {
 public:
  using Operation = boost::function<void(const StatusBitResetter&)>;

  OperationWithHandshake(boost::function<bool()> request, boost::function<void(bool)> acknowledge, Operation operation)
      : m_request(std::move(request)),
        m_operation(std::move(operation)),
        m_state(std::make_shared<StatusBitResetter::State>()) {
    m_state->acknowledge = std::move(acknowledge);
  }
  ~OperationWithHandshake() { m_state->alive.store(false); }

  void operator()() {
    const StatusBitResetter resetter(m_state);
    if (m_request.Rising()) {
      m_state->done.exchange(false);
      m_state->withdrawn.exchange(false);
      m_state->acknowledge(true);
      m_operation(resetter);
    } else if (m_request.Falling()) {
      m_state->withdrawn.exchange(true);
      if (m_state->done.load()) {
        resetter();
      }
    }
  }

  OperationWithHandshake(const OperationWithHandshake&) = delete;
  OperationWithHandshake& operator=(const OperationWithHandshake&) = delete;

 private:
  RequestEdge m_request;
  Operation m_operation;
  std::shared_ptr<StatusBitResetter::State> m_state;
};

}  // namespace detail
}  // namespace detail
}  // namespace CS
}  // namespace Tag
