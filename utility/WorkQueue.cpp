#include "utility/WorkQueue.h"

#include "platform/wince/KernelObject.h"
#include "platform/wince/Message.h"
#include "platform/wince/Semaphore.h"
#include "platform/wince/WakeBatch.h"
#include "utility/ScopedLock.h"
#include "utility/SystemError.h"

#include <mutex>

namespace KPN {
namespace Utility {

namespace {
constexpr LONG kMaxSignals = 256;

std::atomic<WorkQueue*> g_instance{nullptr};
std::mutex g_instanceLock;
}  // namespace

WorkQueueAbs::WorkQueueAbs() : m_semaphore(CreateSemaphoreW(nullptr, 0, kMaxSignals, nullptr)) {
  if (!m_semaphore) throw SystemError(0);
  InitializeCriticalSection(&m_section);
}

WorkQueueAbs::~WorkQueueAbs() {
  for (LONG i = 0; i < kMaxSignals; ++i) ReleaseSemaphore(m_semaphore, 1, nullptr);
  CloseHandle(m_semaphore);
  DeleteCriticalSection(&m_section);
}

bool WorkQueueAbs::Append(WorkItem& item) {
  ScopedLock lock(&m_section);
  const bool wasEmpty = m_pending.empty();
  m_pending.push_back(std::move(item));
  // Nothing waits on the count; past 256 pending signals one is lost.
  ReleaseSemaphore(m_semaphore, 1, nullptr);
  return wasEmpty;
}

WorkItem WorkQueueAbs::TryPop() {
  ScopedLock lock(&m_section);
  if (m_pending.empty()) return WorkItem();
  WorkItem item = std::move(m_pending.front());
  m_pending.pop_front();
  return item;
}

void WorkQueueAbs::ProcessPending() {
  for (;;) {
    WorkItem item = TryPop();
    if (!item) return;
    item();
  }
}

WorkQueue::WorkQueue() : m_window(nullptr) {}

WorkQueue& WorkQueue::Instance() {
  WorkQueue* queue = g_instance.load(std::memory_order_acquire);
  if (queue) return *queue;
  // Made once even when the first posts race each other.
  std::lock_guard<std::mutex> guard(g_instanceLock);
  queue = g_instance.load();
  if (!queue) {
    queue = new WorkQueue;
    g_instance.store(queue, std::memory_order_release);
  }
  return *queue;
}

void WorkQueue::Destroy() {
  std::lock_guard<std::mutex> guard(g_instanceLock);
  delete g_instance.exchange(nullptr);
}

namespace {
void WakeWindow(void* window) {
  SetTimer(static_cast<HWND>(window), WorkQueue::kWakeTimerId, 0, &WorkQueue::TimerProc);
}
}  // namespace

void WorkQueue::Post(WorkItem item) {
  if (!item) return;
  const bool wasEmpty = Append(item);
  HWND window = m_window.load();
  // Within a batch of the posting thread (the values of one read) the GUI
  // thread is woken when the batch is complete.
  if (wasEmpty && window && !WakeBatch::Hold(&WakeWindow, window)) WakeWindow(window);
}

void WorkQueue::PostAtOnce(WorkItem item) {
  if (!item) return;
  Append(item);
  // Woken even when the queue held items: their wake-up may be held in
  // the posting thread's batch.
  if (HWND window = m_window.load()) WakeWindow(window);
}

void WorkQueue::SetWindow(HWND window) {
  HWND none = nullptr;
  m_window.compare_exchange_strong(none, window);
}

void WorkQueue::TimerProc(HWND window, UINT, UINT_PTR, DWORD) { KillTimer(window, kWakeTimerId); }

}  // namespace Utility
}  // namespace KPN
