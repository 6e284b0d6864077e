#include "rpc/ServiceHandlerDispatcher.h"

#include "rpc/Exception.h"

#include <string>

namespace Q2Q {
namespace detail {

void ServiceHandlerDispatcher::Register(uint8_t serviceId, const boost::shared_ptr<ServiceHandlerAbs>& handler) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_handlers[serviceId] = handler;
  m_generation.fetch_add(1, std::memory_order_release);
}

void ServiceHandlerDispatcher::Unregister(uint8_t serviceId) {
  std::unique_lock<std::mutex> guard(m_lock);
  m_handlers[serviceId].reset();
  m_generation.fetch_add(1, std::memory_order_release);
  // A handler still running on another thread may use what its owner is
  // about to destroy; the one running on this thread is the caller.
  const std::thread::id self = std::this_thread::get_id();
  ++m_waiting;
  m_finished.wait(guard, [&] {
    for (const Running::value_type& entry : m_running) {
      if (entry.first == serviceId && entry.second != self) return false;
    }
    return true;
  });
  --m_waiting;
}

boost::shared_ptr<ServiceHandlerAbs> ServiceHandlerDispatcher::FindLocked(uint8_t serviceId) {
  const boost::shared_ptr<ServiceHandlerAbs>& handler = m_handlers[serviceId];
  if (!handler)
    throw RequestedServiceNotAvailable("Received request for non-existing service " +
                                       std::to_string(static_cast<unsigned>(serviceId)));
  return handler;
}

boost::shared_ptr<ServiceHandlerAbs> ServiceHandlerDispatcher::Find(uint8_t serviceId) {
  std::lock_guard<std::mutex> guard(m_lock);
  return FindLocked(serviceId);
}

void ServiceHandlerDispatcher::Finished(uint8_t serviceId, std::thread::id thread) {
  std::lock_guard<std::mutex> guard(m_lock);
  // The newest matching entry is this call's own: a handler that dispatches
  // again on its thread finishes first.
  for (Running::size_type i = m_running.size(); i-- > 0;) {
    if (m_running[i].first == serviceId && m_running[i].second == thread) {
      m_running.erase(m_running.begin() + static_cast<Running::difference_type>(i));
      break;
    }
  }
  if (m_waiting > 0) m_finished.notify_all();
}

void ServiceHandlerDispatcher::Dispatch(int connection, uint8_t serviceId, uint32_t token,
                                        boost::asio::const_buffer payload) {
  // The copy keeps the handler alive even if it is unregistered meanwhile;
  // Unregister waits for the entry to go.
  boost::shared_ptr<ServiceHandlerAbs> handler;
  const std::thread::id self = std::this_thread::get_id();
  {
    std::lock_guard<std::mutex> guard(m_lock);
    handler = FindLocked(serviceId);
    m_running.push_back(std::make_pair(serviceId, self));
  }
  struct Finish {
    ServiceHandlerDispatcher& dispatcher;
    uint8_t serviceId;
    std::thread::id thread;
    ~Finish() { dispatcher.Finished(serviceId, thread); }
  } finish{*this, serviceId, self};
  handler->Handle(connection, Token(token), payload);
}

void ServiceHandlerDispatcher::Batch::Dispatch(int connection, uint8_t serviceId, uint32_t token,
                                               boost::asio::const_buffer payload) {
  if (!m_handler || serviceId != m_serviceId ||
      m_dispatcher.m_generation.load(std::memory_order_acquire) != m_generation) {
    Release();
    m_thread = std::this_thread::get_id();
    std::lock_guard<std::mutex> guard(m_dispatcher.m_lock);
    boost::shared_ptr<ServiceHandlerAbs> handler = m_dispatcher.FindLocked(serviceId);
    m_dispatcher.m_running.push_back(std::make_pair(serviceId, m_thread));
    m_handler.swap(handler);
    m_serviceId = serviceId;
    m_generation = m_dispatcher.m_generation.load(std::memory_order_relaxed);
  }
  m_handler->Handle(connection, Token(token), payload);
}

void ServiceHandlerDispatcher::Batch::Release() {
  if (!m_handler) return;
  m_dispatcher.Finished(m_serviceId, m_thread);
  // The handler may be the last reference to its owner's objects: it goes
  // once it no longer counts as running.
  m_handler.reset();
}

}  // namespace detail
}  // namespace Q2Q
