// The removal audit: after a delete operation, what of the removed printers and drivers
// is still on the machine — queue, driver, driver-store package, the catalogue's forms,
// port, device nodes, Bluetooth pairing, language monitor — each as one English line,
// with the reason when it stays on purpose, so an administrator can prove that nothing
// else is left. The operation worker shows the lines in debug mode; -remove writes them
// to standard error.
#pragma once

#include <string>
#include <vector>

#include "engine/operation_state.h"

namespace velmora::engine {

// The lines for the last delete operation of `state` (empty when nothing is left).
std::vector<std::string> AuditRemoval(const OperationState& state);

}  // namespace velmora::engine
