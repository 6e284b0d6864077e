// The transport interface of a Q2Q process: everything that touches the
// runner's objects is posted to the runner thread; the caller never waits.
#pragma once

#include "rpc/Outbox.h"
#include "rpc/ResponseWaiter.h"
#include "rpc/ServiceHandlerAbs.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <cstdint>

namespace Q2Q {
namespace BAsio {
namespace detail {

class IOAbs {
 public:
  virtual ~IOAbs() {}
  virtual void Start() = 0;
  virtual void WriteTo(int connection, const unsigned char* bytes, std::size_t count) = 0;
  virtual void Write(const unsigned char* bytes, std::size_t count) = 0;
  virtual void WriteToAllBut(int connection, const unsigned char* bytes, std::size_t count) = 0;
  virtual void AddResponseWaiter(Q2Q::detail::ResponseWaiter& waiter) = 0;
  virtual void RemoveResponseWaiter(Q2Q::detail::ResponseWaiter& waiter) = 0;
  // A call's waiter, registered, whose request is about to leave and whose
  // caller then waits with WaitForResponse: a transport may make ready for
  // the caller to read the reply. RemoveResponseWaiter undoes it.
  virtual void ExpectResponse(Q2Q::detail::ResponseWaiter&) {}
  // Waits for the reply of a call made on this transport; true when it
  // arrived within timeoutMs. A transport may have the caller read it.
  virtual bool WaitForResponse(Q2Q::detail::ResponseWaiter& waiter, uint32_t timeoutMs) {
    return waiter.Wait(timeoutMs);
  }
  virtual void RegisterServiceHandler(uint8_t serviceId, const boost::shared_ptr<ServiceHandlerAbs>& handler) = 0;
  virtual void UnregisterServiceHandler(uint8_t serviceId) = 0;
  // The handler registered under the id; null when there is none.
  virtual boost::shared_ptr<ServiceHandlerAbs> FindServiceHandler(uint8_t) { return {}; }
  virtual void AddConnectHandler(const boost::function<void(int)>& handler) = 0;
  virtual void AddCloseHandler(const boost::function<void(int)>& handler) = 0;
  virtual uint32_t GetThreadId() = 0;
  virtual uint16_t GetPort() = 0;

  // Where frames for this transport are written in place, header and
  // payload, by their senders; null when the transport has no such queue,
  // and frames then go to the writes above, marshalled already.
  Outbox* Frames() const { return m_frames; }

 protected:
  void SetFrames(Outbox* frames) { m_frames = frames; }

 private:
  Outbox* m_frames = nullptr;
};

}  // namespace detail
}  // namespace BAsio
}  // namespace Q2Q
