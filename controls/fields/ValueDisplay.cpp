/*
 * Shows a tag's value and selects a button state from its limits. CreateValueControlByDataType
 * picks the class by data type; the numeric class then subscribes to the tags its limits refer to.
 * A value handler run reaches UpdateFromValue through ControlAction, which ends in ShowState for
 * face and text. A change of a compared limit tag calls OnValueChanged as well. Limits are read
 * again at each evaluation, while the list of limit tags is fixed at construction.
 */
#include "controls/fields/ValueDisplay.h"

#include "controls/buttons/FormattedValueSource.h"
#include "controls/buttons/ValueActions.h"
#include "platform/comm/DataModel/DataAbs.h"
#include "project/values/NumericValueBase.h"
#include "project/values/Value.h"

#include <utility>

namespace KPN {
namespace Controls {

namespace {

// The four limits of a numeric value read in type C, and their tags.
template <class C>
class LimitReader : public NumericValueVisitor<LimitReader<C>> {
 public:
  C limits[4] = {};
  Value* tags[4] = {};
  // Stays false when Accept reaches no numeric value; the limits are then 0 and the tags null.
  bool numeric = false;

  template <class T>
  void Numeric(NumericValueBase<T>& value) {
    numeric = true;
    const auto* cells = std::as_const(value).GetLimits();
    for (int i = 0; i < 4; ++i) {
      limits[i] = static_cast<C>(cells[i].Get());
      // The tag is kept only for a limit that refers to another value, so a constant limit leaves
      // null in its place. The const is cast away because subscribing takes a non-const Value.
      if (cells[i].isReference && cells[i].reference) tags[i] = const_cast<NumericValueBase<T>*>(cells[i].reference);
    }
  }
};

template <class C>
C Read(const Value& value);
template <>
int32_t Read<int32_t>(const Value& v) {
  return v.GetInt32();
}
template <>
int64_t Read<int64_t>(const Value& v) {
  return v.GetInt64();
}
template <>
uint16_t Read<uint16_t>(const Value& v) {
  return v.GetUInt16();
}
template <>
uint32_t Read<uint32_t>(const Value& v) {
  return v.GetUInt32();
}
template <>
uint64_t Read<uint64_t>(const Value& v) {
  return v.GetUInt64();
}
template <>
float Read<float>(const Value& v) {
  return v.GetFloat();
}
template <>
double Read<double>(const Value& v) {
  return v.GetDouble();
}

// The comparison uses the two inner cells, the display limits; cells 0 and 3 do not affect the
// state.
const int kUpperCell = 1, kLowerCell = 2;

}  // namespace

// The type id is stored low byte first: bytes 0xEC and 0x03 give 0x03EC, which is 1004 and makes
// the button passive. A null record gives a button that is not passive.
ValueDisplayBase::ValueDisplayBase(ScreenContainerAbs* owner, const uint8_t* record, ValueSourceAbs* source,
                                   const TableColors& frameSettings)
    : TextButton(owner, record, source, frameSettings,
                 record && (record[kTypeIdOffset] | (record[kTypeIdOffset + 1] << 8)) == kDisplayTypeId) {}

void ValueDisplayBase::ShowState(uint32_t state) {
  // A state the button does not have leaves both face and text as they were.
  if (state >= GetStateCount()) return;
  SetState(state);
  // The record's unit display mode places the unit text around the value.
  std::string text;
  if (DisplayableValue* formatter = FormatterOf(*this)) SetStateText(state, formatter->GetDisplayText(text));
}

template <class C>
ValueDisplayNumeric<C>::ValueDisplayNumeric(ScreenContainerAbs* owner, const uint8_t* record, ValueSourceAbs* source,
                                            const TableColors& frameSettings)
    : ValueDisplayBase(owner, record, source, frameSettings) {
  if (Value* value = BoundValue(*this)) {
    LimitReader<C> reader;
    value->Accept(reader);
    for (Value* tag : reader.tags) {
      // Nulls are stored too, so that the index in m_limitTags stays the cell index OnTagChanged
      // relies on. Without a bound value the list stays empty.
      m_limitTags.push_back(tag);
      if (tag) SubscribeTag(tag);
    }
  }
}

template <class C>
ValueDisplayNumeric<C>::~ValueDisplayNumeric() {
  // Walks the same list the constructor subscribed from, so a tag used for two limits is released
  // twice, matching its two subscriptions.
  for (Value* tag : m_limitTags)
    if (tag) UnsubscribeTag(tag);
}

// Both comparisons are strict, so a value equal to a limit counts as within. With limits 80 and
// 20, 81 gives state 0, 80 and 20 give 1, and 19 gives 2.
template <class C>
uint32_t ValueDisplayNumeric<C>::StateOfValue() const {
  Value* value = BoundValue(*this);
  if (!value || !value->IsNumeric()) return 1;
  LimitReader<C> reader;
  value->Accept(reader);
  // Value and limits are both brought to type C first, which avoids comparing signed with
  // unsigned.
  const C v = Read<C>(*value);
  // A NaN is neither above nor below: it shows as within.
  if (v > reader.limits[kUpperCell]) return 0;
  return v < reader.limits[kLowerCell] ? 2 : 1;
}

template <class C>
void ValueDisplayNumeric<C>::UpdateFromValue(uint32_t) {
  ShowState(StateOfValue());
}

template <class C>
void ValueDisplayNumeric<C>::OnTagChanged(DataModel::DataAbs* data) {
  ValueDisplayBase::OnTagChanged(data);
  // The size test guards the indexing, since the list is empty when no value was bound at
  // construction.
  if (m_limitTags.size() == 4 && (Concerns(m_limitTags[kUpperCell], data) || Concerns(m_limitTags[kLowerCell], data)))
    OnValueChanged();
}

// The member templates are defined in this source file, so other files can link only against the
// types instantiated here. A new comparison type needs a line of its own.
template class ValueDisplayNumeric<int32_t>;
template class ValueDisplayNumeric<int64_t>;
template class ValueDisplayNumeric<uint16_t>;
template class ValueDisplayNumeric<uint32_t>;
template class ValueDisplayNumeric<uint64_t>;
template class ValueDisplayNumeric<float>;
template class ValueDisplayNumeric<double>;

void ValueDisplayBool::UpdateFromValue(uint32_t) {
  // A bool is not compared with limits: state 1 is shown for true and false alike, and only the
  // text carries the value.
  if (GetStateCount() > 1) ShowState(1);
}

ValueDisplayBase* CreateValueControlByDataType(ScreenContainerAbs* owner, const uint8_t* record, ValueSourceAbs* source,
                                               const TableColors& frameSettings) {
  Value* value = source ? source->GetTag() : nullptr;
  // Small integers share a wider class: int8 and int16 compare as int32, and uint8 as uint32. When
  // null is returned, no control has taken over the source.
  switch (value ? value->GetDataType() : 0) {
    case DataModel::TypeBool: return new ValueDisplayBool(owner, record, source, frameSettings);
    case DataModel::TypeInt8:
    case DataModel::TypeInt16:
    case DataModel::TypeInt32: return new ValueDisplayInt32(owner, record, source, frameSettings);
    case DataModel::TypeInt64: return new ValueDisplayInt64(owner, record, source, frameSettings);
    case DataModel::TypeUInt8:
    case DataModel::TypeUInt32: return new ValueDisplayUInt32(owner, record, source, frameSettings);
    case DataModel::TypeUInt16: return new ValueDisplayUInt16(owner, record, source, frameSettings);
    case DataModel::TypeUInt64: return new ValueDisplayUInt64(owner, record, source, frameSettings);
    case DataModel::TypeFloat: return new ValueDisplayFloat(owner, record, source, frameSettings);
    case DataModel::TypeDouble: return new ValueDisplayDouble(owner, record, source, frameSettings);
    default: return nullptr;
  }
}

void ControlAction::Execute(int32_t, int32_t) {
  if (IsShown(m_target)) m_target.UpdateFromValue(0);
}

}  // namespace Controls
}  // namespace KPN
