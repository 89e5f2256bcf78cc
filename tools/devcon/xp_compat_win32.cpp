// devconXP32.exe only: Windows XP has no GetTickCount64, which the static runtime
// (posix threads) imports. This file supplies the import slot the runtime links
// against, so the program loads on systems before Vista.
#include <windows.h>

namespace {

ULONGLONG WINAPI TickCount64() {
  // Wraps after 49.7 days of uptime; the runtime uses it only for time-outs.
  return ::GetTickCount();
}

}  // namespace

extern "C" ULONGLONG(WINAPI* const velmora_xp_tick_count_64)(void) __asm__("__imp__GetTickCount64@0");
ULONGLONG(WINAPI* const velmora_xp_tick_count_64)(void) = &TickCount64;
