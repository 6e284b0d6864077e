#include "project/values/ClockEncoding.h"

#include "project/values/Value.h"

#include "platform/wince/Time.h"

#include <ctime>

namespace ClockEncoding {

namespace {

bool FieldsValid(const Fields& f)
{
    return f.second <= 59 && f.minute <= 59 && f.hour <= 23 && f.day >= 1 && f.day <= 31 && f.month >= 1 &&
           f.month <= 12;
}

std::uint16_t Word(std::uint16_t low, std::uint16_t high) { return std::uint16_t((low & 0xFF) | (high & 0xFF) << 8); }

}  // namespace

std::uint16_t EncodeTimeWord(const Fields& f)
{
    return std::uint16_t(f.hour * 2048 + (f.minute & 0x3F) * 32 + (f.second & 0x3E) / 2);
}

std::uint16_t EncodeDateWord(const Fields& f)
{
    return std::uint16_t((((f.year + 48) * 512) & 0xFE00) + (f.month & 0x0F) * 32 + (f.day & 0x1F));
}

void DecodeTimeWord(std::uint16_t word, Fields& f)
{
    f.second = std::uint16_t((word & 0x1F) * 2);
    f.minute = std::uint16_t((word >> 5) & 0x3F);
    f.hour = std::uint16_t((word >> 11) & 0x1F);
}

void DecodeDateWord(std::uint16_t word, Fields& f)
{
    f.day = std::uint16_t(word & 0x1F);
    f.month = std::uint16_t((word >> 5) & 0x0F);
    f.year = std::uint16_t((word >> 9) + 2000);
}

bool WriteGroup(const Fields& f, Value* const* values, std::size_t count)
{
    switch (count) {
    case 1:
        values[0]->Set(EncodeTimeWord(f));
        return true;
    case 2:
        values[0]->Set(EncodeTimeWord(f));
        values[1]->Set(EncodeDateWord(f));
        return true;
    case 4:
        values[0]->Set(Word(f.second, f.minute));
        values[1]->Set(Word(f.hour, 0));
        values[2]->Set(Word(f.day, f.month));
        values[3]->Set(f.year);
        return true;
    default:
        return false;
    }
}

bool ReadGroup(Value* const* values, std::size_t count, Fields& f, bool& dateIncluded)
{
    switch (count) {
    case 1:
        DecodeTimeWord(values[0]->AsUInt16(), f);
        dateIncluded = false;
        return true;
    case 2:
        DecodeTimeWord(values[0]->AsUInt16(), f);
        DecodeDateWord(values[1]->AsUInt16(), f);
        dateIncluded = true;
        return true;
    case 4: {
        const std::uint16_t w0 = values[0]->AsUInt16();
        const std::uint16_t w1 = values[1]->AsUInt16();
        const std::uint16_t w2 = values[2]->AsUInt16();
        f.second = w0 & 0xFF;
        f.minute = w0 >> 8;
        f.hour = w1 & 0xFF;
        f.day = w2 & 0xFF;
        f.month = w2 >> 8;
        f.year = values[3]->AsUInt16();
        dateIncluded = true;
        return true;
    }
    default:
        return false;
    }
}

std::uint32_t ToSecondsSince1970(const Fields& f)
{
    std::tm t = {};
    t.tm_year = int(f.year) - 1900;
    t.tm_mon = int(f.month) - 1;
    t.tm_mday = f.day;
    t.tm_hour = f.hour;
    t.tm_min = f.minute;
    t.tm_sec = f.second;
    // The calendar arithmetic only: the fields are taken as they stand.
    return std::uint32_t(timegm(&t));
}

Fields FromSecondsSince1970(std::uint32_t seconds)
{
    const std::time_t t = std::time_t(seconds);
    std::tm tm = {};
    gmtime_r(&t, &tm);
    Fields f;
    f.second = std::uint16_t(tm.tm_sec);
    f.minute = std::uint16_t(tm.tm_min);
    f.hour = std::uint16_t(tm.tm_hour);
    f.day = std::uint16_t(tm.tm_mday);
    f.month = std::uint16_t(tm.tm_mon + 1);
    f.year = std::uint16_t(tm.tm_year + 1900);
    return f;
}

Fields ReadClock()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    Fields f;
    f.second = st.wSecond;
    f.minute = st.wMinute;
    f.hour = st.wHour;
    f.day = st.wDay;
    f.month = st.wMonth;
    f.year = st.wYear;
    return f;
}

bool SetClock(const Fields& f)
{
    if (!FieldsValid(f))
        return false;
    SYSTEMTIME st = {};
    st.wYear = f.year;
    st.wMonth = f.month;
    st.wDay = f.day;
    st.wHour = f.hour;
    st.wMinute = f.minute;
    st.wSecond = f.second;
    return SetLocalTime(&st) != 0;
}

bool SetTimeOfDay(const Fields& f)
{
    Fields now = ReadClock();
    now.hour = f.hour;
    now.minute = f.minute;
    now.second = f.second;
    if (!FieldsValid(now))
        return false;
    return SetClock(now);
}

bool ReadClockIntoGroup(Value* const* values, std::size_t count)
{
    return WriteGroup(ReadClock(), values, count);
}

bool SetClockFromGroup(Value* const* values, std::size_t count)
{
    Fields f;
    bool dateIncluded = false;
    if (!ReadGroup(values, count, f, dateIncluded))
        return false;
    return dateIncluded ? SetClock(f) : SetTimeOfDay(f);
}

bool ReadClockIntoSeconds(DataModel::Data<unsigned int>& data)
{
    data.SetValue(ToSecondsSince1970(ReadClock()));
    return true;
}

bool SetClockFromSeconds(const DataModel::Data<unsigned int>& data)
{
    return SetClock(FromSecondsSince1970(data.GetValue()));
}

}  // namespace ClockEncoding
