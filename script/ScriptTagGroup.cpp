// The Tag group: assignments, steps, bit operations, bit moves, shifts,
// bitwise logic, immediate PLC reads and writes, and the clock into and from
// tags. Missing tags are never used; their operands are still consumed.
#include "script/ScriptContext.h"

#include "script/ScriptEnvironmentAbs.h"
#include "script/ScriptManager.h"
#include "script/ScriptTagAccess.h"

#include "device/DateTime.h"
#include "project/values/Value.h"

#include "platform/comm/DataModel/DataAbs.h"
#include "platform/comm/DataModel/StoreHold.h"

namespace {

// The command bytes of the Tag group.
enum TagCommand : uint8_t {
  kAssignConstant = 0,
  kAssignTag = 1,
  kIncrement = 2,
  kDecrement = 3,
  kSetBit = 4,
  kClearBit = 5,
  kInvertBit = 6,
  kMoveBitUpWrapping = 7,
  kMoveBitDownWrapping = 8,
  kMoveBitUp = 10,
  kMoveBitDown = 11,
  kShiftLeft = 12,
  kShiftRight = 13,
  kReadNow = 14,
  kWriteNow = 15,
  kAndConstant = 16,
  kAndTag = 17,
  kOrConstant = 18,
  kOrTag = 19,
  kXorConstant = 20,
  kXorTag = 21,
  kNandConstant = 22,
  kNandTag = 23,
  kNorConstant = 24,
  kNorTag = 25,
  kNot = 26,
  kClockIntoTags = 28,
  kIsoWeekIntoTag = 29,
  kSetDateAndTime = 30,
  kSetDate = 31,
  kSetTime = 32,
  kDayOfWeekIntoTag = 33,
};

// The tag model's type codes that the width-dependent commands handle.
enum TypeCode : int {
  kBool = 1,
  kBoolAlso = 2,
  kInt8 = 3,
  kInt16 = 4,
  kInt32 = 5,
  kInt64 = 6,
  kUInt8 = 7,
  kUInt16 = 8,
  kUInt32 = 9,
  kUInt64 = 10,
};

// Width in bits and signedness of the integer type codes; 0 for the others.
unsigned Width(int type, bool& isSigned) {
  isSigned = type >= kInt8 && type <= kInt64;
  switch (type) {
    case kBool:
    case kBoolAlso: return 1;
    case kInt8:
    case kUInt8: return 8;
    case kInt16:
    case kUInt16: return 16;
    case kInt32:
    case kUInt32: return 32;
    case kInt64:
    case kUInt64: return 64;
    default: return 0;
  }
}

uint64_t Mask(unsigned width) { return width >= 64 ? ~uint64_t(0) : (uint64_t(1) << width) - 1; }

// Sign-extends the low width bits.
int64_t SignExtend(uint64_t v, unsigned width) {
  if (width >= 64) return int64_t(v);
  const uint64_t sign = uint64_t(1) << (width - 1);
  v &= Mask(width);
  return int64_t((v ^ sign) - sign);
}

// The single set bit moved one position (towards the most significant end
// when up), within width bits.
uint64_t MoveBit(uint64_t value, unsigned width, bool up, bool wrap) {
  const uint64_t top = uint64_t(1) << (width - 1);
  value &= Mask(width);
  if (up) {
    if (value == 0) return 1;
    if (value < top) return value << 1;
    return wrap ? 1 : value;
  }
  if (value == 0) return top;
  if (value & 1u) return wrap ? top : value;
  return value >> 1;
}

void StoreResult(Value& value, uint64_t result) {
  if (value.IsSigned())
    value.Set(int64_t(result));
  else
    value.Set(result);
}

// One command of the group, its operands read from the script. A tag that
// does not resolve makes the command do nothing (or report, for the clock
// commands), but its operands are read all the same so that the next
// command is decoded at the right place.
class TagCommands {
 public:
  TagCommands(ScriptContext& context, ScriptManager& manager, uint8_t command)
      : m_context(context), m_manager(manager), m_c(command) {}

  void AssignConstant();
  void AssignTag();
  void Step();
  void ChangeBit();
  void MoveSetBit();
  void Shift();
  void ReadNow();
  void WriteNow();
  void Logic();
  void ClockIntoTags();
  void ClockFromTags();

 private:
  static void Shift64(Value& tag, unsigned n, bool left, bool isSigned);
  static void ShiftNarrow(Value& tag, unsigned n, bool left, bool isSigned, unsigned width);
  // Reads the tags from index first up to last; false (after the report)
  // when one does not resolve, or when the code ended.
  bool ReadClockTags(Value** tags, unsigned first, unsigned last);

