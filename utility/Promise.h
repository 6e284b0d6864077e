// A one-shot promise and its future: one thread sets the value, another
// waits for it. The usual use is a thread start, where the starter waits
// until the new thread runs.
#pragma once

#include "platform/wince/CriticalSection.h"
#include "utility/Condition.h"
#include "utility/ScopedLock.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

namespace KPN {
namespace Utility {

namespace detail {

// The state that a promise and its future share.
template <class T>
class FutureImpl {
 public:
  // Throws SystemError(0) when the semaphore cannot be created.
  FutureImpl() : m_value() { InitializeCriticalSection(&m_section); }
  ~FutureImpl() { DeleteCriticalSection(&m_section); }
  FutureImpl(const FutureImpl&) = delete;
  FutureImpl& operator=(const FutureImpl&) = delete;

  void SetValue(const T& value) {
    ScopedLock lock(&m_section);
    m_value = value;
    m_condition.Signal();
  }
  void Wait() {
    ScopedLock lock(&m_section);
    m_condition.Wait(lock);
  }
  T GetValue() {
    ScopedLock lock(&m_section);
    return m_value;
  }
  CRITICAL_SECTION* GetSection() { return &m_section; }
  Condition& GetCondition() { return m_condition; }

 private:
  T m_value;
  CRITICAL_SECTION m_section;
  Condition m_condition;
};

}  // namespace detail

template <class T>
class Future {
 public:
  explicit Future(const boost::shared_ptr<detail::FutureImpl<T> >& state) : m_state(state) {}
  // Returns once the promise's value is set (at once when it already is).
  void Wait() { m_state->Wait(); }
  T GetValue() const { return m_state->GetValue(); }

 private:
  boost::shared_ptr<detail::FutureImpl<T> > m_state;
};

template <class T>
class Promise {
 public:
  Promise() : m_state(boost::make_shared<detail::FutureImpl<T> >()) {}
  Future<T> GetFuture() const { return Future<T>(m_state); }
  // Stores the value and wakes the future's one waiter.
  void SetValue(const T& value) { m_state->SetValue(value); }
  const boost::shared_ptr<detail::FutureImpl<T> >& GetState() const { return m_state; }

 private:
  boost::shared_ptr<detail::FutureImpl<T> > m_state;
};

}  // namespace Utility
}  // namespace KPN
