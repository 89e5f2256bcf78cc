// Rules that join services: the home of the behaviours where one service's answer
// depends on another service's state or changes it (the spooler is a service; a port
// monitor keeps its ports in the registry; a service's program must be on the drives;
// the drives hold what the system's facts imply). A service calls into these at the
// point where the rule applies; a rule reads and changes the parts of MachineState it
// joins. (Reading a fixed fact of the system, such as the Windows folder, is not a
// rule of its own.) Rules still to come have their place here too: COM ports of serial
// services, the packaged tools acting on the device tree.
//
// The files of this folder group the rules by what they join:
//   spooler_service.cpp  spooler x services
//   port_monitors.cpp    spooler x registry (the monitors' ports)
//   printer_keys.cpp     spooler x registry (printer data, device modes, a printer's settings)
//   driver_files.cpp     spooler x files (driver files, monitor libraries)
//   plug_and_play.cpp    spooler x devices (queues Plug and Play creates)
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
struct RegistryKey;
struct SimDriver;
struct SimDriverPackage;
struct SimMonitor;
struct SimPrinter;
struct SimService;
struct PrintEnvironment;

namespace rules {

// ---- spooler x services ------------------------------------------------------------

// Every spooler call is a remote procedure call to the spooler service: it answers only
// while the "Spooler" service is running at this moment (timed state advanced first).
bool SpoolerAnswers(Core& core);

// ---- spooler x registry: port monitors -----------------------------------------------

// A monitor that has a key of its own below
// HKLM\SYSTEM\CurrentControlSet\Control\Print\Monitors\<name>\Ports.
struct MonitorPortsKey {
  const char* monitor;        // "USB Monitor": the installed monitor and its key
  const char* listed;         // "Dynamic Print Monitor": the monitor name EnumPorts gives its ports
  bool portsInRegistry;       // its ports are the Ports key's subkeys (one source of truth)
  const char* description;    // PORT_INFO_2 of those ports
  uint32_t portType;
  const char* portListKey;    // a key with one value per port, named after it ("UsbPortList"), or null
};
// The monitor's entry by its installed or its listed name, or null (ignoring case).
const MonitorPortsKey* FindMonitorPortsKey(std::string_view monitor);
// Whether `monitor` keeps its ports in the registry on this machine (it is installed).
bool KeepsPortsInRegistry(const MachineState& state, std::string_view monitor);

// The monitor's key (value Driver = its DLL), and its Ports key where it has one.
void AddMonitorKey(MachineState& state, const SimMonitor& monitor);
void RemoveMonitorKey(MachineState& state, std::string_view monitor);

// Every port of the machine as EnumPorts lists it: the spooler's own ports in their
// order, then the ports of each installed monitor that keeps them in the registry, in
// the registry's order.
std::vector<platform::PortInfo2> Ports(const MachineState& state);
// Adds or removes a port of a monitor that keeps its ports in the registry (its key
// below the monitor's Ports key). Adding keeps an existing key with its values.
void AddRegistryPort(MachineState& state, std::string_view monitor, std::string_view name);
bool RemoveRegistryPort(MachineState& state, std::string_view monitor, std::string_view name);
// The registry monitor whose Ports key holds a port of that name (its listed name), or "".
std::string RegistryPortMonitor(const MachineState& state, std::string_view name);

// ---- spooler x registry: a printer's key ------------------------------------------------
// HKLM\SYSTEM\CurrentControlSet\Control\Print\Printers\<printer>: its subkeys are the
// printer data keys (PrinterDriverData, PnPData, ...), its values the printer's own
// settings ("Default DevMode", "Security", "dnsTimeout", "txTimeout", "ObjectGUID"). The
// user's own device modes are the values of HKCU\Printers\DevModePerUser, one per printer.

RegistryKey* PrinterKey(MachineState& state, std::string_view printer, bool create);
// A new queue as AddPrinter makes it (the caller has checked its name, port, driver):
// the printer, its key, and the driver's papers that are no form yet as printer forms.
SimPrinter& AddQueue(MachineState& state, const platform::PrinterInfo2& info);
void RenamePrinterKeys(MachineState& state, std::string_view from, const std::string& to);
void RemovePrinterKeys(MachineState& state, std::string_view printer);
// The driver's default device mode for a printer: its form, resolution and private bytes.
platform::DevMode DefaultDevMode(const MachineState& state, const SimPrinter& printer);
// The printer's global device mode (its stored one, else the driver's default) and the
// user's own (empty when the user has none).
platform::DevMode GlobalDevMode(MachineState& state, const SimPrinter& printer);
void SetGlobalDevMode(MachineState& state, const SimPrinter& printer, const platform::DevMode& devMode);
platform::DevMode UserDevMode(MachineState& state, const SimPrinter& printer);
void SetUserDevMode(MachineState& state, const SimPrinter& printer, const platform::DevMode& devMode);
// A DWORD setting of the printer's key, or `fallback`; and setting one.
uint32_t PrinterDword(MachineState& state, const SimPrinter& printer, const char* value, uint32_t fallback);
void SetPrinterDword(MachineState& state, const SimPrinter& printer, const char* value, uint32_t data);
// The printer's security descriptor (a default one when none is stored).
std::vector<uint8_t> PrinterSecurity(MachineState& state, const SimPrinter& printer);

// ---- spooler x files: driver files and monitor libraries --------------------------------

// AddPrinterDriver's files: every file the driver names (without a folder) must be in
// the environment's driver directory (kErrorFileNotFound otherwise); they are moved into
// its version folder ("3") and the driver's names become their full paths there.
uint32_t InstallDriverFiles(Core& core, const PrintEnvironment& env, platform::DriverInfo& driver);
// DeletePrinterDriverEx's files: with kDpdDeleteUnusedFiles the driver's files that no
// other driver of the environment names, with kDpdDeleteAllFiles all of them.
void RemoveDriverFiles(Core& core, const SimDriver& driver, uint32_t flags);
// A monitor's library must be in the real system folder: 0 or kErrorModNotFound.
uint32_t FindMonitorLibrary(Core& core, const std::string& dll);

// ---- spooler x devices: Plug and Play --------------------------------------------------------

// For each present printing device that has no queue yet and whose hardware id a
// driver of the native environment matches (the driver's own hardware id, or one of the
// ids of the driver-store package it came from), creates the queue Plug and Play
// creates: named after the driver (made unique as "<model> (Copy n)"), on the device's
// port (made a USB monitor port when missing), with the PnPData printer-data values.
void CreatePlugAndPlayQueues(Core& core);
// Whether a queue records the printing node of that instance id in its PnPData.
bool HasPlugAndPlayQueue(MachineState& state, const std::string& instanceId);
// Puts a driver package into the driver store and installs its drivers for the native
// environment from it (as the device installer does), then lets Plug and Play create
// the queues of the present devices it matches.
void InstallDriverPackage(Core& core, const SimDriverPackage& package);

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
