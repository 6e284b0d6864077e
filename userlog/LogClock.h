// The user log's time stamps: linear seconds since 1997-01-01 00:00:00 in
// which every month counts 31 days, and their text.
#pragma once

#include "utility/ClockTime.h"

#include <cstdint>
#include <string>

namespace UL {

uint32_t ToLinearSeconds(const KPN::Utility::ClockTime& time);
// The same day at 00:00:00.
uint32_t ToLinearDay(const KPN::Utility::ClockTime& time);
// "YYYY-MM-DD hh:mm:ss".
std::string FormatLinear(uint32_t seconds);
// "YYYY-MM-DD".
std::string FormatLinearDate(uint32_t seconds);
// Reads "YYYY-MM-DD" (already checked) into the day's linear seconds.
uint32_t ParseLinearDate(const std::string& text);

}  // namespace UL
