/*
 * Gives the base value its neutral behaviour: type queries answer no, typed writes are refused
 * with false, reads give zero, and reset, refresh and stepping do nothing. A concrete class
 * overrides what its datum supports, so a caller can use the whole interface without asking for
 * the type first. The header starts with default markers, and Init later replaces the record words
 * and three of the flags.
 */
#include "project/values/Value.h"

#include <ostream>

// User logging is on from the start; limit checking stays off until EnableLimitCheck turns it on.
Value::Value()
    : m_headerWord(0),
      m_recordWord32(-1),
      m_recordWord16(0xFFFF),
      m_communicationIndex(NoCommunication),
      m_flags(FlagUserLogged),
      m_refreshed(0) {}

Value::~Value() = default;

bool Value::EnableLimitCheck(bool on) {
  // Read before the change, so a caller can switch the check for one write and then pass the old
  // state back.
  const bool was = HasFlag(FlagLimitCheck);
  SetFlag(FlagLimitCheck, on);
  return was;
}

unsigned Value::GetSize() const { return 0; }
bool Value::IsBool() const { return false; }
bool Value::IsFloatingPoint() const { return false; }
bool Value::IsNumeric() const { return false; }
bool Value::IsSigned() const { return false; }
bool Value::IsString() const { return false; }
bool Value::IsSystemValue() const { return false; }
bool Value::IsDuration() const { return false; }
int Value::GetDataType() const { return 0; }

bool Value::Set(const std::string&) { return false; }
bool Value::Set(double) { return false; }
bool Value::Set(float) { return false; }
bool Value::Set(std::uint64_t) { return false; }
bool Value::Set(unsigned int) { return false; }
bool Value::Set(unsigned short) { return false; }
bool Value::Set(unsigned char) { return false; }
bool Value::Set(std::int64_t) { return false; }
bool Value::Set(int) { return false; }
bool Value::Set(short) { return false; }
bool Value::Set(signed char) { return false; }
bool Value::Set(bool) { return false; }

bool Value::GetBool() const { return false; }
signed char Value::GetInt8() const { return 0; }
short Value::GetInt16() const { return 0; }
int Value::GetInt32() const { return 0; }
std::int64_t Value::GetInt64() const { return 0; }
unsigned char Value::GetUInt8() const { return 0; }
unsigned short Value::GetUInt16() const { return 0; }
unsigned int Value::GetUInt32() const { return 0; }
std::uint64_t Value::GetUInt64() const { return 0; }
float Value::GetFloat() const { return 0.0f; }
double Value::GetDouble() const { return 0.0; }

void Value::Reset() {}
void Value::Refresh() {}
void Value::Increment(std::uint32_t, bool) {}
void Value::Decrement(std::uint32_t, bool) {}

void Value::Init(std::uint16_t recordWord16, std::int32_t recordWord32, bool recordFlag0, bool userLogged,
                 bool recordFlag2) {
  m_recordWord16 = recordWord16;
  m_recordWord32 = recordWord32;
  // Only three bits are touched: flags 0x14 (limit check and user logged) given true, false, true
  // end at 0x2C, with the limit check still on.
  SetFlag(FlagRecord0, recordFlag0);
  SetFlag(FlagUserLogged, userLogged);
  SetFlag(FlagRecord2, recordFlag2);
}

std::ostream& operator<<(std::ostream& out, const Value& value) {
  value.Print(out);
  return out;
}
