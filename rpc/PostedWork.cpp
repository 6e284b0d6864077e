/*
 * Queues callables under a lock and signals an eventfd; the runner must call Drain before Run, or
 * Drain could swallow the wake-up of a post made after Run emptied the queue.
 */
#include "rpc/PostedWork.h"

#include "rpc/Report.h"

#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace Q2Q {
namespace detail {

PostedWork::PostedWork() : m_wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

PostedWork::~PostedWork() {
  if (m_wake >= 0) ::close(m_wake);
}

void PostedWork::Post(const boost::function<void()>& f) {
  bool first;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    first = m_posted.empty();
    m_posted.push_back(f);
  }
  if (first) Wake();
}

void PostedWork::Wake() {
  const uint64_t one = 1;
  // Only an interrupted write repeats; a full counter fails with EAGAIN but is already readable.
  while (::write(m_wake, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void PostedWork::Drain() {
  uint64_t value;
  while (::read(m_wake, &value, sizeof value) < 0 && errno == EINTR) {
  }
}

void PostedWork::Run() {
  std::vector<boost::function<void()> > work;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_posted.empty()) return;
    // The callables run unlocked, so they may Post; that work waits for the next Run.
    work.swap(m_posted);
  }
  for (const boost::function<void()>& f : work) Guarded([&f] { f(); });
}

}  // namespace detail
}  // namespace Q2Q
