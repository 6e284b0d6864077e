// A counting semaphore that the processes of the host share by name: the
// first to open it makes it (owner-only), the others open the one there.
// The name stays when the object goes, so that a process that comes later
// still finds the posts that were left for it.
#pragma once

#include <string>

namespace wince {

class HostSemaphore {
 public:
  HostSemaphore() = default;
  ~HostSemaphore();
  HostSemaphore(const HostSemaphore&) = delete;
  HostSemaphore& operator=(const HostSemaphore&) = delete;

  // Opens the semaphore of the name (a leading "/"), making it with the
  // count when there is none. False when the system refuses.
  bool Open(const std::string& name, unsigned initialCount);
  void Close();
  bool IsOpen() const { return m_handle != nullptr; }

  void Post();
  // Blocks until a post comes, going on through signals; false when the
  // wait failed for another reason.
  bool Wait();

 private:
  void* m_handle = nullptr;
};

}  // namespace wince
