// The service under id `CompletionServiceId` of every transport: finds the waiting call of a
// reply by its token and completes it.
#pragma once

#include "rpc/ResponseWaiter.h"
#include "rpc/ServiceHandlerAbs.h"

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace Q2Q {
namespace detail {

class ServiceHandlerCompletion : public ServiceHandlerAbs {
 public:
  ServiceHandlerCompletion() : m_lastToken(0xFFFFFFFFu) { m_waiters.reserve(16); }

  // Issues the next token (0xFFFFFFFF is never issued) and files the waiter.
  void Add(ResponseWaiter& waiter);
  void Remove(ResponseWaiter& waiter);
  bool Handle(int connection, Token token, boost::asio::const_buffer payload) override;

 private:
  // The reply is delivered under this lock, which Remove also takes, so a
  // caller that times out either removes its entry first or waits until the
  // delivery has finished: a waiter is never completed after it is gone.
  std::mutex m_lock;
  uint32_t m_lastToken;
  // The waiting calls by token, in no order: there are only as many as
  // callers wait at once, so a search is short, and a call files and
  // removes its entry without a heap allocation.
  typedef std::vector<std::pair<uint32_t, ResponseWaiter*> > Waiters;
  Waiters m_waiters;
  Waiters::iterator FindLocked(uint32_t token);
};

}  // namespace detail
}  // namespace Q2Q
