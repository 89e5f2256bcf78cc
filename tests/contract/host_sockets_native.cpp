/*
 * Binds HostSockets to the POSIX adapter from TheSockets and names the system "native".
 */
#include "contract/host_sockets.h"

#include "platform/posix/posix_sockets.h"

namespace velmora::contract {

platform::Sockets& HostSockets() { return platform::posix::TheSockets(); }
const char* HostSocketsSystem() { return "native"; }

}  // namespace velmora::contract
