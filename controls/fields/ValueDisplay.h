// The value fields of a tag (type ids 1004 and 1005): a text button that
// shows the formatted value and picks its face by comparing the value with
// its limits (state 0 above the upper limit, 2 below the lower one, else
// 1). 1004 only displays (passive); 1005 opens a keyboard when touched.
// One class per comparison type; CreateValueControlByDataType picks it.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/buttons/Button.h"

class Value;

namespace KPN {
namespace Controls {

class ValueDisplayBase : public TextButton {
 public:
  static constexpr uint16_t kDisplayTypeId = 1004;
  // passive for the display-only type id.
  ValueDisplayBase(ScreenContainerAbs* owner, const uint8_t* record, ValueSourceAbs* source,
                   const TableColors& frameSettings);
  // Re-evaluates the state and its text.
  virtual void UpdateFromValue(uint32_t tagId) = 0;

 protected:
  // The state the value selects, 1 when it is not compared.
  virtual uint32_t StateOfValue() const { return 1; }
  void ShowState(uint32_t state);
};

// Compares in type C (int32, int64, uint16, uint32, uint64, float, double).
template <class C>
class ValueDisplayNumeric : public ValueDisplayBase {
 public:
  ValueDisplayNumeric(ScreenContainerAbs* owner, const uint8_t* record, ValueSourceAbs* source,
                      const TableColors& frameSettings);
  ~ValueDisplayNumeric() override;
  void UpdateFromValue(uint32_t tagId) override;
  void OnTagChanged(DataModel::DataAbs* data) override;

 protected:
  uint32_t StateOfValue() const override;

 private:
  // The value's limit tags (upper, upper display, lower display, lower);
  // null for constant limits.
  std::vector<Value*> m_limitTags;
};

class ValueDisplayBool : public ValueDisplayBase {
 public:
  using ValueDisplayBase::ValueDisplayBase;
  void UpdateFromValue(uint32_t tagId) override;
};

using ValueDisplayInt32 = ValueDisplayNumeric<int32_t>;
using ValueDisplayInt64 = ValueDisplayNumeric<int64_t>;
using ValueDisplayUInt16 = ValueDisplayNumeric<uint16_t>;
using ValueDisplayUInt32 = ValueDisplayNumeric<uint32_t>;
using ValueDisplayUInt64 = ValueDisplayNumeric<uint64_t>;
using ValueDisplayFloat = ValueDisplayNumeric<float>;
using ValueDisplayDouble = ValueDisplayNumeric<double>;

// The class for the data type of the source's value; null for other types
// (and without a value). The source is owned by the control made.
ValueDisplayBase* CreateValueControlByDataType(ScreenContainerAbs* owner, const uint8_t* record, ValueSourceAbs* source,
                                               const TableColors& frameSettings);

// The value handler of value fields: UpdateFromValue of a shown field.
class ControlAction : public Action {
 public:
  explicit ControlAction(ValueDisplayBase& target) : m_target(target) {}
  void Execute(int32_t, int32_t) override;

 private:
  ValueDisplayBase& m_target;
};

}  // namespace Controls
}  // namespace KPN
