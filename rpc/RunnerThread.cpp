/*
 * Runs a transport's loop on a scheduler thread and waits for its end. The start record lives on
 * the stack of Start, so the new thread copies what it needs before it sets the promise that lets
 * Start return.
 */
#include "rpc/RunnerThread.h"

#include "platform/scheduler/ThreadScheduler.h"
#include "platform/wince/Thread.h"
#include "platform/wince/Wait.h"
#include "rpc/Report.h"
#include "utility/Promise.h"
#include "utility/SystemError.h"

#include <exception>
#include <string>

namespace Q2Q {
namespace BAsio {
namespace detail {

namespace {

struct StartRecord {
  boost::function<void()> run;
  boost::shared_ptr<void> keep;
  KPN::Utility::Promise<bool> running;
};

DWORD Run(LPVOID parameter) {
  StartRecord* record = static_cast<StartRecord*>(parameter);
  const boost::function<void()> run = record->run;
  // The copy keeps the runner alive while the thread runs; the start
  // record is not touched after the starter is released.
  boost::shared_ptr<void> keep = record->keep;
  record->running.SetValue(true);
  for (;;) {
    try {
      run();
      break;
    } catch (const std::exception& e) {
      Q2Q::detail::ReportError(std::string("completion handler failed: ") + e.what());
    } catch (...) {
      Q2Q::detail::ReportError("completion handler failed: unknown error");
    }
  }
  // If this was the last reference, the kept object dies on this thread; a RunnerThread inside it
  // then skips joining itself.
  keep.reset();
  kpnlibc::ThreadScheduler::Remove(::GetCurrentThreadId());
  return 0;
}

}  // namespace

void RunnerThread::Start(const boost::function<void()>& run, const boost::shared_ptr<void>& keep) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_started) return;
  StartRecord record = {run, keep, KPN::Utility::Promise<bool>()};
  KPN::Utility::Future<bool> running = record.running.GetFuture();
  DWORD id = 0;
  HANDLE handle = kpnlibc::ThreadScheduler::CreateThread(nullptr, 0, &Run, &record, &id);
  if (!handle) throw KPN::Utility::SystemError(0);
  running.Wait();
  m_handle = handle;
  // The loop may already be running here, so GetThreadId can still give 0 to its first handlers.
  m_threadId = id;
  m_started = true;
}

void RunnerThread::Join() {
  std::lock_guard<std::mutex> guard(m_lock);
  // A thread waiting for itself would never end. The handle then stays open, so a later Join from
  // another thread can still wait and close it.
  if (!m_handle || m_threadId == ::GetCurrentThreadId()) return;
  if (::WaitForSingleObject(m_handle, INFINITE) == WAIT_FAILED) throw KPN::Utility::SystemError(0);
  kpnlibc::ThreadScheduler::CloseHandle(m_handle);
  m_handle = nullptr;
}

}  // namespace detail
}  // namespace BAsio
}  // namespace Q2Q
