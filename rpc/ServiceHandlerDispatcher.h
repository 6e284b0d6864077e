// Maps service ids to service handlers and hands each received frame to the
// handler of its id.
#pragma once

#include "rpc/ServiceHandlerAbs.h"

#include <boost/shared_ptr.hpp>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Q2Q {
namespace detail {

class ServiceHandlerDispatcher {
 public:
  void Register(uint8_t serviceId, const boost::shared_ptr<ServiceHandlerAbs>& handler);
  // Once this returns, no handler of the id runs any more (on other
  // threads): its owner may then destroy what the handler works on. A
  // handler may unregister its own id.
  void Unregister(uint8_t serviceId);
  // Throws RequestedServiceNotAvailable when the id has no handler.
  boost::shared_ptr<ServiceHandlerAbs> Find(uint8_t serviceId);
  void Dispatch(int connection, uint8_t serviceId, uint32_t token, boost::asio::const_buffer payload);

  // Dispatches the frames of one read on one thread, one after another: a
  // run of frames of one service id looks its handler up once, as long as
  // no registration changes. The handler counts as running until the batch
  // moves to another id or ends, so Unregister of its id waits for that;
  // end the batch before the thread waits for more frames.
  class Batch {
   public:
    explicit Batch(ServiceHandlerDispatcher& dispatcher) : m_dispatcher(dispatcher) {}
    ~Batch() { Release(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // Throws what Dispatch throws.
    void Dispatch(int connection, uint8_t serviceId, uint32_t token, boost::asio::const_buffer payload);
    void Release();

   private:
    ServiceHandlerDispatcher& m_dispatcher;
    boost::shared_ptr<ServiceHandlerAbs> m_handler;
    uint8_t m_serviceId = 0;
    unsigned m_generation = 0;
    std::thread::id m_thread;
  };

 private:
  typedef std::vector<std::pair<uint8_t, std::thread::id> > Running;

  boost::shared_ptr<ServiceHandlerAbs> FindLocked(uint8_t serviceId);
  void Finished(uint8_t serviceId, std::thread::id thread);

  std::mutex m_lock;
  std::condition_variable m_finished;
  // Indexed by service id; an empty pointer is no handler.
  std::array<boost::shared_ptr<ServiceHandlerAbs>, 256> m_handlers;
  // The handlers running now: their ids and threads. A vector that keeps
  // its room, so that a frame's dispatch allocates nothing.
  Running m_running;
  // Unregister calls waiting for a handler to finish.
  unsigned m_waiting = 0;
  // Changes with every registration (under the lock), so that a batch can
  // tell without the lock that the handler it holds is still the one.
  std::atomic<unsigned> m_generation{0};
};

}  // namespace detail
}  // namespace Q2Q
