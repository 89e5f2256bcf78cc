// Ports of the engine: whether a port exists, the network port made through the
// Standard TCP/IP Port monitor's transceive commands, and the deletion of the ports a
// removal leaves without a printer — by their monitor, with the monitors' registry
// keys as the fallback.
#pragma once

#include <string>

#include "platform/registry.h"

namespace velmora::engine {

struct OperationState;

inline constexpr const char* kTcpIpMonitorName = "TCPMON.DLL";
inline constexpr const char* kUsbMonitorName = "Dynamic Print Monitor";
inline constexpr const char* kTcpIpPortsKey = "SYSTEM\\ControlSet001\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports";
inline constexpr const char* kUsbPortsKey = "SYSTEM\\ControlSet001\\Control\\Print\\Monitors\\USB Monitor\\Ports";
inline constexpr const char* kUsbPortListKey = "SYSTEM\\ControlSet001\\Control\\Print\\Monitors\\USB Monitor\\UsbPortList";
// The profile whose network ports are named after the IP address and never deleted.
inline constexpr const char* kPlimsyProfile = "Plimsy";

// Whether the spooler lists a port of that name (ignoring case); false when the list
// cannot be read.
bool PortExists(const std::string& name);
// Creates the selection's network port (raw, port 9100, the selection's IP address)
// unless it exists. False when the monitor cannot be opened or refuses the port.
bool AddTcpIpPort(const OperationState& state);
// Deletes a port by its monitor: TCP/IP and USB ports; any other port is left (false).
bool DeletePort(const OperationState& state, const std::string& name);
bool DeleteTcpIpPort(const OperationState& state, const std::string& name);
bool DeleteTcpIpPortFromRegistry(const std::string& name);
bool DeleteUsbPort(const std::string& name);
// Deletes `key`\`subkey` with everything below it, child by child.
bool DeleteRegistryTree(platform::RegRoot root, const std::string& key, const std::string& subkey);

}  // namespace velmora::engine
