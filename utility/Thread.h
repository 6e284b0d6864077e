// Base of every worker thread that lives in its own object. The subclass
// gives the body (Run) and a way to make it return soon (RequestStop); the
// base starts the thread once, through the thread scheduler (priority
// INT_MAX) or directly with a fixed priority, and stops, terminates and
// closes it.
#pragma once

#include "platform/wince/WinTypes.h"

#include <climits>

namespace KPN {
namespace Utility {

class Thread {
 public:
  explicit Thread(int priority = INT_MAX) : m_handle(nullptr), m_priority(priority) {}
  // Waits for a thread that still runs (without asking it to stop), then
  // closes its handle. Owners call Stop first.
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // False when a thread already exists or cannot be created.
  bool Start();
  // RequestStop, wait without time-out, close; true when the thread ended.
  bool Stop();
  // Ends the thread by force with exit code 1; the handle stays held.
  bool Terminate();

  HANDLE GetHandle() const { return m_handle; }
  int GetPriority() const { return m_priority; }

  static DWORD ThreadProc(void* object);

 protected:
  virtual void Run() = 0;
  virtual void RequestStop() = 0;

 private:
  void Close();

  HANDLE m_handle;
  int m_priority;
};

// The id of a thread, to decide whether work must go to another thread.
class ThreadId {
 public:
  ThreadId() : m_id(0) {}
  explicit ThreadId(DWORD id) : m_id(id) {}
  // Fills id with the calling thread's id and returns it.
  static ThreadId& Current(ThreadId& id);
  DWORD Get() const { return m_id; }
  bool operator==(const ThreadId& other) const { return m_id == other.m_id; }
  bool operator!=(const ThreadId& other) const { return m_id != other.m_id; }

 private:
  DWORD m_id;
};

}  // namespace Utility
}  // namespace KPN
