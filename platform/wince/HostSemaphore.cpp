/*
 * Wraps a POSIX named semaphore, kept as an untyped pointer so that the header does not need
 * semaphore.h. Closing gives up this process's use but does not unlink the name.
 */
#include "platform/wince/HostSemaphore.h"

#include <fcntl.h>
#include <semaphore.h>

#include <cerrno>

namespace wince {

namespace {

sem_t* AsSemaphore(void* handle) { return static_cast<sem_t*>(handle); }

}  // namespace

HostSemaphore::~HostSemaphore() { Close(); }

bool HostSemaphore::Open(const std::string& name, unsigned initialCount) {
  Close();
  // Mode and count apply only when the semaphore is created; an existing one keeps its current
  // count.
  sem_t* semaphore = sem_open(name.c_str(), O_CREAT, 0600, initialCount);
  if (semaphore == SEM_FAILED) return false;
  m_handle = semaphore;
  return true;
}

void HostSemaphore::Close() {
  if (m_handle) sem_close(AsSemaphore(m_handle));
  m_handle = nullptr;
}

void HostSemaphore::Post() {
  if (m_handle) sem_post(AsSemaphore(m_handle));
}

bool HostSemaphore::Wait() {
  if (!m_handle) return false;
  while (sem_wait(AsSemaphore(m_handle)) != 0)
    if (errno != EINTR) return false;
  return true;
}

}  // namespace wince