  ScriptContext& m_context;
  ScriptManager& m_manager;
  const uint8_t m_c;
};

void TagCommands::AssignConstant() {
  Value* tag = m_context.ReadTag();
  uint8_t kind = m_context.ReadU8();
  if (kind > 3) kind = 0;
  // A missing tag: the constant is still read past, into a register.
  m_context.LoadConstant(tag && !m_context.IsOverrun() ? *tag : m_manager.GetRegister(0, kind), kind);
}

void TagCommands::AssignTag() {
  Value* a = m_context.ReadTag();
  Value* b = m_context.ReadTag();
  if (!m_context.IsOverrun() && a && b) b->AssignTo(*a);
}

void TagCommands::Step() {
  Value* tag = m_context.ReadTag();
  if (m_context.IsOverrun() || !tag) return;
  if (m_c == kIncrement)
    tag->Increment(1, false);
  else
    tag->Decrement(1, false);
}

void TagCommands::ChangeBit() {
  Value* tag = m_context.ReadTag();
  const uint8_t bit = m_context.ReadU8();
  if (m_context.IsOverrun()) return;
  // The value has 64 bits: a larger bit number is refused.
  if (bit > 63) return m_context.ReportCommandError("Operand < ?? >");
  if (!tag) return;
  const uint64_t mask = uint64_t(1) << bit;
  const uint64_t v = ScriptContext::Bits(*tag);
  StoreResult(*tag, m_c == kSetBit ? (v | mask) : m_c == kClearBit ? (v & ~mask) : (v ^ mask));
}

void TagCommands::MoveSetBit() {
  Value* tag = m_context.ReadTag();
  unsigned width = m_context.ReadU8();
  if (m_context.IsOverrun() || !tag) return;
  bool isSigned = false;
  const unsigned full = Width(tag->GetDataType(), isSigned);
  if (width > 64) width = 64;
  // The sign bit of a signed value is never used.
  if (isSigned && width == full) --width;
  if (width == 0) return;
  const bool up = m_c == kMoveBitUpWrapping || m_c == kMoveBitUp;
  const bool wrap = m_c == kMoveBitUpWrapping || m_c == kMoveBitDownWrapping;
  StoreResult(*tag, MoveBit(ScriptContext::Bits(*tag), width, up, wrap));
}

void TagCommands::Shift() {
  Value* tag = m_context.ReadTag();
  const uint8_t n = m_context.ReadU8();
  if (m_context.IsOverrun() || !tag) return;
  bool isSigned = false;
  const unsigned width = Width(tag->GetDataType(), isSigned);
  if (width < 8) return;
  if (width == 64)
    Shift64(*tag, n, m_c == kShiftLeft, isSigned);
  else
    ShiftNarrow(*tag, n, m_c == kShiftLeft, isSigned, width);
}

void TagCommands::Shift64(Value& tag, unsigned n, bool left, bool isSigned) {
  if (isSigned && !left) {
    tag.Set(tag.AsInt64() >> (n >= 64 ? 63 : n));
  } else if (n >= 64) {
    StoreResult(tag, 0);
  } else {
    const uint64_t v = ScriptContext::Bits(tag);
    StoreResult(tag, left ? v << n : v >> n);
  }
}

// 8-, 16- and 32-bit types shift as 32-bit numbers.
void TagCommands::ShiftNarrow(Value& tag, unsigned n, bool left, bool isSigned, unsigned width) {
  if (isSigned) {
    const int32_t v = int32_t(tag.AsInt64());
    int64_t r;
    if (left)
      r = n >= 32 ? 0 : SignExtend(uint64_t(uint32_t(v) << n), width);
    else
      r = v >> (n >= 32 ? 31 : n);
    tag.Set(r);
  } else {
    const uint32_t v = uint32_t(ScriptContext::Bits(tag));
    const uint32_t r = n >= 32 ? 0 : (left ? v << n : v >> n);
    tag.Set(uint64_t(r) & Mask(width));
  }
}

void TagCommands::ReadNow() {
  Value* tag = m_context.ReadTagPlain();
  if (m_context.IsOverrun() || !tag) return;
  DataModel::DataAbs* data = tag->GetData();
  const bool restricted = data && data->IsRestrictedAccess();
  // The script asks for the PLC's value, also of a tag it set.
  if (data) DataModel::StoreHold::Release(*data);
  if (data) data->SetRestrictedAccess(false);
  try {
    m_manager.GetTagAccess().ReadTagSync(tag);
  } catch (...) {
    if (data) data->SetRestrictedAccess(restricted);
    throw;
  }
  if (data) data->SetRestrictedAccess(restricted);
}

void TagCommands::WriteNow() {
  Value* tag = m_context.ReadTagPlain();
  if (!m_context.IsOverrun() && tag && tag->GetCommunicationIndex() != Value::NoCommunication)
    m_manager.GetTagAccess().WriteTagNow(tag);
}

void TagCommands::Logic() {
  Value* tag = m_context.ReadTag();
  uint64_t b = 0;
  if (m_c != kNot) {
    // Even command bytes take a constant, odd ones a second tag.
    if (m_c % 2 == 0) {
      b = m_context.ReadU64();
    } else {
      Value* other = m_context.ReadTag();
      b = other ? ScriptContext::Bits(*other) : 0;
    }
  }
  if (m_context.IsOverrun() || !tag) return;
  const uint64_t a = ScriptContext::Bits(*tag);
  if (m_c <= kXorTag) {
    StoreResult(*tag, m_c <= kAndTag ? (a & b) : m_c <= kOrTag ? (a | b) : (a ^ b));
    return;
  }
  bool isSigned = false;
  const unsigned width = Width(tag->GetDataType(), isSigned);
  if (width == 0) return m_context.ReportCommandError("Command < ?? > ");
  const bool nand = m_c <= kNandTag, nor = !nand && m_c <= kNorTag;
  if (width == 1) {
    const bool r = nand ? !(a && b) : nor ? (!a && !b) : !a;
    tag->Set(uint64_t(r ? 1 : 0));
    return;
  }
  const uint64_t inverted = ~(nand ? (a & b) : nor ? (a | b) : a);
  if (isSigned)
    tag->Set(SignExtend(inverted, width));
  else
    tag->Set(inverted & Mask(width));
}

bool TagCommands::ReadClockTags(Value** tags, unsigned first, unsigned last) {
  bool missing = false;
  for (unsigned i = first; i < last; ++i) {
    tags[i] = m_context.ReadTag();
    missing = missing || !tags[i];
  }
  if (m_context.IsOverrun()) return false;
  if (missing) {
    m_context.ReportCommandError("Tag < ?? >");
    return false;
  }
  return true;
}

// Hour, minute, second, day, month, year.
enum ClockTag { kHour, kMinute, kSecond, kDay, kMonth, kYear, kClockTags };

void TagCommands::ClockIntoTags() {
  Value* tags[kClockTags] = {};
  if (!ReadClockTags(tags, 0, m_c == kClockIntoTags ? kClockTags : 1)) return;
  const KPN::Utility::DateTime now;
  if (m_c == kClockIntoTags) {
    const uint8_t parts[kYear] = {now.hour, now.minute, now.second, now.day, now.month};
    for (unsigned i = 0; i < kYear; ++i) tags[i]->Set(static_cast<unsigned char>(parts[i]));
    tags[kYear]->Set(static_cast<unsigned short>(now.year));
  } else if (m_c == kIsoWeekIntoTag) {
    tags[0]->Set(static_cast<unsigned char>(now.IsoWeek()));
  } else {
    tags[0]->Set(static_cast<unsigned char>(now.IsoDayOfWeek()));
  }
}

void TagCommands::ClockFromTags() {
  const bool time = m_c != kSetDate, date = m_c != kSetTime;
  Value* tags[kClockTags] = {};
  if (!ReadClockTags(tags, time ? kHour : kDay, date ? kClockTags : kDay)) return;
  KPN::Utility::DateTime clock;
  if (time) {
    clock.hour = uint8_t(tags[kHour]->GetUInt32());
    clock.minute = uint8_t(tags[kMinute]->GetUInt32());
    clock.second = uint8_t(tags[kSecond]->GetUInt32());
  }
  if (date) {
    clock.day = uint8_t(tags[kDay]->GetUInt32());
    clock.month = uint8_t(tags[kMonth]->GetUInt32());
    clock.year = uint16_t(tags[kYear]->GetUInt32());
  }
  clock.milliseconds = 0;
  clock.SetSystemClock();
  m_manager.GetEnvironment().OnClockSet();
}

}  // namespace

