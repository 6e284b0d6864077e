// The actions of buttons and indicators over a tag value: the state shown
// for a value (one bit, the value itself, the lowest set bit) and the
// writes a press or release makes (set or toggle a bit, set a value, switch
// between two values, walk a single set bit). A write goes to the value and
// from it to the PLC of its communication. Targets are borrowed; an
// invisible target changes nothing.
#pragma once

#include <cstdint>
#include <string>

#include "controls/buttons/Action.h"

class Value;

namespace KPN {
namespace Controls {

class TextButton;

// Stores v in the value (through the setter of its size when it is signed)
// and writes it to the value's PLC; internal values stay local.
void WriteValue(Value& value, uint64_t v);
// Writes the value's current datum to its PLC (none for internal values).
void WriteToCommunication(Value& value);

// The value a control shows (through its value source); null when none.
Value* BoundValue(const Control& control);
bool IsShown(const Control& control);

// State 1 when bit n of the bound value is set, else 0.
class BitStateAction : public Action {
 public:
  BitStateAction(Control& control, uint16_t bit) : m_control(control), m_bit(bit) {}
  void Execute(int32_t, int32_t) override;

 private:
  Control& m_control;
  uint16_t m_bit;
};

// The value selects the state, capped at the last state.
class ValueStateAction : public Action {
 public:
  explicit ValueStateAction(Control& control) : m_control(control) {}
  void Execute(int32_t, int32_t) override;

 private:
  Control& m_control;
};

// The index of the lowest set bit among bits 0..N-1, or N when none is set.
class BitIndexStateAction : public Action {
 public:
  // countPlusOne: N + 1 (0 gives N = 0).
  BitIndexStateAction(Control& control, uint16_t countPlusOne)
      : m_control(control), m_count(countPlusOne ? uint16_t(countPlusOne - 1) : 0) {}
  void Execute(int32_t, int32_t) override;
  uint16_t GetCount() const { return m_count; }

 private:
  Control& m_control;
  uint16_t m_count;
};

class ToggleBitAction : public Action {
 public:
  ToggleBitAction(Value& value, uint16_t bit) : m_value(value), m_bit(bit) {}
  void Execute(int32_t, int32_t) override;

 private:
  Value& m_value;
  uint16_t m_bit;
};

// Writes A unless bit n already matches A's, else B unless it matches B's.
class AlternateValueAction : public Action {
 public:
  AlternateValueAction(Value& value, uint16_t bit, uint64_t valueB, uint64_t valueA)
      : m_value(value), m_bit(bit), m_valueB(valueB), m_valueA(valueA) {}
  void Execute(int32_t, int32_t) override;

 private:
  Value& m_value;
  uint16_t m_bit;
  uint64_t m_valueB;
  uint64_t m_valueA;
};

class SetValueAction : public Action {
 public:
  SetValueAction(Value& value, uint16_t bit, uint64_t constant) : m_value(value), m_bit(bit), m_constant(constant) {}
  void Execute(int32_t, int32_t) override;
  uint64_t GetConstant() const { return m_constant; }

 private:
  Value& m_value;
  [[maybe_unused]] uint16_t m_bit;  // kept as the record gives it; the write does not use it
  uint64_t m_constant;
};

// Sets or clears bit n. With write-through the new value is handed as text
// to the communication's assign-and-write service.
class SetBitAction : public Action {
 public:
  SetBitAction(Value& value, bool writeThrough, bool set, uint16_t bit)
      : m_value(value), m_writeThrough(writeThrough), m_set(set), m_bit(bit) {}
  void Execute(int32_t, int32_t) override;

 private:
  Value& m_value;
  bool m_writeThrough;
  bool m_set;
  uint16_t m_bit;
};

// Moves the single set bit of the value one place left or right within
// the lowest W bits (the sign bit of a signed value of W bits excluded),
// wrapping at the ends when asked.
class ShiftBitAction : public Action {
 public:
  ShiftBitAction(Value& value, uint16_t width, bool wrap, bool left);
  void Execute(int32_t, int32_t) override;
  uint16_t GetWidth() const { return m_width; }
  // The value that a shift of v writes; false when nothing is written.
  static bool Shift(uint64_t v, uint16_t width, bool wrap, bool left, uint64_t& out);

 private:
  Value& m_value;
  uint16_t m_width;
  bool m_wrap;
  bool m_left;
};

// The bound value (as an integer, or 1/0 for the bits of a mask) selects
// the state when the control has it; a negative value selects nothing.
class TagValueBinding : public Action {
 public:
  static constexpr int32_t kNoMask = -1;
  TagValueBinding(Control& control, int32_t mask) : m_control(control), m_mask(mask) {}
  void Execute(int32_t, int32_t) override;

 private:
  Control& m_control;
  int32_t m_mask;
};

// State 1 while the bound value equals the constant, else 0 (when the
// control has that state).
class CompareStateAction : public Action {
 public:
  CompareStateAction(Control& control, uint8_t constant) : m_control(control), m_constant(constant) {}
  void Execute(int32_t, int32_t) override;

 private:
  Control& m_control;
  uint8_t m_constant;
};

// Shows the formatted bound value as the text of state 0.
class ValueTextAction : public Action {
 public:
  explicit ValueTextAction(TextButton& button) : m_button(button) {}
  void Execute(int32_t, int32_t) override;

 private:
  TextButton& m_button;
};

}  // namespace Controls
}  // namespace KPN
