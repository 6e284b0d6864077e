/*
 * Matches replies to waiting calls: Add gives a waiter its token and files it, Handle takes the
 * entry out and delivers the payload, and Remove drops an entry that got no reply. One lock covers
 * all three, so callers and the thread that delivers replies can share the list.
 */
#include "rpc/ServiceHandlerCompletion.h"

#include "rpc/Exception.h"

#include <string>

namespace Q2Q {
namespace detail {

ServiceHandlerCompletion::Waiters::iterator ServiceHandlerCompletion::FindLocked(uint32_t token) {
  Waiters::iterator it = m_waiters.begin();
  while (it != m_waiters.end() && it->first != token) ++it;
  return it;
}

void ServiceHandlerCompletion::Add(ResponseWaiter& waiter) {
  std::lock_guard<std::mutex> guard(m_lock);
  ++m_lastToken;
  // The count starts at 0xFFFFFFFF, so the first token is 0; after 0xFFFFFFFE it starts again at
  // 0.
  if (m_lastToken == 0xFFFFFFFFu) m_lastToken = 0;
  waiter.SetToken(m_lastToken);
  // A token still filed (after the count has gone round) keeps its waiter.
  if (FindLocked(m_lastToken) == m_waiters.end()) m_waiters.emplace_back(m_lastToken, &waiter);
}

void ServiceHandlerCompletion::Remove(ResponseWaiter& waiter) {
  std::lock_guard<std::mutex> guard(m_lock);
  const Waiters::iterator it = FindLocked(waiter.GetToken());
  // After a reply the entry is already gone and nothing happens; the pointer check spares another
  // waiter filed under the same token.
  if (it != m_waiters.end() && it->second == &waiter) {
    *it = m_waiters.back();
    m_waiters.pop_back();
  }
}

bool ServiceHandlerCompletion::Handle(int, Token token, boost::asio::const_buffer payload) {
  std::lock_guard<std::mutex> guard(m_lock);
  const Waiters::iterator it = FindLocked(token.Value());
  if (it == m_waiters.end() || !it->second)
    throw NoCompletionHandlerAvailable("Cannot find completion handler for given token " +
                                       std::to_string(token.Value()));
  ResponseWaiter* waiter = it->second;
  *it = m_waiters.back();
  m_waiters.pop_back();
  waiter->OnResponse(payload);
  return true;
}

}  // namespace detail
}  // namespace Q2Q
