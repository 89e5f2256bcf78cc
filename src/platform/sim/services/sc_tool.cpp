// The system's "sc" program on the simulated machine: "sc delete NAME" through the
// services port, as the real program does it.
#include "common/text.h"
#include "platform/errors.h"
#include "platform/sim/core.h"

namespace velmora::sim {

using namespace platform;

uint32_t RunServiceControlTool(const ToolCall& call, Machine& machine) {
  // Only "sc delete NAME" is known; any other use is a usage error.
  if (call.args.size() != 2 || !text::EqualsNoCase(call.args[0], "delete")) return kErrorInvalidCommandLine;
  Services& services = *machine.Ports().services;
  ServiceHandle manager = 0;
  uint32_t rc = services.OpenManager(kScManagerConnect, manager);
  if (rc) return rc;
  ServiceHandle service = 0;
  rc = services.Open(manager, call.args[1], kAccessDelete, service);
  if (!rc) {
    rc = services.Delete(service);
    services.Close(service);
  }
  services.Close(manager);
  return rc;
}

}  // namespace velmora::sim
