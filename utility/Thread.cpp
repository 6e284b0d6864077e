#include "utility/Thread.h"

#include "platform/scheduler/ThreadScheduler.h"
#include "platform/wince/KernelObject.h"
#include "platform/wince/Thread.h"
#include "platform/wince/Wait.h"

namespace KPN {
namespace Utility {

Thread::~Thread() {
  if (!m_handle) return;
  if (WaitForSingleObject(m_handle, INFINITE) != WAIT_OBJECT_0) TerminateThread(m_handle, 1);
  Close();
}

bool Thread::Start() {
  if (m_handle) return false;
  if (m_priority == INT_MAX) {
    m_handle = kpnlibc::ThreadScheduler::CreateThread(nullptr, 0, &Thread::ThreadProc, this, nullptr);
  } else {
    m_handle = ::CreateThread(nullptr, 0, &Thread::ThreadProc, this, 0, nullptr);
    if (m_handle) SetThreadPriority(m_handle, m_priority);
  }
  return m_handle != nullptr;
}

bool Thread::Stop() {
  RequestStop();
  const DWORD result = WaitForSingleObject(m_handle, INFINITE);
  if (result != WAIT_OBJECT_0) TerminateThread(m_handle, 1);
  Close();
  return result == WAIT_OBJECT_0;
}

bool Thread::Terminate() { return TerminateThread(m_handle, 1) != FALSE; }

DWORD Thread::ThreadProc(void* object) {
  static_cast<Thread*>(object)->Run();
  kpnlibc::ThreadScheduler::Remove(GetCurrentThreadId());
  return 0;
}

void Thread::Close() {
  if (m_priority == INT_MAX) {
    kpnlibc::ThreadScheduler::CloseHandle(m_handle);
  } else {
    ::CloseHandle(m_handle);
  }
  m_handle = nullptr;
}

ThreadId& ThreadId::Current(ThreadId& id) {
  id = ThreadId(GetCurrentThreadId());
  return id;
}

}  // namespace Utility
}  // namespace KPN
