// Rules that join services: the home of the behaviours where one service's answer
// depends on another service's state or changes it (the spooler is a service; a port
// monitor keeps its ports in the registry; a service's program must be on the drives;
// the drives hold what the system's facts imply). A service calls into these at the
// point where the rule applies; a rule reads and changes the parts of MachineState it
// joins. (Reading a fixed fact of the system, such as the Windows folder, is not a
// rule of its own.) Rules still to come have their place here too: Plug and Play
// queues for present hardware, COM ports of serial services, a driver in use by
// printers or monitors, the packaged tools acting on the device tree.
//
// The files of this folder group the rules by what they join:
//   spooler_service.cpp  spooler x services
//   port_monitors.cpp    spooler x registry
//   programs.cpp         services, processes, shell x files (finding program files)
//   standard_files.cpp   system x files (what a machine's drive holds)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/spooler.h"

namespace velmora::sim {

class Core;
struct MachineState;
struct SimMonitor;
struct SimService;

namespace rules {

// ---- spooler x services ------------------------------------------------------------

// Every spooler call is a remote procedure call to the spooler service: it answers only
// while the "Spooler" service is running at this moment (timed state advanced first).
bool SpoolerAnswers(Core& core);

// ---- spooler x registry: port monitors -----------------------------------------------

// A monitor that has a key of its own below
// HKLM\SYSTEM\CurrentControlSet\Control\Print\Monitors\<name>\Ports.
struct MonitorPortsKey {
  const char* monitor;        // "Standard TCP/IP Port"
  bool portsInRegistry;       // its ports are the Ports key's subkeys (one source of truth)
  const char* description;    // PORT_INFO_2 of those ports
  uint32_t portType;
};
// The monitor's entry, or null (ignoring case).
const MonitorPortsKey* FindMonitorPortsKey(std::string_view monitor);
// Whether `monitor` keeps its ports in the registry on this machine (it is installed).
bool KeepsPortsInRegistry(const MachineState& state, std::string_view monitor);

// The monitor's key (value Driver = its DLL), and its Ports key where it has one.
void AddMonitorKey(MachineState& state, const SimMonitor& monitor);

// Every port of the machine as EnumPorts lists it: the spooler's own ports in their
// order, then the ports of each installed monitor that keeps them in the registry, in
// the registry's order.
std::vector<platform::PortInfo2> Ports(const MachineState& state);
// Adds or removes a port of a monitor that keeps its ports in the registry (its key
// below the monitor's Ports key). Adding keeps an existing key with its values.
void AddRegistryPort(MachineState& state, std::string_view monitor, std::string_view name);
bool RemoveRegistryPort(MachineState& state, std::string_view monitor, std::string_view name);
// The registry monitor whose Ports key holds a port of that name, or "".
std::string RegistryPortMonitor(const MachineState& state, std::string_view name);

// ---- services, processes, shell x files ----------------------------------------------

// Whether a program file exists on the drives: 0, or 2 / 3 when it (or its folder) is
// missing, 5 for a folder, or the path's own error.
uint32_t FindProgramFile(Core& core, const std::string& path);
// The program a service's command line names, found on the drives as the service
// control manager finds it: 0, or kErrorFileNotFound.
uint32_t FindServiceProgram(Core& core, const SimService& service);

// What the shell finds for a file it is handed.
struct ShellTarget {
  enum class Kind { Missing, Program, Document, Folder, Location };
  Kind kind = Kind::Missing;
  uint32_t error = 0;     // why it is missing (2 or 3, or the path's error)
  std::string extension;  // lower case with the dot (".txt"); a location's scheme ("shell:")
};
ShellTarget FindShellTarget(Core& core, const std::string& file);

// ---- system x files --------------------------------------------------------------------

// Creates on the drives what the state implies (never deletes): the user's profile and
// local app data, the program files folders, the program's folder with a file standing
// for the program, the native machine's driver folders, and the system's own programs
// (docs/simulated-machine.md, "The clean machine").
void EnsureStandardFiles(Core& core);

}  // namespace rules
}  // namespace velmora::sim
