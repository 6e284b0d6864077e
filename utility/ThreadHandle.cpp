#include "utility/ThreadHandle.h"

#include "platform/scheduler/ThreadScheduler.h"
#include "platform/wince/LastError.h"
#include "utility/Promise.h"
#include "utility/SystemError.h"

namespace KPN {
namespace Utility {

namespace {

struct StartContext {
  const boost::function<void()>* body;
  Promise<bool>* started;
};

DWORD Procedure(void* argument) {
  StartContext* context = static_cast<StartContext*>(argument);
  if (!context) return 1;
  // The context lives on the starter's stack: copy out before the starter
  // is released.
  boost::function<void()> body = *context->body;
  boost::shared_ptr<detail::FutureImpl<bool> > state = context->started->GetState();
  state->SetValue(true);
  body();
  kpnlibc::ThreadScheduler::Remove(GetCurrentThreadId());
  return 0;
}

}  // namespace

ThreadHandle::ThreadHandle(const boost::function<void()>& body) : m_handle(nullptr), m_threadId(0) {
  Promise<bool> started;
  Future<bool> future = started.GetFuture();
  StartContext context{&body, &started};
  m_handle = kpnlibc::ThreadScheduler::CreateThread(nullptr, 0, &Procedure, &context, &m_threadId);
  if (!m_handle) throw SystemError(static_cast<int>(GetLastError()));
  future.Wait();
}

ThreadHandle::~ThreadHandle() {
  if (m_handle) kpnlibc::ThreadScheduler::CloseHandle(m_handle);
}

bool ThreadHandle::SetPriority(const ThreadHandle* cell, int priority) {
  if (!cell || !cell->m_handle) return false;
  return SetThreadPriority(cell->m_handle, priority) != FALSE;
}

}  // namespace Utility
}  // namespace KPN
