// The port monitors' transceive commands. The Standard TCP/IP Port monitor takes the
// byte-exact PORT_DATA_1 / DELETE_PORT_DATA_1 records (platform/tcpip_port_data.h) and
// keeps each port as a key of its own with the port's settings as values; the Local
// Port monitor takes port names as UTF-16 strings and keeps its ports in the spooler's
// list.
#include "platform/sim/spooler/xcv_monitors.h"

#include "common/text.h"
#include "platform/errors.h"
#include "platform/sim/machine_state.h"
#include "platform/sim/rules/rules.h"
#include "platform/tcpip_port_data.h"

namespace velmora::sim {

using namespace platform;

namespace {

// Bundles the arguments of one transceive call for a handler. Every member is a reference or a
// copy that lives only during RunXcvCommand, and the handlers write their result through answer.
struct XcvCall {
  MachineState& state;
  uint32_t access;
  const std::vector<uint8_t>& input;
  uint32_t outputSize;
  XcvAnswer& answer;
};

using XcvCommand = uint32_t (*)(XcvCall& call);

struct XcvEntry {
  const char* monitor;
  const char* command;
  XcvCommand run;
};

// A monitor that has a table entry but no command of the given name answers unknownCommand instead
// of the generic invalid-function status.
struct XcvMonitor {
  const char* monitor;
  uint32_t unknownCommand;  // the status of a command the monitor does not know
};

// Looks through every port that rules::Ports reports, whatever its monitor, so a TCP/IP port and a
// local port cannot share a name, ignoring case.
bool PortExists(const MachineState& state, const std::string& name) {
  for (const auto& p : rules::Ports(state))
    if (text::EqualsNoCase(p.portName, name)) return true;
  return false;
}

// A port counts as busy while any printer names it as its port.
bool PortInUse(const MachineState& state, const std::string& name) {
  for (const auto& p : state.spooler.printers)
    if (text::EqualsNoCase(p.info.portName, name)) return true;
  return false;
}

// Output: the bytes when they fit the caller's buffer, else ERROR_INSUFFICIENT_BUFFER
// with the size needed.
uint32_t Output(XcvCall& call, std::vector<uint8_t> bytes) {
  // Needed is set even on failure, so a caller whose buffer is 0 bytes still learns the size. For
  // example, "localui.dll" takes 11 UTF-16 units plus the terminator, which is 24 bytes.
  call.answer.needed = static_cast<uint32_t>(bytes.size());
  if (bytes.size() > call.outputSize) return kErrorInsufficientBuffer;
  call.answer.output = std::move(bytes);
  return kOk;
}

// Writes UTF-16 little-endian, low byte first, and ends with a two-byte zero terminator.
std::vector<uint8_t> Utf16z(const std::string& utf8) {
  std::vector<uint8_t> out;
  for (char16_t c : text::Utf8ToUtf16(utf8)) {
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

// Reads little-endian pairs up to the first zero unit. A lone trailing byte is dropped, and empty
// input gives "".
std::string FromUtf16z(const std::vector<uint8_t>& b) {
  std::u16string w;
  for (size_t i = 0; i + 1 < b.size(); i += 2) {
    char16_t c = static_cast<char16_t>(b[i] | (b[i + 1] << 8));
    if (c == 0) break;
    w.push_back(c);
  }
  return text::Utf16ToUtf8(w);
}

bool MayAdminister(const XcvCall& call) { return (call.access & kServerAccessAdminister) != 0; }

// ---- Standard TCP/IP Port ----------------------------------------------------------------

uint32_t TcpAddPort(XcvCall& call) {
  // Access is checked before the record is parsed, so a handle without administer rights gets
  // access denied even for a malformed record.
  if (!MayAdminister(call)) return kErrorAccessDenied;
  PortData1 data;
  // Only a version-1 record with a port name is accepted, and the protocol must be raw or LPR.
  if (!PortData1::Parse(call.input, data) || data.version != 1 || data.portName.empty()) return kErrorInvalidParameter;
  if (data.protocol != kTcpProtocolRaw && data.protocol != kTcpProtocolLpr) return kErrorInvalidParameter;
  if (PortExists(call.state, data.portName)) return kErrorAlreadyExists;
  rules::AddRegistryPort(call.state, "Standard TCP/IP Port", data.portName);
  // Settings are written only when the port's key is found after AddRegistryPort; the status is
  // kOk either way.
  RegistryKey* key = call.state.FindKey(RegRoot::LocalMachine,
                                        {"SYSTEM", "ControlSet001", "Control", "Print", "Monitors",
                                         "Standard TCP/IP Port", "Ports", data.portName});
  if (key) {
    key->SetValue("Protocol", RegValue::Dword(data.protocol));
    key->SetValue("Version", RegValue::Dword(data.version));
    // HostName stays empty when the host address is just the IP address repeated.
    key->SetValue("HostName", RegValue::String(data.hostAddress == data.ipAddress ? "" : data.hostAddress));
    key->SetValue("IPAddress", RegValue::String(data.ipAddress));
    key->SetValue("PortNumber", RegValue::Dword(data.portNumber));
    key->SetValue("SNMP Community", RegValue::String(data.snmpCommunity));
    key->SetValue("SNMP Enabled", RegValue::Dword(data.snmpEnabled));
    key->SetValue("SNMP Index", RegValue::Dword(data.snmpDevIndex));
    key->SetValue("Double Spool", RegValue::Dword(data.doubleSpool));
    key->SetValue("Queue", RegValue::String(data.queue));
  }
  return kOk;
}

uint32_t TcpDeletePort(XcvCall& call) {
  if (!MayAdminister(call)) return kErrorAccessDenied;
  DeletePortData1 data;
  if (!DeletePortData1::Parse(call.input, data) || data.version != 1) return kErrorInvalidParameter;
  // The port must belong to tcpmon.dll, so naming a local port here gives unknown port instead of
  // deleting it.
  if (!text::EqualsNoCase(rules::RegistryPortMonitor(call.state, data.portName), "TCPMON.DLL")) return kErrorUnknownPort;
  if (PortInUse(call.state, data.portName)) return kErrorBusy;
  rules::RemoveRegistryPort(call.state, "Standard TCP/IP Port", data.portName);
  return kOk;
}

uint32_t TcpMonitorUi(XcvCall& call) { return Output(call, Utf16z("tcpmonui.dll")); }

// ---- Local Port -------------------------------------------------------------------------------

uint32_t LocalAddPort(XcvCall& call) {
  // The name comes from the UTF-16 input; an empty or zero-led input is rejected as invalid.
  if (!MayAdminister(call)) return kErrorAccessDenied;
  const std::string name = FromUtf16z(call.input);
  if (name.empty()) return kErrorInvalidParameter;
  if (PortExists(call.state, name)) return kErrorAlreadyExists;
  PortInfo2 p;
  p.portName = name;
  p.monitorName = "Local Port";
  p.description = "Local Port";
  // New local ports can only be written and are appended after the existing ones.
  p.portType = kPortTypeWrite;
  call.state.spooler.ports.push_back(p);
  return kOk;
}

uint32_t LocalDeletePort(XcvCall& call) {
  if (!MayAdminister(call)) return kErrorAccessDenied;
  const std::string name = FromUtf16z(call.input);
  auto& ports = call.state.spooler.ports;
  for (auto it = ports.begin(); it != ports.end(); ++it) {
    // Only a port of the Local Port monitor with that name is removed; an empty name matches
    // nothing and ends as file not found.
    if (!text::EqualsNoCase(it->portName, name) || !text::EqualsNoCase(it->monitorName, "Local Port")) continue;
    if (PortInUse(call.state, name)) return kErrorBusy;
    ports.erase(it);
    return kOk;
  }
  return kErrorFileNotFound;
}

// Needs no administer access. The answer is a little-endian 4-byte value of 1 or 0.
uint32_t LocalPortExists(XcvCall& call) {
  const uint32_t exists = PortExists(call.state, FromUtf16z(call.input)) ? 1 : 0;
  return Output(call, {static_cast<uint8_t>(exists), 0, 0, 0});
}

uint32_t LocalMonitorUi(XcvCall& call) { return Output(call, Utf16z("localui.dll")); }

// A command name is matched exactly, while the monitor name ignores case: "local port" with
// "AddPort" runs LocalAddPort, but "addport" falls through.
constexpr XcvEntry kCommands[] = {
    {"Standard TCP/IP Port", "AddPort", TcpAddPort},
    {"Standard TCP/IP Port", "DeletePort", TcpDeletePort},
    {"Standard TCP/IP Port", "MonitorUI", TcpMonitorUi},
    {"Local Port", "AddPort", LocalAddPort},
    {"Local Port", "DeletePort", LocalDeletePort},
    {"Local Port", "PortExists", LocalPortExists},
    {"Local Port", "MonitorUI", LocalMonitorUi},
};

constexpr XcvMonitor kMonitors[] = {
    {"Standard TCP/IP Port", kErrorInvalidFunction},
    {"Local Port", kErrorInvalidParameter},
};

}  // namespace

// Clears answer first, so output and needed from an earlier call never remain. An unmatched
// command then takes the monitor's own status (invalid parameter for Local Port, invalid function
// for Standard TCP/IP), and any other monitor, such as "USB Monitor", gets invalid function.
uint32_t RunXcvCommand(MachineState& state, const std::string& monitor, const std::string& command, uint32_t access,
                       const std::vector<uint8_t>& input, uint32_t outputSize, XcvAnswer& answer) {
  answer = XcvAnswer{};
  XcvCall call{state, access, input, outputSize, answer};
  for (const XcvEntry& e : kCommands)
    if (text::EqualsNoCase(e.monitor, monitor) && e.command == command) return e.run(call);
  for (const XcvMonitor& m : kMonitors)
    if (text::EqualsNoCase(m.monitor, monitor)) return m.unknownCommand;
  return kErrorInvalidFunction;  // a monitor without transceive commands
}

}  // namespace velmora::sim
