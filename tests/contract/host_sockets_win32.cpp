/*
 * Keeps one Winsock adapter in a function-local static, started on first use, and tells Wine from
 * Windows by looking for ntdll's wine_get_version export.
 */
#include "platform/win32/win32_api.h"

#include "contract/host_sockets.h"
#include "platform/win32/sockets/win32_sockets.h"

namespace velmora::contract {

platform::Sockets& HostSockets() {
  static platform::win32::Win32Sockets sockets;
  // The comma expression calls Startup once, during the static's initialisation; its result is
  // ignored.
  static bool started = (sockets.Startup(), true);
  (void)started;
  return sockets;
}

const char* HostSocketsSystem() {
  return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr ? "wine" : "windows";
}

}  // namespace velmora::contract
