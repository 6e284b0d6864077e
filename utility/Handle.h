// The one owner of an operating-system object: it closes the object exactly
// once, with the close operation that belongs to it. Handles move; they are
// never shared.
#pragma once

#include <boost/function.hpp>

#include <cstdint>

namespace KPN {
namespace Utility {

template <class T, intptr_t Invalid>
class Handle {
 public:
  typedef boost::function<void(T)> Deleter;

  static T InvalidValue() { return (T)(Invalid); }

  Handle() : m_value(InvalidValue()), m_deleter() {}
  Handle(T value, const Deleter& deleter) : m_value(value), m_deleter(deleter) {}
  Handle(Handle& source) : m_value(source.m_value), m_deleter(source.m_deleter) { source.Forget(); }
  Handle(Handle&& source) : m_value(source.m_value), m_deleter(source.m_deleter) { source.Forget(); }
  Handle& operator=(Handle& source) { return Take(source); }
  Handle& operator=(Handle&& source) { return Take(source); }
  ~Handle() { Reset(); }

  // Closes a held value; throws boost::bad_function_call when a value is
  // held without a deleter.
  void Reset() {
    if (m_value == InvalidValue()) return;
    m_deleter(m_value);
    Forget();
  }

  T Get() const { return m_value; }
  bool IsValid() const { return m_value != InvalidValue(); }

 private:
  Handle& Take(Handle& source) {
    if (&source == this) return *this;
    Reset();
    m_value = source.m_value;
    m_deleter = source.m_deleter;
    source.Forget();
    return *this;
  }
  void Forget() {
    m_value = InvalidValue();
    m_deleter.clear();
  }

  T m_value;
  Deleter m_deleter;
};

}  // namespace Utility
}  // namespace KPN
