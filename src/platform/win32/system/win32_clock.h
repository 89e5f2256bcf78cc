// Win32Clock: real time (GetLocalTime, GetTickCount64, Sleep).
#pragma once

#include "platform/clock.h"

namespace velmora::platform::win32 {

class Win32Clock : public Clock {
 public:
  LocalTime Now() override;
  uint64_t TickMs() override;
  void Sleep(uint32_t ms) override;
};

}  // namespace velmora::platform::win32
