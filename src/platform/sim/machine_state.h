// MachineState: everything the simulated machine knows, as the sum of its services'
// parts (each defined beside its service: system/, registry/, services/, spooler/,
// files/). The persistent part is what a scenario document describes
// (docs/simulated-machine.md); `session` holds what only lives while the process runs
// (the handle table and what the services record).
//
// The drives themselves are not here: they are real folders below the machine's host
// folder (Machine::FilesRoot) and persist on their own.
#pragma once

#include "platform/sim/bluetooth/bluetooth_state.h"
#include "platform/sim/devices/devices_state.h"
#include "platform/sim/files/files_state.h"
#include "platform/sim/handles.h"
#include "platform/sim/names.h"
#include "platform/sim/registry/registry_state.h"
#include "platform/sim/services/services_state.h"
#include "platform/sim/shell/shell_state.h"
#include "platform/sim/spooler/spooler_state.h"
#include "platform/sim/system/system_state.h"
#include "platform/sim/trust/trust_state.h"

namespace velmora::sim {

// What lives only while the process runs: every open handle, and what each service
// records.
struct Session : SystemSession, ServicesSession, ShellSession, SpoolerSession, FilesSession, BluetoothSession {
  HandleTable handles;
};

struct MachineState : SystemState, RegistryState, ServicesState, SpoolerPart, FilesState, DevicesState, TrustState,
                      BluetoothState {
  Session session;  // not persisted

  // A clean Windows 10 x64 (build 19045) with the spooler running.
  static MachineState Clean();
  // A machine with the clean machine's facts but no list entries at all (no
  // registry keys, modules, services, monitors, ports, privileges).
  static MachineState Empty();
};

}  // namespace velmora::sim
