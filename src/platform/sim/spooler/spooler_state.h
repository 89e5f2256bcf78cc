// The print spooler's state: port monitors, the ports kept by the spooler itself,
// drivers per environment, printers and the default printer. The ports of a monitor
// that keeps them in the registry (Standard TCP/IP Port) are not here: they are that
// monitor's registry keys (rules/port_monitors.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/spooler.h"

namespace velmora::sim {

struct OsFacts;

// Port types of PORT_INFO_2.
enum : uint32_t { kPortTypeWrite = 1, kPortTypeRead = 2, kPortTypeRedirected = 4, kPortTypeNetAttached = 8 };

struct SimMonitor {
  std::string name;  // "Local Port"
  std::string dll;   // "localspl.dll"
};

struct SimDriver {
  std::string environment;  // "Windows x64"
  std::string name;
  uint32_t version = 3;
};

struct SimPrinter {
  platform::PrinterInfo2 info;  // serverName stays empty for local printers
};

struct SpoolerState {
  std::vector<SimMonitor> monitors;
  std::vector<platform::PortInfo2> ports;  // the ports the spooler keeps (not a registry monitor's)
  std::vector<SimDriver> drivers;
  std::vector<SimPrinter> printers;
  std::string defaultPrinter;

  SimPrinter* FindPrinter(std::string_view name);
  platform::PortInfo2* FindPort(std::string_view name);
  SimDriver* FindDriver(std::string_view environment, std::string_view name);
  SimMonitor* FindMonitor(std::string_view name);
  const SimMonitor* FindMonitor(std::string_view name) const;

  // The clean machine's monitors and the local port monitor's ports.
  static SpoolerState Clean();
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

}  // namespace velmora::sim
