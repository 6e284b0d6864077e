#pragma once

#include <boost/function.hpp>

#include <mutex>
#include <vector>

namespace Q2Q {
namespace detail {

// Work handed to a runner thread that waits in epoll. Posts queue under a
// lock; the first post since the last run wakes the thread through an
// eventfd that its epoll set watches, so a burst of posts costs one wake.
class PostedWork {
 public:
  PostedWork();
  ~PostedWork();
  PostedWork(const PostedWork&) = delete;
  PostedWork& operator=(const PostedWork&) = delete;

  // The eventfd to watch for reading; negative when it could not be made.
  int Descriptor() const { return m_wake; }

  void Post(const boost::function<void()>& f);
  // Wakes the runner thread's wait without posting.
  void Wake();
  // Takes the wake-up that the descriptor showed.
  void Drain();
  // Runs what was posted so far, in order, each guarded.
  void Run();

 private:
  int m_wake;
  std::mutex m_lock;
  std::vector<boost::function<void()> > m_posted;
};

}  // namespace detail
}  // namespace Q2Q
