#include "trend/TriggerCondition.h"

#include "platform/comm/DataModel/DataAbs.h"
#include "project/values/Value.h"

#include <cstring>

namespace Trend {

namespace {

// The comparison of the trigger record (bits 0-2 of its byte 12); the codes
// above GreaterOrEqual mean no trigger.
enum Operator : int { Equal = 0, Less = 1, LessOrEqual = 2, Greater = 3, GreaterOrEqual = 4 };

template <class T>
T Read(Value& v);
template <>
bool Read<bool>(Value& v) {
  return v.GetBool();
}
template <>
std::int8_t Read<std::int8_t>(Value& v) {
  return v.GetInt8();
}
template <>
std::int16_t Read<std::int16_t>(Value& v) {
  return v.GetInt16();
}
template <>
std::int32_t Read<std::int32_t>(Value& v) {
  return v.GetInt32();
}
template <>
std::int64_t Read<std::int64_t>(Value& v) {
  return v.GetInt64();
}
template <>
std::uint8_t Read<std::uint8_t>(Value& v) {
  return v.GetUInt8();
}
template <>
std::uint16_t Read<std::uint16_t>(Value& v) {
  return v.GetUInt16();
}
template <>
std::uint32_t Read<std::uint32_t>(Value& v) {
  return v.GetUInt32();
}
template <>
std::uint64_t Read<std::uint64_t>(Value& v) {
  return v.GetUInt64();
}
template <>
float Read<float>(Value& v) {
  return v.GetFloat();
}
template <>
double Read<double>(Value& v) {
  return v.GetDouble();
}

template <class T>
class Condition : public TriggerCondition {
 public:
  Condition(Value& value, T reference, int op) : m_value(value), m_reference(reference), m_op(op) {}
  Value* GetValue() const override { return &m_value; }
  bool IsMet() const override {
    const T current = Read<T>(m_value);
    switch (m_op) {
      case Equal: return current == m_reference;
      case Less: return current < m_reference;
      case LessOrEqual: return current <= m_reference;
      case Greater: return current > m_reference;
      default: return current >= m_reference;
    }
  }

 private:
  Value& m_value;
  T m_reference;
  int m_op;
};

template <class T>
std::unique_ptr<TriggerCondition> Make(Value& value, const unsigned char* reference, int op) {
  T r;
  std::memcpy(&r, reference, sizeof(T));
  return std::unique_ptr<TriggerCondition>(new Condition<T>(value, r, op));
}

}  // namespace

std::unique_ptr<TriggerCondition> MakeTriggerCondition(Value& value, const unsigned char* record) {
  const int op = record[12] & 0x07;
  if (op > GreaterOrEqual) return nullptr;
  const unsigned char* ref = record + 4;
  switch (value.GetDataType()) {
    case DataModel::TypeBool: {
      std::uint64_t bits;
      std::memcpy(&bits, ref, 8);
      // Bool compares as the numbers 0 and 1.
      return std::unique_ptr<TriggerCondition>(new Condition<bool>(value, bits != 0, op));
    }
    case DataModel::TypeInt8: return Make<std::int8_t>(value, ref, op);
    case DataModel::TypeInt16: return Make<std::int16_t>(value, ref, op);
    case DataModel::TypeInt32: return Make<std::int32_t>(value, ref, op);
    case DataModel::TypeInt64: return Make<std::int64_t>(value, ref, op);
    case DataModel::TypeUInt8: return Make<std::uint8_t>(value, ref, op);
    case DataModel::TypeUInt16: return Make<std::uint16_t>(value, ref, op);
    case DataModel::TypeUInt32: return Make<std::uint32_t>(value, ref, op);
    case DataModel::TypeUInt64: return Make<std::uint64_t>(value, ref, op);
    case DataModel::TypeFloat: return Make<float>(value, ref, op);
    case DataModel::TypeDouble: return Make<double>(value, ref, op);
    default: return nullptr;
  }
}

}  // namespace Trend
