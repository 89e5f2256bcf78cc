/*
 * Answers the Clock interface with local wall time, a millisecond tick count since boot, and a
 * thread sleep.
 */
#include "platform/win32/win32_api.h"

#include "platform/win32/system/win32_clock.h"

namespace velmora::platform::win32 {

LocalTime Win32Clock::Now() {
  SYSTEMTIME t{};
  ::GetLocalTime(&t);
  return LocalTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

uint64_t Win32Clock::TickMs() { return ::GetTickCount64(); }

void Win32Clock::Sleep(uint32_t ms) { ::Sleep(ms); }

}  // namespace velmora::platform::win32
