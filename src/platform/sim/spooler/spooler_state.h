// The print spooler's state: port monitors, the ports kept by the spooler itself,
// drivers per environment with the papers they offer, printers, forms, the driver
// store's packages and the default printer. What Windows keeps in the registry lives
// there and nowhere else (rules/): the ports of the Standard TCP/IP and USB monitors
// are their monitors' keys, a printer's data, device mode, security descriptor and
// time-outs are values and keys of its printer key, the user's own device modes are
// values of HKCU\Printers\DevModePerUser.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/spooler.h"

namespace velmora::sim {

struct OsFacts;

using platform::kPortTypeNetAttached;
using platform::kPortTypeRead;
using platform::kPortTypeRedirected;
using platform::kPortTypeWrite;

struct SimMonitor {
  std::string name;  // "Local Port"
  std::string dll;   // "localspl.dll"
};

// An installed driver: DRIVER_INFO_8 with the level-5 fields (info.level unused). The
// file names are as the driver lists them: full paths below the environment's driver
// directory, in its version folder ("...\x64\3\QZUNI.dll").
struct SimDriver {
  platform::DriverInfo info;
  // The driver's default device mode: its form (the first paper when empty), its
  // resolution and the number of private bytes it adds.
  std::string defaultPaper;
  uint32_t resolution = 203;
  uint32_t driverExtra = 0;
};

// A paper a driver offers (DeviceCapabilities), in the driver's order. Every driver of
// that name offers it, whatever its environment.
struct SimPaper {
  std::string driver;
  std::string name;
  uint32_t id = 256;      // DMPAPER_USER and up for the driver's own papers
  uint32_t width = 0;     // tenths of a millimetre
  uint32_t length = 0;
};

struct SimPrinter {
  platform::PrinterInfo2 info;  // serverName empty; devMode and securityDescriptor are registry values
};

// A form of the print server (FORM_INFO_1).
struct SimForm {
  platform::FormInfo1 info;
};

// A driver package in the driver store: its INF in the store and what it installs.
struct SimDriverPackage {
  std::string infPath;                   // "C:\Windows\System32\DriverStore\FileRepository\x.inf_amd64_1\x.inf"
  std::vector<std::string> drivers;      // the printer drivers (model names) it carries
  std::vector<std::string> hardwareIds;  // the hardware ids its models match
};

struct SpoolerState {
  std::vector<SimMonitor> monitors;
  std::vector<platform::PortInfo2> ports;  // the ports the spooler keeps (not a registry monitor's)
  std::vector<SimDriver> drivers;
  std::vector<SimPaper> papers;
  std::vector<SimPrinter> printers;
  std::vector<SimForm> forms;
  std::vector<SimDriverPackage> packages;
  std::string defaultPrinter;
  // Where AddPrinter and SetPrinter look for a queue's driver: the system's environment
  // (Windows) or, when set, the calling program's own (Wine's spooler).
  bool queueDriverFromCaller = false;

  SimPrinter* FindPrinter(std::string_view name);
  platform::PortInfo2* FindPort(std::string_view name);
  SimDriver* FindDriver(std::string_view environment, std::string_view name);
  SimMonitor* FindMonitor(std::string_view name);
  const SimMonitor* FindMonitor(std::string_view name) const;
  SimForm* FindForm(std::string_view name);
  SimDriverPackage* FindPackage(std::string_view infPath);
  // The papers of a driver, in order.
  std::vector<const SimPaper*> PapersOf(std::string_view driver) const;

  // The clean machine's monitors, the local port monitor's ports and the built-in forms.
  static SpoolerState Clean();
};

// What the spooler keeps while the process runs: the dialogs that calls showed (a
// monitor's add-port and configure dialogs, the driver's document properties) as
// "what|name", with their owner windows, and the answer the user gives them.
struct SpoolerSession {
  std::vector<std::string> dialogs;
  std::vector<uintptr_t> dialogOwners;
  bool dialogsConfirm = true;  // OK (true) or Cancel
  std::string dialogPortName;  // the name typed into a monitor's add-port dialog ("" = cancelled)
};

// The spooler's part of the machine.
struct SpoolerPart {
  SpoolerState spooler;
};

// The spooler's environments and their driver folders.
struct PrintEnvironment {
  const char* name;    // "Windows x64"
  const char* folder;  // "x64"
};
const PrintEnvironment* FindPrintEnvironment(std::string_view name);  // ignoring case
const std::vector<PrintEnvironment>& PrintEnvironments();
// The environment of the system's native machine ("Windows x64" on amd64).
std::string NativeEnvironment(const OsFacts& os);
// The environment of the program's own process ("Windows NT x86" for the 32-bit
// program); the native one when the process machine is unknown.
std::string ProcessEnvironment(const OsFacts& os);
// The driver directory of an environment (GetPrinterDriverDirectory).
std::string DriverDirectory(const std::string& windowsFolder, const PrintEnvironment& env);

}  // namespace velmora::sim
