// SimServices: the service control manager on the machine's services state, and the
// system's "sc" program.
#pragma once

#include "platform/services.h"

namespace velmora::sim {

class Core;

class SimServices : public platform::Services {
 public:
  explicit SimServices(Core& core) : core_(core) {}
  uint32_t OpenManager(uint32_t access, platform::ServiceHandle& manager) override;
  uint32_t Open(platform::ServiceHandle manager, const std::string& name, uint32_t access,
                platform::ServiceHandle& service) override;
  uint32_t Create(platform::ServiceHandle manager, const std::string& name, const platform::ServiceConfig& config,
                  uint32_t access, platform::ServiceHandle& service) override;
  uint32_t QueryStatus(platform::ServiceHandle service, platform::ServiceStatus& status) override;
  uint32_t QueryConfig(platform::ServiceHandle service, platform::ServiceConfig& config) override;
  uint32_t Start(platform::ServiceHandle service) override;
  uint32_t Stop(platform::ServiceHandle service, platform::ServiceStatus& status) override;
  uint32_t Delete(platform::ServiceHandle service) override;
  uint32_t Close(platform::ServiceHandle handle) override;

 private:
  Core& core_;
};

struct ToolCall;
class Machine;
// The system's "sc" program (sc.exe in system32): "sc delete NAME" (docs/services.md).
uint32_t RunServiceControlTool(const ToolCall& call, Machine& machine);

// The timed step of the services (timed_state.cpp): every pending state moved to the
// clock tick `now`, then the services marked for deletion that are stopped with no
// handle open removed (lock held).
struct MachineState;
void AdvanceServices(MachineState& state, uint64_t now);

}  // namespace velmora::sim
