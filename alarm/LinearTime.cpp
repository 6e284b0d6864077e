/*
 * Converts between calendar dates and a plain second count by treating the date as digits of mixed
 * size: 60, 60, 24, 31 and 12.
 */
#include "alarm/LinearTime.h"

#include "utility/ClockTime.h"

namespace Alarm {

// Month and day count from 1, so a 0 in either would borrow from the larger units. 1 February 1997
// gives 31 days, hence 2678400. The 32-bit sum wraps during 2130.
std::uint32_t ToLinearSeconds(const LinearDate& date)
{
    const std::uint32_t days =
        ((static_cast<std::uint32_t>(date.year) - 1997u) * 12u + (date.month - 1u)) * 31u + (date.day - 1u);
    return ((days * 24u + date.hour) * 60u + date.minute) * 60u + date.second;
}

// Peels the units off in the reverse order, smallest first, each division leaving the next unit's
// count.
LinearDate FromLinearSeconds(std::uint32_t seconds)
{
    LinearDate date;
    date.second = static_cast<std::uint8_t>(seconds % 60u);
    seconds /= 60u;
    date.minute = static_cast<std::uint8_t>(seconds % 60u);
    seconds /= 60u;
    date.hour = static_cast<std::uint8_t>(seconds % 24u);
    seconds /= 24u;
    date.day = static_cast<std::uint8_t>(seconds % 31u + 1u);
    seconds /= 31u;
    date.month = static_cast<std::uint8_t>(seconds % 12u + 1u);
    date.year = static_cast<std::uint16_t>(seconds / 12u + 1997u);
    return date;
}

std::uint32_t NowLinearSeconds()
{
    KPN::Utility::ClockTime now;
    KPN::Utility::GetLocalClockTime(now);
    LinearDate date;
    date.year = now.year;
    date.month = static_cast<std::uint8_t>(now.month);
    date.day = static_cast<std::uint8_t>(now.day);
    date.hour = static_cast<std::uint8_t>(now.hour);
    date.minute = static_cast<std::uint8_t>(now.minute);
    date.second = static_cast<std::uint8_t>(now.second);
    return ToLinearSeconds(date);
}

} // namespace Alarm
