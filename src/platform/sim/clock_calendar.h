// Calendar arithmetic of the manual clock: local times as milliseconds since
// 1601-01-01 00:00:00 (the FILETIME epoch), Gregorian leap years.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace velmora::sim::calendar {

bool IsLeapYear(int year);
// 28..31; 0 for a month outside 1..12.
int DaysInMonth(int year, int month);
// Fields outside their ranges are clamped (year 1601..30827, day to its month).
int64_t ToMs(const platform::LocalTime& time);
platform::LocalTime FromMs(int64_t ms);

}  // namespace velmora::sim::calendar
