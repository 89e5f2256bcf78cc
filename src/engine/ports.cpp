/*
 * Checks, creates and deletes ports. A network port is added through the Standard TCP/IP Port
 * monitor's transceive handle with the AddPort command and deleted with DeletePort. The deletion
 * falls back to the monitor's registry key when the call itself fails. DeletePort finds the port
 * in the spooler's list and chooses the deletion by its monitor name; USB ports are removed
 * through the registry only, from both the ports key and the port list value. Failures are
 * reported in the failure colour with the step, the code and its text, while deletions are
 * reported only as debug lines.
 */
#include "engine/ports.h"

#include "common/text.h"
#include "engine/engine_report.h"
#include "engine/operation_state.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "platform/tcpip_port_data.h"

namespace velmora::engine {

using platform::Current;

namespace {

// Filled by ReportStepFailed with the step name, the numeric code and the system's text for that
// code.
constexpr const char* kStepFailed = "%s失败. 错误码: %d. 错误描述: %s.";
constexpr uint32_t kRawPortNumber = 9100;

// The transceive handle of the Standard TCP/IP Port monitor, closed with the object.
class TcpIpMonitor {
 public:
  // A failed open leaves handle 0, so Opened is false and Close makes no ClosePrinter call; the
  // open's error stays readable through Error.
  explicit TcpIpMonitor(uint32_t options) {
    error_ = Current().spooler->OpenPrinter(platform::kTcpIpMonitorXcv, platform::kServerAccessAdminister, options,
                                            handle_);
    if (error_ != platform::kOk) handle_ = 0;
  }
  ~TcpIpMonitor() { Close(); }
  TcpIpMonitor(const TcpIpMonitor&) = delete;
  TcpIpMonitor& operator=(const TcpIpMonitor&) = delete;

  bool Opened() const { return handle_ != 0; }
  uint32_t Error() const { return error_; }
  platform::PrinterHandle Handle() const { return handle_; }
  // Resetting the handle after closing lets Close be called early and again by the destructor
  // without a second ClosePrinter.
  void Close() {
    if (handle_) Current().spooler->ClosePrinter(handle_);
    handle_ = 0;
  }

