// The sockets adapter of the simulator program's build.
#pragma once

#include "platform/sockets.h"

velmora::platform::Sockets& SimulatorSockets();
