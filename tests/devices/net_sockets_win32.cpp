/*
 * Windows build: one shared Winsock adapter for the tests.
 */
#include "net_sockets.h"
#include "platform/win32/sockets/win32_sockets.h"

namespace velmora::devices::testing {

platform::Sockets& HostSockets() {
  static platform::win32::Win32Sockets sockets;
  // The comma expression makes Startup run once, at the first call.
  static bool started = (sockets.Startup(), true);
  (void)started;
  return sockets;
}

}  // namespace velmora::devices::testing
