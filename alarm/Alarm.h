// One alarm or system entry: an event of a project alarm (its condition came,
// went, or was acknowledged) or a system entry made from a system message.
// The whole alarm subsystem passes entries around by value.
#pragma once

#include <cstdint>

class BitValue;
class Value;

namespace Alarm {

class ServiceAbs;

// The flat transfer form of one entry, as the alarm RPC carries it.
struct AlarmEntryRecord {
  std::uint8_t displayClass = 0;
  std::uint8_t flags = 0;
  std::uint8_t state = 0;
  std::int32_t storeId = -1;
  std::uint32_t sequence = 0;
  std::uint8_t isSystem = 0;
  std::uint16_t number = 0;
  std::uint32_t time = 0;
  std::uint8_t hasValue = 0;
  std::uint32_t value = 0;
};

class Alarm {
 public:
  // The severity of an alarm bit's definition.
  enum Severity : std::uint8_t { SeverityError = 0, SeverityWarning = 1, SeverityMessage = 2 };
  enum Flag : std::uint8_t {
    FlagUserLogged = 0x01,
    FlagNeedsAcknowledge = 0x02,
    FlagKeptInHistory = 0x04,
    FlagOriginMask = 0x18,
    FlagValueFormatted = 0x20,
  };
  enum State : std::uint8_t {
    StateInactive = 0x01,
    StateActive = 0x02,
    StateAckInactive = 0x04,
    StateAckActive = 0x08,
    StateClosed = 0x10,
    StateLinked = 0x20,
  };
  // Event kinds of the constructor from a definition; they may be combined.
  enum Kind : std::uint32_t { KindWent = 1, KindCame = 2, KindAckInactive = 4, KindAckActive = 8 };
  enum Origin : std::uint8_t { OriginProject = 0, OriginError = 1, OriginWarning = 2, OriginMessage = 3 };
  static constexpr std::uint16_t NoNumber = 0xFFFF;
  static constexpr std::int32_t NotStored = -1;

  Alarm() = default;
  Alarm(BitValue* definition, std::uint32_t time, std::uint32_t kind);
  Alarm(BitValue* definition, std::uint32_t time, std::uint8_t flags, std::uint8_t state);
  Alarm(std::uint16_t number, std::uint32_t time, std::uint8_t flags, std::uint8_t state);

  // Kind 0 error, 1 warning, 2 message; other kinds throw std::logic_error.
  static Alarm MakeSystemEntry(std::uint32_t kind, std::uint16_t number, std::uint32_t time);

  std::uint16_t GetNumber() const { return m_number; }
  void SetNumber(std::uint16_t number) { m_number = number; }
  BitValue* GetDefinition() const { return m_definition; }
  void SetDefinition(BitValue* definition);
  Value* GetWatchedValue() const;

  std::uint32_t GetValue() const { return m_value; }
  float GetValueAsFloat() const;
  bool HasValue() const { return m_hasValue; }
  void SetValue(std::uint32_t value) {
    m_value = value;
    m_hasValue = true;
  }
  void TakeValue();

  std::uint32_t GetTime() const { return m_time; }
  void SetTime(std::uint32_t time) { m_time = time; }
  std::uint8_t GetFlags() const { return m_flags; }
  void SetFlags(std::uint8_t flags) { m_flags = flags; }
  std::uint8_t GetState() const { return m_state; }
  void SetState(std::uint8_t state) { m_state = state; }
  std::uint8_t GetDisplayClass() const { return m_classByte & 0x03; }
  void SetDisplayClass(std::uint8_t displayClass) {
    m_classByte = static_cast<std::uint8_t>((m_classByte & ~0x03) | (displayClass & 0x03));
  }

  bool IsUserLogged() const { return (m_flags & FlagUserLogged) != 0; }
  bool NeedsAcknowledge() const { return (m_flags & FlagNeedsAcknowledge) != 0; }
  bool IsKeptInHistory() const { return (m_flags & FlagKeptInHistory) != 0; }
  bool IsValueFormatted() const { return (m_flags & FlagValueFormatted) != 0; }
  void SetKeptInHistory() { m_flags |= FlagKeptInHistory; }
  std::uint8_t GetOrigin() const { return static_cast<std::uint8_t>((m_flags & FlagOriginMask) >> 3); }
  bool IsSystemEntry() const { return GetOrigin() != OriginProject; }

  bool IsInactive() const { return (m_state & StateInactive) != 0; }
  bool IsActive() const { return (m_state & StateActive) != 0; }
  bool IsClosed() const { return (m_state & StateClosed) != 0; }
  void SetClosed() { m_state |= StateClosed; }
  bool IsAcknowledgement() const { return (m_state & (StateAckInactive | StateAckActive)) != 0; }
  bool IsAcknowledgementEntry() const;

  std::int32_t GetStoreId() const { return IsKeptInHistory() ? m_storeId : NotStored; }
  void SetStoreId(std::int32_t storeId) { m_storeId = storeId; }
  std::uint32_t GetSequence() const { return m_sequence; }
  void SetSequence(std::uint32_t sequence) { m_sequence = sequence; }

  bool IsValid() const;
  std::uint8_t GetSeverity() const;
  std::uint32_t GetTextId() const;
  std::uint32_t GetDisplayNumber() const;
  char GetStateCode() const;
  const char* GetStateChar() const;
  void RestoreDefinitionState() const;

  // Judging rules of the back-end, the history and the alarm list window.
  bool IsStorable() const;
  bool IsCoveredBy(const Alarm& latest) const;
  void LinkToPrevious(const Alarm& previous);
  bool IsShown(bool showProjectHistory, bool showSystemHistory) const;
  bool PassesTextFilter(const ServiceAbs& service) const;

  AlarmEntryRecord ToEntryRecord() const;

 private:
  std::uint8_t m_classByte = 0;
  std::uint8_t m_flags = 0;
  std::uint8_t m_state = 0;
  std::int32_t m_storeId = NotStored;
  std::uint32_t m_sequence = 0;
  std::uint32_t m_time = 0;
  std::uint32_t m_value = 0;
  bool m_hasValue = false;
  BitValue* m_definition = nullptr;
  std::uint16_t m_number = 0;
};

// The flags byte of a project entry from the alarm tag's four option bits.
std::uint8_t FlagsFromDefinition(const BitValue& definition);

}  // namespace Alarm
