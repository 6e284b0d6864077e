// A start or stop condition of a graph block: the current value of one tag
// compared with a reference from the project.
#pragma once

#include <cstdint>
#include <memory>

class Value;

namespace Trend {

class TriggerCondition {
 public:
  virtual ~TriggerCondition() = default;
  virtual Value* GetValue() const = 0;
  virtual bool IsMet() const = 0;
};

// From the 16-byte trigger record and the trigger tag's value: null for a
// type or an operator outside the tables.
std::unique_ptr<TriggerCondition> MakeTriggerCondition(Value& value, const unsigned char* record);

}  // namespace Trend
