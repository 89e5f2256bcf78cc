// spooler x registry: port monitors and their registry keys. A monitor that keeps its
// ports in the registry (Standard TCP/IP Port, the USB monitor) has no second list:
// its ports are the subkeys of its Ports key, so deleting a key removes the port and
// removing the port removes its key. The USB monitor also names each port as a value
// of its UsbPortList key; adding and removing a port through the spooler keeps that
// value with the key.
#include "common/text.h"
#include "platform/registry.h"
#include "platform/sim/machine_state.h"
#include "platform/sim/rules/rules.h"

namespace velmora::sim::rules {

namespace {

constexpr MonitorPortsKey kMonitorPortsKeys[] = {
    // EnumPorts names the Standard TCP/IP Port monitor's ports by its DLL.
    {"Standard TCP/IP Port", "TCPMON.DLL", true, "Standard TCP/IP Port", kPortTypeWrite, nullptr},
    {"USB Monitor", "Dynamic Print Monitor", true, "Virtual printer port for USB", kPortTypeWrite, "UsbPortList"},
};

const std::vector<std::string>& MonitorsPath() {
  static const std::vector<std::string> kPath = {"SYSTEM", "ControlSet001", "Control", "Print", "Monitors"};
  return kPath;
}

std::vector<std::string> MonitorKeyPath(std::string_view monitor, const char* sub) {
  std::vector<std::string> path = MonitorsPath();
  path.emplace_back(monitor);
  path.emplace_back(sub);
  return path;
}

std::vector<std::string> PortsKeyPath(std::string_view monitor) { return MonitorKeyPath(monitor, "Ports"); }

RegistryKey& MakeKey(MachineState& state, const std::vector<std::string>& path) {
  RegistryKey* key = &state.localMachine;
  for (const auto& part : path) key = &key->AddSubkey(part);
  return *key;
}

}  // namespace

const MonitorPortsKey* FindMonitorPortsKey(std::string_view monitor) {
  for (const auto& m : kMonitorPortsKeys)
    if (text::EqualsNoCase(m.monitor, monitor) || text::EqualsNoCase(m.listed, monitor)) return &m;
  return nullptr;
}

bool KeepsPortsInRegistry(const MachineState& state, std::string_view monitor) {
  const MonitorPortsKey* m = FindMonitorPortsKey(monitor);
  return m && m->portsInRegistry && state.spooler.FindMonitor(m->monitor);
}

void AddMonitorKey(MachineState& state, const SimMonitor& monitor) {
  std::vector<std::string> path = MonitorsPath();
  path.push_back(monitor.name);
  RegistryKey& own = MakeKey(state, path);
  own.SetValue("Driver", platform::RegValue::String(monitor.dll));
  const MonitorPortsKey* m = FindMonitorPortsKey(monitor.name);
  if (m && text::EqualsNoCase(m->monitor, monitor.name)) {
    own.AddSubkey("Ports");
    if (m->portListKey) own.AddSubkey(m->portListKey);
  }
}

void RemoveMonitorKey(MachineState& state, std::string_view monitor) {
  RegistryKey* monitors = state.FindKey(platform::RegRoot::LocalMachine, MonitorsPath());
  if (monitors) monitors->RemoveSubkey(monitor);
}

std::vector<platform::PortInfo2> Ports(const MachineState& state) {
  std::vector<platform::PortInfo2> ports = state.spooler.ports;
  for (const SimMonitor& monitor : state.spooler.monitors) {
    const MonitorPortsKey* m = FindMonitorPortsKey(monitor.name);
    if (!m || !m->portsInRegistry) continue;
    const RegistryKey* key = state.FindKey(platform::RegRoot::LocalMachine, PortsKeyPath(m->monitor));
    if (!key) continue;
    for (const RegistryKey& port : key->subkeys) {
      platform::PortInfo2 p;
      p.portName = port.name;
      p.monitorName = m->listed;
      p.description = m->description;
      p.portType = m->portType;
      ports.push_back(p);
    }
  }
  return ports;
}

void AddRegistryPort(MachineState& state, std::string_view monitor, std::string_view name) {
  const MonitorPortsKey* m = FindMonitorPortsKey(monitor);
  if (!m) return;
  MakeKey(state, PortsKeyPath(m->monitor)).AddSubkey(name);
  if (m->portListKey) {
    RegistryKey& list = MakeKey(state, MonitorKeyPath(m->monitor, m->portListKey));
    if (!list.FindValue(name)) list.SetValue(name, platform::RegValue::String(std::string(name)));
  }
}

bool RemoveRegistryPort(MachineState& state, std::string_view monitor, std::string_view name) {
  const MonitorPortsKey* m = FindMonitorPortsKey(monitor);
  if (!m) return false;
  if (m->portListKey) {
    if (RegistryKey* list = state.FindKey(platform::RegRoot::LocalMachine, MonitorKeyPath(m->monitor, m->portListKey)))
      list->RemoveValue(name);
  }
  RegistryKey* key = state.FindKey(platform::RegRoot::LocalMachine, PortsKeyPath(m->monitor));
  return key && key->RemoveSubkey(name);
}

std::string RegistryPortMonitor(const MachineState& state, std::string_view name) {
  for (const SimMonitor& monitor : state.spooler.monitors) {
    if (!KeepsPortsInRegistry(state, monitor.name)) continue;
    const RegistryKey* key = state.FindKey(platform::RegRoot::LocalMachine, PortsKeyPath(monitor.name));
    if (key && key->FindSubkey(name)) return FindMonitorPortsKey(monitor.name)->listed;
  }
  return "";
}

}  // namespace velmora::sim::rules
