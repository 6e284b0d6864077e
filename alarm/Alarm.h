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

    Alarm();
    Alarm(BitValue* definition, std::uint32_t time, std::uint32_t kind);
    Alarm(BitValue* definition, std::uint32_t time, std::uint8_t flags, std::uint8_t state);
    Alarm(std::uint16_t number, std::uint32_t time, std::uint8_t flags, std::uint8_t state);

    // Kind 0 error, 1 warning, 2 message; other kinds throw std::logic_error.
    static Alarm MakeSystemEntry(std::uint32_t kind, std::uint16_t number, std::uint32_t time);

    std::uint16_t GetNumber() const { return number_; }
    void SetNumber(std::uint16_t number) { number_ = number; }
    BitValue* GetDefinition() const { return definition_; }
    void SetDefinition(BitValue* definition);
    Value* GetWatchedValue() const;

    std::uint32_t GetValue() const { return value_; }
    float GetValueAsFloat() const;
    bool HasValue() const { return hasValue_; }
    void SetValue(std::uint32_t value)
    {
        value_ = value;
        hasValue_ = true;
    }
    void TakeValue();

    std::uint32_t GetTime() const { return time_; }
    void SetTime(std::uint32_t time) { time_ = time; }
    std::uint8_t GetFlags() const { return flags_; }
    void SetFlags(std::uint8_t flags) { flags_ = flags; }
    std::uint8_t GetState() const { return state_; }
    void SetState(std::uint8_t state) { state_ = state; }
    std::uint8_t GetDisplayClass() const { return classByte_ & 0x03; }
    void SetDisplayClass(std::uint8_t displayClass)
    {
        classByte_ = static_cast<std::uint8_t>((classByte_ & ~0x03) | (displayClass & 0x03));
    }

    bool IsUserLogged() const { return (flags_ & FlagUserLogged) != 0; }
    bool NeedsAcknowledge() const { return (flags_ & FlagNeedsAcknowledge) != 0; }
    bool IsKeptInHistory() const { return (flags_ & FlagKeptInHistory) != 0; }
    bool IsValueFormatted() const { return (flags_ & FlagValueFormatted) != 0; }
    void SetKeptInHistory() { flags_ |= FlagKeptInHistory; }
    std::uint8_t GetOrigin() const { return static_cast<std::uint8_t>((flags_ & FlagOriginMask) >> 3); }
    bool IsSystemEntry() const { return GetOrigin() != OriginProject; }

    bool IsInactive() const { return (state_ & StateInactive) != 0; }
    bool IsActive() const { return (state_ & StateActive) != 0; }
    bool IsClosed() const { return (state_ & StateClosed) != 0; }
    void SetClosed() { state_ |= StateClosed; }
    bool IsAcknowledgement() const { return (state_ & (StateAckInactive | StateAckActive)) != 0; }
    bool IsAcknowledgementEntry() const;

    std::int32_t GetStoreId() const { return IsKeptInHistory() ? storeId_ : NotStored; }
    void SetStoreId(std::int32_t storeId) { storeId_ = storeId; }
    std::uint32_t GetSequence() const { return sequence_; }
    void SetSequence(std::uint32_t sequence) { sequence_ = sequence; }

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
    std::uint8_t classByte_;
    std::uint8_t flags_;
    std::uint8_t state_;
    std::int32_t storeId_;
    std::uint32_t sequence_;
    std::uint32_t time_;
    std::uint32_t value_;
    bool hasValue_;
    BitValue* definition_;
    std::uint16_t number_;
};

// The flags byte of a project entry from the alarm tag's four option bits.
std::uint8_t FlagsFromDefinition(const BitValue& definition);

} // namespace Alarm