 private:
  platform::PrinterHandle handle_ = 0;
  uint32_t error_ = 0;
};

void ReportStepFailed(const std::string& step, uint32_t code) {
  Report(base::kColorFailure, kStepFailed, {step, static_cast<int>(code), ErrorText(code)});
}

// The key with its subkeys: a plain delete first, the tree when that fails.
bool DeleteKeyOrTree(const char* parent, const std::string& name) {
  platform::Registry& registry = *Current().registry;
  // The plain delete is tried first; only when it fails does the recursive walk over the subkeys
  // run.
  if (registry.DeleteKey(platform::RegRoot::LocalMachine, std::string(parent) + "\\" + name) == platform::kOk)
    return true;
  return DeleteRegistryTree(platform::RegRoot::LocalMachine, parent, name);
}

}  // namespace

bool PortExists(const std::string& name) {
  std::vector<platform::PortInfo2> ports;
  // A port list that cannot be read counts as no such port.
  if (Current().spooler->EnumPorts(ports) != platform::kOk) return false;
  // The names are compared ignoring case, so "PORT1" and "port1" count as one port.
  for (const platform::PortInfo2& port : ports)
    if (text::EqualsNoCase(port.portName, name)) return true;
  return false;
}

bool AddTcpIpPort(const OperationState& state) {
  const catalogue::DriverModelRecord& selection = state.selection;
  // An existing port of this name is kept as it is; its address is not compared with the
  // selection's.
  if (PortExists(selection.portName)) return true;
  TcpIpMonitor monitor(0);
  if (!monitor.Opened()) {
    ReportStepFailed(platform::kTcpIpMonitorXcv, monitor.Error());
    return false;
  }
  // Level-1 port data: raw protocol with double spooling on port 9100, with the selection's IP
  // address given both as host address and as IP address.
  platform::PortData1 data;
  data.portName = selection.portName;
  data.version = 1;
  data.protocol = platform::kTcpProtocolRaw;
  data.size = platform::kPortData1Size;
  data.hostAddress = selection.ipAddress;
  data.ipAddress = selection.ipAddress;
  data.doubleSpool = 1;
  data.portNumber = kRawPortNumber;
  platform::XcvAnswer answer;
  // The answer carries the monitor's status apart from the call's own return code, and the two are
  // checked separately below.
  uint32_t rc = Current().spooler->XcvData(monitor.Handle(), "AddPort", data.Serialize(), 0, answer);
  if (rc != platform::kOk) {
    ReportStepFailed("AddPort", rc);
    monitor.Close();
  }
  // A failed call whose status stayed 0 goes on: the driver and the queue are still
  // attempted (the queue then fails on its unknown port and says so).
  if (answer.status != 0) {
    ReportStepFailed("AddPort dwStatus ", answer.status);
    return false;
  }
  return true;
}

bool DeletePort(const OperationState& state, const std::string& name) {
  std::vector<platform::PortInfo2> ports;
  if (Current().spooler->EnumPorts(ports) != platform::kOk) return false;
  for (const platform::PortInfo2& port : ports) {
    if (!text::EqualsNoCase(port.portName, name)) continue;
    // The TCP/IP monitor's name is compared ignoring case, the USB monitor's name exactly. The
    // first port matching the name decides, and a port of any other monitor answers false.
    if (text::EqualsNoCase(port.monitorName, kTcpIpMonitorName)) return DeleteTcpIpPort(state, name);
    if (port.monitorName == kUsbMonitorName) return DeleteUsbPort(name);
    return false;
  }
  return false;
}

bool DeleteTcpIpPort(const OperationState& state, const std::string& name) {
  // For this profile the call answers true without opening the monitor.
  if (state.profile.Name == kPlimsyProfile) return true;
  // Opened with the no-cache option, while the add path passes 0.
  TcpIpMonitor monitor(platform::kPrinterOptionNoCache);
  if (!monitor.Opened()) {
    ReportStepFailed(platform::kTcpIpMonitorXcv, monitor.Error());
    return false;
  }
  platform::DeletePortData1 data;
  data.portName = name;
  data.version = 1;
  platform::XcvAnswer answer;
  uint32_t rc = Current().spooler->XcvData(monitor.Handle(), "DeletePort", data.Serialize(), 0, answer);
  // The handle is released before the registry fallback and the reports run.
  monitor.Close();
  // Only a failed call goes to the registry key; a call that ran but returned a non-zero status is
  // reported and fails.
  if (rc != platform::kOk) return DeleteTcpIpPortFromRegistry(name);
  if (answer.status != 0) {
    ReportStepFailed(text::Format("Delete Port: %s. ", name), answer.status);
    return false;
  }
  ReportDebug(base::kColorInfo, "Delete Port: %s. ", {name});
  return true;
}

bool DeleteTcpIpPortFromRegistry(const std::string& name) {
  if (!DeleteKeyOrTree(kTcpIpPortsKey, name)) return false;
  ReportDebug(base::kColorInfo, "Delete Port(from registry): %s. ", {name});
  return true;
}

bool DeleteUsbPort(const std::string& name) {
  // Both deletions are attempted even when the first fails; the result is true only when both the
  // key and the list value could be deleted.
  bool key = DeleteKeyOrTree(kUsbPortsKey, name);
  bool value =
      Current().registry->DeleteValue(platform::RegRoot::LocalMachine, kUsbPortListKey, name) == platform::kOk;
  if (!key || !value) return false;
  ReportDebug(base::kColorInfo, "Delete Port: %s", {name});
  return true;
}

bool DeleteRegistryTree(platform::RegRoot root, const std::string& key, const std::string& subkey) {
  platform::Registry& registry = *Current().registry;
  // For example, key Ports and subkey P1 give Ports\P1, which is also the parent for the
  // children's own recursion.
  const std::string path = key + "\\" + subkey;
  std::vector<std::string> children;
  // A key whose subkeys cannot be enumerated, for example one that is absent, fails at once and is
  // not deleted.
  if (registry.EnumSubKeys(root, path, children) != platform::kOk) return false;
  // Child by child, each with its own tree; a child that cannot be deleted ends the walk
  // (the key itself then cannot go either).
  for (const std::string& child : children)
    if (!DeleteRegistryTree(root, path, child)) break;
  // The key itself goes last, once the walk over its children is over.
  return registry.DeleteKey(root, path) == platform::kOk;
}

}  // namespace velmora::engine
