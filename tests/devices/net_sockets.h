// The sockets adapter of this build for the network tests (BSD natively, Winsock in
// the Windows build, started on first use), and a loopback address of its own for
// each test run (127.x.y.1; the printer simulator's ports then collide with nobody).
#pragma once

#include <string>

#include "platform/sockets.h"

namespace velmora::devices::testing {

platform::Sockets& HostSockets();
// "127.<a>.<b>.<last>" with <a>.<b> fixed for the process.
std::string LoopbackAddress(int last);

}  // namespace velmora::devices::testing
