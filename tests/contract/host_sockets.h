// The sockets adapter of this build: BSD sockets natively, Winsock in the Windows build.
#pragma once

#include "platform/sockets.h"

namespace velmora::contract {

// Started (WSAStartup) on first use.
platform::Sockets& HostSockets();
// "wine", "windows" or "native": where the adapter runs, for skips that name a limit.
const char* HostSocketsSystem();

}  // namespace velmora::contract
