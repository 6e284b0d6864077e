/*
 * A worker thread calls the owner's MoveLockWindow at once and then every kPeriodMs until
 * RequestStop wakes it.
 */
#include "device/LockWindowMover.h"

#include <chrono>
#include <cstdlib>

#include "device/Touchscreen.h"

namespace KPN {
namespace Touch {

LockWindowMover::LockWindowMover(Touchscreen& owner) : Thread(INT_MAX), m_owner(owner) {}

LockWindowMover::~LockWindowMover() { StopMoving(); }

bool LockWindowMover::StartMoving() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Cleared before Start, or a mover stopped earlier would leave Run at its first test.
    m_stop = false;
  }
  return Start();
}

void LockWindowMover::StopMoving() {
  if (IsRunning()) Stop();
}

int32_t LockWindowMover::RandomOffset(int32_t span) {
  // An area no larger than the window leaves it at the origin.
  if (span <= 0) return 0;
  return std::rand() % span;
}

void LockWindowMover::Run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_stop) {
    // The move runs unlocked, so RequestStop can set m_stop meanwhile; the predicate below then
    // ends the wait at once.
    lock.unlock();
    m_owner.MoveLockWindow();
    lock.lock();
    m_wake.wait_for(lock, std::chrono::milliseconds(kPeriodMs), [this] { return m_stop; });
  }
}

void LockWindowMover::RequestStop() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_stop = true;
  m_wake.notify_all();
}

}  // namespace Touch
}  // namespace KPN
