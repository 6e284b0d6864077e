#include "controls/buttons/ValueActions.h"

#include <exception>

#include "controls/buttons/Button.h"
#include "controls/buttons/FormattedValueSource.h"
#include "controls/foundation/ValueSourceAbs.h"
#include "platform/comm/DataModel/StoreHold.h"
#include "platform/guikit/CGUIObject.h"
#include "utility/Log.h"
#include "project/values/Value.h"
#include "tags/comm/CommunicationAccess.h"

namespace KPN {
namespace Controls {

namespace {
const uint8_t kDisplayModePlain = 4;

uint64_t Mask(uint16_t bit) { return bit < 64 ? uint64_t(1) << bit : 0; }
}  // namespace

void WriteToCommunication(Value& value) {
  if (value.IsInternal() || value.GetCommunicationIndex() == Value::NoCommunication) return;
  try {
    Tag::CommunicationAccess::Instance().WriteTagSync(&value);
  } catch (const std::exception& error) {
    KPN_LOG(kq::Logger::Log::Warning, "SerializedItems") << "tag not written: " << error.what() << "\n";
  }
}

void WriteValue(Value& value, uint64_t v) {
  // From the store to the end of its write the value counts as being
  // written: a PLC read that lands in between answers the value from before
  // the key, which would otherwise replace the one just set and be what the
  // write sends (a toggle key tapped again then toggles from the old value).
  DataModel::StoreHold hold;
  if (!value.IsSigned()) {
    value.Set(v);
  } else {
    switch (value.GetSize()) {
      case 1: value.Set(static_cast<signed char>(v)); break;
      case 2: value.Set(static_cast<short>(v)); break;
      case 4: value.Set(static_cast<int>(v)); break;
      default: value.Set(static_cast<int64_t>(v)); break;
    }
  }
  WriteToCommunication(value);
}

Value* BoundValue(const Control& control) {
  ValueSourceAbs* source = control.GetValueSource();
  return source ? source->GetTag() : nullptr;
}

bool IsShown(const Control& control) {
  const CGUIObject* kit = control.GetKitObject();
  return kit && !kit->IsInvisible();
}

void BitStateAction::Execute(int32_t, int32_t) {
  Value* value = BoundValue(m_control);
  if (!value || !IsShown(m_control)) return;
  m_control.SetState((value->GetUInt64() & Mask(m_bit)) != 0 ? 1 : 0);
}

void ValueStateAction::Execute(int32_t, int32_t) {
  Value* value = BoundValue(m_control);
  if (!value || !IsShown(m_control)) return;
  const uint32_t count = m_control.GetStateCount();
  if (count == 0) return;
  const uint32_t v = value->GetUInt32();
  m_control.SetState(v < count - 1 ? v : count - 1);
}

void BitIndexStateAction::Execute(int32_t, int32_t) {
  Value* value = BoundValue(m_control);
  if (!value || !IsShown(m_control)) return;
  const uint64_t v = value->GetUInt64();
  uint32_t state = m_count;
  for (uint16_t bit = 0; bit < m_count && bit < 64; ++bit)
    if (v & Mask(bit)) {
      state = bit;
      break;
    }
  m_control.SetState(state);
}

void ToggleBitAction::Execute(int32_t, int32_t) { WriteValue(m_value, m_value.GetUInt64() ^ Mask(m_bit)); }

void AlternateValueAction::Execute(int32_t, int32_t) {
  const uint64_t v = m_value.GetUInt64(), m = Mask(m_bit);
  if ((v & m) != (m_valueA & m)) {
    WriteValue(m_value, m_valueA);
  } else if ((v & m) != (m_valueB & m)) {
    WriteValue(m_value, m_valueB);
  }
}

void SetValueAction::Execute(int32_t, int32_t) { WriteValue(m_value, m_constant); }

void SetBitAction::Execute(int32_t, int32_t) {
  const uint64_t v = m_set ? (m_value.GetUInt64() | Mask(m_bit)) : (m_value.GetUInt64() & ~Mask(m_bit));
  if (!m_writeThrough) {
    WriteValue(m_value, v);
    return;
  }
  DisplayableValue formatter(&m_value, 0, nullptr, ValueFormatter::NoConversion, kDisplayModePlain);
  if (Tag::CommunicationAccess::Instance().AssignAndSyncWrite(formatter, std::to_string(v))) return;
  // Without an assign-and-write service (the display runtime itself) the
  // bit would be lost: write it straight to the PLC instead.
  WriteValue(m_value, v);
}

ShiftBitAction::ShiftBitAction(Value& value, uint16_t width, bool wrap, bool left)
    : m_value(value), m_width(width), m_wrap(wrap), m_left(left) {
  if (value.IsSigned() && width == value.GetSize() * 8 && m_width > 0) --m_width;
}

bool ShiftBitAction::Shift(uint64_t v, uint16_t width, bool wrap, bool left, uint64_t& out) {
  if (width == 0 || width > 64) return false;
  uint64_t lowest = Mask(width);
  for (uint16_t bit = 0; bit < width; ++bit)
    if (v & Mask(bit)) {
      lowest = Mask(bit);
      break;
    }
  const uint64_t top = Mask(uint16_t(width - 1));
  if (left) {
    if (v == 0) {
      out = 1;
    } else if (lowest < top) {
      out = lowest << 1;
    } else {
      if (!wrap) return false;
      out = 1;
    }
  } else {
    if (v == 0) {
      out = top;
    } else if ((lowest & 1) == 0) {
      out = lowest >> 1;
    } else {
      if (!wrap) return false;
      out = top;
    }
  }
  return true;
}

void ShiftBitAction::Execute(int32_t, int32_t) {
  uint64_t out = 0;
  if (Shift(m_value.GetUInt64(), m_width, m_wrap, m_left, out)) WriteValue(m_value, out);
}

void TagValueBinding::Execute(int32_t, int32_t) {
  Value* value = BoundValue(m_control);
  if (!value || !IsShown(m_control)) return;
  int64_t v = value->GetInt64();
  if (m_mask != kNoMask) v = (v & uint32_t(m_mask)) != 0 ? 1 : 0;
  if (v >= 0 && uint64_t(v) < m_control.GetStateCount()) m_control.SetState(static_cast<uint32_t>(v));
}

void CompareStateAction::Execute(int32_t, int32_t) {
  Value* value = BoundValue(m_control);
  if (!value || !IsShown(m_control)) return;
  const uint32_t state = value->GetUInt32() == m_constant ? 1 : 0;
  if (state < m_control.GetStateCount()) m_control.SetState(state);
}

void ValueTextAction::Execute(int32_t, int32_t) {
  DisplayableValue* formatter = FormatterOf(m_button);
  if (!formatter || !IsShown(m_button)) return;
  m_button.SetStateText(0, formatter->GetText());
}

}  // namespace Controls
}  // namespace KPN
