// The manual clock's calendar arithmetic, and resources held in memory.
#include "platform/errors.h"
#include "platform/sim/clock_calendar.h"
#include "sim_fixture.h"

namespace velmora::sim::testing {
namespace {

using platform::LocalTime;

// Compares all seven fields, so a result off by a single millisecond still fails.
bool Same(const LocalTime& a, const LocalTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second && a.millisecond == b.millisecond;
}

// Formats times like 2024-02-29 12:00:00.000 for failure messages.
std::string Show(const LocalTime& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute,
                t.second, t.millisecond);
  return buf;
}

TEST(SimClock, ManualTimeCrossesDaysMonthsAndYears) {
  struct Case {
    LocalTime start;
    uint64_t advanceMs;
    LocalTime expected;
  };
  // 24 × 60 × 60 × 1000 milliseconds.
  const uint64_t day = 86400000;
  // 1900 is divisible by 100 but not by 400, so its February has 28 days, while 2000 is a leap
  // year. From 2023-03-01, 365 days land on 2024-02-29 because the span takes in that leap day.
  // 146097 days is one whole 400-year cycle, carrying 1601-01-01 to 2001-01-01.
  const Case cases[] = {
      {{2023, 12, 31, 23, 59, 59, 900}, 200, {2024, 1, 1, 0, 0, 0, 100}},
      {{2024, 3, 14, 23, 59, 59, 900}, 200, {2024, 3, 15, 0, 0, 0, 100}},
      {{2024, 2, 28, 12, 0, 0, 0}, day, {2024, 2, 29, 12, 0, 0, 0}},  // leap year
      {{2023, 2, 28, 12, 0, 0, 0}, day, {2023, 3, 1, 12, 0, 0, 0}},
      {{2000, 2, 28, 0, 0, 0, 0}, day, {2000, 2, 29, 0, 0, 0, 0}},  // divisible by 400
      {{1900, 2, 28, 0, 0, 0, 0}, day, {1900, 3, 1, 0, 0, 0, 0}},   // divisible by 100
      {{2024, 4, 30, 23, 0, 0, 0}, 3600000, {2024, 5, 1, 0, 0, 0, 0}},
      {{2024, 1, 31, 0, 0, 0, 0}, 29 * day, {2024, 2, 29, 0, 0, 0, 0}},
      {{2023, 3, 1, 0, 0, 0, 0}, 365 * day, {2024, 2, 29, 0, 0, 0, 0}},
      {{1601, 1, 1, 0, 0, 0, 0}, 146097 * day, {2001, 1, 1, 0, 0, 0, 0}},  // one 400-year cycle
      {{2099, 12, 31, 23, 59, 59, 999}, 1, {2100, 1, 1, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // A fresh clock per case, so no advance carries over.
    SimClock clock;
    clock.SetManual(c.start);
    clock.Advance(c.advanceMs);
    EXPECT_TRUE(Same(clock.Now(), c.expected))
        << Show(c.start) << " + " << c.advanceMs << " ms gave " << Show(clock.Now());
  }
}

TEST(SimClock, EveryDayConvertsBothWays) {
  // Millisecond 0 is 1601-01-01 at midnight.
  LocalTime prev = calendar::FromMs(0);
  EXPECT_TRUE(Same(prev, {1601, 1, 1, 0, 0, 0, 0}));
  int days = 0;
  // Walks every day from the second one up to, but not including, 2401-01-01. Each step is taken
  // 45296789 ms past midnight, that is 12 h 34 min 56 s 789 ms.
  for (int64_t ms = 86400000; ms < calendar::ToMs({2401, 1, 1, 0, 0, 0, 0}); ms += 86400000) {
    LocalTime t = calendar::FromMs(ms + 45296789);  // 12:34:56.789
    ASSERT_EQ(calendar::ToMs(t), ms + 45296789) << Show(t);
    ASSERT_TRUE(t.hour == 12 && t.minute == 34 && t.second == 56 && t.millisecond == 789);
    // Each step must reach the next day of the same month, or go from a month's last day to day 1
    // of the next month, or to January of the next year after December.
    bool nextDay = t.day == prev.day + 1 && t.month == prev.month && t.year == prev.year;
    bool nextMonth = t.day == 1 && prev.day == calendar::DaysInMonth(prev.year, prev.month) &&
                     ((t.month == prev.month + 1 && t.year == prev.year) ||
                      (t.month == 1 && prev.month == 12 && t.year == prev.year + 1));
    ASSERT_TRUE(nextDay || nextMonth) << Show(prev) << " -> " << Show(t);
    prev = t;
    ++days;
  }
  // 1601..2400 holds 200 years divisible by 4. Taking away 1700, 1800, 1900, 2100, 2200 and 2300
  // leaves 194 leap days. The loop skips day zero, hence minus 1.
  EXPECT_EQ(days, 800 * 365 + 194 - 1);  // 194 leap days in 1601..2400
}

TEST(SimClock, SleepAdvancesManualTimeAndTheTick) {
  SimClock clock;
  EXPECT_FALSE(clock.IsManual());
  // Before SetManual the clock shows the current time.
  EXPECT_GE(clock.Now().year, 2020);
  clock.SetManual({2024, 6, 1, 8, 0, 0, 0});
  EXPECT_TRUE(clock.IsManual());
  uint64_t tick = clock.TickMs();
  clock.Sleep(60000);  // returns at once
  EXPECT_EQ(clock.TickMs(), tick + 60000);
  // One minute of sleep moved manual time from 08:00 to 08:01 as well.
  EXPECT_TRUE(Same(clock.Now(), {2024, 6, 1, 8, 1, 0, 0}));
  clock.SetManual({2024, 6, 1, 7, 0, 0, 0});  // setting the time never turns the tick back
  EXPECT_EQ(clock.TickMs(), tick + 60000);
}

TEST(SimResources, FindAnswersWithTheResourceErrors) {
  MemoryResources res;
  // Added through the span overload, the resource keeps pointing at kStatic itself, as the data
  // pointer check confirms.
  static const uint8_t kStatic[] = {'<', 'x', '/', '>'};
  res.Add("XML", 131, std::span<const uint8_t>(kStatic));
  res.Add("ZIPRES", 129, std::vector<uint8_t>{});
  std::span<const uint8_t> data;
  // Names match regardless of case.
  ASSERT_EQ(res.Find("xml", 131, data), 0u);
  EXPECT_EQ(data.size(), 4u);
  EXPECT_EQ(data.data(), kStatic);
  // An empty resource is found, not reported as missing.
  EXPECT_EQ(res.Find("ZIPRES", 129, data), 0u);  // empty is fine
  EXPECT_TRUE(data.empty());
  EXPECT_EQ(res.Find("XML", 132, data), platform::kErrorResourceNameNotFound);
  EXPECT_EQ(res.Find("BMP", 131, data), platform::kErrorResourceTypeNotFound);

  res.Add("XML", 132, std::vector<uint8_t>{1, 2});
  std::span<const uint8_t> first;
  ASSERT_EQ(res.Find("XML", 132, first), 0u);
  res.Add("XML", 132, std::vector<uint8_t>{3});  // replaces; the earlier bytes stay readable
  ASSERT_EQ(res.Find("XML", 132, data), 0u);
  EXPECT_EQ(data.size(), 1u);
  EXPECT_EQ(first[1], 2);
}

}  // namespace
}  // namespace velmora::sim::testing
