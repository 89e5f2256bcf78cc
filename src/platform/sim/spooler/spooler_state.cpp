// The spooler's state: environments, look-ups, the clean machine's monitors and ports.
#include "platform/sim/spooler/spooler_state.h"

#include "common/text.h"
#include "platform/sim/system/system_state.h"

namespace velmora::sim {

const std::vector<PrintEnvironment>& PrintEnvironments() {
  static const std::vector<PrintEnvironment> kEnvironments = {
      {"Windows 4.0", "WIN40"},     {"Windows ARM64", "ARM64"}, {"Windows IA64", "IA64"},
      {"Windows NT x86", "W32X86"}, {"Windows x64", "x64"},
  };
  return kEnvironments;
}

const PrintEnvironment* FindPrintEnvironment(std::string_view name) {
  for (const auto& e : PrintEnvironments())
    if (text::EqualsNoCase(e.name, name)) return &e;
  return nullptr;
}

std::string NativeEnvironment(const OsFacts& os) {
  switch (os.nativeMachine) {
    case platform::kMachineAmd64:
      return "Windows x64";
    case platform::kMachineArm64:
      return "Windows ARM64";
    default:
      return "Windows NT x86";
  }
}

std::string ProcessEnvironment(const OsFacts& os) {
  switch (os.processMachine) {
    case platform::kMachineI386: return "Windows NT x86";
    case platform::kMachineAmd64: return "Windows x64";
    case platform::kMachineArm64: return "Windows ARM64";
    default: return NativeEnvironment(os);
  }
}

SimPrinter* SpoolerState::FindPrinter(std::string_view name) {
  for (auto& p : printers)
    if (text::EqualsNoCase(p.info.printerName, name)) return &p;
  return nullptr;
}

platform::PortInfo2* SpoolerState::FindPort(std::string_view name) {
  for (auto& p : ports)
    if (text::EqualsNoCase(p.portName, name)) return &p;
  return nullptr;
}

SimDriver* SpoolerState::FindDriver(std::string_view environment, std::string_view name) {
  for (auto& d : drivers)
    if (text::EqualsNoCase(d.environment, environment) && text::EqualsNoCase(d.name, name)) return &d;
  return nullptr;
}

SimMonitor* SpoolerState::FindMonitor(std::string_view name) {
  for (auto& m : monitors)
    if (text::EqualsNoCase(m.name, name)) return &m;
  return nullptr;
}

const SimMonitor* SpoolerState::FindMonitor(std::string_view name) const {
  return const_cast<SpoolerState*>(this)->FindMonitor(name);
}

namespace {

std::vector<platform::PortInfo2> LocalPorts() {
  std::vector<platform::PortInfo2> ports;
  auto add = [&](const char* name, const char* description, uint32_t type) {
    platform::PortInfo2 p;
    p.portName = name;
    p.monitorName = "Local Port";
    p.description = description;
    p.portType = type;
    ports.push_back(p);
  };
  const uint32_t rw = kPortTypeWrite | kPortTypeRead;
  add("PORTPROMPT:", "Local Port", kPortTypeWrite);
  add("nul:", "Local Port", kPortTypeWrite);
  add("LPT1:", "Local Port", rw);
  add("LPT2:", "Local Port", rw);
  add("LPT3:", "Local Port", rw);
  add("COM1:", "Local Port", rw);
  add("COM2:", "Local Port", rw);
  add("COM3:", "Local Port", rw);
  add("COM4:", "Local Port", rw);
  add("FILE:", "Print to File", kPortTypeWrite);
  return ports;
}

}  // namespace

SpoolerState SpoolerState::Clean() {
  SpoolerState s;
  s.monitors = {{"Local Port", "localspl.dll"},
                {"Standard TCP/IP Port", "tcpmon.dll"},
                {"USB Monitor", "usbmon.dll"},
                {"WSD Port", "WSDMon.dll"}};
  s.ports = LocalPorts();
  return s;
}

}  // namespace velmora::sim
