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

// Width in bits and signedness of the integer type codes; 0 for the others.
unsigned Width(int type, bool& isSigned)
{
    isSigned = type >= 3 && type <= 6;
    switch (type) {
    case 1:
    case 2: return 1;
    case 3:
    case 7: return 8;
    case 4:
    case 8: return 16;
    case 5:
    case 9: return 32;
    case 6:
    case 10: return 64;
    default: return 0;
    }
}

uint64_t Mask(unsigned width) { return width >= 64 ? ~uint64_t(0) : (uint64_t(1) << width) - 1; }

// Sign-extends the low width bits.
int64_t SignExtend(uint64_t v, unsigned width)
{
    if (width >= 64) return int64_t(v);
    const uint64_t sign = uint64_t(1) << (width - 1);
    v &= Mask(width);
    return int64_t((v ^ sign) - sign);
}

// The single set bit moved one position (towards the most significant end
// when up), within width bits.
uint64_t MoveBit(uint64_t value, unsigned width, bool up, bool wrap)
{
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

void StoreResult(Value& value, uint64_t result)
{
    if (value.IsSigned())
        value.Set(int64_t(result));
    else
        value.Set(result);
}

}  // namespace

void ScriptContext::ExecTag()
{
    const uint8_t c = command_;
    ScriptTagAccess& access = manager_.GetTagAccess();
    switch (c) {
    case 0: {
        Value* tag = ReadTag();
        uint8_t kind = ReadU8();
        if (kind > 3) kind = 0;
        // A missing tag: the constant is still read past, into a register.
        LoadConstant(tag && !overrun_ ? *tag : manager_.GetRegister(0, kind), kind);
        return;
    }
    case 1: {
        Value* a = ReadTag();
        Value* b = ReadTag();
        if (!overrun_ && a && b) b->AssignTo(*a);
        return;
    }
    case 2:
    case 3: {
        Value* tag = ReadTag();
        if (overrun_ || !tag) return;
        if (c == 2)
            tag->Increment(1, false);
        else
            tag->Decrement(1, false);
        return;
    }
    case 4:
    case 5:
    case 6: {
        Value* tag = ReadTag();
        const uint8_t bit = ReadU8();
        if (overrun_) return;
        // The value has 64 bits: a larger bit number is refused.
        if (bit > 63) return ReportCommandError("Operand < ?? >");
        if (!tag) return;
        const uint64_t mask = uint64_t(1) << bit;
        const uint64_t v = Bits(*tag);
        StoreResult(*tag, c == 4 ? (v | mask) : c == 5 ? (v & ~mask) : (v ^ mask));
        return;
    }
    case 7:
    case 8:
    case 10:
    case 11: {
        Value* tag = ReadTag();
        unsigned width = ReadU8();
        if (overrun_ || !tag) return;
        bool isSigned = false;
        const unsigned full = Width(tag->GetDataType(), isSigned);
        if (width > 64) width = 64;
        if (isSigned && width == full) --width;
        if (width == 0) return;
        StoreResult(*tag, MoveBit(Bits(*tag), width, c == 7 || c == 10, c == 7 || c == 8));
        return;
    }
    case 12:
    case 13: {
        Value* tag = ReadTag();
        const uint8_t n = ReadU8();
        if (overrun_ || !tag) return;
        bool isSigned = false;
        const unsigned width = Width(tag->GetDataType(), isSigned);
        if (width < 8) return;
        const bool left = c == 12;
        if (width == 64) {
            if (isSigned && !left) {
                tag->Set(tag->AsInt64() >> (n >= 64 ? 63 : n));
            } else if (n >= 64) {
                StoreResult(*tag, 0);
            } else {
                const uint64_t v = Bits(*tag);
                StoreResult(*tag, left ? v << n : v >> n);
            }
            return;
        }
        if (isSigned) {
            const int32_t v = int32_t(tag->AsInt64());
            int64_t r;
            if (left)
                r = n >= 32 ? 0 : SignExtend(uint64_t(uint32_t(v) << n), width);
            else
                r = v >> (n >= 32 ? 31 : n);
            tag->Set(r);
        } else {
            const uint32_t v = uint32_t(Bits(*tag));
            const uint32_t r = n >= 32 ? 0 : (left ? v << n : v >> n);
            tag->Set(uint64_t(r) & Mask(width));
        }
        return;
    }
    case 14: {
        Value* tag = ReadTagPlain();
        if (overrun_ || !tag) return;
        DataModel::DataAbs* data = tag->GetData();
        const bool restricted = data && data->IsRestrictedAccess();
        // The script asks for the PLC's value, also of a tag it set.
        if (data) DataModel::StoreHold::Release(*data);
        if (data) data->SetRestrictedAccess(false);
        try {
            access.ReadTagSync(tag);
        } catch (...) {
            if (data) data->SetRestrictedAccess(restricted);
            throw;
        }
        if (data) data->SetRestrictedAccess(restricted);
        return;
    }
    case 15: {
        Value* tag = ReadTagPlain();
        if (!overrun_ && tag && tag->GetCommunicationIndex() != Value::NoCommunication) access.WriteTagNow(tag);
        return;
    }
    case 16: case 17: case 18: case 19: case 20: case 21: case 22: case 23: case 24: case 25: case 26: {
        Value* tag = ReadTag();
        uint64_t b = 0;
        if (c != 26) {
            if (c % 2 == 0) {
                b = ReadU64();
            } else {
                Value* other = ReadTag();
                b = other ? Bits(*other) : 0;
            }
        }
        if (overrun_ || !tag) return;
        const uint64_t a = Bits(*tag);
        if (c <= 21) {
            StoreResult(*tag, c <= 17 ? (a & b) : c <= 19 ? (a | b) : (a ^ b));
            return;
        }
        bool isSigned = false;
        const unsigned width = Width(tag->GetDataType(), isSigned);
        if (width == 0) return ReportCommandError("Command < ?? > ");
        if (width == 1) {
            const bool r = c <= 23 ? !(a && b) : c <= 25 ? (!a && !b) : !a;
            tag->Set(uint64_t(r ? 1 : 0));
            return;
        }
        const uint64_t inverted = ~(c <= 23 ? (a & b) : c <= 25 ? (a | b) : a);
        if (isSigned)
            tag->Set(SignExtend(inverted, width));
        else
            tag->Set(inverted & Mask(width));
        return;
    }
    case 28:
    case 29:
    case 33: {
        const unsigned n = c == 28 ? 6 : 1;
        Value* tags[6] = {};
        bool missing = false;
        for (unsigned i = 0; i < n; ++i) {
            tags[i] = ReadTag();
            missing = missing || !tags[i];
        }
        if (overrun_) return;
        if (missing) return ReportCommandError("Tag < ?? >");
        const KPN::Utility::DateTime now;
        if (c == 28) {
            const uint8_t parts[5] = {now.hour, now.minute, now.second, now.day, now.month};
            for (unsigned i = 0; i < 5; ++i) tags[i]->Set(static_cast<unsigned char>(parts[i]));
            tags[5]->Set(static_cast<unsigned short>(now.year));
        } else if (c == 29) {
            tags[0]->Set(static_cast<unsigned char>(now.IsoWeek()));
        } else {
            tags[0]->Set(static_cast<unsigned char>(now.IsoDayOfWeek()));
        }
        return;
    }
    case 30:
    case 31:
    case 32: {
        const bool time = c != 31, date = c != 32;
        Value* tags[6] = {};
        bool missing = false;
        const unsigned first = time ? 0 : 3, last = date ? 6 : 3;
        for (unsigned i = first; i < last; ++i) {
            tags[i] = ReadTag();
            missing = missing || !tags[i];
        }
        if (overrun_) return;
        if (missing) return ReportCommandError("Tag < ?? >");
        KPN::Utility::DateTime clock;
        if (time) {
            clock.hour = uint8_t(tags[0]->GetUInt32());
            clock.minute = uint8_t(tags[1]->GetUInt32());
            clock.second = uint8_t(tags[2]->GetUInt32());
        }
        if (date) {
            clock.day = uint8_t(tags[3]->GetUInt32());
            clock.month = uint8_t(tags[4]->GetUInt32());
            clock.year = uint16_t(tags[5]->GetUInt32());
        }
        clock.milliseconds = 0;
        clock.SetSystemClock();
        manager_.GetEnvironment().OnClockSet();
        return;
    }
    default: ReportCommandError("Command < ?? > "); return;
    }
}
