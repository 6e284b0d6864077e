// A detached worker thread started through the thread scheduler: the
// constructor returns once the new thread has taken its work, the destructor
// closes the handle without waiting for the thread.
#pragma once

#include "platform/wince/WinTypes.h"

#include <boost/bind/bind.hpp>
#include <boost/function.hpp>

namespace KPN {
namespace Utility {

class ThreadHandle {
 public:
  // Runs body on a new thread; throws SystemError (with the last system
  // error) when the thread cannot be created.
  explicit ThreadHandle(const boost::function<void()>& body);
  // Runs procedure(object, argument) on a new thread.
  template <class Procedure, class Object, class Argument>
  ThreadHandle(Procedure procedure, Object object, Argument argument)
      : ThreadHandle(boost::function<void()>(boost::bind(procedure, object, argument))) {}
  ~ThreadHandle();
  ThreadHandle(const ThreadHandle&) = delete;
  ThreadHandle& operator=(const ThreadHandle&) = delete;

  HANDLE GetHandle() const { return m_handle; }
  DWORD GetThreadId() const { return m_threadId; }

  // Sets the priority of the thread whose handle the cell holds; false for
  // an empty cell (no system call then) or a failed call.
  static bool SetPriority(const ThreadHandle* cell, int priority);

 private:
  HANDLE m_handle;
  DWORD m_threadId;
};

}  // namespace Utility
}  // namespace KPN
