/*
 * Gives the simulator one Win32Sockets object, made on first call and kept.
 */
#include "platform/win32/sockets/win32_sockets.h"
#include "simulator_sockets.h"

velmora::platform::Sockets& SimulatorSockets() {
  static velmora::platform::win32::Win32Sockets sockets;
  return sockets;
}
