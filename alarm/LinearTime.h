// The alarm time word: seconds since 1 January 1997 00:00:00, every month
// counted as 31 days. Until the shared date-and-time record offers these
// conversions, the alarms keep them here.
#pragma once

#include <cstdint>

namespace Alarm {

struct LinearDate {
    std::uint16_t year = 1997;
    std::uint8_t month = 1;
    std::uint8_t day = 1;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
};

std::uint32_t ToLinearSeconds(const LinearDate& date);
LinearDate FromLinearSeconds(std::uint32_t seconds);
// The panel clock's current time in linear seconds.
std::uint32_t NowLinearSeconds();

} // namespace Alarm
