#pragma once
// The 32-bit and 16-bit system values: device and project figures fetched
// when the value is activated.

#include "project/values/NumericValue.h"
#include "tags/sysvalue/Info.h"

#include <cstdint>
#include <functional>

namespace Tag {
namespace SystemValue {

// The content of a number system value of id, or false when activation
// leaves the value unchanged.
bool FetchNumber(std::uint8_t functionId, ProjectAbs* project, std::uint32_t& number);

// What the runtime environment, the screen manager and the GUI runner give
// for their ids (6, 10, 14, 15, 29, 30, 147, 148, 243); false: unchanged.
using NumberSource = std::function<bool(std::uint8_t functionId, std::uint32_t& number)>;

template <class T>
class NumberValue : public NumericValue<T>, public Info {
 public:
  NumberValue(std::uint8_t functionId, ProjectAbs* project, NumberSource source = NumberSource())
      : NumericValue<T>(T()), Info(functionId, project), m_source(std::move(source)) {}

  bool IsSystemValue() const override { return true; }
  void Activate() override {
    std::uint32_t number = 0;
    if (FetchNumber(GetFunctionId(), GetProject(), number) || (m_source && m_source(GetFunctionId(), number))) {
      this->Set(static_cast<T>(number));
    }
    MarkActivated();
  }

 private:
  NumberSource m_source;
};

using UInt32Value = NumberValue<unsigned int>;
using UInt16Value = NumberValue<unsigned short>;

}  // namespace SystemValue
}  // namespace Tag