void ScriptContext::ExecTag() {
  TagCommands command(*this, m_manager, m_command);
  switch (m_command) {
    case kAssignConstant: return command.AssignConstant();
    case kAssignTag: return command.AssignTag();
    case kIncrement:
    case kDecrement: return command.Step();
    case kSetBit:
    case kClearBit:
    case kInvertBit: return command.ChangeBit();
    case kMoveBitUpWrapping:
    case kMoveBitDownWrapping:
    case kMoveBitUp:
    case kMoveBitDown: return command.MoveSetBit();
    case kShiftLeft:
    case kShiftRight: return command.Shift();
    case kReadNow: return command.ReadNow();
    case kWriteNow: return command.WriteNow();
    case kAndConstant:
    case kAndTag:
    case kOrConstant:
    case kOrTag:
    case kXorConstant:
    case kXorTag:
    case kNandConstant:
    case kNandTag:
    case kNorConstant:
    case kNorTag:
    case kNot: return command.Logic();
    case kClockIntoTags:
    case kIsoWeekIntoTag:
    case kDayOfWeekIntoTag: return command.ClockIntoTags();
    case kSetDateAndTime:
    case kSetDate:
    case kSetTime: return command.ClockFromTags();
    default: ReportCommandError("Command < ?? > "); return;
  }
}
