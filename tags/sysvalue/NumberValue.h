#pragma once
// The 32-bit and 16-bit system values: device and project figures fetched
// when the value is activated.

#include "project/values/NumericValue.h"
#include "tags/sysvalue/Info.h"

#include <cstdint>

namespace Tag {
namespace SystemValue {

// The content of a number system value of id, or false when activation
// leaves the value unchanged.
bool FetchNumber(std::uint8_t functionId, ProjectAbs* project, std::uint32_t& number);

template <class T>
class NumberValue : public NumericValue<T>, public Info {
public:
    NumberValue(std::uint8_t functionId, ProjectAbs* project) : NumericValue<T>(T()), Info(functionId, project) {}

    bool IsSystemValue() const override { return true; }
    void Activate() override
    {
        std::uint32_t number = 0;
        if (FetchNumber(GetFunctionId(), GetProject(), number)) {
            this->Set(static_cast<T>(number));
        }
        MarkActivated();
    }
};

using UInt32Value = NumberValue<unsigned int>;
using UInt16Value = NumberValue<unsigned short>;

}  // namespace SystemValue
}  // namespace Tag
