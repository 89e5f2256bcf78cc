// Clock port: local time, a millisecond tick and sleeping. Tests drive a manual clock;
// the shipped program keeps real time.
#pragma once

#include <cstdint>

namespace velmora::platform {

struct LocalTime {
  int year = 1601;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // GetLocalTime.
  virtual LocalTime Now() = 0;
  // GetTickCount64: milliseconds since an arbitrary start.
  virtual uint64_t TickMs() = 0;
  // Sleep. A manual clock advances by the time instead of waiting.
  virtual void Sleep(uint32_t ms) = 0;
};

}  // namespace velmora::platform
