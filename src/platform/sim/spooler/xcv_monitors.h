// The transceive commands of the machine's port monitors (XcvData on a handle of
// ",XcvMonitor <monitor>"), one table: the monitor, the command, what it does. A
// command the monitor does not know answers the monitor's own status for that.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/spooler.h"

namespace velmora::sim {

struct MachineState;

// Runs `command` of `monitor` (the installed monitor's name) and answers its status.
// `access` is what the handle was granted.
uint32_t RunXcvCommand(MachineState& state, const std::string& monitor, const std::string& command, uint32_t access,
                       const std::vector<uint8_t>& input, uint32_t outputSize, platform::XcvAnswer& answer);

}  // namespace velmora::sim
