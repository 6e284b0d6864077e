/*
 * Builds single alarm entries and answers questions about them. The constructors fill a flags byte
 * and a state byte, and most of the judgements below are bit tests on these two, so their layout
 * carries the logic. The origin bits inside the flags separate system entries, which stand on
 * their number alone, from project entries, which reach severity, text and watched value through a
 * definition pointer that the entry does not own. Construction does not capture a value: TakeValue
 * copies it from the watched tag when called.
 */
#include "alarm/Alarm.h"

#include "alarm/ServiceAbs.h"
#include "project/values/BoolValue.h"
#include "sysmsg/SystemMessage.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

namespace Alarm {

namespace {

// Went and the acknowledgement of an inactive alarm make it inactive, came
// and the acknowledgement of an active one active; the acknowledgements
// keep their own bits: the kinds' bits moved into place, without branches
// (it runs for every alarm event).
std::uint8_t StateFromKind(std::uint32_t kind) {
  static_assert(Alarm::KindWent == 1 && Alarm::KindCame == 2 && Alarm::KindAckInactive == 4 &&
                    Alarm::KindAckActive == 8 && Alarm::StateInactive == 1 && Alarm::StateActive == 2 &&
                    Alarm::StateAckInactive == 4 && Alarm::StateAckActive == 8,
                "the kinds' bits are the states' bits");
  // The acknowledgement bits pass through, and shifting them down by two adds the matching active
  // or inactive bit. Kind 8 gives 0x08 | 0x02 = 0x0A, kind 4 gives 0x05, and a plain kind 2 stays
  // 0x02.
  return static_cast<std::uint8_t>((kind & 0x0C) | ((kind | kind >> 2) & 0x03));
}

std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Made for every alarm event: inline here, where the constructors use it.
inline std::uint8_t DefinitionFlags(const BitValue& definition) {
  // Any non-zero option byte counts as set. The bytes 1, 0, 1, 0 give 0x01 | 0x04 = 0x05; the
  // origin bits stay 0, which marks a project entry.
  const std::uint8_t* bits = definition.definitionFlags;
  return static_cast<std::uint8_t>(
      (bits[0] != 0) * Alarm::FlagUserLogged | (bits[1] != 0) * Alarm::FlagNeedsAcknowledge |
      (bits[2] != 0) * Alarm::FlagKeptInHistory | (bits[3] != 0) * Alarm::FlagValueFormatted);
}

}  // namespace

std::uint8_t FlagsFromDefinition(const BitValue& definition) { return DefinitionFlags(definition); }

Alarm::Alarm(BitValue* definition, std::uint32_t time, std::uint32_t kind)
    : m_flags(definition ? DefinitionFlags(*definition) : 0),
      m_state(StateFromKind(kind)),
      m_time(time),
      m_definition(definition),
      m_number(definition ? definition->alarmNumber : 0) {}

Alarm::Alarm(BitValue* definition, std::uint32_t time, std::uint8_t flags, std::uint8_t state)
    : m_flags(flags),
      m_state(state),
      m_time(time),
      m_definition(definition),
      m_number(definition ? definition->alarmNumber : 0) {}

Alarm::Alarm(std::uint16_t number, std::uint32_t time, std::uint8_t flags, std::uint8_t state)
    : m_flags(flags), m_state(state), m_time(time), m_number(number) {}

Alarm Alarm::MakeSystemEntry(std::uint32_t kind, std::uint16_t number, std::uint32_t time) {
  // Keeps the shifted origin inside its two bits, 0x08 to 0x18. Kind 3 would give origin 4, and 4
  // << 3 is 0x20, the value-formatted flag with a project origin.
  if (kind > 2) throw std::logic_error("Missing impl");
  const std::uint8_t origin = static_cast<std::uint8_t>(kind + 1);
  return Alarm(number, time, static_cast<std::uint8_t>(origin << 3), StateActive);
}

// Clearing the definition keeps the last number, so the entry can still be identified.
void Alarm::SetDefinition(BitValue* definition) {
  m_definition = definition;
  if (definition) m_number = definition->alarmNumber;
}

Value* Alarm::GetWatchedValue() const { return m_definition ? m_definition->referencedValue : nullptr; }

float Alarm::GetValueAsFloat() const {
  float f;
  std::memcpy(&f, &m_value, sizeof f);
  return f;
}

// A missing or non-numeric watched value leaves the entry's value and HasValue as they were.
void Alarm::TakeValue() {
  const Value* watched = GetWatchedValue();
  if (!watched || !watched->IsNumeric()) return;
  // A float is kept as its bit pattern, not converted: 1.5 is stored as 0x3FC00000, and
  // GetValueAsFloat turns it back.
  if (watched->IsFloatingPoint()) {
    const float f = watched->GetFloat();
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    SetValue(bits);
  } else if (watched->IsSigned()) {
    SetValue(static_cast<std::uint32_t>(watched->GetInt32()));
  } else {
    SetValue(watched->GetUInt32());
  }
}

// The acknowledgement bit must match the entry's own state. 0x0A qualifies; 0x29, an inactive
// entry that took over an earlier acknowledgement in LinkToPrevious, does not, although
// IsAcknowledgement holds for both.
bool Alarm::IsAcknowledgementEntry() const {
  return ((m_state & StateAckInactive) && (m_state & StateInactive)) ||
         ((m_state & StateAckActive) && (m_state & StateActive));
}

// A default-constructed entry is refused because of its time 0; its number 0 would pass.
bool Alarm::IsValid() const { return m_number != NoNumber && m_time != 0 && m_time != 0xFFFFFFFFu; }

std::uint8_t Alarm::GetSeverity() const {
  switch (GetOrigin()) {
    case OriginError: return 0;
    case OriginWarning: return 1;
    case OriginMessage: return 2;
    default: return m_definition ? m_definition->severity : 0;
  }
}

std::uint32_t Alarm::GetTextId() const {
  if (IsSystemEntry() || !m_definition) return m_number;
  return m_definition->textId;
}

std::uint32_t Alarm::GetDisplayNumber() const {
  if (IsSystemEntry() || !m_definition) return m_number;
  return m_definition->definitionWord2;
}

char Alarm::GetStateCode() const {
  // Tested first, because an acknowledgement entry also has its active or inactive bit set and
  // would otherwise read as '1' or '0'.
  if (IsAcknowledgementEntry()) return 'X';
  if (m_state & StateActive) return '1';
  if (m_state & StateInactive) return '0';
  return '?';
}

const char* Alarm::GetStateChar() const {
  switch (GetStateCode()) {
    case 'X': return "X";
    case '1': return "1";
    case '0': return "0";
    default: return "?";
  }
}

void Alarm::RestoreDefinitionState() const {
  if (IsSystemEntry() || !m_definition) return;
  m_definition->Set((m_state & StateActive) != 0);
}

bool Alarm::IsStorable() const {
  // Past this line the entry is inactive and not active; it then counts just while linked and not
  // closed. 0x21 is storable, 0x01 and 0x31 are not.
  if ((m_state & StateActive) || !(m_state & StateInactive)) return true;
  return (m_state & StateLinked) && !(m_state & StateClosed);
}

// The later entry must repeat the active and inactive bits set here and, if this one is
// acknowledged, be acknowledged too: 0x02 is covered by 0x0A, but not the reverse. Numbers are not
// compared, so the caller pairs the entries.
bool Alarm::IsCoveredBy(const Alarm& latest) const {
  if ((m_state & StateActive) && !(latest.m_state & StateActive)) return false;
  if ((m_state & StateInactive) && !(latest.m_state & StateInactive)) return false;
  if (IsAcknowledgement()) return latest.IsAcknowledgement();
  return true;
}

void Alarm::LinkToPrevious(const Alarm& previous) {
  // Active entries are never linked. An inactive 0x01 after an acknowledged 0x0A becomes 0x29;
  // after an unacknowledged 0x02 it becomes 0x21.
  if (m_state & StateActive) return;
  m_state |= StateLinked;
  if (previous.IsAcknowledgement() && (previous.m_state & StateActive))
    m_state |= StateAckActive;
  else if (previous.IsAcknowledgement() && (previous.m_state & StateInactive))
    m_state |= StateAckInactive;
}

bool Alarm::IsShown(bool showProjectHistory, bool showSystemHistory) const {
  // With neither history chosen this is the list of current alarms: active ones, and gone ones
  // that still wait for their acknowledgement.
  if (!showProjectHistory && !showSystemHistory) {
    if (IsSystemEntry()) return false;
    if (m_state & StateActive) return true;
    if (m_state & StateInactive) return NeedsAcknowledge() && !IsAcknowledgement();
    return false;
  }
  if (!IsKeptInHistory()) return false;
  return IsSystemEntry() ? showSystemHistory : showProjectHistory;
}

bool Alarm::PassesTextFilter(const ServiceAbs& service) const {
  if (!service.IsFilterActive() || service.GetFilterText().empty()) return true;
  std::string text;
  if (IsSystemEntry()) {
    try {
      // A number without a message throws; the text then stays empty, and an empty text does not
      // pass an active filter.
      text = SystemMessage::GetText(static_cast<SystemMessage::ID>(m_number));
    } catch (const std::out_of_range&) {
    }
  } else {
    text = service.GetText(*this);
  }
  return !text.empty() && LowerAscii(text) != LowerAscii(service.GetFilterText());
}

AlarmEntryRecord Alarm::ToEntryRecord() const {
  AlarmEntryRecord record;
  record.displayClass = GetDisplayClass();
  record.flags = m_flags;
  record.state = m_state;
  record.storeId = GetStoreId();
  record.sequence = m_sequence;
  // Decided by the missing definition, not by the origin bits, because the receiver looks up a tag
  // just when this is 0.
  record.isSystem = m_definition ? 0 : 1;
  record.number = m_number;
  record.time = m_time;
  record.hasValue = m_hasValue ? 1 : 0;
  record.value = m_hasValue ? m_value : 0;
  return record;
}

}  // namespace Alarm
