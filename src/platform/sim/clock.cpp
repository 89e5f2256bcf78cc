// SimClock: the host's local time, or a manual clock for tests. Manual time counts
// milliseconds since 1601-01-01 00:00:00 local time, with the Gregorian calendar.
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

#include "platform/sim/clock_calendar.h"
#include "platform/sim/machine.h"

namespace velmora::sim {

using platform::LocalTime;

namespace calendar {

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The table holds non-leap lengths, and February is raised to 29 in leap years.
int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

namespace {

constexpr int64_t kMsPerDay = 86400000;

// Days from 1601-01-01 to the first of January of `year` (year >= 1601). 1601 starts
// a 400-year cycle, so the leap years before `year` are counted directly.
int64_t DaysBeforeYear(int year) {
  // For 2001, n is 400, giving 146000 + 100 - 4 + 1 = 146097 days, exactly one 400-year cycle.
  int64_t n = year - 1601;
  return n * 365 + n / 4 - n / 100 + n / 400;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// Each field is clamped before converting, so the call never fails. 2023-02-30 becomes 2023-02-28
// and hour 25 becomes 23.
int64_t ToMs(const LocalTime& t) {
  int year = Clamp(t.year, 1601, 30827);
  int month = Clamp(t.month, 1, 12);
  // The day is clamped only after year and month are, so its limit is that of the clamped month.
  int day = Clamp(t.day, 1, DaysInMonth(year, month));
  int64_t days = DaysBeforeYear(year);
  for (int m = 1; m < month; ++m) days += DaysInMonth(year, m);
  days += day - 1;
  int64_t ms = days * kMsPerDay;
  ms += static_cast<int64_t>(Clamp(t.hour, 0, 23)) * 3600000;
  ms += static_cast<int64_t>(Clamp(t.minute, 0, 59)) * 60000;
  ms += static_cast<int64_t>(Clamp(t.second, 0, 59)) * 1000;
  ms += Clamp(t.millisecond, 0, 999);
  return ms;
}

// Negative input is treated as 0, that is, 1601-01-01 00:00:00.000. Whole 400-year cycles are
// removed first, so the year loop runs at most 399 times, then the month loop at most 11.
LocalTime FromMs(int64_t ms) {
  if (ms < 0) ms = 0;
  int64_t days = ms / kMsPerDay;
  int64_t rest = ms % kMsPerDay;
  LocalTime t;
  constexpr int64_t kDaysPer400Years = 146097;
  t.year = 1601 + static_cast<int>(days / kDaysPer400Years) * 400;
  days %= kDaysPer400Years;
  while (days >= (IsLeapYear(t.year) ? 366 : 365)) {
    days -= IsLeapYear(t.year) ? 366 : 365;
    ++t.year;
  }
  t.month = 1;
  while (days >= DaysInMonth(t.year, t.month)) {
    days -= DaysInMonth(t.year, t.month);
    ++t.month;
  }
  t.day = static_cast<int>(days) + 1;
  t.hour = static_cast<int>(rest / 3600000);
  t.minute = static_cast<int>(rest / 60000 % 60);
  t.second = static_cast<int>(rest / 1000 % 60);
  t.millisecond = static_cast<int>(rest % 1000);
  return t;
}

}  // namespace calendar

namespace {

// A steady clock never moves back when the wall clock is changed; only differences between its
// values carry meaning.
uint64_t RealTickMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

LocalTime RealLocalTime() {
  using namespace std::chrono;
  static std::mutex localtimeMutex;  // std::localtime shares one buffer
  auto now = system_clock::now();
  // Can be negative for a time before the epoch, which the code corrects when filling in the
  // milliseconds.
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::time_t secs = system_clock::to_time_t(now);
  LocalTime t;
  std::lock_guard lock(localtimeMutex);
  // If localtime fails, the default LocalTime is returned.
  if (const std::tm* tm = std::localtime(&secs)) {
    t.year = tm->tm_year + 1900;
    t.month = tm->tm_mon + 1;
    t.day = tm->tm_mday;
    t.hour = tm->tm_hour;
    t.minute = tm->tm_min;
    t.second = tm->tm_sec > 59 ? 59 : tm->tm_sec;  // a leap second shows as :59
    t.millisecond = static_cast<int>(ms < 0 ? ms + 1000 : ms);
  }
  return t;
}

}  // namespace

LocalTime SimClock::Now() {
  std::lock_guard lock(mutex_);
  if (manual_) return calendar::FromMs(manualMs_);
  return RealLocalTime();
}

uint64_t SimClock::TickMs() {
  std::lock_guard lock(mutex_);
  return manual_ ? tick_ : RealTickMs();
}

// In manual mode, both the calendar and the tick move forward by ms and the call returns at once.
// In real mode, the lock is released before sleeping so other clock calls are not blocked.
void SimClock::Sleep(uint32_t ms) {
  {
    std::lock_guard lock(mutex_);
    if (manual_) {
      manualMs_ += ms;
      tick_ += ms;
      return;
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// tick_ is seeded from the real tick only on the switch into manual mode, so TickMs keeps going
// up. A later call resets the calendar but keeps the tick.
void SimClock::SetManual(const LocalTime& start) {
  std::lock_guard lock(mutex_);
  if (!manual_) tick_ = RealTickMs();  // the tick goes on from where it was
  manual_ = true;
  manualMs_ = calendar::ToMs(start);
}

bool SimClock::IsManual() const {
  std::lock_guard lock(mutex_);
  return manual_;
}

// Does nothing on the real clock.
void SimClock::Advance(uint64_t ms) {
  std::lock_guard lock(mutex_);
  if (!manual_) return;
  manualMs_ += static_cast<int64_t>(ms);
  tick_ += ms;
}

}  // namespace velmora::sim
