// MachineState: the clean and the empty machine, put together from the services' parts.
#include "platform/sim/machine_state.h"

#include "platform/sim/rules/rules.h"

namespace velmora::sim {

MachineState MachineState::Empty() {
  MachineState s;
  static_cast<SystemState&>(s) = SystemState::Empty();
  static_cast<RegistryState&>(s) = RegistryState::Empty();
  return s;
}

MachineState MachineState::Clean() {
  MachineState s;
  static_cast<SystemState&>(s) = SystemState::Clean();
  static_cast<RegistryState&>(s) = RegistryState::Clean();
  static_cast<ServicesState&>(s) = ServicesState::Clean();
  s.spooler = SpoolerState::Clean();
  // Each port monitor's registry key (with its Ports key, where the monitor keeps its
  // ports there) comes with the monitor.
  for (const SimMonitor& m : s.spooler.monitors) rules::AddMonitorKey(s, m);
  return s;
}

}  // namespace velmora::sim
