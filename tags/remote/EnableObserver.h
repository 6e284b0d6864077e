#pragma once
// Passes the remote-control enable tags on to the driver whenever they
// change: EnableObserver for control (kind `KindControl`), InputEnableObserver
// for input (kind `KindInput`). A driver failure raises the access-failed
// system message.

#include "tags/store/UpdateObserver.h"

#include <cstdint>

class Value;

namespace Tag {
namespace RemoteControl {

class EnableObserverBase : public UpdateObserver {
 public:
  EnableObserverBase(Value& value, std::uint32_t kind, const char* failureText)
      : m_value(&value), m_kind(kind), m_failureText(failureText) {}
  void OnTagChanged(DataModel::DataAbs* data) override;
  Value& GetValue() const { return *m_value; }

 private:
  Value* m_value;
  std::uint32_t m_kind;
  const char* m_failureText;
};

class EnableObserver : public EnableObserverBase {
 public:
  explicit EnableObserver(Value& value);
};

class InputEnableObserver : public EnableObserverBase {
 public:
  explicit InputEnableObserver(Value& value);
};

}  // namespace RemoteControl
}  // namespace Tag
