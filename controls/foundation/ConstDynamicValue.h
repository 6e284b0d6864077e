// A number that is either a float constant or the current value of a tag:
// the limits of graph axes. A tag-given number follows its tag and can be
// written back to it.
#pragma once

#include <cstdint>

class Value;
class ValueStoreAbs;

namespace KPN {
namespace Controls {

class ConstDynamicValue {
 public:
  // A constant 0.
  ConstDynamicValue() = default;
  // The 8-byte field of the record: with isTag its first 32 bits are a tag
  // id, looked up in the store (the process's value store when null);
  // otherwise the 8 bytes are a double (isDouble) or a 64-bit integer,
  // kept as a float. Throws std::runtime_error "Invalid tag" for an unknown
  // tag or one that holds no number.
  ConstDynamicValue(const uint8_t* field, bool isTag, bool isDouble, ValueStoreAbs* store = nullptr);
  static ConstDynamicValue Constant(float value);

  bool IsTag() const { return m_tag != nullptr; }
  Value* GetTag() const { return m_tag; }
  // The tag's value as float, or the constant.
  float Read() const;
  // Writes the tag; constants stay as they are. False when nothing was
  // written.
  bool Write(double value) const;

 private:
  float m_constant = 0.0f;
  Value* m_tag = nullptr;
};

}  // namespace Controls
}  // namespace KPN
