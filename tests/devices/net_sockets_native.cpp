/*
 * Native build: the network tests use the POSIX sockets adapter.
 */
#include "net_sockets.h"
#include "platform/posix/posix_sockets.h"

namespace velmora::devices::testing {

platform::Sockets& HostSockets() { return platform::posix::TheSockets(); }

}  // namespace velmora::devices::testing
