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

std::uint8_t StateFromKind(std::uint32_t kind)
{
    std::uint8_t state = 0;
    if (kind & (Alarm::KindWent | Alarm::KindAckInactive))
        state |= Alarm::StateInactive;
    if (kind & (Alarm::KindCame | Alarm::KindAckActive))
        state |= Alarm::StateActive;
    if (kind & Alarm::KindAckInactive)
        state |= Alarm::StateAckInactive;
    if (kind & Alarm::KindAckActive)
        state |= Alarm::StateAckActive;
    return state;
}

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

std::uint8_t FlagsFromDefinition(const BitValue& definition)
{
    std::uint8_t flags = 0;
    if (definition.definitionFlags[0])
        flags |= Alarm::FlagUserLogged;
    if (definition.definitionFlags[1])
        flags |= Alarm::FlagNeedsAcknowledge;
    if (definition.definitionFlags[2])
        flags |= Alarm::FlagKeptInHistory;
    if (definition.definitionFlags[3])
        flags |= Alarm::FlagValueFormatted;
    return flags;
}

Alarm::Alarm()
    : classByte_(0), flags_(0), state_(0), storeId_(NotStored), sequence_(0), time_(0), value_(0),
      hasValue_(false), definition_(nullptr), number_(0)
{
}

Alarm::Alarm(BitValue* definition, std::uint32_t time, std::uint32_t kind) : Alarm()
{
    definition_ = definition;
    time_ = time;
    if (definition) {
        number_ = definition->alarmNumber;
        flags_ = FlagsFromDefinition(*definition);
    }
    state_ = StateFromKind(kind);
}

Alarm::Alarm(BitValue* definition, std::uint32_t time, std::uint8_t flags, std::uint8_t state) : Alarm()
{
    definition_ = definition;
    if (definition)
        number_ = definition->alarmNumber;
    time_ = time;
    flags_ = flags;
    state_ = state;
}

Alarm::Alarm(std::uint16_t number, std::uint32_t time, std::uint8_t flags, std::uint8_t state) : Alarm()
{
    number_ = number;
    time_ = time;
    flags_ = flags;
    state_ = state;
}

Alarm Alarm::MakeSystemEntry(std::uint32_t kind, std::uint16_t number, std::uint32_t time)
{
    if (kind > 2)
        throw std::logic_error("Missing impl");
    const std::uint8_t origin = static_cast<std::uint8_t>(kind + 1);
    return Alarm(number, time, static_cast<std::uint8_t>(origin << 3), StateActive);
}

void Alarm::SetDefinition(BitValue* definition)
{
    definition_ = definition;
    if (definition)
        number_ = definition->alarmNumber;
}

Value* Alarm::GetWatchedValue() const { return definition_ ? definition_->referencedValue : nullptr; }

float Alarm::GetValueAsFloat() const
{
    float f;
    std::memcpy(&f, &value_, sizeof f);
    return f;
}

void Alarm::TakeValue()
{
    const Value* watched = GetWatchedValue();
    if (!watched || !watched->IsNumeric())
        return;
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

bool Alarm::IsAcknowledgementEntry() const
{
    return ((state_ & StateAckInactive) && (state_ & StateInactive)) ||
           ((state_ & StateAckActive) && (state_ & StateActive));
}

bool Alarm::IsValid() const { return number_ != NoNumber && time_ != 0 && time_ != 0xFFFFFFFFu; }

std::uint8_t Alarm::GetSeverity() const
{
    switch (GetOrigin()) {
    case OriginError:
        return 0;
    case OriginWarning:
        return 1;
    case OriginMessage:
        return 2;
    default:
        return definition_ ? definition_->severity : 0;
    }
}

std::uint32_t Alarm::GetTextId() const
{
    if (IsSystemEntry() || !definition_)
        return number_;
    return definition_->textId;
}

std::uint32_t Alarm::GetDisplayNumber() const
{
    if (IsSystemEntry() || !definition_)
        return number_;
    return definition_->definitionWord2;
}

char Alarm::GetStateCode() const
{
    if (IsAcknowledgementEntry())
        return 'X';
    if (state_ & StateActive)
        return '1';
    if (state_ & StateInactive)
        return '0';
    return '?';
}

const char* Alarm::GetStateChar() const
{
    switch (GetStateCode()) {
    case 'X':
        return "X";
    case '1':
        return "1";
    case '0':
        return "0";
    default:
        return "?";
    }
}

void Alarm::RestoreDefinitionState() const
{
    if (IsSystemEntry() || !definition_)
        return;
    definition_->Set((state_ & StateActive) != 0);
}

bool Alarm::IsStorable() const
{
    if ((state_ & StateActive) || !(state_ & StateInactive))
        return true;
    return (state_ & StateLinked) && !(state_ & StateClosed);
}

bool Alarm::IsCoveredBy(const Alarm& latest) const
{
    if ((state_ & StateActive) && !(latest.state_ & StateActive))
        return false;
    if ((state_ & StateInactive) && !(latest.state_ & StateInactive))
        return false;
    if (IsAcknowledgement())
        return latest.IsAcknowledgement();
    return true;
}

void Alarm::LinkToPrevious(const Alarm& previous)
{
    if (state_ & StateActive)
        return;
    state_ |= StateLinked;
    if (previous.IsAcknowledgement() && (previous.state_ & StateActive))
        state_ |= StateAckActive;
    else if (previous.IsAcknowledgement() && (previous.state_ & StateInactive))
        state_ |= StateAckInactive;
}

bool Alarm::IsShown(bool showProjectHistory, bool showSystemHistory) const
{
    if (!showProjectHistory && !showSystemHistory) {
        if (IsSystemEntry())
            return false;
        if (state_ & StateActive)
            return true;
        if (state_ & StateInactive)
            return NeedsAcknowledge() && !IsAcknowledgement();
        return false;
    }
    if (!IsKeptInHistory())
        return false;
    return IsSystemEntry() ? showSystemHistory : showProjectHistory;
}

bool Alarm::PassesTextFilter(const ServiceAbs& service) const
{
    if (!service.IsFilterActive() || service.GetFilterText().empty())
        return true;
    std::string text;
    if (IsSystemEntry()) {
        try {
            text = SystemMessage::GetText(static_cast<SystemMessage::ID>(number_));
        } catch (const std::out_of_range&) {
        }
    } else {
        text = service.GetText(*this);
    }
    return !text.empty() && LowerAscii(text) != LowerAscii(service.GetFilterText());
}

AlarmEntryRecord Alarm::ToEntryRecord() const
{
    AlarmEntryRecord record;
    record.displayClass = GetDisplayClass();
    record.flags = flags_;
    record.state = state_;
    record.storeId = GetStoreId();
    record.sequence = sequence_;
    record.isSystem = definition_ ? 0 : 1;
    record.number = number_;
    record.time = time_;
    record.hasValue = hasValue_ ? 1 : 0;
    record.value = hasValue_ ? value_ : 0;
    return record;
}

} // namespace Alarm
