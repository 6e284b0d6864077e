// The functions a web process waits on, by the 16-bit callback id that the
// runtime's callback messages name.
#pragma once

#include "platform/comm/kq/Core/Command/Completion.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <mutex>
#include <vector>

namespace CommEmulQ2Q {
namespace Rpc {
namespace detail {

// Completes a shared completion state with the value it is called with.
struct Callback {
  boost::shared_ptr<kq::Core::Command::Completion> state;
  void operator()(bool value) const { state->Set(value); }
};

class CallbackBuffer {
 public:
  CallbackBuffer();
  virtual ~CallbackBuffer() {}

  // Ids run 0 .. 0xFFFE and wrap; 0xFFFF is never handed out.
  virtual uint16_t Register(const boost::function<void(bool)>& function);
  // Calls and removes the first entry with the id; false when there is none.
  virtual bool Call(uint16_t id, bool value);
  // Calls every entry with the value; the entries stay.
  virtual void CallAll(bool value);

  std::size_t Size();

 private:
  struct Entry {
    uint16_t id;
    boost::function<void(bool)> function;
  };
  std::recursive_mutex m_lock;
  std::vector<Entry> m_entries;
  uint16_t m_nextId;
};

}  // namespace detail
}  // namespace Rpc
}  // namespace CommEmulQ2Q
