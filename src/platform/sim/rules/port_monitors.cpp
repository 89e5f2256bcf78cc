// spooler x registry: port monitors and their registry keys. A monitor that keeps its
// ports in the registry (Standard TCP/IP Port) has no second list: its ports are the
// subkeys of its Ports key, so deleting a key removes the port and removing the port
// removes its key.
#include "common/text.h"
#include "platform/registry.h"
#include "platform/sim/machine_state.h"
#include "platform/sim/rules/rules.h"

namespace velmora::sim::rules {

namespace {

constexpr MonitorPortsKey kMonitorPortsKeys[] = {
    {"Standard TCP/IP Port", true, "Standard TCP/IP Port", kPortTypeWrite},
    {"USB Monitor", false, "", 0},  // a Ports key; the spooler keeps the USB ports itself
};

const std::vector<std::string>& MonitorsPath() {
  static const std::vector<std::string> kPath = {"SYSTEM", "ControlSet001", "Control", "Print", "Monitors"};
  return kPath;
}

std::vector<std::string> PortsKeyPath(std::string_view monitor) {
  std::vector<std::string> path = MonitorsPath();
  path.emplace_back(monitor);
  path.emplace_back("Ports");
  return path;
}

}  // namespace

const MonitorPortsKey* FindMonitorPortsKey(std::string_view monitor) {
  for (const auto& m : kMonitorPortsKeys)
    if (text::EqualsNoCase(m.monitor, monitor)) return &m;
  return nullptr;
}

bool KeepsPortsInRegistry(const MachineState& state, std::string_view monitor) {
  const MonitorPortsKey* m = FindMonitorPortsKey(monitor);
  return m && m->portsInRegistry && state.spooler.FindMonitor(monitor);
}

void AddMonitorKey(MachineState& state, const SimMonitor& monitor) {
  RegistryKey* key = &state.localMachine;
  for (const auto& part : MonitorsPath()) key = &key->AddSubkey(part);
  RegistryKey& own = key->AddSubkey(monitor.name);
  own.SetValue("Driver", platform::RegValue::String(monitor.dll));
  if (FindMonitorPortsKey(monitor.name)) own.AddSubkey("Ports");
}

std::vector<platform::PortInfo2> Ports(const MachineState& state) {
  std::vector<platform::PortInfo2> ports = state.spooler.ports;
  for (const SimMonitor& monitor : state.spooler.monitors) {
    const MonitorPortsKey* m = FindMonitorPortsKey(monitor.name);
    if (!m || !m->portsInRegistry) continue;
    const RegistryKey* key = state.FindKey(platform::RegRoot::LocalMachine, PortsKeyPath(monitor.name));
    if (!key) continue;
    for (const RegistryKey& port : key->subkeys) {
      platform::PortInfo2 p;
      p.portName = port.name;
      p.monitorName = monitor.name;
      p.description = m->description;
      p.portType = m->portType;
      ports.push_back(p);
    }
  }
  return ports;
}

void AddRegistryPort(MachineState& state, std::string_view monitor, std::string_view name) {
  RegistryKey* key = &state.localMachine;
  for (const auto& part : PortsKeyPath(monitor)) key = &key->AddSubkey(part);
  key->AddSubkey(name);
}

bool RemoveRegistryPort(MachineState& state, std::string_view monitor, std::string_view name) {
  RegistryKey* key = state.FindKey(platform::RegRoot::LocalMachine, PortsKeyPath(monitor));
  return key && key->RemoveSubkey(name);
}

std::string RegistryPortMonitor(const MachineState& state, std::string_view name) {
  for (const SimMonitor& monitor : state.spooler.monitors) {
    if (!KeepsPortsInRegistry(state, monitor.name)) continue;
    const RegistryKey* key = state.FindKey(platform::RegRoot::LocalMachine, PortsKeyPath(monitor.name));
    if (key && key->FindSubkey(name)) return monitor.name;
  }
  return "";
}

}  // namespace velmora::sim::rules
