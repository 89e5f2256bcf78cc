/*
 * Gives the simulator the platform layer's POSIX sockets object from TheSockets().
 */
#include "platform/posix/posix_sockets.h"
#include "simulator_sockets.h"

velmora::platform::Sockets& SimulatorSockets() { return velmora::platform::posix::TheSockets(); }
